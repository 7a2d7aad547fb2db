// The project: construction, copies, destruction and the plain operations.

#include "compute/project/VxProject.h"

#include <algorithm>

#include "core/base/TextConversion.h"
#include "core/base/VxPathHelpers.h"

// ---------------------------------------------------------------------------
// VxProjectInfo

VxProjectInfo::VxProjectInfo() { m_CloudBox.Reset(); }

// GetInfo increments the photo and coordinate counters in place, so they have to start from zero
// on each call.
void VxProjectInfo::init() {
  m_nDigitalPhotos = 0;
  m_nDigitalPhotosOriented = 0;
  m_nOtherPhotos = 0;
  m_nOtherPhotosOriented = 0;
  m_nExternPhotos = 0;
  m_nExternPhotosOriented = 0;
  m_nOrthoPhotos = 0;
  m_nRectifications = 0;
  m_nImo = 0;
  m_nSipPlanes = 0;
  m_nCoo = 0;
  m_nPointClouds = 0;
  m_nScanPoints = 0;
}

// ---------------------------------------------------------------------------
// Construction, copies, destruction

VxProject::VxProject() : m_ProjectFilename("Vexametric.pro") { ReadGeneralVexaSettingsFiles(); }

// The destroyed links are deliberately not in this list: the handles registered with the source
// follow the source, not the copy. The dirty link is copied, so both projects report to the same
// receiver. A member missing here is default-initialised without any warning, so a new one has to
// be added both here and in operator=.
VxProject::VxProject(const VxProject& other)
    : m_Settings(other.m_Settings),
      m_LokalSystem(other.m_LokalSystem),
      m_PhotoList(other.m_PhotoList),
      m_ZoriPanoList(other.m_ZoriPanoList),
      m_OrthoPhotoList(other.m_OrthoPhotoList),
      m_ImoList(other.m_ImoList),
      m_SipList(other.m_SipList),
      m_ReseauPathList(other.m_ReseauPathList),
      m_AobList(other.m_AobList),
      m_Unit(other.m_Unit),
      m_AccuracyUnit(other.m_AccuracyUnit),
      m_BundleIdTable(other.m_BundleIdTable),
      m_SpheronList(other.m_SpheronList),
      m_CooList(other.m_CooList),
      m_PointCloudContainer(other.m_PointCloudContainer),
      m_MeshContainer(other.m_MeshContainer),
      m_MeasureLog(other.m_MeasureLog),
      m_ProjectFilename(other.m_ProjectFilename),
      m_bDirty(other.m_bDirty),
      m_DirtyLink(other.m_DirtyLink),
      m_ReseaufileList(other.m_ReseaufileList),
      m_CameraList(other.m_CameraList),
      m_RecyclePhotoList(other.m_RecyclePhotoList),
      m_RecycleImoList(other.m_RecycleImoList),
      m_RecycleCooList(other.m_RecycleCooList),
      m_AutoOrientRelorPair(other.m_AutoOrientRelorPair),
      m_AutoOrientPhotoGrid(other.m_AutoOrientPhotoGrid),
      m_RedoReseauMeasurement(other.m_RedoReseauMeasurement),
      m_LeicaZoriDBX(other.m_LeicaZoriDBX),
      m_InstrumentSerialNumbers(other.m_InstrumentSerialNumbers),
      m_InstrumentName(other.m_InstrumentName) {}

VxProject& VxProject::operator=(const VxProject& other) {
  if (this == &other) return *this;
  m_Settings = other.m_Settings;
  m_LokalSystem = other.m_LokalSystem;
  // VxPhotoList declares no assignment of its own: assign as a list.
  static_cast<TVxListHeader<VxPhoto>&>(m_PhotoList) = other.m_PhotoList;
  m_ZoriPanoList = other.m_ZoriPanoList;
  m_OrthoPhotoList = other.m_OrthoPhotoList;
  m_ImoList = other.m_ImoList;
  m_SipList = other.m_SipList;
  m_ReseauPathList = other.m_ReseauPathList;
  m_AobList = other.m_AobList;
  m_Unit = other.m_Unit;
  m_AccuracyUnit = other.m_AccuracyUnit;
  m_BundleIdTable = other.m_BundleIdTable;
  m_SpheronList = other.m_SpheronList;
  m_CooList = other.m_CooList;
  m_PointCloudContainer = other.m_PointCloudContainer;
  m_MeshContainer = other.m_MeshContainer;
  m_MeasureLog = other.m_MeasureLog;
  m_ProjectFilename = other.m_ProjectFilename;
  m_bDirty = other.m_bDirty;
  m_DirtyLink = other.m_DirtyLink;
  m_ReseaufileList = other.m_ReseaufileList;
  m_CameraList = other.m_CameraList;
  static_cast<TVxListHeader<VxPhoto>&>(m_RecyclePhotoList) = other.m_RecyclePhotoList;
  m_RecycleImoList = other.m_RecycleImoList;
  m_RecycleCooList = other.m_RecycleCooList;
  m_AutoOrientRelorPair = other.m_AutoOrientRelorPair;
  m_AutoOrientPhotoGrid = other.m_AutoOrientPhotoGrid;
  m_RedoReseauMeasurement = other.m_RedoReseauMeasurement;
  m_LeicaZoriDBX = other.m_LeicaZoriDBX;
  // The destroyed links stay: they belong to the handles of this project.
  m_InstrumentSerialNumbers = other.m_InstrumentSerialNumbers;
  m_InstrumentName = other.m_InstrumentName;
  return *this;
}

