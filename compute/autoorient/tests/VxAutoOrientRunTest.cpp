// The whole automatic orientation run on small scenes of the synthetic
// feature world with the engine in this process: the messages of each
// stage, cancels at every stage, failures, thin clouds, the repetition of
// passes, and the summary.

#include "compute/autoorient/VxAutoOrientMessages.h"
#include "compute/autoorient/VxAutoOrientRun.h"
#include "compute/autoorient/VxKorrelPairMatchDataBase.h"
#include "compute/autoorient/VxOrientAuto.h"
#include "compute/autoorient/tests/support/FeatureWorld.h"
#include "compute/autoorient/tests/support/RecordingTarget.h"
#include "compute/autoorient/tests/support/TieBlocks.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "compute/project/VxVirtualProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/model/VxPhoto.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using autoorient_test::FeatureWorld;
using Msg = autoorient_test::RecordingTarget::Message;
namespace M = VxAutoOrientMsg;

// Level copies distinct enough for the combined trees' ratio test.
autoorient_test::FeatureWorldOptions WorldOptions() {
  autoorient_test::FeatureWorldOptions options;
  options.levelNoise = 14.0;
  return options;
}

// Records the messages; calls `onMessage` (on the worker thread) first.
class HookedTarget : public autoorient_test::RecordingTarget {
 public:
  bool Post(unsigned int msg, VxWParam wParam, VxLParam lParam) override {
    if (onMessage) onMessage(msg, static_cast<unsigned int>(wParam), static_cast<unsigned int>(lParam));
    return RecordingTarget::Post(msg, wParam, lParam);
  }
  // The stage messages in order (fine progress left out).
  std::vector<unsigned int> Stages() const {
    std::vector<unsigned int> stages;
    // kPairSearch, kKorrelPair, kCreateImos and kAddPair also report progress under the same
    // number; only a message with both values 0 is taken as the start of the stage.
    for (const Msg& m : messages)
      if (m.msg == M::kFinished || m.msg == M::kFeaturesDone || m.msg == M::kNoPairs || m.msg == M::kModel ||
          m.msg == M::kDensify || m.msg == M::kGlobal ||
          ((m.msg == M::kPairSearch || m.msg == M::kKorrelPair || m.msg == M::kCreateImos || m.msg == M::kAddPair) &&
           m.wParam == 0 && m.lParam == 0))
        stages.push_back(m.msg);
    return stages;
  }
  std::function<void(unsigned int, unsigned int, unsigned int)> onMessage;
};

// The bytes of the project as its file would hold them.
std::string ProjectBytes(VxProject& project, const std::string& file) {
  // Written to a file and read back in binary, so that two states of a project can be compared
  // byte for byte.
  project.Write(file.c_str(), false);
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs the orientation on a small facade in a temporary folder. The pair match database and the
// measure communication are global to the process, so both are reset before and after each test;
// otherwise matches or a cancel left by one test could reach the next.
class AutoOrientRunTest : public ::testing::Test {
 protected:
  explicit AutoOrientRunTest(int photos = 4) : world(orient_test::Facade(photos, 60, 7), folder.dir, WorldOptions()) {
    GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr);
    GetMeasureComm().m_Cancel = 0;
    options.m_bNoGPS = true;
    options.m_NbrCPU = 2;
    options.m_EngineRunner = orient_test::InProcessEngine();
  }
  ~AutoOrientRunTest() override {
    // The target is a member and is destroyed after this body, so the global object must let go of
    // its pointer first.
    GetMeasureComm().SetHWnd(nullptr);
    GetMeasureComm().m_Cancel = 0;
    GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr);
  }

  VxAutoOrientSummary Run() { return VxRunAutoOrient(world.Project(), options, &target); }
  // Counts in the user's project, not in the run's working project, and so shows whether the
  // result was carried over.
  int Oriented() {
    int n = 0;
    for (VxPhoto* p = world.Project().FirstPhoto(); p; p = p->Next()) n += p->HasAOR() ? 1 : 0;
    return n;
  }

  // The folder stands before the world because members are built in this order and the world's
  // constructor takes the folder's path.
  projecttest::TempFolder folder;
  FeatureWorld world;
  VxAutoOrientOptions options;
  HookedTarget target;
};

