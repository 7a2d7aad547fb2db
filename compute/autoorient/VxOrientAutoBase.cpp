/*
 * Builds a private copy of the user's project for an automatic orientation run and moves the
 * result back afterwards. One of the two create functions empties m_Project, fills it with photo
 * copies and names its file; the run then works on that project until FinishResultIntoProject
 * hands over measurements, orientations, points, local system and pair table. The tie id offset is
 * found before anything moves and kept in a member, because the local system copied near the end
 * must name the points by their new ids. The transfer drains the working point list, so another
 * transfer needs a newly built project.
 */
#include "compute/autoorient/VxOrientAutoBase.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "compute/project/VxAssignCamera.h"
#include "compute/project/VxPhotoExifAccess.h"
#include "compute/project/VxVirtualProject.h"
#include "core/base/VxDiagDir.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxProfiler.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxRotatePhotoBase.h"

namespace {

// A photo copy is turned back to rotation 0 by adjusting its data only: the
// image is not loaded (the pre-transformed frame keeps its place).
class VxRotateCopyToZero : public VxRotatePhotoBase {
 public:
  explicit VxRotateCopyToZero(VxPhoto* photo) : VxRotatePhotoBase(photo) {}
  void Rotate() {
    // Read before the setters below overwrite it; the final adjustment needs the old rotation.
    const int previous = Photo->GetDigPictRot();
    // The C++ remainder keeps the sign of the dividend, so 4 is added before the second remainder
    // to stay within 0 to 3. A previous rotation of 1 gives -1, then 3 turns; 3 gives 1 turn; 0
    // gives 0.
    const int turns = ((0 - previous) % 4 + 4) % 4;
    Photo->SetDigPictRot(0);
    Photo->SetRotation(0);
    AdjustReseauOrVxspTrafo(previous, turns);
  }
};

void RemoveFileQuietly(const std::string& path) {
  // The overload with an error code reports a failure there instead of throwing, so a locked or
  // absent file does not stop the transfer.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// The working photo copy: no measurements, not oriented, selected.
VxPhoto* MakeWorkingCopy(const VxPhoto& user) {
  // The caller owns the new photo; both create functions hand it on to the working photo list.
  auto* copy = new VxPhoto(user);
  copy->DestroyImo();
  copy->DestroyMeasure();
  copy->GetVxspList()->Destroy();
  // FinishResultIntoProject reads this mark to decide whether to write an orientation back, so an
  // orientation the user already had must not pass for a result of the run.
  copy->SetHasAOR(false);
  // Without this flag IsUsablePhoto would refuse the copy and DeleteUnusablePhotos would remove
  // it.
  copy->SetFlag(VxOrientAutoBase::kSelectedFlag);
  return copy;
}

}  // namespace

VxOrientAutoBase::VxOrientAutoBase() { m_TimeTotal.Stop(); }

// Memberwise copy: both objects then point to the same measuring object, which this class does not
// delete.
VxOrientAutoBase::VxOrientAutoBase(const VxOrientAutoBase& other) = default;

VxOrientAutoBase& VxOrientAutoBase::operator=(const VxOrientAutoBase& other) = default;

VxOrientAutoBase::~VxOrientAutoBase() = default;

VxProject* VxOrientAutoBase::GetUserProject() const { return m_pMeasure ? m_pMeasure->GetProject() : nullptr; }

bool VxOrientAutoBase::IsUsablePhoto(const VxPhoto* photo, bool needCamera) {
  // Null is tested first, so the calls behind it have a photo to work on.
  if (!photo || !photo->IsDigital() || !photo->IsActive() || !photo->IsFlagSet(kSelectedFlag)) return false;
  return !needCamera || photo->GetCamera().GetId() != 0;
}

int VxOrientAutoBase::CountUsablePhotos() {
  int count = 0;
  for (const VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next())
    if (IsUsablePhoto(photo, true)) ++count;
  return count;
}

int VxOrientAutoBase::AssignCameras(bool force) {
  VxAssignCamera assign;
  return static_cast<int>(assign.Assign(&m_Project, force));
}

void VxOrientAutoBase::DeleteUnusablePhotos(bool needCamera, const std::function<void(VxPhoto*)>& beforeDelete) {
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo;) {
    // Taken before the photo may be deleted, since its link is gone afterwards.
    VxPhoto* next = photo->Next();
    if (!IsUsablePhoto(photo, needCamera)) {
      // The callback sees the photo while it is still alive and in the list. It must not delete
      // the photo, and pointers to it become invalid right after.
      if (beforeDelete) beforeDelete(photo);
      // Unlinked first, so that the list does not keep a pointer to freed memory.
      m_Project.GetPhotoList()->Subtract(photo);
      delete photo;
    }
    photo = next;
  }
  // When no photo is left the camera list stays as it was.
  if (m_Project.FirstPhoto()) m_Project.GenerateCamerasFromProject(false);
}

