// The project handle.

#include "compute/project/VxVirtualProject.h"

#include "core/base/VxLogger.h"

// While m_pProject is set, the handle is registered with that project under its own address, so
// that the dying project can clear the pointer. Code that changes m_pProject has to keep this
// pairing. A null project is allowed: nothing is registered and the calls go to m_Project.
VxVirtualProject::VxVirtualProject(VxProject* project) : m_pProject(project) { Register(); }

// The copy points to the same project but needs a registration of its own, since the one of the
// other handle is bound to that handle's address. The LinkHdl base starts fresh; the stand-by
// m_Project is copied by value.
VxVirtualProject::VxVirtualProject(const VxVirtualProject& other)
    : LinkHdl(), m_pProject(other.m_pProject), m_Project(other.m_Project) {
  Register();
}

VxVirtualProject& VxVirtualProject::operator=(const VxVirtualProject& other) {
  if (this == &other) return *this;
  // Unregister works on the current m_pProject, so it must run before the pointer is replaced, and
  // Register after it. With the same project the existing registration stays. Unlike SetProject,
  // an assignment calls neither of the two notification hooks.
  if (m_pProject != other.m_pProject) {
    Unregister();
    m_pProject = other.m_pProject;
    Register();
  }
  m_Project = other.m_Project;
  return *this;
}

// A project that outlives the handle would otherwise call a link into a destroyed object. The
// project itself is not deleted here; only DeleteProject does that.
VxVirtualProject::~VxVirtualProject() { Unregister(); }

// The handle's address is the key under which Unregister later takes the link back.
void VxVirtualProject::Register() {
  if (m_pProject) m_pProject->AddProjectDestroyedLink(this, Link(this, &VxVirtualProject::LnkHdlProjectDestroyed));
}

// Call this while m_pProject still names the project that holds the link. After the pointer has
// changed, the old project would keep it.
void VxVirtualProject::Unregister() {
  if (m_pProject) m_pProject->RemoveProjectDestroyedLink(this);
}

// Binds the handle to another project, or to none with null. The previous project is only
// released, not deleted, and m_Project is left untouched. Setting the same project again skips
// both hooks.
VxProject* VxVirtualProject::SetProject(VxProject* project) {
  // Decided once, before the first hook can change m_pProject, so the two notifications come as a
  // pair. Example: the handle holds A, B is set, and the hook empties the handle. Unregister then
  // has nothing to do, B is bound, and the second hook still runs.
  const bool changed = project != m_pProject;
  if (changed) NotifyProjectWillChange();
  // The hook may have switched or emptied the handle: leave what it holds now.
  if (m_pProject != project) Unregister();
  m_pProject = project;
  Register();
  if (changed) NotifyProjectHasChanged();
  // Read again after the second hook, which may have switched the handle once more; the result can
  // therefore differ from the argument.
  return m_pProject;
}

// Deletes the project for every handle that shares it: the others are emptied through their links.
// Both hooks run even if this handle is empty.
void VxVirtualProject::DeleteProject() {
  NotifyProjectWillChange();
  // Read only after the hook, so the project deleted is the one the handle holds then.
  if (VxProject* project = m_pProject) {
    // The destructor calls every handle's link, this one included; the
    // registration is taken back first in case this handle was not bound.
    Unregister();
    // With its link taken back, this handle is not cleared by the destructor, and m_pProject
    // dangles until the assignment below. That assignment must come before the second hook, which
    // may use the handle.
    delete project;
  }
  m_pProject = nullptr;
  NotifyProjectHasChanged();
}

// Called by the project while it is being destroyed. The comparison keeps a handle that already
// points elsewhere from being emptied by its former project. No Unregister is needed, as the link
// list goes with the project, and no hook is called.
int VxVirtualProject::LnkHdlProjectDestroyed(void* project) {
  if (project == m_pProject) m_pProject = nullptr;
  return 1;
}

// Every forward below goes through here, so none of them has to test for null. An empty handle
// logs the name of the call and answers from its own m_Project. Changes made that way stay in
// m_Project: after SetUnit on an empty handle and a later SetProject, GetUnit asks the new project
// and not the one that was changed.
VxProject* VxVirtualProject::Checked(const char* forward) {
  if (m_pProject) return m_pProject;
  VxApplicationLogger::Log(1, "m_pProject == null in VxVirtualProject::%s", forward);
  return &m_Project;
}

