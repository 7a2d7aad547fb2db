// Exterior orientation, rays, visibility, field of view, rescaling,
// statistics, photo rotation and the réseau operations that take a photo.

#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry/VxRotAOR.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxRotatePhotoBase.h"

namespace {

// Checks photo geometry against values that can be worked out by hand. OrientedPhoto supplies the
// common setup: a camera with c = 20 at (0, 0, 10), unrotated and looking down at the plane z = 0,
// so an image offset of 2 mm corresponds to 1 unit on the ground. The tests then change a single
// part of that state, such as the angles, the position, the HasAOR flag or the active flag, and
// check which results follow and which calls refuse. The rotation tests build a smaller photo of
// their own and compare the pixel region and pre-transformation before and after a turn.
VxPhoto OrientedPhoto() {
  VxPhoto p(3, String("o.jpg"));
  p.SetActiveFlag(0);
  p.SetDigiRegion(VxRegion(0, 0, 3999, 2999));
  VxMatrix A(3, 3);
  A.SetIdent();
  // Scale 0.005 with offset -10 sends pixel column 0 to -10 mm and column 3999 to 3999 * 0.005 -
  // 10 = 9.995 mm. Tests below rely on these numbers, so change scale, offset and region together.
  A[1][1] = 0.005;
  A[2][2] = 0.005;
  A[1][3] = -10.0;
  A[2][3] = -7.5;
  VxTrafo2d pre;
  pre.SetFromMatrix(A, VxTrafo2DHelmert);
  p.SetReseauPreTrafo(pre);
  VxCamera cam;
  cam.SetId(2);
  cam.c = 20.0;
  p.SetCamera(cam);
  p.SetRotAOR(0.0, 0.0, 0.0);
  p.SetPosAOR(0.0, 0.0, 10.0);
  p.SetHasAOR(true);
  return p;
}

// The using declarations make the inherited adjustment and constructors public here, so a test can
// run the transformation step directly on a photo.
struct TestRotate : VxRotatePhotoBase {
  using VxRotatePhotoBase::AdjustReseauOrVxspTrafo;
  using VxRotatePhotoBase::VxRotatePhotoBase;
};

// Differs from VxPhoto only in its answer to IsOrthoPhoto, which is what makes the rotation step
// leave it alone.
struct OrthoPhoto : VxPhoto {
  using VxPhoto::VxPhoto;
  bool IsOrthoPhoto() const override { return true; }
};

}  // namespace

TEST(VxPhotoGeometry, AngleConventionIsProductOfElementaryRotations) {
  // Each omega stays within ±pi/2 and each phi and kappa within ±pi. Outside these ranges another
  // triple describes the same matrix, and the comparison of recovered angles below would fail.
  const double angles[][3] = {{0.1, 0.2, 0.3}, {-1.2, 2.9, -3.0}, {1.5, -0.4, 0.8}, {0, 0, 0}};
  for (const auto& a : angles) {
    VxMatrix Rx(3, 3), Ry(3, 3), Rz(3, 3);
    Rx.RotXAxis(a[0]);
    Ry.RotYAxis(a[1]);
    Rz.RotZAxis(a[2]);
    // The order matters because matrix products do not commute: kappa is applied to a vector
    // first, then omega, then phi.
    const VxMatrix P = Ry * Rx * Rz;
    VxPhoto photo(1);
    photo.SetRotAOR(a[0], a[1], a[2]);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(photo.GetRotAOR()[i][j], P[i][j], 1e-15);
    double o, p, k;
    photo.GetRotAOR(&o, &p, &k);
    EXPECT_NEAR(o, a[0], 1e-12);
    EXPECT_NEAR(p, a[1], 1e-12);
    EXPECT_NEAR(k, a[2], 1e-12);
  }
  // Gimbal lock: the angles found give the matrix back.
  for (double om : {M_PI / 2, -M_PI / 2}) {
    double r[3][3], back[3][3];
    VxRotFromOmegaPhiKappa(om, 0.7, 0.2, r);
    double o, p, k;
    // At omega = ±pi/2 phi and kappa turn about the same axis, so only their combination is
    // determined. The test therefore compares the rebuilt matrix, not the angles.
    VxOmegaPhiKappaFromRot(r, &o, &p, &k);
    EXPECT_TRUE(std::isfinite(p) && std::isfinite(k));
    VxRotFromOmegaPhiKappa(o, p, k, back);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(back[i][j], r[i][j], 1e-12) << om;
  }
}

