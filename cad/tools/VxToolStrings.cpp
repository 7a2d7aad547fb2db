/*
 * Holds the German texts of the tools plug-in in one table and hands that table out through a
 * single accessor. Command names are keyed by kLocalNameIds plus their row in the command table,
 * so row 3 gives 7400 + 3 = 7403, "VxKreis3D". Button texts are keyed by the id of the button
 * itself: 7151 and the numbers from 37000 to 37023, with 37004 left out. The language line at 100
 * lies apart from both groups, so no two entries share an id.
 */
#include <string>

#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxToolStrings.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexatools {

// Returns a reference and not a copy, so each caller works on the same module object, and a change
// made through the reference is seen by the others. A new command needs its name at the id that
// matches its row: a row 34 would belong at 7434. A button text carries its two halves around the
// line break, so a new wording has to go into both halves to keep the status prompt and the tool
// tip alike.
VxResourceModule& VexaToolResources() {
  // As a local static the table is built on the first call and not at program start, so code that
  // runs during static initialization can already use it. The language makes that first
  // construction happen once even when several threads arrive together. Later calls skip the table
  // and go straight to the return.
  static VxResourceModule module(
      "VexaTool",
      {
          {kLanguageLineId, "Deutsch", VxTextStyle::Plain},
          // Local command names.
          {kLocalNameIds + 1, "VxToolHilfe", VxTextStyle::Plain},
          {kLocalNameIds + 2, "VxLinie", VxTextStyle::Plain},
          {kLocalNameIds + 3, "VxKreis3D", VxTextStyle::Plain},
          {kLocalNameIds + 4, "VxBogen3D", VxTextStyle::Plain},
          {kLocalNameIds + 5, "VxEllipse", VxTextStyle::Plain},
          {kLocalNameIds + 6, "VxRechteckEbene", VxTextStyle::Plain},
          {kLocalNameIds + 7, "VxRechteckPolygon", VxTextStyle::Plain},
          {kLocalNameIds + 8, "VxLot", VxTextStyle::Plain},
          {kLocalNameIds + 9, "VxProjiziereZeichnung", VxTextStyle::Plain},
          {kLocalNameIds + 10, "VxClinie", VxTextStyle::Plain},
          {kLocalNameIds + 11, "VxBogenschlag", VxTextStyle::Plain},
          {kLocalNameIds + 12, "VxTrimmlinien", VxTextStyle::Plain},
          {kLocalNameIds + 13, "VxBKSLinie", VxTextStyle::Plain},
          {kLocalNameIds + 14, "VxAusgleichlinie", VxTextStyle::Plain},
          {kLocalNameIds + 15, "VxTriangulieren", VxTextStyle::Plain},
          {kLocalNameIds + 16, "VxLeseFlacheDatei", VxTextStyle::Plain},
          {kLocalNameIds + 17, "VxHohenlinie", VxTextStyle::Plain},
          {kLocalNameIds + 18, "VxContourText", VxTextStyle::Plain},
          {kLocalNameIds + 19, "VxSurfaceToVolume", VxTextStyle::Plain},
          {kLocalNameIds + 20, "VxLinienZuPolylinien", VxTextStyle::Plain},
          {kLocalNameIds + 21, "VxMeasureBlock", VxTextStyle::Plain},
          {kLocalNameIds + 22, "VxSplitTriangle", VxTextStyle::Plain},
          {kLocalNameIds + 23, "VxSenkZylQuader", VxTextStyle::Plain},
          {kLocalNameIds + 24, "VxZylQuader", VxTextStyle::Plain},
          {kLocalNameIds + 25, "VxTextAusrichten", VxTextStyle::Plain},
          {kLocalNameIds + 26, "VxtTest1", VxTextStyle::Plain},
          {kLocalNameIds + 27, "VxtTest2", VxTextStyle::Plain},
          {kLocalNameIds + 28, "VxtTest3", VxTextStyle::Plain},
          {kLocalNameIds + 29, "VxtTest4", VxTextStyle::Plain},
          {kLocalNameIds + 30, "VxtTest5", VxTextStyle::Plain},
          {kLocalNameIds + 31, "VxtTest6", VxTextStyle::Plain},
          {kLocalNameIds + 32, "VxtTest7", VxTextStyle::Plain},
          {kLocalNameIds + 33, "VxtTest8", VxTextStyle::Plain},
          // Tool-bar buttons: status prompt and tool tip.
          {7151, "Beliebig gelagerten Zylinder oder Quader messen\nBeliebig gelagerten Zylinder oder Quader messen",
           VxTextStyle::Plain},
          {37000, "Kreisbogen über 3D Punkte\nKreisbogen über 3D Punkte", VxTextStyle::Plain},
          {37001, "Kreis über 3 3D Punkte\nKreis über 3 3D Punkte", VxTextStyle::Plain},
          {37002, "Rechteck über 3 Punkte\nRechteck über 3 Punkte", VxTextStyle::Plain},
          {37003, "Rechteck Polygon über 3 Punkte\nRechteck Polygon über 3 Punkte", VxTextStyle::Plain},
          {37005, "1 Segment Linie\n1 Segment Linie", VxTextStyle::Plain},
          {37006, "Lot fällen\nLot fällen", VxTextStyle::Plain},
          {37007, "2 Linien messen und automatisch trimmen\n2 Linien messen und automatisch trimmen",
           VxTextStyle::Plain},
          {37008, "2 Linien automatisch trimmen\n2 Linien automatisch trimmen", VxTextStyle::Plain},
          {37009, "Am BKS ausgerichtete Linie\nAm BKS ausgerichtete Linie", VxTextStyle::Plain},
          {37010, "Zeichnung auf aktuelles BKS projizieren\nZeichnung auf aktuelles BKS projizieren",
           VxTextStyle::Plain},
          {37011, "Bogenschlag\nBogenschlag", VxTextStyle::Plain},
          {37012, "Oberflächen und Körper triangulieren\nOberflächen und Körper triangulieren", VxTextStyle::Plain},
          {37013, "Triangulationen oder Punktdateien einlesen\nTriangulationen oder Punktdateien einlesen",
           VxTextStyle::Plain},
          {37014, "Ausgeglichene Linie zeichnen\nAusgeglichene Linie zeichnen", VxTextStyle::Plain},
          {37015, "Höhenlinien erzeugen\nHöhenlinien erzeugen", VxTextStyle::Plain},
          {37016, "Linien zu Polylinien verschmelzen\nLinien zu Polylinien verschmelzen", VxTextStyle::Plain},
          {37017, "Block einmessen\nBlock einmessen", VxTextStyle::Plain},
          {37018, "Flächen fein vermaschen\nFlächen fein vermaschen", VxTextStyle::Plain},
          {37019, "Senkrechten Zylinder oder Quader messen\nSenkrechten Zylinder oder Quader messen",
           VxTextStyle::Plain},
          {37020, "Texte in die Ansicht drehen\nTexte in die Ansicht drehen", VxTextStyle::Plain},
          {37021, "Ausgeglichene Ellipse über 3D Punkte\nAusgeglichene Ellipse über 3D Punkte", VxTextStyle::Plain},
          {37022, "Höhenlinien bemassen\nHöhenlinien bemassen", VxTextStyle::Plain},
          {37023, "Volumenmodell aus Flächenmodell erzeugen\nVolumenmodell aus Flächenmodell erzeugen",
           VxTextStyle::Plain},
      });
  // The reference stays valid after the call, since the static object lives until the statics of
  // the module are destroyed.
  return module;
}

}  // namespace vexatools
