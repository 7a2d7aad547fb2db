/*
 * Fits a plane to a point list and derives coordinate planes, perpendicular planes and transforms
 * from the same machinery. The points that pass the filter are copied, loaded as matrix columns,
 * and three of them span a first plane; with four or more points that plane decides which
 * coordinate the least-squares adjustment treats as dependent. Distances from the final plane then
 * go into the copies and, on request, by id into the caller's points. Coordinate and perpendicular
 * planes are made by feeding three constructed points to the same fit. The matrices and the log
 * read the plane and the used points the last fit left behind.
 */
#include "core/geometry/VxCalcPlane.h"

#include <cmath>
#include <ostream>
#include <utility>

#include "core/base/VxFilter.h"
#include "core/base/VxLogfile.h"
#include "core/base/VxSortHelper.h"

namespace {

// Applied to each component of a difference between points, and also to the product of two lengths
// before it is used as a divisor.
constexpr double kNegligible = 1e-10;
// Largest |cosine| between the two approximation directions that still
// counts as well spread.
constexpr double kMaxCosine = 0.9999996;

bool Negligible(const VxVector& v) {
  return std::fabs(v[1]) < kNegligible && std::fabs(v[2]) < kNegligible && std::fabs(v[3]) < kNegligible;
}

VxVector Column(const VxMatrix& m, int c) { return VxVector(m[1][c], m[2][c], m[3][c]); }

// Unit normal and constant of the plane through p with the (unnormalised)
// normal n; false (outputs unchanged) when n is zero or not finite.
bool MakeUnitPlane(const VxVector& n, const VxVector& p, VxPlane& plane) {
  const double length = n.Abs();
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  // The normal (0, 0, 2) through (1, 1, 3) gives -6 / 2 = -3, the plane z - 3 = 0. The constant is
  // checked before the first write, so a refused plane stays as it was.
  const double d = -(n * p) / length;
  if (!std::isfinite(d)) return false;
  plane.A() = n[1] / length;
  plane.B() = n[2] / length;
  plane.C() = n[3] / length;
  plane.D() = d;
  return true;
}

// The three corners of the bounding rectangle of the points in the plane of
// the two independent coordinates, and the points' dependent coordinate.
struct Axes {
  int rowH, rowE, rowF;
};

// The rows run in cyclic order, so the E axis crossed with the F axis points along +H in each
// case. The positive dominant component of the adjusted normal rests on this order.
Axes AxesOf(int comp) {
  switch (comp) {
    case 0: return {1, 2, 3};
    case 1: return {2, 3, 1};
    default: return {3, 1, 2};
  }
}

}  // namespace

VxCalcPlane::VxCalcPlane() = default;

// Both copy operations list the members by hand, so a new member has to be added here and in the
// assignment.
VxCalcPlane::VxCalcPlane(const VxCalcPlane& other)
    : m_Plane(other.m_Plane),
      m_dSigma0(other.m_dSigma0),
      m_Status(other.m_Status),
      m_PointsInPlane(other.m_PointsInPlane),
      m_dMediumPointDist(other.m_dMediumPointDist),
      m_pCooFilter(other.m_pCooFilter),
      m_UsedPoints(other.m_UsedPoints),
      m_bAllowBadDistribution(other.m_bAllowBadDistribution),
      m_nApproxPoint{other.m_nApproxPoint[0], other.m_nApproxPoint[1], other.m_nApproxPoint[2]} {}

VxCalcPlane& VxCalcPlane::operator=(const VxCalcPlane& other) {
  if (this == &other) return *this;
  m_Plane = other.m_Plane;
  m_dSigma0 = other.m_dSigma0;
  m_Status = other.m_Status;
  m_PointsInPlane = other.m_PointsInPlane;
  m_dMediumPointDist = other.m_dMediumPointDist;
  m_pCooFilter = other.m_pCooFilter;
  m_UsedPoints = other.m_UsedPoints;
  m_bAllowBadDistribution = other.m_bAllowBadDistribution;
  for (int i = 0; i < 3; ++i) m_nApproxPoint[i] = other.m_nApproxPoint[i];
  return *this;
}

VxCalcPlane::~VxCalcPlane() = default;

const char* VxCalcPlane::GetVxPlaneStatusAsText() const {
  switch (m_Status) {
    case StatusOk: return "VxCalcPlane::StatusOk";
    case TooLessPoints: return "VxCalcPlane::TooLessPoints";
    case BadPointDistrib: return "VxCalcPlane::BadPointDistrib";
    case BadApproximate: return "VxCalcPlane::BadApproximate";
  }
  return "VxCalcPlane::Unknown Status";
}