TEST(VxPhotoGeometry, GetAOR) {
  VxPhoto photo = OrientedPhoto();
  photo.SetRotAOR(0.0, M_PI / 2, 0.0);
  VxPoint p;
  photo.GetAOR(&p, true);
  // The angle comes back in gon, where a right angle is 100, although SetRotAOR took radians.
  EXPECT_NEAR(p.Dy, 100.0, 1e-9);
  EXPECT_EQ(p.Z, 10.0);
  EXPECT_EQ(p.GetId(), 3u);
  EXPECT_EQ(p.GetPhotoId(), 3u);
  EXPECT_EQ(p.CameraId, 2u);
  VxMatrix m(4, 4);
  photo.GetAOR(&m);
  EXPECT_EQ(m[3][4], 10.0);
  EXPECT_EQ(m[4][4], 1.0);
  // The third column of the rotation starts with sin(phi) * cos(omega), which is 1 for phi = pi/2
  // and omega = 0. The position sits in column 4.
  EXPECT_NEAR(m[1][3], 1.0, 1e-15);
}

TEST(VxPhotoGeometry, ViewAxisAngleIsNeverNaN) {
  // Omega 0.74, phi -1.47: the rounded cosine of the normalised view axes
  // lies just beyond +1 against kappa 0.3 and beyond -1 against the
  // opposite axis (omega -0.74, phi -1.47 + pi).
  const auto rotated = [](double omega, double phi, double kappa) {
    VxPhoto p(1);
    p.SetRotAOR(omega, phi, kappa);
    return p;
  };
  // The third column is the view axis. Kappa turns about that axis and leaves the column
  // unchanged, which is why kappa 0.3 still gives a parallel view.
  const auto axis = [](const VxPhoto& p) {
    VxVector v(p.GetRotAOR()[1][3], p.GetRotAOR()[2][3], p.GetRotAOR()[3][3]);
    return v.Normalize();
  };
  const VxPhoto base = rotated(0.74, -1.47, 0.0), same = rotated(0.74, -1.47, 0.3),
                opposite = rotated(-0.74, -1.47 + M_PI, 0.0);
  const VxVector a = axis(base), s = axis(same), o = axis(opposite);
  // These two assertions guard the premise of the test. If the products did not round past ±1,
  // acos would have a valid argument and the cases below would no longer exercise the limit.
  ASSERT_GT(a[1] * s[1] + a[2] * s[2] + a[3] * s[3], 1.0);
  ASSERT_LT(a[1] * o[1] + a[2] * o[2] + a[3] * o[3], -1.0);

  // The zero matrix has a view axis of length zero. The expected angle is 0, yet the photo must
  // not count as looking in the same direction, so angle 0 alone does not decide that question.
  const VxPhoto unrotated(2);  // rotation never set: all zero
  const VxPhoto identity = rotated(0.0, 0.0, 0.0);
  struct Case {
    const char* name;
    const VxPhoto& first;
    const VxPhoto& second;
    double angle;
    bool sameDir;
  };
  const Case cases[] = {
      {"unrotated pair", unrotated, unrotated, 0.0, false},
      {"unrotated against oriented", unrotated, identity, 0.0, false},
      {"oriented against unrotated", base, unrotated, 0.0, false},
      {"identity pair", identity, identity, 0.0, true},
      {"parallel, rounded past 1", base, same, 0.0, true},
      {"antiparallel, rounded past -1", base, opposite, M_PI, false},
  };
  for (const Case& c : cases) {
    // Exact comparison is intended: a NaN would fail it, and the limited cosine has to give
    // precisely 0 or pi.
    EXPECT_EQ(c.first.CalcAngle(c.second), c.angle) << c.name;
    EXPECT_EQ(c.first.IsLookingInSameDirection(c.second), c.sameDir) << c.name;
  }
  EXPECT_NEAR(identity.CalcAngle(rotated(0.5, 0.0, 0.0)), 0.5, 1e-15);
}