VxProject::~VxProject() {
  // Tell every handle first, while the project is still whole. The set is
  // taken out before the calls, so a handler that changes it changes nothing
  // that is being walked.
  std::vector<std::pair<const void*, Link>> links;
  links.swap(m_ProjectDestroyedLinks);
  // While this runs the member starts out empty, so removing a link from inside a handler has no
  // effect on the calls still to come.
  for (const auto& entry : links) entry.second.Call(this);

  // These lists are emptied by hand, the photos last. The other members follow in their own
  // destructors, in reverse order of declaration.
  m_CooList.Destroy();
  m_ImoList.Destroy();
  m_SipList.Destroy();
  m_CameraList.Destroy();
  m_AobList.Destroy();
  m_ReseaufileList.Destroy();
  m_ZoriPanoList.Destroy();
  m_ReseauPathList.Destroy();
  m_PhotoList.Destroy();
}

// ---------------------------------------------------------------------------
// Destroyed links

void VxProject::AddProjectDestroyedLink(const void* owner, const Link& link) {
  // Each owner has at most one link: registering again replaces the earlier one, so the owner is
  // called once when the project goes.
  for (auto& entry : m_ProjectDestroyedLinks) {
    if (entry.first == owner) {
      entry.second = link;
      return;
    }
  }
  m_ProjectDestroyedLinks.emplace_back(owner, link);
}

void VxProject::RemoveProjectDestroyedLink(const void* owner) {
  // An owner that was never registered is no error; nothing is removed then.
  std::erase_if(m_ProjectDestroyedLinks, [owner](const auto& entry) { return entry.first == owner; });
}

bool VxProject::HasProjectDestroyedLink(const void* owner) const {
  return std::any_of(m_ProjectDestroyedLinks.begin(), m_ProjectDestroyedLinks.end(),
                     [owner](const auto& entry) { return entry.first == owner; });
}

// ---------------------------------------------------------------------------
// Lookups

VxZarerUruzPano* VxProject::FindZoriPanoWithPhoto(unsigned int photoId) const {
  for (VxZarerUruzPano* pano = m_ZoriPanoList.First(); pano; pano = pano->Next()) {
    if (pano->ContainsPhoto(photoId)) return pano;
  }
  return nullptr;
}

// Photos, orthophotos and panoramas are numbered separately, so the same PhotoId can exist in each
// list and the flags decide which one is searched. IsOrtho is tested first and wins if both flags
// are set.
VxPhoto* VxProject::FindPhoto(const VxPhotoDesc& desc) const {
  if (desc.IsOrtho) return m_OrthoPhotoList.Find(desc.PhotoId);
  if (desc.IsZoriPano) return m_ZoriPanoList.Find(desc.PhotoId);
  return m_PhotoList.Find(desc.PhotoId);
}

// Takes the photo out of the list without deleting it, so the caller owns it afterwards. A photo
// outside m_PhotoList gives null and stays where it is.
VxPhoto* VxProject::SubtractPhoto(VxPhoto* photo) {
  if (!photo || !m_PhotoList.IsPtrInList(photo)) return nullptr;
  return m_PhotoList.Subtract(photo);
}

// No membership test is needed here, because the pointer comes straight from the list. Ownership
// passes to the caller as above.
VxPhoto* VxProject::SubtractPhoto(unsigned int id) {
  VxPhoto* photo = m_PhotoList.Find(id);
  return photo ? m_PhotoList.Subtract(photo) : nullptr;
}

VxPoint* VxProject::FindPhotoImo(unsigned int photoId, unsigned int imoId) const {
  VxPhoto* photo = FindPhoto(photoId);
  if (!photo) return nullptr;
  // Searches the photo's own point list, not the project's m_ImoList.
  return photo->GetImoList()->Find(imoId, 0u, nullptr);
}

