#pragma once
// A sub-project around one photo of a project: the photo and its neighbour
// photos (those sharing image measurements with it, then, up to the wanted
// number, the photos sharing more than 15 with those), with copies of their
// image measurements. The constructor does all the work; what lasts in the
// parent project are its flags: bit 1 on the sub-project's photos, and bit
// 1 on the object points that make good pass points for the photo (points
// the photo measures and that at least two more photos see, many-ray
// points first).
//
//   VxSubproject(project, photoId, 0, 10);   // marks photos and points

#include "compute/project/VxProject.h"
#include "core/model/VxPointList.h"

class VxSubproject {
 public:
  VxSubproject(VxProject* parent, int photoId, double distance, int minPhotos);
  virtual ~VxSubproject();

  // Fills the sub-project and marks its photos in the parent.
  void CreateSubProject();
  // Marks the parent's object points that are virtual pass points of the
  // photo; returns their number.
  int CreateVirtualPP();

  VxProject& GetSubProject() { return m_SubProject; }
  // The ids of the last CreateVirtualPP, in the order collected.
  const std::vector<unsigned int>& GetVirtualPassPoints() const { return m_VirtualPP; }

 private:
  VxProject* m_pParent;
  VxProject m_SubProject;
  unsigned int m_PhotoId;
  double m_Distance;
  int m_MinPhotos;
  VxPointList m_VirtualPPImos;
  std::vector<unsigned int> m_VirtualPP;
};
