/*
 * Builds the 3 x 3 matrix from image to plane out of image lines and their constraints. The stages
 * run in a fixed order, because each measures the lines through the matrices found before it: the
 * projective stage reads the raw image lines, the affine stage works on its result, the origin
 * stage on the product of both. The status passes through them by reference, and a stage that
 * returns false ends the computation. The trafo's entry at the end runs this on its own line
 * definition and takes over camera, status and matrix.
 */
#include "compute/rectify/VxCalcVxspByParallel.h"

#include <cmath>
#include <numbers>

#include "compute/rectify/VxCalcVxspTrafo.h"
#include "compute/rectify/VxVanishingGeometry.h"
#include "core/geometry/VxCad2LinesMatch.h"
#include "core/geometry/VxLine.h"
#include "core/geometry/VxPoint3d.h"
#include "core/geometry/VxVector.h"
#include "core/model/VxVxspParallelDef.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;
// Lines within this angle count as parallel in the image.
constexpr double kParallelDegrees = 0.1;
// A single vanishing point counts as horizontal or vertical within these.
constexpr double kNarrowAxisTolerance = 5.0 * kDegree;
constexpr double kWideAxisTolerance = 25.0 * kDegree;
// Corrections of the affine passes start beyond these.
constexpr double kPerpendicularTolerance = 0.1 * kDegree;
// Serves two measures: an absolute difference between lines of equal length, and a relative one
// (ratio minus 1) for given lengths.
constexpr double kLengthTolerance = 1e-5;
// The final check: a perpendicular line along one of the reference
// directions.
constexpr double kReferenceTolerance = 3.0 * kDegree;

VxMatrix Identity3() {
  VxMatrix m(3, 3);
  m.SetIdent();
  return m;
}

VxPoint3d ImagePoint(const VxPoint& p) { return VxPoint3d(p.X, p.Y, p.Z); }

bool Near(double angle, double target, double tolerance) { return std::fabs(angle - target) <= tolerance; }

bool IsHorizontal(double angle, double tolerance) {
  return Near(angle, 0.0, tolerance) || Near(angle, kPi, tolerance) || Near(angle, 2.0 * kPi, tolerance);
}

bool IsVertical(double angle, double tolerance) {
  return Near(angle, kPi / 2.0, tolerance) || Near(angle, 1.5 * kPi, tolerance);
}

// The projective matrix that sends a single vanishing point v to infinity
// when it lies near the horizontal or the vertical through the origin; false
// otherwise.
bool SinglePointProjective(const VxPoint3d& v, double tolerance, VxMatrix& h) {
  const double angle = VxVanishingGeometry::DirectionAngle(v);
  if (IsHorizontal(angle, tolerance)) {
    // For v = (1000, 0) the entry is 0.001. The inverse then has the third row (-0.001, 0, 1), and
    // v gets the third coordinate -1 + 1 = 0, a point at infinity.
    h[3][1] = 1.0 / v.x;
    return true;
  }
  if (IsVertical(angle, tolerance)) {
    // The sign follows the side of the point (above or below the
    // origin), so that the inverse sends it to infinity.
    const double s = v.y >= 0.0 ? 1.0 : -1.0;
    h[3][2] = s / v.Distance(VxPoint3d::origin);
    return true;
  }
  return false;
}

// The matrix whose inverse sends the vanishing line (l1, l2, l3) to
// infinity.
VxMatrix VanishingLineProjective(const double* l) {
  // For a line of length 1 the values form a rotation, so the third row of the inverse is the line
  // itself and points on it get the third coordinate 0. With (0.6, 0, 0.8) the last row here is
  // (-0.6, 0, 0.8). The divisions need l1 or l2 to differ from 0.
  const double l1 = l[0], l2 = l[1], l3 = l[2];
  const double e = l1 * l1 + l2 * l2;
  const double values[9] = {(l1 * l1 * l3 + l2 * l2) / e,
                            l1 * l2 * (l3 - 1.0) / e,
                            l1,
                            l1 * l2 * (l3 - 1.0) / e,
                            (l2 * l2 * l3 + l1 * l1) / e,
                            l2,
                            -l1,
                            -l2,
                            l3};
  return VxMatrix(values, 3, 3);
}

bool IsFinite(const VxMatrix& m) {
  for (int r = 1; r <= m.GetZeilen(); ++r)
    for (int c = 1; c <= m.GetSpalten(); ++c)
      if (!std::isfinite(m[r][c])) return false;
  return true;
}

