// vxorient end to end: the ring scene through the built program and
// kloader, from photos and from a project, warm; bad input with its exit
// codes, message lines and outputs; cancelling by signal.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "compute/project/VxProject.h"
#include "core/geometry/VxTrafo3d.h"
#include "core/model/VxCamera.h"
#include "core/model/VxPhoto.h"
#include "imaging/import/VxImportPhotoFolder.h"
#include "imaging/scenefiles/VxSceneFiles.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A finished run of the program: exit code (or 128 + signal), its output
// and its seconds.
struct ProgramRun {
  int code = -1;
  std::string out, err;
  double seconds = 0;
};

// Runs the program with the arguments; when `signalOn` is not empty, sends
// SIGINT once stdout holds that text.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const fs::path& scratch,
                      const std::string& signalOn = std::string(), double* secondsAfterSignal = nullptr) {
  const fs::path outFile = scratch / "stdout.txt", errFile = scratch / "stderr.txt";
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(o, 1);
    ::dup2(e, 2);
    // The engine's folders go below the scratch folder too.
    ::setenv("TMPDIR", scratch.c_str(), 1);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ProgramRun run;
  int status = 0;
  bool signalled = false;
  std::chrono::steady_clock::time_point signalTime;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (!signalOn.empty() && !signalled && ReadText(outFile).find(signalOn) != std::string::npos) {
      ::kill(pid, SIGINT);
      signalled = true;
      signalTime = std::chrono::steady_clock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto end = std::chrono::steady_clock::now();
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadText(outFile);
  run.err = ReadText(errFile);
  run.seconds = std::chrono::duration<double>(end - start).count();
  if (secondsAfterSignal)
    *secondsAfterSignal = signalled ? std::chrono::duration<double>(end - signalTime).count() : -1;
  return run;
}

// Processes whose working folder lies below the folder (engine runs left behind).
int ProcessesWorkingIn(const fs::path& folder) {
  int count = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const fs::path cwd = fs::read_symlink(entry.path() / "cwd", ec);
    if (!ec && cwd.string().rfind(folder.string(), 0) == 0) ++count;
  }
  return count;
}

// Pair caches of the photos' folder that are not whole: a leftover
// temporary file, or a cache whose size is not that of its counts (20
// header bytes, 25 per match).
int BrokenPairCaches(const fs::path& photos) {
  int broken = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(photos / "korrel", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind('.', 0) == 0) {
      ++broken;
      continue;
    }
    if (entry.path().extension() != ".korrel" || name.find('-') == std::string::npos) continue;
    const std::string bytes = ReadText(entry.path());
    std::uint64_t matches = 0;
    for (int level = 0; level < 3 && bytes.size() >= 20; ++level) {
      std::uint32_t count = 0;
      for (int b = 3; b >= 0; --b)
        count = (count << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(8 + 4 * level + b)]);
      matches += count;
    }
    if (bytes.size() < 20 || bytes.size() != 20 + 25 * matches) ++broken;
  }
  return broken;
}

fs::path Scratch(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  const fs::path folder = fs::path(tmp ? tmp : "/tmp") / ("vxorient-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The ring scene, written once for all tests.
const fs::path& RingScene() {
  static const fs::path folder = [] {
    const fs::path f = Scratch("ring-source");
    VxSceneDescription scene;
    VxMakeNamedScene("ring", scene);
    std::string error;
    EXPECT_TRUE(VxWriteScene(scene, f.string(), error)) << error;
    return f;
  }();
  return folder;
}

// A copy of a folder's photos, truth, keypoint files and pair caches (not
// its projects).
fs::path CopyPhotos(const fs::path& from, const std::string& name, bool caches) {
  const fs::path folder = Scratch(name);
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_directory() ? caches : ext == ".jpg" || ext == ".truth" || (caches && ext == ".autopt"))
      fs::copy(entry.path(), folder / entry.path().filename(), fs::copy_options::recursive);
  }
  return folder;
}

fs::path RingCopy(const std::string& name) { return CopyPhotos(RingScene(), name, false); }

