// The automatic orientation's candidate sources (every pair, grid, GPS),
// the fast check's neighbour rule and re-tests, the check against existing
// orientations, the existing-measurements variant, and the move of a block
// onto its GPS positions.

#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/VxKorrelPairMatchDataBase.h"
#include "compute/autoorient/VxOrientAuto.h"
#include "compute/autoorient/VxOrientAutoKorrelPair.h"
#include "compute/autoorient/tests/support/FeatureWorld.h"
#include "compute/autoorient/tests/support/RecordingTarget.h"
#include "compute/project/VxVirtualProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/base/VxRand.h"
#include "core/model/VxPhoto.h"
#include "match/features/VxAttributeImgFeature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

using autoorient_test::FeatureWorld;
using autoorient_test::RecordingTarget;

namespace {

using PairSet = std::set<std::pair<unsigned int, unsigned int>>;

// The order within a pair is kept, so (2, 1) would not equal (1, 2). The expected sets in these
// tests are written with the smaller id first.
PairSet PairsOf(const VxIdPairTable& table) {
  PairSet pairs;
  for (int i = 0; i < table.Size(); ++i) pairs.emplace(table[i].GetFirst(), table[i].GetSecond());
  return pairs;
}

// Gives the pairs expected once a photo is deselected: a pair is dropped when either side names
// the id.
PairSet Without(const PairSet& pairs, unsigned int id) {
  PairSet kept;
  for (const auto& pair : pairs)
    if (pair.first != id && pair.second != id) kept.insert(pair);
  return kept;
}

autoorient_test::FeatureWorldOptions WorldOptions() {
  autoorient_test::FeatureWorldOptions options;
  options.levelNoise = 14.0;
  return options;
}

class OrientAutoSearchTest : public ::testing::Test {
 protected:
  // May be called again within a test. The handle refers to the world's project, so it is rebuilt
  // with each new world, and the data base is recreated so that results for equal ids in an
  // earlier world do not carry over.
  void MakeWorld(int photos, int points) {
    world = std::make_unique<FeatureWorld>(orient_test::Facade(photos, points, 11), folder.dir, WorldOptions());
    handle = std::make_unique<VxVirtualProject>(&world->Project());
    comm.SetHWnd(&target);
    GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr);
  }
  ~OrientAutoSearchTest() override { GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr); }

  // GPS is switched off after SetMeasure, so a test that needs it sets m_bUseGPS on the returned
  // object. The existing-measurements choice is made before SetMeasure.
  std::unique_ptr<VxOrientAuto> MakeOrient(bool existingImos = false) {
    auto orient = std::make_unique<VxOrientAuto>(nullptr);
    orient->SetComm(&comm);
    orient->m_bUseExistingImos = existingImos;
    orient->SetMeasure(handle.get());
    orient->m_bUseGPS = 0;
    return orient;
  }
  // The photos' keypoint files gone: the fast check fails every pair at
  // once, so only the choice of candidates is seen.
  void RemoveKeypointFiles() {
    for (VxPhoto* p = world->Project().FirstPhoto(); p; p = p->Next()) std::filesystem::remove(VxKeypointFilePath(p));
  }
  // Descriptors no other photo shares: fewer than five matches.
  void ScrambleDescriptors(unsigned int photoId) {
    // The start value comes from the photo id, so the descriptors are repeatable but differ
    // between photos. The unsigned arithmetic wraps at 32 bits by definition, and each element
    // uses the upper 16 bits modulo 200, giving 0 to 199.
    std::uint32_t state = photoId * 2654435761u;
    for (int level = 0; level < 3; ++level)
      for (KeypointN& kp : world->Edit(photoId).m_Levels[level])
        for (std::int16_t& e : kp.m_Descriptor) {
          state = state * 1664525u + 1013904223u;
          e = static_cast<std::int16_t>((state >> 16) % 200);
        }
    // The edit changes only the world's copy in memory; it has to be written to the keypoint file
    // for the search to read it.
    ASSERT_TRUE(world->WriteKeypoints(photoId));
  }

  // The folder is declared before the world and the world before the handle, so destruction in
  // reverse order removes each user before what it refers to.
  projecttest::TempFolder folder;
  std::unique_ptr<FeatureWorld> world;
  std::unique_ptr<VxVirtualProject> handle;
  VxAutoMeasureComm comm;
  RecordingTarget target;
};

