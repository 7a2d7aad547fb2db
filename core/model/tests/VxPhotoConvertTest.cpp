// Image-coordinate conversion: the modes on a digital and an analogue photo,
// round trips for every main transformation type, flipped rows, the
// collinearity step and the derived values.

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/VxRand.h"
#include "core/geometry/VxCalcTrafo2D.h"
#include "core/geometry/VxRotAOR.h"
#include "core/model/VxPhoto.h"

namespace {

// Compares the conversions of VxPhoto with the same steps done separately by 3 x 3 matrices and
// the camera's own Adjust and InvAdjust. The helpers build a digital photo with a pre
// transformation only and an analogue one with a main transformation of a chosen type. MatrixOf
// reads a transformation back as a matrix and Apply runs a point through it, which gives the
// expected values. ConvertBiko works on a point of the photo, while VxBikoTransform is prepared
// once for a photo, mode and row flip and then used on bare coordinates.
VxTrafo2d FromMatrix(const double m[9], eVxTrafo2DType type) {
  VxMatrix M(m, 3, 3);
  VxTrafo2d t;
  t.SetFromMatrix(M, type);
  return t;
}

VxMatrix MatrixOf(const VxTrafo2d& t) {
  VxMatrix m(3, 3);
  t.BuildMatrix(&m);
  return m;
}

// Matrix indices count from one. The new x waits in nx because the y row still needs the old x.
// The divisor w differs from 1 only for a projective matrix; a last row of 0 0 1 makes it 1.
void Apply(const VxMatrix& m, double& x, double& y) {
  const double w = m[3][1] * x + m[3][2] * y + m[3][3];
  const double nx = (m[1][1] * x + m[1][2] * y + m[1][3]) / w;
  y = (m[2][1] * x + m[2][2] * y + m[2][3]) / w;
  x = nx;
}

// Pixel to mm, 5 µm pixels, centred, slightly rotated.
VxTrafo2d DigitalPre() {
  // The offsets are half the image size times the pixel size: 2000 * 0.005 = 10 and 1500 * 0.005 =
  // 7.5. The rotation by 0.01 radians moves the centre slightly off zero.
  const double s = 0.005, a = 0.01;
  const double m[9] = {s * std::cos(a), -s * std::sin(a), -10.0, s * std::sin(a), s * std::cos(a), -7.5, 0, 0, 1};
  return FromMatrix(m, VxTrafo2DHelmert);
}

// Sets only the id and c and leaves the other camera values at their defaults.
VxCamera ModeZeroCamera(double c) {
  VxCamera cam;
  cam.SetId(1);
  cam.c = c;
  return cam;
}

VxPhoto DigitalPhoto() {
  VxPhoto p(1, String("d.jpg"));
  // The region includes both ends, so the image has 4000 x 3000 pixels; the tests with flipped
  // rows use these sizes.
  p.SetDigiRegion(VxRegion(0, 0, 3999, 2999));
  p.SetReseauPreTrafo(DigitalPre());
  p.SetCamera(ModeZeroCamera(20.0));
  return p;
}

// A polynomial P (image frame) fitted to a smooth distortion of the affine
// result, and its inverse Q fitted by least squares the other way.
void FitPolynomial(VxTrafo2d* P, VxTrafo2d* Q) {
  VxPointList from, to;
  unsigned id = 1;
  for (int i = -5; i <= 5; ++i)
    for (int j = -5; j <= 5; ++j, ++id) {
      // The grid has 11 x 11 points from -100 to 100, and both lists get each pair under the same
      // id. For example, (100, 100) goes to 101 + 1 + 0.3 = 102.3 and 99 - 2 - 0.2 = 96.8.
      const double x = i * 20.0, y = j * 20.0;
      from.Add(new VxPoint(id, x, y));
      to.Add(new VxPoint(id, 1.01 * x + 1e-4 * x * y + 0.3, 0.99 * y - 2e-4 * x * x - 0.2));
    }
  // The constructor takes the target points and CalcTrafoPolynom the source points, so swapping
  // the lists fits the inverse. It is an approximation, not an exact inverse.
  VxCalcTrafo2D fwd(&to);
  ASSERT_TRUE(fwd.CalcTrafoPolynom(&from));
  VxCalcTrafo2D inv(&from);
  ASSERT_TRUE(inv.CalcTrafoPolynom(&to));
  P->Set(fwd);
  Q->Set(inv);
}

VxPhoto AnalogPhoto(eVxTrafo2DType mainType) {
  VxPhoto p(2);
  p.SetDigiRegion(VxRegion(0, 0, 9999, 9999));
  // About 0.02 mm per pixel brings the 10000 pixels to roughly -105 to 105, close to the grid on
  // which the polynomial was fitted.
  const double pre[9] = {0.021, 0.0003, -105.0, -0.0002, 0.0195, -98.0, 0, 0, 1};
  p.SetReseauPreTrafo(FromMatrix(pre, VxTrafo2DAffin));
  if (mainType == VxTrafo2DPolynom) {
    VxTrafo2d P, Q;
    FitPolynomial(&P, &Q);
    p.SetReseauMainTrafo(P);
    // Only the polynomial gets a separate inverse; the other types are set from a matrix alone.
    p.SetPolyInvTrafo(Q);
  } else {
    const double helm[9] = {0.999, -0.02, 0.1, 0.02, 0.999, -0.3, 0, 0, 1};
    const double aff[9] = {1.01, 0.02, 0.1, -0.01, 0.98, -0.3, 0, 0, 1};
    const double proj[9] = {1.01, 0.02, 0.1, -0.01, 0.98, -0.3, 1e-5, -2e-5, 1};
    // Any type other than Helmert or affine ends up with the projective matrix, whose last row is
    // not 0 0 1.
    const double* m = mainType == VxTrafo2DHelmert ? helm : mainType == VxTrafo2DAffin ? aff : proj;
    p.SetReseauMainTrafo(FromMatrix(m, mainType));
  }
  p.SetCamera(ModeZeroCamera(150.0));
  return p;
}

}  // namespace