// The ring taken with a distorted camera whose principal point is off the
// centre.
VxSceneDescription DistortedRing() {
  VxSceneDescription scene;
  VxMakeNamedScene("ring", scene);
  scene.camera.a1 = -2e-4;
  scene.camera.xh = 0.08;
  scene.camera.yh = -0.05;
  return scene;
}

// The distorted ring's photos, written once for all tests.
const fs::path& DistortedRingScene() {
  static const fs::path folder = [] {
    const fs::path f = Scratch("ring-distorted-source");
    std::string error;
    EXPECT_TRUE(VxWriteScene(DistortedRing(), f.string(), error)) << error;
    return f;
  }();
  return folder;
}

std::string Line(const std::string& text, const std::string& start) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(start, 0) == 0) return line;
  return std::string();
}

// The oriented centres against the truth after a similarity: RMSE in
// object units, and the number of oriented photos.
double CentreRmse(const fs::path& project, const fs::path& truthFile, int& oriented) {
  VxSceneTruth truth;
  std::string error;
  EXPECT_TRUE(VxReadSceneTruth(truthFile.string(), truth, error)) << error;
  VxProject result;
  EXPECT_TRUE(result.Read(project.string().c_str()));
  VxPointList targets, sources;
  oriented = 0;
  for (VxPhoto* photo = result.FirstPhoto(); photo; photo = photo->Next()) {
    const VxSceneTruthPhoto* t = truth.Find(photo->GetId());
    if (!photo->HasAOR() || !t) continue;
    ++oriented;
    const VxVector& c = photo->GetPosAOR();
    sources.Add(VxPoint(photo->GetId(), c[1], c[2], c[3]));
    targets.Add(VxPoint(photo->GetId(), t->photo.X0[0], t->photo.X0[1], t->photo.X0[2]));
  }
  VxTrafo3d similarity;
  if (oriented < 3 || !similarity.CalcByControlPoints(&targets, &sources, 3, false)) return 1e9;
  VxPointList moved;
  similarity.Transform(moved, sources, &targets, true);
  double sum = 0;
  int n = 0;
  for (const VxPoint* p = moved.First(); p; p = p->Next())
    if (truth.Find(p->GetId()) && sources.Find(p->GetId())) {
      sum += p->Dx * p->Dx + p->Dy * p->Dy + p->Dz * p->Dz;
      ++n;
    }
  return n ? std::sqrt(sum / n) : 1e9;
}

double BoxDiagonal(const fs::path& truthFile) {
  VxSceneTruth truth;
  std::string error;
  VxReadSceneTruth(truthFile.string(), truth, error);
  return std::hypot(truth.extentHigh[0] - truth.extentLow[0], truth.extentHigh[1] - truth.extentLow[1],
                    truth.extentHigh[2] - truth.extentLow[2]);
}

double SummaryRms(const std::string& out) {
  const std::string line = Line(out, "rms");
  return line.empty() ? 1e9 : std::atof(line.substr(3).c_str());
}

}  // namespace

// The ring oriented once (cold) for every test that needs its caches.
struct ColdRing {
  fs::path photos, out;
  ProgramRun run;
};

const ColdRing& OrientedRing() {
  static const ColdRing ring = [] {
    ColdRing r;
    r.photos = RingCopy("ring");
    r.out = r.photos / "result.pro";
    r.run = RunProgram(VXORIENT_PROGRAM,
                       {"--photos", r.photos.string(), "--out", r.out.string(), "--cpu", "2", "--seed", "1"}, r.photos);
    return r;
  }();
  return ring;
}