TEST_F(OrientAutoSearchTest, EveryPairWithoutGpsOrGrid) {
  MakeWorld(12, 10);
  RemoveKeypointFiles();
  auto orient = MakeOrient();
  EXPECT_EQ(orient->DoFastRelorProject(), 0u);
  // Twelve photos give 12 * 11 / 2 = 66 pairs. All are counted as tested even though none is kept.
  EXPECT_EQ(orient->m_NbrPairsTested, 66);
  const std::vector<unsigned int> progress = target.LParams(VxOrientAuto::kMsgPairSearch);
  // One progress message per pair plus two more makes 68, and the last one carries 101.
  ASSERT_EQ(progress.size(), 68u);
  EXPECT_EQ(progress[1], 5u);
  EXPECT_EQ(progress[2], 2u);
  EXPECT_EQ(progress.back(), 101u);
  EXPECT_EQ(orient->GetRunStatus(), VxOrientAuto::RunOk);

  // Without the fast check every pair of usable photos is kept.
  orient->m_bFastPairCheck = 0;
  // Eleven usable photos leave 11 * 10 / 2 = 55 pairs. The same object is run again, so the 55
  // also shows that the tested count starts afresh with each run.
  orient->GetWorkingProject().FindPhoto(5)->ClearFlag(VxOrientAutoBase::kSelectedFlag);
  EXPECT_EQ(orient->DoFastRelorProject(), 55u);
  EXPECT_EQ(orient->m_NbrPairsTested, 55);
}

TEST_F(OrientAutoSearchTest, GridWhenGpsIsOnButNotValid) {
  MakeWorld(6, 10);
  RemoveKeypointFiles();
  VxPhotoGrid& grid = world->Project().GetAutoOrientPhotoGrid();
  // Six columns and one row, with ids 1 to 6 in columns 0 to 5.
  grid.CreateGrid(6, 1);
  for (unsigned int id = 1; id <= 6; ++id) grid.Set(static_cast<int>(id - 1), 0, id);
  VxIdPairTable gridPairs;
  VxPhotoGrid(grid).GetRelorPairs(gridPairs, std::vector<VxPhoto*>());
  // The grid must give some pairs but fewer than the 6 * 5 / 2 = 15 of the full search; otherwise
  // the test could not tell which source was used.
  ASSERT_GT(gridPairs.Size(), 0);
  ASSERT_LT(gridPairs.Size(), 15);

  auto orient = MakeOrient();
  orient->m_bUsePhotoGrid = 1;
  orient->m_bUseGPS = 1;  // no photo has a position
  // With the keypoint files gone the fast check would reject every pair, so it is turned off to
  // let the chosen candidates reach the result table.
  orient->m_bFastPairCheck = 0;
  orient->DoFastRelorProject();
  EXPECT_FALSE(orient->m_GPSHelper.IsValid());
  EXPECT_EQ(orient->m_NbrPairsTested, gridPairs.Size());
  EXPECT_EQ(PairsOf(orient->GetWorkingProject().GetAutoOrientRelorPair()), PairsOf(gridPairs));

  // A deselected photo's grid pairs are neither examined nor kept.
  orient->GetWorkingProject().FindPhoto(2)->ClearFlag(VxOrientAutoBase::kSelectedFlag);
  orient->DoFastRelorProject();
  // The expected set is derived from the full grid pairs, so the test does not depend on which
  // neighbours the grid pairs up.
  const PairSet kept = Without(PairsOf(gridPairs), 2);
  EXPECT_EQ(orient->m_NbrPairsTested, static_cast<int>(kept.size()));
  EXPECT_EQ(PairsOf(orient->GetWorkingProject().GetAutoOrientRelorPair()), kept);
}

