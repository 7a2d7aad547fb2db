#pragma once
// The polygon of the system: a closed outline over an owned list of points of
// the data model (the last point connects to the first), with its extent,
// area, perimeter, centre and a point-in-polygon test. Rectification planes,
// orthophoto and plane borders, image regions and the scan-line fill work on
// it.
//
// The mode decides the columns of the text form and the kind of inside test:
//   0 planar             X, Y         polygon test
//   1 planar, numbered   #, X, Y      polygon test
//   2 spatial            X, Y, Z      box test only
//   3 spatial, numbered  #, X, Y, Z   box test only
// The point number column is the point's id.
//
// The extent (minimum and maximum corner, per coordinate) is maintained by
// AddPoint and by the two-corner construction, and recomputed by
// UpdateMinMax(); every other operation reads it as it is.

#include "core/base/Link.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"

#include <cstdint>
#include <iosfwd>

class VxReaderObject;
class VxRegion;

enum VXPolygonMode : std::int32_t {
  VXPolygonMode2d = 0,
  VXPolygonMode2dNumbered = 1,
  VXPolygonMode3d = 2,
  VXPolygonMode3dNumbered = 3,
};

class VxPolygon : public LinkHdl {
 public:
  // No points; both extent corners are zero points.
  explicit VxPolygon(VXPolygonMode mode = VXPolygonMode2d);
  // The rectangle with the corners a and b (see MakePolygon).
  VxPolygon(const VxPoint& a, const VxPoint& b, VXPolygonMode mode = VXPolygonMode2d);
  // AddPoint for every point of the list (nothing for a null list).
  VxPolygon(const VxPointList* list, VXPolygonMode mode = VXPolygonMode2d);
  // Mode 0 and the rectangle of the region's corners, numbered 1 to 4.
  VxPolygon(const VxRegion& region);
  VxPolygon(const VxPolygon& other);
  // Copies the mode and the extent and replaces the points by copies of the
  // other polygon's points, in order.
  VxPolygon& operator=(const VxPolygon& other);
  virtual ~VxPolygon();

  VXPolygonMode GetMode() const { return m_Mode; }
  void SetMode(VXPolygonMode mode);

  // Appends a copy of p. The first point sets both extent corners, every
  // further point widens them. Always true.
  bool AddPoint(const VxPoint& p);
  // AddPoint for every point; nothing for a null list. Always true.
  bool AddPoint(const VxPointList* list);
  // Widens the extent by p (X, Y and Z).
  void UpdateMinMax(const VxPoint& p);
  // Recomputes the extent from the points (unchanged when there are none).
  void UpdateMinMax();

  VxPoint* First() const;
  // The number of points.
  std::int64_t Count() const;
  VxPointList& GetPointList() { return m_Points; }
  const VxPointList& GetPointList() const { return m_Points; }
  const VxPoint& GetMin() const { return m_Min; }
  const VxPoint& GetMax() const { return m_Max; }

  double Width() const { return m_Max.X - m_Min.X; }
  double Height() const { return m_Max.Y - m_Min.Y; }
  double Deep() const { return m_Max.Z - m_Min.Z; }
  // The region of the two extent corners (sorted).
  VxRegion GetRegion() const;
  // The volume of the extent: Width · Height · Deep.
  double Boxvol() const;

  // Within the extent: X and Y in modes 0 and 1, X, Y and Z in modes 2 and 3;
  // false for any other mode.
  bool IsInBox(const VxPoint& p) const;

  // The shoelace area of the closed outline, never negative (the flag has no
  // effect); −1 for fewer than 3 points.
  double Area(bool signedResult) const;
  // The sum of the 3D edge lengths; with closed, the edge from the last point
  // back to the first too, unless the outline already repeats its first point
  // (or has only 2 points). −1 for fewer than 2 points.
  double Length(bool closed) const;
  // A new point at the mean X, Y, Z of the points, every other field zero;
  // (0, 0, 0) for an empty polygon.
  VxPoint Center() const;

  // The inside test. Outside the extent: false. Modes 2 and 3, and a polygon
  // without points: true. Otherwise a ray from p to the right of the extent is
  // tested against every edge of the closed outline with VxIntersect, and an
  // odd count is inside. Touching counts as crossing, so points on the outline
  // and rays through a vertex follow this count literally (the centre of a
  // diamond, whose ray passes through a vertex, is outside).
  bool Overlap(const VxPoint& p) const;
  // False for a null point.
  bool Overlap(const VxPoint* p) const;

  // Debug channel: the title (when given), one summary line, and with
  // withPoints the point list's listing.
  void DbgPrintf(const char* title, bool withPoints) const;

  // Keyword text form: the points in the columns of the mode up to the end of
  // the enclosing block. Reading deletes the old points first; exactly two
  // points read become the rectangle with these corners (ids 1 to 4), as
  // stored files rely on. Returns 1. A read error other than the end of the
  // block leaves the polygon empty and passes the parser status on.
  int Read(VxReaderObject* reader);
  std::ostream& Write(std::ostream& os) const;

 protected:
  // The extent becomes the per-coordinate minima and maxima of a and b; the
  // four corners (min X, min Y), (max X, min Y), (max X, max Y), (min X, max Y)
  // are appended with only X and Y set, and all points are renumbered
  // 1, 2, 3 … in list order.
  void MakePolygon(const VxPoint& a, const VxPoint& b);

 private:
  VXPolygonMode m_Mode;
  VxPoint m_Min;
  VxPoint m_Max;
  VxPointList m_Points;
};