// The file name, the working folder and the local system are not reset here.
void VxOrientAutoBase::ClearWorkingProject() {
  m_Project.GetPhotoList()->Destroy();
  m_Project.GetCooList()->Destroy();
  m_Project.GetCameraList()->Destroy();
  m_Project.GetAutoOrientRelorPair().Clear();
}

std::string VxOrientAutoBase::WorkingFileName(VxProject* userProject, const char* suffix) const {
  const String userName = userProject ? userProject->GetProjectFilename() : String("");
  // A project that still has the default name counts as unnamed. A project "hall.pro" with the
  // suffix "_auto.pro" gives "hall_auto.pro" in the same folder.
  if (!userName.empty() && std::string(userName.chars()) != kUnsavedProjectName)
    return VxMakeFilename(VxGetPath(userName), VxGetFilenameNoExt(userName) + suffix).chars();
  // This fallback looks at the working photos, so the create functions ask for the name after they
  // have copied them.
  if (const VxPhoto* first = m_Project.FirstPhoto())
    return VxMakeFilename(VxGetPath(first->GetName()), VxGetFilenameNoExt(first->GetName()) + suffix).chars();
  return std::string();
}

// File name and folder are set together so that GetWorkingFolder matches the project's file.
void VxOrientAutoBase::SetWorkingFileName(const std::string& fileName) {
  m_Project.SetProjectFilename(fileName.c_str());
  m_WorkingFolder = VxGetPath(fileName.c_str()).chars();
}

void VxOrientAutoBase::CreateLokalProject(VxProject* userProject, bool rotate) {
  VxProfiler profiler(String("VxOrientAutoBase::CreateLokalProject"));
  ClearWorkingProject();
  if (userProject) {
    userProject->SetPhotoBikoRegions();
    for (const VxPhoto* user = userProject->FirstPhoto(); user; user = user->Next()) {
      if (!user->IsActive() || !user->IsDigital()) continue;
      VxPhoto* copy = MakeWorkingCopy(*user);
      VxPhotoExifAccess::Copy(*user, *copy);
      if (rotate && copy->GetRotation() != 0) VxRotateCopyToZero(copy).Rotate();
      m_Project.GetPhotoList()->Add(copy);
    }
    *m_Project.GetCameraList() = *userProject->GetCameraList();
    m_Project.GetAutoOrientRelorPair() = userProject->GetAutoOrientRelorPair();
  }
  std::string name = WorkingFileName(userProject, "_auto.pro");
  // Reached when the user's project has no usable name and no photo was copied, also for a null
  // project. Thus this create function ends with a name set in each case.
  if (name.empty()) name = VxGetDiagFilePath(kTempProjectName);
  SetWorkingFileName(name);
}

void VxOrientAutoBase::CreateLokalProjectWithImos(VxProject* userProject) {
  VxProfiler profiler(String("VxOrientAutoBase::CreateLokalProjectWithImos"));
  ClearWorkingProject();
  if (userProject) {
    userProject->SetPhotoBikoRegions();
    for (VxPhoto* user = userProject->FirstPhoto(); user; user = user->Next()) {
      // Photos with 4 or fewer measurements are left out; 5 is the smallest count accepted. Unlike
      // CreateLokalProject, this loop does not ask whether the photo is active or digital.
      if (user->GetImoList()->Count() <= 4) continue;
      VxPhoto* copy = MakeWorkingCopy(*user);
      user->GetImoList()->CopyTo(copy->GetImoList());
      m_Project.GetPhotoList()->Add(copy);
    }
    // The cameras are generated from the copied photos here, not copied from the user's camera
    // list.
    m_Project.GenerateCamerasFromProject(false);
  }
  const std::string name = WorkingFileName(userProject, "_autoImo.pro");
  // With no name to derive, the file name and folder set earlier stay in force.
  if (!name.empty()) SetWorkingFileName(name);
}