TEST_F(OrientAutoSearchTest, GpsPairNamingADeselectedPhotoIsSkipped) {
  MakeWorld(40, 6);
  RemoveKeypointFiles();
  int i = 0;
  for (VxPhoto* p = world->Project().FirstPhoto(); p; p = p->Next(), ++i) {
    // Integer division and remainder lay the 40 photos out in five rows of eight, roughly 10 m
    // apart, with the altitude rising by 1 per photo. For i = 10 this gives latitude 47.0001,
    // longitude 8.00026 and altitude 410.
    p->GetGPSPosition().SetLatitude(47.0 + (i / 8) * 1e-4);
    p->GetGPSPosition().SetLongitude(8.0 + (i % 8) * 1.3e-4);
    p->GetGPSPosition().SetAltitude(400.0 + i);
  }
  auto orient = MakeOrient();
  orient->m_bUseGPS = 1;
  orient->m_bFastPairCheck = 0;
  orient->GetWorkingProject().FindPhoto(7)->ClearFlag(VxOrientAutoBase::kSelectedFlag);
  orient->DoFastRelorProject();
  ASSERT_TRUE(orient->m_GPSHelper.IsValid());
  // The helper's own table still names the deselected photo, so the skipping happens in the search
  // loop and the expected set is found by filtering here.
  const PairSet all = PairsOf(orient->m_GPSHelper.GetIdPairTable());
  const PairSet kept = Without(all, 7);
  // Fails if photo 7 appears in no GPS pair, in which case the comparisons below would prove
  // nothing.
  ASSERT_LT(kept.size(), all.size());
  EXPECT_EQ(orient->m_NbrPairsTested, static_cast<int>(kept.size()));
  EXPECT_EQ(PairsOf(orient->GetWorkingProject().GetAutoOrientRelorPair()), kept);
  // More than 30 photos: features are dropped as the loop passes them.
  EXPECT_EQ(orient->m_bDeleteFeatures, 1);
}

TEST_F(OrientAutoSearchTest, NeighbourRuleAndRetestOfRejectedPairs) {
  MakeWorld(6, 60);
  ScrambleDescriptors(4);
  ScrambleDescriptors(5);
  auto orient = MakeOrient();
  VxProject& working = orient->GetWorkingProject();
  VxPhoto* a = working.FindPhoto(1);
  VxIdPairTable table;
  // Ids 3 apart pass without a relative orientation; 4 apart and not
  // neighbours in the list do not, and the pair is recorded.
  orient->Match2PhotoWithFastRelor(a, working.FindPhoto(4), table);
  // Photos 4 and 5 are both scrambled, so only the id distance separates them: 4 - 1 = 3 passes
  // and 5 - 1 = 4 is rejected. Photo 2 keeps its descriptors.
  orient->Match2PhotoWithFastRelor(a, working.FindPhoto(5), table);
  orient->Match2PhotoWithFastRelor(a, working.FindPhoto(2), table);
  EXPECT_EQ(PairsOf(table), (PairSet{{1, 4}, {1, 2}}));
  VxKorrelPairMatchDataBase& db = GetGlobalKorrelPairMatchDataBase();
  EXPECT_EQ(db.Match(a, working.FindPhoto(5)), VxKorrelPairMatchDataBase::MatchNo);

  // A rejected pair is examined again in about one call of ten: the
  // re-test takes it out of the no-match list first (here the test then
  // fails for lack of memory, which records nothing).
  VxPhoto* b = working.FindPhoto(5);
  // A fixed seed makes the random choice of re-tests, and with it the number of calls, repeatable.
  VxSrand(5);
  int calls = 0;
  const int rounds = 40;
  for (int round = 0; round < rounds; ++round) {
    ASSERT_EQ(db.Match(a, b), VxKorrelPairMatchDataBase::MatchNo);
    // Armed anew in each round so that the re-test, when it comes, ends without recording a
    // verdict. A completed test would list the pair as no match again and the loop could not see
    // that it had taken place.
    orient->GetFeatureAccess().InjectMemoryFailures(2);
    // Runs until the pair leaves the no-match list. The guard stops after 400 calls if no re-test
    // happens, and the MatchNotListed check below then fails.
    for (int guard = 0; guard < 400 && db.Match(a, b) == VxKorrelPairMatchDataBase::MatchNo; ++guard) {
      orient->Match2PhotoWithFastRelor(a, b, table);
      ++calls;
    }
    EXPECT_EQ(db.Match(a, b), VxKorrelPairMatchDataBase::MatchNotListed);
    EXPECT_EQ(orient->GetRunStatus(), VxOrientAuto::RunOutOfMemory);
    // Status and remaining injected failures are cleared, and the pair is put back on the no-match
    // list, so that every round starts from the same state.
    orient->ResetRunStatus();
    orient->GetFeatureAccess().InjectMemoryFailures(0);
    db.AddToNoMatch(a, b);
  }
  // At one re-test in ten calls, 40 rounds take about 400 calls. The bounds of 240 and 600 leave
  // room for chance yet exclude a re-test on every call.
  EXPECT_GT(calls, 6 * rounds);
  EXPECT_LT(calls, 15 * rounds);
}

