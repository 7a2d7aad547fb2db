// Photo-pair search, pair correlation and tie points of the automatic
// orientation on the synthetic feature world.

#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/VxKorrelPairMatchDataBase.h"
#include "compute/autoorient/VxOrientAuto.h"
#include "compute/autoorient/VxOrientAutoKorrelPair.h"
#include "compute/autoorient/VxTieIdUnion.h"
#include "compute/autoorient/tests/support/FeatureWorld.h"
#include "compute/autoorient/tests/support/RecordingTarget.h"
#include "compute/project/VxVirtualProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/base/VxRand.h"
#include "core/model/VxPhoto.h"
#include "match/features/VxAttributeImgFeature.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

using autoorient_test::FeatureWorld;

namespace {

using autoorient_test::RecordingTarget;

// Level copies distinct enough for the combined trees' ratio test.
autoorient_test::FeatureWorldOptions WorldOptions() {
  autoorient_test::FeatureWorldOptions options;
  options.levelNoise = 14.0;
  return options;
}

// Gives each test its own temporary folder, a synthetic world of photos with feature files in it,
// and a recorder for the messages. The tests then drive the stages in order: DoFastRelorProject
// fills the pair table of the working project, a VxAutoRelorModel is built from that table,
// DoKorrelRelor correlates its pairs, and CreateProjectImos turns the result into tie points.
class OrientAutoPairsTest : public ::testing::Test {
 protected:
  explicit OrientAutoPairsTest(int photos = 4, int points = 60)
      : world(orient_test::Facade(photos, points, 7), folder.dir, WorldOptions()), handle(&world.Project()) {
    comm.SetHWnd(&target);
    // The pair database is global to the process, so it is created anew before and after each
    // test; otherwise pairs recorded by one test could answer for photos with the same ids in the
    // next.
    GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr);
  }
  ~OrientAutoPairsTest() override { GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr); }

  // Each call returns a fresh orientation on the same user project and recorder, so a test can
  // repeat a run from the start. GPS is switched off, which leaves the pairs to the feature
  // search.
  std::unique_ptr<VxOrientAuto> MakeOrient() {
    auto orient = std::make_unique<VxOrientAuto>(nullptr);
    orient->SetComm(&comm);
    orient->SetMeasure(&handle);
    orient->m_bUseGPS = 0;
    return orient;
  }

  // The order of these members matters: the world is constructed with the folder's path and the
  // handle with the world's project, and C++ initialises members in declaration order and destroys
  // them in reverse.
  projecttest::TempFolder folder;
  FeatureWorld world;
  VxVirtualProject handle;
  VxAutoMeasureComm comm;
  RecordingTarget target;
};

