#pragma once
// The axis-aligned rectangle of the system (digitised area of a photo, object
// region of an orthophoto, box of a réseau, pixel rectangles of planes).
//
// x grows to the right and y grows up: the lower-left corner holds the minima
// (X = left, Y = bottom), the upper-right corner the maxima. The corners are
// whole points of the data model; only X and Y describe the region, the other
// fields are copied along by the operations that copy whole corners.
//
// The sorting constructors, Set with four numbers and Sort keep left ≤ right
// and bottom ≤ top. Copying, reading, the arithmetic operators and -= do not
// sort: a region shrunk beyond its centre keeps left > right, and only
// Overlap with a point handles such a region correctly.

#include "core/geometry/VxIntervall.h"
#include "core/model/VxPoint.h"

#include <iosfwd>

class VxReaderObject;

class VxRegion {
 public:
  // Lower-left (x1, y1), upper-right (x2, y2), then sorted.
  VxRegion(double x1 = 0.0, double y1 = 0.0, double x2 = 0.0, double y2 = 0.0);
  // Copies of the whole points, then sorted.
  VxRegion(const VxPoint& lowerLeft, const VxPoint& upperRight);
  // Copies both corners without sorting.
  VxRegion(const VxRegion& other);
  VxRegion& operator=(const VxRegion& other);
  VxRegion& Set(const VxRegion& other) { return *this = other; }
  // Sets the four coordinates, then sorts.
  VxRegion& Set(double x1, double y1, double x2, double y2);
  // left, bottom, right, top.
  void Get(double& x1, double& y1, double& x2, double& y2) const;
  // Exchanges left and right when left > right, bottom and top when
  // bottom > top (only these coordinates move, not the whole points).
  void Sort();

  VxPoint& GetLL() { return m_LL; }
  const VxPoint& GetLL() const { return m_LL; }
  VxPoint& GetUR() { return m_UR; }
  const VxPoint& GetUR() const { return m_UR; }
  // New points (left, top) and (right, bottom); every other field zero.
  VxPoint GetUL() const;
  VxPoint GetLR() const;
  // A copy of the lower-left corner whose X, Y, Z and dx, dy, dz are the
  // means of both corners.
  VxPoint GetCenter() const;

  double Left() const { return m_LL.X; }
  double& Left() { return m_LL.X; }
  double Bottom() const { return m_LL.Y; }
  double& Bottom() { return m_LL.Y; }
  double Right() const { return m_UR.X; }
  double& Right() { return m_UR.X; }
  double Top() const { return m_UR.Y; }
  double& Top() { return m_UR.Y; }
  double Width() const { return Right() - Left(); }
  double Height() const { return Top() - Bottom(); }
  double Area() const { return Height() * Width(); }

  // X and Y within the region, edges included; correct for an unsorted
  // region too. A null point is not inside.
  bool Overlap(const VxPoint* p) const;
  bool Overlap(const VxPoint& p) const;
  // The regions share at least a point, edges included. A null region shares
  // none.
  bool Overlap(const VxRegion* other) const;
  bool Overlap(const VxRegion& other) const;

  // Per axis by VxIntervall (y first, then x), then sorted; an axis without
  // overlap gives 0 … 0 on that axis.
  VxRegion Intersect(const VxRegion& other) const;
  // The smaller left and bottom, the larger right and top.
  VxRegion Union(const VxRegion& other) const;

  // Coordinate-wise sums and differences; no sorting.
  VxRegion operator+(const VxRegion& other) const;
  VxRegion operator-(const VxRegion& other) const;
  // Grows (shrinks) by d on every side; no sorting.
  VxRegion& operator+=(double d);
  VxRegion& operator-=(double d);
  // All four coordinates exactly equal.
  bool operator==(const VxRegion& other) const;
  bool operator!=(const VxRegion& other) const { return !(*this == other); }

  // One line on the debug channel: both corners (X, Y, Z), width and height.
  void DbgPrintf() const;
  // The caption as one line, then the line above.
  [[gnu::format(printf, 2, 3)]] void DbgPrintf(const char* format, ...) const;

  // Keyword text form: X and Y of the lower-left corner, then of the
  // upper-right corner, as four numbers; reading does not sort. Read returns
  // the result of reading the second corner.
  int Read(VxReaderObject* reader);
  std::ostream& Write(std::ostream& os) const;

 private:
  VxPoint m_LL;
  VxPoint m_UR;
};

// Scales both corner points of the region from one length unit to another.
// A null region is left alone.
void ConvertUnit(VxRegion* region, eVxUnit from, eVxUnit to);