TEST_F(OrientAutoSearchTest, CheckAgainstTheOrientations) {
  MakeWorld(3, 60);
  auto orient = MakeOrient();
  VxProject& working = orient->GetWorkingProject();
  VxPhoto* a = working.FindPhoto(1);
  VxPhoto* b = working.FindPhoto(2);

  // Not both oriented: nothing counts, the cache is written all the same.
  VxOrientAutoKorrelPair pair(a, b);
  pair.GetFt(2) = world->TrueMatches(a, b, 2);
  ASSERT_GT(pair.size(2), 20u);
  const std::string cache = pair.GetKorrelFilename();
  // Any cache file is removed first, so its existence after CalcVWS shows that this call wrote it.
  std::filesystem::remove(cache);
  EXPECT_EQ(orient->CalcVWS(pair, 2), 0u);
  EXPECT_TRUE(std::filesystem::exists(cache));

  // Oriented as the truth: every true match intersects within tolerance.
  a->SetHasAOR(true);
  b->SetHasAOR(true);
  EXPECT_EQ(orient->CalcVWS(pair, 2), pair.size(2));

  // Removed again so that Match2PhotoWithVWS does not start from the matches CalcVWS has just
  // stored.
  std::filesystem::remove(cache);
  VxIdPairTable table;
  orient->Match2PhotoWithVWS(a, b, table, 0);
  EXPECT_EQ(PairsOf(table), (PairSet{{1, 2}}));
  const auto tested = target.Of(VxOrientAuto::kMsgVwsPair);
  // The single tested pair is reported once with more than five in wParam, and the accepted pair
  // is reported once as well.
  ASSERT_EQ(tested.size(), 1u);
  EXPECT_GT(tested[0].wParam, 5u);
  ASSERT_EQ(target.Of(VxOrientAuto::kMsgKorrelPair).size(), 1u);
  EXPECT_EQ(target.Of(VxOrientAuto::kMsgKorrelPair)[0].wParam, 1u);

  // Both levels over every pair; the table ends with the level-2 pairs.
  VxIdPairTable hd;
  // Photo 3 had no orientation so far. With all three oriented, each of the 3 * 2 / 2 = 3 pairs
  // can be checked and is expected in the table.
  working.FindPhoto(3)->SetHasAOR(true);
  EXPECT_EQ(orient->KorrelatePhotoForHdCloud(hd, 0.0), 0u);
  EXPECT_EQ(PairsOf(hd), (PairSet{{1, 2}, {1, 3}, {2, 3}}));
}

