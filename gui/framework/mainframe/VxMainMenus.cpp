/*
 * Builds the main window's menu bar as plain data and flattens a menu into its command ids.
 * VxMainMenuTable puts the bar together from one function per menu, with File and View varying by
 * the kind of active window. The command lists mix real ids with the small marker values of
 * VxMenuDef, and VxMenuCommandIds tells them apart by value. Each call returns a fresh table, so
 * callers share nothing.
 */
#include "gui/framework/mainframe/VxMainMenus.h"

namespace {

constexpr unsigned R = VxMenuDef::kRecentFiles;
constexpr unsigned W = VxMenuDef::kWindowList;

enum class FileMenuOf { NoDocument, Project, Photo };

VxMenuDef FileMenu(FileMenuOf window) {
  switch (window) {
    case FileMenuOf::NoDocument: return {"&Datei", {57600, 57601, 0, 57606, 0, R, 0, 57665}};
    // A photo window saves its project and prints its photo.
    case FileMenuOf::Photo: return {"&Datei", {57600, 57601, 57603, 0, 57606, 57607, 0, R, 0, 57665}};
    case FileMenuOf::Project: break;
  }
  return {"&Datei", {57600, 57601, 57603, 0, 35563, 0, 35587, 35588, 35661, 35609, 0, 57606, 57607, 0, R, 0, 57665}};
}

VxMenuDef ViewMenu(bool document) {
  if (!document) return {"&Ansicht", {35554}};
  return {"&Ansicht", {35554, 0, 35528, 35614, 35516, 0,     35613, 35649, 35615, 38000, 0,    35527,
                       35515, 0, 35500, 35501, 0,     35502, 35506, 35503, 0,     35504, 35505}};
}

VxMenuDef MeasureMenu() {
  return {"&Messen", {35519, 35522, 35518, 35521, 0, 35525, 35529, 35512, 35612, 35513,
                      35595, 35510, 35511, 38001, 0, 35514, 0,     35531, 35534, 35530}};
}

// The labels and stamps that the CAD transfer writes.
VxMenuDef CadLabelMenu() { return {"CAD-Beschriftung", {38002, 38003, 38004}}; }

// What the CAD host's transfer and texturing commands ask before they draw.
VxMenuDef CadTransferMenu() { return {"CAD-Übertragung", {38005, 38006}}; }

// The two kSubMenu entries are positions in the third list: kSubMenu stands for CadLabelMenu,
// kSubMenu + 1 for CadTransferMenu. Reordering that list means changing the markers too.
VxMenuDef ExtrasMenu() {
  return {"E&xtras",
          {35520, 35670, 0, VxMenuDef::kSubMenu, VxMenuDef::kSubMenu + 1, 38500, 38501},
          {CadLabelMenu(), CadTransferMenu()}};
}
VxMenuDef WindowMenu() { return {"&Fenster", {W}}; }
VxMenuDef HelpMenu() { return {"&Hilfe", {57671, 57664}}; }

}  // namespace

std::vector<unsigned> VxMenuCommandIds(const VxMenuDef& menu) {
  std::vector<unsigned> ids;
  for (unsigned command : menu.commands) {
    // Markers 3 to 12 name a sub-menu, whose ids go in at that spot; an index past subMenus adds
    // nothing. ExtrasMenu gives 35520, 35670, 38002 to 38006, 38500, 38501.
    if (command >= VxMenuDef::kSubMenu && command <= VxMenuDef::kLastMarker) {
      const size_t index = command - VxMenuDef::kSubMenu;
      if (index < menu.subMenus.size())
        for (unsigned id : VxMenuCommandIds(menu.subMenus[index])) ids.push_back(id);
    } else if (command > VxMenuDef::kLastMarker) {
      // The values 0, 1 and 2 match neither branch and drop out, so a real id has to be above 12.
      ids.push_back(command);
    }
  }
  return ids;
}

std::vector<VxMenuDef> VxMainMenuTable(int menuId) {
  switch (menuId) {
    case 100: return {FileMenu(FileMenuOf::NoDocument), ViewMenu(false), ExtrasMenu(), HelpMenu()};
    case 669:
      return {FileMenu(FileMenuOf::Project), ViewMenu(true), MeasureMenu(), ExtrasMenu(), WindowMenu(), HelpMenu()};
    case 672:
      return {FileMenu(FileMenuOf::Photo), ViewMenu(true), MeasureMenu(), ExtrasMenu(), WindowMenu(), HelpMenu()};
    default: return {};
  }
}