void VxCalcPlane::SetCooFilter(VxFilter* filter) {
  // Handing the held pointer to reset would delete the filter and then keep the dead pointer. Null
  // passes this test and clears the filter.
  if (filter && filter == m_pCooFilter.get()) return;
  m_pCooFilter.reset(filter);
}

bool VxCalcPlane::CalcPlaneFromFilteredPoints(VxPointList* points, bool writeBack, bool allowBadDistribution) {
  m_bAllowBadDistribution = allowBadDistribution;
  m_UsedPoints.Destroy();
  if (points) {
    m_UsedPoints.SetNotify(false);
    for (VxPoint* p = points->First(); p; p = p->Next()) {
      // The reset comes before the filter test, so points the filter rejects end up with zero
      // distances instead of those of an earlier fit.
      p->Dx = p->Dy = p->Dz = 0.0;
      if (!m_pCooFilter || m_pCooFilter->Test(p)) m_UsedPoints.Add(*p);
    }
    m_UsedPoints.SetNotify(true);
  }
  // For a null list the used points are empty at this point, and the fit ends with TooLessPoints.
  CalcVxPlane(&m_UsedPoints);
  if (m_Status != StatusOk) return false;
  if (!writeBack || !points) return true;

  // Positions in the two lists no longer match once the filter has dropped a point, so the copies
  // are looked up by id. A rejected point is not found and keeps its zeros.
  VxSortHelper<VxPoint> index(&m_UsedPoints);
  index.Build();
  for (VxPoint* p = points->First(); p; p = p->Next()) {
    if (const VxPoint* used = index.Find(p->GetId())) {
      p->Dx = used->Dx;
      p->Dy = used->Dy;
      p->Dz = used->Dz;
    }
  }
  points->NotifyChanged(nullptr, nullptr);
  return true;
}

bool VxCalcPlane::GetApproximationPoints(int& first, int& second, int& third) const {
  // The second test covers a status set to StatusOk through SetVxPlaneStatus when no fit has found
  // its three points.
  if (m_Status != StatusOk || m_nApproxPoint[0] < 0) return false;
  first = m_nApproxPoint[0];
  second = m_nApproxPoint[1];
  third = m_nApproxPoint[2];
  return true;
}

bool VxCalcPlane::CalcVxPlane(VxPointList* list) {
  m_nApproxPoint[0] = m_nApproxPoint[1] = m_nApproxPoint[2] = -1;
  m_dSigma0 = 0.0;
  m_dMediumPointDist = 0.0;
  if (!list || !list->CountMoreThan(2)) {
    m_Status = TooLessPoints;
    return false;
  }
  const int n = list->Count();
  // Rows 1 to 3 hold the coordinates and row 4 is kept for the signed distances that CalcSigma
  // writes; columns count from 1 in list order.
  VxMatrix m(4, n);
  {
    int i = 1;
    for (const VxPoint* p = list->First(); p; p = p->Next(), ++i) {
      m[1][i] = p->X;
      m[2][i] = p->Y;
      m[3][i] = p->Z;
    }
  }

  // Approximate overwrites m_Plane when it succeeds, so the old plane has to be kept in case
  // Adjust fails afterwards. A failing Approximate leaves m_Plane untouched by itself.
  const VxPlane previous(m_Plane);
  if (!Approximate(m)) return false;

  // Three points lie exactly on the plane they span, so there is nothing to adjust and sigma and
  // distances stay 0. The normal also keeps the sign given by the order of the points.
  if (n == 3) {
    m_PointsInPlane.SetNotify(false);
    m_PointsInPlane.Destroy();
    for (VxPoint* p = list->First(); p; p = p->Next()) {
      p->Redu1 = 0.0;
      p->Dx = p->Dy = p->Dz = 0.0;
      m_PointsInPlane.Add(*p);
    }
  } else {
    if (!Adjust(m)) {
      // Only degenerate input (points on a line let through by the
      // bad-distribution option, coordinates that are not finite)
      // leaves no plane to adjust.
      m_Plane = previous;
      m_Status = BadPointDistrib;
      return false;
    }
    // Must run after Adjust and before the loop below, which reads the distances from row 4.
    m_dSigma0 = CalcSigma(m);
    m_PointsInPlane.SetNotify(false);
    m_PointsInPlane.Destroy();
    double sum = 0.0;
    int i = 1;
    for (VxPoint* p = list->First(); p; p = p->Next(), ++i) {
      const double d = m[4][i];
      p->Redu1 = d;
      p->Dx = m_Plane.A() * d;
      p->Dy = m_Plane.B() * d;
      p->Dz = m_Plane.C() * d;
      sum += d * d;
      // Subtracting normal times distance moves the copy onto the plane. For the plane z = 3 and
      // the point (1, 1, 5), d is 2 and the copy lands at (1, 1, 3), while the used point keeps
      // its measured position.
      VxPoint* foot = m_PointsInPlane.Add(*p);
      foot->X -= p->Dx;
      foot->Y -= p->Dy;
      foot->Z -= p->Dz;
    }
    // For the distances 1, -1, 1, -1 this gives 2, while sigma is 1.
    m_dMediumPointDist = std::sqrt(sum);
  }
  m_PointsInPlane.SetNotify(true);
  m_Status = StatusOk;
  return true;
}

