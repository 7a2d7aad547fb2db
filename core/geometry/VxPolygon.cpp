/*
 * Keeps an ordered point list together with its extent and answers geometric questions from both.
 * Adding points widens the extent step by step, so the box tests, sizes and region read it without
 * walking the list, while area, length, centre and the planar inside test walk the points and
 * treat the last one as joined to the first where the outline must close. The mode picks the text
 * columns and decides whether the inside test goes beyond the box. Code that moves points through
 * the list must call UpdateMinMax() before relying on the extent again.
 */
#include "core/geometry/VxPolygon.h"

#include "core/base/VxDebugOutput.h"
#include "core/geometry/VxLine.h"
#include "core/geometry/VxPoint3d.h"
#include "core/geometry/VxRegion.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

VxPoint* NextPoint(const VxPoint* p) { return p->Next(); }

// The columns of the text form of each mode; (X, Y) for an unknown mode.
const TVxFormatTable<eVxPointRWMask>& ColumnsOf(VXPolygonMode mode) {
  static const eVxPointRWMask xy[] = {VxRWX, VxRWY, VxRWEnd};
  static const eVxPointRWMask nxy[] = {VxRWId, VxRWX, VxRWY, VxRWEnd};
  static const eVxPointRWMask xyz[] = {VxRWX, VxRWY, VxRWZ, VxRWEnd};
  static const eVxPointRWMask nxyz[] = {VxRWId, VxRWX, VxRWY, VxRWZ, VxRWEnd};
  // The order follows the numeric values of the mode enum, because the mode is used directly as
  // the index.
  static const TVxFormatTable<eVxPointRWMask> tables[4] = {
      TVxFormatTable<eVxPointRWMask>(xy), TVxFormatTable<eVxPointRWMask>(nxy), TVxFormatTable<eVxPointRWMask>(xyz),
      TVxFormatTable<eVxPointRWMask>(nxyz)};
  const int m = static_cast<int>(mode);
  // A mode outside 0 to 3, for instance 7, falls back to the first table instead of indexing past
  // the end.
  return tables[m >= 0 && m <= 3 ? m : 0];
}

}  // namespace

// The other constructors delegate here, so the list's columns match the mode before any point is
// added.
VxPolygon::VxPolygon(VXPolygonMode mode) : m_Mode(mode) { m_Points.SetMask(ColumnsOf(m_Mode)); }

VxPolygon::VxPolygon(const VxPoint& a, const VxPoint& b, VXPolygonMode mode) : VxPolygon(mode) { MakePolygon(a, b); }

VxPolygon::VxPolygon(const VxPointList* list, VXPolygonMode mode) : VxPolygon(mode) { AddPoint(list); }

VxPolygon::VxPolygon(const VxRegion& region) : VxPolygon(VXPolygonMode2d) {
  MakePolygon(region.GetLL(), region.GetUR());
}

VxPolygon::VxPolygon(const VxPolygon& other) : VxPolygon(other.m_Mode) { *this = other; }

VxPolygon& VxPolygon::operator=(const VxPolygon& other) {
  if (this == &other) return *this;
  m_Mode = other.m_Mode;
  m_Min = other.m_Min;
  m_Max = other.m_Max;
  m_Points = other.m_Points;  // copies of the points, in order, and the columns
  return *this;
}

VxPolygon::~VxPolygon() = default;

// Points and extent stay as they are; only the text columns and the kind of inside test change.
void VxPolygon::SetMode(VXPolygonMode mode) {
  m_Mode = mode;
  m_Points.SetMask(ColumnsOf(m_Mode));
}

bool VxPolygon::AddPoint(const VxPoint& p) {
  // The first point must replace the corners: they start at zero, so merely widening them by (5,
  // 5) would give an extent from 0 to 5. The check has to come before the point is added to the
  // list.
  if (!m_Points.First()) {
    m_Min = p;
    m_Max = p;
  } else {
    UpdateMinMax(p);
  }
  m_Points.Add(p);
  return true;
}

