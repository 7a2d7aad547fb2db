/*
 * Holds the one command table and derives the context menu from it. For a given state the table is
 * walked once in order: hidden entries are dropped, switches get their check mark, and separators
 * follow the entries that end a group. The result is plain data with id 0 for a separator, so the
 * menu can be built without a widget or an OpenGL context.
 */
#include "gui/images/opengl/VxGlCoordCommands.h"

#include <algorithm>
#include <optional>

namespace {

// Where the menu puts a separator: after these entries.
constexpr int kGroupEnds[] = {kGlCmdZoomAll,      kGlCmdDecreaseObjects, kGlCmdPerspective,  kGlCmdTrackball,
                              kGlCmdNumberPhotos, kGlCmdPointDistances,  kGlCmdFalseColours, kGlCmdBoundingBox,
                              kGlCmdEditPoints,   kGlCmdMeshFaces};

bool EndsGroup(int id) { return std::find(std::begin(kGroupEnds), std::end(kGroupEnds), id) != std::end(kGroupEnds); }

// The checked state of a switch entry; none for a plain command.
std::optional<bool> Check(int id, const VxGlCoordMenuState& s) {
  switch (id) {
    case kGlCmdPerspective: return s.perspective;
    case kGlCmdTrackball: return s.trackball;
    case kGlCmdNumberPoints: return s.numberPoints;
    case kGlCmdTrueColours: return s.trueColours;
    case kGlCmdFalseColours: return s.falseColours;
    case kGlCmdBoundingBox: return s.boundingBox;
    case kGlCmdNumberPhotos: return s.numberPhotos;
    case kGlCmdOnlySelectedPhotos: return s.onlySelectedPhotos;
    case kGlCmdPhotoTextures: return s.photoTextures;
    case kGlCmdDeviationVectors:
      // Only the view marks this entry. In the control's menu it stays a plain command that can
      // still be chosen, because IsShown does not hide it.
      if (s.owner != VxGlMenuOwner::View) return std::nullopt;
      return s.deviationVectors;
    case kGlCmdMeshPoints: return s.meshPoints;
    case kGlCmdMeshLines: return s.meshLines;
    case kGlCmdMeshFaces: return s.meshFaces;
    default: return std::nullopt;
  }
}

bool IsPhotoEntry(int id) {
  return id == kGlCmdNumberPhotos || id == kGlCmdOnlySelectedPhotos || id == kGlCmdPhotoTextures;
}

bool IsMeshEntry(int id) { return id == kGlCmdMeshPoints || id == kGlCmdMeshLines || id == kGlCmdMeshFaces; }

// Entries are shown unless a rule here hides them, so a new command appears for both owners until
// it gets a rule of its own.
bool IsShown(int id, const VxGlCoordMenuState& s) {
  const bool view = s.owner == VxGlMenuOwner::View;
  if (IsPhotoEntry(id)) return s.hasPhotos;
  if (IsMeshEntry(id)) return view && s.canRenderMeshes;
  if (id == kGlCmdUndo) return view;
  return true;
}

}  // namespace

// Built on the first call and kept for the life of the process, so the reference and the text
// pointers stay valid. The order of the rows is the order of the menu; kGroupEnds names entries by
// id, so moving one of those rows moves its separator too.
const std::vector<VxGlCoordCommand>& VxGlCoordCommands() {
  static const std::vector<VxGlCoordCommand> commands = {
      {kGlCmdZoomIn, "Zoom +\b+"},
      {kGlCmdZoomOut, "Zoom -\b-"},
      {kGlCmdZoomAll, "Zoom alles\bPos1"},
      {kGlCmdIncreaseObjects, "Objekte vergrößern"},
      {kGlCmdDecreaseObjects, "Objekte verkleinern"},
      {kGlCmdViewXY, "XY Ebene"},
      {kGlCmdViewXZ, "XZ Ebene"},
      {kGlCmdViewYZ, "YZ Ebene"},
      {kGlCmdViewYX, "YX Ebene"},
      {kGlCmdViewIso, "Isometrie"},
      {kGlCmdPerspective, "Ansicht perspektiv"},
      {kGlCmdPushView, "Ansicht merken"},
      {kGlCmdPopView, "Ansicht verlassen"},
      {kGlCmdTrackball, "Mouse Trackball"},
      {kGlCmdNumberPoints, "Punkte numerieren"},
      {kGlCmdNumberPhotos, "Bilder numerieren"},
      {kGlCmdSelectPoints, "Punkte selektieren"},
      {kGlCmdDeselectPoints, "Punkte deselektieren"},
      {kGlCmdInvertSelection, "Punkteauswahl umkehren"},
      {kGlCmdPointDistances, "Punktabstände..."},
      {kGlCmdPhotoTextures, "Bilder einblenden"},
      {kGlCmdOnlySelectedPhotos, "Nur selektierte Bilder darstellen"},
      {kGlCmdTrueColours, "Punktwolke Echtfarben"},
      {kGlCmdFalseColours, "Falschfarben..."},
      {kGlCmdDeleteSelected, "Selektion löschen\bEntf"},
      {kGlCmdDeviationVectors, "Abweichungsvektoren anzeigen"},
      {kGlCmdBoundingBox, "Umgrenzung einblenden"},
      {kGlCmdEditPoints, "Punkte bearbeiten..."},
      {kGlCmdMeshPoints, "Vermaschungen: Punkte"},
      {kGlCmdMeshLines, "Vermaschungen: Linien"},
      {kGlCmdMeshFaces, "Vermaschungen: Flächen"},
      {kGlCmdEndSelection, "Beenden\bEsc"},
      {kGlCmdUndo, "Rückgängig\bStrg+Z"},
  };
  return commands;
}

const char* VxGlCoordCommandText(int id) {
  for (const VxGlCoordCommand& command : VxGlCoordCommands())
    if (command.id == id) return command.text;
  return nullptr;
}

// The key after the tab is only text in the menu; no shortcut is registered by it. "Zoom
// alles\bPos1" becomes "Zoom alles", a tab and "Pos1".
QString VxGlMenuText(const char* text) { return QString::fromUtf8(text).replace(QChar('\b'), QChar('\t')); }

std::vector<VxGlMenuEntry> VxGlCoordMenu(const VxGlCoordMenuState& state) {
  std::vector<VxGlMenuEntry> menu;
  for (const VxGlCoordCommand& command : VxGlCoordCommands()) {
    if (IsShown(command.id, state)) {
      VxGlMenuEntry entry;
      entry.id = command.id;
      entry.text = VxGlMenuText(command.text);
      // The condition tests whether there is a check state, not its value: a switch that is off
      // still becomes checkable, with checked false.
      if (const std::optional<bool> checked = Check(command.id, state)) {
        entry.checkable = true;
        entry.checked = *checked;
      }
      if (command.id == kGlCmdUndo) entry.enabled = state.hasUndoData;
      menu.push_back(entry);
    }
    // Tested for hidden entries too, so a group keeps its separator when its last entry is left
    // out: without photos it follows "Punkte numerieren" instead of "Bilder numerieren". A wholly
    // hidden group adds none: in the control's menu the separator after "Punkte bearbeiten..." is
    // still the last entry when the mesh rows have been passed, and its id 0 prevents a second
    // one.
    if (EndsGroup(command.id) && !menu.empty() && menu.back().id != 0) menu.push_back(VxGlMenuEntry{});
  }
  while (!menu.empty() && menu.back().id == 0) menu.pop_back();
  return menu;
}