// Scans the columns in order and takes the first usable points, not the best spread ones. With (0,
// 0, 0) twice, then (1, 0, 0), (2, 0, 0) and (0, 1, 0), k stops at 3, column 4 is refused as
// collinear and column 5 is taken, which gives the positions 0, 2 and 4.
bool VxCalcPlane::Approximate(VxMatrix& m) {
  const int n = m.GetSpalten();
  const VxVector p1 = Column(m, 1);

  // The second point: the first one apart from the first point, with at
  // least one column left after it.
  int k = 2;
  VxVector e1;
  for (; k <= n; ++k) {
    e1 = Column(m, k) - p1;
    if (!Negligible(e1)) break;
  }
  // k is n when only the last point differs from the first, and n + 1 when none does; either way
  // no third point is left.
  if (k >= n) {
    m_Status = BadPointDistrib;
    return false;
  }

  // The third point: the first one off the line of the first two, or the
  // last column.
  VxVector e2;
  bool usable = false;
  int third = n;
  for (int j = k + 1; j <= n; ++j) {
    third = j;
    e2 = Column(m, j) - p1;
    const double lengths = e1.Abs() * e2.Abs();
    // A vanishing product of lengths counts as collinear, which avoids dividing by it. The cosine
    // limit asks for an angle of about 0.05 degrees or more between the directions, or between one
    // and the reverse of the other.
    const double c = lengths > kNegligible ? (e1 * e2) / lengths : 1.0;
    usable = !Negligible(e2) && std::fabs(c) <= kMaxCosine;
    if (usable) break;
  }
  // With a poor distribution allowed, e2 still holds the direction to the last column, and the
  // plane is attempted with that.
  if (!usable && !m_bAllowBadDistribution) {
    m_Status = BadPointDistrib;
    return false;
  }
  // Even when a poor distribution is allowed, three points on one line
  // give no plane: that is a failure, not a plane with a zero normal.
  if (!MakeUnitPlane(e1 % e2, p1, m_Plane)) {
    m_Status = BadPointDistrib;
    return false;
  }
  m_nApproxPoint[0] = 0;
  m_nApproxPoint[1] = k - 1;
  m_nApproxPoint[2] = third - 1;
  return true;
}

