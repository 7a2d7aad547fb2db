// The accepted result: the calibration's cameras and grades, the global
// quality, the project update with the camera file, the protocol and the
// rescaling of the working block.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "compute/orient/VxKalibCameraQualityInfo.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "core/base/VxParallelFor.h"
#include "core/geometry/VxRotAOR.h"

namespace orient_test {
namespace {

const VxCamera kInput(3, 50.0, 0.01, -0.02, 1e-5, -2e-8, 12.0, "input");

VXKalibCamera Calibration(bool c, bool point, bool radial) {
  VXKalibCamera k;
  k.SetCamera(kInput);
  k.SetValid(true);
  double r[15] = {14.0, c ? 0.5 : -1.0, c ? 50.3 : 0.0, point ? 0.5 : -1.0, radial ? 0.5 : -1.0};
  // Corrections and standard deviations packed from slot 1 (c's value
  // slot stays 0).
  double values[5] = {0, 0, 0, 0, 0}, sigma[5] = {0, 0, 0, 0, 0};
  int s = 0;
  if (c) sigma[s++] = 0.002;
  if (point) {
    values[s] = 0.04, sigma[s++] = 0.003;
    values[s] = -0.01, sigma[s++] = 0.004;
  }
  if (radial) {
    values[s] = 2e-6, sigma[s++] = 1e-7;
    values[s] = 3e-9, sigma[s++] = 2e-9;
  }
  for (int i = 0; i < 5; ++i) {
    r[5 + i] = values[i];
    r[10 + i] = sigma[i];
  }
  std::copy(r, r + 15, k.m_dResults);
  k.m_nPrincipalDistance = c;
  k.m_nPrincipalPoint = point;
  k.m_nRadial = radial;
  return k;
}

TEST(BundleCalibration, InterpretResults) {
  struct Case {
    bool c, point, radial;
    double adjusted[6], correction[6], sigma[6];  // c, xh, yh, a1, a2, r0
  };
  const Case cases[] = {
      {true,
       true,
       true,
       {50.3, 0.05, -0.03, 1.2e-5, -1.7e-8, 14.0},
       {-0.3, 0.04, -0.01, 2e-6, 3e-9, 0.0},
       {0.002, 0.003, 0.004, 1e-7, 2e-9, 0.0}},
      {false,
       true,
       true,
       {50.0, 0.05, -0.03, 1.2e-5, -1.7e-8, 14.0},
       {50.0, 0.04, -0.01, 2e-6, 3e-9, 0.0},
       {50.0, 0.003, 0.004, 1e-7, 2e-9, 0.0}},
      {true,
       false,
       false,
       {50.3, 0.01, -0.02, 1e-5, -2e-8, 12.0},
       {-0.3, 0.01, -0.02, 1e-5, -2e-8, 12.0},
       {0.002, 0.01, -0.02, 1e-5, -2e-8, 12.0}},
  };
  for (const Case& c : cases) {
    VXKalibCamera k = Calibration(c.c, c.point, c.radial);
    ASSERT_TRUE(k.InterpretResults());
    const VxCamera* cams[3] = {&k.GetAdjustedCamera(), &k.GetCorrectionCamera(), &k.GetSigmaCamera()};
    const double* want[3] = {c.adjusted, c.correction, c.sigma};
    for (int i = 0; i < 3; ++i) {
      const double got[6] = {cams[i]->c, cams[i]->xh, cams[i]->yh, cams[i]->a1, cams[i]->a2, cams[i]->r0};
      for (int j = 0; j < 6; ++j)
        EXPECT_NEAR(got[j], want[i][j], 1e-12 * std::max(1.0, std::fabs(want[i][j])))
            << c.c << c.point << c.radial << " camera " << i << " value " << j;
    }
  }
  VXKalibCamera invalid = Calibration(true, true, true);
  invalid.SetValid(false);
  EXPECT_FALSE(invalid.InterpretResults());
  EXPECT_EQ(invalid.GetAdjustedCamera().c, kInput.c);
}

TEST(BundleCalibration, CorrelationMatrixText) {
  VXKalibCamera k = Calibration(true, false, true);
  for (int i = 0; i < 25; ++i) k.m_dCorrelations[i] = i == 0 || i == 6 || i == 12 ? 1.0 : -0.25;
  EXPECT_EQ(std::string(k.GetCorrelationMatrix("|").chars()),
            "            c       R1       R2   |"
            "     c    1.000   -0.250   -0.250   |"
            "    R1   -0.250    1.000   -0.250   |"
            "    R2   -0.250   -0.250    1.000   |");
  VXKalibCamera none = Calibration(false, false, false);
  EXPECT_EQ(std::string(none.GetCorrelationMatrix("\n").chars()), "       \n");
}

// A driver whose result holds observations of the calibrated camera's
// photos, for the grades.
struct Graded {
  KitProject kit{StereoPair(PairKind::Normal, 10, 1)};
  ScriptedBundle bundle{&kit.Project()};

