/*
 * Pairs each string number with its German text and a style; the entry with a %s is marked Printf.
 */
#include "gui2/wizard/VxWizardStrings.h"

std::vector<VxResourceString> VxWizardStrings() {
  using S = VxTextStyle;
  return {
      {kStrHdCloudCaption, "Hochdichte Punktwolke erzeugen", S::Plain},
      {kStrStopRequested, "Automatische Orientierung wird abgebrochen..... (Kann 1-2 Minuten dauern)", S::Plain},
      {kStrAnalysePhoto, "Analysiere Bild %s", S::Printf},
  };
}
