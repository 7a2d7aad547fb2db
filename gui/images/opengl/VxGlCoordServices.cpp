/*
 * Keeps the registered services behind one global pointer and supplies the defaults used while
 * none are registered. The pointer is not owned and is read anew at each call of
 * VxGetGlCoordServices, so a change takes effect with the next command.
 */
#include "gui/images/opengl/VxGlCoordServices.h"

#include <QAction>
#include <QMenu>

namespace {
VxGlCoordServices* g_pServices = nullptr;
}  // namespace

VxGlCoordServices::~VxGlCoordServices() = default;

int VxGlCoordServices::TrackPopupMenu(QWidget* owner, const std::vector<VxGlMenuEntry>& menu, const QPoint& screen) {
  QMenu popup(owner);
  for (const VxGlMenuEntry& entry : menu) {
    if (entry.id == 0) {
      popup.addSeparator();
      continue;
    }
    QAction* action = popup.addAction(entry.text);
    action->setData(entry.id);
    action->setCheckable(entry.checkable);
    action->setChecked(entry.checked);
    action->setEnabled(entry.enabled);
  }
  const QAction* chosen = popup.exec(screen);
  // exec blocks until the menu closes and gives null when it is dismissed. The result 0 cannot be
  // mistaken for a command, since entries with id 0 became separators above.
  return chosen != nullptr ? chosen->data().toInt() : 0;
}

void VxGlCoordServices::ShowPointDistance(QWidget*, VxPointList*, VxPhotoList*) {}

void VxGlCoordServices::ShowCoordTools(VxPointList*) {}

void VxGlCoordServices::CloseCoordTools() {}

void VxGlCoordServices::ShowFalseColours(GlCoordPainter*) {}

void VxGlCoordServices::CloseFalseColours() {}

VxGlCoordServices* VxSetGlCoordServices(VxGlCoordServices* services) {
  VxGlCoordServices* previous = g_pServices;
  g_pServices = services;
  // Passing the returned pointer back in restores the former state, the defaults included.
  return previous;
}

VxGlCoordServices& VxGetGlCoordServices() {
  static VxGlCoordServices defaults;
  return g_pServices != nullptr ? *g_pServices : defaults;
}
