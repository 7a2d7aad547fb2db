// The engine input files of a project: what the feeder hands to the input
// writer (read back from the files), and whole jobs from a project through
// the engine to "KAVRIN.ADJ".

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "adjust/ksetup/VexaKavrinSetup.h"
#include "adjust/ksetup/tests/EndToEndKit.h"
#include "compute/orient/KavrinProjectInput.h"
#include "compute/orient/tests/EngineInputFiles.h"
#include "compute/orient/tests/support/ProjectSceneKit.h"
#include "compute/project/VxProject.h"

namespace orient_test {
namespace {

using ksetup_test::EngineTestDir;

// ---------------------------------------------------------------------------
// A small project typed out.

// Camera 1 of the list: principal point (0.1, -0.2) and radial distortion.
constexpr double kXh = 0.1, kYh = -0.2, kA1 = 1e-4, kA2 = -2e-7, kR0 = 10.0;

// The corrected image coordinates of a measurement with camera 1, by the
// radial model written out: reduced to the principal point, then the
// distortion a1 (r² − r0²) + a2 (r⁴ − r0⁴) of the reduced point taken off.
void Corrected(double x, double y, double& cx, double& cy) {
  const double rx = x - kXh, ry = y - kYh, r2 = rx * rx + ry * ry;
  const double e = kA1 * (r2 - kR0 * kR0) + kA2 * (r2 * r2 - kR0 * kR0 * kR0 * kR0);
  cx = rx - e * rx;
  cy = ry - e * ry;
}

struct SmallPhoto {
  unsigned int number;
  unsigned int camera;  // 1: the list's camera; 2: only in the photo; 0: none
  double x0[3];
  double omega, phi, kappa;  // radians
};

// Photos 30, 10, 20 in list order (20 with camera 2, which the camera list
// lacks); points 1 … 8 with the control flags 0 … 7, each measured in two
// photos; the measurements also in the project's list; distances: the 25
// inactive default rows, one active distance 2-5, one active row without a
// second point, one inactive distance 3-4, one active distance to the
// missing point 99; BUNDLE_ITERAT 7, BUNDLE_CAMITERAT 5, BUNDLE_BIKOPREC
// 0.003, BUNDLE_PT_PREC 0.02.
std::unique_ptr<VxProject> SmallProject() {
  auto project = std::make_unique<VxProject>();
  project->GetCameraList()->Destroy();
  const VxCamera camera1(1, 50.0, kXh, kYh, kA1, kA2, kR0, "one");
  const VxCamera camera2(2, 35.0, 0.0, 0.0, 0.0, 0.0, 12.0, "two");
  project->GetCameraList()->Add(camera1);

  const SmallPhoto photos[] = {{30, 1, {2.0, 0.0, 10.0}, 0.01, -0.02, 0.03},
                               {10, 1, {0.0, 0.0, 10.0}, 0.0, 0.0, 0.0},
                               {20, 2, {1.0, 0.5, 10.5}, -0.1, 0.2, 3.0}};
  for (const SmallPhoto& sp : photos) {
    auto photo = std::make_unique<VxPhoto>(sp.number);
    photo->SetCamera(sp.camera == 1 ? camera1 : camera2);
    photo->SetPosAOR(sp.x0[0], sp.x0[1], sp.x0[2]);
    photo->SetRotAOR(sp.omega, sp.phi, sp.kappa);
    photo->SetHasAOR(true);
    project->GetPhotoList()->Add(photo.release());
  }
  for (unsigned int k = 1; k <= 8; ++k) {
    VxPoint point(k, 0.5 * k, -0.25 * k, 1.0 + k);
    point.SetControlFlags(static_cast<short>(k - 1));
    project->GetCooList()->Add(point);
    // Measured in photos 30 and 10 (odd) or 10 and 20 (even).
    const unsigned int in[2] = {k % 2 ? 30u : 10u, k % 2 ? 10u : 20u};
    for (unsigned int photoId : in) {
      VxPoint m(k, 1.0 * k - 4.0 + 0.01 * photoId, 2.0 - 0.5 * k, 0.0);
      m.SetPhotoId(photoId);
      project->GetImoList()->Add(m);
      project->FindPhoto(photoId)->AddImo(m, NoBikoConversion);
    }
  }
  auto addAob = [&](bool active, int kind, unsigned int p1, unsigned int p2, double value, double sigma) {
    VxBundleAOB aob;
    aob.SetActive(active);
    aob.Kind = kind;
    aob.Point1 = p1;
    aob.Point2 = p2;
    aob.Value = value;
    aob.Sigma = sigma;
    project->GetAobList()->Add(aob);
  };
  addAob(true, 123, 2, 5, 2.5, 0.004);
  addAob(true, 123, 6, 0, 1.0, 0.01);
  addAob(false, 3, 3, 4, 0.5, 0.01);
  addAob(true, 1, 7, 99, 0.25, 0.01);

  VxProjectSettings& settings = project->GetProjectSettings();
  settings.m_nBundleIterat = 7;
  settings.m_nBundleCamIterat = 5;
  settings.m_dBundleBikoPrec = 0.003;
  settings.m_dBundlePtPrec = 0.02;
  return project;
}

TEST(KavrinProjectInput, ControlCodesOfTheControlFlags) {
  const int codes[8] = {0, 1, 2, 12, 3, 13, 23, 123};
  for (int flags = 0; flags < 8; ++flags) {
    EXPECT_EQ(KavrinControlCode(flags), codes[flags]) << flags;
    EXPECT_EQ(KavrinControlCode(flags | 0x18), codes[flags]) << "higher bits are not control";
  }
}

// Everything of the small project, file by file.
TEST(KavrinProjectInput, HandsTheProjectToTheWriter) {
  const std::unique_ptr<VxProject> project = SmallProject();
  EngineTestDir dir;
  KavrinInputCounts counts;
  ASSERT_TRUE(WriteKavrinInputFromProject(*project, dir.Path(), KavrinJobOptions{}, &counts));
  EXPECT_TRUE(counts.written);
  EXPECT_EQ(counts.cameras, 2);
  EXPECT_EQ(counts.photos, 3);
  EXPECT_EQ(counts.photosRefused, 0);
  EXPECT_EQ(counts.points, 8);
  EXPECT_EQ(counts.distances, 1);
  EXPECT_EQ(counts.distancesRefused, 1);
  EXPECT_EQ(counts.observations, 16);
  EXPECT_EQ(counts.observationsRefused, 0);
  EXPECT_EQ(counts.status, kKsetupDistanceEndMissing);

  // Photos: sorted by number (three photos keep the order handed over),
  // camera 2 taken from its photo, the angles of the project's rotation.
  const std::vector<OrRecord> records = ReadOr(dir);
  ASSERT_EQ(records.size(), 4u);
  const struct {
    unsigned int number;
    double c, r0, x0[3], angles[3];
  } want[] = {{10, 50.0, kR0, {0.0, 0.0, 10.0}, {0.0, 0.0, 0.0}},
              {20, 35.0, 12.0, {1.0, 0.5, 10.5}, {-0.1, 0.2, 3.0}},
              {30, 50.0, kR0, {2.0, 0.0, 10.0}, {0.01, -0.02, 0.03}}};
  for (int k = 0; k < 3; ++k) {
    const OrRecord& r = records[k];
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.name, Name12(want[k].number));
    EXPECT_EQ(r.record, k + 1);
    EXPECT_EQ(r.c, want[k].c) << r.name;
    EXPECT_EQ(r.r0, want[k].r0) << r.name;
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(r.x0[a], want[k].x0[a]) << r.name;
      EXPECT_NEAR(r.angles[a], want[k].angles[a], 1e-12) << r.name << " angle " << a;
    }
  }
  // The one distance taken: 2-5.
  EXPECT_EQ(records[3].kind, 2);
  EXPECT_EQ(records[3].type, 123);
  EXPECT_EQ(records[3].end1, Name12(2));
  EXPECT_EQ(records[3].end2, Name12(5));
  EXPECT_EQ(records[3].value, 2.5);
  EXPECT_EQ(records[3].sigma, 0.004);