TEST(VxOrientProgram, RingOfEightFromPhotosFromAProjectAndWarm) {
  const ColdRing& ring = OrientedRing();
  const fs::path& photos = ring.photos;
  const fs::path& out = ring.out;
  const ProgramRun& cold = ring.run;
  ASSERT_EQ(cold.code, 0) << cold.out << cold.err;
  EXPECT_EQ(Line(cold.out, "photos"), "photos   8 usable, 8 oriented (100.0 %), 0 left out") << cold.out;
  EXPECT_LT(SummaryRms(cold.out), 0.5) << cold.out;
  int oriented = 0;
  const double diagonal = BoxDiagonal(photos / "scene.truth");
  EXPECT_LT(CentreRmse(out, photos / "scene.truth", oriented), diagonal / 2000);
  EXPECT_EQ(oriented, 8);

  // The same from a project file of the imported photos, with the feature
  // and pair caches of the run from the photos: the photos read back from
  // the project file map pixels exactly as the imported ones did, so the
  // cached pairs give the same block. The input stays as it was.
  const fs::path own = CopyPhotos(photos, "ring-project", true);
  const fs::path input = own / "input.pro";
  {
    VxProject project;
    ASSERT_EQ(VxImportPhotoFolder(project, own.string(), {}).Usable(), 8);
    ASSERT_TRUE(project.Write(input.string().c_str(), false));
  }
  const std::string before = ReadText(input);
  const fs::path second = own / "second.pro";
  const ProgramRun fromProject =
      RunProgram(VXORIENT_PROGRAM,
                 {"--project", input.string(), "--out", second.string(), "--cpu", "2", "--seed", "1", "--quiet"}, own);
  ASSERT_EQ(fromProject.code, 0) << fromProject.out << fromProject.err;
  EXPECT_EQ(ReadText(input), before);
  EXPECT_LT(CentreRmse(second, photos / "scene.truth", oriented), diagonal / 2000);
  EXPECT_EQ(oriented, 8);

  // Warm: keypoint and pair cache files are there; the run replays the
  // cold one (same summary, same output file) and the previous output is
  // kept as .bak.
  const std::string coldOutput = ReadText(out);
  const ProgramRun warm =
      RunProgram(VXORIENT_PROGRAM,
                 {"--photos", photos.string(), "--out", out.string(), "--cpu", "2", "--seed", "1", "--quiet"}, photos);
  ASSERT_EQ(warm.code, 0) << warm.out << warm.err;
  for (const char* line : {"photos", "points", "sigma0", "rms"}) EXPECT_EQ(Line(warm.out, line), Line(cold.out, line));
  EXPECT_TRUE(fs::exists(photos / "result.bak"));
  EXPECT_FALSE(coldOutput.empty());
  EXPECT_TRUE(ReadText(out) == coldOutput) << "the warm output differs from the cold one";
  EXPECT_LT(CentreRmse(out, photos / "scene.truth", oriented), diagonal / 2000);
}

TEST(VxOrientProgram, RingOrientsWithEverySeed) {
  // The block orientation's random draws follow the seed: every seed
  // orients the ring (a pair whose model the block refuses once took
  // measurements out of the block, and some seeds oriented 5 of 8). On
  // the cold run's caches each run is a warm one of a few seconds.
  const double diagonal = BoxDiagonal(OrientedRing().photos / "scene.truth");
  for (const int seed : {2, 9, 11, 18, 20}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const fs::path photos = CopyPhotos(OrientedRing().photos, "seed", true);
    const fs::path out = photos / "result.pro";
    const ProgramRun run = RunProgram(
        VXORIENT_PROGRAM,
        {"--photos", photos.string(), "--out", out.string(), "--cpu", "2", "--seed", std::to_string(seed), "--quiet"},
        photos);
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_EQ(Line(run.out, "photos"), "photos   8 usable, 8 oriented (100.0 %), 0 left out");
    int oriented = 0;
    EXPECT_LT(CentreRmse(out, photos / "scene.truth", oriented), diagonal / 2000);
  }
}

TEST(VxOrientProgram, ForestMatcherOrientsTheRing) {
  // The pairs matched in k-d forests instead of exhaustively: the ring
  // is oriented whole and about as well.
  const double diagonal = BoxDiagonal(OrientedRing().photos / "scene.truth");
  const fs::path photos = RingCopy("forest");
  const fs::path out = photos / "result.pro";
  const ProgramRun run = RunProgram(
      VXORIENT_PROGRAM,
      {"--photos", photos.string(), "--out", out.string(), "--cpu", "2", "--matcher", "forest", "--quiet"}, photos);
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_EQ(Line(run.out, "photos"), "photos   8 usable, 8 oriented (100.0 %), 0 left out");
  int oriented = 0;
  EXPECT_LT(CentreRmse(out, photos / "scene.truth", oriented), diagonal / 2000);
  fs::remove_all(photos);
}