// --- members
const String& VxVirtualProject::GetProjectFilename() { return Checked("GetProjectFilename")->GetProjectFilename(); }
// The references and pointers handed out by these forwards belong to the project chosen at the
// time of the call. Fetch them again after SetProject; after DeleteProject they must not be used.
VxProjectSettings& VxVirtualProject::GetProjectSettings() {
  return Checked("GetProjectSettings")->GetProjectSettings();
}
VxLokalSystem& VxVirtualProject::GetLokalSystem() { return Checked("GetLokalSystem")->GetLokalSystem(); }
VxLogItemList* VxVirtualProject::GetMeasureLog() { return Checked("GetMeasureLog")->GetMeasureLog(); }
VxIdTable& VxVirtualProject::GetBundleIdTable() { return Checked("GetBundleIdTable")->GetBundleIdTable(); }
VxReseaufileList* VxVirtualProject::GetReseaufileList() { return Checked("GetReseaufileList")->GetReseaufileList(); }
VxCameraList* VxVirtualProject::GetCameraList() { return Checked("GetCameraList")->GetCameraList(); }
VxPhotoList* VxVirtualProject::GetPhotoList() { return Checked("GetPhotoList")->GetPhotoList(); }
VxOrthoPhotoList* VxVirtualProject::GetOrthoPhotoList() { return Checked("GetOrthoPhotoList")->GetOrthoPhotoList(); }
VxSpheronList* VxVirtualProject::GetSpheronList() { return Checked("GetSpheronList")->GetSpheronList(); }
VxPointList* VxVirtualProject::GetCooList() { return Checked("GetCooList")->GetCooList(); }
VxPointList* VxVirtualProject::GetImoList() { return Checked("GetImoList")->GetImoList(); }
VxPlaneList* VxVirtualProject::GetSipList() { return Checked("GetSipList")->GetSipList(); }
VxPointCloudContainer& VxVirtualProject::GetPointCloudContainer() {
  return Checked("GetPointCloudContainer")->GetPointCloudContainer();
}
VxMeshContainer& VxVirtualProject::GetMeshContainer() { return Checked("GetMeshContainer")->GetMeshContainer(); }
VxIdPairTable& VxVirtualProject::GetAutoOrientRelorPair() {
  return Checked("GetAutoOrientRelorPair")->GetAutoOrientRelorPair();
}
VxPhotoGrid& VxVirtualProject::GetAutoOrientPhotoGrid() {
  return Checked("GetAutoOrientPhotoGrid")->GetAutoOrientPhotoGrid();
}

// --- values
eVxUnit VxVirtualProject::GetUnit() { return Checked("GetUnit")->GetUnit(); }
void VxVirtualProject::SetUnit(eVxUnit unit) { Checked("SetUnit")->SetUnit(unit); }
bool VxVirtualProject::IsRedoReseauMeasurement() {
  return Checked("IsRedoReseauMeasurement")->IsRedoReseauMeasurement();
}
void VxVirtualProject::ResetRedoReseauMeasurement() {
  Checked("ResetRedoReseauMeasurement")->ResetRedoReseauMeasurement();
}
bool VxVirtualProject::IsDirty() { return Checked("IsDirty")->IsDirty(); }
// On an empty handle the mark lands on m_Project, and binding a project later does not carry it
// over.
bool VxVirtualProject::SetDirty(bool dirty) { return Checked("SetDirty")->SetDirty(dirty); }
// The link is given to the project and not kept in the handle. SetProject does not pass it on, so
// it has to be set again for a newly bound project.
void VxVirtualProject::SetDirtyLink(const Link& link) { Checked("SetDirtyLink")->SetDirtyLink(link); }
void VxVirtualProject::SetProjectFilename(const char* fileName) {
  Checked("SetProjectFilename")->SetProjectFilename(fileName);
}

