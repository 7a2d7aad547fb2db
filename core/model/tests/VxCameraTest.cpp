// Cameras: distortion terms, Adjust in every model, InvAdjust through the
// correction tables, copies and the debug lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/base/VxDebugOutput.h"
#include "core/model/VxCamera.h"
#include "core/model/VxPointList.h"

namespace {

// The debug lines of one test.
struct DebugCapture {
  std::vector<std::string> lines;
  DebugCapture() {
    VxSetDebugSink([this](const char* text) { lines.emplace_back(text); });
  }
  ~DebugCapture() { VxResetDebugSink(); }
};

VxCamera OwnModel() {
  // A full-frame camera of 24 mm: a little under 1 % distortion at the edge.
  return VxCamera(1, 24.1234567891, 0.012, -0.031, -0.00012, 2.3e-7, 10, "Canon EOS");
}

VxCamera CapCamera() {
  VxCamera cam(2, 24.5, 0.012, -0.031, -1.1e-4, 6e-8, 12.0, "CAP");
  cam.mode = VxCameraModeCAP;
  cam.a3 = -2e-11;
  cam.c1 = 1.2e-5;
  cam.c2 = -8e-6;
  cam.b1 = 1.5e-4;
  cam.b2 = -6e-5;
  cam.rmax = 22.0;
  return cam;
}

VxCamera ZoriCamera() {
  // A generic overview camera of the instrument (strong barrel distortion).
  VxCamera cam(3, 20.30288559, 0.004, -0.006, -0.000967469906, -9.62945702e-06, 0.0, "TS15");
  cam.SetTs15(20.30288559, 0.021, -0.017);
  return cam;
}

}  // namespace

TEST(VxCamera, ConstructionQueriesAndSetTs15) {
  VxCamera cam(4, -35.0, 0.1, 0.2, 1e-5, 2e-8, 9.0, "nine");
  EXPECT_EQ(cam.GetId(), 4u);
  EXPECT_EQ(std::string(cam.GetName().chars()), "nine");
  EXPECT_EQ(cam.mode, VxCameraModeVexa);
  EXPECT_EQ(cam.rmax, 0.0);
  EXPECT_TRUE(cam.IsValid());
  EXPECT_TRUE(cam.IsOldVexa());
  EXPECT_FALSE(VxCamera(0, 35, 0, 0, 0, 0, 0, "").IsValid());
  EXPECT_FALSE(VxCamera(4, 0, 0, 0, 0, 0, 0, "").IsValid());
  EXPECT_FALSE(VxCamera().IsValid());

  cam.SetTs15(20.5, 0.3, 0.4);
  EXPECT_TRUE(cam.IsTs15());
  EXPECT_EQ(cam.rmax, 8.0);
  EXPECT_EQ(cam.c, 20.5);
  EXPECT_EQ(cam.cZori, -35.0);
  EXPECT_EQ(cam.xhZori, 0.3);
  EXPECT_EQ(cam.yhZori, 0.4);
  EXPECT_DOUBLE_EQ(cam.GetXhYhRadius(), 0.5 + std::sqrt(0.05));
  cam.SetPinholeCamera();
  EXPECT_TRUE(cam.IsPinholeCamera());
}

