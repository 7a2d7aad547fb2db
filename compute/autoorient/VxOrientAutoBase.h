#pragma once
// VxOrientAutoBase: the private working project of an automatic orientation
// and the transfer of its result into the user's project.
//
// The working project holds copies of the user's usable photos with their
// cameras (without measurements, or with them in the existing-measurements
// mode). Every automatic step writes into it; it is written to disk under a
// name of its own beside the user's project ("<project>_auto.pro",
// "<project>_autoImo.pro") so that a run can be inspected. The user's
// project changes only in FinishResultIntoProject.
//
//   VxOrientAuto orient(nullptr);
//   orient.SetMeasure(&measuringContext);     // builds the working project
//   ...stages...
//   orient.FinishResultIntoProject();          // orientations, points, measurements back
//
// The working folder (the folder of the working project's file) is kept
// here and handed to whoever writes files; the process's current folder is
// never changed.

#include <functional>
#include <string>

#include "compute/project/VxProject.h"
#include "core/base/VxDifftime.h"

class VxPhoto;
class VxVirtualProject;

class VxOrientAutoBase {
 public:
  VxOrientAutoBase();
  VxOrientAutoBase(const VxOrientAutoBase& other);
  VxOrientAutoBase& operator=(const VxOrientAutoBase& other);
  virtual ~VxOrientAutoBase();

  // Moves the working project's result into the user's project: image
  // measurements appended to the user photos of the same ids, exterior
  // orientations and cameras, the object points (the user's control points
  // stay, every other point is replaced; a working point with a control
  // point's id is not added), the pair table. Automatic tie
  // ids that collide with ids already measured in the user's photos (or
  // with control points) are moved above them first
  // (GetTransferIdOffset). Nothing without a measuring object.
  virtual void FinishResultIntoProject();

  // The working project for an orientation from features: copies of the
  // active digital user photos (without measurements, turned back to
  // rotation 0 when rotate is set, selected), the cameras and the pair
  // table.
  void CreateLokalProject(VxProject* userProject, bool rotate);
  // Deletes the working photos that IsUsablePhoto refuses (beforeDelete
  // sees each first), then generates the cameras of those left.
  void DeleteUnusablePhotos(bool needCamera, const std::function<void(VxPhoto*)>& beforeDelete = {});
  // The working project for an orientation from the user's measurements:
  // copies of the photos with 5 or more image measurements, with them.
  void CreateLokalProjectWithImos(VxProject* userProject);

  // Working photos usable with a camera.
  int CountUsablePhotos();
  // VxAssignCamera on the working project; the number of photos assigned.
  int AssignCameras(bool force);
  // Digital, active, selected for the run (flag bit 2) and, with
  // needCamera, with a camera (id other than 0).
  static bool IsUsablePhoto(const VxPhoto* photo, bool needCamera);

  VxProject& GetWorkingProject() { return m_Project; }
  const VxProject& GetWorkingProject() const { return m_Project; }
  // The folder of the working project's file.
  const std::string& GetWorkingFolder() const { return m_WorkingFolder; }
  // The user's project through the measuring object; null without one.
  VxProject* GetUserProject() const;
  VxVirtualProject* GetMeasure() const { return m_pMeasure; }
  // What the last transfer added to automatic tie ids (0: none moved).
  unsigned int GetTransferIdOffset() const { return m_nTransferIdOffset; }
  VxDifftime& GetTimeTotal() { return m_TimeTotal; }

  // Flag bit of a photo selected for the automatic orientation.
  static constexpr int kSelectedFlag = 2;
  // The working project's file when no user file or photo names it (in
  // the diagnostics folder).
  static constexpr const char* kTempProjectName = "OrientTemp_auto.pro";
  // The name of a project that was never saved.
  static constexpr const char* kUnsavedProjectName = "Vexametric.pro";

 protected:
  // The first id of the run's automatic tie points; 0 when the run gives
  // none (nothing is moved on transfer).
  virtual unsigned int GetTieStartId() const { return 0; }
  // The working file name: beside the user's project, or beside the first
  // working photo's image for an unsaved project; empty when neither
  // exists.
  std::string WorkingFileName(VxProject* userProject, const char* suffix) const;
  void SetWorkingFileName(const std::string& fileName);
  // Clears photos, object points, cameras and the pair table.
  void ClearWorkingProject();
  // Moves the working tie ids (those at or above the start id) above every
  // id of the user photos' measurements and control points when they
  // would collide with one; returns the offset added (0: none).
  unsigned int MoveTieIdsAboveUserIds(VxProject* userProject);
  // The working project's local system into a user's project that has no
  // valid one (after the points have moved, with their ids).
  void TransferLokalSystem(VxProject& user);

  VxVirtualProject* m_pMeasure = nullptr;
  VxProject m_Project;
  VxDifftime m_TimeTotal;
  std::string m_WorkingFolder;
  unsigned int m_nTransferIdOffset = 0;
};