// The counts of one affine pass.
struct AffinePass {
  // The first two counts tell what the definition offers, not what was usable: perpendiculars
  // includes pairs with a line shrunk to a point, lengths includes lines that do not resolve.
  int perpendiculars = 0;
  int lengths = 0;
  int perpendicularCorrections = 0;
  int equalLengthCorrections = 0;
  int lengthCorrections = 0;

  bool Corrected() const { return perpendicularCorrections + equalLengthCorrections + lengthCorrections > 0; }
};

}  // namespace

VxCalcVxspByParallel::VxCalcVxspByParallel(VxVxspParallelDef* def)
    : m_pDef(def), m_Result(Identity3()), m_Projective(Identity3()), m_Affine(Identity3()), m_Origin(Identity3()) {}

bool VxCalcVxspByParallel::Calc(eCalcVxspStatus& status) {
  m_Result = m_Projective = m_Affine = m_Origin = Identity3();
  if (!CalcProjectiv(status) || !CalcAffin(status) || !CalcOrigin(status)) return false;
  m_Result = m_Origin * m_Affine * m_Projective;
  // Degenerate lines the stages could not use leave no usable matrix.
  if (!IsFinite(m_Result)) {
    status = CalcVxspNoParallelLines;
    return false;
  }
  return true;
}

const VxVxspDefLine* VxCalcVxspByParallel::FindLine(unsigned int id) const {
  return m_pDef ? m_pDef->GetDefLines().Find(id) : nullptr;
}

bool VxCalcVxspByParallel::TransformedLine(const VxVxspDefLine* line, const VxMatrix& m, VxVector3d& start,
                                           VxVector3d& end) const {
  VxPoint a, b;
  // Null lines are accepted, so callers pass the result of FindLine unchecked and skip the
  // constraint on false.
  if (!m_pDef || !line || !m_pDef->GetLine(a, b, line)) return false;
  start = VxVector3d(a.X, a.Y, 0.0);
  end = VxVector3d(b.X, b.Y, 0.0);
  m.PTrans2D(&start);
  m.PTrans2D(&end);
  return true;
}

void VxCalcVxspByParallel::RotateToX(VxMatrix& m, const VxVector& v) {
  RotateToX(m, VxVector3d(v[1], v[2], v.GetSize() >= 3 ? v[3] : 0.0));
}

void VxCalcVxspByParallel::RotateToX(VxMatrix& m, const VxVector3d& v) {
  // v must not be zero, and only z = 0 yields a pure rotation, since z counts in the length. For v
  // = (3, 4) the rows are (0.6, 0.8) and (-0.8, 0.6), which take v to (5, 0).
  const double length = v.Norm();
  const double x = v.x / length, y = v.y / length;
  m = Identity3();
  m[1][1] = x;
  m[1][2] = y;
  m[2][1] = -y;
  m[2][2] = x;
}

// --- stage 1

bool VxCalcVxspByParallel::CalcProjectiv(eCalcVxspStatus& status) {
  // Stands for a null definition here; on success it stays in place until CalcAffin sets its own
  // status.
  status = CalcVxspNoPhoto;
  if (!m_pDef) return false;
  VxVanishingGeometry geometry;
  for (const VxVxspDefLineConstraint* c = m_pDef->GetConstraints().First(); c; c = c->Next()) {
    if (c->Constraint() != VxVxspDefLineConstraint::Parallel) continue;
    VxPoint a1, a2, b1, b2;
    const VxVxspDefLine* l1 = FindLine(c->lineId1);
    const VxVxspDefLine* l2 = FindLine(c->lineId2);
    if (!l1 || !l2 || !m_pDef->GetLine(a1, a2, l1) || !m_pDef->GetLine(b1, b2, l2)) continue;
    // The meeting point itself (no extension past it): the vanishing
    // point of the pair.
    const VxCad2LinesMatch match(ImagePoint(a1), ImagePoint(a2), ImagePoint(b1), ImagePoint(b2), 0.0, 0.0,
                                 kParallelDegrees, VxCad2LinesMatch::Space);
    // A line of two equal points has no direction.
    if (!match.IsValid()) continue;
    // Nearly parallel lines meet so far out that a tiny change of an end point moves the meeting
    // point a long way, so the pair enters as a direction.
    if (match.m_bParallel) {
      geometry.AddParallelLine(VxLine3d(ImagePoint(a1), ImagePoint(a2)));
    } else if (!geometry.AddVanishingPoint(match.MiddlePoint())) {
      status = CalcVxspContradictingParallels;
      return false;
    }
  }

  bool twoInfinite = geometry.HasTwoInfiniteDirections();
  VxMatrix h = Identity3();
  // Without a finite vanishing point, two directions already parallel in the image show that no
  // perspective has to be removed, and h stays the identity. One direction alone does not settle
  // this.
  if (!geometry.HasVanishingPoints()) {
    if (!twoInfinite) {
      status = CalcVxspNoParallelLines;
      return false;
    }
  } else {
    geometry.Evaluate();
    if (!geometry.WasAdded() || geometry.GetChosenPoint().Distance(VxPoint3d::origin) == 0.0) {
      status = CalcVxspNoParallelLines;
      return false;
    }
    twoInfinite = false;
    m_Camera = geometry.GetCamera();
    if (geometry.HasVanishingLine()) {
      h = VanishingLineProjective(geometry.GetVanishingLine());
    } else {
      const VxPoint3d& v = geometry.GetChosenPoint();
      // One point fixes the matrix only near an axis: within 5 degrees by itself, up to 25 degrees
      // with a pair that is parallel in the image. A point at 20 degrees without such a pair gives
      // status 9.
      if (!SinglePointProjective(v, kNarrowAxisTolerance, h) &&
          (geometry.GetParallelLines().empty() || !SinglePointProjective(v, kWideAxisTolerance, h))) {
        status = CalcVxspNeedMoreProperties;
        return false;
      }
    }
    h.Invert();
  }
  m_Projective = h;
  return true;
}

