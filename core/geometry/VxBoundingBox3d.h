#pragma once
// VxBoundingBox3d: the axis-aligned 3D box in which point lists, point clouds,
// meshes, the 3D scene and drawing entities collect their extent.
//
// The empty box (default constructor, Reset) holds sentinels: every minimum at
// the largest double and every maximum at its negative, so the first Update
// sets both corners to the point. IsValid tells the empty box from a filled
// one; callers test it before reading corners or sizes. The sizes and the
// volume of an empty box are -infinity (the difference of the sentinels
// overflows). Move and Center refuse to act on an empty box.
//
// count is the number of Update and Union calls since the last reset; Union
// counts one, not the other box's count, and counts even an empty box.
//
// The constructors and the growing operations keep min <= max on each axis;
// the setters, and AddFrame or Swell with negative amounts, may break that,
// and the overlap tests tolerate unsorted bounds.

#include <limits>

#include "core/geometry/VxPoint3d.h"

class VxBoundingBox3d {
 public:
  static constexpr double kEmptyMin = std::numeric_limits<double>::max();
  static constexpr double kEmptyMax = -std::numeric_limits<double>::max();

  VxBoundingBox3d() noexcept { Reset(); }
  // Per axis the smaller value as min and the larger as max; count 0.
  VxBoundingBox3d(double x1, double y1, double z1, double x2, double y2, double z2) noexcept;
  VxBoundingBox3d(const VxPoint3d& p1, const VxPoint3d& p2) noexcept
      : VxBoundingBox3d(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z) {}

  // The empty state.
  void Reset() noexcept {
    xmin = ymin = zmin = kEmptyMin;
    xmax = ymax = zmax = kEmptyMax;
    count = 0;
  }

  // Grows the box to hold the point; count + 1.
  void Update(double x, double y, double z) noexcept {
    if (x < xmin) xmin = x;
    if (x > xmax) xmax = x;
    if (y < ymin) ymin = y;
    if (y > ymax) ymax = y;
    if (z < zmin) zmin = z;
    if (z > zmax) zmax = z;
    ++count;
  }
  void Update(const VxPoint3d& p) noexcept { Update(p.x, p.y, p.z); }
  // Per axis the smaller min and the larger max; count + 1.
  VxBoundingBox3d& Union(const VxBoundingBox3d& b) noexcept;

  // min -= d, max += d per axis (negative amounts shrink the box).
  void AddFrame(double dx, double dy, double dz) noexcept;
  void Swell(double d) noexcept { AddFrame(d, d, d); }
  // Shifts a valid box; an empty box stays empty.
  void Move(double dx, double dy, double dz) noexcept;
  // Move one bound by d, but never past the opposite bound of its axis.
  void MoveXmin(double d) noexcept;
  void MoveXmax(double d) noexcept;
  void MoveYmin(double d) noexcept;
  void MoveYmax(double d) noexcept;
  void MoveZmin(double d) noexcept;
  void MoveZmax(double d) noexcept;

  // Unchecked setters.
  void SetXmin(double v) noexcept { xmin = v; }
  void SetXmax(double v) noexcept { xmax = v; }
  void SetYmin(double v) noexcept { ymin = v; }
  void SetYmax(double v) noexcept { ymax = v; }
  void SetZmin(double v) noexcept { zmin = v; }
  void SetZmax(double v) noexcept { zmax = v; }

  double Xmin() const noexcept { return xmin; }
  double Xmax() const noexcept { return xmax; }
  double Ymin() const noexcept { return ymin; }
  double Ymax() const noexcept { return ymax; }
  double Zmin() const noexcept { return zmin; }
  double Zmax() const noexcept { return zmax; }
  unsigned GetCount() const noexcept { return count; }

  // Writes x, y and z of the two corners; their w stay as they were.
  void GetMinMaxPoints(VxPoint3d& min, VxPoint3d& max) const noexcept;
  // The midpoint of the corners; the origin for an empty box.
  VxPoint3d Center() const noexcept;

  double GetXSize() const noexcept { return xmax - xmin; }
  double GetYSize() const noexcept { return ymax - ymin; }
  double GetZSize() const noexcept { return zmax - zmin; }
  double GetWidth() const noexcept { return GetXSize(); }
  double GetHeight() const noexcept { return GetYSize(); }
  double GetDepth() const noexcept { return GetZSize(); }
  // The largest and the smallest of the three sizes, and their product.
  double GetMax() const noexcept;
  double GetMin() const noexcept;
  double GetVol() const noexcept { return GetXSize() * GetYSize() * GetZSize(); }

  // False while any bound still holds its empty-box sentinel (exact test).
  bool IsValid() const noexcept {
    return xmin != kEmptyMin && ymin != kEmptyMin && zmin != kEmptyMin && xmax != kEmptyMax && ymax != kEmptyMax &&
           zmax != kEmptyMax;
  }

  // Containment, all bounds inclusive.
  bool IsInX(double x) const noexcept { return xmin <= x && x <= xmax; }
  bool IsInY(double y) const noexcept { return ymin <= y && y <= ymax; }
  bool IsInZ(double z) const noexcept { return zmin <= z && z <= zmax; }
  bool IsInXY(double x, double y) const noexcept { return IsInX(x) && IsInY(y); }
  bool IsInXZ(double x, double z) const noexcept { return IsInX(x) && IsInZ(z); }
  bool IsInYZ(double y, double z) const noexcept { return IsInY(y) && IsInZ(z); }
  bool IsInBox(double x, double y, double z) const noexcept { return IsInX(x) && IsInY(y) && IsInZ(z); }
  bool IsInBox(const VxPoint3d& p) const noexcept { return IsInBox(p.x, p.y, p.z); }

  // Overlap on two axes. Each interval is sorted first, so unsorted bounds
  // work. With touching false, boxes that only share a face, an edge or a
  // corner do not overlap; with touching true they do.
  bool OverlapXY(const VxBoundingBox3d& b, bool touching) const noexcept;
  bool OverlapXZ(const VxBoundingBox3d& b, bool touching) const noexcept;
  bool OverlapYZ(const VxBoundingBox3d& b, bool touching) const noexcept;
  // All three axes (OverlapXY and OverlapXZ).
  bool Overlap(const VxBoundingBox3d& b, bool touching) const noexcept {
    return OverlapXY(b, touching) && OverlapXZ(b, touching);
  }
  // False only when b lies strictly inside this box on every side; true
  // when b touches or passes any side.
  bool CheckMax(const VxBoundingBox3d& b) const noexcept;

  // The caller's message (when not empty) as one debug text; nothing of the
  // box is printed.
  [[gnu::format(printf, 2, 3)]] void DbgPrintf(const char* format, ...) const;

 private:
  double xmin, ymin, zmin;
  double xmax, ymax, zmax;
  unsigned count;
};
