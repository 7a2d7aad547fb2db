#pragma once
// VxEpipolarRelorDist: the distance of an image measurement from the
// epipolar line of its partner in a relatively oriented pair; the robust
// relative orientation classifies its point pairs by it.
//
// Prepare orients copies of the pair's photos in a local system of the
// model (VxEpipolar::CalcRelorEpipolarParam) and computes everything the
// distances read: the right copy's field-of-view planes, its region and its
// object-to-image transformation. The constructor prepares; later changes of
// the pair do not reach the copies. CalcDistance and CalcEpiPolarDist change
// nothing, so many threads may call them on one prepared object at once.

#include "compute/orient/VxEpipolar.h"
#include "core/model/VxPhoto.h"

class VxEpipolarRelorDist : public VxEpipolar {
 public:
  // Without swap the first point of CalcDistance belongs to the pair's left
  // photo, with swap to the right one.
  VxEpipolarRelorDist(VxProject* project, const VxRelativeOrientation* relor, bool swap);
  // The copies hold the planes the base points to: not copyable.
  VxEpipolarRelorDist(const VxEpipolarRelorDist&) = delete;
  VxEpipolarRelorDist& operator=(const VxEpipolarRelorDist&) = delete;
  ~VxEpipolarRelorDist() override;

  // False when a photo of the pair is missing or the model has no three
  // points that define a local system; the distances are then all the
  // largest double.
  bool Prepare();
  bool IsPrepared() const { return m_bPrepared; }

  // The distance (image units) of the right photo's point from the
  // epipolar line of the left photo's point, each first corrected for
  // distortion by its own photo when asked. The largest double when the
  // line does not cross the right image in exactly two plane cuts (a line
  // through a corner), when the two rays meet behind a camera (such a
  // pair cannot be one object point, however close to the line), when
  // not prepared, or for a null point.
  double CalcDistance(const VxPoint* a, const VxPoint* b, bool correctDistortion) const;

 protected:
  // The distance of right from the epipolar line of left, both corrected
  // image coordinates.
  double CalcEpiPolarDist(const VxPoint& left, const VxPoint& right) const;

 private:
  VxPhoto m_Left;
  VxPhoto m_Right;
  const VxRelativeOrientation* m_pRelor;
  bool m_bSwap;
  VxRegion m_Region;
  VxBikoTransform m_Transform;  // object to image coordinates of the right copy
  bool m_bPrepared = false;
};
