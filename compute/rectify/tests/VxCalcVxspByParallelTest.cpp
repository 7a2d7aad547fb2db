// Plane rectification by parallel lines: synthetic façade photos (fronto-
// parallel, one and two vanishing points) of a known plane, the statuses of
// the three stages, degenerate lines and the x-axis line.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "compute/orient/tests/support/OrientSceneKit.h"
#include "compute/rectify/VxCalcVxspByParallel.h"
#include "compute/rectify/VxCalcVxspTrafo.h"
#include "core/model/VxPhoto.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;
constexpr double kCameraConstant = 24.0;  // mm

using Type = VxVxspDefLineConstraint::ConstraintType;

// A pinhole photo of the façade plane y = 0 (plane coordinates (a, b) are
// the object point (a, 0, b)).
struct FacadePhoto {
  orient_test::KitPhoto station;

  FacadePhoto(const double from[3], const double to[3], double kappa = 0.0)
      : station(orient_test::LookAt(1, from, to, kappa)) {}

  // Image coordinates (mm) of the plane point (a, b).
  void Project(double a, double b, double& x, double& y) const {
    const double d[3] = {a - station.X0[0], -station.X0[1], b - station.X0[2]};
    double c[3];
    for (int i = 0; i < 3; ++i) c[i] = station.R[0][i] * d[0] + station.R[1][i] * d[1] + station.R[2][i] * d[2];
    x = -kCameraConstant * c[0] / c[2];
    y = -kCameraConstant * c[1] / c[2];
  }
};

// A rectification definition: image points (ids from 1), lines and their
// relations.
class Definition {
 public:
  explicit Definition(const FacadePhoto* photo = nullptr) : m_pPhoto(photo) {}

  VxCalcVxspTrafo trafo;

  unsigned int Point(double x, double y) {
    const unsigned int id = static_cast<unsigned int>(trafo.GetBikoList().Count()) + 1;
    trafo.GetBikoList().AddPoint(VxPoint(id, x, y));
    return id;
  }
  // The image of the plane point (a, b).
  unsigned int PlanePoint(double a, double b) {
    double x, y;
    m_pPhoto->Project(a, b, x, y);
    return Point(x, y);
  }
  unsigned int Line(unsigned int p1, unsigned int p2, double length = 0.0, bool xAxis = false) {
    VxVxspDefLine* line = trafo.GetParallelDef().MakeDefLine(p1, p2);
    EXPECT_NE(line, nullptr);
    line->length = length;
    line->xAxis = xAxis ? 1 : 0;
    return line->GetId();
  }
  void Relate(unsigned int l1, unsigned int l2, Type t) {
    EXPECT_NE(trafo.GetParallelDef().MakeConstraintDef(l1, l2, t), nullptr);
  }
  VxVxspDefLine* FindLine(unsigned int id) { return trafo.GetParallelDef().GetDefLines().Find(id); }

  // The rectified position of the plane point (a, b).
  void Rectified(double a, double b, double& u, double& v) const {
    m_pPhoto->Project(a, b, u, v);
    const_cast<VxCalcVxspTrafo&>(trafo).GetVxspMat().PTrans2D(&u, &v);
  }

 private:
  const FacadePhoto* m_pPhoto;
};

// The rectangle 8 x 5 m with its sides as two parallel pairs: bottom (1,
// the x axis, 8 m) and top, left (5 m) and right; bottom perpendicular to
// left.
void Rectangle(Definition& d, bool lengths = true, bool perpendicular = true) {
  const unsigned int p1 = d.PlanePoint(0, 0), p2 = d.PlanePoint(8, 0);
  const unsigned int p3 = d.PlanePoint(0, 5), p4 = d.PlanePoint(8, 5);
  const unsigned int bottom = d.Line(p1, p2, lengths ? 8.0 : 0.0, true);
  const unsigned int top = d.Line(p3, p4);
  const unsigned int left = d.Line(p1, p3, lengths ? 5.0 : 0.0);
  const unsigned int right = d.Line(p2, p4);
  d.Relate(bottom, top, VxVxspDefLineConstraint::Parallel);
  d.Relate(left, right, VxVxspDefLineConstraint::Parallel);
  if (perpendicular) d.Relate(bottom, left, VxVxspDefLineConstraint::Perpendicular);
}

