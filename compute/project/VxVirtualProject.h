#pragma once
// VxVirtualProject: the handle through which the GUI, the measuring context,
// the digitizers and the orientation code reach the current project without
// owning it.
//
// A handle points to one project or to none. Its owner switches it with
// SetProject (the two hooks announce each switch) and deletes an owned
// project with DeleteProject. Every handle that points to a project is
// registered with that project; when the project is destroyed by anybody,
// all its handles become empty (without calling their hooks). A handle that
// is switched away, assigned or destroyed takes its registration back, so a
// project never calls a handle that no longer exists.
//
// The forwards offer the project's operations on the handle. On an empty
// handle a forward logs "m_pProject == null in VxVirtualProject::<name>" at
// level 1 and works on the embedded project, which holds only defaults;
// IsProjectValid lets callers avoid that.
//
// Handles are used on the GUI thread.

#include <cstdint>

#include "compute/project/VxProject.h"
#include "core/base/Link.h"

class VxVirtualProject : public LinkHdl {
 public:
  // Constructs the embedded project, then stores the pointer and registers
  // with that project.
  explicit VxVirtualProject(VxProject* project = nullptr);
  // The other handle's project (registering with it) and a copy of its
  // embedded project.
  VxVirtualProject(const VxVirtualProject& other);
  VxVirtualProject& operator=(const VxVirtualProject& other);
  // Takes this handle's registration back from its project.
  virtual ~VxVirtualProject();

  // Hooks around a switch of the project; nothing here.
  virtual void NotifyProjectWillChange() {}
  virtual void NotifyProjectHasChanged() {}

  bool IsProjectValid() const { return m_pProject != nullptr; }
  // The current project, null when empty (no check, no log).
  VxProject* GetProject() const { return m_pProject; }
  // Switches to project: WillChange, then the switch (the registration
  // moves from the old project to the new), then HasChanged; for the same
  // project again only the registration is renewed. Returns the project.
  VxProject* SetProject(VxProject* project);
  // WillChange, deletes the current project (when there is one), leaves
  // the handle empty, HasChanged.
  void DeleteProject();
  // Called by a project that is being destroyed with its address.
  int LnkHdlProjectDestroyed(void* project);

  // --- members
  const String& GetProjectFilename();
  VxProjectSettings& GetProjectSettings();
  VxLokalSystem& GetLokalSystem();
  VxLogItemList* GetMeasureLog();
  VxIdTable& GetBundleIdTable();
  VxReseaufileList* GetReseaufileList();
  VxCameraList* GetCameraList();
  VxPhotoList* GetPhotoList();
  VxOrthoPhotoList* GetOrthoPhotoList();
  VxSpheronList* GetSpheronList();
  VxPointList* GetCooList();
  VxPointList* GetImoList();
  VxPlaneList* GetSipList();
  VxPointCloudContainer& GetPointCloudContainer();
  VxMeshContainer& GetMeshContainer();
  VxIdPairTable& GetAutoOrientRelorPair();
  VxPhotoGrid& GetAutoOrientPhotoGrid();

  // --- values
  eVxUnit GetUnit();
  void SetUnit(eVxUnit unit);
  bool IsRedoReseauMeasurement();
  void ResetRedoReseauMeasurement();
  bool IsDirty();
  bool SetDirty(bool dirty);
  void SetDirtyLink(const Link& link);
  void SetProjectFilename(const char* fileName);

  // --- lookups
  VxPhoto* FindPhoto(unsigned int id);
  VxPhoto* FirstPhoto();
  VxPhoto* LastPhoto();
  VxOrthoPhoto* FindOrthoPhoto(unsigned int id);
  VxOrthoPhoto* FirstOrthoPhoto();
  VxOrthoPhoto* LastOrthoPhoto();
  VxCamera* FirstCamera();
  VxReseauFile* FirstReseaufile();
  VxReseauFile* LastReseaufile();
  VxReseauFile* FindReseauFile(const VxReseauDataDesc& desc);
  VxReseauFile* FindReseauFile(const VxPhoto* photo);
  VxPoint* FindPhotoImo(unsigned int photoId, unsigned int imoId);
  VxPhoto* FirstRecyclePhoto();
  VxPoint* FirstRecycleImo();
  VxPoint* FirstRecycleCoo();
  bool GetInfo(VxProjectInfo* info);
  bool TestAllDigitalPhotofilesExist();
  bool TestAllSpheronPhotofilesExist();

  // --- editing
  VxPhoto* AddPhoto(const VxPhoto& photo);
  VxPhoto* SubtractPhoto(VxPhoto* photo);
  VxPhoto* SubtractPhoto(unsigned int id);
  void DeletePhoto(VxPhoto* photo, bool flag);
  void DeletePhoto(unsigned int id, bool flag);
  VxOrthoPhoto* AddOrthoPhoto(const VxOrthoPhoto& ortho);
  VxOrthoPhoto* SubractOrthoPhoto(VxOrthoPhoto* ortho);
  VxOrthoPhoto* SubractOrthoPhoto(unsigned int id);
  void DeleteOrthoPhoto(VxOrthoPhoto* ortho);
  void DeleteOrthoPhoto(unsigned int id);
  void DeleteAllCoo(bool keepControlPoints);
  void DeletePhotoAor();
  void GenerateCamerasFromProject(bool keepExisting);
  void ChangePathToPhotos(const String& folder);
  void EmptyRecycle();
  void EmptyRecyclePhotos();
  void EmptyRecycleImo();
  void EmptyRecycleCoo();
  bool RestoreRecyclePhoto(unsigned int id);
  void DestroyImo();

  // --- files
  int ReadReseauFile(const String& fileName);
  int ReadCameraFile(const String& fileName);
  // VxProjectRead.cpp
  VxReseauFile* FindOrReadReseauFile(const VxReseauDataDesc& desc);
  int InsertProject(const char* fileName);

  // --- transfers (the project's forms with destroyFirst set)
  int CopyImoToPhoto();
  int MoveImoToPhoto();
  int CopyPhotoImoToImo();
  int MovePhotoImoToImo();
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

 protected:
  // The current project; on an empty handle logs the failed check for the
  // forward and gives the embedded project.
  VxProject* Checked(const char* forward);

  VxProject* m_pProject = nullptr;
  VxProject m_Project;

 private:
  void Register();
  void Unregister();
};
