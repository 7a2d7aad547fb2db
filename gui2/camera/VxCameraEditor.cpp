/*
 * Carries out the camera dialog's actions on the project it points to but doesn't own. Each action
 * that needs the project first tests for null and reports that through its return value.
 */
#include "gui2/camera/VxCameraEditor.h"

#include "compute/orient/VXBundleAdjust.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "core/model/VxCamera.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"

#include <cerrno>
#include <cstring>

double VxCameraEditor::R0For(VxReseauFile* reseau) { return CalcCameraR0(reseau); }

VxCamera* VxCameraEditor::NewCamera(double r0, const VxReseauFile* reseau) {
  if (m_pProject == nullptr) return nullptr;
  VxCameraList* list = m_pProject->GetCameraList();
  VxCamera camera(list->GetFreeId(0), 0, 0, 0, 0, 0, r0, "");
  if (reseau != nullptr) camera.SetName(reseau->GetName());
  // The list tells its observers of the new camera.
  return list->Add(camera);
}

bool VxCameraEditor::GenerateFromPhotos() {
  if (m_pProject == nullptr) return false;
  m_pProject->GenerateCamerasFromProject(false);
  return true;
}

int VxCameraEditor::AssignToPhotos(const VxCamera& camera) {
  if (m_pProject == nullptr) return 0;
  int changed = 0;
  for (VxPhoto* photo = m_pProject->FirstPhoto(); photo; photo = photo->Next()) {
    // Matches by number alone, so a photo whose camera has the same number but other values is
    // overwritten and counted.
    if (photo->GetCamera().GetId() != camera.GetId()) continue;
    photo->SetCamera(camera);
    ++changed;
  }
  return changed;
}

bool VxCameraEditor::Save(const String& path, std::string* reason) {
  if (m_pProject == nullptr) return false;
  // Cleared first, because a successful call may leave an old errno behind. If WriteFile returns 0
  // without setting it, EIO stands in, so reason still gets a text.
  errno = 0;
  if (m_pProject->GetCameraList()->WriteFile(path, false) == 0) {
    const int error = errno != 0 ? errno : EIO;
    if (reason != nullptr) *reason = std::strerror(error);
    return false;
  }
  VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
  settings.m_DefaultCameraFile = path;
  sVxGeneralVexaSettings.Set(settings);
  return true;
}