TEST(VxCalcVxspByParallel, FacadePhotosRectifyToThePlane) {
  const double centre[3] = {4.0, 0.0, 2.5};
  const struct {
    const char* what;
    double from[3];
    double kappa;
    bool identityProjective;
  } cases[] = {
      {"fronto-parallel, turned", {4.0, -12.0, 2.5}, 10 * kDeg, true},
      {"horizontal vanishing point", {-3.0, -12.0, 2.5}, 0.0, false},
      {"vertical vanishing point above", {4.0, -12.0, -3.0}, 0.0, false},
      {"vertical vanishing point below", {4.0, -12.0, 8.0}, 0.0, false},
      {"two vanishing points", {-3.0, -11.0, -1.0}, 0.0, false},
      {"two vanishing points, turned", {11.0, -10.0, 7.0}, 5 * kDeg, false},
  };
  for (const auto& c : cases) {
    const FacadePhoto photo(c.from, centre, c.kappa);
    Definition d(&photo);
    Rectangle(d);
    VxPhoto vxPhoto(1);
    ASSERT_TRUE(d.trafo.DoCalcTrafoByParallel(&vxPhoto)) << c.what;
    EXPECT_EQ(d.trafo.GetStatus(), CalcVxspOk) << c.what;
    EXPECT_EQ(d.trafo.GetPhoto(), &vxPhoto);
    EXPECT_TRUE(d.trafo.GetTransMat().IsIdent()) << c.what;

    VxCalcVxspByParallel calc(&d.trafo.GetParallelDef());
    eCalcVxspStatus status;
    ASSERT_TRUE(calc.Calc(status));
    EXPECT_EQ(calc.GetProjective().IsIdent(), c.identityProjective) << c.what;

    // A grid over the façade (and beyond its rectangle) lands on its
    // plane coordinates: the x-axis line and two lengths leave no
    // freedom.
    double worst = 0.0;
    for (double a = -2.0; a <= 10.0; a += 1.5)
      for (double b = -1.0; b <= 6.0; b += 1.0) {
        double u, v;
        d.Rectified(a, b, u, v);
        worst = std::max(worst, std::hypot(u - a, v - b));
      }
    EXPECT_LT(worst, 1e-9 * 8.0) << c.what;
    // Residuals: given length minus rectified length.
    EXPECT_NEAR(d.FindLine(1)->residual, 0.0, 1e-9) << c.what;
    EXPECT_EQ(d.FindLine(2)->residual, 0.0) << c.what;
  }
}

TEST(VxCalcVxspByParallel, CameraFromTwoVanishingPoints) {
  // The focal length from two vanishing points of perpendicular directions
  // (principal point at the image origin) is the camera constant.
  const double centre[3] = {4.0, 0.0, 2.5}, from[3] = {-3.0, -11.0, -1.0};
  const FacadePhoto photo(from, centre);
  Definition d(&photo);
  Rectangle(d);
  VxPhoto vxPhoto(1);
  ASSERT_TRUE(d.trafo.DoCalcTrafoByParallel(&vxPhoto));
  EXPECT_NEAR(d.trafo.GetCameraParam().GetFocalLength(), kCameraConstant, 1e-9);
  EXPECT_FALSE(d.trafo.GetCameraParam().IsPrincipalPointValid());

  // Fronto-parallel: no vanishing point, no focal length.
  const double front[3] = {4.0, -12.0, 2.5};
  const FacadePhoto frontal(front, centre);
  Definition f(&frontal);
  Rectangle(f);
  ASSERT_TRUE(f.trafo.DoCalcTrafoByParallel(&vxPhoto));
  EXPECT_FALSE(f.trafo.GetCameraParam().IsFocalLengthValid());
}

TEST(VxCalcVxspByParallel, VerticalVanishingPointOnEitherSideOfTheAxis) {
  // A photo tilted up and turned a little about its axis: the vertical
  // vanishing point lies just left or right of the image's y axis. Either
  // way the projective stage sends it (nearly) to infinity.
  const double centre[3] = {4.0, 0.0, 2.5}, from[3] = {4.0, -12.0, -3.0};
  for (double kappa : {-1.0 * kDeg, 1.0 * kDeg}) {
    const FacadePhoto photo(from, centre, kappa);
    Definition d(&photo);
    Rectangle(d);
    VxCalcVxspByParallel calc(&d.trafo.GetParallelDef());
    eCalcVxspStatus status;
    ASSERT_TRUE(calc.Calc(status)) << kappa;
    // The image of the vertical direction.
    double x0, y0, x1, y1;
    photo.Project(0, 0, x0, y0);
    photo.Project(0, 1e9, x1, y1);
    const VxMatrix& p = calc.GetProjective();
    const double w = p[3][1] * x1 + p[3][2] * y1 + p[3][3];
    EXPECT_LT(std::fabs(w), 1e-3) << kappa;
  }
}

// --- statuses