TEST_F(AutoOrientRunTest, FacadeIsOrientedWithTheStagesInOrder) {
  const VxAutoOrientSummary summary = Run();
  EXPECT_EQ(summary.status, VxOrientAuto::RunOk);
  EXPECT_EQ(summary.outcome, VxAutoOrientSummary::AllOriented);
  EXPECT_EQ(summary.usablePhotos, 4);
  EXPECT_EQ(summary.orientedPhotos, 4);
  EXPECT_TRUE(summary.leftOut.empty());
  EXPECT_TRUE(summary.transferred);
  EXPECT_EQ(Oriented(), 4);
  EXPECT_GT(summary.points, 30);
  // More than two observations per point on average means that some points are seen in three or
  // more photos.
  EXPECT_GT(summary.observations, 2 * summary.points);
  EXPECT_GE(summary.meanTrack, 2.0);
  EXPECT_LT(summary.rmsPx, 0.5);
  EXPECT_GT(summary.engineRuns, 0);
  // The pair stages load features through the budget.
  EXPECT_GT(summary.featurePeakBytes, 0u);

  // kFinished comes twice because the image analysis and the orientation each run on a worker that
  // ends with it. kDensify and the final kGlobal belong to the default density of 1; a thin cloud
  // of density 0 that has its points gets neither.
  const std::vector<unsigned int> expected = {M::kFeaturesDone, M::kFinished,   M::kPairSearch, M::kModel,
                                              M::kKorrelPair,   M::kCreateImos, M::kAddPair,    M::kDensify,
                                              M::kGlobal,       M::kFinished};
  EXPECT_EQ(target.Stages(), expected);
  // Every photo analysed, with its keypoint counts.
  EXPECT_EQ(target.Of(M::kPhotoFeatures).size(), 4u);
  ASSERT_FALSE(target.messages.empty());
  EXPECT_EQ(target.messages.back().msg, M::kFinished);
}

TEST_F(AutoOrientRunTest, SummaryLinesAndMessageTexts) {
  // No run is needed here: the summary is filled by hand with values whose text can be worked out.
  // 38 of 40 photos give 95.0 %, 0.00082 mm is 0.82 µm, and 128.4 s over 40 photos is 3.21 s each.
  // The number left out is the length of the list.
  VxAutoOrientSummary s;
  s.usablePhotos = 40;
  s.orientedPhotos = 38;
  s.leftOut = {{7, "IMG_0007.JPG", "no camera"}, {9, "IMG_0009.JPG", "no overlapping photo found"}};
  s.otherGroups = {{12, 13}};
  s.points = 18231;
  s.sigma0Mm = 0.00082;
  s.sigma0Px = 0.21;
  s.rmsPx = 0.314;
  s.observations = 91230;
  s.meanTrack = 5.0;
  s.secondsTotal = 128.4;
  s.secondsFeatures = 40.1;
  s.secondsPairs = 12.0;
  s.secondsKorrel = 30.2;
  s.secondsOrient = 46.1;
  s.engineRuns = 61;
  s.engineSeconds = 38.0;
  const std::vector<std::string> expected = {
      "photos   40 usable, 38 oriented (95.0 %), 2 left out",
      "points   18231",
      "sigma0   0.82 \xC2\xB5m (0.21 px)",
      "rms      0.31 px over 91230 observations, mean track 5.0",
      "time     128.4 s (3.21 s per photo): features 40.1, pairs 12.0, correlation 30.2, orientation 46.1",
      "engine   61 runs, 38.0 s",
      "left out 7 IMG_0007.JPG: no camera",
      "left out 9 IMG_0009.JPG: no overlapping photo found",
      "group    12 13 (not joined to the oriented photos)"};
  EXPECT_EQ(VxFormatAutoOrientSummary(s), expected);

  struct Case {
    unsigned int msg, w, l;
    const char* text;
  };
  // Plain numbers instead of the constants, so that a changed constant shows up here. Progress,
  // such as 1444 with 37, and an unknown number give an empty text. For 1494 the second value is
  // one past the last tie point: 10000 and 10250 give 10000 to 10249, and equal values mean none.
  const Case cases[] = {{1425, 12, 0, "photo 12: image analysis"},
                        {1425, 0, 50, ""},
                        {1426, 800, 2400, "  800 + 2400 feature points"},
                        {1435, 3, 250, "photo 3: targets done in 250 ms"},
                        {1444, 0, 0, "pair search"},
                        {1444, 0, 37, ""},
                        {1446, 0, 0, "no photo pair found: no result"},
                        {1454, 8, 10, "model of 8 photos (of 10 in candidate pairs)"},
                        {1494, 10000, 10250, "  tie points 10000 to 10249"},
                        {1494, 10000, 10000, "  no tie points"},
                        {1544, 0, 0, "final global orientation"},
                        {9999, 1, 2, ""}};
  for (const Case& c : cases) EXPECT_EQ(VxAutoOrientMessageText(c.msg, c.w, c.l), c.text) << c.msg;
}

TEST_F(AutoOrientRunTest, OnePhotoGivesNoPairs) {
  // The loop starts at the second photo, so only the first one stays usable.
  for (VxPhoto* p = world.Project().FirstPhoto()->Next(); p; p = p->Next()) p->SetActiveFlag(1);
  // Taken after the flags are set, so that the comparison at the end sees only what the run itself
  // changes.
  const std::string before = ProjectBytes(world.Project(), folder.dir + "/before.pro");
  const VxAutoOrientSummary summary = Run();
  EXPECT_EQ(summary.status, VxOrientAuto::RunOk);
  EXPECT_TRUE(summary.noPairs);
  EXPECT_EQ(summary.outcome, VxAutoOrientSummary::NothingOriented);
  EXPECT_EQ(summary.usablePhotos, 1);
  // The usable photo is listed as well, since it found no partner: 3 + 1.
  EXPECT_EQ(summary.leftOut.size(), 4u);
  EXPECT_FALSE(summary.transferred);
  const std::vector<unsigned int> expected = {M::kFeaturesDone, M::kFinished, M::kPairSearch, M::kNoPairs,
                                              M::kFinished};
  EXPECT_EQ(target.Stages(), expected);
  EXPECT_EQ(ProjectBytes(world.Project(), folder.dir + "/after.pro"), before);
}

