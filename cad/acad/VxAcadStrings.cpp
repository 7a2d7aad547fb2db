/*
 * Keeps the plug-in's German texts in one table and hands them out through a single resource
 * module. The ids are the contract: the command table, the constants of the header and the tool
 * bar's buttons name a text by its number, and the command code fetches it with String(id) or
 * makes the module current with a CResourceDll guard. The style of a row tells whether the text is
 * shown as it stands or is a format with places to fill, so text and style must change together.
 */
#include "cad/acad/VxAcadStrings.h"

#include "cad/acad/VexaAcadModule.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexaacad {

namespace {

// A tool-bar button's text: the status prompt and, after a line break, the
// tool tip (the same words).
#define VX_BUTTON(id, text) \
  { id, text "\n" text, VxTextStyle::Plain }

}  // namespace

// The texts from here to the table are pointers, not literals, and reach the module through the
// rows that pair them with their ids. They could not be passed to VX_BUTTON, which joins adjacent
// literals at compile time.
constexpr const char* kNoProjectionPlaneText = "Keine Projektionsebene aktiv. Es kann kein BKS gesetzt werden.";
constexpr const char* kNoOrthoFacesText = "Es sind keine Oberflächenelemente für die Orthophoto Erzeugung selektiert.";
// A plain text without a place for a value, so its row has the style Plain; putting in the size or
// the pixel width would need the style Printf and a caller that passes the value.
constexpr const char* kOrthoTooSmallText =
    "Das Orthophoto ist schmaler als ein Pixel; bitte eine kleinere Pixelgröße wählen.";
// The single %s takes columns and rows as one ready-made string, for instance "25000 x 18000", not
// as two numbers. The limit of 20000 x 20000 is written out in the words, so it does not follow a
// limit changed elsewhere in the code.
constexpr const char* kOrthoTooLargeText =
    "Das Orthophoto hätte %s Pixel, mehr als 20000 x 20000; bitte eine größere Pixelgröße wählen.";
// The folder goes in at %s, on a line of its own after the break. As this is a format, a literal
// percent sign added to the words would have to be doubled.
constexpr const char* kOrthoFolderText = "Der Ordner für das Orthophoto kann nicht angelegt werden:\n%s";
// Here the folder stands in the middle of the sentence, between two line breaks, so a long path
// does not tear the words around it. The caller supplies exactly one string.
constexpr const char* kTextureFolderText =
    "Die entzerrten Bilder können nicht nach\n%s\ngespeichert werden. Überprüfen Sie die CAD Einstellungen.";