TEST(VxPhotoGeometry, RaysAndPlaneIntersection) {
  VxPhoto photo = OrientedPhoto();
  VxPoint image(1, 2.0, -1.0);
  VxPoint end;
  // The length passed is that of the vector (2, -1, -20) from the projection centre to the image
  // point. Starting at (0, 0, 10), the ray must therefore end at (2, -1, -10).
  ASSERT_TRUE(photo.CalcRayEndPoint(&end, &image, std::sqrt(4.0 + 1.0 + 400.0)));
  EXPECT_NEAR(end.X, 2.0, 1e-12);
  EXPECT_NEAR(end.Y, -1.0, 1e-12);
  EXPECT_NEAR(end.Z, -10.0, 1e-12);

  VxPlane ground;  // z = 0
  ground.C() = 1.0;
  ground.D() = 0.0;
  VxPoint out(77, 9, 9, 9);
  // The plane z = 0 lies halfway along the ray above, so the hit is (1, -0.5, 0). The output point
  // keeps its own id 77 in this form.
  ASSERT_TRUE(photo.CalcSip(&out, ground, &image));
  EXPECT_NEAR(out.X, 1.0, 1e-12);
  EXPECT_NEAR(out.Y, -0.5, 1e-12);
  EXPECT_NEAR(out.Z, 0.0, 1e-12);
  EXPECT_EQ(out.GetId(), 77u);
  // Failures: no orientation, zero normal, null point, unknown id.
  VxPlane zero;
  zero.C() = 0.0;
  EXPECT_FALSE(photo.CalcSip(&out, zero, &image));
  EXPECT_FALSE(photo.CalcSip(&out, ground, static_cast<const VxPoint*>(nullptr)));
  VxPoint untouched(5, 1, 2, 3);
  // Id 42 has not been measured yet, so the call fails and must leave the output point as it was.
  EXPECT_FALSE(photo.CalcSip(&untouched, ground, 42u, true));
  EXPECT_EQ(untouched.GetId(), 5u);
  EXPECT_EQ(untouched.X, 1.0);
  photo.AddMeasure(VxPoint(42, 2.0, -1.0), NoBikoConversion);
  VxPoint found(5, 1, 2, 3);
  found.Dx = 4;
  // Once the measurement exists, the lookup form succeeds and takes over its id. The old Dx of 4
  // must be gone, so stale residuals do not survive in a reused output point.
  EXPECT_TRUE(photo.CalcSip(&found, ground, 42u, true));
  EXPECT_EQ(found.GetId(), 42u);
  EXPECT_EQ(found.Dx, 0.0);
  EXPECT_NEAR(found.X, 1.0, 1e-12);
  photo.SetHasAOR(false);
  EXPECT_FALSE(photo.CalcSip(&out, ground, &image));
}