// --- stage 2

bool VxCalcVxspByParallel::CalcAffin(eCalcVxspStatus& status) {
  const VxMatrix& P = m_Projective;
  VxMatrix A = Identity3();
  // Q is the whole transformation so far; correct renews it at once, so the next constraint in the
  // same pass is measured with the latest correction.
  VxMatrix Q = A * P;
  // A := R^-1 S R A: the correction S in the frame where R turns a line
  // onto the x axis.
  auto correct = [&](const VxMatrix& R, const VxMatrix& S) {
    VxMatrix inverse(R);
    inverse.Invert();
    A = inverse * S * R * A;
    Q = A * P;
  };

  status = CalcVxspOk;
  AffinePass pass;
  for (int number = 1;; ++number) {
    pass = AffinePass();
    for (const VxVxspDefLineConstraint* c = m_pDef->GetConstraints().First(); c; c = c->Next()) {
      const auto type = c->Constraint();
      if (type != VxVxspDefLineConstraint::Perpendicular && type != VxVxspDefLineConstraint::EqualLength) continue;
      VxVector3d s1, e1, s2, e2;
      if (!TransformedLine(FindLine(c->lineId1), Q, s1, e1) || !TransformedLine(FindLine(c->lineId2), Q, s2, e2))
        continue;
      VxVector3d u = e1 - s1, v = e2 - s2;
      if (type == VxVxspDefLineConstraint::Perpendicular) ++pass.perpendiculars;
      // A line that shrank to a point gives no direction and no length.
      if (!(u.Norm() > 0.0) || !(v.Norm() > 0.0)) continue;
      VxMatrix R;
      if (type == VxVxspDefLineConstraint::Perpendicular) {
        u.Normalize();
        v.Normalize();
        const int turn = VxCounterClockwise(VxPoint(), VxPoint(0, u.x, u.y), VxPoint(0, v.x, v.y));
        // d is the signed excess over a right angle. With u on the x axis, v at 100 degrees and
        // turn 1, d is 10 degrees; the shear moves v from (-0.174, 0.985) to (0, 0.985) and leaves
        // u alone, whose y is 0.
        const double d = (u.Angle(v) - kPi / 2.0) * turn;
        if (std::fabs(d) > kPerpendicularTolerance) {
          ++pass.perpendicularCorrections;
          VxMatrix shear = Identity3();
          shear[1][2] = std::tan(d);
          RotateToX(R, u);
          correct(R, shear);
        }
      } else {
        const double du = u.Norm(), dv = v.Norm();
        if (std::fabs(du - dv) > kLengthTolerance) {
          VxMatrix stretch = Identity3();
          // The shorter line is lengthened: for 2 and 3 the factor is 1.5 along the first. The
          // other line changes too unless it is perpendicular, hence the repeated passes.
          stretch[1][1] = du < dv ? dv / du : du / dv;
          RotateToX(R, du < dv ? u : v);
          correct(R, stretch);
          ++pass.equalLengthCorrections;
        }
      }
    }
    for (const VxVxspDefLine* line = m_pDef->GetDefLines().First(); line; line = line->Next()) {
      if (line->length == 0.0) continue;
      ++pass.lengths;
      VxVector3d s, e;
      if (!TransformedLine(line, Q, s, e)) continue;
      const VxVector3d u = e - s;
      const double b = u.Norm();
      if (!(b > 0.0)) continue;
      if (std::fabs(line->length / b - 1.0) > kLengthTolerance) {
        VxMatrix R, stretch = Identity3();
        // Stretches along this line alone. With a given length of 5 and a current one of 4 the
        // factor is 1.25, and extents across the line stay as they are.
        stretch[1][1] = line->length / b;
        RotateToX(R, u);
        correct(R, stretch);
        ++pass.lengthCorrections;
      }
    }
    if (pass.perpendiculars == 0) {
      status = CalcVxspNeedMoreProperties;
      return false;
    }
    if (pass.lengths == 0) {
      status = CalcVxspNeedLength;
      return false;
    }
    if (!pass.Corrected()) break;
    if (number >= MaxAffinePasses) {
      // The result stands; the last applicable warning wins.
      if (pass.lengthCorrections) status = CalcVxspWarnLength;
      if (pass.equalLengthCorrections) status = CalcVxspWarnEqualLength;
      if (pass.perpendicularCorrections) status = CalcVxspWarnPerpendicular;
      break;
    }
  }

  // Positive when the line came out too short: 5 given and 4.98 reached leave 0.02. Lines without
  // a given length get 0.
  for (VxVxspDefLine* line = m_pDef->GetDefLines().First(); line; line = line->Next()) {
    VxVector3d s, e;
    line->residual = line->length != 0.0 && TransformedLine(line, Q, s, e) ? line->length - (e - s).Norm() : 0.0;
  }
  // Right angles along and across the reference survive a scaling of one axis, so they do not fix
  // the ratio of the axes; a second length does. Status 9 replaces even a warning, yet the stage
  // succeeds and the matrix is kept.
  if (OnlyReferenceDirections(Q) && pass.lengths < 2) status = CalcVxspNeedMoreProperties;
  m_Affine = A;
  return true;
}

