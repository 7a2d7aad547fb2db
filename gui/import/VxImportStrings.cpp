/*
 * Builds the table of the import's texts. The Numbered one needs its %1, which VxLeicaPrintfPc
 * fills with the folder through arg(); the other two are shown as they stand.
 */
#include "gui/import/VxImportStrings.h"

std::vector<VxResourceString> VxImportStrings() {
  using S = VxTextStyle;
  return {
      {kOverwriteJobProjectString,
       "Das VEXAMETRIC 10 Projekt existiert schon, soll es durch ein neu aus der Leica Zori DBX erzeugtes "
       "überschrieben werden?",
       S::Plain},
      {kPanoramaProgressString, "Erzeuge Panorama Mosaik", S::Plain},
      {kWriteProtectedString,
       "Das Verzeichnis ist schreibgeschützt!\n%1\nEntfernen Sie den Schreibschutz oder kopieren Sie die Daten in "
       "ein anderes Verzeichnis",
       S::Numbered},
  };
}
