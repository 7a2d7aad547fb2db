#pragma once
// The measuring GUI's services of the 3-D displays: the point distance
// dialog, the point cloud editing dialog and the false-colour dialog behind
// the context menu of the coordinate control and of the project's 3-D view.

#include "gui/images/opengl/VxGlCoordServices.h"

class VxMeasureGlCoordServices : public VxGlCoordServices {
 public:
  void ShowPointDistance(QWidget* parent, VxPointList* points, VxPhotoList* photos) override;
  void ShowCoordTools(VxPointList* points) override;
  void CloseCoordTools() override;
  void ShowFalseColours(GlCoordPainter* painter) override;
  void CloseFalseColours() override;
};
