/*
 * Forwards the 3-D displays' requests to the dialogs of the measuring GUI. The class holds no
 * state of its own; the coordinate-tool and false-colour calls go straight to free functions.
 */
#include "gui/measure/VxMeasureGlCoordServices.h"

#include "gui/measure/CDlgCooFalseColor.h"
#include "gui/measure/CDlgCoordTools.h"
#include "gui/measure/CDlgPointDistance.h"

void VxMeasureGlCoordServices::ShowPointDistance(QWidget* parent, VxPointList* points, VxPhotoList* photos) {
  // Without a point list no dialog is created; photos is handed on unchecked.
  if (!points) return;
  auto* dialog = new CDlgPointDistance(parent);
  dialog->SetPointList(points);
  dialog->SetPhotoList(photos);
  if (dialog->OnInitDialog()) dialog->show();
}

void VxMeasureGlCoordServices::ShowCoordTools(VxPointList* points) { ShowCoordToolsDialog(points); }

void VxMeasureGlCoordServices::CloseCoordTools() { CloseCoordToolsDialog(); }

void VxMeasureGlCoordServices::ShowFalseColours(GlCoordPainter* painter) { ShowCooFalseColorDialog(painter); }

void VxMeasureGlCoordServices::CloseFalseColours() { CloseCooFalseColorDialog(); }
