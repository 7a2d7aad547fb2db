#include "gui/measure/camera/VxCameraGuiServices.h"

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/base/TextConversion.h"
#include "core/geometry/VxRegion.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "gui/common/VxLaunchers.h"
#include "gui/measure/camera/CDlgSelectCamera.h"
#include "gui/measure/camera/VxCameraTexts.h"

const VxCamera* VxCameraGuiServices::SelectCamera(QWidget* parent) {
  CDlgSelectCamera dialog(parent);
  return dialog.exec() == QDialog::Accepted ? dialog.GetCamera() : nullptr;
}

QString VxCameraGuiServices::CameraDescription(const VxCamera& camera) {
  return QString::fromStdString(VxCp1252ToUtf8(VxCameraInfoText(camera)));
}

std::optional<VxRegion> VxCameraGuiServices::ReseauRegion(const VxPhoto& photo) {
  VxMeasure* measure = VxMeasure::GetInstance();
  VxProject* project = measure != nullptr ? measure->GetProject() : nullptr;
  const VxReseauFile* file = project != nullptr ? project->GetReseaufileList()->FindReseauFile(&photo) : nullptr;
  if (file == nullptr) return std::nullopt;
  return file->GetPhotoRegion();
}

void VxBuildDistortionProject(const VxPhoto& photo, VxProject& project) {
  VxReseaufileList& reseaus = *project.GetReseaufileList();
  VxReseauFile* own = reseaus.FindReseauFile(&photo);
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
