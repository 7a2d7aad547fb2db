#pragma once
// VxProject: one photogrammetric project in memory. It owns its settings, its
// local coordinate system and every list of elements (photos, panoramas,
// orthophotos, image measurements, object points, cameras, réseau files,
// additional observations, point clouds, meshes, measurement log, recycle
// bins, the data of the automatic orientation); each list owns its elements.
//
// Other modules reach the current project through VxVirtualProject handles.
// A project tells every handle that points to it when it is destroyed: each
// handle registers a destroyed link under its own address, and the destructor
// calls all of them before anything else is torn down.
//
// Copies are deep: every list is copied with its elements by the list's own
// copy. A copy takes over the dirty link but none of the destroyed links, so
// handles of the source never learn of the copy's end.
//
// The project is used from one thread at a time (the GUI thread, or a worker
// that owns a working copy).

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compute/mesh/VxMeshContainer.h"
#include "compute/orient/VxPhotoGrid.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/project/VxStringList.h"
#include "core/base/Link.h"
#include "core/base/String.h"
#include "core/base/VxIdTable.h"
#include "core/base/VxUnits.h"
#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxLokalSystem.h"
#include "core/geometry/VxPlane.h"
#include "core/model/VxBundleAOB.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxLogItem.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"
#include "core/model/VxPointList.h"
#include "core/model/VxReseauFile.h"
#include "core/model/VxSpheron.h"
#include "core/model/VxZarerUruzPano.h"

class VxVector;

// Summary counts of a project (GetInfo).
class VxProjectInfo {
 public:
  // Numeric fields 0, empty histogram, reset box.
  VxProjectInfo();
  VxProjectInfo(const VxProjectInfo&) = default;
  VxProjectInfo& operator=(const VxProjectInfo&) = default;

  // Zeroes the counts; the histogram and the box stay.
  void init();

  int m_nDigitalPhotos = 0;          // photos of photo type digital
  int m_nDigitalPhotosOriented = 0;  // of these, the oriented ones
  int m_nOtherPhotos = 0;            // photos of any other photo type
  int m_nOtherPhotosOriented = 0;    // of these, the oriented ones
  int m_nExternPhotos = 0;           // photos in state 2 (external)
  int m_nExternPhotosOriented = 0;   // of these, the oriented ones
  int m_nOrthoPhotos = 0;            // orthophotos
  int m_nRectifications = 0;         // plane rectifications held by all photos
  int m_nImo = 0;                    // project image measurements
  int m_nSipPlanes = 0;              // single-image measurement planes
  int m_nCoo = 0;                    // object points
  // Number of image measurements of an object point (when not 0) -> how
  // many object points have that number.
  std::map<int, int> m_RayCountHistogram;
  int64_t m_nPointClouds = 0;  // point clouds
  uint64_t m_nScanPoints = 0;  // points of all clouds
  VxBoundingBox3d m_CloudBox;  // bounding box of the clouds
};

// Id offsets applied while a second project or an instrument job is read
// into an open project.
class VxIdOffsets {
 public:
  VxIdOffsets() = default;
  VxIdOffsets(const VxIdOffsets&) = default;
  VxIdOffsets& operator=(const VxIdOffsets&) = default;

  int32_t m_nPhotoIdOffset = 0;
  int32_t m_nPointCloudIdOffset = 0;
};

class VxProject {
 public:
  // Defaults, then the default réseau file and camera file of the
  // process-wide settings (ReadGeneralVexaSettingsFiles).
  VxProject();
  // Deep copy; the dirty link is taken over, no destroyed link is.
  VxProject(const VxProject& other);
  VxProject& operator=(const VxProject& other);
  // Calls every destroyed link with the project's address first, then
  // destroys the elements.
  virtual ~VxProject();