// Needs the plane from Approximate, since its normal selects the dependent coordinate H; the fit
// then replaces that plane. Residuals are minimised along H, not at right angles to the plane.
bool VxCalcPlane::Adjust(VxMatrix& m) {
  const int comp = NormComp();
  const Axes ax = AxesOf(comp);
  VxVector e(3), d(3), h(3);
  FindEdgePoints(ax.rowE, ax.rowF, m, comp, e, d, h);
  // The corner arrays repeat their minimum in different places: the maximum of E is in element 2,
  // that of F in element 3.
  const double eMin = e[1], eMax = e[2];
  const double fMin = d[1], fMax = d[3];
  const double eRange = eMax - eMin, fRange = fMax - fMin;

  // H = w H1 + u H2 + v H3 over the corners Q1 (Emin, Fmin), Q2 (Emax,
  // Fmin), Q3 (Emin, Fmax): a linear function of E and F in coordinates
  // that keep the 3 x 3 system well scaled.
  VxMatrix normal(3, 3);
  VxVector rhs(3);
  const int n = m.GetSpalten();
  for (int i = 1; i <= n; ++i) {
    // Both run from 0 to 1 across the rectangle. At the corner (Emax, Fmax) u and v are 1 and w is
    // -1, so the height there is H2 + H3 - H1.
    const double u = (m[ax.rowE][i] - eMin) / eRange;
    const double v = (m[ax.rowF][i] - fMin) / fRange;
    const double w = 1.0 - u - v;
    const double r[3] = {w, u, v};
    const double height = m[ax.rowH][i];
    for (int a = 0; a < 3; ++a) {
      // Adds up the normal equations of the least-squares fit. The sums rely on a new matrix and
      // vector starting at zero.
      for (int b = 0; b < 3; ++b) normal[a + 1][b + 1] += r[a] * r[b];
      rhs[a + 1] += r[a] * height;
    }
  }
  // The unknowns are the heights of the adjusted plane over the three corners, not plane
  // coefficients.
  const VxVector heights = normal.Cramer(rhs);

  // The plane through the three adjusted corners; its normal's dependent
  // component is Erange * Frange > 0.
  VxVector q1(3), q2(3), q3(3);
  q1[ax.rowE] = eMin;
  q1[ax.rowF] = fMin;
  q1[ax.rowH] = heights[1];
  q2[ax.rowE] = eMax;
  q2[ax.rowF] = fMin;
  q2[ax.rowH] = heights[2];
  q3[ax.rowE] = eMin;
  q3[ax.rowF] = fMax;
  q3[ax.rowH] = heights[3];
  return MakeUnitPlane((q2 - q1) % (q3 - q1), q1, m_Plane);
}

int VxCalcPlane::NormComp() const {
  const double a = std::fabs(m_Plane.A()), b = std::fabs(m_Plane.B()), c = std::fabs(m_Plane.C());
  if (a > b && a > c) return 0;
  if (b > a && b > c) return 1;
  return 2;
}

bool VxCalcPlane::FindEdgePoints(int rowE, int rowD, VxMatrix& m, int comp, VxVector& e, VxVector& d,
                                 VxVector& h) const {
  const int n = m.GetSpalten();
  double eMin = m[rowE][1], eMax = eMin, dMin = m[rowD][1], dMax = dMin;
  for (int i = 2; i <= n; ++i) {
    eMin = std::min(eMin, m[rowE][i]);
    eMax = std::max(eMax, m[rowE][i]);
    dMin = std::min(dMin, m[rowD][i]);
    dMax = std::max(dMax, m[rowD][i]);
  }
  e = VxVector(eMin, eMax, eMin);
  d = VxVector(dMin, dMin, dMax);
  const double A = m_Plane.A(), B = m_Plane.B(), C = m_Plane.C(), D = m_Plane.D();
  if (comp < 0 || comp > 2) return true;
  if (h.GetSize() < 3) h = VxVector(3);
  for (int i = 1; i <= 3; ++i) {
    // Solves the plane equation for the dependent coordinate. The pairing follows AxesOf: for comp
    // 1, e holds z and d holds x, so C goes with e and A with d.
    switch (comp) {
      case 2: h[i] = -(A * e[i] + B * d[i] + D) / C; break;
      case 1: h[i] = -(C * e[i] + A * d[i] + D) / B; break;
      default: h[i] = -(B * e[i] + C * d[i] + D) / A; break;
    }
  }
  return true;
}

double VxCalcPlane::CalcSigma(VxMatrix& m) const {
  const int n = m.GetSpalten();
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    // This is a distance only because m_Plane has a unit normal; its sign tells the side of the
    // plane.
    const double d = m_Plane.A() * m[1][i] + m_Plane.B() * m[2][i] + m_Plane.C() * m[3][i] + m_Plane.D();
    m[4][i] = d;
    sum += d * d;
  }
  return n > 0 ? std::sqrt(sum / n) : 0.0;
}

// With the filter in place, one of the constructed points could be rejected and the fit would end
// with TooLessPoints.
bool VxCalcPlane::CalcWithoutFilter(VxPointList* list) {
  // The filter is put back however the fit ends.
  struct Restore {
    std::shared_ptr<VxFilter>& slot;
    std::shared_ptr<VxFilter> held;
    ~Restore() { slot = std::move(held); }
  } restore{m_pCooFilter, std::move(m_pCooFilter)};
  return CalcPlaneFromFilteredPoints(list, true, false);
}