TEST_F(OrientAutoPairsTest, EveryPairOfOverlappingPhotosIsFoundAndCorrelated) {
  auto orient = MakeOrient();
  EXPECT_EQ(orient->DoFastRelorProject(), 6u);  // every pair of the facade's 4 photos overlaps
  EXPECT_EQ(orient->m_NbrPairsTested, 6);
  // Progress after (0, 5): from 2 to 101.
  const std::vector<unsigned int> progress = target.LParams(VxOrientAuto::kMsgPairSearch);
  // Eight values: the opening 0 and 5, then six more, as many as there are pairs to test.
  ASSERT_EQ(progress.size(), 8u);
  EXPECT_EQ(progress[0], 0u);
  EXPECT_EQ(progress[1], 5u);
  EXPECT_EQ(progress[2], 17u);
  EXPECT_EQ(progress.back(), 101u);
  EXPECT_EQ(target.Count(VxOrientAuto::kMsgPairAccepted), 6);

  // The model takes its pairs from the table the search has just filled, so it must be built after
  // DoFastRelorProject.
  VxAutoRelorModel model(orient->GetWorkingProject().GetAutoOrientRelorPair());
  EXPECT_TRUE(orient->DoKorrelRelor(model));
  EXPECT_EQ(orient->m_NbrPairsKorrelTotal, 6);
  EXPECT_EQ(model.m_MaxRelorPairs.Size(), 6);
  for (int i = 0; i < 6; ++i) {
    const VxOrientKorrelResult result = orient->m_ResultQueue.Pop();
    EXPECT_GT(result.m_NbrImos, 7);
  }
  EXPECT_EQ(orient->GetRunStatus(), VxOrientAuto::RunOk);

  // Tie points: every measurement of a photo lies on the true projection
  // of one scene point, and a point keeps one id in all photos.
  orient->CreateProjectImos(model);
  EXPECT_GT(orient->m_NextId, orient->m_StartId);
  // Maps a tie point id to the scene point of its first measurement; later measurements with that
  // id are compared with this entry.
  std::map<unsigned int, unsigned int> sceneOfTie;
  int measurements = 0, wrong = 0;
  for (VxPhoto* photo = orient->GetWorkingProject().FirstPhoto(); photo; photo = photo->Next()) {
    const VxImgFeatures& written = world.Written(photo->GetId());
    for (VxPoint* imo = photo->GetImoList()->First(); imo; imo = imo->Next()) {
      ++measurements;
      // The conversion changes the point it is given, so it works on a copy and the stored
      // measurement keeps its coordinates.
      VxPoint pixel(*imo);
      photo->ConvertBiko(&pixel, BikoToPixel);
      // The keypoint at that pixel and its scene point.
      unsigned int scene = 0;
      // Keypoint and pixel coordinates differ by half a pixel, with opposite signs in X and Y: a
      // keypoint at (100.5, 39.5) belongs to pixel (100.0, 40.0). The tolerance of 1e-6 absorbs
      // rounding in the conversion only, so a neighbouring keypoint does not match.
      const auto& level2 = written.GetLevel(2);
      for (std::size_t k = 0; k < level2.size(); ++k)
        if (std::abs(level2[k].m_X - 0.5 - pixel.X) < 1e-6 && std::abs(level2[k].m_Y + 0.5 - pixel.Y) < 1e-6)
          scene = world.PointOf(photo->GetId(), 2, k);
      // emplace leaves an existing entry alone. If id 10000 was first seen on scene point 12 and
      // now turns up on 13, the stored 12 differs and the measurement counts as wrong. Scene 0
      // means that no keypoint lies at that pixel, which is wrong too.
      auto [it, added] = sceneOfTie.emplace(imo->GetId(), scene);
      if (scene == 0 || it->second != scene) ++wrong;
    }
  }
  // No wrong measurement would also be the outcome of having none at all, so a minimum number is
  // required.
  EXPECT_GT(measurements, 100);
  EXPECT_EQ(wrong, 0);
}

TEST_F(OrientAutoPairsTest, DataBaseAnswersFromTheCache) {
  auto orient = MakeOrient();
  // With an empty camera database the first correlation must be computed, and it leaves the pair
  // cache that the second call reads. Once BuildDataBase has entered the photos, the same pair is
  // answered from that cache.
  orient->m_CameraDataDB = VxKorrelUsedCameraDataInfoDB();
  VxPhoto* a = orient->GetWorkingProject().FindPhoto(1);
  VxPhoto* b = orient->GetWorkingProject().FindPhoto(2);
  ASSERT_TRUE(orient->DoKorrelRelor(a, b));
  EXPECT_FALSE(orient->m_bPairFromDataBase);
  orient->m_CameraDataDB.BuildDataBase(orient->GetWorkingProject().GetPhotoList());
  ASSERT_TRUE(orient->DoKorrelRelor(a, b));
  EXPECT_TRUE(orient->m_bPairFromDataBase);
  // An answer from the cache computes no orientation, so the sigma stays at zero.
  EXPECT_EQ(orient->m_PairSigma0, 0.0);

  // The used count of the cache decides: more than 7 accepted.
  for (const int used : {9, 8, 7}) {
    VxOrientAutoKorrelPair pair(a, b);
    ASSERT_TRUE(pair.Load(VxAutoFeatureAccess::kAllLevels));
    // Clearing all flags first makes the count exact: afterwards just the first 9, 8 or 7
    // keypoints of level 2 are marked as used, and Save writes that state to the cache which the
    // next call reads.
    pair.ClearAllUsedFlags();
    for (int i = 0; i < used; ++i) pair.GetFt(2)[static_cast<std::size_t>(i)].m_bUsed = true;
    ASSERT_TRUE(pair.Save());
    // The limit is strict: 8 used points are accepted, 7 are not. In the refused case the pair is
    // not reported as coming from the database either.
    EXPECT_EQ(orient->DoKorrelRelor(a, b), used > 7) << used;
    EXPECT_EQ(orient->m_bPairFromDataBase, used > 7);
  }
}