TEST(VxCamera, DistortionTermsAtZeroRadiusAndAway) {
  VxCamera cam = CapCamera();
  EXPECT_EQ(cam.CalcdrA1A2(0.0), 0.0);
  EXPECT_EQ(cam.CalcdrA1A2A3(0.0, 0.0), 0.0);
  // Calcd has no test for r = 0.
  EXPECT_DOUBLE_EQ(cam.Calcd(0.0, 0.0), -cam.a1 * 144.0 - cam.a2 * 144.0 * 144.0);
  const double r2 = 9.0 + 16.0;
  EXPECT_DOUBLE_EQ(cam.CalcdrA1A2(3.0, 4.0), cam.a1 * (r2 - 144.0) + cam.a2 * (r2 * r2 - 144.0 * 144.0));
  EXPECT_DOUBLE_EQ(cam.CalcdrA1A2A3(5.0), cam.CalcdrA1A2(5.0) + cam.a3 * (r2 * r2 * r2 - 144.0 * 144.0 * 144.0));
  double tx, ty;
  cam.CalcTanDistort(tx, ty, 3.0, 4.0, 5.0);
  EXPECT_DOUBLE_EQ(tx, cam.c1 * (18.0 + 25.0) + 2.0 * cam.c2 * 12.0);
  EXPECT_DOUBLE_EQ(ty, cam.c2 * (32.0 + 25.0) + 2.0 * cam.c1 * 12.0);
  EXPECT_DOUBLE_EQ(cam.CalcdrAffin(3.0, 4.0), 3.0 * cam.b1 + 4.0 * cam.b2);

  double dx, dy;
  const double e = cam.CalcDistortA1A2(dx, dy, 3.0, 4.0);
  EXPECT_DOUBLE_EQ(dx, -3.0 * e);
  EXPECT_DOUBLE_EQ(dy, -4.0 * e);
  // At r = 0 the affine term divides by 1, and every term is 0.
  EXPECT_EQ(cam.CalcDistortA1A2A3B1B2C1C2(dx, dy, 0.0, 0.0), 0.0);
  EXPECT_EQ(dx, 0.0);
  EXPECT_EQ(dy, 0.0);
  const double q = cam.CalcDistortA1A2A3B1B2C1C2(dx, dy, 3.0, 4.0);
  const double f = cam.CalcdrAffin(3.0, 4.0), e3 = cam.CalcdrA1A2A3(5.0);
  EXPECT_DOUBLE_EQ(dx, -(3.0 * f / 5.0 + 3.0 * e3 + tx));
  EXPECT_DOUBLE_EQ(dy, -(4.0 * f / 5.0 + 4.0 * e3 + ty));
  EXPECT_DOUBLE_EQ(q, dx * dx + dy * dy);
}

TEST(VxCamera, AdjustByMode) {
  const double x = 7.25, y = -4.5;
  struct Case {
    const char* what;
    unsigned int id;
    int mode;
    bool ok;
    double ex, ey;
  };
  const double a1 = -0.00012, a2 = 2.3e-7, r0 = 10.0, xh = 0.012, yh = -0.031, xz = 0.5, yz = -0.25;
  auto e = [&](double X, double Y) {
    const double r2 = X * X + Y * Y;
    return a1 * (r2 - r0 * r0) + a2 * (r2 * r2 - r0 * r0 * r0 * r0);
  };
  const double X = x - xh, Y = y - yh;
  const double ez = e(x - xh, y - yh);
  const Case cases[] = {
      {"own model", 1, 0, true, X - e(X, Y) * X, Y - e(X, Y) * Y},
      {"Zori: radial about (xh, yh), reduced to the Zori point", 1, 1, true, (x - xz) * (1 - ez), (y - yz) * (1 - ez)},
      {"pinhole", 1, 3, false, x, y},
      {"unknown code", 1, 7, false, x, y},
      {"Id 0", 0, 0, false, x, y},
  };
  for (const Case& c : cases) {
    VxCamera cam(c.id, 24.0, xh, yh, a1, a2, r0, "");
    cam.mode = c.mode;
    cam.xhZori = xz;
    cam.yhZori = yz;
    double px = x, py = y;
    EXPECT_EQ(cam.Adjust(&px, &py), c.ok) << c.what;
    EXPECT_NEAR(px, c.ex, 1e-13) << c.what;
    EXPECT_NEAR(py, c.ey, 1e-13) << c.what;
  }

  // At the principal point the radial term is 0 whatever r0 says.
  VxCamera own = OwnModel();
  double px = own.xh, py = own.yh;
  EXPECT_TRUE(own.Adjust(&px, &py));
  EXPECT_EQ(px, 0.0);
  EXPECT_EQ(py, 0.0);
  VxCamera cap = CapCamera();
  px = cap.xh;
  py = cap.yh;
  EXPECT_TRUE(cap.Adjust(&px, &py));
  EXPECT_EQ(px, 0.0);
  EXPECT_EQ(py, 0.0);
}

