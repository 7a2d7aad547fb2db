// Plane rectification by points: a tilted façade against the rays'
// intersections and Eigen's homographies, noise and distortion
// compensation, the reference triple, failures and the generated measures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "compute/rectify/VxCalcVxspTrafo.h"
#include "compute/rectify/tests/RectifyOracle.h"
#include "compute/rectify/tests/support/PlaneScene.h"
#include "core/model/VxPhoto.h"

namespace {

using namespace rectify_test;

// Six pass points spread over the 4 x 3 grid of the façade.
const std::vector<unsigned int> kPass = {1, 4, 6, 7, 9, 12};

// The computation with its display hook counted.
class TestTrafo : public VxCalcVxspTrafo {
 public:
  using VxCalcVxspTrafo::GenerateMeasures;
  int displayed = 0;

 protected:
  bool DisplayGeneratedMeasures() override {
    ++displayed;
    return true;
  }
};

VxMatrix Sentinel(int n) {
  VxMatrix m(n, n);
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) m[r][c] = 10 * r + c;
  return m;
}

void ExpectSameMatrix(const VxMatrix& a, const VxMatrix& b) {
  ASSERT_EQ(a.GetZeilen(), b.GetZeilen());
  for (int r = 1; r <= a.GetZeilen(); ++r)
    for (int c = 1; c <= a.GetSpalten(); ++c) EXPECT_EQ(a[r][c], b[r][c]) << r << "," << c;
}

class RectifyByPoints : public ::testing::Test {
 protected:
  PlaneScene scene{TiltedFacade(0.35, 0.25)};
  VxPhoto* photo = scene.Photo(1);
  TestTrafo trafo;

  void Prepare(const std::vector<unsigned int>& ids, bool compensate) {
    VxPointList pass = scene.Points(ids);
    ASSERT_TRUE(trafo.CalcPlaneFromFilteredPoints(&pass, false, false));
    trafo.SetDistortCameraParam(photo->GetCamera());
    trafo.SetDistortCameraFlag(compensate);
  }

  VxPoint Rectified(double x, double y) {
    const VxPoint in(0, x, y);
    VxPoint out;
    trafo.Transform(&in, &out);
    return out;
  }

  // Where the ray of the image point meets the façade.
  VxPoint Sip(double x, double y) {
    VxPoint p(0, x, y);
    photo->GetCamera().Adjust(&p);
    VxPoint out;
    EXPECT_TRUE(photo->CalcSip(&out, scene.Plane(), &p));
    return out;
  }

  // The largest distance between rectified and intersected points over
  // the images of a grid of façade points.
  double MaxGridError() {
    const PlaneSceneOptions& o = scene.Options();
    double worst = 0.0;
    for (double a = -o.halfWidth; a <= o.halfWidth; a += o.halfWidth / 4)
      for (double b = 0.0; b <= o.height; b += o.height / 8) {
        VxPoint image = scene.At(a, b);
        photo->ConvertBiko(&image, ObjectToBiko);
        const VxPoint p = Rectified(image.X, image.Y), q = Sip(image.X, image.Y);
        worst = std::max(worst, std::hypot(p.X - q.X, p.Y - q.Y, p.Z - q.Z));
      }
    return worst;
  }

  // The measurements of the pass points (corrected for distortion when
  // asked) and the pass points in the plane system.
  std::vector<Pair> Pairs(bool corrected) {
    VxMatrix toPlane(trafo.GetTransMat());
    toPlane.Invert();
    std::vector<Pair> pairs;
    for (const VxPoint* m = photo->GetMeasureList()->First(); m; m = m->Next()) {
      const VxPoint* pass = trafo.GetPassPoints().Find(m->GetId());
      if (!pass) continue;
      VxPoint image(*m), plane(*pass);
      if (corrected) photo->GetCamera().Adjust(&image);
      toPlane.PTrans3D(&plane);
      pairs.push_back({image.X, image.Y, plane.X, plane.Y});
    }
    return pairs;
  }
};

