// The protocol of a relative orientation and its diagnostic project
// (VxRelativeOrientation.h).

#include <atomic>
#include <cstdio>

#include "compute/orient/VxOrientLogfile.h"
#include "compute/orient/VxRelativeOrientation.h"
#include "compute/project/VxProject.h"
#include "core/base/VxDiagDir.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxWriter.h"
#include "core/model/VxPhoto.h"

namespace {

void WritePhotoLines(std::ostream& os, const char* photoLabel, const char* cameraLabel, const VxPhoto* photo) {
  os << photoLabel << VxPhotoGuiString(photo, false).chars() << '\n';
  const VxCamera& camera = photo->GetCamera();
  os << cameraLabel << camera.GetId() << " - " << camera.GetName().chars() << '\n';
}

// Copies of the photo, its camera (unless the project has one of that id)
// and its image measurements.
void AddPhotoCopy(VxProject& project, const VxPhoto& photo) {
  // The camera goes in before its photo. When both photos share a camera, the second call finds
  // the id that the first call added, so the project holds that camera once.
  VxCameraList* cameras = project.GetCameraList();
  if (!cameras->Find(photo.GetCamera().GetId())) cameras->Add(photo.GetCamera());
  project.AddPhoto(photo);
  for (const VxPoint* imo = photo.FirstImo(); imo; imo = imo->Next()) {
    // The measurement is copied, so the photo's own point keeps its values. The copy gets the
    // photo id because the project gathers the points of both photos in one list, where the same
    // point id occurs once per photo.
    VxPoint copy(*imo);
    copy.SetPhotoId(photo.GetId());
    project.GetImoList()->Add(copy);
  }
}

// Atomic, so that concurrent calls draw different file numbers. It starts again at 0 with each
// program run: the first file is RelorDbg_000001.pro every time.
std::atomic<int> g_nDbgProjectCount{0};

}  // namespace

// Call this after UpdateRobustRelorImos, as RobustDoRelor does: the table is read from the flags
// and residuals which that method stores in the left photo's measurements.
void VxRelativeOrientation::WriteRelorLogFile() {
  if (!m_bLog || !m_pPhotoLeft || !m_pPhotoRight) return;
  VxOrientLogfile log(GetProject());
  log << "RELATIVE ORIENTATION\n\n";
  WritePhotoLines(log, "Left  Photo : ", "Left  Camera: ", m_pPhotoLeft);
  WritePhotoLines(log, "Right Photo : ", "Right Camera: ", m_pPhotoRight);
  log << '\n' << p8;
  const VxRelorStartvalue& v = m_Param;
  log << "bx:     " << w10 << v.GetBx() << "  by:     " << w10 << v.GetBy() << "  bz:     " << w10 << v.GetBz() << '\n';
  log << "Omega1: " << w10 << v.GetOmega1() << "  Phi1:   " << w10 << v.GetPhi1() << "  Kappa1: " << w10
      << v.GetKappa1() << '\n';
  log << "Omega2: " << w10 << v.GetOmega2() << "  Phi2:   " << w10 << v.GetPhi2() << "  Kappa2: " << w10
      << v.GetKappa2() << '\n';
  log << "Sigma0: " << w10 << m_dSigma0 << "\n\n";
  static const eVxPointRWMask kColumns[] = {VxRWId, VxRWDx, VxRWDy, VxRWRedu1, VxRWEnd};
  const TVxFormatTable<eVxPointRWMask> format(kColumns);
  log << format << '\n';
  // Rejected points carry VxImoFlagRelor too, so they are listed as well. They come first and show
  // zero residuals, since UpdateRobustRelorImos moves them to the front and clears their values.
  for (const VxPoint* p = m_pPhotoLeft->FirstImo(); p; p = p->Next())
    if (p->IsFlagSet(VxImoFlagRelor)) {
      p->Write(log, format);
      log << '\n';
    }
  log << "\n\n";
}

void VxRelativeOrientation::DbgWriteCurrentRelorAsProjectFile() {
  if (!m_pPhotoLeft || !m_pPhotoRight) return;
  char name[32];
  std::snprintf(name, sizeof name, "RelorDbg_%06d.pro", ++g_nDbgProjectCount);
  // A photo name without a folder part gives an empty path; the diagnostic directory is used then.
  String folder = VxGetPath(m_pPhotoLeft->GetName());
  if (folder.empty()) folder = String(VxGetDiagDir().c_str());
  const String path = VxMakeFilename(folder, String(name));

  VxProject project;
  AddPhotoCopy(project, *m_pPhotoLeft);
  AddPhotoCopy(project, *m_pPhotoRight);
  project.SetProjectFilename(path.chars());
  project.Write(path.chars(), false);
}