TEST_F(OrientAutoPairsTest, MemoryFailureTwiceEndsTheStageWithoutRecord) {
  auto orient = MakeOrient();
  VxPhoto* a = orient->GetWorkingProject().FindPhoto(1);
  VxPhoto* b = orient->GetWorkingProject().FindPhoto(3);
  // Two failures use up both the first attempt and the retry, so the call has to give up.
  orient->GetFeatureAccess().InjectMemoryFailures(2);
  EXPECT_FALSE(orient->DoKorrelRelor(a, b));
  EXPECT_EQ(orient->GetRunStatus(), VxOrientAuto::RunOutOfMemory);
  // Running out of memory says nothing about whether the photos match, so the pair must stay
  // unlisted and not be remembered as a mismatch.
  EXPECT_EQ(GetGlobalKorrelPairMatchDataBase().Match(a, b), VxKorrelPairMatchDataBase::MatchNotListed);

  // One failure: the retry after freeing succeeds.
  orient->ResetRunStatus();
  // The status was reset just before, so RunOk below is the outcome of this call and not hidden by
  // the earlier failure.
  orient->GetFeatureAccess().InjectMemoryFailures(1);
  EXPECT_TRUE(orient->DoKorrelRelor(a, b));
  EXPECT_EQ(orient->GetRunStatus(), VxOrientAuto::RunOk);
}

TEST_F(OrientAutoPairsTest, MissingFeaturesFailTheirPairOnly) {
  auto orient = MakeOrient();
  // The keypoint file is deleted before any pair is correlated, so photo 4 cannot be served from
  // features loaded earlier.
  std::filesystem::remove(VxKeypointFilePath(world.Photo(4)));
  VxPhoto* a = orient->GetWorkingProject().FindPhoto(1);
  EXPECT_FALSE(orient->DoKorrelRelor(a, orient->GetWorkingProject().FindPhoto(4)));
  // A missing file counts against the pair, not the run: the status stays RunOk and the pair of
  // photos 1 and 2 still succeeds.
  EXPECT_EQ(orient->GetRunStatus(), VxOrientAuto::RunOk);
  EXPECT_EQ(GetGlobalKorrelPairMatchDataBase().Match(a, orient->GetWorkingProject().FindPhoto(4)),
            VxKorrelPairMatchDataBase::MatchNotListed);
  EXPECT_TRUE(orient->DoKorrelRelor(a, orient->GetWorkingProject().FindPhoto(2)));
}

TEST_F(OrientAutoPairsTest, BudgetDoesNotChangeTheResult) {
  // Results are kept per budget under the index (budget == 0): the run with budget 1 fills slot 0,
  // the run with budget 0 fills slot 1.
  std::vector<std::string> caches[2];
  std::vector<std::pair<unsigned int, unsigned int>> tables[2], models[2];
  const auto pairsOf = [](const VxIdPairTable& table) {
    std::vector<std::pair<unsigned int, unsigned int>> pairs;
    for (int i = 0; i < table.Size(); ++i) pairs.emplace_back(table[i].GetFirst(), table[i].GetSecond());
    return pairs;
  };
  for (const std::size_t budget : {std::size_t(1), std::size_t(0)}) {
    // The second run must compute its pairs itself. With the cache files or the global database of
    // the first run left in place it could read them back, and the comparison would prove nothing.
    std::filesystem::remove_all(std::filesystem::path(folder.dir) / "korrel");
    GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr);
    auto orient = MakeOrient();
    orient->GetFeatureAccess().SetBudget(budget);
    orient->DoFastRelorProject();
    tables[budget == 0] = pairsOf(orient->GetWorkingProject().GetAutoOrientRelorPair());
    VxAutoRelorModel model(orient->GetWorkingProject().GetAutoOrientRelorPair());
    orient->DoKorrelRelor(model);
    models[budget == 0] = pairsOf(model.m_MaxRelorPairs);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder.dir) / "korrel"))
      if (entry.path().extension() == ".korrel" && entry.path().filename().string().find('-') != std::string::npos) {
        std::ifstream in(entry.path(), std::ios::binary);
        // Name and content go into one string, so the comparison covers both which caches exist
        // and their bytes. Files without a hyphen in the name are skipped.
        caches[budget == 0].push_back(entry.path().filename().string() +
                                      std::string(std::istreambuf_iterator<char>(in), {}));
      }
    // A directory iterator returns its entries in no defined order, so the lists are sorted before
    // they are compared.
    std::sort(caches[budget == 0].begin(), caches[budget == 0].end());
    // A budget of one must force features out of memory; without any eviction both runs would have
    // worked alike and the test would be empty.
    if (budget == 1) {
      EXPECT_GT(orient->GetFeatureAccess().GetEvictions(), 0);
    }
  }
  EXPECT_FALSE(caches[0].empty());
  EXPECT_EQ(caches[0], caches[1]);
  EXPECT_FALSE(tables[0].empty());
  EXPECT_EQ(tables[0], tables[1]);
  EXPECT_EQ(models[0], models[1]);
}