TEST_F(OrientAutoSearchTest, TenThousandMatchesKeepTheirUsedFlagsWithStartIdOne) {
  autoorient_test::FeatureWorldOptions options;
  options.distractors = 0;
  // This test builds its own large world without distractors instead of calling MakeWorld; it
  // shares only the fixture's folder and data base reset.
  FeatureWorld big(orient_test::StereoPair(orient_test::PairKind::Normal, 12000, 5), folder.dir, options);
  VxVirtualProject bigHandle(&big.Project());
  VxOrientAuto orient(nullptr);
  orient.SetComm(nullptr);
  orient.SetMeasure(&bigHandle);
  orient.m_StartId = 1;
  VxPhoto* a = orient.GetWorkingProject().FindPhoto(1);
  VxPhoto* b = orient.GetWorkingProject().FindPhoto(2);
  VxOrientAutoKorrelPair pair(a, b);
  pair.GetFt(2) = big.TrueMatches(a, b, 2);
  // The case needs more than 10000 matches; with fewer the test would pass without covering what
  // its name promises.
  ASSERT_GT(pair.size(2), 10000u);
  ASSERT_TRUE(orient.RobustRelor(pair, false));
  int used = 0, unused = 0;
  pair.CountUsedUnused(2, used, unused);
  // All matches are true ones, so the robust orientation has to mark every one as used. Comparing
  // with the full size catches flags lost at any position in the list.
  EXPECT_EQ(used, static_cast<int>(pair.size(2)));
  EXPECT_EQ(unused, 0);
}

TEST_F(OrientAutoSearchTest, ModelKeepsPairsWithMoreThanSevenMeasurements) {
  MakeWorld(2, 40);
  for (const std::size_t matches : {std::size_t(7), std::size_t(8)}) {
    // The round with seven matches is rejected, so the data base is recreated to keep that from
    // affecting the round with eight on the same two photos.
    GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr);
    auto orient = MakeOrient();
    VxPhoto* a = orient->GetWorkingProject().FindPhoto(1);
    VxPhoto* b = orient->GetWorkingProject().FindPhoto(2);
    // A cache with that many full-resolution matches: the correlation
    // orients from them.
    VxOrientAutoKorrelPair cached(a, b);
    cached.GetFt(2) = world->TrueMatches(a, b, 2);
    // Protects the erase below, whose start iterator would lie past the end if there were fewer
    // matches than are to be kept.
    ASSERT_GT(cached.size(2), matches);
    cached.GetFt(2).erase(cached.GetFt(2).begin() + static_cast<std::ptrdiff_t>(matches), cached.GetFt(2).end());
    ASSERT_TRUE(cached.Save());
    VxIdPairTable pairs;
    // The model is filled by hand with one pair, which bypasses the search, so the queue holds
    // exactly one result to pop.
    pairs.Add(VxIdPair(1, 2));
    VxAutoRelorModel model(pairs);
    const bool accepted = orient->DoKorrelRelor(model);
    const VxOrientKorrelResult result = orient->m_ResultQueue.Pop();
    EXPECT_EQ(result.m_NbrImos, static_cast<int>(matches));
    // The bar is strict: seven measurements leave the model empty and eight keep its one pair.
    EXPECT_EQ(accepted, matches > 7) << matches;
    EXPECT_EQ(model.m_MaxRelorPairs.Size(), matches > 7 ? 1 : 0) << matches;
  }
}

TEST_F(OrientAutoSearchTest, CorrelatedPairCountsEachSharedPointOnce) {
  // Every point is found on level 1 (and every second on level 0) too:
  // the correlation reports each shared point once, so seven points stay
  // below the bar of the model and eight reach it.
  for (const auto [points, shared] : {std::pair(16, 7), std::pair(17, 8)}) {
    MakeWorld(4, points);
    auto orient = MakeOrient();
    // Confirms that 16 points really give seven shared ones and 17 give eight, the two sides of
    // the bar, before the correlation is judged.
    ASSERT_EQ(world->TrueMatches(1, 2, eKpLevel2).size(), static_cast<std::size_t>(shared));
    VxIdPairTable pairs;
    pairs.Add(VxIdPair(1, 2));
    VxAutoRelorModel model(pairs);
    const bool accepted = orient->DoKorrelRelor(model);
    VxOrientAutoKorrelPair pair(orient->GetWorkingProject().FindPhoto(1), orient->GetWorkingProject().FindPhoto(2));
    ASSERT_TRUE(pair.Load(2)) << shared;
    // Matches are identified by their two keypoint addresses. If a shared point were listed twice,
    // the set would be smaller than the list.
    std::set<std::pair<const KeypointN*, const KeypointN*>> distinct;
    for (const KpMatchListEntry& m : pair.GetFt(2)) distinct.emplace(m.m_pKp1, m.m_pKp2);
    EXPECT_EQ(distinct.size(), pair.size(2)) << shared;
    const VxOrientKorrelResult result = orient->m_ResultQueue.Pop();
    // The orientation may drop matches but must not add any. With eight shared points, acceptance
    // needs more than seven, so exactly eight must remain; a point counted twice could lift the
    // seven over the bar.
    EXPECT_LE(result.m_NbrImos, shared) << shared;
    EXPECT_EQ(accepted, shared > 7) << shared;
  }
}

