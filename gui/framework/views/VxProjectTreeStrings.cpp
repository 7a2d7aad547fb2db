/*
 * Builds a fresh table of plain texts on each call. The numbers share one module with the list and
 * frame texts (940 and 942 lie between 938 and 944 there), so a new one must be unused in those
 * tables too.
 */
#include "gui/framework/views/VxProjectTreeStrings.h"

std::vector<VxResourceString> VxProjectTreeStrings() {
  using S = VxTextStyle;
  return {
      {902, "Alle Bilder", S::Plain},
      {904, "Analoge Bilder", S::Plain},
      {905, "Zusätzliche Beobachtungen", S::Plain},
      {906, "Kameradaten", S::Plain},
      {907, "Objektpunkte", S::Plain},
      {908, "Digitale Bilder", S::Plain},
      {909, "Bildmessungen", S::Plain},
      {910, "Lokales Koordinatensystem", S::Plain},
      {911, "Projekt", S::Plain},
      {912, "Räumliche Ebenen", S::Plain},
      {940, "Punktwolken", S::Plain},
      {942, "Vermaschungen", S::Plain},
      {983, "Panorama Einzelbilder", S::Plain},
      {1239, "Sphärische Bilder", S::Plain},
  };
}
