// The local coordinate system of a project and the similarity transformation
// it defines.
#include "core/geometry/VxLokalSystem.h"

#include <cmath>
#include <ostream>

#include "core/base/VxParser.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/model/VxPointList.h"

// ---------------------------------------------------------------------------
// VxLokalSystem

VxLokalSystem::~VxLokalSystem() = default;

bool VxLokalSystem::IsUsedInDef(unsigned int id) const {
  return id == m_nFirstId || id == m_nSecondId || id == m_nThirdId;
}

bool VxLokalSystem::Suggest(const VxPointList* points) {
  if (!points) return false;
  const VxPoint* p = points->First();
  if (!p) return false;
  m_nFirstId = m_nOriginId = p->GetId();
  p = p->Next();
  if (!p) return false;
  m_nSecondId = p->GetId();
  p = p->Next();
  if (!p) return false;
  m_nThirdId = p->GetId();
  return true;
}

// CalcByLocalSystem does not call this. It treats a plane that lacks the axis as its second choice
// for that axis, so X with YZ is laid out there as XZ, whereas here it becomes XY. Run this after
// changing the axis mode and before calculating.
void VxLokalSystem::AdjustPlanebyAxisMode() {
  if (m_nAxisMode == AxisX && m_nPlaneMode == PlaneYZ)
    m_nPlaneMode = PlaneXY;
  else if (m_nAxisMode == AxisY && m_nPlaneMode == PlaneXZ)
    m_nPlaneMode = PlaneXY;
  else if (m_nAxisMode == AxisZ && m_nPlaneMode == PlaneXY)
    m_nPlaneMode = PlaneYZ;
}

// The first fault ends the check, so an invalid distance can hide an unknown point.
// CalcByLocalSystem tolerates that one status and therefore tests its looked-up points again.
bool VxLokalSystem::IsValid(eTrafo3DStatus& status, const VxPointList* points, bool requireScale) const {
  for (const Distance& d : m_Distance) {
    // Two zero ids mean an undefined distance and pass; without the first condition every unused
    // entry would count as a distance from a point to itself.
    if ((d.m_nPointA || d.m_nPointB) && d.m_nPointA == d.m_nPointB) {
      status = Trafo3dInvalidPointId;
      return false;
    }
  }
  // A default-constructed system fails here, because its three definition ids are all 0.
  if (m_nFirstId == m_nSecondId || m_nSecondId == m_nThirdId || m_nFirstId == m_nThirdId) {
    status = Trafo3dBadPointCombination;
    return false;
  }
  for (const Distance& d : m_Distance) {
    if (d.m_nPointA && d.m_nPointB && d.m_dLength == 0) {
      status = Trafo3dInvalidDistance;
      return false;
    }
  }
  if (points) {
    bool missing = !points->Find(m_nFirstId) || !points->Find(m_nSecondId) || !points->Find(m_nThirdId) ||
                   !points->Find(m_nOriginId);
    if (requireScale) {
      for (const Distance& d : m_Distance) {
        // An id of 0 is skipped, so a pair such as (7, 0) counts as missing only if point 7 is not
        // in the list.
        if ((d.m_nPointA && !points->Find(d.m_nPointA)) || (d.m_nPointB && !points->Find(d.m_nPointB))) missing = true;
      }
    }
    if (missing) {
      status = Trafo3dUnknownPoint;
      return false;
    }
  }
  if (requireScale) {
    bool any = false;
    for (const Distance& d : m_Distance) any = any || d.m_nPointA || d.m_nPointB;
    if (!any) {
      status = Trafo3dInvalidDistance;
      return false;
    }
  }
  return true;
}

int VxLokalSystem::Read(VxReaderObject* reader) {
  if (!reader) return 0;
  const VxStreamParser sp = reader->GetStreamParser();
  return Read(*sp.GetParser(), *sp.GetStream());
}