TEST_F(OrientAutoPairsTest, TiePointsAlikeOnOneAndFourThreads) {
  auto orient = MakeOrient();
  orient->DoFastRelorProject();
  VxAutoRelorModel model(orient->GetWorkingProject().GetAutoOrientRelorPair());
  ASSERT_TRUE(orient->DoKorrelRelor(model));
  std::vector<std::vector<std::tuple<unsigned int, double, double, int>>> runs;
  for (const int threads : {1, 4}) {
    orient->m_NbrThreads = threads;
    // Called twice on the same orientation and model. The runs can only be equal if the second
    // call replaces the tie points of the first and numbers them from the start id again.
    orient->CreateProjectImos(model);
    std::vector<std::tuple<unsigned int, double, double, int>> all;
    // Photos and points are read in list order and left unsorted, so a different order of
    // insertion fails the comparison as well as a different id, position or colour.
    for (VxPhoto* photo = orient->GetWorkingProject().FirstPhoto(); photo; photo = photo->Next())
      for (const VxPoint* imo = photo->GetImoList()->First(); imo; imo = imo->Next())
        all.emplace_back(imo->GetId(), imo->X, imo->Y, imo->Color);
    runs.push_back(all);
    // The ids given: from the start id to the next free one.
    const auto done = target.messages.back();
    EXPECT_EQ(done.msg, VxOrientAuto::kMsgCreateImos);
    EXPECT_EQ(done.wParam, 10000u);
    EXPECT_EQ(done.lParam, orient->m_NextId);
  }
  EXPECT_GT(runs[0].size(), 100u);
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_GT(orient->m_NextId, orient->m_StartId);
}

TEST(OrientAutoNeighbours, IdsWithinThreeOrAdjacent) {
  VxPhotoList photos;
  for (unsigned int id : {1u, 4u, 5u, 20u, 30u}) photos.Add(VxPhoto(id));
  VxOrientAuto orient(nullptr);
  // Both photos are looked up in the same list, since being neighbours depends on their place in
  // it as well as on their ids.
  const auto near = [&](unsigned int a, unsigned int b) {
    return orient.IsNeighbourPhoto(photos.Find(a), photos.Find(b));
  };
  EXPECT_TRUE(near(1, 4));   // ids differ by 3
  EXPECT_TRUE(near(5, 20));  // adjacent in the list
  EXPECT_FALSE(near(1, 5));  // 4 apart, not adjacent
  // Ids 4 and 30 are 26 apart, with 5 and 20 between them in the list, so neither rule applies.
  EXPECT_FALSE(near(4, 30));
  EXPECT_TRUE(near(30, 20));
}

