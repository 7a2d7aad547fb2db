#pragma once
// String ids of the AutoCAD plug-in's texts (VexaAcadResources()).
//
// The local command names sit at the ids the command table names; each
// tool-bar button's text, "status prompt\ntool tip", sits at the button's
// own id; the check combo box's items at 6000 to 6003 and 6085 to 6087.

namespace vexaacad {

inline constexpr unsigned kLanguageLineId = 100;

// Prompts and messages of the commands.
inline constexpr unsigned kCooPromptId = 6006;           // "\nVEXAMETRIC Coo Punkte übertragen:"
inline constexpr unsigned kCooKeywordsId = 6052;         // "Alle Selektierte"
inline constexpr unsigned kVxspKeywordsId = 6053;        // "Selektieren Polygon Flächen"
inline constexpr unsigned kVxspPromptId = 6054;          // "VEXAMETRIC Entzerrungsebenen übertragen: "
inline constexpr unsigned kPickPointPromptId = 6044;     // "Selektiere Punkt: "
inline constexpr unsigned kSelectEntitiesTextId = 6075;  // "Elemente selektieren:\n"
inline constexpr unsigned kSelectFacesTextId = 6064;
inline constexpr unsigned kNoProjectionPlaneId =
    6055;  // "Keine Projektionsebene aktiv. Es kann kein BKS gesetzt werden."
inline constexpr unsigned kSpheronKeywordsId = 6077;  // "Alle Selektierte"
inline constexpr unsigned kSpheronPromptId = 6078;  // "\nVEXAMETRIC Spheron Standpunkte übertragen:"     // "Selektiere
                                                    // Flächen (Einzelflächen, Polygonnetze):\n"

// The true orthophoto of drawing faces.
inline constexpr unsigned kNoOrthoFacesId = 6004;
inline constexpr unsigned kOrthoMemoryId = 6094;
inline constexpr unsigned kOrthoPixelSizeId = 6095;
inline constexpr unsigned kOrthoTooSmallId = 6096;
inline constexpr unsigned kOrthoTooLargeId = 6097;  // "%s": columns x rows
inline constexpr unsigned kOrthoFolderId = 6098;    // "%s": the folder
inline constexpr unsigned kOrthoWriteId = 6099;     // "%s": the file
// The face textures and face colours.
inline constexpr unsigned kTextureFolderId = 6012;       // "%s": the folder
inline constexpr unsigned kMakePlanesTextId = 6065;      // "Entzerrungsebenen erzeugen...\n"
inline constexpr unsigned kTextureCountId = 6066;        // "%d Entzerrungen durchführen.\n"
inline constexpr unsigned kTooSmallCountId = 6067;       // "%d Entzerrungen zu klein.\n"
inline constexpr unsigned kNoPhotoCountId = 6068;        // "Für %d Flächen kein geeignetes Bild gefunden."
inline constexpr unsigned kInvalidPlanesId = 6069;       // "(%d / %d)"
inline constexpr unsigned kMakePlanesProgressId = 6070;  // "Erzeuge Textur- Entzerrungsebene"
inline constexpr unsigned kLoadTexturesId = 6071;        // "Laden von %d Texturen."
inline constexpr unsigned kComputeTexturesId = 6072;     // "Entzerre %d Texturen"
inline constexpr unsigned kFaceColoursId = 6079;         // "Ermittle Textur Farben..."
inline constexpr unsigned kColourFacesId = 6080;         // "Flächen einfärben"
inline constexpr unsigned kTextureWriteId = 6088;        // "%s": the file

}  // namespace vexaacad
