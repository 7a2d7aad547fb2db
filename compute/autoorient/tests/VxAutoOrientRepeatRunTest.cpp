// The repetition of the orientation's passes in a whole run of forty
// photos at 95 %: 38 photos must be oriented. The photos come with their
// tie measurements (the existing-measurements mode, so a pass's pair search
// is quick), and the block orientation of each pass orients the photos a
// script names, at their true places. The messages, the passes, the
// working file between the passes and the block that goes on to the final
// steps are checked.

#include "compute/autoorient/VxAutoOrientMessages.h"
#include "compute/autoorient/VxAutoOrientRepeat.h"
#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/VxOrientAuto.h"
#include "compute/autoorient/tests/support/RecordingTarget.h"
#include "compute/autoorient/tests/support/TieBlocks.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "compute/project/VxVirtualProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/model/VxPhoto.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace M = VxAutoOrientMsg;

constexpr int kPhotos = 40;

// A run whose block orientation orients, in pass p (from 0), the script's
// count k of photos: ids 1 + min(p, 40 - k) onwards, so passes of equal
// counts orient different photos. The oriented photos get their true
// orientation, the points seen by two of them their true place.
class ScriptedBlockRun : public VxOrientAuto {
 public:
  ScriptedBlockRun(const orient_test::KitScene& truth, std::vector<int> script)
      : m_Truth(truth), m_Script(std::move(script)) {}

  // The photos each pass oriented, and the oriented photos the working
  // file held when the pass's block orientation began (-1: no file yet).
  std::vector<std::set<unsigned int>> orientedByPass;
  std::vector<int> fileAtPassStart;

  // The oriented photos of the working file (-1: none written).
  int OrientedInWorkingFile() {
    const String& file = GetWorkingProject().GetProjectFilename();
    VxProject written;
    if (file.empty() || written.Read(file.chars()) == 0) return -1;
    int n = 0;
    for (VxPhoto* photo = written.FirstPhoto(); photo; photo = photo->Next()) n += photo->HasAOR() ? 1 : 0;
    return n;
  }

 protected:
  void OrientBlock(VxAutoRelorModel&, unsigned int) override {
    fileAtPassStart.push_back(OrientedInWorkingFile());
    const std::size_t pass = orientedByPass.size();
    const int count = m_Script.at(std::min(pass, m_Script.size() - 1));
    const unsigned int first = 1 + static_cast<unsigned int>(std::min<int>(static_cast<int>(pass), kPhotos - count));
    VxProject& project = GetWorkingProject();
    std::set<unsigned int> oriented;
    std::map<unsigned int, int> rays;
    for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
      const unsigned int id = photo->GetId();
      const bool on = id >= first && id < first + static_cast<unsigned int>(count);
      photo->SetHasAOR(on);
      if (!on) continue;
      const orient_test::KitPhoto* truth = m_Truth.FindPhoto(id);
      VxMatrix r(3, 3);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i + 1][j + 1] = truth->R[i][j];
      photo->SetRotAOR(r);
      photo->SetPosAOR(truth->X0[0], truth->X0[1], truth->X0[2]);
      oriented.insert(id);
      for (const VxPoint* imo = photo->GetImoList()->First(); imo; imo = imo->Next()) ++rays[imo->GetId()];
    }
    VxPointList* points = project.GetCooList();
    for (const auto& [id, n] : rays)
      if (const orient_test::KitPoint* point = m_Truth.FindPoint(id); point && n >= 2)
        points->Add(new VxPoint(id, point->X[0], point->X[1], point->X[2]));
    m_ModelOrientation.m_NbrOriented = static_cast<unsigned int>(oriented.size());
    m_ModelOrientation.m_NbrObjPoints = static_cast<unsigned int>(points->Count());
    orientedByPass.push_back(oriented);
  }

 private:
  const orient_test::KitScene& m_Truth;
  std::vector<int> m_Script;
};