  // --- members
  VxProjectSettings& GetProjectSettings() { return m_Settings; }
  VxLokalSystem& GetLokalSystem() { return m_LokalSystem; }
  VxPhotoList* GetPhotoList() { return &m_PhotoList; }
  VxZoriPanoList* GetPanoramaList() { return &m_ZoriPanoList; }
  VxOrthoPhotoList* GetOrthoPhotoList() { return &m_OrthoPhotoList; }
  VxPointList* GetImoList() { return &m_ImoList; }
  VxPointList* GetCooList() { return &m_CooList; }
  VxPlaneList* GetSipList() { return &m_SipList; }
  VxStringList* GetReseauPathList() { return &m_ReseauPathList; }
  VxBundleAOBList* GetAobList() { return &m_AobList; }
  VxSpheronList* GetSpheronList() { return &m_SpheronList; }
  VxPointCloudContainer& GetPointCloudContainer() { return m_PointCloudContainer; }
  VxMeshContainer& GetMeshContainer() { return m_MeshContainer; }
  VxLogItemList* GetMeasureLog() { return &m_MeasureLog; }
  VxIdTable& GetBundleIdTable() { return m_BundleIdTable; }
  VxCameraList* GetCameraList() { return &m_CameraList; }
  // Read-only views of the same members.
  const VxProjectSettings& GetProjectSettings() const { return m_Settings; }
  const VxPhotoList* GetPhotoList() const { return &m_PhotoList; }
  const VxPointList* GetCooList() const { return &m_CooList; }
  const VxBundleAOBList* GetAobList() const { return &m_AobList; }
  const VxCameraList* GetCameraList() const { return &m_CameraList; }
  VxReseaufileList* GetReseaufileList() { return &m_ReseaufileList; }
  VxIdPairTable& GetAutoOrientRelorPair() { return m_AutoOrientRelorPair; }
  VxPhotoGrid& GetAutoOrientPhotoGrid() { return m_AutoOrientPhotoGrid; }
  const String& GetProjectFilename() const { return m_ProjectFilename; }
  VxPhotoList* GetRecyclePhotoList() { return &m_RecyclePhotoList; }
  VxPointList* GetRecycleImoList() { return &m_RecycleImoList; }
  VxPointList* GetRecycleCooList() { return &m_RecycleCooList; }
  std::set<int>& GetInstrumentSerialNumbers() { return m_InstrumentSerialNumbers; }
  const String& GetInstrumentName() const { return m_InstrumentName; }
  void SetInstrumentName(const String& name) { m_InstrumentName = name; }

  eVxUnit GetUnit() const { return m_Unit; }
  void SetUnit(eVxUnit unit) { m_Unit = unit; }
  eVxUnit GetAccuracyUnit() const { return m_AccuracyUnit; }
  void SetAccuracyUnit(eVxUnit unit) { m_AccuracyUnit = unit; }

  // --- lookups (null when absent)
  VxPhoto* FirstPhoto() const { return m_PhotoList.First(); }
  VxPhoto* LastPhoto() const { return m_PhotoList.Last(); }
  VxPhoto* FindPhoto(unsigned int id) const { return m_PhotoList.Find(id); }
  VxOrthoPhoto* FindOrthoPhoto(unsigned int id) const { return m_OrthoPhotoList.Find(id); }
  VxOrthoPhoto* FirstOrthoPhoto() const { return m_OrthoPhotoList.First(); }
  VxOrthoPhoto* LastOrthoPhoto() const { return m_OrthoPhotoList.Last(); }
  // Unlinks the orthophoto and hands it to the caller; null when absent.
  VxOrthoPhoto* SubractOrthoPhoto(VxOrthoPhoto* ortho);
  VxOrthoPhoto* SubractOrthoPhoto(unsigned int id);
  VxZarerUruzPano* FirstZoriPano() const { return m_ZoriPanoList.First(); }
  VxZarerUruzPano* FindZoriPano(unsigned int id) const { return m_ZoriPanoList.Find(id); }
  // The first panorama that holds the photo as a tile; null when none.
  VxZarerUruzPano* FindZoriPanoWithPhoto(unsigned int photoId) const;
  // The photo, orthophoto or panorama the descriptor names.
  VxPhoto* FindPhoto(const VxPhotoDesc& desc) const;
  // Unlinks the photo from the photo list and hands it to the caller.
  VxPhoto* SubtractPhoto(VxPhoto* photo);
  VxPhoto* SubtractPhoto(unsigned int id);
  VxCamera* FirstCamera() const { return m_CameraList.First(); }
  VxReseauFile* FirstReseaufile() const { return m_ReseaufileList.First(); }
  VxReseauFile* LastReseaufile() const { return m_ReseaufileList.Last(); }
  VxReseauFile* FindReseauFile(const VxReseauDataDesc& desc) const { return m_ReseaufileList.FindReseauFile(desc); }
  VxReseauFile* FindReseauFile(const VxPhoto* photo) const { return m_ReseaufileList.FindReseauFile(photo); }
  // The image measurement imoId of photo photoId; null when the photo is
  // missing.
  VxPoint* FindPhotoImo(unsigned int photoId, unsigned int imoId) const;
  // The pointer is an element of the photo, orthophoto or panorama list.
  bool IsValidPhotoPtr(const VxPhoto* photo) const;
  void AssertInvalid() const {}

