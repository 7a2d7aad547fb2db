#pragma once
// The camera GUI behind the camera page of the photo property sheet: the
// camera selection dialog, the camera info text, the réseau region of a
// photo in the measuring object's project, "Grafik...", which shows the
// distortion dialog for a temporary project holding only the photo's
// camera and réseau, and the page's distortion chart.

#include "gui/images/properties/CPhotoPropPage.h"

class VxProject;

class VxCameraGuiServices : public VxCameraPageServices {
 public:
  const VxCamera* SelectCamera(QWidget* parent) override;
  QString CameraDescription(const VxCamera& camera) override;
  QWidget* CreateChart(QWidget* parent) override;
  void ShowCurve(QWidget* chart, const QString& name, const std::vector<QPointF>& points) override;
  std::optional<VxRegion> ReseauRegion(const VxPhoto& photo) override;
  void ShowDistortionDialog(VxPhoto& photo, QWidget* parent) override;
  bool HasDistortionDialog() const override { return true; }
};

// The temporary project of "Grafik...": a new project (with the default
// réseau and camera files) whose réseau list is reduced to the photo's
// réseau, or to one built from the photo when it has none there, and whose
// camera list holds a copy of the photo's camera only.
void VxBuildDistortionProject(const VxPhoto& photo, VxProject& project);