// A photo lying in the recycle list counts as invalid, as only the three active lists are
// searched.
bool VxProject::IsValidPhotoPtr(const VxPhoto* photo) const {
  return photo &&
         (m_PhotoList.IsPtrInList(photo) || m_OrthoPhotoList.IsPtrInList(photo) || m_ZoriPanoList.IsPtrInList(photo));
}

void VxProject::EmptyRecycle() {
  EmptyRecyclePhotos();
  EmptyRecycleImo();
  EmptyRecycleCoo();
}

// ---------------------------------------------------------------------------
// Dirty flag

bool VxProject::SetDirty(bool dirty) {
  m_bDirty = dirty;
  // The link is called even when the flag keeps its value. The flag is read again afterwards, so
  // the result includes a change made by the handler.
  NotifyDirty();
  return m_bDirty;
}

void VxProject::NotifyDirty() { m_DirtyLink.Call(this); }

// ---------------------------------------------------------------------------
// Editing

void VxProject::DeletePhoto(VxPhoto* photo, bool /*flag*/) {
  // Only a photo of this project's list is deleted: a pointer into another
  // list (the recycle bin, another project) must not be freed from here.
  if (photo && m_PhotoList.IsPtrInList(photo)) {
    m_PhotoList.Subtract(photo);
    // The recycle list receives a copy and the original is freed, so pointers to the photo are
    // invalid after this call, even if it is restored later.
    m_RecyclePhotoList.Add(*photo);
    delete photo;
  }
  SetDirty(true);
}

// An unknown id becomes a null pointer, which deletes nothing but still marks the project dirty.
void VxProject::DeletePhoto(unsigned int id, bool flag) { DeletePhoto(m_PhotoList.Find(id), flag); }

// Deletes for good: unlike the other overloads it puts nothing into the recycle list. A PhotoId of
// 0 returns before the project is marked dirty.
void VxProject::DeletePhoto(const VxPhotoDesc& desc) {
  if (desc.PhotoId == 0) return;
  // Raised before the lookup, so the dirty handler runs while the photo is still in its list, and
  // an id that is not found marks the project dirty too.
  SetDirty(true);
  if (desc.IsZoriPano) {
    if (VxZarerUruzPano* pano = m_ZoriPanoList.Find(desc.PhotoId)) delete m_ZoriPanoList.Subtract(pano);
  } else if (desc.IsOrtho) {
    if (VxOrthoPhoto* ortho = m_OrthoPhotoList.Find(desc.PhotoId)) delete m_OrthoPhotoList.Subtract(ortho);
  } else if (VxPhoto* photo = m_PhotoList.Find(desc.PhotoId)) {
    delete m_PhotoList.Subtract(photo);
  }
}

// The caller owns the returned orthophoto. Null or a pointer from elsewhere gives null.
VxOrthoPhoto* VxProject::SubractOrthoPhoto(VxOrthoPhoto* ortho) {
  if (!ortho || !m_OrthoPhotoList.IsPtrInList(ortho)) return nullptr;
  return m_OrthoPhotoList.Subtract(ortho);
}

VxOrthoPhoto* VxProject::SubractOrthoPhoto(unsigned int id) {
  VxOrthoPhoto* ortho = m_OrthoPhotoList.Find(id);
  return ortho ? m_OrthoPhotoList.Subtract(ortho) : nullptr;
}

// Returns the list's own element, not the argument, so later changes have to go through the
// returned pointer.
VxOrthoPhoto* VxProject::AddOrthoPhoto(const VxOrthoPhoto& ortho) {
  SetDirty(true);
  return m_OrthoPhotoList.Add(ortho);
}

void VxProject::DeleteOrthoPhoto(VxOrthoPhoto* ortho) {
  // Comes before the deletion, so the dirty handler can still find the orthophoto.
  SetDirty(true);
  // Only an orthophoto of this project is freed here.
  if (ortho && m_OrthoPhotoList.IsPtrInList(ortho)) delete m_OrthoPhotoList.Subtract(ortho);
}

void VxProject::DeleteOrthoPhoto(unsigned int id) { DeleteOrthoPhoto(m_OrthoPhotoList.Find(id)); }

bool VxProject::RestoreRecyclePhoto(unsigned int id) {
  VxPhoto* photo = m_RecyclePhotoList.Find(id);
  if (!photo) return false;
  // The photo object itself moves and keeps its address. It has to leave the recycle list first,
  // because its Next link can serve only one list.
  m_RecyclePhotoList.Subtract(photo);
  m_PhotoList.Add(photo);
  return true;
}

