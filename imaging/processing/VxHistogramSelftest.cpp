/*
 * Fills a histogram in two stages, then cuts it, printing after each stage.
 */
#include "imaging/processing/VxHistogramSelftest.h"

VxImageHistogram HistogramSelftest() {
  VxImageHistogram histogram;
  for (int v = 0; v < 20; ++v) histogram.Add(static_cast<std::uint8_t>(v));
  histogram.SelftestStep("Alle 1");
  for (int i = 0; i < 5; ++i) histogram.Add(5);
  for (int i = 0; i < 9; ++i) histogram.Add(20);
  // Value 5 now counts six, because the first loop added it too.
  histogram.SelftestStep("Alle 5-9");
  histogram.CutBelow(1);
  histogram.SelftestStep("Nach Subtract 1");
  return histogram;
}
