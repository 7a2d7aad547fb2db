// The bundle driver: construction, hooks, the working project, the photo
// selection and the control counts (VXBundleAdjust.h).

#include "compute/orient/VXBundleAdjust.h"
#include "compute/orient/VxPhotoImoLookup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "core/model/VxReseauFile.h"

// VxOrientProjectUpdate is not a direct base, so naming it here makes it a virtual base, which the
// most derived class constructs. A class derived from this one has to pass the project to it again
// in its own constructor.
VXBundleAdjust::VXBundleAdjust(VxProject* project) : VxOrientProjectUpdate(project), VxModelOrientation(project) {
  // The working project holds only what CopyProjectDataToLocalProject
  // puts there.
  m_OrientProject.GetCameraList()->Destroy();
  m_OrientProject.GetAobList()->Destroy();
  SetProject(project);
}

// Defined here and not in the header, because m_pPhotoImoLookup is a unique_ptr to a type the
// header only declares, and deleting it needs the complete type.
VXBundleAdjust::~VXBundleAdjust() = default;

// --- hooks: inert, so that the driver runs without a user interface.

bool VXBundleAdjust::DlgSelPhotos() { return false; }
bool VXBundleAdjust::DlgSelKoordSys() { return false; }
bool VXBundleAdjust::DlgNotValidVWS() { return false; }
bool VXBundleAdjust::DlgAob() { return false; }
// Cancel ends the pass loop without a result, so the project changes only when an override
// accepts.
int VXBundleAdjust::DlgBundleResult() { return DlgActionCancel; }
bool VXBundleAdjust::GuiShowStatus(const VxBundleStatusInfo&) { return false; }
bool VXBundleAdjust::RunKavrin() { return false; }
void VXBundleAdjust::WaitCursor(bool) {}
bool VXBundleAdjust::PrepareRedoGlobal() { return true; }

bool VXBundleAdjust::SetProject(VxProject* project) {
  VxVirtualProject::SetProject(project);
  return true;
}

void VXBundleAdjust::SetControlFromRays(bool on, int minRays, unsigned int excludedPhoto) {
  m_bControlFromRays = on;
  m_nMinRays = minRays;
  m_nExcludedPhoto = excludedPhoto;
}

// --- engine directory

std::string VXBundleAdjust::GetEngineDirectory() const {
  // The default is worked out anew on each call, including the folder tests, so it follows the
  // project's present folder. The answer can be empty.
  return m_EngineDirectory.empty() ? DefaultEngineDirectory(GetProject()) : m_EngineDirectory;
}

std::string VXBundleAdjust::DefaultEngineDirectory(const VxProject* project) {
  namespace fs = std::filesystem;
  std::string folder = project ? std::string(project->GetProjectFolder().chars()) : std::string();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  // Creating files in a directory takes both write and search permission. The error_code overload
  // reports a missing folder as false instead of throwing.
  if (fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0) return folder;
  // A folder of the user's own: others cannot place files or links in it.
  fs::path temp = fs::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  // The user number in the name keeps the folders of different users apart.
  const std::string own = (temp / ("vexametric-bundle-" + std::to_string(::getuid()))).string();
  ::mkdir(own.c_str(), 0700);
  // The result of mkdir is not looked at, since the folder may remain from an earlier run; this
  // check decides instead. lstat does not follow a link, so a link fails S_ISDIR. Mode 0700
  // passes, while 0755 leaves 0055 under the mask and is refused.
  struct stat st {};
  if (::lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 0077) != 0)
    return std::string();
  return own;
}

