#pragma once
// A developer check of the grey-value histogram's cut: values 0 … 19 once
// ("Alle 1"), then 5 five and 20 nine times more ("Alle 5-9"), then
// CutBelow(1) ("Nach Subtract 1"), each printed to the debug channel.
// Returns the histogram after the cut.

#include "match/targets/hough/VxImageHistogram.h"

VxImageHistogram HistogramSelftest();
