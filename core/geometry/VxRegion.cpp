/*
 * Implements an axis-aligned rectangle stored as two corner points, with tests, set operations and
 * arithmetic on its four edges. The edge accessors return references into the corners, so the
 * operators change the corners directly. Results built through the sorting constructors have
 * ordered edges, whereas arithmetic and reading leave the order as it comes out; call Sort
 * afterwards where ordered edges are needed.
 */
#include "core/geometry/VxRegion.h"

#include "core/base/VxDebugOutput.h"
#include "core/base/VxFormatText.h"

#include <algorithm>
#include <cstdarg>
#include <ostream>
#include <string>
#include <utility>

namespace {

// The column list (X, Y) of the region's and the position's text form.
const TVxFormatTable<eVxPointRWMask>& ColumnsXY() {
  static const eVxPointRWMask codes[] = {VxRWX, VxRWY, VxRWEnd};
  static const TVxFormatTable<eVxPointRWMask> table(codes);
  return table;
}

}  // namespace

VxRegion::VxRegion(double x1, double y1, double x2, double y2) : m_LL(0, x1, y1), m_UR(0, x2, y2) { Sort(); }

VxRegion::VxRegion(const VxPoint& lowerLeft, const VxPoint& upperRight) : m_LL(lowerLeft), m_UR(upperRight) { Sort(); }

VxRegion::VxRegion(const VxRegion& other) : m_LL(other.m_LL), m_UR(other.m_UR) {}

VxRegion& VxRegion::operator=(const VxRegion& other) {
  m_LL = other.m_LL;
  m_UR = other.m_UR;
  return *this;
}

VxRegion& VxRegion::Set(double x1, double y1, double x2, double y2) {
  m_LL.X = x1;
  m_LL.Y = y1;
  m_UR.X = x2;
  m_UR.Y = y2;
  Sort();
  return *this;
}

void VxRegion::Get(double& x1, double& y1, double& x2, double& y2) const {
  x1 = Left();
  y1 = Bottom();
  x2 = Right();
  y2 = Top();
}

void VxRegion::Sort() {
  // Only the single coordinate is exchanged, so Z and the other fields stay with their corner.
  if (m_LL.X > m_UR.X) std::swap(m_LL.X, m_UR.X);
  if (m_LL.Y > m_UR.Y) std::swap(m_LL.Y, m_UR.Y);
}

VxPoint VxRegion::GetUL() const { return VxPoint(0, Left(), Top()); }
VxPoint VxRegion::GetLR() const { return VxPoint(0, Right(), Bottom()); }
VxPoint VxRegion::GetCenter() const { return m_LL % m_UR; }

bool VxRegion::Overlap(const VxPoint* p) const { return p && Overlap(*p); }

bool VxRegion::Overlap(const VxPoint& p) const {
  // Taking the minimum and maximum here makes the test work even when left and right, or bottom
  // and top, are exchanged.
  const double xLo = std::min(Left(), Right()), xHi = std::max(Left(), Right());
  const double yLo = std::min(Bottom(), Top()), yHi = std::max(Bottom(), Top());
  return xLo <= p.X && p.X <= xHi && yLo <= p.Y && p.Y <= yHi;
}

bool VxRegion::Overlap(const VxRegion* other) const { return other && Overlap(*other); }

bool VxRegion::Overlap(const VxRegion& o) const {
  // The interval that starts further right must begin no later than the other one ends. For 0 to 4
  // against 4 to 6 the test is 4 >= 4, so touching counts; against -3 to -1 it is -1 >= 0, which
  // fails. Both regions must be sorted.
  const bool x = o.Left() >= Left() ? Right() >= o.Left() : o.Right() >= Left();
  const bool y = o.Bottom() >= Bottom() ? Top() >= o.Bottom() : o.Top() >= Bottom();
  return x && y;
}

VxRegion VxRegion::Intersect(const VxRegion& o) const {
  double yLo, yHi, xLo, xHi;
  VxIntervall(yLo, yHi, Bottom(), Top(), o.Bottom(), o.Top());
  VxIntervall(xLo, xHi, Left(), Right(), o.Left(), o.Right());
  return VxRegion(xLo, yLo, xHi, yHi);
}

VxRegion VxRegion::Union(const VxRegion& o) const {
  // The result is the bounding rectangle, so it also covers any gap between the two regions.
  return VxRegion(std::min(Left(), o.Left()), std::min(Bottom(), o.Bottom()), std::max(Right(), o.Right()),
                  std::max(Top(), o.Top()));
}

VxRegion VxRegion::operator+(const VxRegion& o) const {
  // Starting from a copy keeps the remaining corner fields of the left operand; only the four
  // edges are combined.
  VxRegion r(*this);
  r.Left() += o.Left();
  r.Bottom() += o.Bottom();
  r.Right() += o.Right();
  r.Top() += o.Top();
  return r;
}

VxRegion VxRegion::operator-(const VxRegion& o) const {
  VxRegion r(*this);
  r.Left() -= o.Left();
  r.Bottom() -= o.Bottom();
  r.Right() -= o.Right();
  r.Top() -= o.Top();
  return r;
}

VxRegion& VxRegion::operator+=(double d) {
  // Both sides move, so the width and height each grow by 2d: 0 to 4 with d = 1 becomes -1 to 5.
  Left() -= d;
  Bottom() -= d;
  Right() += d;
  Top() += d;
  return *this;
}

VxRegion& VxRegion::operator-=(double d) {
  // A large d makes the edges pass each other: 0 to 4 with d = 3 becomes 3 to 1, and the width is
  // then -2.
  Left() += d;
  Bottom() += d;
  Right() -= d;
  Top() -= d;
  return *this;
}

bool VxRegion::operator==(const VxRegion& o) const {
  // There is no tolerance, so regions that differ only by rounding compare as unequal.
  return Left() == o.Left() && Bottom() == o.Bottom() && Right() == o.Right() && Top() == o.Top();
}

void VxRegion::DbgPrintf() const {
  dbgprintf("%.4f, %.4f, %.4f - %.4f, %.4f, %.4f dx : %.4f dy : %.4f", m_LL.X, m_LL.Y, m_LL.Z, m_UR.X, m_UR.Y, m_UR.Z,
            Width(), Height());
}

void VxRegion::DbgPrintf(const char* format, ...) const {
  if (format) {
    va_list args;
    va_start(args, format);
    // The caption is formatted completely before output, so its text is passed on as finished
    // characters and not as a format again.
    const std::string caption = VxVFormatTextLimited(1499, format, args);
    va_end(args);
    VxOutputDebugString(caption.c_str());
  }
  DbgPrintf();
}

int VxRegion::Read(VxReaderObject* reader) {
  // The lower-left corner must be read first, matching the order in which Write puts out the four
  // numbers.
  m_LL.Read(reader, ColumnsXY());
  return m_UR.Read(reader, ColumnsXY());
}

std::ostream& VxRegion::Write(std::ostream& os) const {
  m_LL.Write(os, ColumnsXY());
  return m_UR.Write(os, ColumnsXY());
}

void ConvertUnit(VxRegion* region, eVxUnit from, eVxUnit to) {
  if (!region) return;
  // The accessors give references to the stored corners, so the conversion happens in place.
  ConvertUnit(&region->GetLL(), from, to);
  ConvertUnit(&region->GetUR(), from, to);
}