TEST_F(RectifyByPoints, TiltedFacadeLandsOnTheRaysIntersections) {
  Prepare(kPass, true);
  scene.MeasureInPhoto(1, kPass);
  ASSERT_TRUE(trafo.DoCalcTrafoByPoints(photo, false));
  ASSERT_EQ(trafo.GetStatus(), CalcVxspOk);
  EXPECT_TRUE(trafo.IsVxspPlaneValid());
  EXPECT_FALSE(trafo.IsVxspPlaneWarning());
  EXPECT_LT(MaxGridError(), 1e-9 * scene.Size());

  // The plane system: its z = 0 is the façade.
  VxMatrix toPlane(trafo.GetTransMat());
  toPlane.Invert();
  for (unsigned int id = 1; id <= 12; ++id) {
    VxPoint p = *scene.Points({id}).First();
    toPlane.PTrans3D(&p);
    EXPECT_NEAR(p.Z, 0.0, 1e-12 * scene.Size()) << id;
  }

  // The matrix is the homography of the corrected pairs.
  const std::vector<Pair> pairs = Pairs(true);
  ASSERT_EQ(pairs.size(), kPass.size());
  const Homography dlt = DltHomography(pairs);
  Homography ours;
  for (int i = 0; i < 9; ++i) ours[i] = trafo.GetVxspMat()[i / 3 + 1][i % 3 + 1];
  ours = Normalised(ours, dlt);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(ours[i], dlt[i], 1e-9) << i;

  // The polygons: pass points (numbered X, Y, Z) and measurements.
  EXPECT_EQ(trafo.GetPPList().GetMode(), VXPolygonMode3dNumbered);
  EXPECT_EQ(trafo.GetPPList().Count(), 6);
  EXPECT_EQ(trafo.GetBikoList().GetMode(), VXPolygonMode2dNumbered);
  EXPECT_EQ(trafo.GetBikoList().Count(), 6);
  EXPECT_EQ(trafo.GetBikoList().First()->X, photo->GetMeasureList()->First()->X);
  // The estimator keeps no pointer to the plane-system points (it is back
  // on its own empty list).
  EXPECT_TRUE(trafo.GetEstimator().GetPPList()->IsEmpty());
}

TEST_F(RectifyByPoints, NoiseGivesTheResidualsOfTheLeastSquaresFit) {
  const double noise = 0.002;  // 2 µm
  Prepare(kPass, true);
  scene.MeasureInPhoto(1, kPass, noise, 42);
  ASSERT_TRUE(trafo.DoCalcTrafoByPoints(photo, false));
  ASSERT_EQ(trafo.GetStatus(), CalcVxspOk);

  // The same linearised model solved by Eigen's QR.
  const std::vector<Pair> pairs = Pairs(true);
  const auto c = LinearisedProjective(pairs);
  const VxMatrix& h = trafo.GetVxspMat();
  const double ours[8] = {h[1][1], h[1][2], h[1][3], h[2][1], h[2][2], h[2][3], h[3][1], h[3][2]};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(ours[i], c[i], 1e-7 * (std::fabs(c[i]) + 1e-3)) << i;

  // Each measurement's residual is its rectified corrected position minus
  // its plane point; the root mean squares are the estimator's.
  double sx = 0.0, sy = 0.0;
  size_t i = 0;
  for (const VxPoint* m = photo->GetMeasureList()->First(); m; m = m->Next(), ++i) {
    double X = pairs[i].x, Y = pairs[i].y;
    h.PTrans2D(&X, &Y);
    EXPECT_NEAR(m->Dx, X - pairs[i].X, 1e-9) << m->GetId();
    EXPECT_NEAR(m->Dy, Y - pairs[i].Y, 1e-9) << m->GetId();
    EXPECT_TRUE(m->IsFlagSet(VxCalcTrafo2D::FlagResidual));
    sx += m->Dx * m->Dx;
    sy += m->Dy * m->Dy;
  }
  EXPECT_NEAR(trafo.GetEstimator().GetResidualX(), std::sqrt(sx / 6), 1e-12);
  EXPECT_NEAR(trafo.GetEstimator().GetResidualY(), std::sqrt(sy / 6), 1e-12);
  // The noise seen in the object (about 25 m / 24 mm per mm of image).
  const double objectNoise = noise * 25.0 / 24.0;
  const double rms = std::hypot(trafo.GetEstimator().GetResidualX(), trafo.GetEstimator().GetResidualY());
  EXPECT_GT(rms, 0.05 * objectNoise);
  EXPECT_LT(rms, 3.0 * objectNoise);
}