// The photo ids from first to first + count - 1.
std::set<unsigned int> Ids(unsigned int first, int count) {
  std::set<unsigned int> ids;
  for (int i = 0; i < count; ++i) ids.insert(first + static_cast<unsigned int>(i));
  return ids;
}

struct RepeatRunCase {
  const char* name;
  bool repeatUntil;
  double percent;
  std::vector<int> script;  // photos oriented by each pass
  int passes;
  bool gaveUp;              // the level-2 line of a repetition given up
  unsigned int finalFirst;  // the photos oriented at the end
  int finalCount;
  std::vector<int> fileAtPassStart;
  int density = 0;                             // 0: a thin cloud with points keeps the passes' block unadjusted
  std::vector<unsigned int> finalStages = {};  // messages after the passes, before the end
};

void PrintTo(const RepeatRunCase& c, std::ostream* out) { *out << c.name; }

class AutoOrientRepeatRun : public ::testing::TestWithParam<RepeatRunCase> {};

TEST_P(AutoOrientRepeatRun, PassesMessagesAndTheBlockThatGoesOn) {
  const RepeatRunCase& c = GetParam();
  const autoorient_test::TieScene scene = autoorient_test::Strip(kPhotos, 10 * kPhotos, 4);
  autoorient_test::TieBlock block(scene);
  VxVirtualProject handle(&block.Project());
  autoorient_test::RecordingTarget target;
  VxAutoMeasureComm comm;
  comm.SetHWnd(&target);
  ScriptedBlockRun run(scene.scene, c.script);
  run.m_bUseExistingImos = true;
  run.SetComm(&comm);
  run.SetMeasure(&handle);
  ASSERT_EQ(run.GetWorkingProject().GetPhotoList()->Count(), kPhotos);
  run.m_bUseGPS = 0;
  run.m_Density = c.density;
  run.m_bRepeatUntil = c.repeatUntil ? 1 : 0;
  run.m_RepeatPercent = c.percent;
  int engineRuns = 0;
  run.SetEngineRunner(orient_test::InProcessEngine(&engineRuns));
  projecttest::CaptureLog log;

  run.StartOrientThread(&target);
  run.WaitForThread();

  EXPECT_EQ(run.GetRunStatus(), VxOrientAuto::RunOk);
  EXPECT_EQ(run.m_RepeatPercent, std::min(c.percent, 100.0));
  EXPECT_FALSE(run.EndedWithoutPairs());
  ASSERT_EQ(static_cast<int>(run.orientedByPass.size()), c.passes);
  for (int p = 0; p < c.passes; ++p)
    EXPECT_EQ(static_cast<int>(run.orientedByPass[static_cast<std::size_t>(p)].size()),
              c.script[static_cast<std::size_t>(p)])
        << "pass " << p + 1;

  // Each pass: the pair search from its start, the strip's pairs accepted
  // again (every pass starts from the photos' own measurements), the
  // model of all forty photos; then the final steps asked for and the
  // end of the worker, nothing else.
  std::vector<unsigned int> stages;
  std::vector<int> pairsPerPass;
  for (const auto& m : target.messages) {
    if ((m.msg == M::kPairSearch && m.wParam == 0 && m.lParam == 0) || m.msg == M::kModel || m.msg == M::kNoPairs ||
        m.msg == M::kDensify || m.msg == M::kGlobal || m.msg == M::kFinished)
      stages.push_back(m.msg);
    if (m.msg == M::kPairSearch && m.wParam == 0 && m.lParam == 0) pairsPerPass.push_back(0);
    if (m.msg == M::kPairAccepted && !pairsPerPass.empty()) ++pairsPerPass.back();
    if (m.msg == M::kModel) {
      EXPECT_EQ(m.wParam, static_cast<unsigned int>(kPhotos));
      EXPECT_EQ(m.lParam, static_cast<unsigned int>(kPhotos));
    }
  }
  std::vector<unsigned int> expected;
  for (int p = 0; p < c.passes; ++p) {
    expected.push_back(M::kPairSearch);
    expected.push_back(M::kModel);
  }
  expected.insert(expected.end(), c.finalStages.begin(), c.finalStages.end());
  expected.push_back(M::kFinished);
  EXPECT_EQ(stages, expected);
  ASSERT_EQ(static_cast<int>(pairsPerPass.size()), c.passes);
  for (int p = 0; p < c.passes; ++p)
    EXPECT_GE(pairsPerPass[static_cast<std::size_t>(p)], kPhotos - 1) << "pass " << p + 1;

  // A pass without gain leaves the working file as the best pass wrote it.
  EXPECT_EQ(run.fileAtPassStart, c.fileAtPassStart);
  EXPECT_EQ(log.Has("repetition stopped"), c.gaveUp) << log.all;

  // The block that goes on: the first pass reaching the share, else the
  // best pass; its photos oriented, no other, with points. The engine
  // runs only in a final adjustment of oriented photos (a thin cloud
  // keeps the passes' points unadjusted).
  std::set<unsigned int> oriented;
  for (VxPhoto* photo = run.GetWorkingProject().FirstPhoto(); photo; photo = photo->Next())
    if (photo->HasAOR()) oriented.insert(photo->GetId());
  EXPECT_EQ(oriented, Ids(c.finalFirst, c.finalCount));
  EXPECT_EQ(run.GetWorkingProject().GetCooList()->Count() > 0, c.finalCount > 0);
  const bool adjusted = std::count(c.finalStages.begin(), c.finalStages.end(), M::kGlobal) > 0;
  EXPECT_EQ(engineRuns > 0, adjusted && c.finalCount > 0);
  EXPECT_EQ(run.OrientedInWorkingFile(), c.finalCount);
}