TEST_F(OrientAutoSearchTest, ExistingMeasurementsFillTheNeighbourTables) {
  MakeWorld(4, 40);
  auto orient = MakeOrient(true);
  VxProject& working = orient->GetWorkingProject();
  ASSERT_EQ(working.GetPhotoList()->Count(), 4);
  // Four photos give 4 * 3 / 2 = 6 pairs, and all are accepted from the measurements already
  // present.
  EXPECT_EQ(orient->DoFastRelorProjectWithExistingImos(), 6u);
  EXPECT_EQ(target.Count(VxOrientAuto::kMsgPairAccepted), 6);
  EXPECT_EQ(target.LParams(VxOrientAuto::kMsgPairSearch).back(), 101u);
  for (VxPhoto* p = working.FirstPhoto(); p; p = p->Next()) {
    // Each pair is entered at both of its photos, so each of the four photos lists the other
    // three.
    ASSERT_EQ(p->m_RelorNeighbours.size(), 3u) << p->GetId();
    std::set<int> neighbours;
    // Entries hold the number of common points first and the neighbour's id second. Collecting the
    // ids in a set shows that the three entries name three different photos and not the photo
    // itself.
    for (const auto& [common, id] : p->m_RelorNeighbours) {
      EXPECT_GE(common, 5);
      neighbours.insert(id);
    }
    EXPECT_EQ(neighbours.count(static_cast<int>(p->GetId())), 0u);
    EXPECT_EQ(neighbours.size(), 3u);
  }
}

TEST_F(OrientAutoSearchTest, AttributeWithFewerDescriptorLevelsIsReadAgain) {
  MakeWorld(2, 30);
  auto orient = MakeOrient();
  VxPhoto* photo = orient->GetWorkingProject().FindPhoto(1);
  // This load leaves the level 2 keypoints in place but without descriptors, so an attribute
  // exists that looks complete if only the keypoints are counted.
  VxAttributeImgFeature* small = VxAttributeImgFeature::Load(photo, 0, true);
  ASSERT_NE(small, nullptr);
  ASSERT_FALSE(small->GetFeatures().GetLevel(2).empty());
  EXPECT_TRUE(small->GetFeatures().GetLevel(2).front().m_Descriptor.empty());
  ASSERT_EQ(orient->GetFeatureAccess().Load(photo, VxAutoFeatureAccess::kAllLevels, false),
            VxAutoFeatureAccess::Loaded);
  // The attribute is looked up again instead of using the earlier pointer, because reading the
  // features again may have replaced the object.
  const VxAttributeImgFeature* all = VxAttributeImgFeature::Find(photo);
  ASSERT_NE(all, nullptr);
  for (int level = 0; level < 3; ++level)
    for (const KeypointN& kp : all->GetFeatures().GetLevel(level)) ASSERT_EQ(kp.m_Descriptor.size(), 128u) << level;
}