  // Points: the control codes of their flags.
  const std::vector<GpsLine> gps = ReadGps(dir);
  ASSERT_EQ(gps.size(), 8u);
  const int codes[8] = {0, 1, 2, 12, 3, 13, 23, 123};
  for (const GpsLine& g : gps) {
    const int k = std::atoi(g.point.c_str());
    ASSERT_GE(k, 1);
    ASSERT_LE(k, 8);
    EXPECT_EQ(g.code, codes[k - 1]) << k;
    EXPECT_NEAR(g.xyz[1], -0.25 * k, 1e-9);
  }

  // Observations: each measurement once, reduced to the principal point
  // and freed of distortion with its photo's camera (camera 2 has neither).
  // The ends of the distance (record 4) have their lines too.
  std::vector<ImsLine> ims = ReadIms(dir);
  std::vector<std::string> distanceEnds;
  for (const ImsLine& l : ims)
    if (l.record == 4) distanceEnds.push_back(l.point);
  EXPECT_EQ(distanceEnds, (std::vector<std::string>{Name12(2), Name12(5)}));
  std::erase_if(ims, [](const ImsLine& l) { return l.record == 4; });
  ASSERT_EQ(ims.size(), 16u);
  const unsigned int recordPhoto[4] = {0, 10, 20, 30};
  for (const ImsLine& l : ims) {
    const unsigned int k = static_cast<unsigned int>(std::atoi(l.point.c_str()));
    ASSERT_TRUE(l.record >= 1 && l.record <= 3) << l.point;
    const unsigned int photoId = recordPhoto[l.record];
    const double x = 1.0 * k - 4.0 + 0.01 * photoId, y = 2.0 - 0.5 * k;
    double cx = x, cy = y;
    if (photoId != 20) Corrected(x, y, cx, cy);
    EXPECT_NEAR(l.x, cx, 0.6e-4) << k << " in " << photoId;
    EXPECT_NEAR(l.y, cy, 0.6e-4) << k << " in " << photoId;
  }