// The CAP correction solves d = D(X0 + d). The expected values were computed
// once outside this code base with the damped steps (weights 1 ... 9, else
// 10; until a step is below 1e-9 mm, at most 40 rounds); they agree with the
// fixed point of plain substitution (500 rounds) to 1e-9 mm.
TEST(VxCamera, AdjustCapAgainstPrecomputedValues) {
  const struct {
    double x, y, ex, ey;
  } points[] = {
      {0.0, 0.0, -0.011827979798421977, 0.03055559014160068},
      {5.0, 3.0, 4.9322386294802607, 2.997619896083445},
      {-17.0, 11.0, -17.43611288912421, 11.306102108220253},
      {21.9, -21.9, 23.226564126250256, -23.210969604834109},  // near a corner of the table square
      {-21.5, 21.8, -22.888402306705768, 23.223089520352524},
      {0.001, -0.002, -0.010842304871620821, 0.02858423652365855},
  };
  const VxCamera cam = CapCamera();
  for (const auto& p : points) {
    double x = p.x, y = p.y;
    ASSERT_TRUE(cam.Adjust(&x, &y));
    EXPECT_NEAR(x, p.ex, 1e-12) << p.x << " " << p.y;
    EXPECT_NEAR(y, p.ey, 1e-12) << p.x << " " << p.y;
    // The correction really is a fixed point of D at the corrected point.
    const double X0 = p.x - cam.xh, Y0 = p.y - cam.yh;
    double dx, dy;
    cam.CalcDistortA1A2A3B1B2C1C2(dx, dy, x, y);
    EXPECT_NEAR(X0 + dx, x, 2e-9);
    EXPECT_NEAR(Y0 + dy, y, 2e-9);
  }
}

TEST(VxCamera, AdjustOnPointsAndLists) {
  const VxCamera cam = OwnModel();
  VxPointList list;
  list.Add(new VxPoint(1, 3.0, 4.0));
  list.Add(new VxPoint(2, -8.0, 1.0));
  EXPECT_TRUE(cam.Adjust(&list));
  double x = 3.0, y = 4.0;
  cam.Adjust(&x, &y);
  EXPECT_EQ(list.First()->X, x);
  EXPECT_EQ(list.First()->Y, y);
  EXPECT_TRUE(cam.InvAdjust(&list));
  EXPECT_NEAR(list.First()->X, 3.0, 1e-6);
  EXPECT_NEAR(list.Last()->Y, 1.0, 1e-6);
  EXPECT_FALSE(cam.Adjust(static_cast<VxPointList*>(nullptr)));
  EXPECT_FALSE(cam.InvAdjust(static_cast<VxPointList*>(nullptr)));
  // The list forms ignore single failures.
  VxCamera none;
  EXPECT_TRUE(none.Adjust(&list));
  VxPoint p(1, 2.0, 3.0);
  EXPECT_FALSE(none.Adjust(&p));
  EXPECT_FALSE(none.InvAdjust(&p));
  EXPECT_EQ(p.X, 2.0);
}

namespace {

// InvAdjust(Adjust(p)) over a 50 x 50 grid of the table square (inside it by
// half a cell); returns the largest difference, -1 when a point failed.
double RoundTripError(const VxCamera& forward, const VxCamera& inverse) {
  const double a = inverse.GetInvAdjustExtent();
  double worst = 0.0;
  for (int i = 0; i < 50; ++i) {
    for (int j = 0; j < 50; ++j) {
      const double x = -a + (i + 0.5) * 2.0 * a / 50.0;
      const double y = -a + (j + 0.5) * 2.0 * a / 50.0;
      double px = x, py = y;
      forward.Adjust(&px, &py);
      if (std::fabs(px) >= a || std::fabs(py) >= a) continue;  // the image of the corner lies outside the square
      if (!inverse.InvAdjust(&px, &py)) return -1.0;
      worst = std::max(worst, std::max(std::fabs(px - x), std::fabs(py - y)));
    }
  }
  return worst;
}

}  // namespace

TEST(VxCamera, InvAdjustRoundTripsToBelowOneNanometre) {
  VxCamera::DeleteInvAdjustTables();
  VxCamera own = OwnModel();
  own.rmax = 21.0;
  EXPECT_LT(RoundTripError(own, own), 1e-6);
  const VxCamera zori = ZoriCamera();
  EXPECT_LT(RoundTripError(zori, zori), 1e-6);
  const VxCamera cap = CapCamera();
  EXPECT_LT(RoundTripError(cap, cap), 1e-6);
  // An unknown code inverts the own radial model by iteration.
  VxCamera unknown = OwnModel();
  unknown.mode = 9;
  unknown.rmax = 21.0;
  EXPECT_LT(RoundTripError(own, unknown), 1e-6);
}