TEST(VxCalcVxspByParallel, Statuses) {
  const double centre[3] = {4.0, 0.0, 2.5};
  const double front[3] = {4.0, -12.0, 2.5}, twoPoints[3] = {-3.0, -11.0, -1.0};
  const FacadePhoto frontal(front, centre), oblique(twoPoints, centre);

  struct Case {
    const char* what;
    void (*build)(Definition&);
    const FacadePhoto* photo;
    bool ok;
    int status;
  };
  const Case cases[] = {
      {"no line at all", [](Definition&) {}, &frontal, false, CalcVxspNoParallelLines},
      {"no perpendicular", [](Definition& d) { Rectangle(d, true, false); }, &oblique, false,
       CalcVxspNeedMoreProperties},
      {"no length", [](Definition& d) { Rectangle(d, false, true); }, &oblique, false, CalcVxspNeedLength},
      {"one length along the reference directions",
       [](Definition& d) {
         Rectangle(d, false, true);
         d.FindLine(1)->length = 8.0;
       },
       &oblique, true, CalcVxspNeedMoreProperties},
      {"one length, perpendicular diagonals",
       [](Definition& d) {
         // A square: its sides two parallel pairs, its diagonals
         // perpendicular, one side long 5 m.
         const unsigned int p1 = d.PlanePoint(0, 0), p2 = d.PlanePoint(5, 0);
         const unsigned int p3 = d.PlanePoint(0, 5), p4 = d.PlanePoint(5, 5);
         const unsigned int bottom = d.Line(p1, p2, 5.0, true), top = d.Line(p3, p4);
         const unsigned int left = d.Line(p1, p3), right = d.Line(p2, p4);
         const unsigned int diagonal1 = d.Line(p1, p4), diagonal2 = d.Line(p2, p3);
         d.Relate(bottom, top, VxVxspDefLineConstraint::Parallel);
         d.Relate(left, right, VxVxspDefLineConstraint::Parallel);
         d.Relate(diagonal1, diagonal2, VxVxspDefLineConstraint::Perpendicular);
       },
       &oblique, true, CalcVxspOk},
      {"contradicting lengths",
       [](Definition& d) {
         Rectangle(d);
         d.FindLine(2)->length = 16.0;  // the top, as long in the image as the bottom
       },
       &frontal, true, CalcVxspWarnLength},
      {"contradicting equal lengths",
       [](Definition& d) {
         Rectangle(d);
         d.Relate(1, 3, VxVxspDefLineConstraint::EqualLength);  // 8 m and 5 m
       },
       &frontal, true, CalcVxspWarnEqualLength},
      {"a fourth direction",
       [](Definition& d) {
         // Pairs of lines meeting at 0, 45, 90 and 135 degrees.
         for (double angle : {0.0, 45.0, 90.0, 135.0}) {
           const double vx = 100 * std::cos(angle * kDeg), vy = 100 * std::sin(angle * kDeg);
           const unsigned int a1 = d.Point(-1, -1), a2 = d.Point(-1 + 0.1 * (vx + 1), -1 + 0.1 * (vy + 1));
           const unsigned int b1 = d.Point(1, -2), b2 = d.Point(1 + 0.1 * (vx - 1), -2 + 0.1 * (vy + 2));
           d.Relate(d.Line(a1, a2), d.Line(b1, b2), VxVxspDefLineConstraint::Parallel);
         }
       },
       &frontal, false, CalcVxspContradictingParallels},
      {"one vanishing point 40 degrees off",
       [](Definition& d) {
         const double vx = 100 * std::cos(40 * kDeg), vy = 100 * std::sin(40 * kDeg);
         const unsigned int a1 = d.Point(-1, -1), a2 = d.Point(-1 + 0.1 * (vx + 1), -1 + 0.1 * (vy + 1));
         const unsigned int b1 = d.Point(1, -2), b2 = d.Point(1 + 0.1 * (vx - 1), -2 + 0.1 * (vy + 2));
         const unsigned int l1 = d.Line(a1, a2, 3.0), l2 = d.Line(b1, b2);
         d.Relate(l1, l2, VxVxspDefLineConstraint::Parallel);
         d.Relate(l1, l2, VxVxspDefLineConstraint::Perpendicular);
       },
       &frontal, false, CalcVxspNeedMoreProperties},
      {"one pair only, parallel in the image",
       [](Definition& d) {
         const unsigned int a1 = d.Point(0, 0), a2 = d.Point(4, 0), b1 = d.Point(0, 3), b2 = d.Point(4, 3);
         d.Relate(d.Line(a1, a2), d.Line(b1, b2), VxVxspDefLineConstraint::Parallel);
       },
       &frontal, false, CalcVxspNoParallelLines},
  };
  for (const Case& c : cases) {
    Definition d(c.photo);
    c.build(d);
    VxMatrix before(3, 3);
    before[1][1] = 7.0;
    d.trafo.SetVxspMat(before);
    VxPhoto photo(1);
    EXPECT_EQ(d.trafo.DoCalcTrafoByParallel(&photo), c.ok) << c.what;
    EXPECT_EQ(d.trafo.GetStatus(), c.status) << c.what;
    if (!c.ok) EXPECT_EQ(d.trafo.GetVxspMat()[1][1], 7.0) << c.what;
  }
}