  Graded() {
    bundle.CopyProjectDataToLocalProject();
    bundle.SetCameraKalibId(1);
    bundle.GetKalibCamera() = Calibration(true, true, true);
    bundle.GetKalibCamera().InterpretResults();
  }
  // Observations in the first n of the 225 tiles of the image region.
  void ObserveTiles(int n) {
    const VxRegion& region = bundle.GetOrientPhotos()->First()->GetBikoRegion();
    for (int t = 0; t < n; ++t) {
      VxPoint o(static_cast<unsigned int>(t + 1), region.Left() + (t % 15 + 0.5) * region.Width() / 15,
                region.Bottom() + (t / 15 + 0.5) * region.Height() / 15);
      o.SetPhotoId(1 + t % 2);
      bundle.GetResult().m_ImageObservations.Add(o);
    }
    VxPoint outside(999, region.Right() + 1.0, region.Top());
    outside.SetPhotoId(1);
    bundle.GetResult().m_ImageObservations.Add(outside);
  }
};

TEST(BundleCalibration, QualityGrades) {
  // Observations in 45 of the 225 tiles: 0.2.
  Graded g;
  g.ObserveTiles(45);
  VxKalibCameraQualityInfo quality(&g.bundle);
  EXPECT_NEAR(quality.m_dPointDistribution, 0.2, 1e-12);
  EXPECT_EQ(quality.m_nPhotos, 2);
  EXPECT_EQ(quality.m_Photo.CountImo(), 46);
  EXPECT_EQ(quality.m_Photo.FirstImo()->Dx, 0.0);
  // A camera no working photo uses: 0.
  g.bundle.SetCameraKalibId(7);
  quality.CalcQuality(&g.bundle);
  EXPECT_EQ(quality.m_dPointDistribution, 0.0);
  EXPECT_EQ(quality.m_nPhotos, 0);

  // Correlations: 0.6 between c and xH (both ways, n = 5) costs 0.4; the
  // two radial coefficients may correlate.
  struct Case {
    bool c, point, radial;
    double cXh, r1R2;
    double grade;
  };
  const Case cases[] = {
      {true, true, true, 0.6, 0.9, 0.98 - 0.4},
      {true, true, true, 0.3, 0.0, 0.98 - 0.2},
      {true, true, true, 0.1, 0.99, 0.98},
      {false, false, false, 0.9, 0.9, 0.98},
      {true, true, false, 0.99, 0.0, 0.98 - 2.0 / 3.0},
  };
  for (const Case& c : cases) {
    Graded h;
    VXKalibCamera& k = h.bundle.GetKalibCamera();
    k = Calibration(c.c, c.point, c.radial);
    k.InterpretResults();
    std::fill(k.m_dCorrelations, k.m_dCorrelations + 25, 0.0);
    k.m_dCorrelations[1] = k.m_dCorrelations[5] = c.cXh;
    k.m_dCorrelations[3 * 5 + 4] = k.m_dCorrelations[4 * 5 + 3] = c.r1R2;
    VxKalibCameraQualityInfo q(&h.bundle);
    EXPECT_NEAR(q.m_dCorrelations, c.grade, 1e-12) << c.cXh << " " << c.r1R2;
    EXPECT_NEAR(q.m_dTotal,
                (2 * q.m_dCameraValues + 6.5 * q.m_dPointDistribution + 3 * q.m_dCorrelations + 2.5 * q.m_dGlobal) / 14,
                1e-12);
  }
  // Everything correlated: never below 0.05.
  Graded all;
  std::fill(all.bundle.GetKalibCamera().m_dCorrelations, all.bundle.GetKalibCamera().m_dCorrelations + 25, 0.9);
  EXPECT_EQ(VxKalibCameraQualityInfo(&all.bundle).m_dCorrelations, 0.05);
}

TEST(BundleCalibration, CameraValueGrades) {
  struct Case {
    double sigmaC, sigmaXh, a1, a2;
    double grade;
  };
  // c 50.3: c / 1000 = 0.0503, c / 500 = 0.1006.
  const Case cases[] = {
      {0.002, 0.003, 1e-5, -1e-7, 0.98},  // all stand out (a1 / sigma 100, a2 / sigma 50)
      {0.002, 0.003, 1e-5, -1e-8, 0.78},  // a2 only 5 sigma
      {0.06, 0.003, 1e-5, -1e-7, 0.88},   // sigma c above c / 1000
      {0.2, 0.003, 1e-5, -1e-7, 0.78},    // above c / 500
      {0.002, 10.0, 1e-5, -1e-7, 0.78},   // sigma xh above xh and the width / 300
      {0.002, 0.003, 5e-7, -1e-9, 0.58},  // both radial coefficients within 10 sigma
  };
  for (const Case& c : cases) {
    Graded g;
    VXKalibCamera& k = g.bundle.GetKalibCamera();
    k.m_dResults[10] = c.sigmaC;
    k.m_dResults[11] = c.sigmaXh;
    k.SetCamera(VxCamera(3, 50.0, 0.01, -0.02, c.a1 - 2e-6, c.a2 - 3e-9, 12.0, "input"));
    k.InterpretResults();
    EXPECT_NEAR(VxKalibCameraQualityInfo(&g.bundle).m_dCameraValues, c.grade, 1e-12) << c.sigmaC << c.sigmaXh;
  }
}

TEST(BundleCalibration, GlobalQuality) {
  struct Case {
    int unknowns, iterations;
    bool calibrated;
    double quality;
  };
  // 10 observations (20 known values), one active distance, no control.
  const Case cases[] = {
      {0, 5, false, 0.0},  {30, 0, false, 0.0}, {30, 5, false, 21.0 / 60 * 3.5 / 5}, {30, 5, true, 21.0 / 60 * 3.5 / 2},
      {30, 2, true, 0.99}, {3, 5, false, 0.99},
  };
  for (const Case& c : cases) {
    ScriptedBundle bundle(nullptr);
    for (int i = 0; i < 10; ++i) bundle.GetBundleImoList().Add(VxPoint(static_cast<unsigned int>(i)));
    VxBundleAOB d;
    d.SetActive(true);
    bundle.GetAobList()->Add(d);
    bundle.GetResult().m_nUnknowns = c.unknowns;
    bundle.GetResult().m_nIterations = c.iterations;
    bundle.GetKalibCamera().SetValid(c.calibrated);
    EXPECT_NEAR(bundle.GetGlobalQuality(), c.quality, 1e-12) << c.unknowns << " " << c.iterations;
  }
}

// ---------------------------------------------------------------------------
// The project update.

// A project of photos 1 and 2 and points 1 (X control), 2 (full control)
// and 3 ... 5 (new), one measurement of each point in each photo, and a
// driver whose result, for points 1 ... 3 and 40, was typed in.
struct Accepted {
  KitProject kit{StereoPair(PairKind::Normal, 5, 1)};
  projecttest::TempFolder folder;
  ScriptedBundle bundle{&kit.Project()};