TEST_F(AutoOrientRunTest, CancelAtEveryStageLeavesTheUserProject) {
  struct Case {
    unsigned int msg;  // the cancel comes with the first of these
    bool orientStage;  // the orientation stage ran (and ends with 1446)
  };
  const Case cases[] = {{M::kPhotoAnalysis, false}, {M::kPairSearch, true}, {M::kKorrelPair, true},
                        {M::kCreateImos, true},     {M::kAddPair, true},    {M::kGlobal, true}};
  const std::string before = ProjectBytes(world.Project(), folder.dir + "/before.pro");
  for (const Case& c : cases) {
    // Matches kept from the case before could spare the run work whose messages this case waits
    // for.
    GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr);
    target.messages.clear();
    // Called on the worker thread in the middle of a stage. It holds a reference to the loop's
    // current case, so it has to be set anew in each turn.
    target.onMessage = [&c](unsigned int msg, unsigned int, unsigned int) {
      if (msg == c.msg) GetMeasureComm().m_Cancel = 1;
    };
    const VxAutoOrientSummary summary = Run();
    EXPECT_EQ(summary.status, VxOrientAuto::RunCancelled) << c.msg;
    EXPECT_EQ(summary.outcome, VxAutoOrientSummary::Cancelled) << c.msg;
    EXPECT_FALSE(summary.transferred) << c.msg;
    ASSERT_FALSE(target.messages.empty());
    EXPECT_EQ(target.messages.back().msg, M::kFinished) << c.msg;
    const std::vector<unsigned int> stages = target.Stages();
    const bool noPairs = std::find(stages.begin(), stages.end(), M::kNoPairs) != stages.end();
    // A cancel in the image analysis ends the run before the orientation stage could report
    // missing pairs. One at kGlobal comes after the model was built, so the run no longer counts
    // as one without pairs.
    EXPECT_EQ(noPairs, c.orientStage && c.msg != M::kGlobal) << c.msg;
    EXPECT_EQ(ProjectBytes(world.Project(), folder.dir + "/after.pro"), before) << c.msg;
  }
}

TEST_F(AutoOrientRunTest, MissingEngineEndsTheRunWithoutTouchingTheUserProject) {
  // A runner that holds no function: the run has to report this instead of calling it.
  options.m_EngineRunner = VxKavrinEngineRunner();
  const std::string before = ProjectBytes(world.Project(), folder.dir + "/before.pro");
  const VxAutoOrientSummary summary = Run();
  EXPECT_EQ(summary.status, VxOrientAuto::RunEngineMissing);
  EXPECT_EQ(summary.outcome, VxAutoOrientSummary::Failed);
  EXPECT_EQ(summary.orientedPhotos, 0);
  // The target learns only that there is no result; the cause is in the status.
  EXPECT_EQ(target.Count(M::kNoPairs), 1);
  EXPECT_EQ(target.messages.back().msg, M::kFinished);
  EXPECT_EQ(ProjectBytes(world.Project(), folder.dir + "/after.pro"), before);
}

TEST_F(AutoOrientRunTest, GridFileGivesTheCandidatePairsForTheRunOnly) {
  // A strip of photos 1 and 2: the other two photos find no pair.
  VxPhotoGrid grid;
  // Two columns and one row: Set takes the column, the row and the photo id.
  grid.CreateGrid(2, 1);
  grid.Set(0, 0, 1);
  grid.Set(1, 0, 2);
  options.m_GridFile = folder.dir + "/strip.grid";
  grid.WriteFile(options.m_GridFile.c_str());
  const VxAutoOrientSummary summary = Run();
  EXPECT_EQ(summary.outcome, VxAutoOrientSummary::Partial);
  EXPECT_EQ(summary.orientedPhotos, 2);
  ASSERT_EQ(summary.leftOut.size(), 2u);
  for (const VxAutoOrientLeftOut& photo : summary.leftOut) {
    EXPECT_TRUE(photo.photoId == 3 || photo.photoId == 4) << photo.photoId;
    EXPECT_EQ(photo.reason, "no overlapping photo found");
  }
  // Photo ids start at 1, so a sum of 3 can only be photos 1 and 2, in either order.
  for (const autoorient_test::RecordingTarget::Message& m : target.Of(M::kPairAccepted))
    EXPECT_TRUE(m.wParam + m.lParam == 3u) << m.wParam << "-" << m.lParam;
  // The project's own grid is back.
  EXPECT_FALSE(world.Project().GetAutoOrientPhotoGrid().IsSet());

  // A file without a grid: every pair is searched.
  GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr);
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the run reads it.
  std::ofstream(folder.dir + "/empty.grid") << "nothing\n";
  options.m_GridFile = folder.dir + "/empty.grid";
  EXPECT_EQ(Run().orientedPhotos, 4);
}

}  // namespace
