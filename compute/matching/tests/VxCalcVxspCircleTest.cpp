// The rectification plane from a circle of known diameter: rim points
// measured in a photo of the circle (seen through known projective maps)
// give a plane in which the rim lies at the circle's radius, turned the same
// way as in the photo; the photo's measurements are never changed.
#include "compute/matching/VxCalcVxspTrafoGUI.h"
#include "core/geometry/VxTrafo2d.h"
#include "core/model/VxPhoto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

VxTrafo2d Affine(const double (&m)[9]) {
  VxMatrix matrix(3, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) matrix[r + 1][c + 1] = m[3 * r + c];
  VxTrafo2d t;
  t.SetFromMatrix(matrix, VxTrafo2DAffin);
  return t;
}

// A photo of 600 x 400 pixels of 0.01 mm about the frame's centre.
void MakePhoto(VxPhoto& photo) {
  photo.SetDigiRegion(VxRegion(0, 0, 599, 399));
  photo.SetReseauPreTrafo(Affine({0.01, 0, -3.0, 0, 0.01, -2.0, 0, 0, 1}));
  photo.SetReseauMainTrafo(Affine({1, 0, 0, 0, 1, 0, 0, 0, 1}));
  photo.CalcBikoRegionFromDigiRegion();
}

// How the circle's plane is seen: plane (x, y) -> image coordinates.
struct View {
  const char* name;
  double h[9];
};

void Project(const View& view, double x, double y, double& u, double& v) {
  const double* h = view.h;
  const double w = h[6] * x + h[7] * y + h[8];
  u = (h[0] * x + h[1] * y + h[2]) / w;
  v = (h[3] * x + h[4] * y + h[5]) / w;
}

// Rim points at the angles (degrees, counter-clockwise in the plane) with a
// little noise (image mm).
void MeasureRim(VxPhoto& photo, const View& view, double r, const std::vector<double>& angles, double noise) {
  unsigned id = 1;
  for (double a : angles) {
    double u = 0, v = 0;
    const double t = a * std::numbers::pi / 180.0;
    Project(view, r * std::cos(t), r * std::sin(t), u, v);
    // A fixed pattern of noise, the same every run.
    u += noise * std::sin(7.1 * id);
    v += noise * std::cos(3.3 * id);
    photo.GetMeasureList()->Add(new VxPoint(id++, u, v));
  }
}

double SignedArea(const std::vector<VxPoint>& p) {
  double a = 0.0;
  for (size_t i = 0; i < p.size(); ++i) {
    const VxPoint& s = p[i];
    const VxPoint& t = p[(i + 1) % p.size()];
    a += s.X * t.Y - t.X * s.Y;
  }
  return a / 2.0;
}

std::vector<VxPoint> Copy(const VxPointList& list) {
  std::vector<VxPoint> out;
  for (const VxPoint* p = list.First(); p; p = p->Next()) out.push_back(*p);
  return out;
}

void ExpectSameMeasures(const std::vector<VxPoint>& before, const VxPointList& after) {
  const std::vector<VxPoint> now = Copy(after);
  ASSERT_EQ(now.size(), before.size());
  for (size_t i = 0; i < now.size(); ++i) {
    EXPECT_EQ(now[i].GetId(), before[i].GetId());
    EXPECT_EQ(now[i].X, before[i].X);
    EXPECT_EQ(now[i].Y, before[i].Y);
  }
}

// Records what the computation shows.
class RecordingSink : public VxMeasureSymbolSink {
 public:
  void DeleteMeasureDrawItemSymbol(unsigned int, VxPhoto*, bool) override { symbols.clear(); }
  void DeleteSuggestDrawItemSymbol(unsigned int, VxPhoto*, bool) override {}
  void AddToMeasureDrawItemSymbol(VxPointList* points, VxPhoto*) override {
    for (const VxPoint* p = points->First(); p; p = p->Next()) symbols.push_back(*p);
  }
  void AddToSuggestSymbol(VxPointList*, VxPhoto*) override {}
  void RedrawPhotoImageView(VxPhoto*) override { ++redraws; }
  void ShowFittedEllipse(VxPhoto*, const VxPoint& e) override { ellipses.push_back(e); }

  std::vector<VxPoint> symbols, ellipses;
  int redraws = 0;
};

const View kViews[] = {
    {"straight on", {0.5, 0, 0.1, 0, 0.5, -0.2, 0, 0, 1}},
    {"turned and sheared", {0.4, -0.25, 0.3, 0.2, 0.35, 0.1, 0, 0, 1}},
    {"in perspective", {0.5, 0.05, 0.0, -0.02, 0.45, 0.1, 0.02, 0.03, 1}},
    {"seen from behind", {-0.45, 0.02, 0.2, 0.03, 0.5, 0.0, 0.01, -0.02, 1}},
};