TEST(VxPhotoConvert, ModesOnDigitalPhoto) {
  VxPhoto photo = DigitalPhoto();
  const VxMatrix A = MatrixOf(photo.GetReseauPreTrafo());
  VxMatrix Ainv = A;
  Ainv.Invert();
  const VxCamera& cam = photo.GetCamera();
  const double px = 1234.5, py = 678.25;
  struct Case {
    int mode;
    double ex, ey;
  };
  double ax = px, ay = py;
  Apply(A, ax, ay);
  double cx = ax, cy = ay;
  cam.Adjust(&cx, &cy);
  double bx = px, by = py;
  Apply(Ainv, bx, by);
  double ix = px, iy = py;
  // Mode 9 is the camera inverse alone, and its result is the start of mode 10, which then goes
  // through the inverse matrix.
  const bool invOk = cam.InvAdjust(&ix, &iy);
  double jx = ix, jy = iy;
  Apply(Ainv, jx, jy);
  double kx = px, ky = py;
  cam.Adjust(&kx, &ky);
  // This photo has no main transformation, so modes 1 and 2 agree, 6 and 7 agree, and 3 and 8
  // change nothing. The values 14 and -1 also leave the point alone and return true.
  const Case cases[] = {{0, px, py}, {1, ax, ay}, {2, ax, ay}, {3, px, py},  {4, cx, cy},  {5, kx, ky}, {6, bx, by},
                        {7, bx, by}, {8, px, py}, {9, ix, iy}, {10, jx, jy}, {14, px, py}, {-1, px, py}};
  for (const Case& c : cases) {
    // Each mode needs a fresh point because the conversion overwrites it.
    VxPoint p(1, px, py, 0.0);
    // Only mode 9 reports the camera inverse's result.
    EXPECT_EQ(photo.ConvertBiko(&p, static_cast<eConvertBikoMode>(c.mode)), c.mode == 9 ? invOk : true) << c.mode;
    EXPECT_NEAR(p.X, c.ex, 1e-9) << c.mode;
    EXPECT_NEAR(p.Y, c.ey, 1e-9) << c.mode;
    // The prepared form gives the same.
    VxBikoTransform t(&photo, static_cast<eConvertBikoMode>(c.mode), false);
    double x = px, y = py, z = 0;
    t.Transform(&x, &y, &z);
    EXPECT_NEAR(x, c.ex, 1e-9) << c.mode;
    EXPECT_NEAR(y, c.ey, 1e-9) << c.mode;
  }
}