  Accepted() {
    kit->SetProjectFilename(folder.Path("site.pro").c_str());
    kit->GetCooList()->Find(1)->SetControlFlags(1);
    kit->GetCooList()->Find(2)->SetControlFlags(7);
    bundle.CopyProjectDataToLocalProject();
    VxBundleAdjustResult& r = bundle.GetResult();
    VxPoint control(1, 100.0, 200.0, 300.0);
    control.SetControlFlags(1);
    control.Dx = 0.001;
    control.Redu1 = 0.0005;
    control.NImo = 2;
    r.m_ControlPoints.Add(control);
    VxPoint full(2, 110.0, 210.0, 310.0, 7);
    r.m_ControlPoints.Add(full);
    VxPoint fresh(3, 120.0, 220.0, 320.0);
    fresh.Dz = 0.003;
    fresh.Redu1 = 9.0;
    r.m_NewPoints.Add(fresh);
    r.m_NewPoints.Add(VxPoint(40, 1.0, 2.0, 3.0));  // not in the project yet
    for (unsigned int photo : {1u, 2u}) {
      VxPoint e(photo, 5.0 * photo, 6.0, 7.0);
      e.SetPhotoId(photo);
      e.Dx = 0.1;
      e.Dy = 0.2;
      e.Dz = 0.3 * photo;
      r.m_Photos.Add(e);
      for (unsigned int id = 1; id <= 3; ++id) {
        VxPoint o(id, 0, 0);
        o.SetPhotoId(photo);
        o.Dx = 0.001 * id;
        o.Dy = -0.001 * photo;
        r.m_ImageObservations.Add(o);
      }
    }
    r.m_nIterations = 4;
    r.m_nUnknowns = 21;
    r.m_dSigma0 = 0.0021;
    r.m_dSigma0Photos = 0.0022;
  }
};

TEST(BundleUpdate, ProjectTakesTheResult) {
  Accepted a;
  VxProject& project = a.kit.Project();
  const double givenX = project.GetCooList()->Find(1)->X;
  VxPoint deleted(3, 0, 0);
  deleted.SetPhotoId(2);
  a.bundle.GetDeletedImoList().Add(deleted);
  a.bundle.GetOrientProject()->GetProjectSettings().m_nBundleIterat = 9;
  ASSERT_TRUE(a.bundle.UpdateProject());

  // An X control point keeps its X and takes the adjusted Y and Z.
  const VxPoint* p1 = project.GetCooList()->Find(1);
  EXPECT_EQ(p1->X, givenX);
  EXPECT_EQ(p1->Y, 200.0);
  EXPECT_EQ(p1->Z, 300.0);
  EXPECT_EQ(p1->Dx, 0.001);
  EXPECT_EQ(p1->Redu1, 0.0005);
  EXPECT_EQ(p1->NImo, 2);
  const VxPoint* p3 = project.GetCooList()->Find(3);
  EXPECT_EQ(p3->X, 120.0);
  EXPECT_EQ(p3->Dz, 0.003);
  EXPECT_EQ(p3->Redu1, 0.0);  // a new point's Redu values stay
  ASSERT_NE(project.GetCooList()->Find(40), nullptr);
  EXPECT_TRUE(a.bundle.GetResult().m_NewPoints.IsEmpty());

  // Photos: centre and the transposed matrix of the result angles.
  const VxPhoto* photo = project.FindPhoto(2);
  EXPECT_EQ(photo->GetPosAOR()[1], 10.0);
  VxMatrix m(3, 3);
  VxRotFromOmegaPhiKappa(0.1, 0.2, 0.6, m);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(photo->GetRotAOR()[i][j], m[j][i], 1e-15);

  // Measurements: the deleted one gone, residuals on the others, in the
  // project's list and in the photos.
  EXPECT_EQ(project.GetImoList()->Find(3, 2), nullptr);
  EXPECT_EQ(project.GetImoList()->Count(), 9);
  EXPECT_DOUBLE_EQ(project.GetImoList()->Find(2, 1)->Dx, 0.002);
  EXPECT_DOUBLE_EQ(project.FindPhoto(1)->FindImo(2)->Dy, -0.001);
  EXPECT_EQ(project.FindPhoto(2)->FindImo(3), nullptr);

  EXPECT_EQ(project.GetProjectSettings().m_nBundleIterat, 9);
  EXPECT_TRUE(project.IsDirty());
}

// The three parts of the update give the same project on one thread and on
// three, and with the result's residuals compacted first (the observation
// list freed) as from the list itself; of two residuals of one measurement
// the first counts.
TEST(BundleUpdate, SameProjectOnOneThreadAndOnThreeAndFromCompactResiduals) {
  auto updated = [](int threads, bool compact) {
    Accepted a;
    VxPoint deleted(2, 0, 0);
    deleted.SetPhotoId(1);
    a.bundle.GetDeletedImoList().Add(deleted);
    VxPoint again(1, 0, 0);
    again.SetPhotoId(2);
    again.Dx = again.Dy = 0.5;
    a.bundle.GetResult().m_ImageObservations.Add(again);
    if (compact) {
      a.bundle.CompactResultResiduals();
      EXPECT_TRUE(a.bundle.GetResult().m_ImageObservations.IsEmpty());
    }
    VxSetParallelCount(threads);
    a.bundle.UpdateProject();
    VxSetParallelCount(0);
    VxProject& project = a.kit.Project();
    std::string text;
    char line[256];
    for (const VxPoint* p = project.GetCooList()->First(); p; p = p->Next()) {
      std::snprintf(line, sizeof line, "P %u %.17g %.17g %.17g %.17g %d %d\n", p->GetId(), p->X, p->Y, p->Z, p->Dz,
                    static_cast<int>(p->GetControlFlags()), static_cast<int>(p->NImo));
      text += line;
    }
    for (const VxPoint* m = project.GetImoList()->First(); m; m = m->Next()) {
      std::snprintf(line, sizeof line, "M %u %u %.17g %.17g\n", m->GetId(), m->GetPhotoId(), m->Dx, m->Dy);
      text += line;
    }
    for (const VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
      std::snprintf(line, sizeof line, "F %u %d %.17g", photo->GetId(), photo->CountImo(), photo->GetPosAOR()[1]);
      text += line;
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
          std::snprintf(line, sizeof line, " %.17g", photo->GetRotAOR()[i][j]);
          text += line;
        }
      text += "\n";
    }
    return text;
  };
  const std::string one = updated(1, false);
  EXPECT_EQ(updated(3, false), one);
  EXPECT_EQ(updated(1, true), one);
  EXPECT_EQ(updated(3, true), one);
  EXPECT_NE(one.find("F 1 4 "), std::string::npos) << one;  // photo 1 lost the deleted measurement
  EXPECT_NE(one.find("M 1 2 0.001 -0.002\n"), std::string::npos) << one;
}

// Without TestPInfos the datum flags of the local system's points are
// removed from the result's control points before the project takes them.
TEST(BundleUpdate, LocalSystemPointsLoseTheirDatumFlags) {
  Accepted a;
  a.bundle.CollectPPoints(nullptr);
  ASSERT_FALSE(a.bundle.TestPInfos());
  a.bundle.GetOrientProject()->GetLokalSystem().m_nOriginId = 2;
  a.bundle.UpdateProject();
  EXPECT_EQ(a.kit->GetCooList()->Find(2)->GetControlFlags(), 0);
  EXPECT_EQ(a.kit->GetCooList()->Find(1)->GetControlFlags(), 1);
}

// The calibrated camera: the working and the project's camera lists, the
// photos of that camera and "<project>.CAM"; a camera file that cannot be
// written is logged and the update goes on.
TEST(BundleUpdate, CalibratedCamera) {
  for (bool writable : {true, false}) {
    Accepted a;
    if (!writable) std::filesystem::create_directory(a.folder.Path("site.CAM"));
    VXBundleAdjust& b = a.bundle;
    b.SetCameraKalibId(1);
    b.GetKalibCamera() = Calibration(true, true, false);
    b.GetKalibCamera().SetCamera(*b.GetOrientProject()->GetCameraList()->Find(1u));
    b.GetKalibCamera().InterpretResults();
    projecttest::CaptureLog log;
    ASSERT_TRUE(b.UpdateProject());
    EXPECT_DOUBLE_EQ(a.kit->GetCameraList()->Find(1u)->c, 50.3);
    EXPECT_DOUBLE_EQ(a.kit->FindPhoto(2)->GetCamera().c, 50.3);
    EXPECT_DOUBLE_EQ(b.GetOrientProject()->GetCameraList()->Find(1u)->c, 50.3);
    EXPECT_EQ(a.kit->GetCooList()->Find(3)->X, 120.0);
    if (writable) {
      const std::string cam = ReadText(a.folder.Path("site.CAM"));
      EXPECT_NE(cam.find("50.3"), std::string::npos) << cam;
      EXPECT_FALSE(log.Has("1:"));
    } else {
      EXPECT_TRUE(log.Has("1:Camera file")) << log.all;
    }
  }
  // The option off: nothing.
  Accepted off;
  off.bundle.SetCameraUpdateOption(false);
  off.bundle.GetKalibCamera() = Calibration(true, false, false);
  EXPECT_FALSE(off.bundle.UpdateCamera());
}

// The protocol, line by line after its header.
TEST(BundleUpdate, Protocol) {
  for (bool calibrated : {false, true}) {
    Accepted a;
    if (calibrated) {
      a.bundle.SetCameraKalibId(1);
      a.bundle.GetKalibCamera() = Calibration(true, false, true);
      a.bundle.GetKalibCamera().m_dCorrelations[0] = 1.0;
      a.bundle.GetKalibCamera().InterpretResults();
    }
    a.bundle.WriteLogFile();
    const std::string log = ReadText(a.folder.Path("site.log"));
    const std::string body = log.substr(log.find("BUNDLE ADJUST"));
    std::string expected =
        "BUNDLE ADJUST\n\n"
        "Photos in Project : 2\n"
        "Photos adjusted   : 2\n"
        "Sigma 0 total     : 0.0021\n"
        "Sigma 0 Photos    : 0.0022\n"
        "Iterations        : 4\n"
        "Nbr. of Unknowns  : 21\n\n";
    if (calibrated)
      expected +=
          "Camera Adjust Results\n\n"
          "                ID                  C                 Xh                 Yh                 A1"
          "                 A2                 R0\n"
          "Was calibr.      -                Yes                 No                 No                Yes"
          "                Yes                  -\n"
          "Camera Result     3             50.3             0.01            -0.02          1.2e-05"
          "         -1.7e-08               14 \"input\"\n"
          "Camera Adjust     3             -0.3             0.01            -0.02            2e-06"
          "            3e-09                0 \"input\"\n"
          "Camera Error      3            0.002             0.01            -0.02            1e-07"
          "            2e-09                0 \"input\"\n\n"
          "Korrelation Matrix\n"
          "            c       R1       R2   \n"
          "     c    1.000    0.000    0.000   \n"
          "    R1    0.000    0.000    0.000   \n"
          "    R2    0.000    0.000    0.000   \n\n";
    expected +=
        "Adjusted Points\n"
        "          # Code                     X                     Y                     Z"
        "                       dS                       Sx                       Sy                       Sz"
        "               Residual x               Residual y               Residual z\n"
        "          1    1                   100                   200                   300"
        "                    0.001                    0.001                        0                        0"
        "                   0.0005                        0                        0\n"
        "          2  123                   110                   210                   310"
        "                        0                        0                        0                        0"
        "                        0                        0                        0\n"
        "          3    0                   120                   220                   320"
        "                    0.003                        0                        0                    0.003\n"
        "         40    0                     1                     2                     3"
        "                        0                        0                        0                        0\n";
    EXPECT_EQ(body, expected);
  }
}

// Two active distances with ratios 1.0 and 1.2: the free points and the
// local system's points are scaled by 1.1 about the origin, control points
// stay, the projection centres scale too.
TEST(BundleUpdate, RescaleToDistances) {
  ScriptedBundle b(nullptr);
  VxPointList* coo = b.GetCooList();
  coo->Add(VxPoint(1, 0, 0, 0));
  coo->Add(VxPoint(2, 10, 0, 0));
  coo->Add(VxPoint(3, 10, 5, 0));
  coo->Add(VxPoint(4, 1, 1, 1, 7));  // control: stays
  coo->Add(VxPoint(5, 2, 2, 2, 7));  // control, but the local system's origin: scaled
  b.GetOrientProject()->GetLokalSystem().m_nOriginId = 5;
  auto add = [&](unsigned int p1, unsigned int p2, double value, bool active) {
    VxBundleAOB d;
    d.SetActive(active);
    d.Point1 = p1;
    d.Point2 = p2;
    d.Value = value;
    b.GetAobList()->Add(d);
  };
  add(1, 2, 10.0, true);   // ratio 1.0
  add(2, 3, 6.0, true);    // 1.2
  add(1, 3, 99.0, false);  // inactive
  add(1, 9, 3.0, true);    // a missing point: no ratio
  VxPhoto photo(1);
  photo.SetPosAOR(1.0, 2.0, 3.0);
  b.GetOrientPhotos()->Add(photo);
  EXPECT_EQ(b.TestAobValues(nullptr), b.GetAobList()->First()->Next());  // 6.0 against 5.0
  ASSERT_TRUE(b.RescaleProjectToAob());
  EXPECT_NEAR(coo->Find(2)->X, 11.0, 1e-12);
  EXPECT_NEAR(coo->Find(3)->Y, 5.5, 1e-12);
  EXPECT_EQ(coo->Find(4)->X, 1.0);
  EXPECT_NEAR(coo->Find(5)->X, 2.2, 1e-12);
  EXPECT_NEAR(b.GetOrientPhotos()->First()->GetPosAOR()[3], 3.3, 1e-12);

  double value = 0;
  EXPECT_TRUE(b.CalcAobValue(&value, 1, 1, 2, 2));
  EXPECT_EQ(value, 11.0);
  EXPECT_TRUE(b.CalcAobValue(&value, 123, 1, 3, 3));
  EXPECT_EQ(value, 12.298);  // sqrt(121 + 30.25) = 12.2984...
  EXPECT_TRUE(b.CalcAobValue(&value, 7, 1, 3, 3));
  EXPECT_EQ(value, 0.0);
  EXPECT_FALSE(b.CalcAobValue(&value, 1, 1, 9, 3));
}

}  // namespace
}  // namespace orient_test