// Three points skip the adjustment, so their order alone fixes the direction of the normal: for
// kind 6, (1, 0, 0) x (0, 0, 1) gives (0, -1, 0). Changing the order would flip it.
bool VxCalcPlane::CalcParallelPlane(int kind) {
  VxPointList list;
  list.Add(new VxPoint(1, 0.0, 0.0, 0.0));
  switch (kind) {
    case 4:
      list.Add(new VxPoint(2, 1.0, 0.0, 0.0));
      list.Add(new VxPoint(3, 0.0, 1.0, 0.0));
      break;
    case 5:
      list.Add(new VxPoint(2, 0.0, 1.0, 0.0));
      list.Add(new VxPoint(3, 0.0, 0.0, 1.0));
      break;
    case 6:
      list.Add(new VxPoint(2, 1.0, 0.0, 0.0));
      list.Add(new VxPoint(3, 0.0, 0.0, 1.0));
      break;
    // The list then has a single point, which makes the fit fail with TooLessPoints.
    default: break;
  }
  return CalcWithoutFilter(&list);
}

bool VxCalcPlane::CalcNormalPlane(const VxPlane* reference, const VxPoint& p1, const VxPoint& p2) {
  if (!reference) return false;
  VxPointList list;
  list.Add(p1);
  list.Add(p2);
  // The third point is p1 moved along the reference normal, so the new plane contains that
  // direction. The normal is read before the fit writes m_Plane, so reference may be this object's
  // own plane.
  list.Add(new VxPoint(0, p1.X + reference->A(), p1.Y + reference->B(), p1.Z + reference->C()));
  return CalcWithoutFilter(&list);
}

bool VxCalcPlane::CalcNormalPlane(int kind, const VxPoint& p1, const VxPoint& p2) {
  // A separate object, so that finding the reference does not replace this object's plane, status
  // and lists.
  VxCalcPlane reference;
  reference.CalcParallelPlane(kind);
  return CalcNormalPlane(&reference.GetPlane(), p1, p2);
}

bool VxCalcPlane::GetPlaneToWorldMatrix(VxMatrix& m) const {
  const VxVector& n = m_Plane.GetNorm();
  const double length = n.Abs();
  if (!(length > 0.0) || !std::isfinite(length) || !std::isfinite(m_Plane.D())) return false;
  const VxVector unit = n / length;
  VxVector ax, ay;
  CalcArbitaryAlg(&ax, &ay, unit);
  // Dividing by the length again allows for a plane whose normal is not of unit length: (0, 0, 2)
  // with D = -6 gives the origin (0, 0, 3).
  const VxVector origin = unit * (-m_Plane.D() / length);
  VxMatrix r(4, 4);
  for (int i = 1; i <= 3; ++i) {
    r[i][1] = ax[i];
    r[i][2] = ay[i];
    r[i][3] = unit[i];
    r[i][4] = origin[i];
  }
  r[4][4] = 1.0;
  m = r;
  return true;
}

bool VxCalcPlane::GetWorldToPlaneMatrix(VxMatrix& m) const {
  VxMatrix p;
  if (!GetPlaneToWorldMatrix(p)) return false;
  // The axes are orthonormal: the inverse is the transposed rotation with
  // the origin taken back.
  VxMatrix r(4, 4);
  for (int i = 1; i <= 3; ++i) {
    double t = 0.0;
    for (int j = 1; j <= 3; ++j) {
      r[i][j] = p[j][i];
      // t is the origin measured along axis i. With the origin (0, 0, 3) and N = (0, 0, 1), the
      // last column becomes (0, 0, -3), and world (1, 1, 3) maps to (1, 1, 0).
      t += p[j][i] * p[j][4];
    }
    r[i][4] = -t;
  }
  r[4][4] = 1.0;
  m = r;
  return true;
}

bool VxCalcPlane::WriteLogfile(VxLogfile& log) {
  static const eVxPointRWMask kColumns[] = {VxRWId, VxRWName, VxRWX, VxRWY, VxRWZ, VxRWDs, VxRWEnd};
  log << "3D PLANE DEFINITION" << '\n' << '\n';
  // The mask has to be set first, as the heading line and the written columns both follow from it.
  m_UsedPoints.SetMask(VxPointList::Mask(kColumns));
  log << '\n' << m_UsedPoints.GetMask() << '\n';
  m_UsedPoints.Write(log);
  log << '\n' << '\n';
  return !log.fail();
}

bool VxCalcPlane::WriteLogfile(const String& fileName) {
  VxLogfile log(fileName.chars());
  if (!log.is_open()) return false;
  bool ok = WriteLogfile(log);
  log.close();
  // The stream state is read again after closing, so a failure that shows only then also gives
  // false.
  return ok && !log.fail();
}