  VxPhoto* FirstRecyclePhoto() const { return m_RecyclePhotoList.First(); }
  VxPoint* FirstRecycleImo() const { return m_RecycleImoList.First(); }
  VxPoint* FirstRecycleCoo() const { return m_RecycleCooList.First(); }
  void EmptyRecyclePhotos() { m_RecyclePhotoList.Destroy(); }
  void EmptyRecycleImo() { m_RecycleImoList.Destroy(); }
  void EmptyRecycleCoo() { m_RecycleCooList.Destroy(); }
  void EmptyRecycle();
  void DestroyImo() { m_ImoList.Destroy(); }

  bool IsRedoReseauMeasurement() const { return m_RedoReseauMeasurement != 0; }
  void ResetRedoReseauMeasurement() { m_RedoReseauMeasurement = 0; }
  void SetRedoReseauMeasurement(int value) { m_RedoReseauMeasurement = value; }
  bool IsLeivaZoriDBX() const { return m_LeicaZoriDBX != 0; }
  void ResetLeicaZoriDBX() { m_LeicaZoriDBX = 0; }
  void SetLeicaZoriDBX(int value) { m_LeicaZoriDBX = value; }

  // --- destroyed links: one per handle, keyed by the handle's address
  // Adds the link under owner, or replaces the one owner had.
  void AddProjectDestroyedLink(const void* owner, const Link& link);
  // Removes owner's link; nothing when it has none.
  void RemoveProjectDestroyedLink(const void* owner);
  bool HasProjectDestroyedLink(const void* owner) const;
  int CountProjectDestroyedLinks() const { return static_cast<int>(m_ProjectDestroyedLinks.size()); }
  // Removes every destroyed link.
  void ResetProjectDestroyedLink() { m_ProjectDestroyedLinks.clear(); }

  // --- dirty flag
  // Stores the flag, calls NotifyDirty (for true and for false) and
  // returns the flag.
  bool SetDirty(bool dirty);
  bool IsDirty() const { return m_bDirty; }
  void SetDirtyLink(const Link& link) { m_DirtyLink = link; }
  // Calls the dirty link with the project's address.
  virtual void NotifyDirty();

  // --- editing
  // Unlinks the photo, puts a copy of it into the recycle bin and deletes
  // it; then (also for null) marks the project dirty. The flag changes
  // nothing.
  void DeletePhoto(VxPhoto* photo, bool flag);
  void DeletePhoto(unsigned int id, bool flag);
  // Deletes the element the descriptor names for good (no recycle copy);
  // nothing for id 0.
  void DeletePhoto(const VxPhotoDesc& desc);
  // Moves the photo of that id from the recycle bin back into the photo
  // list; false when it is not there. The dirty flag stays.
  bool RestoreRecyclePhoto(unsigned int id);
  // Marks the project dirty, appends a copy and returns it.
  VxOrthoPhoto* AddOrthoPhoto(const VxOrthoPhoto& ortho);
  // Marks the project dirty, then deletes the orthophoto when it is in
  // the list.
  void DeleteOrthoPhoto(VxOrthoPhoto* ortho);
  void DeleteOrthoPhoto(unsigned int id);

  // Counts of photos, measurements, points and clouds. Only the counts
  // are zeroed: hand in a freshly constructed info.
  bool GetInfo(VxProjectInfo* info) const;
  bool GetPhotoAorInfo(int& total, int& oriented) const;
  // Computes the image-coordinate region of every digital photo; returns
  // how many.
  int SetPhotoBikoRegions();
  // Deletes the object points (with keepControlPoints, only those without
  // control flags); one change notification; dirty.
  void DeleteAllCoo(bool keepControlPoints);
  // Clears the oriented flag of every photo (the values stay); one change
  // notification; dirty.
  void DeletePhotoAor();
  // Fills the camera list with copies of the photos' cameras (cameras of id
  // 0 and ids already present are passed over); without keepExisting the
  // list is emptied first. One change notification.
  void GenerateCamerasFromProject(bool keepExisting);
  // Re-points every digital photo whose image file cannot be found (also
  // through the project folder) into folder, likewise panoramas; Spheron
  // files are re-pointed unconditionally. Dirty.
  void ChangePathToPhotos(const String& folder);
  // Whether every digital photo's image file can be found (the project
  // folder included).
  bool TestAllDigitalPhotofilesExist() const;
  // Whether both files of every Spheron station can be found.
  bool TestAllSpheronPhotofilesExist() const;
  void SetProjectFilename(const char* fileName);
  void SetProjectFilename(const String& fileName);
  void SetProjectFilename(const wchar_t* fileName);
  // The folder of the project file; empty for a bare file name.
  String GetProjectFolder() const;
  // Adds offset to the ids of all object points and all image
  // measurements (project and photos); one change notification each on
  // the image measurements, the object points and the photos.
  void OffsetImoCooId(unsigned int offset);