TEST(VxPhotoConvert, PixelToBikoAndBackForEveryMainType) {
  struct Case {
    eVxTrafo2DType type;
    double tol;
  };
  // The matrix types invert almost exactly. The polynomial uses its fitted inverse and is allowed
  // 0.05 pixels.
  for (const Case& c : {Case{VxTrafo2DHelmert, 1e-6}, Case{VxTrafo2DAffin, 1e-6}, Case{VxTrafo2DProjektiv, 1e-6},
                        Case{VxTrafo2DPolynom, 0.05}}) {
    VxPhoto photo = AnalogPhoto(c.type);
    for (double px : {100.0, 5000.0, 9000.0})
      for (double py : {250.0, 4800.0, 9700.0}) {
        VxPoint p(1, px, py);
        photo.ConvertBiko(&p, PixelToBiko);
        // The point must really have moved, or two conversions that do nothing would pass the
        // round trip.
        EXPECT_GT(std::hypot(p.X - px, p.Y - py), 1.0);
        photo.ConvertBiko(&p, BikoToPixel);
        EXPECT_NEAR(p.X, px, c.tol) << c.type;
        EXPECT_NEAR(p.Y, py, c.tol) << c.type;
      }
  }
  // The digital photo without main transformation too.
  VxPhoto d = DigitalPhoto();
  VxPoint p(1, 3999, 0);
  d.ConvertBiko(&p, PixelToBiko);
  d.ConvertBiko(&p, BikoToPixel);
  EXPECT_NEAR(p.X, 3999, 1e-6);
  EXPECT_NEAR(p.Y, 0, 1e-6);
}

TEST(VxPhotoConvert, FlipOrderInModesTwoAndSix) {
  VxPhoto photo = DigitalPhoto();
  const VxMatrix A = MatrixOf(photo.GetReseauPreTrafo());
  VxMatrix Ainv = A;
  Ainv.Invert();
  const double H = 3000.0;
  VxBikoTransform to(&photo, PixelToBiko, true);
  // The height counts both end rows: 2999 - 0 + 1 = 3000.
  EXPECT_EQ(to.GetHeight(), H);
  double x = 100, y = 200;
  to.Transform(&x, &y, nullptr);
  // Flipping comes before the matrix here, so row 200 enters it as 3000 - 200 = 2800. The way back
  // has to undo the two steps in reverse order.
  double ex = 100, ey = H - 200;
  Apply(A, ex, ey);
  EXPECT_NEAR(x, ex, 1e-12);
  EXPECT_NEAR(y, ey, 1e-12);
  VxBikoTransform back(&photo, BikoToPixel, true);
  back.Transform(&x, &y, nullptr);
  EXPECT_NEAR(x, 100, 1e-9);
  EXPECT_NEAR(y, 200, 1e-9);
  // Mode 6 flips after the matrix.
  x = 1.0, y = 2.0;
  back.Transform(&x, &y, nullptr);
  double fx = 1.0, fy = 2.0;
  Apply(Ainv, fx, fy);
  EXPECT_NEAR(y, H - fy, 1e-9);
}

