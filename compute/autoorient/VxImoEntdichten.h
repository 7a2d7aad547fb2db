#pragma once
// Thinning the image measurements of one photo: when the photo carries far
// more measurements than a regular grid over its image needs (more than
// 1.5 x nx x ny x maxPerField), at most maxPerField measurements stay per
// grid field, those of points seen in many photos first. Measurements of
// points seen in exactly two photos always stay.
//
//   VxImoEntdichten thinning(photo, 12, 12, 20);   // thins at once
//   thinning.m_RemovedImos.MoveTo(&removed);

#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"

class VxImoEntdichten : public VxPhotoRegionTiles {
 public:
  VxImoEntdichten(VxPhoto* photo, int nx, int ny, int maxPerField);
  ~VxImoEntdichten() override;

  // The measurements taken off the photo (owned until moved elsewhere).
  VxPointList m_RemovedImos;
};