TEST(VxOrientProgram, BadInputGivesItsExitCodeALineAndAnOutputWithEveryPhoto) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> prepare;  // fills the photo folder
    int code;
    const char* line;    // a line of stdout or stderr starting so
    int photosInOutput;  // -1: no output written
  };
  const auto scene = [](const char* name, bool exif) {
    return [name, exif](const fs::path& folder) {
      VxSceneDescription s;
      VxMakeNamedScene(name, s);
      s.camera.width = 640;
      s.camera.height = 480;
      s.camera.pixelMm = 0.0375;
      s.exif.present = exif;
      std::string error;
      ASSERT_TRUE(VxWriteScene(s, folder.string(), error)) << error;
    };
  };
  // The oriented ring's photos with their caches, so only the change runs.
  const auto ringWith = [](std::function<void(const fs::path&)> extra) {
    return [extra](const fs::path& folder) {
      for (const auto& entry : fs::directory_iterator(CopyPhotos(OrientedRing().photos, "warm", true)))
        fs::rename(entry.path(), folder / entry.path().filename());
      extra(folder);
    };
  };
  const Case cases[] = {
      {"a photo without EXIF", ringWith([](const fs::path& f) {
         VxSceneDescription s;
         VxMakeNamedScene("ring", s);
         s.exif.present = false;
         s.photos.resize(1);
         s.photos[0].id = 9;
         std::string error;
         ASSERT_TRUE(
             VxWriteJpegWithExif(VxRenderScenePhoto(s, s.photos[0]), {}, 90, (f / "img_9.jpg").string(), error));
       }),
       1, "left out ", 9},
      {"an unreadable file", ringWith([](const fs::path& f) { std::ofstream(f / "broken.jpg") << "no image"; }), 1,
       "skipped  ", 8},
      {"two unrelated textures", scene("unrelated", true), 2, "photos   ", 2},
      {"two disjoint groups of 4", scene("groups", true), 1, "photos   ", 8},
      {"an empty folder", [](const fs::path&) {}, 2, "photos   ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = Scratch(std::string("bad-") + std::to_string(&c - cases));
    const fs::path photos = folder / "photos";
    fs::create_directories(photos);
    c.prepare(photos);
    const fs::path out = folder / "out.pro";
    const ProgramRun run = RunProgram(
        VXORIENT_PROGRAM, {"--photos", photos.string(), "--out", out.string(), "--cpu", "2", "--seed", "1", "--quiet"},
        folder);
    EXPECT_EQ(run.code, c.code) << run.out << run.err;
    EXPECT_FALSE(Line(run.out + run.err, c.line).empty()) << run.out << run.err;
    VxProject result;
    ASSERT_TRUE(result.Read(out.string().c_str())) << run.out << run.err;
    EXPECT_EQ(result.GetPhotoList()->Count(), c.photosInOutput);
  }
}

