#pragma once
// VxOrientAutoGPSHelper: the GPS positions of the photos of an automatic
// orientation (UTM easting, northing, altitude), the candidate pairs they
// give (each photo with its 27 nearest neighbours in the plane, for 40 or
// more positions), and the move of the oriented block onto the positions.
//
//   VxOrientAutoGPSHelper gps(&workingPhotos);
//   if (gps.IsValid()) ...gps.GetIdPairTable() are the candidates...
//   gps.TransformToGPSCoord(&workingProject);

#include "core/base/VxIdTable.h"
#include "core/geometry/VxBoundingBox3d.h"
#include "core/model/VxPointList.h"

class VxPhotoList;
class VxProject;

class VxOrientAutoGPSHelper {
 public:
  // Positions needed before pairs are made.
  static constexpr int kMinPositions = 40;
  // Each position's query: itself and this many nearest minus one.
  static constexpr int kNeighbours = 28;

  VxOrientAutoGPSHelper() = default;
  explicit VxOrientAutoGPSHelper(const VxPhotoList* photos) { ComputeIdPairTable(photos); }
  VxOrientAutoGPSHelper(const VxOrientAutoGPSHelper&) = default;
  VxOrientAutoGPSHelper& operator=(const VxOrientAutoGPSHelper&) = default;
  ~VxOrientAutoGPSHelper() = default;

  // Rebuilds the positions and, for 40 or more, the pair table (smaller
  // id, larger id, ascending). Nothing for a null list.
  void ComputeIdPairTable(const VxPhotoList* photos);
  // Every photo seen had a position, there was one, and pairs exist.
  bool IsValid() const;
  // Moves the project's photos and points so that the projection centres
  // fit the positions (rebuilt from the project's photos when empty).
  bool TransformToGPSCoord(VxProject* project);
  // Sets the projection centre of every photo of the list that has a
  // position, and marks it oriented; false for a null list or no
  // positions.
  bool AssignGPSPos(VxPhotoList* photos);
  // Selects (flag bit 1) the photos paired with id, deselects the others.
  void DbgSelectForId(unsigned int id, VxPhotoList* photos);
  void DbgPrintf(const char* unused) const;

  VxPointList* GetPhotoPosList() { return &m_Positions; }
  const VxIdPairTable& GetIdPairTable() const { return m_Pairs; }
  const VxBoundingBox3d& GetBox() const { return m_Box; }
  int GetPhotoCount() const { return m_nPhotos; }
  int GetGPSCount() const { return m_nGPS; }

 private:
  void CollectPositions(const VxPhotoList* photos);
  // The neighbour pairs of the positions (the cover tree, or every
  // distance when the tree refuses the set).
  void FindNeighbourPairs();

  VxPointList m_Positions;
  VxBoundingBox3d m_Box;
  int m_nPhotos = 0;
  int m_nGPS = 0;
  VxIdPairTable m_Pairs;
};
