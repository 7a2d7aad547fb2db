#pragma once
// The commands of the 3-D displays (the coordinate control CGLCoordCtrl in
// dialogs and the 3-D view of the project window) and their one context
// menu: the command ids with their menu texts ("\b" separates the key shown
// at the right edge, as in the menu resource), and which entries the menu
// shows, checked or greyed for the owner and its state.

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
  kGlCmdMeshPoints = 35631,
  kGlCmdMeshLines = 35632,
  kGlCmdMeshFaces = 35633,
  kGlCmdEndSelection = 35640,
  kGlCmdUndo = 35644,
};

struct VxGlCoordCommand {
  int id;
  const char* text;  // UTF-8
};

// Every command of the two displays, in the order of the menu (the mesh
// switches and undo are the view's only).
const std::vector<VxGlCoordCommand>& VxGlCoordCommands();
// The command's text, null for an id the control does not handle.
const char* VxGlCoordCommandText(int id);

// Who shows the menu: the dialogs' control or the project window's view.
enum class VxGlMenuOwner { Control, View };

// What the menu marks.
struct VxGlCoordMenuState {
  VxGlMenuOwner owner = VxGlMenuOwner::Control;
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
  // Checked in the view's menu only.
  bool deviationVectors = false;
  // The view's mesh switches are offered when its painter can draw meshes.
  bool canRenderMeshes = false;
  bool meshPoints = false;
  bool meshLines = false;
  bool meshFaces = false;
  // Undo (the view's) is greyed without something to restore.
  bool hasUndoData = false;
};

struct VxGlMenuEntry {
  int id = 0;  // 0: a separator
  QString text;
  bool checkable = false;
  bool checked = false;
  bool enabled = true;
};

// The context menu for state: the commands in menu order, grouped by
// separators; the switches checked; without photos the three photo entries
// left out; the mesh switches only in a view that can draw meshes; undo
// only in the view, greyed without undo data; the deviation vectors'
// check mark only in the view.
std::vector<VxGlMenuEntry> VxGlCoordMenu(const VxGlCoordMenuState& state);
// A menu text as Qt shows it: the right-aligned part after a tab.
QString VxGlMenuText(const char* text);