int VxLokalSystem::Read(VxParser& parser, std::istream& is) {
  // Both modes are stored without a range check; CalcByLocalSystem later refuses an axis outside 1
  // to 3 or a plane outside 4 to 6.
  m_nAxisMode = parser.GetTokenInt();
  parser.Advance(is);
  m_nFirstId = parser.GetTokenUnsigned();
  parser.Advance(is);
  m_nSecondId = parser.GetTokenUnsigned();
  parser.Advance(is);
  m_nPlaneMode = parser.GetTokenInt();
  parser.Advance(is);
  m_nThirdId = parser.GetTokenUnsigned();
  parser.Advance(is);
  m_nOriginId = parser.GetTokenUnsigned();
  parser.Advance(is);
  m_dOriginX = parser.GetTokenNumber();
  parser.Advance(is);
  m_dOriginY = parser.GetTokenNumber();
  parser.Advance(is);
  m_dOriginZ = parser.GetTokenNumber();
  for (int i = 0; i < 3; ++i) {
    parser.Advance(is);
    m_Distance[i].m_nPointA = parser.GetTokenUnsigned();
    parser.Advance(is);
    m_Distance[i].m_nPointB = parser.GetTokenUnsigned();
    parser.Advance(is);
    m_Distance[i].m_dLength = parser.GetTokenNumber();
  }
  return 1;
}

// Read takes its tokens in exactly this sequence, so a value added or moved here needs the same
// change there.
std::ostream& VxLokalSystem::Write(std::ostream& os) const {
  os << m_nAxisMode << ' ' << m_nFirstId << ' ' << m_nSecondId << Vxendl;
  os << m_nPlaneMode << ' ' << m_nThirdId << ' ' << Vxendl;
  os << m_nOriginId << p16 << w16 << m_dOriginX << w16 << m_dOriginY << w16 << m_dOriginZ << Vxendl;
  for (int i = 0; i < 3; ++i) {
    const Distance& d = m_Distance[i];
    os << d.m_nPointA << ' ' << d.m_nPointB << w16 << d.m_dLength;
    if (i < 2) os << Vxendl;
  }
  return os;
}

// ---------------------------------------------------------------------------
// VxTrafo3d: the transformation of a local system

namespace {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

Vec3 Position(const VxPoint& p) { return {p.X, p.Y, p.Z}; }

Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }

// VxVector counts its elements from 1.
Vec3 FromVector(const VxVector& v) { return {v[1], v[2], v[3]}; }

VxVector ToVector(const Vec3& v) { return VxVector(v.x, v.y, v.z); }

// Whether p1, p2, p3 span a triangle: p2 and p3 away from p1 and the sine of
// the angle at p1 not below 1e-12 (a scale-free test).
bool SpansTriangle(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  const Vec3 a = p2 - p1, b = p3 - p1;
  const double la = Length(a), lb = Length(b);
  // The negated comparison also turns away a NaN length, and it has to come before the divisions
  // by la and lb.
  if (!(la > 0) || !(lb > 0)) return false;
  // Dividing by both lengths makes the test independent of model size: a = (1000, 0, 0) and b =
  // (1000, 1e-6, 0) give 1e-3 / 1000 / 1000 = 1e-9, which passes. A cross product that overflows
  // is caught by isfinite.
  const double sine = Length(Cross(a, b)) / la / lb;
  return std::isfinite(sine) && sine >= 1e-12;
}

}  // namespace