// The literal renaming: ids live in the keypoints; a merge renames every
// keypoint of the second id.
std::map<std::pair<unsigned, unsigned>, unsigned> RenameAll(
    const std::vector<std::pair<VxTieIdUnion::Keypoint, VxTieIdUnion::Keypoint>>& matches, unsigned start) {
  std::map<std::pair<unsigned, unsigned>, unsigned> ids;
  unsigned next = start;
  for (const auto& [ka, kb] : matches) {
    // A keypoint not seen before is inserted with id 0, which stands for no id yet. Inserting the
    // second keypoint leaves the first reference valid, as std::map does not move its entries.
    unsigned& a = ids[{ka.photoId, ka.index}];
    unsigned& b = ids[{kb.photoId, kb.index}];
    if (a == 0 && b == 0)
      a = b = next++;
    else if (a == 0)
      a = b;
    else if (b == 0)
      b = a;
    else if (a != b) {
      // Both ids are copied because a and b refer to entries that the loop may overwrite; reading
      // b after its own entry had changed would leave later keypoints unrenamed. The first
      // keypoint's id survives even if it is the larger: 10001 matched with 10000 leaves 10001.
      const unsigned from = b, to = a;
      for (auto& entry : ids)
        if (entry.second == from) entry.second = to;
    }
  }
  return ids;
}

TEST(TieIdUnion, EqualsRenameAllOnRandomWorlds) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    std::vector<std::pair<VxTieIdUnion::Keypoint, VxTieIdUnion::Keypoint>> matches;
    for (int i = 0; i < 400; ++i) {
      // The second photo is 1 to 5 steps further round the six, so it is never the first one: from
      // photo 6 the choices are 1 to 5. With 240 possible keypoints and 400 matches, merges of
      // existing ids are frequent.
      const unsigned pa = random() % 6 + 1, pb = (pa + random() % 5) % 6 + 1;
      matches.push_back(
          {{pa, static_cast<std::uint32_t>(random() % 40)}, {pb, static_cast<std::uint32_t>(random() % 40)}});
    }
    VxTieIdUnion ids(10000);
    for (const auto& [a, b] : matches) ids.Match(a, b);
    const auto expected = RenameAll(matches, 10000);
    for (const auto& [key, id] : expected) ASSERT_EQ(ids.IdOf({key.first, key.second}), id) << seed;
    // Photo 99 occurs in no match, and an unknown keypoint must give 0 instead of a new id.
    EXPECT_EQ(ids.IdOf({99, 0}), 0u);
  }
}

TEST(TieIdUnion, SeveralThreadsAskAtOnce) {
  // A chain of merges (each new pair joins the previous one's id) leaves
  // long paths; the tie points are read on several threads, which must
  // not change the union (the thread sanitizer sees any write).
  VxTieIdUnion ids(10000);
  // Pair 0 gets 10000 and pair 1 gets 10001; the link from {2, 1} to {1, 0} then turns 10000 into
  // 10001. Each round moves the whole chain on to the newest id, so all keypoints end at 10199.
  for (std::uint32_t i = 0; i < 200; ++i) {
    ids.Match({1, i}, {2, i});
    if (i > 0) ids.Match({2, i}, {1, i - 1});
  }
  std::vector<unsigned> expected;
  for (std::uint32_t i = 0; i < 200; ++i) expected.push_back(ids.IdOf({1, i}));
  std::vector<std::vector<unsigned>> seen(4);
  std::vector<std::thread> threads;
  // Each thread writes to its own vector, bound by reference when the lambda is created, so the
  // union is the one object they share. The vectors exist before the first thread starts and are
  // not resized.
  for (std::size_t t = 0; t < seen.size(); ++t)
    threads.emplace_back([&ids, &out = seen[t]] {
      for (std::uint32_t i = 0; i < 200; ++i) out.push_back(ids.IdOf({1, i}));
    });
  for (std::thread& thread : threads) thread.join();
  for (const auto& ids : seen) EXPECT_EQ(ids, expected);
  EXPECT_EQ(expected.front(), expected.back());
}