TEST(VxPhotoGeometry, Visibility) {
  VxPhoto photo = OrientedPhoto();
  // Image region ±10 x ±7.5 mm, c = 20: the ground point (1, 1, 0) is seen.
  const VxPoint onImage(0, 1.0, 1.0, 0.0);
  // From height 10 the point projects to 20 * 1 / 10 = 2 mm in x and y, well inside the region.
  // The point with X = 100 below would land at 200 mm.
  EXPECT_TRUE(photo.IsInPhotoView(onImage, false));
  EXPECT_TRUE(photo.IsInPhotoView(onImage, true));
  EXPECT_FALSE(photo.IsInPhotoView(VxPoint(0, 100.0, 0.0, 0.0), false));
  // Behind the camera: projects into the region, fails the direction test.
  const VxPoint behind(0, -1.0, -1.0, 20.0);
  // Both the offset and the depth change sign, so the quotient is again 2 mm. Only the direction
  // test, switched on by the second argument, can tell this point from a visible one.
  EXPECT_TRUE(photo.IsInPhotoView(behind, false));
  EXPECT_FALSE(photo.IsInPhotoView(behind, true));
  // A flag of 1 means inactive, and an inactive photo sees nothing, whatever its geometry.
  photo.SetActiveFlag(1);
  EXPECT_FALSE(photo.IsInPhotoView(onImage, false));
  // The prepared transform's direction test.
  photo.SetActiveFlag(0);
  VxBikoTransform t(&photo, ObjectToCorrBiko, false);
  EXPECT_TRUE(t.IsInPhotoView(1, 1, 0));
  EXPECT_FALSE(t.IsInPhotoView(-1, -1, 20));
}

TEST(VxPhotoGeometry, FieldOfViewIsCachedUntilOrientationChanges) {
  VxPhoto photo = OrientedPhoto();
  ASSERT_TRUE(photo.CalcFieldOfViewPlanes());
  const VxPhotoFieldOfView& fov = photo.GetFieldOfView();
  EXPECT_TRUE(fov.Valid);
  EXPECT_EQ(fov.Corners[4].GetId(), 5u);
  EXPECT_EQ(fov.Corners[0].GetId(), 1u);
  // With signed c: corner = O - R (x, y, -c).
  EXPECT_NEAR(fov.Corners[0].Z, 10.0 + 20.0, 1e-12);
  // The corner plane is horizontal.
  EXPECT_NEAR(std::fabs(fov.Planes[4].C()), 1.0, 1e-12);
  const double z0 = fov.Corners[0].Z;
  // A new position drops the cached planes at once. Moving the centre from height 10 to 50 must
  // then raise the recomputed corner by 40.
  photo.SetPosAOR(0, 0, 50);
  EXPECT_FALSE(photo.GetFieldOfView().Valid);
  photo.SetHasAOR(true);
  ASSERT_TRUE(photo.CalcFieldOfViewPlanes());
  EXPECT_NEAR(photo.GetFieldOfView().Corners[0].Z, z0 + 40.0, 1e-12);
  photo.SetHasAOR(false);
  EXPECT_TRUE(photo.CalcFieldOfViewPlanes());  // still valid: SetHasAOR keeps it
  // The new rotation discards the cache, and with HasAOR false it cannot be rebuilt, so the same
  // call that succeeded above now fails.
  photo.SetRotAOR(0.1, 0, 0);
  EXPECT_FALSE(photo.CalcFieldOfViewPlanes());
}