// Builds a right-handed orthonormal frame and stores its axes as columns. The three points must
// span a triangle, since the lengths are divided by without a test; CalcByLocalSystem makes sure
// of that with SpansTriangle. For (0, 0, 0), (2, 0, 0), (3, 4, 0) the axes are u = (1, 0, 0), w =
// (0, 1, 0), n = (0, 0, 1).
void VxTrafo3d::unvect(const VxVector& p1, const VxVector& p2, const VxVector& p3, VxMatrix* m) {
  if (!m) return;
  const Vec3 a = FromVector(p1), b = FromVector(p2), c = FromVector(p3);
  Vec3 u = b - a;
  const double lu = Length(u);
  u = {u.x / lu, u.y / lu, u.z / lu};
  Vec3 w0 = c - a;
  const double lw0 = Length(w0);
  w0 = {w0.x / lw0, w0.y / lw0, w0.z / lw0};
  const double along = Dot(u, w0);
  // Removing the part along u leaves the component perpendicular to it: w0 = (0.6, 0.8, 0) with
  // along = 0.6 becomes (0, 0.8, 0), which is then normalised.
  Vec3 w = {w0.x - along * u.x, w0.y - along * u.y, w0.z - along * u.z};
  const double lw = Length(w);
  w = {w.x / lw, w.y / lw, w.z / lw};
  Vec3 n = Cross(u, w);
  const double ln = Length(n);
  n = {n.x / ln, n.y / ln, n.z / ln};

  if (m->GetZeilen() != 3 || m->GetSpalten() != 3) *m = VxMatrix(3, 3);
  // SetRow writes a column, so u, w and n end up side by side.
  m->SetRow(1, ToVector(u));
  m->SetRow(2, ToVector(w));
  m->SetRow(3, ToVector(n));
}

// The factor from model units to measured units: points 2 apart with a measured length of 5 give
// 2.5. Coinciding points yield a tiny factor in place of a division by zero.
double VxTrafo3d::CalcScale(const VxVector& a, const VxVector& b, double length) {
  const double d = Length(FromVector(a) - FromVector(b));
  return d == 0 ? 1e-10 : length / d;
}