// Required: 40 x 95 / 100 = 38 photos.
const RepeatRunCase kCases[] = {
    {"every photo in the first pass", true, 95.0, {40}, 1, false, 1, 40, {-1}},
    {"the share in the first pass", true, 95.0, {38}, 1, false, 1, 38, {-1}},
    {"one photo short, then the share", true, 95.0, {37, 38}, 2, false, 2, 38, {-1, 37}},
    {"passes without gain repeat on the best file", true, 95.0, {37, 36, 37, 38}, 4, false, 3, 38, {-1, 37, 37, 37}},
    {"three passes without gain: the best pass goes on",
     true,
     95.0,
     {30, 30, 29, 30},
     4,
     true,
     1,
     30,
     {-1, 30, 30, 30}},
    {"ten passes at most",
     true,
     95.0,
     {20, 21, 22, 23, 24, 25, 26, 27, 28, 29},
     10,
     true,
     10,
     29,
     {-1, 20, 21, 22, 23, 24, 25, 26, 27, 28}},
    {"no pass orients a photo", true, 95.0, {0, 0, 0}, 3, true, 1, 0, {-1, -1, -1}, 0, {M::kGlobal}},
    {"the share after a repetition, then densified and adjusted",
     true,
     95.0,
     {37, 38},
     2,
     false,
     2,
     38,
     {-1, 37},
     1,
     {M::kDensify, M::kGlobal}},
    {"no repetition asked", false, 95.0, {20}, 1, false, 1, 20, {-1}},
    {"a share above 100 taken as 100", true, 150.0, {39, 40}, 2, false, 1, 40, {-1, 39}},
};

INSTANTIATE_TEST_SUITE_P(FortyPhotos, AutoOrientRepeatRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RepeatRunCase>& info) {
                           std::string name;
                           for (const char* s = info.param.name; *s; ++s)
                             if (std::isalnum(static_cast<unsigned char>(*s)))
                               name += *s;
                             else if (*s == ' ')
                               name += '_';
                           return name;
                         });

}  // namespace
