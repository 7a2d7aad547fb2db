#pragma once
// The menus of the main window as tables: menu 100 while no document
// window is active, 669 for a project window, 672 for a photo window (the
// menu switches with the active window). A table is a list of menus, each a
// title and its commands; 0 is a separator, and two markers stand for the
// recent files and the window list.

#include <QString>

#include <vector>

struct VxMenuDef {
  static constexpr unsigned kRecentFiles = 1;  // the recent-file entries
  static constexpr unsigned kWindowList = 2;   // cascade, tile, the open windows

  QString title;
  std::vector<unsigned> commands;
};

// The framework's table of a menu id (100, 669, 672); empty for others.
std::vector<VxMenuDef> VxMainMenuTable(int menuId);