TEST(TieIdUnion, ThreePhotoCases) {
  // A-B new id, A-C reuses A's keypoint, B-C between those: no change.
  VxTieIdUnion same(10000);
  same.Match({1, 0}, {2, 0});
  same.Match({1, 0}, {3, 0});
  same.Match({2, 0}, {3, 0});
  // All three keypoints share the id of the first match, and the next free id shows that just one
  // was spent.
  EXPECT_EQ(same.IdOf({3, 0}), 10000u);
  EXPECT_EQ(same.GetNextId(), 10001u);
  // C matched to B first (10001), then A-C links 10000 and 10001.
  VxTieIdUnion merge(10000);
  merge.Match({1, 0}, {2, 5});  // 10000 (A, B')
  merge.Match({2, 0}, {3, 0});  // 10001 (B, C)
  merge.Match({1, 0}, {3, 0});  // 10001 becomes 10000
  // The merge also brings two keypoints of photo 2, {2, 0} and {2, 5}, under the same id; the
  // union does not refuse this.
  EXPECT_EQ(merge.IdOf({2, 0}), 10000u);
  EXPECT_EQ(merge.IdOf({3, 0}), 10000u);
  // 250 new tie points: 10000 ... 10249.
  VxTieIdUnion many(10000);
  for (std::uint32_t i = 0; i < 250; ++i) many.Match({1, i}, {2, i});
  EXPECT_EQ(many.GetNextId(), 10250u);
}

TEST(OrientAutoColours, MeanOfTheMeasurementsInPhotoOrder) {
  VxProject project;
  VxVirtualProject handle(&project);
  VxOrientAuto orient(nullptr);
  orient.SetMeasure(&handle);
  VxProject& working = orient.GetWorkingProject();
  const int colours[3] = {100, 200, 50};
  for (unsigned int id = 1; id <= 3; ++id) {
    auto* photo = new VxPhoto(id);
    photo->SetPhototype(Digital);
    photo->SetActiveFlag(0);
    photo->SetFlag(VxOrientAutoBase::kSelectedFlag);
    VxPoint imo(10000, 0, 0, 0, 0);
    // The colour value sits in the low 16 bits and a 7 above them, which must come through the
    // averaging unchanged: the first photo stores 100 + 7 * 65536 = 458852.
    imo.Color = colours[id - 1] | (7 << 16);
    photo->AddImoFast(imo, NoBikoConversion);
    VxPoint target(17, 0, 0, 0, 0);
    photo->AddImoFast(target, NoBikoConversion);
    working.GetPhotoList()->Add(photo);
  }
  working.GetCooList()->Add(VxPoint(10000, 0, 0, 0, 0));
  working.GetCooList()->Add(VxPoint(17, 0, 0, 0, 0));
  orient.m_bDetectTargets = 1;
  // The result is 2 although just the tie point ends up with the colour flag, so it must not be
  // read as the number of flagged points.
  EXPECT_EQ(orient.SetCooColour(), 2u);
  const VxPoint* tie = working.GetCooList()->Find(10000u);
  // The mean is formed step by step, so the order counts: 100 and 200 give 150, then 150 and 50
  // give 100. A plain mean would be 116, and the reverse photo order would give 112.
  EXPECT_EQ(tie->Color, 100 | (7 << 16));  // ((100 + 200) / 2 + 50) / 2
  EXPECT_TRUE(tie->IsFlagSet(VxOrientAuto::kColourFlag));
  EXPECT_FALSE(working.GetCooList()->Find(17u)->IsFlagSet(VxOrientAuto::kColourFlag));
}

// Photos on a grid of GPS positions (about 10 m apart).
VxPhotoList GpsPhotos(int count, int withoutGps = -1) {
  VxPhotoList photos;
  for (int i = 0; i < count; ++i) {
    VxPhoto photo(static_cast<unsigned int>(i + 1));
    if (i != withoutGps) {
      // Integer division gives the row and the remainder the column, ten photos to a row: index 23
      // lies at latitude 47.0002 and longitude 8.00039. The longitude step is larger because
      // degrees of longitude are shorter at this latitude.
      photo.GetGPSPosition().SetLatitude(47.0 + (i / 10) * 1e-4);
      photo.GetGPSPosition().SetLongitude(8.0 + (i % 10) * 1.3e-4);
      photo.GetGPSPosition().SetAltitude(400.0);
    }
    photos.Add(photo);
  }
  return photos;
}