// The module is built at the first call, not at program start, so code that runs during static
// initialisation may already ask for texts. Registering the commands makes such calls, since it
// looks up each local name.
VxResourceModule& VexaAcadResources() {
  // No id occurs twice, and a new row must keep it so. Command rows carry the localNameId of the
  // command table; a row left out does not stop its command, which then appears under its global
  // name. In the keyword rows a blank separates the words and their order is the index the
  // commands test: in "Selektieren Polygon Flächen" 0 opens the selection, 1 means polygons and 2
  // faces. Rows whose text holds %s or %d have the style Printf, the others Plain. VX_BUTTON
  // doubles its text: 36512 becomes "Entzerrungsmessung\nEntzerrungsmessung", prompt and tool tip.
  static VxResourceModule module(
      "VexaAcad",
      {
          {kLanguageLineId, "Deutsch", VxTextStyle::Plain},
          // The check combo box's items.
          {6000, "Bildmessungen", VxTextStyle::Plain},
          {6001, "Objektpunkte", VxTextStyle::Plain},
          {6002, "Entzerrungsebenen", VxTextStyle::Plain},
          {6003, "Bildmessungen + Abweichungen", VxTextStyle::Plain},
          {6085, "Bildnummer", VxTextStyle::Plain},
          {6086, "Selektierte Objektpunkte", VxTextStyle::Plain},
          {6087, "Epipolarline", VxTextStyle::Plain},
          // Local command names.
          {6005, "VxVexaObjectToCad", VxTextStyle::Plain},
          {6007, "VxTriangulatePointcloud", VxTextStyle::Plain},
          {6008, "VxSimplifyMesh", VxTextStyle::Plain},
          {6009, "VxSetzeBKS", VxTextStyle::Plain},
          {6010, "VxOrthoPhoto", VxTextStyle::Plain},
          {6011, "VxMeshVolume", VxTextStyle::Plain},
          {6014, "VxBegrenzeVxspEbene", VxTextStyle::Plain},
          {6015, "VxStreckenVxspEbene", VxTextStyle::Plain},
          {6016, "VxPunktVxspEbene", VxTextStyle::Plain},
          {6017, "VxDefSipEbene", VxTextStyle::Plain},
          {6018, "VxDigitaleEntzerrung", VxTextStyle::Plain},
          {6019, "VxHoleVxsp", VxTextStyle::Plain},
          {6020, "VxEinstellungen", VxTextStyle::Plain},
          {6021, "VxHoleCOO", VxTextStyle::Plain},
          {6022, "VxLadeVxspBilder", VxTextStyle::Plain},
          {6023, "VxSelPunkt", VxTextStyle::Plain},
          {6024, "VxHilfe", VxTextStyle::Plain},
          {6025, "VxVersteckeVxspEbenen", VxTextStyle::Plain},
          {6026, "VxVersteckeImo", VxTextStyle::Plain},
          {6027, "VxInformation", VxTextStyle::Plain},
          {6028, "VxTastenbelegung", VxTextStyle::Plain},
          {6029, "VxModus2Bild", VxTextStyle::Plain},
          {6030, "VxModusVXSP", VxTextStyle::Plain},
          {6031, "VxModusMehrbild", VxTextStyle::Plain},
          {6032, "VxLadeBilder", VxTextStyle::Plain},
          {6033, "VxModusSip", VxTextStyle::Plain},
          {6034, "VxNeu", VxTextStyle::Plain},
          {6035, "VxÖffnen", VxTextStyle::Plain},
          {6036, "VxSpeichereAOR", VxTextStyle::Plain},
          {6037, "VxReseaumessung", VxTextStyle::Plain},
          {6038, "VxSpeichereImo", VxTextStyle::Plain},
          {6039, "VxSpeichern", VxTextStyle::Plain},
          {6040, "VxMesslogbuch", VxTextStyle::Plain},
          {6041, "VxZeigeVxspEbenen", VxTextStyle::Plain},
          {6042, "VxZeigeImo", VxTextStyle::Plain},
          {6045, "VxStartSeriell", VxTextStyle::Plain},
          {6046, "VxStartWintab", VxTextStyle::Plain},
          {6048, "VxStopSeriell", VxTextStyle::Plain},
          {6049, "VxStopWintab", VxTextStyle::Plain},
          {6050, "VxTest1", VxTextStyle::Plain},
          {6051, "VxTest2", VxTextStyle::Plain},
          {6059, "VxCloseProjects", VxTextStyle::Plain},
          {6062, "VxImageZSort", VxTextStyle::Plain},
          {6063, "VxImageDTM", VxTextStyle::Plain},
          {6073, "VxDefVxspByParallel", VxTextStyle::Plain},
          {6074, "VxSuperimposition", VxTextStyle::Plain},
          {6076, "ExportSpheronToAcad", VxTextStyle::Plain},
          // Prompts and messages of the commands.
          {kCooPromptId, "\nVEXAMETRIC Coo Punkte übertragen:", VxTextStyle::Plain},
          {kPickPointPromptId, "Selektiere Punkt: ", VxTextStyle::Plain},
          {kCooKeywordsId, "Alle Selektierte", VxTextStyle::Plain},
          {kVxspKeywordsId, "Selektieren Polygon Flächen", VxTextStyle::Plain},
          {kVxspPromptId, "VEXAMETRIC Entzerrungsebenen übertragen: ", VxTextStyle::Plain},
          {kSelectEntitiesTextId, "Elemente selektieren:\n", VxTextStyle::Plain},
          {kSelectFacesTextId, "Selektiere Flächen (Einzelflächen, Polygonnetze):\n", VxTextStyle::Plain},
          {kNoProjectionPlaneId, kNoProjectionPlaneText, VxTextStyle::Plain},
          {kSpheronKeywordsId, "Alle Selektierte", VxTextStyle::Plain},
          {kSpheronPromptId, "\nVEXAMETRIC Spheron Standpunkte übertragen:", VxTextStyle::Plain},
          {kNoOrthoFacesId, kNoOrthoFacesText, VxTextStyle::Plain},
          {kOrthoMemoryId, "Nicht genügend Speicher für das Orthophoto.", VxTextStyle::Plain},
          {kOrthoPixelSizeId, "Die Pixelgröße muss eine positive Zahl sein.", VxTextStyle::Plain},
          {kOrthoTooSmallId, kOrthoTooSmallText, VxTextStyle::Plain},
          {kOrthoTooLargeId, kOrthoTooLargeText, VxTextStyle::Printf},
          {kOrthoFolderId, kOrthoFolderText, VxTextStyle::Printf},
          {kOrthoWriteId, "Das Orthophoto kann nicht geschrieben werden:\n%s", VxTextStyle::Printf},
          {kTextureFolderId, kTextureFolderText, VxTextStyle::Printf},
          {kMakePlanesTextId, "Entzerrungsebenen erzeugen...\n", VxTextStyle::Plain},
          {kTextureCountId, "%d Entzerrungen durchführen.\n", VxTextStyle::Printf},
          {kTooSmallCountId, "%d Entzerrungen zu klein.\n", VxTextStyle::Printf},
          {kNoPhotoCountId, "Für %d Flächen kein geeignetes Bild gefunden.", VxTextStyle::Printf},
          {kInvalidPlanesId, "Ungültige bzw. nicht definierbare Entzerrungsebenen: (%d / %d)\n", VxTextStyle::Printf},
          {kMakePlanesProgressId, "Erzeuge Textur- Entzerrungsebene", VxTextStyle::Plain},
          {kLoadTexturesId, "Laden von %d Texturen.", VxTextStyle::Printf},
          {kComputeTexturesId, "Entzerre %d Texturen", VxTextStyle::Printf},
          {kFaceColoursId, "Ermittle Textur Farben...", VxTextStyle::Plain},
          {kColourFacesId, "Flächen einfärben", VxTextStyle::Plain},
          {kTextureWriteId, "\nDie Textur kann nicht gespeichert werden: %s", VxTextStyle::Printf},
          // The tool bar's buttons.
          VX_BUTTON(36504, "Entzerrungsebene über Strecken festlegen"),
          VX_BUTTON(36505, "Entzerrungsebene über parallele Linien festlegen"),
          VX_BUTTON(36506, "Entzerrungsebene über Punkte festlegen."),
          VX_BUTTON(36507, "Entzerrte Bilder übertragen"),
          VX_BUTTON(36508, "Entzerrungsebenen begrenzen"),
          VX_BUTTON(36509, "Bilder digital entzerren"),
          VX_BUTTON(36510, "Einbildmessungsebene festlegen"),
          VX_BUTTON(36512, "Entzerrungsmessung"),
          VX_BUTTON(36513, "Messungen nach VEXAMETRIC 10 übertragen"),
          VX_BUTTON(36514, "Einbildmessung"),
          VX_BUTTON(36515, "Zweibildmessung"),
          VX_BUTTON(36516, "Mehrbildmessung"),
          VX_BUTTON(36518, "Ein neues VEXAMETRIC 10 Projekt"),
          VX_BUTTON(36519, "Fügt ein oder mehrere Bilddateien in das Projekt ein"),
          VX_BUTTON(36522, "VEXAMETRiC Konfigurieren"),
          VX_BUTTON(36523, "Tasten programmieren"),
          VX_BUTTON(36524, "Startet die Réseaumessung"),
          VX_BUTTON(36525, "Öffnet ein VEXAMETRIC 10 Projekt"),
          VX_BUTTON(36526, "Speichert das VEXAMETRIC 10 Projekt"),
          VX_BUTTON(36527, "BKS wie VEXAMETRIC Projektionsebene"),
          VX_BUTTON(36530, "Texturen automatisch auf Flächen übertragen"),
          VX_BUTTON(36532, "Zeichnung in die Bilder einblenden"),
          VX_BUTTON(36535, "Messprotokoll anzeigen"),
          VX_BUTTON(36540, "Entzerrungsebene über Kreis festlegen"),
          VX_BUTTON(36543, "VEXAMETRIC 10 Daten in die Zeichnung übertragen"),
          VX_BUTTON(36544, "Punkte vermaschen"),
          VX_BUTTON(36546, "Vermaschung optimieren"),
          VX_BUTTON(36547, "Mit Vermaschung ein Orthophoto erzeugen"),
          VX_BUTTON(36548, "Volumen berechnen"),
          VX_BUTTON(36550, "Einbildmessung auf Vermaschung"),
          VX_BUTTON(36551, "VEXAMETRIC 10 Objekte exportieren"),
      });
  // Each call returns the same object, which lives until the program ends, so a reference to it
  // may be kept. A guard set inside a handler therefore names the same module as the guard of the
  // command wrapper around it, and nesting the two does not change which texts are found.
  return module;
}

#undef VX_BUTTON

}  // namespace vexaacad