TEST(VxCamera, InvAdjustAtTheEdgeOfTheTableSquare) {
  VxCamera::DeleteInvAdjustTables();
  VxCamera cam = OwnModel();
  cam.rmax = 20.0;
  double x = 20.0, y = 1.0;
  EXPECT_FALSE(cam.InvAdjust(&x, &y));
  EXPECT_EQ(x, 20.0);
  EXPECT_EQ(y, 1.0);
  x = 1.0;
  y = -20.0;
  EXPECT_FALSE(cam.InvAdjust(&x, &y));
  x = std::nextafter(20.0, 0.0);
  y = 1.0;
  EXPECT_TRUE(cam.InvAdjust(&x, &y));
  double ax = x, ay = y;
  cam.Adjust(&ax, &ay);
  EXPECT_NEAR(ax, std::nextafter(20.0, 0.0), 1e-7);
  x = NAN;
  EXPECT_FALSE(cam.InvAdjust(&x, &y));
}

// With a1 > 0 the own radial model turns back at r = 1/sqrt(3 a1), 11.5 mm
// here, inside the default table square of +-30 mm: a corrected point then
// has a second measured point beyond the fold, or only such points. The
// inverse answers the measured point before the fold or fails.
TEST(VxCamera, InvAdjustWhereTheDistortionFoldsBack) {
  VxCamera::DeleteInvAdjustTables();
  const VxCamera folded(9, 30.0, 0.0, 0.0, 2.5e-3, 0.0, 0.0, "");
  ASSERT_EQ(folded.GetInvAdjustExtent(), 30.0);
  const double foldRadius = 1.0 / std::sqrt(3.0 * 2.5e-3);

  // Round trips of measured points before the fold, the once far-off
  // answer (-0.89, -0.61) among the corrected ones.
  struct Case {
    double x, y;  // measured
  };
  const Case before[] = {{0.0, 0.0}, {-0.8918, -0.6118}, {5.0, -3.0}, {-9.0, 2.0}, {7.0, 7.0}, {0.5, 9.5}};
  for (const Case& c : before) {
    double x = c.x, y = c.y;
    folded.Adjust(&x, &y);
    ASSERT_TRUE(folded.InvAdjust(&x, &y)) << c.x << ", " << c.y;
    EXPECT_NEAR(x, c.x, 1e-6) << c.x << ", " << c.y;
    EXPECT_NEAR(y, c.y, 1e-6) << c.x << ", " << c.y;
  }
  double x = -0.89, y = -0.61;
  ASSERT_TRUE(folded.InvAdjust(&x, &y));
  EXPECT_LT(std::hypot(x, y), foldRadius);
  double ax = x, ay = y;
  folded.Adjust(&ax, &ay);
  EXPECT_NEAR(ax, -0.89, 1e-6);
  EXPECT_NEAR(ay, -0.61, 1e-6);

  // Corrected points beyond the largest radius the model reaches before
  // the fold (2/3 of the fold radius, 7.7 mm) have measured points only
  // beyond it: no answer, the point unchanged.
  const Case beyond[] = {{9.0, 0.0}, {6.0, 6.0}, {0.0, -12.0}, {-20.0, 15.0}};
  for (const Case& c : beyond) {
    x = c.x;
    y = c.y;
    EXPECT_FALSE(folded.InvAdjust(&x, &y)) << c.x << ", " << c.y << " -> " << x << ", " << y;
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

TEST(VxCamera, InvAdjustExtentRules) {
  VxCamera::DeleteInvAdjustTables();
  struct Case {
    const char* what;
    int mode;
    double rmax, extent;
    double x;  // a corrected point
    bool ok;
  };
  const Case cases[] = {
      {"own model without rmax: 30", 0, 0.0, 30.0, 25.0, true},
      {"own model without rmax, beyond 30", 0, 0.0, 30.0, 31.0, false},
      {"Zori without rmax: 8", 1, 0.0, 8.0, 7.5, true},
      {"Zori without rmax, beyond 8", 1, 0.0, 8.0, 8.5, false},
      {"CAP without rmax: no inverse", 2, 0.0, 0.0, 0.0, false},
      {"unknown code: the iteration needs no table", 5, 0.0, 0.0, 0.0, true},
      {"rmax given", 2, 12.0, 12.0, 11.0, true},
  };
  for (const Case& c : cases) {
    VxCamera cam(6, 30.0, 0.0, 0.0, 0.0, 0.0, 0.0, "");
    cam.mode = c.mode;
    cam.rmax = c.rmax;
    EXPECT_EQ(cam.GetInvAdjustExtent(), c.extent) << c.what;
    double x = c.x, y = 0.0;
    EXPECT_EQ(cam.InvAdjust(&x, &y), c.ok) << c.what;
  }
  // Id 0 inverts nothing; the pinhole camera leaves the point and reports
  // success.
  VxCamera none;
  double x = 1.0, y = 2.0;
  EXPECT_FALSE(none.InvAdjust(&x, &y));
  VxCamera pinhole(7, 50.0, 0.1, 0.1, 1e-4, 0.0, 0.0, "");
  pinhole.SetPinholeCamera();
  EXPECT_FALSE(pinhole.Adjust(&x, &y));
  EXPECT_TRUE(pinhole.InvAdjust(&x, &y));
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 2.0);
}

TEST(VxCamera, UnknownCodeStartsFromTheLastInverseAndFallsBackToTheTable) {
  VxCamera::DeleteInvAdjustTables();
  VxCamera cam = OwnModel();
  cam.mode = 9;
  cam.rmax = 21.0;
  double x = 5.0, y = 6.0;
  ASSERT_TRUE(cam.InvAdjust(&x, &y));
  double inX, inY, outX, outY;
  cam.GetLastInverse(&inX, &inY, &outX, &outY);
  EXPECT_EQ(inX, 5.0);
  EXPECT_EQ(inY, 6.0);
  EXPECT_EQ(outX, x);
  EXPECT_EQ(outY, y);
  // A second point nearby starts from there and converges as well.
  double x2 = 5.3, y2 = 6.2;
  ASSERT_TRUE(cam.InvAdjust(&x2, &y2));
  VxCamera own = OwnModel();
  double ax = x2, ay = y2;
  own.Adjust(&ax, &ay);
  EXPECT_NEAR(ax, 5.3, 1e-6);
  EXPECT_NEAR(ay, 6.2, 1e-6);

  // Where the iteration diverges (its step grows by 3 |a1| r² > 1), the
  // table of the own radial model answers.
  VxCamera steep(8, 30.0, 0.0, 0.0, -0.01, 0.0, 0.0, "");
  steep.mode = 9;
  steep.rmax = 10.0;
  x = 9.5;
  y = 0.0;
  ASSERT_TRUE(steep.InvAdjust(&x, &y));
  EXPECT_GT(x, 6.0);
  steep.mode = 0;
  ax = x;
  ay = y;
  steep.Adjust(&ax, &ay);
  EXPECT_NEAR(ax, 9.5, 1e-7);
  EXPECT_NEAR(ay, 0.0, 1e-7);
}

TEST(VxCamera, CopiesAndAssignment) {
  VxCamera source = CapCamera();
  source.SetFlag(3);
  double x = 1.0, y = 2.0;
  ASSERT_TRUE(source.InvAdjust(&x, &y));

  VxCamera copy(source);
  EXPECT_EQ(copy.GetFlag(), 0);
  EXPECT_EQ(copy.GetId(), source.GetId());
  EXPECT_EQ(copy.GetName(), source.GetName());
  EXPECT_EQ(copy.c2, source.c2);
  EXPECT_EQ(copy.rmax, source.rmax);
  EXPECT_EQ(copy.mode, source.mode);
  double inX, inY, outX, outY;
  copy.GetLastInverse(&inX, &inY, &outX, &outY);
  EXPECT_EQ(inX + inY + outX + outY, 0.0);
  source.GetLastInverse(&inX, &inY, &outX, &outY);
  EXPECT_EQ(inX, 1.0);

  VxCamera target = OwnModel();
  target.SetFlag(4);
  target = source;
  EXPECT_EQ(target.GetFlag(), 4);
  EXPECT_EQ(target.mode, VxCameraModeCAP);
  EXPECT_EQ(target.b1, source.b1);
  target.GetLastInverse(&inX, &inY, &outX, &outY);
  EXPECT_EQ(inX, 0.0);
}

TEST(VxCamera, FirstAndNextByFlags) {
  TVxListHeader<VxCamera> list;
  VxCamera* a = list.Add(new VxCamera(1, 10, 0, 0, 0, 0, 0, "a"));
  VxCamera* b = list.Add(new VxCamera(2, 10, 0, 0, 0, 0, 0, "b"));
  VxCamera* c = list.Add(new VxCamera(3, 10, 0, 0, 0, 0, 0, "c"));
  b->SetFlag(1);
  c->SetFlag(3);
  EXPECT_EQ(a->First(1), b);
  EXPECT_EQ(b->First(1), b);
  EXPECT_EQ(b->Next(1), c);
  EXPECT_EQ(c->Next(1), nullptr);
  EXPECT_EQ(a->First(4), nullptr);
  EXPECT_EQ(a->First(2), c);
}

TEST(VxCamera, DebugLines) {
  DebugCapture dbg;
  VxCamera cam(1, 24.5, 0.01, -0.02, 0.0001, 0.00002, 10, "");
  cam.DbgPrintf("cam");
  cam.mode = 1;
  cam.DbgPrintf(nullptr);
  cam.mode = 2;
  cam.DbgPrintf("x");
  cam.mode = 3;
  cam.DbgPrintf("p");
  cam.mode = 4;
  cam.DbgPrintf("none");
  ASSERT_EQ(dbg.lines.size(), 4u);
  EXPECT_EQ(dbg.lines[0], "cam Vexa c 24.5000, xh 0.0100, yh -0.0200, a1 0.0001, a2 0.0000, r0 10.0000");
  EXPECT_EQ(dbg.lines[1],
            " Zori c 24.5000, xh 0.0100, yh -0.0200, a1 0.0001, a2 0.0000, r0 10.0000 | cZori 0.0000, xhZori "
            "0.0000, yhZori 0.0000");
  EXPECT_EQ(dbg.lines[2],
            "x CAP c 24.5000, xh 0.0100, yh -0.0200, a1 0.0001, a2 0.0000 a3 0.0000, r0 10.0, c1 "
            "0.0000, c2 0.0000, b1 0.0000, b2 0.0000");
  EXPECT_EQ(dbg.lines[3], "p Pinhole c 24.5000");
}

TEST(VxCamera, DbgTestInvAdjust) {
  VxCamera::DeleteInvAdjustTables();
  {
    // Without a square: the heading and the last line with the start
    // values.
    DebugCapture dbg;
    VxCamera cam = OwnModel();
    cam.DbgTestInvAdjust(0.0);
    ASSERT_EQ(dbg.lines.size(), 2u);
    EXPECT_EQ(dbg.lines[0], "Valid x1 y2 -> adjust -> invadjust -> diff");
    EXPECT_EQ(dbg.lines[1], "Max Diff:   0.00000  0.00000");
  }
  DebugCapture dbg;
  VxCamera cam = OwnModel();
  cam.DbgTestInvAdjust(2.0);  // 8 x 8 points
  ASSERT_EQ(dbg.lines.size(), 66u);
  EXPECT_EQ(dbg.lines[1].substr(0, 18), "( -2.00  -2.00) ->");
  EXPECT_NE(dbg.lines[1].find(" \xC2\xB5m"), std::string::npos);
  // The refined inverse leaves differences far below a micrometre.
  double dx = 1, dy = 1;
  ASSERT_EQ(std::sscanf(dbg.lines.back().c_str(), "Max Diff: %lf %lf", &dx, &dy), 2);
  EXPECT_LT(dx, 1e-6);
  EXPECT_LT(dy, 1e-6);
}

TEST(VxCamera, DistortionCurveValues) {
  VxCamera cam = OwnModel();
  EXPECT_EQ(cam.Calc_drForGraph(3.0, 4.0), cam.CalcdrA1A2(5.0));
  cam.mode = VxCameraModeZori;
  EXPECT_EQ(cam.Calc_drForGraph(3.0, 4.0), cam.CalcdrA1A2(5.0));
  VxCamera cap = CapCamera();
  double x = 15.0, y = 0.0;
  cap.Adjust(&x, &y);
  const double d = std::hypot(x - 15.0, y);
  // Negative where the radial term is.
  EXPECT_EQ(cap.Calc_drForGraph(15.0, 0.0), cap.CalcdrA1A2A3(15.0, 0.0) < 0.0 ? -d : d);
  EXPECT_LT(cap.Calc_drForGraph(15.0, 0.0), 0.0);
  cap.mode = VxCameraModePinhole;
  EXPECT_EQ(cap.Calc_drForGraph(15.0, 0.0), 0.0);
}