// info must not be null.
bool VxProject::GetInfo(VxProjectInfo* info) const {
  info->init();
  for (const VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) {
    const bool oriented = photo->HasAOR();
    info->m_nRectifications += photo->GetVxspList()->Count();
    if (photo->GetPhototype() == Digital) {
      ++info->m_nDigitalPhotos;
      if (oriented) ++info->m_nDigitalPhotosOriented;
    } else {
      ++info->m_nOtherPhotos;
      if (oriented) ++info->m_nOtherPhotosOriented;
    }
    // Counted on top of the digital or other group, not instead of it: an oriented digital photo
    // with active flag 2 raises four counters, so the groups must not be added up to a total.
    if (photo->GetActiveFlag() == 2) {
      ++info->m_nExternPhotos;
      if (oriented) ++info->m_nExternPhotosOriented;
    }
  }
  info->m_nOrthoPhotos = m_OrthoPhotoList.Count();
  info->m_nImo = m_ImoList.Count();
  info->m_nSipPlanes = m_SipList.Count();
  for (const VxPoint* p = m_CooList.First(); p; p = p->Next()) {
    ++info->m_nCoo;
    // Sorts points by their NImo value: a point with 3 raises entry 3. Points with 0 appear in
    // m_nCoo only.
    if (p->NImo != 0) ++info->m_RayCountHistogram[p->NImo];
  }
  info->m_nPointClouds = m_PointCloudContainer.GetList().Count();
  info->m_nScanPoints = m_PointCloudContainer.Size();
  info->m_CloudBox = m_PointCloudContainer.GetBoundingBox();
  return true;
}

// Covers the photo list alone; orthophotos and panoramas are not counted.
bool VxProject::GetPhotoAorInfo(int& total, int& oriented) const {
  total = 0;
  oriented = 0;
  for (const VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) {
    ++total;
    if (photo->HasAOR()) ++oriented;
  }
  return true;
}

// Returns the number of digital photos handled. Others are passed over, as the region is derived
// from the digitised one.
int VxProject::SetPhotoBikoRegions() {
  int count = 0;
  for (const VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) {
    if (photo->GetPhototype() == Digital) {
      photo->CalcBikoRegionFromDigiRegion();
      ++count;
    }
  }
  return count;
}

void VxProject::DeleteAllCoo(bool keepControlPoints) {
  // Notification is off during the removal, so deleting 500 points causes one message instead of
  // one for each. It has to be on again before NotifyChanged below.
  m_CooList.SetNotify(false);
  if (keepControlPoints) {
    for (VxPoint* p = m_CooList.First(); p;) {
      // Read before the deletion, because p and its link are gone afterwards.
      VxPoint* next = p->Next();
      // Any nonzero control flag keeps the point.
      if (p->GetControlFlags() == 0) delete m_CooList.Subtract(p);
      p = next;
    }
  } else {
    m_CooList.Destroy();
  }
  m_CooList.SetNotify(true);
  m_CooList.NotifyChanged(nullptr, nullptr);
  SetDirty(true);
}

void VxProject::DeletePhotoAor() {
  // Only the flag is cleared here; the photos stay in the project.
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) photo->SetHasAOR(false);
  m_PhotoList.NotifyChanged(nullptr, nullptr);
  SetDirty(true);
}

void VxProject::GenerateCamerasFromProject(bool keepExisting) {
  m_CameraList.SetNotify(false);
  // With keepExisting the cameras already listed take precedence over photo cameras of the same
  // Id.
  if (!keepExisting) m_CameraList.Destroy();
  for (const VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) {
    const VxCamera& camera = photo->GetCamera();
    // The first photo with a given camera Id decides, and Id 0 is left out: photos with the camera
    // Ids 0, 5, 5 add one camera, taken from the second photo.
    if (camera.GetId() != 0 && !m_CameraList.Find(camera.GetId())) m_CameraList.Add(camera);
  }
  m_CameraList.SetNotify(true);
  m_CameraList.NotifyChanged(nullptr, nullptr);
}

// Derived from the file name on each call, so SetProjectFilename also moves the folder against
// which stored photo paths are resolved.
String VxProject::GetProjectFolder() const { return VxGetPath(m_ProjectFilename); }

