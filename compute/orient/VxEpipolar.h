#pragma once
// VxEpipolar: the epipolar line of an image measurement of one photo in
// another photo, as a short polyline in the target's pixel coordinates
// clipped to the image, and the target outline drawn around the projection
// of an object point.
//
// The line comes from the target's four field-of-view planes (through its
// projection centre and the edges of its image): the source ray cuts each
// plane, and each cut projects onto the line of that image edge. The cuts
// that fall inside the image (grown by 1 image unit) give the ends of the
// line, which is then resampled, distorted into pixels and moved onto the
// image border.
//
// Both photos need an exterior orientation; for a pair that has only a
// relative orientation, CalcRelorEpipolarParam orients copies of the two
// photos in a local system of the model.

#include "core/geometry/VxRegion.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"

class VxPhoto;
class VxPlane;
class VxProject;
class VxRelativeOrientation;

class VxEpipolar {
 public:
  // The project is used to find réseau files; it may be null.
  explicit VxEpipolar(VxProject* project = nullptr);
  VxEpipolar(const VxEpipolar&) = default;
  VxEpipolar& operator=(const VxEpipolar&) = default;
  virtual ~VxEpipolar();

  // The ray of measurement id of the source cut with the current four
  // planes into the edge points: from the measurement list unchanged
  // (useMeasurement) or from the image measurements, corrected for
  // distortion. A missing measurement leaves the edge points; nothing for
  // a null photo or without planes.
  void CalcEpiPoint(VxPhoto* source, unsigned int id, bool useMeasurement);
  // The same for corrected image coordinates.
  void CalcEpiPoint(VxPhoto* source, const VxPoint* imagePoint);

  // The epipolar line of measurement id of the source in the target (see
  // CalcEpiPoint for useMeasurement). Nothing happens when the target has
  // no exterior orientation; the line is empty when fewer than two cuts
  // fall inside the target.
  void CalcEpiPolar(VxPhoto* source, VxPhoto* target, unsigned int id, bool useMeasurement);
  // The line of image measurement id of photo in the other photo of a
  // relatively oriented pair, computed on oriented copies of the pair.
  // Returns that other photo; null for a missing measurement, an invalid
  // orientation, a photo outside the pair, or a model without three
  // points that define a local system.
  VxPhoto* CalcEpiPolar(VxPhoto* photo, unsigned int id, const VxRelativeOrientation& relor);
  // left and right become copies of the pair's photos, oriented in a local
  // system of the model (its first three usable model points, the first two
  // 1.0 apart). False (copies not oriented) without both photos or without
  // such points.
  static bool CalcRelorEpipolarParam(VxPhoto& left, VxPhoto& right, const VxRelativeOrientation& relor);
  // Moves both ends of the line onto the border of the target's pixel
  // rectangle and sets every point's dx to its squared distance from the
  // next point.
  void FitEpipolarIntoImage(VxPhoto* target);
  // The projection of the object point in pixels (target centre) and a
  // square of 17 points around it with a notch in each side (the outline,
  // in pixels). The outline is empty unless the photo is oriented.
  void CalcEpiPolarTarget(VxPhoto* photo, const VxPoint& objectPoint);

  VxPointList& GetLine() { return m_Line; }
  const VxPointList& GetLine() const { return m_Line; }
  const VxPoint& GetTargetCenter() const { return m_TargetCenter; }
  const VxPointList& GetTargetOutline() const { return m_TargetOutline; }
  // The ray's cuts with the four planes (object coordinates).
  const VxPoint* GetEdgePoints() const { return m_EdgePoints; }

 protected:
  // The image-coordinate region in which projected cuts count: the region
  // of the photo's réseau file (when the project has it), else the photo's
  // own, grown by 1.
  VxRegion ProjectionRegion(const VxPhoto& photo) const;

  VxProject* m_pProject;
  VxPointList m_Line;
  VxPoint m_TargetCenter;
  VxPointList m_TargetOutline;
  const VxPlane* m_pPlanes = nullptr;  // the target's four planes; not owned
  VxPoint m_EdgePoints[4];
};
