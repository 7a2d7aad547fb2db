/*
 * Makes one widget out of the coordinate painter and the OpenGL control, so it passes itself both
 * as painter and as navigation. A right press builds the menu from the present state, the services
 * show it, and the chosen id goes to the shared command runner. Left and middle presses stay with
 * the control base.
 */
#include "gui/images/opengl/CGLCoordCtrl.h"

#include <QMouseEvent>

#include "gui/images/opengl/VxGlCoordRunner.h"
#include "gui/images/opengl/VxGlCoordServices.h"

CGLCoordCtrl::CGLCoordCtrl(QWidget* parent, int id) : COpenGlCtrl(parent, id) {
  SetLnkHdlIncDecObjecSize(&m_LnkIncreaseObjectSizes, &m_LnkDecreaseObjectSizes);
}

CGLCoordCtrl::~CGLCoordCtrl() {
  VxGlCoordServices& services = VxGetGlCoordServices();
  services.CloseFalseColours();
  services.CloseCoordTools();
}

void CGLCoordCtrl::LoadTextures() { VxToggleGlPhotoTextures(*this); }

bool CGLCoordCtrl::DlgSelectFalseColorMode() {
  VxGetGlCoordServices().ShowFalseColours(this);
  return true;
}

VxGlCoordMenuState CGLCoordCtrl::MenuState() { return VxGlCoordMenuStateOf(*this, *this); }

void CGLCoordCtrl::ShowContextMenu(const QPoint& screen) {
  const int chosen = VxGetGlCoordServices().TrackPopupMenu(this, VxGlCoordMenu(MenuState()), screen);
  if (chosen != 0) OnCommand(chosen);
}

void CGLCoordCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) {
    COpenGlCtrl::mousePressEvent(event);
    return;
  }
  // The base class never sees a right press, so the modifiers are handed over here, before the
  // menu runs a command.
  GlSetEventModifiers(event->modifiers());
  event->accept();
  ShowContextMenu(event->globalPosition().toPoint());
}

bool CGLCoordCtrl::OnCommand(int id) { return VxRunGlCoordCommand(id, *this, *this, this); }