void VxProject::ChangePathToPhotos(const String& folder) {
  const String projectFolder = GetProjectFolder();
  bool photoChanged = false;
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) {
    if (photo->GetPhototype() != Digital) continue;
    // An empty result means that the stored path leads to no file; photos that are still found
    // keep their name.
    if (!VxResolveStoredPath(photo->GetName(), projectFolder).empty()) continue;
    // Only the folder is replaced and the file name stays. Whether the file exists in the new
    // folder is not tested here.
    photo->SetName(VxMakeFilename(folder, VxGetFilename(photo->GetName())));
    photoChanged = true;
  }
  bool panoramaChanged = false;
  for (VxZarerUruzPano* pano = m_ZoriPanoList.First(); pano; pano = pano->Next()) {
    if (!VxResolveStoredPath(pano->GetName(), projectFolder).empty()) continue;
    pano->SetName(VxMakeFilename(folder, VxGetFilename(pano->GetName())));
    panoramaChanged = true;
  }
  // Both files of a station are redirected without the test used above.
  for (VxSpheron* station = m_SpheronList.First(); station; station = station->Next()) {
    station->SetFilePhoto1(VxMakeFilename(folder, VxGetFilename(station->GetFilePhoto1())));
    station->SetFilePhoto2(VxMakeFilename(folder, VxGetFilename(station->GetFilePhoto2())));
  }
  // The lists report only if an entry was renamed, while the project becomes dirty in either case.
  if (photoChanged) m_PhotoList.NotifyChanged(nullptr, nullptr);
  if (panoramaChanged) m_ZoriPanoList.NotifyChanged(nullptr, nullptr);
  SetDirty(true);
}

// Stops at the first missing file. It resolves paths just as ChangePathToPhotos does, so when this
// returns true that method renames no photo. A project without digital photos gives true.
bool VxProject::TestAllDigitalPhotofilesExist() const {
  const String projectFolder = GetProjectFolder();
  for (const VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) {
    if (photo->GetPhototype() == Digital && VxResolveStoredPath(photo->GetName(), projectFolder).empty()) return false;
  }
  return true;
}

bool VxProject::TestAllSpheronPhotofilesExist() const {
  const String projectFolder = GetProjectFolder();
  for (const VxSpheron* station = m_SpheronList.First(); station; station = station->Next()) {
    // A station needs both of its files; one missing is enough for false. Without stations the
    // result is true.
    if (VxResolveStoredPath(station->GetFilePhoto1(), projectFolder).empty() ||
        VxResolveStoredPath(station->GetFilePhoto2(), projectFolder).empty())
      return false;
  }
  return true;
}

// A null pointer is turned into an empty name before it reaches the string.
void VxProject::SetProjectFilename(const char* fileName) { m_ProjectFilename = fileName ? fileName : ""; }

void VxProject::SetProjectFilename(const String& fileName) { m_ProjectFilename = fileName; }

void VxProject::SetProjectFilename(const wchar_t* fileName) {
  UniToAnsi text(fileName);
  m_ProjectFilename = text();
}

// Coordinates, project points and the points measured in the photos are tied together by their
// ids, so all three have to get the same offset; leaving one out would separate measurements from
// their coordinates.
void VxProject::OffsetImoCooId(unsigned int offset) {
  for (VxPoint* p = m_CooList.First(); p; p = p->Next()) p->OffsetId(offset);
  for (VxPoint* p = m_ImoList.First(); p; p = p->Next()) p->OffsetId(offset);
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) {
    for (VxPoint* p = photo->FirstImo(); p; p = p->Next()) p->OffsetId(offset);
  }
  // Sent only after all ids are shifted, so that no listener sees a mixture of old and new
  // numbers.
  m_ImoList.NotifyChanged(nullptr, nullptr);
  m_CooList.NotifyChanged(nullptr, nullptr);
  m_PhotoList.NotifyChanged(nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Files

int VxProject::ReadReseauFile(const String& fileName) { return m_ReseaufileList.ReadReseauFile(fileName) ? 1 : 0; }

int VxProject::ReadCameraFile(const String& fileName) {
  // The old cameras go before the file is read, so they are lost even if reading fails.
  m_CameraList.Destroy();
  return m_CameraList.Read(fileName);
}

// Runs in the default constructor, so a new project can already hold reseau data and cameras. A
// default that is not set or whose file does not exist is passed over, and the result is 1 in
// every case.
int VxProject::ReadGeneralVexaSettingsFiles() {
  const VxGeneralVexaSettings settings = sVxGeneralVexaSettings;
  if (!settings.m_DefaultReseauFile.empty() && VxExistFile(settings.m_DefaultReseauFile))
    ReadReseauFile(settings.m_DefaultReseauFile);
  if (!settings.m_DefaultCameraFile.empty() && VxExistFile(settings.m_DefaultCameraFile))
    ReadCameraFile(settings.m_DefaultCameraFile);
  return 1;
}

// Without a project the unit is metres.
eVxUnit GetProjectUnit(const VxProject* project) { return project ? project->GetUnit() : VxUnitMeter; }