bool VxPolygon::AddPoint(const VxPointList* list) {
  if (!list) return true;
  for (const VxPoint* p = list->First(); p; p = NextPoint(p)) AddPoint(*p);
  return true;
}

void VxPolygon::UpdateMinMax(const VxPoint& p) {
  // Each coordinate is compared on its own, so an extent corner need not coincide with a point of
  // the outline.
  m_Min.X = std::min(m_Min.X, p.X);
  m_Min.Y = std::min(m_Min.Y, p.Y);
  m_Min.Z = std::min(m_Min.Z, p.Z);
  m_Max.X = std::max(m_Max.X, p.X);
  m_Max.Y = std::max(m_Max.Y, p.Y);
  m_Max.Z = std::max(m_Max.Z, p.Z);
}

void VxPolygon::UpdateMinMax() {
  const VxPoint* first = m_Points.First();
  if (!first) return;
  m_Min = *first;
  m_Max = *first;
  for (const VxPoint* p = first; p; p = NextPoint(p)) UpdateMinMax(*p);
}

void VxPolygon::MakePolygon(const VxPoint& a, const VxPoint& b) {
  // The corners may come in any order, since widening by both points afterwards sorts each
  // coordinate. With a = (5, 1) and b = (2, 4) the extent becomes (2, 1) to (5, 4).
  m_Min = a;
  m_Max = b;
  UpdateMinMax(a);
  UpdateMinMax(b);
  // The four corners run counterclockwise with Y up, so consecutive points form the sides and no
  // edge is a diagonal.
  m_Points.Add(VxPoint(0, m_Min.X, m_Min.Y));
  m_Points.Add(VxPoint(0, m_Max.X, m_Min.Y));
  m_Points.Add(VxPoint(0, m_Max.X, m_Max.Y));
  m_Points.Add(VxPoint(0, m_Min.X, m_Max.Y));
  m_Points.Renumber(1, m_Points.First(), 1);
}

VxPoint* VxPolygon::First() const { return m_Points.First(); }

std::int64_t VxPolygon::Count() const { return m_Points.Count(); }

VxRegion VxPolygon::GetRegion() const { return VxRegion(m_Min, m_Max); }

// Zero when all points share one Z, as in a planar polygon.
double VxPolygon::Boxvol() const { return Width() * Height() * Deep(); }

bool VxPolygon::IsInBox(const VxPoint& p) const {
  const bool inXY = m_Min.X <= p.X && p.X <= m_Max.X && m_Min.Y <= p.Y && p.Y <= m_Max.Y;
  switch (m_Mode) {
    case VXPolygonMode2d:
    case VXPolygonMode2dNumbered: return inXY;
    case VXPolygonMode3d:
    case VXPolygonMode3dNumbered: return inXY && m_Min.Z <= p.Z && p.Z <= m_Max.Z;
  }
  return false;
}

double VxPolygon::Area(bool) const {
  const VxPoint* first = m_Points.First();
  // The value -1 keeps "no area defined" apart from the true area 0 of a collapsed outline.
  if (!first || m_Points.Count() < 3) return -1.0;
  double sum = 0.0;
  for (const VxPoint* p = first; p; p = NextPoint(p)) {
    const VxPoint* q = NextPoint(p);
    if (!q) q = first;
    // Adds twice the signed trapezoid between the edge and the X axis. For (0, 0), (2, 0), (2, 3),
    // (0, 3) the terms are 0, 0, -12 and 0, so the area is 6; the sign depends only on the
    // direction of travel and is dropped at the end.
    sum += (q->Y + p->Y) * (q->X - p->X);
  }
  return std::fabs(sum / 2.0);
}