std::string VXBundleAdjust::EngineFile(const char* name) const {
  const std::string folder = GetEngineDirectory();
  // Without this test an empty folder would turn "KAVRIN.ADJ" into "/KAVRIN.ADJ", a file in the
  // root directory.
  if (folder.empty()) return std::string();
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// --- photo selection

void VXBundleAdjust::DoSelectAllPhotos() {
  VxPhotoList* photos = GetOrientPhotos();
  for (VxPhoto* photo = photos->First(); photo; photo = photo->Next()) photo->SetFlag(kPhotoSelected);
  photos->NotifyChanged(nullptr, nullptr);
}

void VXBundleAdjust::DoDeselectAllPhotos() {
  VxPhotoList* photos = GetOrientPhotos();
  for (VxPhoto* photo = photos->First(); photo; photo = photo->Next()) photo->ClearFlag(kPhotoSelected);
  photos->NotifyChanged(nullptr, nullptr);
}

void VXBundleAdjust::DoFlipPhotoSelection() {
  VxPhotoList* photos = GetOrientPhotos();
  for (VxPhoto* photo = photos->First(); photo; photo = photo->Next()) photo->ToggleFlag(kPhotoSelected);
  photos->NotifyChanged(nullptr, nullptr);
}

void VXBundleAdjust::DoRestoreLastSelection() {
  const VxIdTable& last = m_OrientProject.GetBundleIdTable();
  if (last.IsEmpty()) {
    DoSelectAllPhotos();
    return;
  }
  VxPhotoList* photos = GetOrientPhotos();
  // DoDeselectAllPhotos notifies on its own, so notification is off until the selection is
  // complete and is then sent once. Numbers without a working photo are skipped; if none is found,
  // nothing is selected.
  photos->SetNotify(false);
  DoDeselectAllPhotos();
  for (int i = 0; i < last.Size(); ++i)
    if (VxPhoto* photo = photos->Find(last[i])) photo->SetFlag(kPhotoSelected);
  photos->SetNotify(true);
  photos->NotifyChanged(nullptr, nullptr);
}

// --- the working project

namespace {

// Whether the photo has the measurements it needs to take part, without
// counting the whole list.
bool HasMinPhotoImos(const VxPhoto& photo) {
  int n = 0;
  for (const VxPoint* p = photo.FirstImo(); p && n < VXBundleAdjust::kMinPhotoImos; p = p->Next()) ++n;
  return n >= VXBundleAdjust::kMinPhotoImos;
}

}  // namespace

// The working lists are emptied before the project is checked, so a false return leaves them
// empty. The coordinate list is not refilled here.
bool VXBundleAdjust::CopyProjectDataToLocalProject(bool takeImos) {
  m_OrientProject.GetPhotoList()->Destroy();
  m_OrientProject.GetImoList()->Destroy();
  m_OrientProject.GetCooList()->Destroy();
  m_OrientProject.GetAobList()->Destroy();
  m_OrientProject.GetCameraList()->Destroy();
  VxProject* project = GetProject();
  if (!project) return false;
  m_OrientProject.SetProjectFilename(project->GetProjectFilename());

  VxPhotoList* photos = m_OrientProject.GetPhotoList();
  photos->SetNotify(false);
  for (const VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next())
    if (photo->HasAOR() && HasMinPhotoImos(*photo)) photos->Add(*photo);
  photos->SetNotify(true);

  if (takeImos)
    project->GetImoList()->MoveTo(m_OrientProject.GetImoList());
  else
    project->GetImoList()->CopyTo(m_OrientProject.GetImoList());
  project->GetAobList()->CopyTo(m_OrientProject.GetAobList());
  project->GetCameraList()->CopyTo(m_OrientProject.GetCameraList());
  // Comes after the photos and the measurement list are filled, because it distributes the one
  // among the other.
  m_OrientProject.MoveImoToPhoto(true);

  // Replaces all working settings, so values set earlier through SetFlagDlgLokalSystem,
  // SetFlagDlgAob or SetCameraKalibId are lost; set them after this call.
  m_OrientProject.GetProjectSettings() = project->GetProjectSettings();
  m_OrientProject.GetLokalSystem() = project->GetLokalSystem();
  m_OrientProject.SetUnit(project->GetUnit());
  // Has to precede DoRestoreLastSelection, which reads the working table.
  m_OrientProject.GetBundleIdTable() = project->GetBundleIdTable();
  DoRestoreLastSelection();
  return true;
}

int VXBundleAdjust::RemoveDeselPhotos() {
  VxPhotoList* photos = GetOrientPhotos();
  VxPointList* unassigned = m_OrientProject.GetImoList();
  for (VxPhoto* photo = photos->First(); photo;) {
    // Fetched first, because the photo may be deleted below.
    VxPhoto* next = photo->Next();
    const bool selected = photo->IsFlagSet(kPhotoSelected) != 0;
    if (!selected || !HasMinPhotoImos(*photo)) {
      // A photo the user deselected goes silently; only a selected one with too few measurements
      // is reported.
      if (selected) GuiShowStatus(VxBundleStatusInfo::Photo(BundleStatusPhotoTooFewImos, photo));
      // The measurements leave the photo before it is deleted, so they outlive it.
      photo->MoveImoTo(unassigned);
      photos->Subtract(photo);
      delete photo;
    }
    photo = next;
  }
  // Only the working table changes here. If no photo is left it is empty, which
  // DoRestoreLastSelection takes as all photos.
  VxIdTable& table = m_OrientProject.GetBundleIdTable();
  table.Clear();
  for (const VxPhoto* photo = photos->First(); photo; photo = photo->Next()) table.Add(photo->GetId());
  return photos->Count();
}

// --- control

bool VXBundleAdjust::CollectPPoints(VxPointList* list) {
  // The list must not be m_ControlPoints itself, which is emptied before it is read. A null list
  // leaves no control points.
  m_ControlPoints.Destroy();
  if (list)
    for (const VxPoint* p = list->First(); p; p = p->Next())
      if (p->GetControlFlags() != 0) m_ControlPoints.Add(*p);
  CountPInfos();
  return true;
}

void VXBundleAdjust::CountPInfos() {
  // A full control point counts once in each of the three axes.
  m_nCountX = m_nCountY = m_nCountZ = m_nCountAob = 0;
  for (const VxPoint* p = m_ControlPoints.First(); p; p = p->Next()) {
    m_nCountX += p->IsXControlPoint() ? 1 : 0;
    m_nCountY += p->IsYControlPoint() ? 1 : 0;
    m_nCountZ += p->IsZControlPoint() ? 1 : 0;
  }
  for (const VxBundleAOB* d = GetAobList()->First(); d; d = d->Next()) m_nCountAob += d->IsActive() ? 1 : 0;
}

// Reads the stored counts, so CountPInfos must have run since the last change. Two full points
// give 2 + 2 + 2 = 6 and still need one active distance; a third point with Z alone makes 7 and
// passes without any.
bool VXBundleAdjust::TestPInfos() const {
  const int sum = m_nCountX + m_nCountY + m_nCountZ;
  return m_nCountX > 0 && m_nCountY > 0 && m_nCountZ > 0 && sum >= 6 && sum + m_nCountAob >= 7;
}

int VXBundleAdjust::CountAndTestPInfos() {
  CountPInfos();
  return TestPInfos() ? 1 : 0;
}

// The opposite of CountAndTestPInfos: 1 when the control does not suffice.
int VXBundleAdjust::CanDoLokalSystem() {
  CountPInfos();
  return TestPInfos() ? 0 : 1;
}

// Two full control points, one active distance and 10 observations give 1 + 6 + 20 = 27.
int VXBundleAdjust::CountNbrKnown() {
  CountPInfos();
  return m_nCountAob + m_nCountZ + m_nCountY + m_nCountX + 2 * m_BundleImos.Count();
}

bool VXBundleAdjust::CanDoCameraKalib() { return m_OrientProject.GetCameraList()->First() != nullptr; }

// why may be null, and it is left untouched when the control alone suffices.
bool VXBundleAdjust::CanRecalcBundle(eRedoBundle* why) {
  CountPInfos();
  if (TestPInfos()) return true;
  eRedoBundle reason = RedoByDistances;
  // Not a mere query: distances lacking a point become inactive in the working list.
  const bool distances = ValidateActiveAOB() != 0;
  if (!distances) reason = RedoTooLittleControl;
  if (why) *why = reason;
  return distances;
}

int VXBundleAdjust::ValidateActiveAOB() { return GetAobList()->ValidateActiveAOB(GetCooList()); }

void VXBundleAdjust::PrepareCameraAdjust() {
  // With number 0, or one the camera list lacks, m_Kalib keeps the camera it had.
  const int id = GetCameraKalibId();
  if (const VxCamera* camera = m_OrientProject.GetCameraList()->Find(static_cast<unsigned int>(id)); id && camera)
    m_Kalib.SetCamera(*camera);
}

double CalcCameraR0(VxReseauFile* reseau) {
  if (!reseau) return 1.0;
  const VxRegion& region = reseau->GetPhotoRegion();
  // A region of 3000 by 4000 has a diagonal of 5000; a third is 1666.67, truncated to 1666.
  return std::trunc(std::hypot(region.Width(), region.Height()) / 3.0);
}
