#pragma once
// What the 3-D coordinate control uses of the measurement GUI: its context
// menu (menu 600) and the point distance, point editing and false-colour
// dialogs. The measurement GUI registers its own services at start-up; the
// defaults show the menu built from the control's command table and open no
// dialog.

#include <QPoint>

#include <vector>

#include "gui/images/opengl/VxGlCoordCommands.h"

class GlCoordPainter;
class QWidget;
class VxPhotoList;
class VxPointList;

class VxGlCoordServices {
 public:
  virtual ~VxGlCoordServices();
  // Shows menu at the screen position over owner (right-button tracking)
  // and returns the chosen command, 0 when none was chosen.
  virtual int TrackPopupMenu(QWidget* owner, const std::vector<VxGlMenuEntry>& menu, const QPoint& screen);
  // A new modeless point distance dialog (938) over the points and the
  // photos (their camera stations take part too; null: none).
  virtual void ShowPointDistance(QWidget* parent, VxPointList* points, VxPhotoList* photos);
  // The one modeless point editing dialog, given the points.
  virtual void ShowCoordTools(VxPointList* points);
  virtual void CloseCoordTools();
  // The one modeless false-colour dialog of the painter.
  virtual void ShowFalseColours(GlCoordPainter* painter);
  virtual void CloseFalseColours();
};

// Null restores the defaults. The caller keeps the object alive; returns
// the previous services (null for the defaults).
VxGlCoordServices* VxSetGlCoordServices(VxGlCoordServices* services);
VxGlCoordServices& VxGetGlCoordServices();