// Derives rotation, scale, reduction and translation in that order, each later value building on
// the earlier ones. Success is told by the return value, not by m_Status, which may still hold
// Trafo3dInvalidDistance when a fixed scale has stood in for the distances.
bool VxTrafo3d::CalcByLocalSystem(const VxLokalSystem& system, const VxPointList* points, double fixedScale,
                                  double tolerance) {
  // A null list makes each lookup null, which ends in Trafo3dInvalidPointId at the latest when the
  // definition points are tested.
  auto find = [points](unsigned int id) -> const VxPoint* { return points ? points->Find(id) : nullptr; };
  const VxPoint* a[3];
  const VxPoint* b[3];
  bool usable[3];
  int usableCount = 0;
  for (int i = 0; i < 3; ++i) {
    const VxLokalSystem::Distance& d = system.m_Distance[i];
    // Only defined distances count; an undefined one (both ids 0) must not
    // pair two points that happen to carry the id 0.
    const bool defined = d.m_nPointA || d.m_nPointB;
    a[i] = defined ? find(d.m_nPointA) : nullptr;
    b[i] = defined ? find(d.m_nPointB) : nullptr;
    usable[i] = a[i] && b[i];
    usableCount += usable[i] ? 1 : 0;
  }
  const VxPoint* p1 = find(system.m_nFirstId);
  const VxPoint* p2 = find(system.m_nSecondId);
  const VxPoint* p3 = find(system.m_nThirdId);
  const VxPoint* o = find(system.m_nOriginId);

  // A missing or zero distance (6) may be made up for by a fixed scale.
  if (!system.IsValid(m_Status, points, true) && m_Status != Trafo3dInvalidDistance) return false;
  // Past this test either a fixed scale exists or usableCount is at least 1, which the averaging
  // below needs for its division.
  if (usableCount == 0 && fixedScale == 0) {
    m_Status = Trafo3dInvalidPointId;
    return false;
  }
  // IsValid may have stopped at a distance before looking up any point, so null is still possible
  // here, and the following code dereferences all four.
  if (!p1 || !p2 || !p3 || !o) {
    m_Status = Trafo3dInvalidPointId;
    return false;
  }
  const int axis = system.m_nAxisMode, plane = system.m_nPlaneMode;
  if (axis < VxLokalSystem::AxisX || axis > VxLokalSystem::AxisZ || plane < VxLokalSystem::PlaneXY ||
      plane > VxLokalSystem::PlaneXZ || !SpansTriangle(Position(*p1), Position(*p2), Position(*p3))) {
    m_Status = Trafo3dBadPointCombination;
    return false;
  }

  VxMatrix frame(3, 3);
  unvect(p1->GetAsVector(), p2->GetAsVector(), p3->GetAsVector(), &frame);
  // Rows of the rotation: the frame axes u, w, n (columns of the frame),
  // permuted and signed so that p1 -> p2 runs along the positive axis of the
  // axis mode, p3 lies on the positive side of the plane's other axis, and
  // the system stays right-handed.
  struct RowPick {
    int column;  // 1 u, 2 w, 3 n
    double sign;
  };
  RowPick rows[3];
  auto pick = [&rows](RowPick x, RowPick y, RowPick z) {
    rows[0] = x;
    rows[1] = y;
    rows[2] = z;
  };
  // A pick must satisfy first row x second row = third row, otherwise the result is a mirror image
  // and not a rotation. For axis X with plane XZ, U x minusN = W holds because U x N = -W.
  const RowPick U{1, 1}, W{2, 1}, N{3, 1}, minusN{3, -1};
  if (axis == VxLokalSystem::AxisX)
    plane == VxLokalSystem::PlaneXY ? pick(U, W, N) : pick(U, minusN, W);
  else if (axis == VxLokalSystem::AxisY)
    plane == VxLokalSystem::PlaneXY ? pick(W, U, minusN) : pick(N, U, W);
  else
    plane == VxLokalSystem::PlaneXZ ? pick(W, N, U) : pick(minusN, W, U);
  if (m_Rotation.GetZeilen() != 3 || m_Rotation.GetSpalten() != 3) m_Rotation = VxMatrix(3, 3);
  // Reading down a frame column while writing along a row transposes the frame; for an orthonormal
  // frame that is its inverse, so the picked axes are carried onto the coordinate axes.
  for (int r = 0; r < 3; ++r)
    for (int c = 1; c <= 3; ++c) m_Rotation.SetElem(r + 1, c, rows[r].sign * frame.GetElem(c, rows[r].column));

  // A nonzero fixed scale takes precedence over the measured distances and leaves m_bScaleError as
  // it was.
  if (fixedScale != 0) {
    m_dScale = fixedScale;
  } else {
    double s[3] = {0, 0, 0};
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
      m_bScaleError[i] = false;
      if (usable[i]) {
        s[i] = CalcScale(a[i]->GetAsVector(), b[i]->GetAsVector(), system.m_Distance[i].m_dLength);
        sum += s[i];
      }
    }
    m_dScale = sum / usableCount;
    bool error = false;
    for (int i = 0; i < 3; ++i) {
      // Deviations are relative to the mean: scales 2.0 and 2.2 give 2.1 and a deviation of about
      // 0.048 each, so a tolerance of 0.05 accepts both and 0.04 flags both.
      if (usable[i] && std::fabs(m_dScale - s[i]) / m_dScale > tolerance) {
        m_bScaleError[i] = true;
        error = true;
      }
    }
    if (error) {
      // On this exit m_Rotation and m_dScale already hold new values, while m_Reduction and
      // m_Translation still hold the previous ones.
      m_Status = Trafo3dScaleError;
      return false;
    }
  }

  // Reduction point: the centre of all model points.
  double cx = 0, cy = 0, cz = 0;
  int count = 0;
  // points is not null at this stage, because p1 was found through it.
  for (const VxPoint* p = points->First(); p; p = p->Next()) {
    cx += p->X;
    cy += p->Y;
    cz += p->Z;
    ++count;
  }
  m_Reduction = VxVector(cx / count, cy / count, cz / count);

  // The translation is chosen so that scale * R * (p - reduction) + translation sends the origin
  // point to its given coordinates. With scale 2, rotated[1] = 1 and m_dOriginX = 10 it is 8, and
  // 2 * 1 + 8 = 10. The reduction cancels out of that mapping, provided the same one is used here
  // and when transforming.
  const VxVector rotated = m_Rotation * (o->GetAsVector() - m_Reduction);
  m_Translation = VxVector(system.m_dOriginX - m_dScale * rotated[1], system.m_dOriginY - m_dScale * rotated[2],
                           system.m_dOriginZ - m_dScale * rotated[3]);
  return true;
}