// A block of photos in a local system whose projection centres are a
// similarity of their GPS positions.
TEST(OrientAutoGPSTransform, BlockMovesOntoItsPositions) {
  orient_test::KitProject kit(orient_test::Facade(8, 20, 3));
  VxProject& project = kit.Project();
  std::vector<VxPoint> utm;
  int i = 0;
  for (VxPhoto* p = project.FirstPhoto(); p; p = p->Next(), ++i) {
    // The sine in latitude and the uneven altitude steps keep the positions off a straight line;
    // on a line, the rotation about it would be undetermined.
    p->GetGPSPosition().SetLatitude(47.1 + 3e-4 * std::sin(i));
    p->GetGPSPosition().SetLongitude(8.2 + 4e-4 * i);
    p->GetGPSPosition().SetAltitude(420.0 + 7.0 * (i % 3) + i);
    utm.push_back(p->GetGPSPosition().GetAsVxPoint());
  }
  double centre[3] = {0, 0, 0}, low[3] = {1e30, 1e30, 1e30}, high[3] = {-1e30, -1e30, -1e30};
  for (const VxPoint& u : utm)
    for (int k = 0; k < 3; ++k) {
      const double v = k == 0 ? u.X : k == 1 ? u.Y : u.Z;
      centre[k] += v / static_cast<double>(utm.size());
      low[k] = std::min(low[k], v);
      high[k] = std::max(high[k], v);
    }
  // Tolerances scale with the largest side of the block. The longitudes span 7 * 0.0004 = 0.0028
  // degrees, roughly 210 m here, so 1e-6 of that is about 0.2 mm.
  const double extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
  // local = R^T (utm - centre) / s with R about z by 0.5 rad, s = 0.25.
  const double s = 0.25, ca = std::cos(0.5), sa = std::sin(0.5);
  // Applies the inverse of the transformation the helper has to find. An offset of dx = 10, dy = 0
  // becomes about (35.1, -19.2), and a height difference of 1 becomes 4.
  const auto toLocal = [&](double x, double y, double z, double out[3]) {
    const double dx = x - centre[0], dy = y - centre[1], dz = z - centre[2];
    out[0] = (ca * dx + sa * dy) / s;
    out[1] = (-sa * dx + ca * dy) / s;
    out[2] = dz / s;
  };
  i = 0;
  for (VxPhoto* p = project.FirstPhoto(); p; p = p->Next(), ++i) {
    double local[3];
    toLocal(utm[static_cast<std::size_t>(i)].X, utm[static_cast<std::size_t>(i)].Y, utm[static_cast<std::size_t>(i)].Z,
            local);
    p->SetPosAOR(local[0], local[1], local[2]);
    p->SetHasAOR(true);
  }
  // A point away from every projection centre shows that the object points move together with the
  // photos.
  const double target[3] = {utm[0].X + 30.0, utm[0].Y - 12.0, utm[0].Z + 4.0};
  VxPoint* point = project.GetCooList()->First();
  ASSERT_NE(point, nullptr);
  double local[3];
  toLocal(target[0], target[1], target[2], local);
  point->X = local[0];
  point->Y = local[1];
  point->Z = local[2];

  VxOrientAutoGPSHelper gps;
  // The helper gets only the project, so it has to recover scale, rotation and shift from the
  // photos' local centres and GPS positions.
  ASSERT_TRUE(gps.TransformToGPSCoord(&project));
  i = 0;
  for (VxPhoto* p = project.FirstPhoto(); p; p = p->Next(), ++i) {
    const VxPoint& u = utm[static_cast<std::size_t>(i)];
    double x = 0, y = 0, z = 0;
    p->GetPosAOR(&x, &y, &z);
    EXPECT_NEAR(x, u.X, 1e-6 * extent);
    EXPECT_NEAR(y, u.Y, 1e-6 * extent);
    EXPECT_NEAR(z, u.Z, 1e-6 * extent);
  }
  // The pointer was taken before the move, so the point must have been changed in place in the
  // project's list.
  EXPECT_NEAR(point->X, target[0], 1e-6 * extent);
  EXPECT_NEAR(point->Y, target[1], 1e-6 * extent);
  EXPECT_NEAR(point->Z, target[2], 1e-6 * extent);
}

}  // namespace