// --- lookups
VxPhoto* VxVirtualProject::FindPhoto(unsigned int id) { return Checked("FindPhoto")->FindPhoto(id); }
VxPhoto* VxVirtualProject::FirstPhoto() { return Checked("FirstPhoto")->FirstPhoto(); }
VxPhoto* VxVirtualProject::LastPhoto() { return Checked("LastPhoto")->LastPhoto(); }
VxOrthoPhoto* VxVirtualProject::FindOrthoPhoto(unsigned int id) {
  return Checked("FindOrthoPhoto")->FindOrthoPhoto(id);
}
VxOrthoPhoto* VxVirtualProject::FirstOrthoPhoto() { return Checked("FirstOrthoPhoto")->FirstOrthoPhoto(); }
VxOrthoPhoto* VxVirtualProject::LastOrthoPhoto() { return Checked("LastOrthoPhoto")->LastOrthoPhoto(); }
VxCamera* VxVirtualProject::FirstCamera() { return Checked("FirstCamera")->FirstCamera(); }
VxReseauFile* VxVirtualProject::FirstReseaufile() { return Checked("FirstReseaufile")->FirstReseaufile(); }
VxReseauFile* VxVirtualProject::LastReseaufile() { return Checked("LastReseaufile")->LastReseaufile(); }
// Both overloads log the same name, so a log entry does not tell which of them met an empty
// handle.
VxReseauFile* VxVirtualProject::FindReseauFile(const VxReseauDataDesc& desc) {
  return Checked("FindReseauFile")->FindReseauFile(desc);
}
VxReseauFile* VxVirtualProject::FindReseauFile(const VxPhoto* photo) {
  return Checked("FindReseauFile")->FindReseauFile(photo);
}
VxPoint* VxVirtualProject::FindPhotoImo(unsigned int photoId, unsigned int imoId) {
  return Checked("FindPhotoImo")->FindPhotoImo(photoId, imoId);
}
VxPhoto* VxVirtualProject::FirstRecyclePhoto() { return Checked("FirstRecyclePhoto")->FirstRecyclePhoto(); }
VxPoint* VxVirtualProject::FirstRecycleImo() { return Checked("FirstRecycleImo")->FirstRecycleImo(); }
VxPoint* VxVirtualProject::FirstRecycleCoo() { return Checked("FirstRecycleCoo")->FirstRecycleCoo(); }
bool VxVirtualProject::GetInfo(VxProjectInfo* info) { return Checked("GetInfo")->GetInfo(info); }
bool VxVirtualProject::TestAllDigitalPhotofilesExist() {
  return Checked("TestAllDigitalPhotofilesExist")->TestAllDigitalPhotofilesExist();
}
bool VxVirtualProject::TestAllSpheronPhotofilesExist() {
  return Checked("TestAllSpheronPhotofilesExist")->TestAllSpheronPhotofilesExist();
}

// --- editing
VxPhoto* VxVirtualProject::AddPhoto(const VxPhoto& photo) { return Checked("AddPhoto")->AddPhoto(photo); }
VxPhoto* VxVirtualProject::SubtractPhoto(VxPhoto* photo) { return Checked("SubtractPhoto")->SubtractPhoto(photo); }
VxPhoto* VxVirtualProject::SubtractPhoto(unsigned int id) { return Checked("SubtractPhoto")->SubtractPhoto(id); }
// A forward without a result gives the caller no sign of an empty handle; the log entry is the
// only trace.
void VxVirtualProject::DeletePhoto(VxPhoto* photo, bool flag) { Checked("DeletePhoto")->DeletePhoto(photo, flag); }
void VxVirtualProject::DeletePhoto(unsigned int id, bool flag) { Checked("DeletePhoto")->DeletePhoto(id, flag); }
VxOrthoPhoto* VxVirtualProject::AddOrthoPhoto(const VxOrthoPhoto& ortho) {
  return Checked("AddOrthoPhoto")->AddOrthoPhoto(ortho);
}
VxOrthoPhoto* VxVirtualProject::SubractOrthoPhoto(VxOrthoPhoto* ortho) {
  return Checked("SubractOrthoPhoto")->SubractOrthoPhoto(ortho);
}
VxOrthoPhoto* VxVirtualProject::SubractOrthoPhoto(unsigned int id) {
  return Checked("SubractOrthoPhoto")->SubractOrthoPhoto(id);
}
void VxVirtualProject::DeleteOrthoPhoto(VxOrthoPhoto* ortho) { Checked("DeleteOrthoPhoto")->DeleteOrthoPhoto(ortho); }
void VxVirtualProject::DeleteOrthoPhoto(unsigned int id) { Checked("DeleteOrthoPhoto")->DeleteOrthoPhoto(id); }
void VxVirtualProject::DeleteAllCoo(bool keepControlPoints) {
  Checked("DeleteAllCoo")->DeleteAllCoo(keepControlPoints);
}
void VxVirtualProject::DeletePhotoAor() { Checked("DeletePhotoAor")->DeletePhotoAor(); }
void VxVirtualProject::GenerateCamerasFromProject(bool keepExisting) {
  Checked("GenerateCamerasFromProject")->GenerateCamerasFromProject(keepExisting);
}
void VxVirtualProject::ChangePathToPhotos(const String& folder) {
  Checked("ChangePathToPhotos")->ChangePathToPhotos(folder);
}
void VxVirtualProject::EmptyRecycle() { Checked("EmptyRecycle")->EmptyRecycle(); }
void VxVirtualProject::EmptyRecyclePhotos() { Checked("EmptyRecyclePhotos")->EmptyRecyclePhotos(); }
void VxVirtualProject::EmptyRecycleImo() { Checked("EmptyRecycleImo")->EmptyRecycleImo(); }
void VxVirtualProject::EmptyRecycleCoo() { Checked("EmptyRecycleCoo")->EmptyRecycleCoo(); }
bool VxVirtualProject::RestoreRecyclePhoto(unsigned int id) {
  return Checked("RestoreRecyclePhoto")->RestoreRecyclePhoto(id);
}
void VxVirtualProject::DestroyImo() { Checked("DestroyImo")->DestroyImo(); }

