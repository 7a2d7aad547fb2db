#pragma once
// One segment of a polyline in its own plane: a straight line, or a true
// circular arc given by its bulge (the tangent of a quarter of its included
// angle; positive turns counter-clockwise about the plane's normal). The
// segment's fraction f runs from 0 at its start to 1 at its end, along the
// line or linearly in the arc's angle.

#include <vector>

#include "cadhost/arx/acge.h"

class AcDbEntity;
template <class T>
class AcArray;

namespace cadhost {

struct BulgeSegment {
  AcGePoint3d start, end;  // world coordinates
  double bulge = 0;
  AcGeVector3d normal{0, 0, 1};

  bool isArc() const noexcept;
  // Centre, radius and included angle (signed like the bulge) of an arc.
  void arc(AcGePoint3d& center, double& radius, double& angle) const noexcept;
  double length() const noexcept;
  AcGePoint3d pointAt(double f) const noexcept;
  AcGeVector3d derivAt(double f) const noexcept;
  // The fraction of the nearest point; an extended end runs on beyond it
  // (a line along itself, an arc round its circle).
  double closestFraction(const AcGePoint3d& p, bool extendStart, bool extendEnd) const noexcept;
  // The fraction of a point on the segment, or -1.
  double fractionOf(const AcGePoint3d& p, double tol) const noexcept;
  // The fraction at a distance from the start.
  double fractionAtDistance(double dist) const noexcept;
  // A new non-resident line or arc (null for a segment of zero length).
  AcDbEntity* makeEntity() const;
};

// Curve operations over a chain of segments; parameter i + f lies on
// segment i.
class SegmentChain {
 public:
  explicit SegmentChain(std::vector<BulgeSegment> segments) : mSegments(std::move(segments)) {}

  int count() const noexcept { return static_cast<int>(mSegments.size()); }
  double totalLength() const noexcept;
  bool pointAtParam(double param, AcGePoint3d& point) const noexcept;
  bool paramAtPoint(const AcGePoint3d& point, double& param) const noexcept;
  bool distAtParam(double param, double& dist) const noexcept;
  bool paramAtDist(double dist, double& param) const noexcept;
  bool derivAtParam(double param, AcGeVector3d& deriv) const noexcept;
  // With extend, the first segment's start and the last one's end run on
  // (an open chain only).
  AcGePoint3d closestPoint(const AcGePoint3d& p, bool extend, bool closed) const noexcept;
  const std::vector<BulgeSegment>& segments() const noexcept { return mSegments; }

 private:
  std::vector<BulgeSegment> mSegments;
};

}  // namespace cadhost