unsigned int VxOrientAutoBase::MoveTieIdsAboveUserIds(VxProject* userProject) {
  const unsigned int start = GetTieStartId();
  if (start == 0) return 0;
  // The largest id the user's photos measure or a control point carries.
  unsigned int largest = 0;
  bool any = false;
  for (VxPhoto* photo = userProject->FirstPhoto(); photo; photo = photo->Next())
    for (const VxPoint* p = photo->GetImoList()->First(); p; p = p->Next()) {
      largest = std::max(largest, p->GetId());
      any = true;
    }
  // Points without control flags are ignored: the transfer deletes them from the user's project,
  // so their ids become free.
  for (const VxPoint* p = userProject->GetCooList()->First(); p; p = p->Next())
    if (p->GetControlFlags() != 0) {
      largest = std::max(largest, p->GetId());
      any = true;
    }
  // If each user id lies below the start id, no tie id can equal one of them and the search below
  // is not needed.
  if (!any || largest < start) return 0;

  // Only a collision moves the ids: a working tie id among the user's ids.
  std::vector<unsigned int> userIds;
  for (VxPhoto* photo = userProject->FirstPhoto(); photo; photo = photo->Next())
    for (const VxPoint* p = photo->GetImoList()->First(); p; p = p->Next()) userIds.push_back(p->GetId());
  for (const VxPoint* p = userProject->GetCooList()->First(); p; p = p->Next())
    if (p->GetControlFlags() != 0) userIds.push_back(p->GetId());
  // Sorted for the binary search in taken. Duplicates, such as one point measured in several
  // photos, do no harm.
  std::sort(userIds.begin(), userIds.end());
  const auto taken = [&](unsigned int id) { return std::binary_search(userIds.begin(), userIds.end(), id); };
  bool collides = false;
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo && !collides; photo = photo->Next())
    for (const VxPoint* p = photo->GetImoList()->First(); p && !collides; p = p->Next())
      collides = p->GetId() >= start && taken(p->GetId());
  for (const VxPoint* p = m_Project.GetCooList()->First(); p && !collides; p = p->Next())
    collides = p->GetId() >= start && taken(p->GetId());
  if (!collides) return 0;

  // Places the first tie id directly behind the largest user id. With start 1000 and largest 1500
  // the offset is 501, so 1000 becomes 1501 and 1001 becomes 1502.
  const unsigned int offset = largest - start + 1;
  // Measurements and object points get the same offset, since the id is what ties them together.
  // Ids below the start keep their value.
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next())
    for (VxPoint* p = photo->GetImoList()->First(); p; p = p->Next())
      if (p->GetId() >= start) p->SetId(p->GetId() + offset);
  for (VxPoint* p = m_Project.GetCooList()->First(); p; p = p->Next())
    if (p->GetId() >= start) p->SetId(p->GetId() + offset);
  VxApplicationLogger::Log(2, "Automatic orientation: tie point ids from %u moved by %u above the project's ids", start,
                           offset);
  return offset;
}

