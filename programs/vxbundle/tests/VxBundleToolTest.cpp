// The bundle driver with the real loader program: whole adjustments of
// synthetic projects and of the sample project, and the program vxbundle.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "adjust/ksetup/tests/EndToEndKit.h"
#include "adjust/runner/KloaderEngine.h"
#include "compute/orient/VXBundleAdjustBatch.h"
#include "compute/orient/tests/support/ProjectSceneKit.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/geometry/VxLokalSystem.h"
#include "programs/vxbundle/VxBundleProgram.h"

namespace orient_test {
namespace {

namespace fs = std::filesystem;
using projecttest::TempFolder;

const std::string kSource = VEXA_SOURCE_DIR;

VxKavrinEngineRunner Kloader() {
  KloaderEngineOptions options;
  options.program = KLOADER_PROGRAM;
  return MakeKloaderEngineRunner(options);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// ---------------------------------------------------------------------------
// Whole adjustments with kloader.

// A project of a synthetic scene in a temporary folder.
struct SceneProject {
  TempFolder folder;
  std::unique_ptr<VxProject> project;
  kavrin_test::Scene truth;

  SceneProject(const kavrin_test::Scene& s, const kavrin_test::Scene& t, const ProjectFormOptions& form = {})
      : project(ProjectFromScene(s, form)), truth(t) {
    project->SetProjectFilename(folder.Path("scene.pro").c_str());
  }
  const kavrin_test::Point* TruthPoint(unsigned int id) const {
    for (const kavrin_test::Point& p : truth.points)
      if (p.number == static_cast<int>(id)) return &p;
    return nullptr;
  }
};

// The project after an adjustment of the close-range ring against its
// truth: photos within 1e-4 of the extent and 1e-4 rad, at least 98 % of the
// new points within 3 of their standard deviations.
void ExpectProjectMatchesTruth(const SceneProject& s) {
  const double extent = ksetup_test::Extent(s.truth);
  for (const kavrin_test::Photo& t : s.truth.photos) {
    const VxPhoto* photo = s.project->FindPhoto(static_cast<unsigned int>(t.number));
    ASSERT_NE(photo, nullptr);
    double r[9];
    ProjectRotation(t, r);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(photo->GetPosAOR()[i + 1], t.x0[i], 1e-4 * extent) << t.number;
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(photo->GetRotAOR()[i + 1][j + 1], r[3 * i + j], 1e-4) << t.number;
    }
  }
  int fresh = 0, inside = 0;
  for (const VxPoint* p = s.project->GetCooList()->First(); p; p = p->Next()) {
    const kavrin_test::Point* t = s.TruthPoint(p->GetId());
    if (!t || t->code != 0 || p->NImo < 2) continue;
    ++fresh;
    const double z[3] = {(p->X - t->xyz[0]) / p->Dx, (p->Y - t->xyz[1]) / p->Dy, (p->Z - t->xyz[2]) / p->Dz};
    inside += std::fabs(z[0]) <= 3 && std::fabs(z[1]) <= 3 && std::fabs(z[2]) <= 3 ? 1 : 0;
  }
  EXPECT_GT(fresh, 400);
  EXPECT_GE(inside, 0.98 * fresh);
}

// The ring of 12 photos above a box of 512 points, 8 control points, one
// distance, 2 µm of noise, photos and points perturbed; accepted at once and
// after a repeated pass.
TEST(BundleWithKloader, ConvergentRing) {
  for (int repeats : {0, 1}) {
    kavrin_test::Noise noise(2025);
    kavrin_test::Scene truth;
    const kavrin_test::Scene s = ksetup_test::ProjectBlock(noise, truth);
    SceneProject p(s, truth);
    VXBundleAdjustBatch bundle(p.project.get(), Kloader());
    bundle.SetRepeats(repeats);
    // A notice can come after the engine removed "KAVRIN.MSG" at its end
    // (the record is then empty), not every time.
    int progress = 0, withFigures = 0;
    bundle.SetProgressCallback([&](const KavrinMsgTag& m) {
      ++progress;
      withFigures += std::string(m.Iteration).find_first_not_of(' ') != std::string::npos ? 1 : 0;
    });
    double sigma0 = 0;
    bundle.SetResultCallback([&](VXBundleAdjust& b) { sigma0 = b.GetResult().m_dSigma0; });
    ASSERT_TRUE(bundle.DoBundle());
    EXPECT_EQ(bundle.GetResultsOffered(), 1 + repeats);
    EXPECT_EQ(bundle.GetLastRunnerStatus(), 0);
    EXPECT_GT(progress, 0);
    EXPECT_GT(withFigures, 0);
    EXPECT_NEAR(sigma0, 0.002, 0.0002);
    ExpectProjectMatchesTruth(p);
    EXPECT_EQ(ReadAll(p.folder.Path("scene.log")).find("BUNDLE ADJUST") != std::string::npos, true);
    for (const char* name : {"KAVRIN.ADJ", "KAVRIN.MSG", "KAVRIN.CCP"})
      EXPECT_FALSE(fs::exists(p.folder.Path(name))) << name;
  }
}

// The ring of 12 photos of the calibrated camera, c handed over 0.5 % off:
// the project's camera gets c within 3 sigma of the truth.
TEST(BundleWithKloader, CalibrationRecoversThePrincipalDistance) {
  kavrin_test::Noise noise(31);
  kavrin_test::Scene truth;
  kavrin_test::Scene s = ksetup_test::CalibrationRing(noise, truth);
  s.job.maxi = 12;
  ProjectFormOptions form;
  form.calibrationCamera = static_cast<int>(form.cameraNumber);
  form.camIterations = 8;
  SceneProject p(s, truth, form);
  VXBundleAdjustBatch bundle(p.project.get(), Kloader());
  ASSERT_TRUE(bundle.DoBundle());
  const VXKalibCamera& k = bundle.GetKalibCamera();
  ASSERT_TRUE(k.IsValid());
  const double sigma = k.GetSigmaCamera().c;
  ASSERT_GT(sigma, 0.0);
  const VxCamera* camera = p.project->GetCameraList()->Find(form.cameraNumber);
  EXPECT_NEAR(camera->c, truth.camera.c, 3 * sigma);
  EXPECT_GT(std::fabs(s.cStart - truth.camera.c), 10 * sigma);
  EXPECT_EQ(p.project->FindPhoto(static_cast<unsigned int>(truth.photos[0].number))->GetCamera().c, camera->c);
  EXPECT_TRUE(fs::exists(p.folder.Path("scene.CAM")));
}

// The ring without control points: the block goes into the project's local
// system (origin, X axis, XY plane) and its one distance gives the scale.
TEST(BundleWithKloader, LocalSystemWithADistance) {
  kavrin_test::Noise noise(7);
  kavrin_test::Scene truth;
  kavrin_test::Scene s = ksetup_test::ProjectBlock(noise, truth);
  for (kavrin_test::Point& q : s.points) q.code = 0;
  SceneProject p(s, truth);
  // Points of the box: 1 (a corner), 8 along one edge, 57 in one face.
  VxLokalSystem& system = p.project->GetLokalSystem();
  system.m_nOriginId = system.m_nFirstId = 1;
  system.m_nSecondId = 8;
  system.m_nThirdId = 57;
  system.m_nAxisMode = VxLokalSystem::AxisX;
  system.m_nPlaneMode = VxLokalSystem::PlaneXY;
  VXBundleAdjustBatch bundle(p.project.get(), Kloader());
  std::vector<int> statuses;
  bundle.SetStatusCallback([&](const VxBundleStatusInfo& i) { statuses.push_back(i.m_eStatus); });
  ASSERT_TRUE(bundle.DoBundle());
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), BundleStatusLokalSystemDone), statuses.end());

  const VxPointList& coo = *p.project->GetCooList();
  const VxPoint* origin = coo.Find(1);
  const VxPoint* axis = coo.Find(8);
  const VxPoint* plane = coo.Find(57);
  EXPECT_NEAR(origin->X, 0.0, 1e-4);
  EXPECT_NEAR(origin->Z, 0.0, 1e-4);
  EXPECT_NEAR(axis->Y, 0.0, 1e-4);
  EXPECT_NEAR(axis->Z, 0.0, 1e-4);
  EXPECT_NEAR(plane->Z, 0.0, 1e-4);
  EXPECT_EQ(origin->GetControlFlags(), 0);  // the datum flags are not kept
  // The distance's length and the shape of the block: lengths as in the
  // truth.
  const kavrin_test::Distance& d = s.distances.at(0);
  const unsigned int a = static_cast<unsigned int>(s.points[d.a].number),
                     b = static_cast<unsigned int>(s.points[d.b].number);
  EXPECT_NEAR(coo.Find(a)->Distance(*coo.Find(b)), d.observed, 0.002);
  for (auto [i, j] : {std::pair<unsigned int, unsigned int>{1, 512}, {8, 449}, {57, 200}}) {
    const kavrin_test::Point* ti = p.TruthPoint(i);
    const kavrin_test::Point* tj = p.TruthPoint(j);
    const double want = std::hypot(ti->xyz[0] - tj->xyz[0], ti->xyz[1] - tj->xyz[1], ti->xyz[2] - tj->xyz[2]);
    EXPECT_NEAR(coo.Find(i)->Distance(*coo.Find(j)), want, 2e-4 * want) << i << "-" << j;
  }
}