TEST(VxOrientProgram, ChecksBeforeWorkEndWithExitThreeAndNothingWritten) {
  const fs::path folder = Scratch("checks");
  const fs::path photos = RingCopy("checks-photos");
  // A program copy without kloader beside it.
  const fs::path lonely = folder / "lonely";
  fs::create_directories(lonely);
  fs::copy_file(VXORIENT_PROGRAM, lonely / "vxorient");
  const fs::path readOnly = folder / "read-only";
  fs::create_directories(readOnly);
  ::chmod(readOnly.c_str(), 0555);
  const bool root = ::geteuid() == 0;  // root writes into read-only folders
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> args;
    const char* message;
  };
  const std::string out = (folder / "out.pro").string();
  const Case cases[] = {
      {"no arguments", VXORIENT_PROGRAM, {}, "vxorient: give either --photos or --project"},
      {"both inputs",
       VXORIENT_PROGRAM,
       {"--photos", photos.string(), "--project", "x.pro", "--out", out},
       "vxorient: give either"},
      {"no output", VXORIENT_PROGRAM, {"--photos", photos.string()}, "vxorient: no --out"},
      {"a bad number",
       VXORIENT_PROGRAM,
       {"--photos", photos.string(), "--out", out, "--cpu", "two"},
       "vxorient: --cpu needs a number"},
      {"an unknown option",
       VXORIENT_PROGRAM,
       {"--photos", photos.string(), "--out", out, "--fast"},
       "vxorient: unknown option --fast"},
      {"an unknown matcher",
       VXORIENT_PROGRAM,
       {"--photos", photos.string(), "--out", out, "--matcher", "tree"},
       "vxorient: --matcher needs exhaustive or forest"},
      {"a negative exact growth",
       VXORIENT_PROGRAM,
       {"--photos", photos.string(), "--out", out, "--exact-growth", "-1"},
       "vxorient: --exact-growth needs a photo count"},
      {"a global ratio below 1",
       VXORIENT_PROGRAM,
       {"--photos", photos.string(), "--out", out, "--global-ratio", "0.9"},
       "vxorient: --global-ratio needs a ratio of at least 1"},
      {"a missing folder",
       VXORIENT_PROGRAM,
       {"--photos", (folder / "none").string(), "--out", out},
       "vxorient: no such photo folder or file"},
      {"a missing kloader",
       (lonely / "vxorient").string(),
       {"--photos", photos.string(), "--out", out},
       "vxorient: the engine loader is missing"},
      {"an unwritable output",
       VXORIENT_PROGRAM,
       {"--photos", photos.string(), "--out", (readOnly / "out.pro").string()},
       "vxorient: cannot write into the output folder"},
      {"a missing output folder",
       VXORIENT_PROGRAM,
       {"--photos", photos.string(), "--out", (folder / "none" / "out.pro").string()},
       "vxorient: cannot write into the output folder"},
      {"a read-only photo folder",
       VXORIENT_PROGRAM,
       {"--photos", readOnly.string(), "--out", out},
       "vxorient: cannot write keypoint and cache files"},
      {"an unreadable project",
       VXORIENT_PROGRAM,
       {"--project", (folder / "none.pro").string(), "--out", out},
       "vxorient: cannot read the project"},
      {"the input as output", VXORIENT_PROGRAM, {"--project", out, "--out", out}, "vxorient: the output must not"},
      {"a missing camera file",
       VXORIENT_PROGRAM,
       {"--photos", photos.string(), "--out", out, "--camera", (folder / "none.cam").string()},
       "vxorient: cannot read the camera file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (root && std::string(c.message).find("cannot write") != std::string::npos &&
        std::string(c.what).find("missing") == std::string::npos)
      continue;
    const ProgramRun run = RunProgram(c.program, c.args, folder);
    EXPECT_EQ(run.code, 3) << run.out << run.err;
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(out));
  }
  ::chmod(readOnly.c_str(), 0755);
}

TEST(VxOrientProgram, InterruptStopsTheRunWithinSecondsAndWritesNothing) {
  // As the correlation begins (its first window of pairs at work) and
  // after a window's pairs were recorded (keypoint files there, no pair
  // caches), and during an engine run of the block orientation (pair
  // caches there). The pair caches written are whole.
  const struct {
    const char* stage;
    bool caches;
    const char* folder;
  } cases[] = {{"pair correlation", false, "cancel-window"},
               {"  correlating", false, "cancel-korrel"},
               {"  adding", true, "cancel-engine"}};
  for (const auto& [stage, caches, folder] : cases) {
    SCOPED_TRACE(stage);
    const fs::path photos = CopyPhotos(OrientedRing().photos, folder, false);
    for (const auto& entry : fs::directory_iterator(OrientedRing().photos))
      if (entry.path().extension() == ".autopt" || (caches && entry.is_directory()))
        fs::copy(entry.path(), photos / entry.path().filename(), fs::copy_options::recursive);
    const fs::path out = photos / "out.pro";
    double afterSignal = -1;
    const ProgramRun run =
        RunProgram(VXORIENT_PROGRAM, {"--photos", photos.string(), "--out", out.string(), "--cpu", "2", "--seed", "1"},
                   photos, stage, &afterSignal);
    EXPECT_EQ(run.code, 4) << run.out << run.err;
    EXPECT_GE(afterSignal, 0.0) << run.out;
    EXPECT_LT(afterSignal, 10.0);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(ProcessesWorkingIn(photos), 0);
    EXPECT_EQ(ReadText(photos / "scene.truth"), ReadText(RingScene() / "scene.truth"));
    EXPECT_NE(run.err.find("vxorient: cancelled"), std::string::npos) << run.err;
    EXPECT_EQ(BrokenPairCaches(photos), 0);
  }
}

