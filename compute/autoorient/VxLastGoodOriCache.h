#pragma once
// The last good state of a block that the automatic model orientation
// grows pair by pair, and the best one: the photos' exterior orientations
// and a copy of the object points (one array of values, no list nodes), so
// that a step that made the block worse can be rolled back.
//
//   cache.SetImoList(&rejected);                 // the list rolled back too
//   if (cache.IsImproved(project, sigma0)) cache.SaveOrientation(project, sigma0);
//   else cache.RestoreOrientation(project);
//
// A rollback restores the orientations and the object points of the last
// save and takes the measurements added to the watched list since that
// save out of the working project (they are kept until the next save). Only
// saves with more than 4 oriented photos can be rolled back.
//
// The photos' image measurements are not saved: a rollback does not change
// them, and a block of hundreds of photos holds millions of them.

#include <vector>

#include "compute/autoorient/VxIdMap.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"

class VxProject;

class VxLastGoodOriCache {
 public:
  VxLastGoodOriCache();
  // Copies every list; the maps of the copy index its own lists.
  VxLastGoodOriCache(const VxLastGoodOriCache& other);
  VxLastGoodOriCache& operator=(const VxLastGoodOriCache& other);
  virtual ~VxLastGoodOriCache();

  void SetImoList(VxPointList* watched) { m_WatchedImos = watched; }

  // Records the project's state (sigma0 is not used). The first save takes
  // the photos (their ids and orientations, not their measurements); later
  // saves take the orientations of those photos. Always true.
  bool SaveOrientation(VxProject* project, double sigma0);
  // The last saved state back into the project; false when no save can be
  // rolled back.
  bool RestoreOrientation(VxProject* project);
  // More oriented photos than at the last save, or as many and more than
  // 1.05 times the object points of the last save. False for sigma0 0.
  bool IsImproved(VxProject* project, double sigma0) const;
  // After the block was dissolved: the next block starts from nothing, so
  // its first pairs count as improved. The best state stays.
  void ForgetLastState();
  // The orientations of the best state back into the project when it had
  // more oriented photos than the project has now.
  bool RestoreBestIfFewer(VxProject* project);
  // For each project photo the map knows: its copy takes the photo's
  // exterior orientation. Returns the number of those photos with an
  // orientation.
  int CopyOrientations(VxProject* project, VxIdMap<VxPhoto>& map);

  int GetLastNbrOriented() const { return m_LastNbrOriented; }
  int GetBestNbrOriented() const { return m_BestNbrOriented; }
  int GetNbrSaves() const { return m_NbrSaves; }
  const std::vector<VxPoint>& GetLastPoints() const { return m_LastPoints; }
  // The saved photos: ids and exterior orientations, no measurements.
  const VxPhotoList& GetLastPhotos() const { return m_LastPhotos; }
  // The watched measurements the last rollback took out of the project.
  const VxPointList& GetTakenOutImos() const { return m_TakenOutImos; }

 private:
  void CopyFrom(const VxLastGoodOriCache& other);
  void SavePoints(const VxPointList& points);
  void RestorePoints(VxPointList& points) const;

  VxPhotoList m_LastPhotos;
  VxIdMap<VxPhoto> m_LastPhotoMap;
  std::vector<VxPoint> m_LastPoints;   // the object points at the last save, in list order
  VxPointList::Mask m_LastPointsMask;  // and their list's column layout
  double m_LastValue = 0.0;
  int m_LastNbrOriented = 0;
  VxPhotoList m_BestPhotos;
  VxIdMap<VxPhoto> m_BestPhotoMap;
  VxPointList m_BestPoints;
  double m_BestValue = 0.0;
  int m_BestNbrOriented = 0;
  VxPointList* m_WatchedImos = nullptr;
  VxPointList m_TakenOutImos;
  unsigned int m_SavedImoId = 0;
  unsigned int m_SavedImoPhotoId = 0;
  int m_NbrSaves = 0;
};

// The number of the project's photos with an exterior orientation.
int VxCountOrientedPhotos(VxProject* project);
