/*
 * Supplies the German texts for documents, file filters and insertion messages, and looks up a
 * text by its number. The numbers have to agree with the constants in the header, which callers
 * use.
 */
#include "gui/framework/documents/VxDocumentStrings.h"

#include "gui/common/VxGUIModule.h"

std::vector<VxResourceString> VxDocumentStrings() {
  using S = VxTextStyle;
  // Numbered entries contain %1, to be replaced by a value such as a file path. A filter entry
  // pairs a label with its patterns, each closed by a bar, with semicolons between several
  // patterns.
  return {
      {750, "Die Datei \n%1\nwird nicht akzeptiert.", S::Numbered},
      {751, "Photo Orientierungs Dateien (*.aor)|*.aor|", S::Plain},
      {752, "Koordinaten Dateien (*.coo)|*.coo|", S::Plain},
      {754, "Bildmessungsdateien (*.imo)|*.imo|", S::Plain},
      {755, "VEXAMETRiC Projekt Dateien (*.pro)|*.pro|", S::Plain},
      {756, "Einbildmessungsebenen Dateien (*.sip)|*.sip|", S::Plain},
      {757, "Lade Projekt %1", S::Numbered},
      {788, "Die Datei\n%1\nist keine keine gültige Bilddatei\nund auch keine gültige Vexametricsdatei.", S::Numbered},
      {791, "Es exisitert kein gültiges Projekt.", S::Plain},
      {917, "Speichere Projekt %1", S::Numbered},
      {979, "Punktwolken (.pts, *.vxptc)|*.pts;*.vxptc|", S::Plain},
      {981, "Vermaschungen (*.ply)|*.ply|", S::Plain},
      {1283, "Zusätzliche Beobachtungen (*.aob]|*.aob|", S::Plain},
      {1307, "Leica GSI Datei (*.gsi)|*.gsi|", S::Plain},
      {1308, "Punktdateien (*.coo, *.gsi)|*.coo;*.gsi|", S::Plain},
      {1310, "Target Imo Datei(.atimo)|*.atimo|", S::Plain},
      {1311, "Zip Datei (.zip)|*.zip|", S::Plain},
      {1362,
       "Das Instrument %1 ist nicht vollständig kalibriert.\nEs werden generische Kalibrationswerte für die "
       "Kamera verwendet, die Genauigkeit ist dadurch ein wenig schlechter.",
       S::Numbered},
  };
}

// Asks the module and not the table above, so a language pack can supply the text.
QString VxDocumentText(unsigned id) { return VxGUIModule().String(id); }
