#pragma once
// The commands of the 3-D coordinate control (CGLCoordCtrl) and its context
// menu: the command ids with their menu texts ("\b" separates the key shown
// at the right edge, as in the menu resource), and which entries the menu
// shows, checked or greyed for the control's state.

#include <QString>

#include <vector>

enum eVxGlCoordCommand : int {
  kGlCmdZoomIn = 35552,
  kGlCmdZoomOut = 35549,
  kGlCmdZoomAll = 35551,
  kGlCmdIncreaseObjects = 35538,
  kGlCmdDecreaseObjects = 35536,
  kGlCmdViewXY = 35535,
  kGlCmdViewXZ = 35548,
  kGlCmdViewYZ = 35508,
  kGlCmdViewYX = 35550,
  kGlCmdViewIso = 35547,
  kGlCmdPerspective = 35542,
  kGlCmdPushView = 35545,
  kGlCmdPopView = 35543,
  kGlCmdTrackball = 35544,
  kGlCmdNumberPoints = 35541,
  kGlCmdNumberPhotos = 35540,
  kGlCmdSelectPoints = 35546,
  kGlCmdDeselectPoints = 35537,
  kGlCmdInvertSelection = 35539,
  kGlCmdPointDistances = 35586,
  kGlCmdPhotoTextures = 35594,
  kGlCmdOnlySelectedPhotos = 35596,
  kGlCmdTrueColours = 35601,
  kGlCmdFalseColours = 35606,
  kGlCmdDeleteSelected = 35603,
  kGlCmdDeviationVectors = 35604,
  kGlCmdBoundingBox = 35605,
  kGlCmdEditPoints = 35607,
  kGlCmdEndSelection = 35640,
};

struct VxGlCoordCommand {
  int id;
  const char* text;  // UTF-8
};

// Every command of the control, in the order of the menu.
const std::vector<VxGlCoordCommand>& VxGlCoordCommands();
// The command's text, null for an id the control does not handle.
const char* VxGlCoordCommandText(int id);

// What the menu marks.
struct VxGlCoordMenuState {
  bool perspective = false;
  bool trackball = false;
  bool numberPoints = false;
  bool trueColours = false;
  bool falseColours = false;
  bool boundingBox = false;
  // The photo entries are shown only when the control shows photos.
  bool hasPhotos = false;
  bool numberPhotos = false;
  bool onlySelectedPhotos = false;
  bool photoTextures = false;
};

struct VxGlMenuEntry {
  int id = 0;  // 0: a separator
  QString text;
  bool checkable = false;
  bool checked = false;
};

// The context menu for state: the commands in menu order, grouped by
// separators; the switches checked; without photos the three photo entries
// left out; the point editor's entry left out.
std::vector<VxGlMenuEntry> VxGlCoordMenu(const VxGlCoordMenuState& state);
// A menu text as Qt shows it: the right-aligned part after a tab.
QString VxGlMenuText(const char* text);