  // --- files
  int ReadReseauFile(const String& fileName);
  // Empties the camera list, then reads the camera file.
  int ReadCameraFile(const String& fileName);
  // The default réseau file and camera file of the process-wide settings;
  // files that do not exist are passed over silently. Returns 1.
  int ReadGeneralVexaSettingsFiles();
  // Imports an instrument job (its HeXML document and the scan document
  // "<job>_2.xml" beside it): control points, one oriented photo per
  // camera image, point clouds of the scans (VxProjectHeXML.cpp). offsets
  // may be null. Returns 1, also when nothing could be read.
  int ReadHeXML(const char* fileName, VxIdOffsets* offsets);

  // --- project files (VxProjectRead.cpp, VxProjectWrite.cpp,
  // VxProjectSideFiles.cpp, VxDvpProjectFileWriter.cpp)
  // As the default constructor, then the file name and Read of the file;
  // Read's result is kept (GetLastReadResult).
  explicit VxProject(const String& fileName);
  int GetLastReadResult() const { return m_nLastReadResult; }
  // The syntax errors of the last project file read (0 after a read
  // without errors or of another kind of file).
  int GetLastReadErrorCount() const { return m_nLastReadErrorCount; }
  // By the file's kind: a project file goes to ReadVexaPro, an instrument
  // job (xml) to the import of ReadHeXML (0 when its document cannot be
  // loaded). 0 for a null name, a missing or empty file and every other kind.
  int Read(const char* fileName, VxIdOffsets* offsets = nullptr);
  // Reads a project file and its side files into this project (the lists
  // are appended to). 1; 0 when the file cannot be opened or read or is
  // empty (the project keeps what it had). Syntax errors are logged with
  // their lines and the rest of the file is applied.
  int ReadVexaPro(const char* fileName, VxIdOffsets* offsets);
  // Merges the photos, image measurements, object points and point clouds
  // of another project, with new ids when the settings ask for them.
  // Returns 0; the photo list is notified once.
  int InsertProject(const char* fileName);
  int InsertProject(const wchar_t* fileName);
  // Writes the project file with its side files coo, coo2 and vxptc as one
  // set: all written to temporary files first, then put in place, the
  // project file last; keepBackup keeps the previous project file as
  // <name>.bak. Only a target with the project file's extension is
  // written. Non-zero on success; 0 on any failure, the previous files
  // staying as they were.
  int Write(const char* fileName, bool keepBackup);
  int Write() { return Write(m_ProjectFilename.chars(), true); }
  // Loads the réseau file of every photo that has none loaded, from every
  // search folder that holds it (or from its stored name). Returns 0.
  int ReadReseauFiles();
  // The loaded réseau of the description, else the one read from its file
  // name (whose folder then joins the search folders); null when none.
  VxReseauFile* FindOrReadReseauFile(const VxReseauDataDesc& desc);
  // Adds a réseau search folder as given; empty ones and folders already
  // in the list (ignoring ASCII case) are passed over.
  void AddReseauPath(String& folder);
  // Réseau references of the 5.0 layout: the photo keeps the file name,
  // the folder becomes a search folder.
  void ConvertV50ToV60();
  // The special command of RolleiMetric projects: image measurements from
  // the PHC file when the project has none.
  void FixRolleiMetricBullshit();
  // Side-file exports (VxProjectSideFiles.cpp); each 0 on failure.
  int WriteImoFile(const char* fileName, bool selectedOnly);
  int WriteImoFile(const wchar_t* fileName, bool selectedOnly);
  int WriteAorFile(const char* fileName, bool inGon, bool allPhotos);
  int WriteAorFile(const wchar_t* fileName, bool inGon, bool allPhotos);
  // The point clouds into the vxptc file of the project when they changed
  // (or force is set); 0 when nothing was written.
  int WritePointCloud(int force);
  // Object points and the active clouds into one PTS file (extension
  // ".pts"): every object point, or with allObjectPoints false only those
  // with the selection bit, and all points of the active clouds. The number
  // of points written, 0 when none or on failure.
  int MergeAndWritePointCloud(const wchar_t* fileName, bool withObjectPoints, bool allObjectPoints);
  // Not available yet: logs so and returns 0.
  int MergeAndWriteMeshes(const wchar_t* fileName);
  // The stereo-plotter files of two oriented photos; 1 on success.
  int WriteDvpFile(unsigned int id1, unsigned int id2, String* modelFileName);