TEST(OrientAutoGPSHelper, FortyPositionsGiveNeighbourPairs) {
  VxPhotoList few = GpsPhotos(39);
  VxOrientAutoGPSHelper gps39(&few);
  EXPECT_EQ(gps39.GetGPSCount(), 39);
  EXPECT_TRUE(gps39.GetIdPairTable().IsEmpty());
  EXPECT_FALSE(gps39.IsValid());

  VxPhotoList forty = GpsPhotos(40);
  VxOrientAutoGPSHelper gps40(&forty);
  EXPECT_TRUE(gps40.IsValid());
  const VxIdPairTable& pairs = gps40.GetIdPairTable();
  // Ascending, each pair once, smaller id first, 27 neighbours at least per photo.
  std::map<unsigned int, int> degree;
  // Strictly ascending order also rules out duplicates, and the smaller id in front rules out the
  // same pair turned round.
  for (int i = 0; i < pairs.Size(); ++i) {
    EXPECT_LT(pairs[i].GetFirst(), pairs[i].GetSecond());
    if (i > 0) {
      EXPECT_TRUE(pairs[i - 1] < pairs[i]);
    }
    ++degree[pairs[i].GetFirst()];
    ++degree[pairs[i].GetSecond()];
  }
  for (const auto& [id, n] : degree) EXPECT_GE(n, 27) << id;

  // The second argument is an index, so photo 51 has no position. 99 positions remain, well above
  // 40, yet one photo without GPS is enough to make the helper invalid.
  VxPhotoList hundred = GpsPhotos(100, 50);
  VxOrientAutoGPSHelper missing(&hundred);
  EXPECT_FALSE(missing.IsValid());
}

}  // namespace

namespace {

// Ten photos: the pair search's 45 pairs fill more than one window.
class OrientAutoPairWindowsTest : public OrientAutoPairsTest {
 protected:
  OrientAutoPairWindowsTest() : OrientAutoPairsTest(10, 60) {}

  // The pair caches of the folder, by name, with their bytes.
  std::map<std::string, std::string> Caches() const {
    // The map sorts by file name, so two runs can be compared whatever order the directory lists
    // its files in.
    std::map<std::string, std::string> caches;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder.dir) / "korrel"))
      if (entry.path().extension() == ".korrel" && entry.path().filename().string().find('-') != std::string::npos) {
        std::ifstream in(entry.path(), std::ios::binary);
        caches[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
      }
    return caches;
  }
};

}  // namespace

// With the forest matcher each photo's forest is built in the window's
// plan and shared by the pairs at work: the pairs and every cache are the
// same on 1 and 4 threads, and the correlation finds the model.
TEST_F(OrientAutoPairWindowsTest, ForestMatcherAlikeOnOneAndFourThreads) {
  std::vector<std::map<std::string, std::string>> caches;
  std::vector<int> pairs;
  for (const int threads : {1, 4}) {
    std::filesystem::remove_all(std::filesystem::path(folder.dir) / "korrel");
    GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr);
    auto orient = MakeOrient();
    orient->m_NbrThreads = threads;
    // Matcher and thread count must be set before the search, which already does its work with
    // them.
    orient->m_Matcher = VxFeatureCorrelation::Matcher::Forest;
    orient->DoFastRelorProject();
    VxAutoRelorModel model(orient->GetWorkingProject().GetAutoOrientRelorPair());
    orient->DoKorrelRelor(model);
    EXPECT_EQ(orient->GetRunStatus(), VxOrientAuto::RunOk);
    EXPECT_FALSE(model.m_MaxRelorPairs.IsEmpty());
    pairs.push_back(orient->GetWorkingProject().GetAutoOrientRelorPair().Size());
    caches.push_back(Caches());
  }
  EXPECT_GT(pairs[0], 10);
  EXPECT_EQ(pairs[1], pairs[0]);
  EXPECT_FALSE(caches[0].empty());
  // Comparing inside EXPECT_TRUE keeps a failure from printing the binary contents of all caches.
  EXPECT_TRUE(caches[1] == caches[0]);
}