TEST(VxPhotoConvert, CollinearityMatchesRotationTranspose) {
  // A fixed seed gives the same 20 orientations on each run.
  VxSrand(7);
  auto rnd = [] { return VxRand() / 32767.0; };
  VxPhoto photo = DigitalPhoto();
  photo.SetHasAOR(true);
  for (int k = 0; k < 20; ++k) {
    photo.SetRotAOR((rnd() - 0.5) * 3, (rnd() - 0.5) * 6, (rnd() - 0.5) * 6);
    photo.SetPosAOR(rnd() * 10, rnd() * 10, rnd() * 10);
    const VxMatrix& R = photo.GetRotAOR();
    const VxVector& O = photo.GetPosAOR();
    // A point in front of the camera.
    double dir[3] = {(rnd() - 0.5) * 0.3, (rnd() - 0.5) * 0.3, -1};
    double d[3];
    // R turns the camera direction into object space, and the factor 30 sets the point 30 units
    // deep.
    for (int i = 0; i < 3; ++i) d[i] = 30 * (R[i + 1][1] * dir[0] + R[i + 1][2] * dir[1] + R[i + 1][3] * dir[2]);
    const double P[3] = {O[1] + d[0], O[2] + d[1], O[3] + d[2]};
    double rt[3];
    // The transpose undoes R, so rt is 30 * dir again. With dir[0] = 0.1 this is 3 over -30, and
    // the image x is -20 * 3 / -30 = 2.
    for (int j = 0; j < 3; ++j) rt[j] = R[1][j + 1] * d[0] + R[2][j + 1] * d[1] + R[3][j + 1] * d[2];
    const double c = 20.0;
    VxPoint p(1, P[0], P[1], P[2]);
    ASSERT_TRUE(photo.ConvertBiko(&p, ObjectToCorrBiko));
    EXPECT_NEAR(p.X, -c * rt[0] / rt[2], 1e-9);
    EXPECT_NEAR(p.Y, -c * rt[1] / rt[2], 1e-9);
    EXPECT_EQ(p.Z, 0.0);
    // Object to pixel, then pixel to corrected image, gives it back.
    VxPoint q(1, P[0], P[1], P[2]);
    // A fresh copy is needed because p already holds image coordinates.
    ASSERT_TRUE(photo.ConvertBiko(&q, ObjectToPixel));
    photo.ConvertBiko(&q, PixelToCorrBiko);
    EXPECT_NEAR(q.X, p.X, 1e-6);
    EXPECT_NEAR(q.Y, p.Y, 1e-6);
  }
}

TEST(VxPhotoConvert, FlippedObjectToPixelRejectsOutermostPixels) {
  VxPhoto photo = DigitalPhoto();
  photo.SetHasAOR(true);
  photo.SetRotAOR(0.1, -0.2, 0.3);
  photo.SetPosAOR(1, 2, 3);
  const double W = 4000, H = 3000;
  struct Case {
    double px, py;
    bool ok;
  };
  // The outermost strip is refused: 0.5 and the last pixel, 3999 or 2999, give false, while 1.5 is
  // accepted.
  const Case cases[] = {{2000, 1500, true}, {0.5, 1500, false},   {W - 1, 1500, false},
                        {2000, 0.5, false}, {2000, H - 1, false}, {1.5, 1.5, true}};
  for (const Case& c : cases) {
    // The object point seen at pixel (px, py) with rows counted from the other edge.
    VxPoint p(1, c.px, H - c.py);
    photo.ConvertBiko(&p, PixelToCorrBiko);
    VxPoint P;
    // Every point along this ray is seen at the same pixel, so the value 50.0 has no influence on
    // the expected position.
    photo.CalcRayEndPoint(&P, &p, 50.0);
    VxBikoTransform t(&photo, ObjectToPixel, true);
    double x = P.X, y = P.Y, z = P.Z;
    EXPECT_EQ(t.Transform(&x, &y, &z), c.ok) << c.px << " " << c.py;
    // The coordinates are filled in even when the call returns false; only the return value marks
    // the point as refused.
    EXPECT_NEAR(x, c.px, 1e-6);
    EXPECT_NEAR(y, c.py, 1e-6);
  }
}

TEST(VxPhotoConvert, ZeroDenominatorIsReplaced) {
  VxPhoto photo = DigitalPhoto();
  photo.SetHasAOR(true);
  photo.SetRotAOR(0, 0, 0);
  photo.SetPosAOR(0, 0, 0);
  VxPoint p(1, 1.0, 0.0, 0.0);  // in the plane z = 0 through the centre
  EXPECT_TRUE(photo.ConvertBiko(&p, ObjectToCorrBiko));
  // The point lies at the height of the camera centre, so the denominator is 0 and 1e-8 takes its
  // place. The result is a huge but finite -2e9, and the call still succeeds.
  EXPECT_DOUBLE_EQ(p.X, -1.0 * 20.0 / 1e-8);
  EXPECT_EQ(p.Y, 0.0);
}