TEST_F(RectifyByPoints, DistortionCompensation) {
  scene.MeasureInPhoto(1, kPass);
  const VxPointList before(*photo->GetMeasureList());

  // Off: the fit absorbs what it can of the distortion; the rest stays.
  Prepare(kPass, false);
  ASSERT_TRUE(trafo.DoCalcTrafoByPoints(photo, false));
  ASSERT_EQ(trafo.GetStatus(), CalcVxspOk);
  const double off = MaxGridError();
  // The largest distortion among the façade's corners, seen in the object.
  double distortion = 0.0;
  for (unsigned int id : {1u, 4u, 9u, 12u}) {
    VxPoint image = *scene.Points({id}).First(), corrected;
    photo->ConvertBiko(&image, ObjectToBiko);
    corrected = image;
    photo->GetCamera().Adjust(&corrected);
    distortion = std::max(distortion, std::hypot(corrected.X - image.X, corrected.Y - image.Y) * 25.0 / 24.0);
  }
  EXPECT_GT(off, 1e-3 * distortion);
  EXPECT_LT(off, 3.0 * distortion);

  // On: exact, and x and y of the measurements come back bit for bit.
  Prepare(kPass, true);
  ASSERT_TRUE(trafo.CalcTrafoByPoints());
  EXPECT_LT(MaxGridError(), 1e-9 * scene.Size());
  EXPECT_GT(off, 1e4 * MaxGridError());
  const VxPoint* b = before.First();
  for (const VxPoint* m = photo->GetMeasureList()->First(); m; m = m->Next(), b = b->Next()) {
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(m->X, b->X);
    EXPECT_EQ(m->Y, b->Y);
  }
}

TEST_F(RectifyByPoints, Failures) {
  Prepare(kPass, true);
  VxMatrix vxsp = Sentinel(3), trans = Sentinel(4);
  trafo.SetVxspMat(vxsp);
  trafo.SetTransMat(trans);

  // No photo yet.
  EXPECT_FALSE(trafo.CalcTrafoByPoints());
  EXPECT_EQ(trafo.GetStatus(), CalcVxspNoPhoto);

  // Exactly three measured pass points (none projected: no orientation).
  scene.MeasureInPhoto(1, {1, 4, 12});
  photo->SetHasAOR(false);
  EXPECT_TRUE(trafo.DoCalcTrafoByPoints(photo, false));  // the status tells
  EXPECT_EQ(trafo.GetStatus(), CalcVxspTooLessPoints);
  EXPECT_FALSE(trafo.IsVxspPlaneValid());
  ExpectSameMatrix(trafo.GetVxspMat(), vxsp);
  ExpectSameMatrix(trafo.GetTransMat(), trans);

  // Nothing to generate for a photo without orientation, measurements or
  // image measurements of pass points: false, no display.
  photo->GetMeasureList()->Destroy();
  trafo.displayed = 0;
  EXPECT_FALSE(trafo.DoCalcTrafoByPoints(photo, false));
  EXPECT_EQ(trafo.displayed, 0);
  EXPECT_TRUE(photo->GetMeasureList()->IsEmpty());
  EXPECT_FALSE(trafo.DoCalcTrafoByPoints(nullptr, true));
}

// --- the reference triple, on a photo without orientation whose object
// points are the image points scaled and moved in the plane z = 0

struct TripleCase {
  const char* what;
  std::vector<std::array<double, 2>> image;  // ids 1, 2, ...
  bool fitReference;
  bool ok;
  unsigned int triple[3];
};

VxPoint ObjectOf(const std::array<double, 2>& p, unsigned int id) {
  return VxPoint(id, 2.0 * p[0] + 1.0, 2.0 * p[1] + 3.0, 0.0);
}