// The two steps to a calibrated result from photos of an uncalibrated
// camera: vxorient takes the camera from the EXIF data (nominal focal
// length, no distortion) and says so; vxbundle then calibrates that camera
// in a bundle adjustment of the oriented project. On the ring rendered with
// about 20 px of radial distortion in the corners and the principal point
// off the centre, the calibration brings the projection centres closer to
// the truth and recovers the distortion. The run's local system and its
// distance come with the result: they are the datum of the adjustment.
TEST(VxOrientProgram, TwoStepsToACalibratedResult) {
  const fs::path photos = CopyPhotos(DistortedRingScene(), "ring-distorted", false);
  const VxSceneDescription scene = DistortedRing();
  const fs::path out = photos / "oriented.pro";
  const ProgramRun orient =
      RunProgram(VXORIENT_PROGRAM,
                 {"--photos", photos.string(), "--out", out.string(), "--cpu", "2", "--seed", "1", "--quiet"}, photos);
  ASSERT_LE(orient.code, 1) << orient.out << orient.err;
  EXPECT_NE(Line(orient.out, "camera   1 from EXIF data only, not calibrated"), "") << orient.out;
  int oriented = 0;
  const double before = CentreRmse(out, photos / "scene.truth", oriented);
  ASSERT_EQ(oriented, 8);

  const ProgramRun bundle =
      RunProgram(VXBUNDLE_PROGRAM, {"--kloader", KLOADER_PROGRAM, "--calibrate", "1", "--write", out.string()}, photos);
  ASSERT_EQ(bundle.code, 0) << bundle.out << bundle.err;
  EXPECT_NE(Line(bundle.out, "camera      1"), "") << bundle.out;
  EXPECT_NE(Line(bundle.out, "correlations"), "") << bundle.out;
  const double after = CentreRmse(out, photos / "scene.truth", oriented);
  EXPECT_LT(after, 0.5 * before) << "before " << before << ", after " << after;
  VxProject calibrated;
  ASSERT_TRUE(calibrated.Read(out.string().c_str()));
  const VxCamera& camera = calibrated.FirstPhoto()->GetCamera();
  // The same distortion at the image corner (15 mm from the centre).
  auto dr = [](double a1, double a2, double r0) {
    const double r = 15.0;
    return r * (a1 * (r * r - r0 * r0) + a2 * (r * r * r * r - r0 * r0 * r0 * r0));
  };
  const double truth = dr(scene.camera.a1, scene.camera.a2, scene.camera.r0);
  EXPECT_NEAR(dr(camera.a1, camera.a2, camera.r0), truth, 0.2 * std::fabs(truth));
  // A ring at one height leaves yh bound to c (correlation near 1); xh is
  // free of it.
  EXPECT_NEAR(camera.xh, scene.camera.xh, 0.03);
}

// The seed must not decide whether a block is oriented: with every seed the
// distorted ring is oriented whole. (When the ring closes, the global
// orientation may drop the local system's origin point; seed 1 then lost
// three photos to a block without datum.)
TEST(VxOrientProgram, EverySeedOrientsTheWholeDistortedRing) {
  for (const char* seed : {"2", "3", "4", "5"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    const fs::path photos = CopyPhotos(DistortedRingScene(), std::string("ring-distorted-seed") + seed, false);
    const fs::path out = photos / "oriented.pro";
    const ProgramRun orient = RunProgram(
        VXORIENT_PROGRAM, {"--photos", photos.string(), "--out", out.string(), "--cpu", "2", "--seed", seed, "--quiet"},
        photos);
    EXPECT_EQ(orient.code, 0) << orient.out << orient.err;
    int oriented = 0;
    CentreRmse(out, photos / "scene.truth", oriented);
    EXPECT_EQ(oriented, 8);
    fs::remove_all(photos);
  }
}