TEST(VxPhotoConvert, DerivedValues) {
  VxPhoto photo = DigitalPhoto();
  const VxRegion& r = photo.GetBikoRegion();
  double x1 = 0, y1 = 0, x2 = 3999, y2 = 2999;
  const VxMatrix A = MatrixOf(photo.GetReseauPreTrafo());
  Apply(A, x1, y1);
  Apply(A, x2, y2);
  EXPECT_NEAR(r.Left(), x1, 1e-12);
  // Top is the larger y, taken from the far corner, because y grows upwards in the image frame.
  // Only two opposite corners are used, not the extent of all four.
  EXPECT_NEAR(r.Top(), y2, 1e-12);
  // The diagonal is about 24.99 mm, so the radius is about 13.75 mm.
  EXPECT_NEAR(photo.GetMaxBikoRadius(), 0.55 * std::hypot(x2 - x1, y2 - y1), 1e-12);
  // SetCamera filled rmax when it was 0 ... (the camera was set before the
  // region was known: then rmax stays as computed then)
  // A region set with a non-zero width stays.
  photo.SetBikoRegion(VxRegion(-1, -2, 3, 4));
  EXPECT_EQ(photo.GetBikoRegion().Left(), -1.0);
  // Left and right are both 5, and a width of 0 counts as not set: the region is derived from the
  // pixels again.
  photo.SetBikoRegion(VxRegion(5, -2, 5, 4));
  EXPECT_NEAR(photo.GetBikoRegion().Left(), x1, 1e-12);

  // The pixel size is the scale alone; the small rotation in the matrix must not show in it.
  EXPECT_NEAR(photo.GetPixelSizeX(), 0.005, 1e-12);
  EXPECT_NEAR(photo.GetPixelSizeY(), 0.005, 1e-12);
  EXPECT_NEAR(photo.GetPixelSize(), 0.005, 1e-12);
  photo.SetReseauPreTrafo(VxTrafo2d());  // the cache keeps the old value
  EXPECT_NEAR(photo.GetPixelSize(), 0.005, 1e-12);

  // The combined réseau matrix is B * A.
  VxPhoto a = AnalogPhoto(VxTrafo2DAffin);
  // The pre transformation acts first and therefore stands on the right; the reverse product would
  // be a different matrix.
  const VxMatrix BA = MatrixOf(a.GetReseauMainTrafo()) * MatrixOf(a.GetReseauPreTrafo());
  const VxMatrix M = a.GetReseauTrafoMat();
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_DOUBLE_EQ(M[i][j], BA[i][j]);
}

#include "core/model/tests/ModelAllocCounter.h"

TEST(VxPhotoConvert, PreparedTransformAllocatesNothing) {
  const long start = VxModelTestAllocCount();
  delete new VxPoint(1);
  // Without this check a counter that never moves would let the whole test pass.
  ASSERT_GT(VxModelTestAllocCount(), start);  // the counter sees the heap
  for (eVxTrafo2DType type : {VxTrafo2DAffin, VxTrafo2DPolynom}) {
    VxPhoto photo = AnalogPhoto(type);
    photo.SetHasAOR(true);
    photo.SetRotAOR(0.1, 0.2, 0.3);
    photo.SetPosAOR(0, 0, 500);
    for (int mode : {1, 2, 3, 4, 5, 6, 7, 8, 11}) {
      // Built before the count is taken, so allocations during preparation are allowed; only
      // Transform itself must do without.
      const VxBikoTransform t(&photo, static_cast<eConvertBikoMode>(mode), true);
      double x = 10.0, y = 20.0, z = 0.0;
      const long before = VxModelTestAllocCount();
      // Each call works on the previous result. The values may drift to anything, since only the
      // count is examined.
      for (int i = 0; i < 100; ++i) t.Transform(&x, &y, &z);
      EXPECT_EQ(VxModelTestAllocCount(), before) << "mode " << mode << " type " << type;
    }
  }
}