TEST(VxCalcVxspCircle, FiveRimPointsGiveAPlaneWithTheRimAtTheRadius) {
  const double r = 2.0;  // a circle of 4 units
  for (const View& view : kViews)
    for (double noise : {0.0, 0.002}) {
      SCOPED_TRACE(testing::Message() << view.name << ", noise " << noise);
      VxPhoto photo(1);
      MakePhoto(photo);
      MeasureRim(photo, view, r, {10, 80, 150, 220, 290}, noise);
      const std::vector<VxPoint> before = Copy(*photo.GetMeasureList());

      RecordingSink sink;
      VxCalcVxspTrafoGUI calc;
      calc.SetMeasureGUI(&sink);
      ASSERT_TRUE(calc.DoCalcbyCircle(&photo, 2.0 * r));
      EXPECT_EQ(calc.GetStatus(), CalcVxspOk);
      ExpectSameMeasures(before, *photo.GetMeasureList());

      // The rim back at the radius, going round the same way; noise of
      // 0.002 mm in the photo (about 0.5 % of the image radius) moves a
      // rim point by at most about 1.5 %.
      const double tolerance = noise == 0.0 ? 1e-4 : 0.05;
      std::vector<VxPoint> image, plane;
      for (double a = 0.0; a < 360.0; a += 30.0) {
        double u = 0, v = 0;
        const double t = a * std::numbers::pi / 180.0;
        Project(view, r * std::cos(t), r * std::sin(t), u, v);
        const VxPoint seen(0, u, v, 0.0);
        image.push_back(seen);
        VxPoint p;
        calc.Transform(&seen, &p);
        EXPECT_NEAR(std::hypot(p.X, p.Y), r, tolerance * r) << a;
        EXPECT_NEAR(p.Z, 0.0, 1e-6);
        plane.push_back(p);
      }
      EXPECT_GT(SignedArea(image) * SignedArea(plane), 0.0) << "mirrored";

      // The measurement symbols drawn anew in pixels and the ellipse shown
      // once: centre in pixels, axes of the image ellipse in pixels.
      ASSERT_EQ(sink.symbols.size(), before.size());
      ASSERT_EQ(sink.ellipses.size(), 1u);
      const VxPoint& e = sink.ellipses[0];
      EXPECT_EQ(e.GetId(), 1u);
      VxPoint centre = e;
      photo.ConvertBiko(&centre, PixelToBiko);
      double cu = 0, cv = 0;
      Project(view, 0, 0, cu, cv);
      if (view.h[6] == 0.0 && view.h[7] == 0.0) {  // affine views keep the centre
        EXPECT_NEAR(centre.X, cu, 0.02);
        EXPECT_NEAR(centre.Y, cv, 0.02);
      }
      EXPECT_GT(e.Dx, 50.0);  // pixels of 0.01 mm: the image radius is about 1 mm
      EXPECT_GE(e.Dy, e.Dx);
      EXPECT_GE(sink.redraws, 1);
    }
}

TEST(VxCalcVxspCircle, TooFewOrUnusablePointsLeaveTheMeasurementsAsTheyWere) {
  struct Case {
    const char* name;
    std::vector<double> angles;
    double diameter;
    bool line;  // the points on a straight line
  };
  const Case cases[] = {
      {"four points", {0, 90, 180, 270}, 4.0, false},
      {"no diameter", {10, 80, 150, 220, 290}, 0.0, false},
      {"a line", {0, 1, 2, 3, 4, 5}, 4.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VxPhoto photo(1);
    MakePhoto(photo);
    if (c.line) {
      for (unsigned i = 0; i < c.angles.size(); ++i) photo.GetMeasureList()->Add(new VxPoint(i + 1, 0.1 * i, 0.2 * i));
    } else {
      MeasureRim(photo, kViews[0], 2.0, c.angles, 0.0);
    }
    const std::vector<VxPoint> before = Copy(*photo.GetMeasureList());
    RecordingSink sink;
    VxCalcVxspTrafoGUI calc;
    calc.SetMeasureGUI(&sink);
    EXPECT_FALSE(calc.DoCalcbyCircle(&photo, c.diameter));
    EXPECT_EQ(calc.GetStatus(), CalcVxspTooLessEllipsePoints);
    ExpectSameMeasures(before, *photo.GetMeasureList());
    EXPECT_TRUE(sink.ellipses.empty());
  }
  VxCalcVxspTrafoGUI calc;
  EXPECT_FALSE(calc.DoCalcbyCircle(nullptr, 4.0));
  EXPECT_EQ(calc.GetStatus(), CalcVxspTooLessEllipsePoints);
}

}  // namespace