TEST(VxPhotoGeometry, Rescale) {
  VxPhoto photo = OrientedPhoto();
  const double before = photo.GetPixelSize();
  VxPoint old(0, 1000, 800);
  photo.ConvertBiko(&old, PixelToReseau);
  // One factor resizes the pixel grid while the image keeps its size in mm. Pixel (1000, 800)
  // becomes (500, 400), the pixel size doubles to 0.01, and both pixels map to (-5, -3.5).
  ASSERT_TRUE(photo.RescaleTo(0.5));
  EXPECT_EQ(photo.GetDigiRegion().Right(), 3999 * 0.5);
  EXPECT_NEAR(photo.GetPixelSize(), before / 0.5, 1e-15);
  VxPoint half(0, 500, 400);
  photo.ConvertBiko(&half, PixelToReseau);
  EXPECT_NEAR(half.X, old.X, 1e-12);
  EXPECT_NEAR(half.Y, old.Y, 1e-12);
  // A factor of zero would collapse the pixel grid and is refused.
  EXPECT_FALSE(photo.RescaleTo(0.0));

  // Two factors: image measurements follow the main transformation.
  VxPhoto p2 = OrientedPhoto();
  VxTrafo2d main;
  main.SetIdent();
  p2.SetReseauMainTrafo(main);
  p2.AddImo(VxPoint(1, 1000, 800), PixelToBiko);
  const double x0 = p2.FirstImo()->X, y0 = p2.FirstImo()->Y;
  // With two factors the metric side grows instead: the stored measurements double along with the
  // pixel size, from 0.005 to 0.01.
  ASSERT_TRUE(p2.RescaleTo(2.0, 2.0));
  EXPECT_NEAR(p2.FirstImo()->X, 2 * x0, 1e-9);
  EXPECT_NEAR(p2.FirstImo()->Y, 2 * y0, 1e-9);
  EXPECT_NEAR(p2.GetPixelSize(), 0.01, 1e-12);
}

TEST(VxPhotoGeometry, ResidualStatistics) {
  VxPhoto photo = OrientedPhoto();         // pixel size 0.005
  // The third argument is a limit in pixels: 2.0 * 0.005 = 0.01. The residual length, not its
  // components, is compared with it.
  photo.UpdateImoStat(0.003, 0.004, 2.0);  // r = 0.005 < 0.01
  photo.UpdateImoStat(0.03, 0.04, 2.0);    // r = 0.05
  EXPECT_EQ(photo.GetImoStatGood(), 1);
  EXPECT_EQ(photo.GetImoStatBad(), 1);
  EXPECT_NEAR(photo.GetImoStatMax(), 0.05, 1e-15);
  EXPECT_NEAR(photo.GetImoStatSum(), 0.055, 1e-15);
  VxPointList list;
  VxPoint* a = list.Add(new VxPoint(1));
  a->Dx = 0.006;
  a->Dy = 0.008;
  // The list form starts the statistics afresh, so the sum is 0.01 and not 0.065. The limit is now
  // 1.0 * 0.005, which makes r = 0.01 bad.
  photo.UpdateImoStatFromList(&list, 1.0);
  EXPECT_EQ(photo.GetImoStatGood(), 0);
  EXPECT_EQ(photo.GetImoStatBad(), 1);
  EXPECT_NEAR(photo.GetImoStatSum(), 0.01, 1e-15);
  // A null list still resets the counts.
  photo.UpdateImoStatFromList(nullptr, 1.0);
  EXPECT_EQ(photo.GetImoStatBad(), 0);
}