  // --- image-measurement transfers (VxProjectImo.cpp)
  // Appends a copy of the photo, hands it the project's image measurements
  // (CopyImoToPhoto(true)), marks the project dirty; returns the copy.
  VxPhoto* AddPhoto(const VxPhoto& photo);
  // Copies (moves) every project image measurement into the photo of its
  // photo id; with destroyFirst the photos' lists are emptied first.
  // Returns the number of points copied (moved). Points without a photo
  // are passed over (stay in the project list).
  int CopyImoToPhoto(bool destroyFirst);
  int MoveImoToPhoto(bool destroyFirst);
  // Moves the points of list into their photos; points without a photo
  // are deleted. The list ends empty.
  void MoveToPhotoImo(VxPointList* list);
  // Appends copies (moves) of every photo's image measurements to the
  // project list; with destroyFirst it is emptied first. Returns the
  // number of photos.
  int CopyPhotoImoToImo(bool destroyFirst);
  int MovePhotoImoToImo(bool destroyFirst);
  // The photo operations of the same name for every photo in list order.
  void CopyPhotoImoToPhotoMeasure();
  void MovePhotoImoToPhotoMeasure();
  void CopyPhotoMeasureToPhotoImo();
  void MovePhotoMeasureToPhotoImo();
  void CopyPhotoImoToPhotoMeasure(unsigned int id, eConvertBikoMode mode);
  void MovePhotoImoToPhotoMeasure(unsigned int id, eConvertBikoMode mode);
  void CopyPhotoMeasureToPhotoImo(unsigned int id, eConvertBikoMode mode);
  void MovePhotoMeasureToPhotoImo(unsigned int id, eConvertBikoMode mode);
  void DestroyPhotoImo();
  void DestroyPhotoMeasure();
  // Shifts the projection centres of the selected photos and, once each,
  // the object points they measure (which become selected); returns the
  // number of photos moved. The dirty flag stays.
  uint64_t MoveAORSelectedPhotos(const VxVector& shift);

 protected:
  // The file set of Write: the cloud file (or its removal), coo, coo2 and
  // the project file, whose text goes straight into its temporary file
  // (WriteProjectText). False when it was not saved.
  bool SaveFileSet(const String& target, bool keepBackup);
  void WriteProjectText(std::ostream& os);

  VxProjectSettings m_Settings;
  VxLokalSystem m_LokalSystem;
  VxPhotoList m_PhotoList;
  VxZoriPanoList m_ZoriPanoList;
  VxOrthoPhotoList m_OrthoPhotoList;
  VxPointList m_ImoList;
  VxPlaneList m_SipList;
  VxStringList m_ReseauPathList;
  VxBundleAOBList m_AobList;
  eVxUnit m_Unit = VxUnitMeter;
  eVxUnit m_AccuracyUnit = VxUnitMillimeter;
  VxIdTable m_BundleIdTable;
  VxSpheronList m_SpheronList;
  VxPointList m_CooList;
  VxPointCloudContainer m_PointCloudContainer;
  VxMeshContainer m_MeshContainer;
  VxLogItemList m_MeasureLog;
  String m_ProjectFilename;
  bool m_bDirty = false;
  Link m_DirtyLink;
  VxReseaufileList m_ReseaufileList;
  VxCameraList m_CameraList;
  VxPhotoList m_RecyclePhotoList;
  VxPointList m_RecycleImoList;
  VxPointList m_RecycleCooList;
  VxIdPairTable m_AutoOrientRelorPair;
  VxPhotoGrid m_AutoOrientPhotoGrid;
  int m_RedoReseauMeasurement = 0;
  int m_LeicaZoriDBX = 0;
  std::vector<std::pair<const void*, Link>> m_ProjectDestroyedLinks;
  std::set<int> m_InstrumentSerialNumbers;
  String m_InstrumentName;
  int m_nLastReadResult = 0;  // Read of the file-name constructor
  int m_nLastReadErrorCount = 0;
};

// The project's unit; metre (3) for a null project.
eVxUnit GetProjectUnit(const VxProject* project);
