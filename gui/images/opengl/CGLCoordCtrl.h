#pragma once
// CGLCoordCtrl: a project in 3-D inside a dialog: the coordinate painter
// (object points, camera stations with optional photo textures, deviation
// vectors, point clouds, bounding box) on an OpenGL control. The owner puts
// it in place of a placeholder, hands the painter its lists and lets the
// control make its context.
//
// The control adds the context menu of the 3-D view (right button) and the
// commands behind it (OnCommand); drawing, navigation and picking stay the
// painter's and the control base's. The navigation's object-size keys
// reach the painter's sizes. The menu and the dialogs it opens come from
// the measurement GUI (VxGlCoordServices).

#include "gui/images/opengl/VxGlCoordCommands.h"
#include "opengl/COpenGlCtrl.h"
#include "opengl/GlCoordPainter.h"

class CGLCoordCtrl : public COpenGlCtrl, public GlCoordPainter {
 public:
  explicit CGLCoordCtrl(QWidget* parent = nullptr, int id = 0);
  // Closes the false-colour and point editing dialogs when they are open.
  ~CGLCoordCtrl() override;

  // Runs a menu command; false for an id the control does not handle.
  bool OnCommand(int id);
  // What the context menu marks now.
  VxGlCoordMenuState MenuState();
  // Shows the context menu at the screen position and runs the chosen
  // command.
  void ShowContextMenu(const QPoint& screen);

  // Shows the photo textures when none are shown, else removes them all
  // (with the control's context current).
  void LoadTextures() override;
  // Opens the false-colour dialog; true.
  bool DlgSelectFalseColorMode() override;
  int GlDoUserKey(CGlKeyParam* param) override { return GlCoordPainter::GlDoUserKey(param); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};
