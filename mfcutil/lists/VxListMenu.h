#pragma once
// The context menu of the extended list control (menu 450): its entries
// for the list's state, as data, so that the menu can be checked without
// showing it. Texts come from the VexaMFC module ("M450.<command>"), so a
// language pack translates them.

#include <QString>

#include <vector>

enum : unsigned {
  ID_LIST_EXCEL = 35200,
  ID_LIST_PRINT = 35201,
  ID_LIST_DELETE = 35202,
  ID_LIST_SORT_DOWN = 35203,
  ID_LIST_SORT_UP = 35205,
  ID_LIST_DESELECT_ALL = 35208,
  ID_LIST_COPY = 35211,
};

struct VxListMenuEntry {
  unsigned command = 0;  // 0: a separator
  QString text;
  bool enabled = true;
};

struct VxListMenuState {
  bool sortable = false;        // SupportSortAtColumn of the current column
  bool deleteAllowed = true;    // delete mode not 0
  bool selectionEmpty = true;   // the stored selection
  bool hasDeselectAll = false;  // HasDeselectAll
};

std::vector<VxListMenuEntry> VxListMenuEntries(const VxListMenuState& state);
