/*
 * Serves the camera page by passing its requests on to dialogs, the chart window and the measuring
 * project. The chart is created once and then handed back to ShowCurve, which clears and refills
 * it for each curve. The distortion dialog works on a temporary project, so thinning out the
 * réseau and camera lists leaves the measuring project's lists alone.
 */
#include "gui/measure/camera/VxCameraGuiServices.h"

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/base/TextConversion.h"
#include "core/geometry/VxRegion.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "gui/chart/CGraphPanel.h"
#include "gui/chart/CGraphWnd.h"
#include "gui/common/VxLaunchers.h"
#include "gui/measure/camera/CDlgSelectCamera.h"
#include "gui/measure/camera/VxCameraTexts.h"

const VxCamera* VxCameraGuiServices::SelectCamera(QWidget* parent) {
  // The dialog is destroyed on return, so the camera pointer handed out has to belong to something
  // that outlives it.
  CDlgSelectCamera dialog(parent);
  return dialog.exec() == QDialog::Accepted ? dialog.GetCamera() : nullptr;
}

QString VxCameraGuiServices::CameraDescription(const VxCamera& camera) {
  return QString::fromStdString(VxCp1252ToUtf8(VxCameraInfoText(camera)));
}

QWidget* VxCameraGuiServices::CreateChart(QWidget* parent) {
  auto* chart = new CGraphWnd(1);
  chart->Create(QStringLiteral("Graph Window"), parent != nullptr ? parent->rect() : QRect(), parent, 11000, true);
  return chart;
}

void VxCameraGuiServices::ShowCurve(QWidget* widget, const QString& name, const std::vector<QPointF>& points) {
  auto* chart = qobject_cast<CGraphWnd*>(widget);
  if (chart == nullptr) return;
  // The first graph is asked for anew after each removal, so no position is carried across a
  // change of the chart's contents.
  int position = -1;
  while (chart->GetFirstGraph(&position) != nullptr) chart->RemoveGraph(position, 0);
  chart->SetAxisProps(QStringLiteral("Radius"), QString(), 4, 1, 1);
  chart->SetAxisProps(QStringLiteral("Verzeichnung"), QString(), 4, 0, 1);
  // Without points the cleared chart still needs its redraw, and the code below must not be
  // reached because back() on an empty vector is undefined.
  if (points.empty()) {
    chart->UpdateWindows(~0ul);
    return;
  }
  // Takes the last point's x as the right end, which expects points in rising x; the bounding
  // rectangle below replaces this frame when there is one.
  chart->SetGraphWorldCoords(0, points.back().x(), -1, 1, 1);
  const int graph = chart->AddGraph(VxColorFromRef(255), name, 1, 0, 0);
  for (const QPointF& p : points) chart->AddPoint(graph, p.x(), p.y(), 1);
  chart->SetGraphFlags(eGraphAutoExtend | eGraphCursorTip | eGraphGrid, 1);
  double x0, x1, y0, y1;
  if (chart->GetBoundRect(&x0, &x1, &y0, &y1)) {
    // A camera without distortion has a flat curve: keep a usable height.
    CGraphPanel::WidenEmptyRange(x0, x1);
    CGraphPanel::WidenEmptyRange(y0, y1);
    chart->SetGraphWorldCoords(x0, x1, y0, y1, 1);
  }
  chart->UpdateWindows(~0ul);
}

std::optional<VxRegion> VxCameraGuiServices::ReseauRegion(const VxPhoto& photo) {
  VxMeasure* measure = VxMeasure::GetInstance();
  VxProject* project = measure != nullptr ? measure->GetProject() : nullptr;
  // A missing measuring object, project or réseau file all end in the same empty result.
  const VxReseauFile* file = project != nullptr ? project->GetReseaufileList()->FindReseauFile(&photo) : nullptr;
  if (file == nullptr) return std::nullopt;
  return file->GetPhotoRegion();
}

void VxBuildDistortionProject(const VxPhoto& photo, VxProject& project) {
  VxReseaufileList& reseaus = *project.GetReseaufileList();
  VxReseauFile* own = reseaus.FindReseauFile(&photo);
  // The photo's own réseau is taken out before the list is destroyed, otherwise it would go with
  // the rest. Either way keep is handed to the emptied list afterwards.
  VxReseauFile* keep = own != nullptr ? reseaus.Subtract(own) : new VxReseauFile(&photo);
  reseaus.Destroy();
  reseaus.Add(keep);
  VxCameraList& cameras = *project.GetCameraList();
  cameras.Destroy();
  cameras.Add(new VxCamera(photo.GetCamera()));
}

void VxCameraGuiServices::ShowDistortionDialog(VxPhoto& photo, QWidget*) {
  VxProject project;
  VxBuildDistortionProject(photo, project);
  VxLaunch::DlgDoDisplayCameraDistortion(&project);
}