// --- files
int VxVirtualProject::ReadReseauFile(const String& fileName) {
  // With an empty handle the file is read into m_Project, so a good result does not prove that a
  // project was bound.
  return Checked("ReadReseauFile")->ReadReseauFile(fileName);
}
int VxVirtualProject::ReadCameraFile(const String& fileName) {
  return Checked("ReadCameraFile")->ReadCameraFile(fileName);
}

// --- transfers
int VxVirtualProject::CopyImoToPhoto() { return Checked("CopyImoToPhoto")->CopyImoToPhoto(true); }
// The four transfers from CopyImoToPhoto to MovePhotoImoToImo fix the argument to true. A caller
// that needs false has to call the VxProject method directly.
int VxVirtualProject::MoveImoToPhoto() { return Checked("MoveImoToPhoto")->MoveImoToPhoto(true); }
int VxVirtualProject::CopyPhotoImoToImo() { return Checked("CopyPhotoImoToImo")->CopyPhotoImoToImo(true); }
int VxVirtualProject::MovePhotoImoToImo() { return Checked("MovePhotoImoToImo")->MovePhotoImoToImo(true); }
void VxVirtualProject::CopyPhotoImoToPhotoMeasure() {
  Checked("CopyPhotoImoToPhotoMeasure")->CopyPhotoImoToPhotoMeasure();
}
void VxVirtualProject::MovePhotoImoToPhotoMeasure() {
  Checked("MovePhotoImoToPhotoMeasure")->MovePhotoImoToPhotoMeasure();
}
void VxVirtualProject::CopyPhotoMeasureToPhotoImo() {
  Checked("CopyPhotoMeasureToPhotoImo")->CopyPhotoMeasureToPhotoImo();
}
void VxVirtualProject::MovePhotoMeasureToPhotoImo() {
  Checked("MovePhotoMeasureToPhotoImo")->MovePhotoMeasureToPhotoImo();
}
// The overloads with an id hand on the id and the conversion mode unchanged; those above leave
// both to the project.
void VxVirtualProject::CopyPhotoImoToPhotoMeasure(unsigned int id, eConvertBikoMode mode) {
  Checked("CopyPhotoImoToPhotoMeasure")->CopyPhotoImoToPhotoMeasure(id, mode);
}
void VxVirtualProject::MovePhotoImoToPhotoMeasure(unsigned int id, eConvertBikoMode mode) {
  Checked("MovePhotoImoToPhotoMeasure")->MovePhotoImoToPhotoMeasure(id, mode);
}
void VxVirtualProject::CopyPhotoMeasureToPhotoImo(unsigned int id, eConvertBikoMode mode) {
  Checked("CopyPhotoMeasureToPhotoImo")->CopyPhotoMeasureToPhotoImo(id, mode);
}
void VxVirtualProject::MovePhotoMeasureToPhotoImo(unsigned int id, eConvertBikoMode mode) {
  Checked("MovePhotoMeasureToPhotoImo")->MovePhotoMeasureToPhotoImo(id, mode);
}
void VxVirtualProject::DestroyPhotoImo() { Checked("DestroyPhotoImo")->DestroyPhotoImo(); }
void VxVirtualProject::DestroyPhotoMeasure() { Checked("DestroyPhotoMeasure")->DestroyPhotoMeasure(); }