TEST(VxPhotoRotation, QuarterTurns) {
  auto makePhoto = [] {
    VxPhoto p(1, String("r.jpg"));
    p.SetActiveFlag(0);
    p.SetDigiRegion(VxRegion(0, 0, 400, 300));
    VxMatrix A(3, 3);
    A.SetIdent();
    A[1][1] = 0.01;
    A[2][2] = 0.01;
    A[1][3] = -2.0;
    A[2][3] = -1.5;
    VxTrafo2d pre;
    pre.SetFromMatrix(A, VxTrafo2DHelmert);
    p.SetReseauPreTrafo(pre);
    return p;
  };
  {
    VxPhoto p = makePhoto();
    TestRotate r(&p);
    // An odd number of quarter turns exchanges width and height, so the 400 x 300 region becomes
    // 300 x 400.
    r.AdjustReseauOrVxspTrafo(0, 1);
    EXPECT_EQ(p.GetDigiRegion().Right(), 300.0);
    EXPECT_EQ(p.GetDigiRegion().Top(), 400.0);
    // C2 maps to the pre-transformed origin: the old origin pixel (200, 150)
    // lay D = (0.5, 0.5) from the old centre + 0.5; turned by a quarter turn
    // back that is (0.5, -0.5) from the new centre (150, 200) + 0.5.
    VxPoint c(0, 151.0, 200.0);
    p.ConvertBiko(&c, PixelToReseau);
    EXPECT_NEAR(c.X, 0.0, 1e-9);
    EXPECT_NEAR(c.Y, 0.0, 1e-9);
    EXPECT_EQ(p.GetReseauPreTrafo().GetType(), VxTrafo2DHelmert);
  }
  {
    VxPhoto p = makePhoto();
    TestRotate r(&p);
    r.AdjustReseauOrVxspTrafo(0, 2);
    EXPECT_EQ(p.GetDigiRegion().Right(), 400.0);
    EXPECT_EQ(p.GetDigiRegion().Top(), 300.0);
    // Half turn: scale kept, sign of the rotation part flipped.
    EXPECT_NEAR(p.GetReseauPreTrafo().GetCoefficient(1), -0.01, 1e-15);
    // D' = -T(D) = (0.5, 0.5) from the centre (200, 150) + 0.5.
    VxPoint c(0, 201.0, 151.0);
    p.ConvertBiko(&c, PixelToReseau);
    EXPECT_NEAR(c.X, 0.0, 1e-9);
    EXPECT_NEAR(c.Y, 0.0, 1e-9);
  }
  // No change: turn 0, turns outside 0..3, an inactive photo, an orthophoto.
  for (int variant = 0; variant < 4; ++variant) {
    OrthoPhoto ortho(1, String("o"));
    VxPhoto plain = makePhoto();
    VxPhoto* p = &plain;
    int turns = 1;
    if (variant == 0) turns = 0;
    // Five is rejected, not reduced modulo 4. Treated as one quarter turn it would change the
    // right edge from 400 to 300.
    if (variant == 1) turns = 5;
    if (variant == 2) plain.SetActiveFlag(1);
    if (variant == 3) {
      // Assigning through the base copies the region and pre-transformation but keeps the object
      // an OrthoPhoto, so its override still applies.
      static_cast<VxPhoto&>(ortho) = plain;
      p = &ortho;
    }
    const double c1 = p->GetReseauPreTrafo().GetCoefficient(1);
    TestRotate r(p);
    r.AdjustReseauOrVxspTrafo(0, turns);
    EXPECT_EQ(p->GetReseauPreTrafo().GetCoefficient(1), c1) << variant;
    EXPECT_EQ(p->GetDigiRegion().Right(), 400.0) << variant;
  }
  VxPhoto q = makePhoto();
  q.SetDigPictRot(3);
  TestRotate r(&q);
  EXPECT_EQ(r.GetStartRotation(), 3);
}

TEST(VxPhotoReseau, ReseauForAPhotoAndLookup) {
  VxPhoto photo = OrientedPhoto();
  photo.SetName("/data/images/IMG_0001.JPG");
  VxReseauFile r(&photo);
  // The comment is the file name without directory and extension.
  EXPECT_STREQ(r.GetComment().chars(), "IMG_0001");
  // The region runs from pixel 0 to 3999 inclusive, so the width is 3999 + 1.
  EXPECT_EQ(r.GetExifPixelWidth(), 4000);
  EXPECT_EQ(r.GetExifPixelHeight(), 3000);
  EXPECT_TRUE(r.IsValid());
  EXPECT_NEAR(r.GetPhotoRegion().Right(), 3999 * 0.005 - 10.0, 1e-12);
  EXPECT_EQ(r.GetCrossList().Count(), 0);

  VxReseaufileList list;
  VxReseauFile* stored = list.Add(new VxReseauFile());
  stored->SetName("Cam.res");
  photo.SetReseauData(VxReseauDataDesc("cam.RES", 0));
  // The name in the photo differs from the stored one only in case, and the lookup must return the
  // list's own entry.
  EXPECT_EQ(list.FindReseauFile(&photo), stored);
  EXPECT_EQ(list.FindReseauFile(static_cast<const VxPhoto*>(nullptr)), nullptr);
}