void VxOrientAutoBase::FinishResultIntoProject() {
  VxProject* user = GetUserProject();
  if (!user) return;
  VxProfiler profiler(String("VxOrientAutoBase::FinishResultIntoProject"));

  // A run that oriented most of its photos leaves no files behind.
  VxProjectInfo info;
  // The counts are taken before the transfer, which empties the working point list.
  m_Project.GetInfo(&info);
  // With 10 digital photos, 8 oriented ones are enough to remove the files and 7 are not. Without
  // any object point the files stay for inspection.
  if (info.m_nCoo > 0 && info.m_nDigitalPhotosOriented >= 0.8 * info.m_nDigitalPhotos) {
    String name = m_Project.GetProjectFilename();
    if (!name.empty()) {
      RemoveFileQuietly(name.chars());
      for (const char* extension : {"coo", "coo2"}) {
        String side = name;
        VxChangeFileExtension(side, extension);
        RemoveFileQuietly(side.chars());
      }
    }
  }

  // Must come before the measurements move: once both sets share the user's lists, a tie id could
  // no longer be told from an equal user id. TransferLokalSystem uses the stored offset later.
  m_nTransferIdOffset = MoveTieIdsAboveUserIds(user);
  // The working project's copy of the measurements is spent: the photos'
  // own lists move to the user's photos, which then make the user's copy.
  m_Project.GetImoList()->Destroy();

  for (VxPhoto* working = m_Project.FirstPhoto(); working; working = working->Next()) {
    // Photos are matched by id. A working photo whose id the user's project no longer holds is
    // skipped with its measurements.
    VxPhoto* target = user->FindPhoto(working->GetId());
    if (!target) continue;
    VxPointList* imos = target->GetImoList();
    // Change notices are held back during the move and replaced by a single one afterwards.
    imos->SetNotify(false);
    working->GetImoList()->MoveTo(imos);
    imos->SetNotify(true);
    imos->NotifyChanged(nullptr, nullptr);
    // A photo the run did not orient leaves the user's orientation and camera as they were.
    if (working->HasAOR()) {
      target->SetPosAOR(working->GetPosAOR());
      target->SetRotAOR(working->GetRotAOR());
      target->SetHasAOR(true);
      target->SetCamera(working->GetCamera());
    }
  }
  user->GetPhotoList()->NotifyChanged(nullptr, nullptr);

  VxPointList* points = user->GetCooList();
  points->SetNotify(false);
  for (VxPoint* p = points->First(); p;) {
    VxPoint* next = p->Next();
    if (p->GetControlFlags() == 0) {
      points->Subtract(p);
      delete p;
    }
    p = next;
  }
  // A working point of a control point's id (a target of the test field)
  // would stand twice: the user's given values stay.
  std::vector<unsigned int> kept;
  // After the loop above just the control points remain, so these are the ids that must not be
  // added again.
  for (const VxPoint* p = points->First(); p; p = p->Next()) kept.push_back(p->GetId());
  std::sort(kept.begin(), kept.end());
  int skipped = 0;
  // Each step unlinks one point and leaves it to this loop, which either deletes it or passes it
  // to the user's list. A null result ends the loop when the list is empty.
  while (VxPoint* p = m_Project.GetCooList()->SubtractFirst()) {
    if (std::binary_search(kept.begin(), kept.end(), p->GetId())) {
      delete p;
      ++skipped;
    } else {
      points->Add(p);
    }
  }
  if (skipped > 0)
    VxApplicationLogger::Log(2, "Automatic orientation: %d points of the project's control point ids kept as given",
                             skipped);
  points->SetNotify(true);
  points->NotifyChanged(nullptr, nullptr);

  // Follows the point transfer because the validity checks inside look up the user's points.
  TransferLokalSystem(*user);
  user->GetAutoOrientRelorPair() = m_Project.GetAutoOrientRelorPair();
  user->CopyPhotoImoToImo(true);
  user->SetDirty(true);
}

void VxOrientAutoBase::TransferLokalSystem(VxProject& user) {
  // The run's points are in the frame of the working project's local
  // system. A user's project without a valid system of its own takes it
  // over, so that a later bundle adjustment of the result has its datum
  // (with the system left empty the adjustment cannot start).
  eTrafo3DStatus status{};
  // A valid system of the user's own wins and is not replaced.
  if (user.GetLokalSystem().IsValid(status, user.GetCooList(), false)) return;
  // Works on a copy, so the id changes below do not reach the working project.
  VxLokalSystem system = m_Project.GetLokalSystem();
  // A start of 0 turns moved into a no-op when no ids were shifted. With start 1000 and offset
  // 501, the id 1000 becomes 1501 while 12 stays 12.
  const unsigned int start = m_nTransferIdOffset != 0 ? GetTieStartId() : 0;
  auto moved = [&](unsigned int& id) {
    if (start != 0 && id >= start) id += m_nTransferIdOffset;
  };
  for (unsigned int* id : {&system.m_nFirstId, &system.m_nSecondId, &system.m_nThirdId, &system.m_nOriginId})
    moved(*id);
  for (VxLokalSystem::Distance& d : system.m_Distance) {
    moved(d.m_nPointA);
    moved(d.m_nPointB);
  }
  // Checked again with the new ids against the user's points; a system that fails is dropped and
  // the user's stays unchanged.
  if (system.IsValid(status, user.GetCooList(), false)) user.GetLokalSystem() = system;
}