// A copy of the sample project with its photos moved by 5 cm and 2 mrad
// returns to its orientations (its measurements are exact: sigma 0 shows
// only the rounding of the engine's input files); the protocol is written.
TEST(BundleWithKloader, PerturbedSampleProjectReturns) {
  VxProject original;
  ASSERT_EQ(original.Read((kSource + "/examples/small-block/small-block.pro").c_str()), 1);
  TempFolder folder;
  VxProject copy(original);
  kavrin_test::Noise noise(11);
  for (VxPhoto* photo = copy.FirstPhoto(); photo; photo = photo->Next()) {
    const VxVector& c = photo->GetPosAOR();
    photo->SetPosAOR(c[1] + noise.Normal(0.05), c[2] + noise.Normal(0.05), c[3] + noise.Normal(0.05));
    double o, f, k;
    photo->GetRotAOR(&o, &f, &k);
    photo->SetRotAOR(o + noise.Normal(0.002), f + noise.Normal(0.002), k + noise.Normal(0.002));
  }
  const std::string path = folder.Path("small-block.pro");
  ASSERT_NE(copy.Write(path.c_str(), false), 0);
  VxProject project;
  ASSERT_EQ(project.Read(path.c_str()), 1);
  VXBundleAdjustBatch bundle(&project, Kloader());
  ASSERT_TRUE(bundle.DoBundle());
  for (const VxPhoto* want = original.FirstPhoto(); want; want = want->Next()) {
    const VxPhoto* got = project.FindPhoto(want->GetId());
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(got->GetPosAOR()[i], want->GetPosAOR()[i], 1e-3) << want->GetId();
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(got->GetRotAOR()[i][j], want->GetRotAOR()[i][j], 5e-5) << want->GetId();
    }
  }
  EXPECT_LT(bundle.GetResult().m_dSigma0, 1e-4);
  EXPECT_NE(ReadAll(folder.Path("small-block.log")).find("BUNDLE ADJUST"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The program.

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

ProgramRun RunProgram(std::vector<std::string> args) {
  std::vector<const char*> argv = {"vxbundle"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  ProgramRun r;
  r.status = VxBundleProgramMain(static_cast<int>(argv.size()), argv.data(), out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// A copy of the noisy sample: the figures on stdout, no complaint on
// stderr, the project's files unchanged; --write saves the adjusted project
// with a backup and the protocol.
TEST(VxBundleProgram, AdjustsTheNoisySample) {
  TempFolder folder;
  for (const char* ext : {"pro", "coo", "coo2", "vxptc"})
    fs::copy_file(kSource + "/examples/small-block-noisy/small-block-noisy." + ext,
                  folder.Path(std::string("small-block-noisy.") + ext));
  const std::string project = folder.Path("small-block-noisy.pro");
  const std::string before = ReadAll(project);
  ProgramRun r = RunProgram({"--kloader", KLOADER_PROGRAM, project});
  ASSERT_EQ(r.status, VX_BUNDLE_OK) << r.err;
  EXPECT_EQ(r.out.rfind("project     small-block-noisy.pro\nphotos      4 of 4\niterations  ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("points      12 (4 control, 8 new), standard deviations in mm:\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("vxbundle:"), std::string::npos) << r.err;
  EXPECT_EQ(ReadAll(project), before);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder.dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, std::vector<std::string>({"small-block-noisy.coo", "small-block-noisy.coo2", "small-block-noisy.pro",
                                             "small-block-noisy.vxptc"}));

  r = RunProgram({"--write", "--repeat", "1", "--kloader", KLOADER_PROGRAM, project});
  ASSERT_EQ(r.status, VX_BUNDLE_OK) << r.err;
  EXPECT_NE(ReadAll(project), before);
  EXPECT_EQ(ReadAll(folder.Path("small-block-noisy.bak")), before);
  EXPECT_NE(ReadAll(folder.Path("small-block-noisy.log")).find("BUNDLE ADJUST"), std::string::npos);
}

// A loader stand-in that runs the real loader once and then fails: the
// repeat pass gives no result, so the run ends without one; nothing is
// saved, printed as a result or logged into the project's folder.
TEST(VxBundleProgram, FailedRepeatPassSavesNothing) {
  TempFolder folder, tools;
  for (const char* ext : {"pro", "coo", "coo2", "vxptc"})
    fs::copy_file(kSource + "/examples/small-block-noisy/small-block-noisy." + ext,
                  folder.Path(std::string("small-block-noisy.") + ext));
  const std::string project = folder.Path("small-block-noisy.pro");
  const std::string before = ReadAll(project);
  const std::string marker = tools.Path("ran-once");
  const std::string script =
      tools.Make("once.sh", "#!/bin/sh\nif [ -e '" + marker +
                                "' ]; then exit 11; fi\n"
                                "touch '" +
                                marker + "'\nexec '" + std::string(KLOADER_PROGRAM) + "' \"$@\"\n");
  ::chmod(script.c_str(), 0755);
  const ProgramRun r = RunProgram({"--write", "--repeat", "1", "--kloader", script, project});
  EXPECT_EQ(r.status, VX_BUNDLE_NO_RESULT) << r.err;
  EXPECT_TRUE(fs::exists(marker));
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find("no result"), std::string::npos) << r.err;
  EXPECT_EQ(ReadAll(project), before);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder.dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, std::vector<std::string>({"small-block-noisy.coo", "small-block-noisy.coo2", "small-block-noisy.pro",
                                             "small-block-noisy.vxptc"}));
}

TEST(VxBundleProgram, BadArgumentsAndProjects) {
  TempFolder folder;
  for (const char* ext : {"pro", "coo", "coo2", "vxptc"})
    fs::copy_file(kSource + "/examples/small-block/small-block." + ext, folder.Path(std::string("small-block.") + ext));
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{}, VX_BUNDLE_USAGE, "no project"},
      {{"--repeat"}, VX_BUNDLE_USAGE, "--repeat needs a count"},
      {{"--repeat", "-1", "a.pro"}, VX_BUNDLE_USAGE, "--repeat needs a count"},
      {{"--time-limit", "soon", "a.pro"}, VX_BUNDLE_USAGE, "--time-limit needs seconds"},
      {{"--fast", "a.pro"}, VX_BUNDLE_USAGE, "unknown option --fast"},
      {{"a.pro", "b.pro"}, VX_BUNDLE_USAGE, "more than one project"},
      {{"--calibrate", "0", "a.pro"}, VX_BUNDLE_USAGE, "--calibrate needs a camera number"},
      {{"--calibrate", "1", "--calibrate-parts", "c,xy", "a.pro"},
       VX_BUNDLE_USAGE,
       "--calibrate-parts needs a list of c, pp and radial"},
      {{"--calibrate-parts", "c", "a.pro"}, VX_BUNDLE_USAGE, "--calibrate-parts needs --calibrate"},
      {{"--calibrate", "77", folder.Path("small-block.pro")}, VX_BUNDLE_USAGE, "has no camera 77"},
      {{folder.Path("missing.pro")}, VX_BUNDLE_CANNOT_READ, "cannot be read as a project"},
      {{"--kloader", folder.Path("no-kloader"), folder.Path("small-block.pro"), "--engine-dir", folder.dir},
       VX_BUNDLE_NO_RESULT,
       "no result"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = RunProgram(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

}  // namespace
}  // namespace orient_test
