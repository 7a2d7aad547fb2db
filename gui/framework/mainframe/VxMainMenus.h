#pragma once
// The menus of the main window as tables: menu 100 while no document
// window is active, 669 for a project window, 672 for a photo window (the
// menu switches with the active window). A table is a list of menus, each a
// title and its commands; 0 is a separator, two markers stand for the
// recent files and the window list, and kSubMenu + i for the menu's i-th
// sub-menu.

#include <QString>

#include <vector>

struct VxMenuDef {
  static constexpr unsigned kRecentFiles = 1;  // the recent-file entries
  static constexpr unsigned kWindowList = 2;   // cascade, tile, the open windows
  static constexpr unsigned kSubMenu = 3;      // kSubMenu + i: subMenus[i]
  static constexpr unsigned kLastMarker = kSubMenu + 9;

  QString title;
  std::vector<unsigned> commands;
  std::vector<VxMenuDef> subMenus;
};

// Every command id of a menu and its sub-menus, in menu order (no
// separators or markers).
std::vector<unsigned> VxMenuCommandIds(const VxMenuDef& menu);

// The framework's table of a menu id (100, 669, 672); empty for others.
std::vector<VxMenuDef> VxMainMenuTable(int menuId);