TEST(VxCalcVxspByParallel, ContradictingLengthsRunAllPassesAndStand) {
  const double centre[3] = {4.0, 0.0, 2.5}, front[3] = {4.0, -12.0, 2.5};
  const FacadePhoto photo(front, centre);
  Definition d(&photo);
  Rectangle(d);
  d.FindLine(2)->length = 16.0;
  VxPhoto vxPhoto(1);
  ASSERT_TRUE(d.trafo.DoCalcTrafoByParallel(&vxPhoto));
  EXPECT_EQ(d.trafo.GetStatus(), CalcVxspWarnLength);
  EXPECT_TRUE(d.trafo.IsVxspPlaneWarning());
  EXPECT_FALSE(d.trafo.IsVxspPlaneValid());
  // The last pass stretched the top to 16 m: the bottom is 16 m long too.
  EXPECT_NEAR(d.FindLine(1)->residual, 8.0 - 16.0, 1e-9);
  EXPECT_NEAR(d.FindLine(2)->residual, 0.0, 1e-9);
}

TEST(VxCalcVxspByParallel, DegenerateLines) {
  const double centre[3] = {4.0, 0.0, 2.5}, front[3] = {4.0, -12.0, 2.5};
  const FacadePhoto photo(front, centre);
  VxPhoto vxPhoto(1);

  // A length and a perpendicular partner on a line of one point are
  // skipped; the rest rectifies.
  {
    Definition d(&photo);
    Rectangle(d);
    const unsigned int p = d.PlanePoint(2, 2), q = d.Point(d.trafo.GetBikoList().GetPointList().Find(p)->X,
                                                           d.trafo.GetBikoList().GetPointList().Find(p)->Y);
    const unsigned int dot = d.Line(p, q, 3.0);
    d.Relate(1, dot, VxVxspDefLineConstraint::Perpendicular);
    ASSERT_TRUE(d.trafo.DoCalcTrafoByParallel(&vxPhoto));
    EXPECT_EQ(d.trafo.GetStatus(), CalcVxspOk);
    double u, v;
    d.Rectified(8, 5, u, v);
    EXPECT_NEAR(u, 8.0, 1e-6);
    EXPECT_NEAR(v, 5.0, 1e-6);
  }
  // An x-axis line of one point leaves no matrix: status 6.
  {
    Definition d(&photo);
    Rectangle(d);
    d.FindLine(1)->xAxis = 0;
    const unsigned int p = d.PlanePoint(2, 2), q = d.PlanePoint(2, 2);
    d.Line(p, q, 0.0, true);
    EXPECT_FALSE(d.trafo.DoCalcTrafoByParallel(&vxPhoto));
    EXPECT_EQ(d.trafo.GetStatus(), CalcVxspNoParallelLines);
  }
}

TEST(VxCalcVxspByParallel, XAxisLine) {
  // The x-axis line's first point goes to (0, 0), its second onto +x;
  // without one the origin stage is the identity.
  const double centre[3] = {4.0, 0.0, 2.5}, from[3] = {-3.0, -11.0, -1.0};
  const FacadePhoto photo(from, centre);
  for (bool withAxis : {true, false}) {
    Definition d(&photo);
    Rectangle(d);
    // The right side, downwards, as the x axis.
    d.FindLine(1)->xAxis = 0;
    const unsigned int top = d.PlanePoint(8, 5), bottom = d.PlanePoint(8, 0);
    d.Line(top, bottom, 0.0, withAxis);
    VxCalcVxspByParallel calc(&d.trafo.GetParallelDef());
    eCalcVxspStatus status;
    ASSERT_TRUE(calc.Calc(status));
    EXPECT_EQ(calc.GetOrigin().IsIdent(), !withAxis);
    if (!withAxis) continue;
    double u, v;
    d.trafo.SetVxspMat(const_cast<VxMatrix&>(calc.GetResult()));
    d.Rectified(8, 5, u, v);
    EXPECT_NEAR(u, 0.0, 1e-9);
    EXPECT_NEAR(v, 0.0, 1e-9);
    d.Rectified(8, 0, u, v);
    EXPECT_NEAR(u, 5.0, 1e-6);
    EXPECT_NEAR(v, 0.0, 1e-9);
    d.Rectified(0, 5, u, v);
    EXPECT_NEAR(u, 0.0, 1e-6);
    EXPECT_NEAR(v, -8.0, 1e-6);
  }
}

}  // namespace
