#pragma once
// VxCompareCooImo: compares a project's object points with the image
// measurements of its photos: each object point is projected into a photo
// (with the camera's distortion put on) and its difference to the
// measurement of the same id is taken, projected minus measured.
//
// DoCompare collects copies of the measurements of every oriented photo,
// with the differences in dx, dy, in the compared points; DoImplaceCompare
// writes the differences onto one photo's own measurements and finds the
// worst of them. The project and the photos are not owned.

#include "core/model/VxPointList.h"

class VxPhoto;
class VxProject;

class VxCompareCooImo {
 public:
  VxCompareCooImo() = default;
  // DoCompare() on the project.
  explicit VxCompareCooImo(VxProject* project);
  // DoImplaceCompare(photo) on the project.
  VxCompareCooImo(VxProject* project, VxPhoto* photo);
  VxCompareCooImo(const VxCompareCooImo&) = default;
  VxCompareCooImo& operator=(const VxCompareCooImo&) = default;
  virtual ~VxCompareCooImo();

  // For each measured point whose id the projected list has: a copy of
  // the measured point with dx, dy = projected minus measured and dz = 0
  // is appended to the compared points, and the projected point is taken
  // out of its list and deleted. Nothing for null lists.
  void Compare(VxPointList* projected, const VxPointList* measured);
  // Empties the compared points and compares every photo of the project
  // that carries an orientation.
  void DoCompare();
  // The same on another project (which becomes this object's project).
  void DoCompare(VxProject* project);
  // Writes dx, dy (projected minus measured) and dz = 0 on the photo's own
  // measurements that have an object point, and keeps the one with the
  // largest dx² + dy² as the worst point. The photo's orientation flag is
  // not checked. The compared points stay empty.
  void DoImplaceCompare(VxPhoto* photo);

  VxProject* GetProject() const { return m_pProject; }
  VxPointList& GetComparedPoints() { return m_ComparedPoints; }
  // A measurement of the photo of the last DoImplaceCompare; null when
  // none was compared.
  VxPoint* GetWorstPoint() const { return m_pWorstPoint; }

 protected:
  // A copy of the project's object points in the photo's image
  // coordinates (distortion put on).
  void ProjectObjectPoints(const VxPhoto& photo, VxPointList& projected) const;

  VxProject* m_pProject = nullptr;
  VxPointList m_ComparedPoints;
  VxPoint* m_pWorstPoint = nullptr;
};