static double Distance3d(const VxPoint& a, const VxPoint& b) {
  const double dx = a.X - b.X, dy = a.Y - b.Y, dz = a.Z - b.Z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double VxPolygon::Length(bool closed) const {
  const VxPoint* first = m_Points.First();
  const int count = m_Points.Count();
  if (!first || count < 2) return -1.0;
  double sum = 0.0;
  const VxPoint* last = first;
  for (const VxPoint* q = NextPoint(first); q; q = NextPoint(q)) {
    sum += Distance3d(*last, *q);
    last = q;
  }
  // With two points the closing edge would count the same segment twice. For (0, 0), (3, 0), (3,
  // 4) the open length is 7 and the closed one 12.
  if (closed && count > 2 && (first->X != last->X || first->Y != last->Y || first->Z != last->Z))
    sum += Distance3d(*last, *first);
  return sum;
}

// This is the mean of the corner points, not the centroid of the area, so closely spaced points
// pull it towards them.
VxPoint VxPolygon::Center() const {
  VxCenterPoint3d mean;
  for (const VxPoint* p = m_Points.First(); p; p = NextPoint(p)) mean.Add(p->X, p->Y, p->Z);
  return VxPoint(0, mean.m_x, mean.m_y, mean.m_z);
}

bool VxPolygon::Overlap(const VxPoint* p) const { return p && Overlap(*p); }

bool VxPolygon::Overlap(const VxPoint& p) const {
  // The cheap box test comes first and also guarantees that p.X is not beyond the right edge,
  // which the ray below relies on.
  if (!IsInBox(p)) return false;
  const VxPoint* first = m_Points.First();
  if (m_Mode == VXPolygonMode3d || m_Mode == VXPolygonMode3dNumbered || !first) return true;

  // The sum is never less than the maximum X, even when that is negative: an extent from -6 to -2
  // gives 8 + 2 = 10.
  const double rayEnd = std::fabs(2.0 * (m_Max.X - m_Min.X)) + std::fabs(m_Max.X);
  const VxLine ray(p.X, p.Y, 0.0, rayEnd, p.Y, 0.0);
  int crossings = 0;
  for (const VxPoint* a = first; a; a = NextPoint(a)) {
    const VxPoint* b = NextPoint(a);
    if (!b) b = first;
    // Edge and ray are both laid at Z = 0, so heights stored in the points cannot affect the
    // crossing test.
    const VxLine edge(a->X, a->Y, 0.0, b->X, b->Y, 0.0);
    if (VxIntersect(edge, ray)) ++crossings;
  }
  return crossings % 2 == 1;
}

void VxPolygon::DbgPrintf(const char* title, bool withPoints) const {
  if (title) VxOutputDebugString(title);
  dbgprintf("VxPolygon:: Size %lld; Min %f %f %f; Max %f %f %f", static_cast<long long>(Count()), m_Min.X, m_Min.Y,
            m_Min.Z, m_Max.X, m_Max.Y, m_Max.Z);
  if (withPoints) m_Points.DbgPrintf("Points: ");
}

int VxPolygon::Read(VxReaderObject* reader) {
  m_Points.Destroy();
  // Points are gathered in a local list first, because their number decides how they are taken
  // over and a raised error must not leave half an outline behind.
  VxPointList read;
  read.SetMask(ColumnsOf(m_Mode));
  // A corner that cannot be read costs the whole polygon (leaving it out
  // would change the shape): a parser status other than the end of the
  // block passes on.
  read.Read(reader, VxPointList::BadRow::Raised);

  const VxPoint* first = read.First();
  // Two points are diagonal corners: (5, 1) and (2, 4) become the rectangle (2, 1), (5, 1), (5,
  // 4), (2, 4).
  if (read.Count() == 2) {
    MakePolygon(*first, *NextPoint(first));
  } else if (first) {
    m_Min = *first;
    m_Max = *first;
    for (const VxPoint* p = first; p; p = NextPoint(p)) AddPoint(*p);
  }
  return 1;
}

std::ostream& VxPolygon::Write(std::ostream& os) const { return m_Points.Write(os); }