  EXPECT_EQ(dir.Read("KAVRIN.JCP"), "MAXI 7\nSEBI 0.003\nSEOX 0.02\nSEOY 0.02\nSEOZ 0.02\nUUSC 1.\nUUNM m\n");
  EXPECT_EQ(dir.Read("KAVRIN.PAR").find("CAL"), std::string::npos);
}

// The options: calibration (iterations, standard errors, "Cal" photos), the
// single-point and the Y-sign option.
TEST(KavrinProjectInput, JobOptions) {
  struct Case {
    const char* what;
    KavrinJobOptions options;
    const char* maxi;
    std::vector<std::string> calLines;  // the calibration lines of "KAVRIN.PAR"
    bool calPhotos;                     // photos 10 and 30 are "Cal" photos
    size_t points;                      // points written
    double ySign;
  };
  KavrinJobOptions none, calib, fixedRadial, singlePoint, ySign;
  calib.calibrationCamera = 1;
  fixedRadial.calibrationCamera = 1;
  fixedRadial.sigmaPrincipalDistance = 0.25;
  fixedRadial.sigmaRadialDistortion = -1.0;
  singlePoint.allowSinglePointObservation = true;
  ySign.changeYSign = true;
  const std::vector<std::string> calibLines = {"CALK           0.500    Principal Distance Standard Error",
                                               "CALH           0.500    Principal Point Standard Error",
                                               "CALR           0.500    Radial Distortion Standard Error",
                                               "CALA          -1.000    Affine Deformation Standard Error",
                                               "CAMN         1          Camera number"};
  const std::vector<std::string> fixedRadialLines = {"CALK           0.250    Principal Distance Standard Error",
                                                     "CALH           0.500    Principal Point Standard Error",
                                                     "CALR          -1.000    Radial Distortion Standard Error",
                                                     "CALA          -1.000    Affine Deformation Standard Error",
                                                     "CAMN         1          Camera number"};
  const Case cases[] = {
      {"no calibration", none, "MAXI 7", {}, false, 8, 1.0},
      {"calibration of camera 1", calib, "MAXI 12", calibLines, true, 8, 1.0},
      {"radial distortion fixed", fixedRadial, "MAXI 12", fixedRadialLines, true, 8, 1.0},
      {"single point", singlePoint, "MAXI 7", {}, false, 9, 1.0},
      {"Y sign", ySign, "MAXI 7", {}, false, 8, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<VxProject> project = SmallProject();
    // A full control point seen in one photo only.
    VxPoint single(9, 4.0, 5.0, 6.0, 7);
    project->GetCooList()->Add(single);
    VxPoint m(9, 0.5, 0.5, 0.0);
    project->FindPhoto(10)->AddImo(m, NoBikoConversion);
    EngineTestDir dir;
    ASSERT_TRUE(WriteKavrinInputFromProject(*project, dir.Path(), c.options));
    EXPECT_EQ(Lines(dir.Read("KAVRIN.JCP")).at(0), c.maxi);
    const std::vector<std::string> par = Lines(dir.Read("KAVRIN.PAR"));
    ASSERT_GE(par.size(), 18u);
    EXPECT_EQ(std::vector<std::string>(par.begin() + 18, par.end()), c.calLines);
    for (const OrRecord& r : ReadOr(dir)) {
      if (r.kind != 1) continue;
      const bool cal = r.name.compare(0, 3, "Cal") == 0;
      EXPECT_EQ(cal, c.calPhotos && r.name.substr(9) != " 20") << r.name;
    }
    const std::vector<GpsLine> gps = ReadGps(dir);
    EXPECT_EQ(gps.size(), c.points);
    for (const GpsLine& g : gps) {
      const int k = std::atoi(g.point.c_str());
      if (k != 9) {
        EXPECT_NEAR(g.xyz[1], c.ySign * -0.25 * k, 1e-9) << k;
      }
    }
  }
}

// A photo without a camera number is refused with its measurements; a
// measurement of a point the project lacks is refused.
TEST(KavrinProjectInput, RefusedPhotosAndMeasurements) {
  const std::unique_ptr<VxProject> project = SmallProject();
  auto photo = std::make_unique<VxPhoto>(40u);
  photo->SetPosAOR(0.0, 1.0, 10.0);
  VxPhoto* p40 = project->GetPhotoList()->Add(photo.release());
  for (unsigned int k : {1u, 2u}) {
    VxPoint m(k, 0.0, 0.0, 0.0);
    p40->AddImo(m, NoBikoConversion);
  }
  VxPoint stray(77, 1.0, 1.0, 0.0);
  project->FindPhoto(10)->AddImo(stray, NoBikoConversion);

  VexaKavrinSetup setup;
  KavrinInputCounts counts;
  FeedKavrinSetupFromProject(*project, setup, KavrinJobOptions{}, &counts);
  EXPECT_FALSE(counts.written);
  EXPECT_EQ(counts.photos, 3);
  EXPECT_EQ(counts.photosRefused, 1);
  EXPECT_EQ(counts.observations, 16);
  EXPECT_EQ(counts.observationsRefused, 3);
  // The last refusal is that of point 77 (observations go by point number).
  EXPECT_EQ(counts.status, kKsetupPointMissing);

  // The caller may add to the job before writing.
  EngineTestDir dir;
  EXPECT_TRUE(setup.AddAob(123, 1, 8, 4.0, 0.01));
  ASSERT_TRUE(setup.WriteKavrinFiles(dir.Path()));
  EXPECT_EQ(setup.GetNbld(), 3);
  EXPECT_EQ(setup.GetNptp(), 12);  // two distances, six point parameters each
}

// A directory that does not exist: nothing is written, and the writer's
// status says which file failed first.
TEST(KavrinProjectInput, UnwritableDirectory) {
  const std::unique_ptr<VxProject> project = SmallProject();
  EngineTestDir dir;
  KavrinInputCounts counts;
  EXPECT_FALSE(WriteKavrinInputFromProject(*project, dir.File("missing"), KavrinJobOptions{}, &counts));
  EXPECT_FALSE(counts.written);
  EXPECT_EQ(counts.status, kKsetupImsFailed);
  EXPECT_TRUE(dir.Names().empty());
}

// ---------------------------------------------------------------------------
// From a project, end to end: feeder → engine in-process → "KAVRIN.ADJ".

// The close-range block as a project: the camera has a principal-point
// offset, so the measurements must be reduced to get the block right; a
// photo without measurements; two points with one ray.
TEST(KavrinProjectInputEndToEnd, ProjectBlock) {
  kavrin_test::Noise noise(2025);
  kavrin_test::Scene truth;
  kavrin_test::Scene s = ksetup_test::ProjectBlock(noise, truth);
  s.camera.xh = 0.012;
  s.camera.yh = -0.008;
  ProjectFormOptions form;
  form.extraPhotos = {150};
  const std::unique_ptr<VxProject> project = ProjectFromScene(s, form);

  EngineTestDir dir;
  KavrinInputCounts counts;
  ASSERT_TRUE(WriteKavrinInputFromProject(*project, dir.Path(), JobOptionsFromScene(s, form), &counts));
  EXPECT_EQ(counts.status, 0);
  EXPECT_EQ(counts.photos, 13);
  EXPECT_EQ(counts.distances, 1);
  EXPECT_EQ(counts.observations, static_cast<int>(s.observations.size()));
  EXPECT_EQ(counts.observationsRefused, 0);

  kavrin::AdjResult adj;
  ASSERT_EQ(ksetup_test::RunAndRead(dir, adj), 0);
  EXPECT_FALSE(adj.hasCamera);
  EXPECT_EQ(adj.distances.size(), 1u);
  ksetup_test::ExpectBlockMatchesTruth(adj, truth, 0.002);
}

// The calibration variant: a convergent ring of 12 photos of the calibrated
// camera (principal point known, distortion not), c 0.5 % off; the engine
// recovers c within 3 σ. BUNDLE_ITERAT 12 and BUNDLE_CAMITERAT 8 give 20
// iterations.
TEST(KavrinProjectInputEndToEnd, CalibrationRing) {
  kavrin_test::Noise noise(31);
  kavrin_test::Scene truth;
  kavrin_test::Scene s = ksetup_test::CalibrationRing(noise, truth);
  ASSERT_EQ(s.job.maxi, 20);
  s.job.maxi = 12;
  ProjectFormOptions form;
  form.calibrationCamera = static_cast<int>(form.cameraNumber);
  form.camIterations = 8;
  const std::unique_ptr<VxProject> project = ProjectFromScene(s, form);

  EngineTestDir dir;
  ASSERT_TRUE(WriteKavrinInputFromProject(*project, dir.Path(), JobOptionsFromScene(s, form)));
  EXPECT_EQ(Lines(dir.Read("KAVRIN.JCP")).at(0), "MAXI 20");
  kavrin::AdjResult adj;
  ASSERT_EQ(ksetup_test::RunAndRead(dir, adj), 0);
  ksetup_test::ExpectCalibrationMatchesTruth(adj, s, truth);
}

}  // namespace
}  // namespace orient_test