TEST(VxCalcVxspTrafoTriple, ChosenFromTheImageQuadrants) {
  const TripleCase cases[] = {
      {"four quadrants: the farthest of Q2, Q3, Q0",
       {{-2, -1}, {2, -1.5}, {1.5, 2}, {-1, 1.2}, {0.2, 0.1}},
       false,
       true,
       {1, 2, 3}},
      {"two quadrants: both farthest, then the nearest of the first",
       {{1, 1}, {2, 2.5}, {-1, -1.2}, {-2, -2.6}},
       false,
       true,
       {2, 4, 1}},
      {"a quadrant of one point: three distinct points",
       {{3, 3}, {-1, -0.5}, {-0.5, -1.5}, {-1.5, -1}},
       false,
       true,
       {1, 4, 2}},
      {"collinear points", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, false, false, {}},
      {"the plane fit's triple", {{-2, -1}, {2, -1.5}, {1.5, 2}, {-1, 1.2}, {0.2, 0.1}}, true, true, {1, 2, 3}},
      {"the plane fit's triple, another order",
       {{-1, 1.2}, {2, -1.5}, {0.2, 0.1}, {-2, -1}, {1.5, 2}},
       true,
       true,
       {1, 2, 3}},
  };
  for (const TripleCase& c : cases) {
    VxPhoto photo(1);
    VxPointList objects;
    unsigned int id = 1;
    for (const auto& p : c.image) {
      photo.GetMeasureList()->Add(new VxPoint(id, p[0], p[1], 0.0));
      objects.Add(ObjectOf(p, id++));
    }
    VxCalcVxspTrafo trafo;
    // Collinear object points fit no plane: the plane points are given
    // directly then.
    if (!trafo.CalcPlaneFromFilteredPoints(&objects, false, false)) *trafo.GetPointsInVxPlane() = objects;
    trafo.SetFitReferencePoints(c.fitReference);
    EXPECT_EQ(trafo.DoCalcTrafoByPoints(&photo, false), true) << c.what;
    EXPECT_EQ(trafo.GetStatus(), c.ok ? CalcVxspOk : CalcVxspNoPhoto) << c.what;
    if (!c.ok) continue;
    // The plane system's origin is the first reference point, its +x
    // axis runs to the second, the third lies on +y.
    VxMatrix toPlane(trafo.GetTransMat());
    toPlane.Invert();
    VxPoint p[3];
    for (int i = 0; i < 3; ++i) {
      p[i] = ObjectOf(c.image[c.triple[i] - 1], c.triple[i]);
      toPlane.PTrans3D(&p[i]);
    }
    EXPECT_NEAR(p[0].X, 0.0, 1e-12) << c.what;
    EXPECT_NEAR(p[0].Y, 0.0, 1e-12) << c.what;
    EXPECT_GT(p[1].X, 0.0) << c.what;
    EXPECT_NEAR(p[1].Y, 0.0, 1e-12) << c.what;
    EXPECT_GT(p[2].Y, 0.0) << c.what;
    for (const VxPoint& q : p) EXPECT_NEAR(q.Z, 0.0, 1e-12) << c.what;
  }
}

TEST(VxCalcVxspTrafoTriple, FailedEstimateLeavesEverythingAndRestoresTheMeasurements) {
  // Three of four points on a line: the triple is fine, the projective
  // estimate fails.
  const std::vector<std::array<double, 2>> image = {{-1, -1}, {1, -1}, {1, 1}, {0, -1}};
  VxPhoto photo(1);
  VxPointList objects;
  unsigned int id = 1;
  for (const auto& p : image) {
    photo.GetMeasureList()->Add(new VxPoint(id, p[0], p[1], 0.0));
    objects.Add(ObjectOf(p, id++));
  }
  VxCalcVxspTrafo trafo;
  ASSERT_TRUE(trafo.CalcPlaneFromFilteredPoints(&objects, false, false));
  // A camera without distortion keeps the three points on their line.
  trafo.SetDistortCameraParam(VxCamera(1, 24.0, 0.012, -0.008, 0.0, 0.0, 8.0, "pinhole"));
  trafo.SetDistortCameraFlag(true);
  ASSERT_TRUE(trafo.CompensateDistortion());
  VxMatrix vxsp = Sentinel(3), trans = Sentinel(4);
  trafo.SetVxspMat(vxsp);
  trafo.SetTransMat(trans);
  trafo.GetPPList().AddPoint(VxPoint(9, 1, 2, 3));
  const VxPointList before(*photo.GetMeasureList());

  EXPECT_TRUE(trafo.DoCalcTrafoByPoints(&photo, false));
  EXPECT_EQ(trafo.GetStatus(), CalcVxspTooLessPoints);
  ExpectSameMatrix(trafo.GetVxspMat(), vxsp);
  ExpectSameMatrix(trafo.GetTransMat(), trans);
  ASSERT_EQ(trafo.GetPPList().Count(), 1);
  EXPECT_EQ(trafo.GetPPList().First()->GetId(), 9u);
  EXPECT_EQ(trafo.GetBikoList().Count(), 0);
  const VxPoint* b = before.First();
  for (const VxPoint* m = photo.GetMeasureList()->First(); m; m = m->Next(), b = b->Next()) {
    EXPECT_EQ(m->X, b->X);
    EXPECT_EQ(m->Y, b->Y);
  }
  EXPECT_TRUE(trafo.GetEstimator().GetPPList()->IsEmpty());
}