bool VxCalcVxspByParallel::OnlyReferenceDirections(const VxMatrix& q) const {
  VxVector3d refStart, refEnd;
  bool haveReference = false;
  for (const VxVxspDefLineConstraint* c = m_pDef->GetConstraints().First(); c && !haveReference; c = c->Next())
    if (c->Constraint() == VxVxspDefLineConstraint::Parallel)
      haveReference = TransformedLine(FindLine(c->lineId1), q, refStart, refEnd);
  if (!haveReference) return false;
  VxVector3d reference = refEnd - refStart;
  reference.Normalize();
  for (const VxVxspDefLineConstraint* c = m_pDef->GetConstraints().First(); c; c = c->Next()) {
    VxVector3d s, e;
    if (c->Constraint() != VxVxspDefLineConstraint::Perpendicular || !TransformedLine(FindLine(c->lineId1), q, s, e))
      continue;
    VxVector3d direction = e - s;
    direction.Normalize();
    const double angle = reference.Angle(direction);
    if (!Near(angle, 0.0, kReferenceTolerance) && !Near(angle, kPi / 2.0, kReferenceTolerance)) return false;
  }
  return true;
}

// --- stage 3

bool VxCalcVxspByParallel::CalcOrigin(eCalcVxspStatus& /*status*/) {
  const VxMatrix m = m_Affine * m_Projective;
  // The first x-axis line that resolves decides; without one m_Origin stays the identity and the
  // plane keeps the position and direction of the affine stage.
  for (const VxVxspDefLine* line = m_pDef->GetDefLines().First(); line; line = line->Next()) {
    VxVector3d s, e;
    if (!line->xAxis || !TransformedLine(line, m, s, e)) continue;
    VxMatrix R;
    RotateToX(R, e - s);
    // The shift acts after the rotation, so it needs the first point in rotated coordinates; a
    // point at (7, 2) gives the shift (-7, -2).
    TransformedLine(line, R * m, s, e);
    VxMatrix shift = Identity3();
    shift[1][3] = -s.x;
    shift[2][3] = -s.y;
    m_Origin = shift * R;
    break;
  }
  return true;
}

// --- the trafo's entry

bool VxCalcVxspTrafo::DoCalcTrafoByParallel(VxPhoto* photo) {
  m_pPhoto = photo;
  m_Camera = VxVxspCamera();
  VxCalcVxspByParallel calc(&GetParallelDef());
  eCalcVxspStatus status = CalcVxspNoPhoto;
  const bool ok = calc.Calc(status);
  m_nStatus = status;
  if (!ok) return false;
  m_Camera = calc.GetCamera();
  VxMatrix result(calc.GetResult());
  SetVxspMat(result);
  // Lines carry no object coordinates, so plane coordinates serve as object coordinates.
  GetTransMat().SetIdent();
  return true;
}