// The pair search and the correlation work their pairs on the run's
// threads, each pair on its own copies with its own seed, and record them
// in pair order: tables, caches, queued results, messages and the rejected
// measurements are the same on 1 to 8 threads, and a pair correlated alone
// writes the cache it got among all the others.
TEST_F(OrientAutoPairWindowsTest, PairWorkAlikeOnOneToEightThreads) {
  // Everything that a run leaves behind and that must not depend on the thread count. The default
  // comparison goes through all members and compares the doubles exactly, so even a different
  // order of summation would show.
  struct Run {
    std::vector<std::pair<unsigned int, unsigned int>> table, model;
    std::vector<std::tuple<int, double, int>> results;
    std::vector<std::tuple<unsigned int, unsigned int, double, double>> rejected;
    std::vector<std::tuple<unsigned int, unsigned int, unsigned int>> messages;
    std::map<std::string, std::string> caches;
    bool operator==(const Run&) const = default;
  };
  const auto pairsOf = [](const VxIdPairTable& table) {
    std::vector<std::pair<unsigned int, unsigned int>> pairs;
    for (int i = 0; i < table.Size(); ++i) pairs.emplace_back(table[i].GetFirst(), table[i].GetSecond());
    return pairs;
  };
  std::vector<Run> runs;
  for (const int threads : {1, 2, 4, 8}) {
    std::filesystem::remove_all(std::filesystem::path(folder.dir) / "korrel");
    GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr);
    // The recorder belongs to the fixture and outlives the single run; without clearing it, each
    // run would also contain the messages of those before it.
    target.messages.clear();
    auto orient = MakeOrient();
    orient->m_NbrThreads = threads;
    Run run;
    orient->DoFastRelorProject();
    run.table = pairsOf(orient->GetWorkingProject().GetAutoOrientRelorPair());
    VxAutoRelorModel model(orient->GetWorkingProject().GetAutoOrientRelorPair());
    orient->DoKorrelRelor(model);
    run.model = pairsOf(model.m_MaxRelorPairs);
    while (orient->m_ResultQueue.Size() > 0) {
      const VxOrientKorrelResult r = orient->m_ResultQueue.Pop();
      run.results.emplace_back(r.m_NbrImos, r.m_Sigma0, r.m_Status);
    }
    for (const VxPoint* p = orient->m_RejectedRelorImos.First(); p; p = p->Next())
      run.rejected.emplace_back(p->GetId(), p->GetPhotoId(), p->X, p->Y);
    // Four kinds of message are compared, in the order they arrived; others are left out.
    for (const auto& m : target.messages)
      if (m.msg == VxOrientAuto::kMsgPairAccepted || m.msg == VxOrientAuto::kMsgKorrelPair ||
          m.msg == VxOrientAuto::kMsgKorrelDone || m.msg == VxOrientAuto::kMsgPairSearch)
        run.messages.emplace_back(m.msg, m.wParam, m.lParam);
    run.caches = Caches();
    EXPECT_EQ(orient->GetRunStatus(), VxOrientAuto::RunOk);
    runs.push_back(run);
    if (runs.size() > 1) EXPECT_TRUE(runs.back() == runs.front()) << threads << " threads";
  }
  const Run& first = runs.front();
  EXPECT_GT(first.table.size(), 10u);
  ASSERT_FALSE(first.model.empty());
  // Each pair of the table queues one result, whether or not the pair made it into the model.
  EXPECT_EQ(first.results.size(), first.table.size());

  // One pair of the model alone (fast check, then correlation), on four threads.
  const auto [id1, id2] = first.model.back();
  std::filesystem::remove_all(std::filesystem::path(folder.dir) / "korrel");
  GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr);
  auto orient = MakeOrient();
  orient->m_NbrThreads = 4;
  VxPhoto* photo1 = orient->GetWorkingProject().FindPhoto(id1);
  VxPhoto* photo2 = orient->GetWorkingProject().FindPhoto(id2);
  VxIdPairTable table;
  // The fast check adds the pair to its own table here, not to the one in the working project.
  orient->Match2PhotoWithFastRelor(photo1, photo2, table);
  EXPECT_EQ(table.Size(), 1);
  EXPECT_TRUE(orient->DoKorrelRelor(photo1, photo2));
  const std::map<std::string, std::string> alone = Caches();
  // One pair must leave exactly one cache, which is then looked up by name among those of the full
  // run. Both assertions have to hold before the bytes can be compared.
  ASSERT_EQ(alone.size(), 1u);
  ASSERT_EQ(first.caches.count(alone.begin()->first), 1u);
  EXPECT_TRUE(first.caches.at(alone.begin()->first) == alone.begin()->second);
}