// --- generated measures

TEST_F(RectifyByPoints, GeneratedMeasures) {
  // Pass points 1, 4, 6, 7, 9, 12 and 99 behind the camera.
  Prepare(kPass, true);
  VxPoint behind = scene.At(0.0, 5.0, 99);
  {
    // Twice the station's distance behind it.
    const VxVector& X0 = photo->GetPosAOR();
    behind.X = 3 * X0[1] - 2 * behind.X;
    behind.Y = 3 * X0[2] - 2 * behind.Y;
    behind.Z = 3 * X0[3] - 2 * behind.Z;
  }
  trafo.GetPassPoints().Add(behind);

  // 7 only in another trafo of the photo, 9 nowhere but in the object, 4
  // measured (which wins over its image measurement).
  delete photo->SubtractImo(7);
  delete photo->SubtractImo(9);
  VxVxspTrafo other;
  other.GetBikoList().AddPoint(VxPoint(7, 1.5, 2.5));
  photo->AddVxspTrafo(other, true);
  photo->GetMeasureList()->Destroy();
  photo->GetMeasureList()->Add(new VxPoint(4, 5.0, 5.0));

  ASSERT_EQ(trafo.GenerateMeasures(photo, true), 6);
  VxPointList& generated = trafo.GetGeneratedMeasures();
  ASSERT_EQ(generated.Count(), 5);
  const unsigned int order[] = {1, 6, 12, 7, 4};
  const VxPoint* g = generated.First();
  for (unsigned int id : order) {
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetId(), id);
    g = g->Next();
  }
  EXPECT_EQ(generated.Find(4)->X, 5.0);
  EXPECT_EQ(generated.Find(7)->Y, 2.5);
  EXPECT_EQ(generated.Find(1)->X, photo->FindImo(1)->X);
  ASSERT_EQ(trafo.GetGeneratedObjectMeasures().Count(), 1);
  VxPoint expected9 = *scene.Points({9}).First();
  photo->ConvertBiko(&expected9, ObjectToPixel);
  EXPECT_NEAR(trafo.GetGeneratedObjectMeasures().First()->X, expected9.X, 1e-9);

  // Without the other sources: the measurement and the projected rest.
  EXPECT_EQ(trafo.GenerateMeasures(photo, false), 6);
  EXPECT_EQ(trafo.GetGeneratedMeasures().Count(), 1);
  EXPECT_EQ(trafo.GetGeneratedObjectMeasures().Count(), 5);
  EXPECT_EQ(trafo.GetGeneratedObjectMeasures().Find(99), nullptr);

  // Without exterior orientation nothing is projected.
  photo->SetHasAOR(false);
  EXPECT_EQ(trafo.GenerateMeasures(photo, true), 5);
  EXPECT_TRUE(trafo.GetGeneratedObjectMeasures().IsEmpty());
  photo->SetHasAOR(true);

  // The computation puts all of them into the photo: the projected ones
  // in image coordinates; it shows them twice.
  trafo.displayed = 0;
  EXPECT_TRUE(trafo.DoCalcTrafoByPoints(photo, true));
  EXPECT_EQ(trafo.displayed, 2);
  EXPECT_EQ(photo->GetMeasureList()->Count(), 6);
  VxPoint image9 = *scene.Points({9}).First();
  photo->ConvertBiko(&image9, ObjectToBiko);
  ASSERT_NE(photo->GetMeasureList()->Find(9), nullptr);
  EXPECT_NEAR(photo->GetMeasureList()->Find(9)->X, image9.X, 1e-9);
  EXPECT_NEAR(photo->GetMeasureList()->Find(9)->Y, image9.Y, 1e-9);
  EXPECT_TRUE(trafo.GetGeneratedObjectMeasures().IsEmpty());
  // Point 4 measured at a wrong place: valid, with its residual.
  EXPECT_EQ(trafo.GetStatus(), CalcVxspOk);
  EXPECT_GT(std::hypot(photo->GetMeasureList()->Find(4)->Dx, photo->GetMeasureList()->Find(4)->Dy), 0.1);
}

}  // namespace
