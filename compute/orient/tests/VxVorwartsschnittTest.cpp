// Forward intersection on a project: one point from the photos' measurement
// lists, deleting measurements, the robust intersection of all points and
// the removal of the least accurate results.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "compute/orient/VxVorwartsschnitt.h"
#include "compute/orient/tests/VwsTestSupport.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "core/base/VxRand.h"
#include "core/model/VxPhoto.h"

namespace orient_test {
namespace {

// Runs forward intersections on synthetic projects whose true points are known and checks results,
// statistics and what is left in the photos. The one-point tests read the photos' measurement
// lists, so FillMeasurements has to come first, while gross errors go into the image points before
// the robust runs. The tests of RemoveBadCooFromRobustRelorResult first call RobustCalcVWS on the
// same object, because the removal works on the results of that run.
constexpr double kPixel = 0.004;

TEST(Vorwartsschnitt, OnePointWritesResidualsBackOnlyWithoutDestroyPoints) {
  KitProject kit(WithCentralPoints(Facade(4, 0, 3), 10), KitOptions{0.5, 4, true});
  kit.FillMeasurements();
  const unsigned int id = 3;
  const int measured = kit.Photo(1)->CountMeasure();

  // The second argument of CalcVWS decides whether the measurements used are taken out of the
  // photos. This object leaves them in place, so the second object below can intersect the same
  // rays.
  VxVorwartsschnitt keep(&kit.Project());
  ASSERT_TRUE(keep.CalcVWS(id, false, true));
  EXPECT_EQ(keep.GetVWSPos().GetId(), id);
  EXPECT_LT(DistanceToTruth(keep.GetVWSPos(), *kit.Truth().FindPoint(id)), 0.01);
  for (const VxPoint* ray = keep.GetVwsBikoList().First(); ray; ray = ray->Next()) {
    const VxPoint* own = ray->OwnerPhoto->FindMeasure(id);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, ray);  // a copy
    EXPECT_EQ(own->Dx, ray->Dx);
    EXPECT_EQ(own->Dy, ray->Dy);
    // The scene's image noise of 0.5 pixel makes the rays miss each other slightly, so a zero here
    // would mean that no residual was written back.
    EXPECT_NE(own->Dx, 0.0);
  }
  EXPECT_EQ(kit.Photo(1)->CountMeasure(), measured);

  // A separate object, so that the position and ray list of the first run survive for the
  // comparisons below.
  VxVorwartsschnitt consume(&kit.Project());
  const int rays = keep.GetVwsBikoList().Count();
  // Clear the written residuals to see that nothing is written this time.
  for (VxPhoto* photo = kit->FirstPhoto(); photo; photo = photo->Next())
    if (VxPoint* own = photo->FindMeasure(id)) own->Dx = own->Dy = 0;
  ASSERT_TRUE(consume.CalcVWS(id, true, true));
  EXPECT_EQ(consume.GetVwsBikoList().Count(), rays);
  EXPECT_EQ(kit.Photo(1)->FindMeasure(id), nullptr);        // taken out of the photos
  EXPECT_EQ(kit.Photo(1)->FindSortedMeasure(id), nullptr);  // and out of their indexes
  EXPECT_EQ(kit.Photo(1)->CountMeasure(), measured - 1);
  // Compared for exact equality: both runs see the same image coordinates, and writing residuals
  // back must not have altered them.
  EXPECT_EQ(keep.GetVWSPos().X, consume.GetVWSPos().X);

  // Intersecting the consumed point again finds nothing.
  EXPECT_FALSE(consume.CalcVWS(id, true, true));
  EXPECT_EQ(consume.GetStatus(), VxVorwartsschnittBase::VwsWarningToLessPoints);
}

// A measuring class, as the measuring context derives from it.
class Measuring : public VxVorwartsschnitt {
 public:
  // The virtual base is constructed by the most derived class, so the project has to be passed to
  // VxVirtualProject here as well as to the direct base.
  explicit Measuring(VxProject* project) : VxVirtualProject(project), VxVorwartsschnitt(project) {}
  using VxVorwartsschnitt::CollectMeasurements;
  using VxVorwartsschnitt::DeleteMeasurement;
  using VxVorwartsschnitt::DeleteMeasurements;
};

TEST(Vorwartsschnitt, CollectAndDeleteMeasurements) {
  KitProject kit(WithCentralPoints(Facade(3, 0, 9), 6));
  kit.FillMeasurements();
  // The orientation is taken away only after FillMeasurements, which skips photos without one.
  // Photo 3 therefore has measurements but may not contribute a ray; in the other order the
  // deletion of point 4 below would find two measurements instead of three.
  kit.Photo(3)->SetHasAOR(false);
  Measuring m(&kit.Project());
  // Collecting must leave the measurements in the photos, or point 2 would be gone before
  // DeleteMeasurement is tried on it.
  m.SetDestroyPoints(false);
  EXPECT_EQ(m.CollectMeasurements(2, false), 2);  // photo 3 is not oriented
  EXPECT_EQ(m.GetVwsBikoList().First()->OwnerPhoto, kit.Photo(1));
  EXPECT_EQ(m.CollectMeasurements(777, true), 0);
  EXPECT_EQ(m.GetStatus(), VxVorwartsschnittBase::VwsWarningToLessPoints);

  // The photo id comes first, then the point id. An unknown photo and an unknown point both give
  // false.
  EXPECT_FALSE(m.DeleteMeasurement(99, 2));
  EXPECT_FALSE(m.DeleteMeasurement(1, 777));
  EXPECT_TRUE(m.DeleteMeasurement(1, 2));
  EXPECT_EQ(kit.Photo(1)->FindMeasure(2), nullptr);
  EXPECT_EQ(kit.Photo(1)->FindSortedMeasure(2), nullptr);
  // The return value counts deleted measurements, one per photo here. Unlike collecting, deleting
  // does not ask for an orientation.
  EXPECT_EQ(m.DeleteMeasurements(4), 3);  // photo 3 too
  EXPECT_EQ(m.GetVwsBikoList().Count(), 0);

  // A measuring object without a project does nothing.
  Measuring empty(nullptr);
  EXPECT_EQ(empty.CollectMeasurements(1, false), 0);
  EXPECT_FALSE(empty.CalcVWS(1, true, false));
}

// ---------------------------------------------------------------------------
// RobustCalcVWS

class RobustTest : public ::testing::Test {
 protected:
  RobustTest() : kit(Facade(6, 200, 17), KitOptions{0.2, 6, true}) {
    // Rays are counted before any are spoiled or rejected, so rayCount and totalRays describe the
    // untouched scene. Points that no photo sees have no entry.
    for (VxPhoto* photo = kit->FirstPhoto(); photo; photo = photo->Next()) {
      totalRays += photo->CountImo();
      for (const VxPoint* imo = photo->FirstImo(); imo; imo = imo->Next()) ++rayCount[imo->GetId()];
    }
    // A gross ray in every tenth point of four rays or more, in the first
    // photo that sees it.
    for (unsigned int id = 10; id <= 200; id += 10) {
      const auto seen = rayCount.find(id);
      // With at least four rays, three or more remain once the gross one is rejected. No spoiled
      // point thus turns into a two-ray point, which the count of two-ray points in a later test
      // depends on.
      if (seen == rayCount.end() || seen->second < 4) continue;
      for (VxPhoto* photo = kit->FirstPhoto(); photo; photo = photo->Next()) {
        if (photo->FindImo(id)) {
          // 12 pixels is eight times the tolerance of 1.5 pixels used in the runs, far above the
          // noise of 0.2 pixel.
          kit.AddGrossError(photo->GetId(), id, 12.0);
          gross[id] = photo->GetId();
          break;
        }
      }
    }
  }

  KitProject kit;
  std::map<unsigned int, unsigned int> gross;  // point -> photo
  std::map<unsigned int, int> rayCount;
  int totalRays = 0;
};

TEST_F(RobustTest, GrossRaysLeaveThePhotosAndEveryPointIsIntersected) {
  int intersectable = 0;
  // Two rays are the least that fix a point, so points seen once are left out of the expected
  // number.
  for (const auto& [id, count] : rayCount) intersectable += count >= 2;
  ASSERT_GT(intersectable, 150);

  VxVorwartsschnitt vws(&kit.Project());
  VxPointList rejected, result;
  VxRobustVwsStat stat;
  // A fixed seed keeps random draws from this generator the same from run to run.
  VxSrand(1);
  const int points = vws.RobustCalcVWS(true, 1.5, rejected, &result, &stat, 20, false, true);
  EXPECT_EQ(points, intersectable);
  EXPECT_EQ(stat.points, points);
  EXPECT_EQ(stat.failedPoints, 0);
  EXPECT_EQ(result.Count(), points);
  EXPECT_EQ(vws.GetRobustPointCount(), points);

  // Exactly the gross rays are rejected, and their image measurements left the photos.
  std::map<unsigned int, unsigned int> rejectedRays;
  // The map holds one photo per point, so a second rejected ray of the same point would not show
  // here but in the raysRejected count below.
  for (const VxPoint* imo = rejected.First(); imo; imo = imo->Next()) rejectedRays[imo->GetId()] = imo->GetPhotoId();
  EXPECT_EQ(rejectedRays, gross);
  for (const auto& [id, photo] : gross) EXPECT_EQ(kit.Photo(photo)->FindImo(id), nullptr);
  // Points with a single ray cannot be intersected. Their rays count as rejected in the statistics
  // although they do not appear in the rejected list.
  const int singles = static_cast<int>(rayCount.size()) - intersectable;
  EXPECT_EQ(stat.raysRejected, static_cast<int>(gross.size()) + singles);
  EXPECT_EQ(stat.raysUsed, totalRays - static_cast<int>(gross.size()) - singles);

  // Results near the truth; sigma statistics consistent.
  double sum = 0;
  for (const VxPoint* p = result.First(); p; p = p->Next()) {
    EXPECT_LT(DistanceToTruth(*p, *kit.Truth().FindPoint(p->GetId())), 0.02) << p->GetId();
    // NImo is the number of rays that were used: a point seen in five photos with one gross ray
    // ends up with 4.
    EXPECT_EQ(p->NImo, rayCount[p->GetId()] - (gross.count(p->GetId()) ? 1 : 0));
    sum += p->Redu1;
    EXPECT_GE(p->Redu1, vws.GetMinSigma());
    EXPECT_LE(p->Redu1, vws.GetMaxSigma());
  }
  // The mean is taken over points with equal weight, whatever their number of rays.
  EXPECT_NEAR(vws.GetMeanSigma(), sum / points, 1e-12);
  // With destroy points set the photos' measurement lists are consumed.
  EXPECT_EQ(kit.Photo(1)->CountMeasure(), 0);
}

TEST_F(RobustTest, SingleRaysTwoRayPointsAndNoOrientedPhoto) {
  const double lone[3] = {-9.5, 0.0, 9.5};
  // The point goes into photo 1 only, even if other photos could see it. Its id lies outside the
  // scene's 1 to 200, and rayCount, filled earlier, does not contain it.
  ASSERT_TRUE(kit.AddSingleRayPoint(1, 5001, lone));
  VxVorwartsschnitt vws(&kit.Project());
  VxPointList rejected, result;
  VxRobustVwsStat stat;
  vws.RobustCalcVWS(true, 1.5, rejected, &result, &stat, 20, false, true);
  EXPECT_NE(kit.Photo(1)->FindImo(5001), nullptr);  // single rays keep their measurement
  EXPECT_EQ(result.Find(5001, 0, nullptr), nullptr);

  // Points of two rays dropped: no result, both rays counted as rejected.
  VxRobustVwsStat dropped;
  VxPointList rejected2, result2;
  // The second to last flag drops points of two rays. The project is the one already cleaned of
  // gross rays by the first run, and only points that had two rays from the start should be
  // missing.
  vws.RobustCalcVWS(true, 1.5, rejected2, &result2, &dropped, 20, true, true);
  int twoRayPoints = 0;
  for (const auto& [id, count] : rayCount) twoRayPoints += count == 2;
  EXPECT_EQ(dropped.points, stat.points - twoRayPoints);

  VxRobustVwsStat untouched;
  // 42 is a marker: without an oriented photo the call has to return 0 and leave the caller's
  // statistics as they were.
  untouched.points = 42;
  for (VxPhoto* photo = kit->FirstPhoto(); photo; photo = photo->Next()) photo->SetHasAOR(false);
  EXPECT_EQ(vws.RobustCalcVWS(true, 1.5, rejected, &result, &untouched, 20, false, true), 0);
  EXPECT_EQ(untouched.points, 42);
}

TEST(Vorwartsschnitt, RobustFactorIsAPixelToleranceOnTheResidualLength) {
  struct Case {
    double pixels;
    bool rejected;
  };
  // The tolerance is 1.5 pixels in both cases. A shift of 3 pixels exceeds it and leaves 5 of the
  // 6 rays; a shift of 1 pixel stays within it and all 6 are used.
  for (const Case c : {Case{3.0, true}, Case{1.0, false}}) {
    KitScene scene = Facade(6, 0, 1);
    scene.points = {KitPoint{1, {0.3, 0.2, 4.0}}};
    KitProject kit(scene);
    ASSERT_TRUE(kit.AddGrossError(2, 1, c.pixels));
    VxVorwartsschnitt vws(&kit.Project());
    VxPointList rejected, result;
    VxRobustVwsStat stat;
    ASSERT_EQ(vws.RobustCalcVWS(true, 1.5, rejected, &result, &stat, 20, false, true), 1);
    EXPECT_EQ(rejected.Count(), c.rejected ? 1 : 0) << c.pixels;
    EXPECT_EQ(result.First()->NImo, c.rejected ? 5 : 6) << c.pixels;
  }
}

// ---------------------------------------------------------------------------
// RemoveBadCooFromRobustRelorResult

TEST(Vorwartsschnitt, NineteenPointsAtFivePercentRemoveNone) {
  KitProject kit(WithCentralPoints(Facade(4, 0, 2), 19), KitOptions{0.3, 1, true});
  VxVorwartsschnitt vws(&kit.Project());
  VxPointList rejected, result, removed;
  const int points = vws.RobustCalcVWS(true, 100.0, rejected, &result, nullptr, 20, false, true);
  ASSERT_EQ(points, 19);
  // The last argument caps the share of points to remove. 19 * 0.05 = 0.95 is cut to 0, so nothing
  // goes even with both thresholds at zero.
  EXPECT_EQ(vws.RemoveBadCooFromRobustRelorResult(removed, 0.0, 0.0, 0.05), 0);
  EXPECT_EQ(result.Count(), 19);

  // Without a preceding robust run on this object there is nothing to remove.
  VxVorwartsschnitt noResult(&kit.Project());
  EXPECT_EQ(noResult.RemoveBadCooFromRobustRelorResult(removed, 0.1, 5.0, 0.05), 0);
}

TEST(Vorwartsschnitt, LeastAccurateResultsGoOnceAndPointsDeletedMeanwhileAreSkipped) {
  KitProject kit(Facade(5, 100, 8), KitOptions{0.2, 2, true});
  // Gross rays kept by a wide tolerance make these points inaccurate.
  std::set<unsigned int> spoiled;
  for (unsigned int id = 10; id <= 100; id += 10)
    if (kit.AddGrossError(1, id, 100.0)) spoiled.insert(id);
  // At most 100 points give a limit of 5. With the one deleted by hand that makes 6, so seven
  // spoiled points are enough for the first removal to take nothing but spoiled ones.
  ASSERT_GE(spoiled.size(), 7u);
  VxVorwartsschnitt vws(&kit.Project());
  VxPointList rejected, result, removed;
  // The tolerance of 1000 pixels is ten times the gross shift, so the bad rays stay in and show up
  // as a large sigma.
  const int points = vws.RobustCalcVWS(true, 1000.0, rejected, &result, nullptr, 20, false, true);
  ASSERT_GE(points, 80);
  EXPECT_EQ(rejected.Count(), 0);

  // The caller deletes the least accurate point first.
  const VxPoint* worst = result.First();
  for (const VxPoint* p = result.First(); p; p = p->Next())
    if (p->Redu1 > worst->Redu1) worst = p;
  // The id is read before the point is deleted, as worst dangles afterwards.
  const unsigned int deleted = worst->GetId();
  // Subtract only unlinks the point and hands it back; deleting it is up to the caller.
  delete result.Subtract(const_cast<VxPoint*>(worst));

  auto imoCount = [&](unsigned int id) {
    int n = 0;
    for (VxPhoto* photo = kit->FirstPhoto(); photo; photo = photo->Next()) n += photo->FindImo(id) != nullptr;
    return n;
  };
  const int deletedImos = imoCount(deleted);
  const int before = result.Count();
  const int moved = vws.RemoveBadCooFromRobustRelorResult(removed, 0.1, 5.0, 0.05);
  // The limit follows from the number of points of the robust run, not from the shortened list:
  // 100 points give 5, whereas the 99 left would give 4. The deleted point does not use up one of
  // these places.
  const int limit = static_cast<int>(points * 0.05);
  EXPECT_EQ(result.Count(), before - limit);
  EXPECT_EQ(imoCount(deleted), deletedImos);  // skipped: its measurements stay
  std::set<unsigned int> firstRound;
  // The removed list holds image points, several per object point, so the ids are gathered in a
  // set before they are compared with the limit.
  for (const VxPoint* imo = removed.First(); imo; imo = imo->Next()) {
    firstRound.insert(imo->GetId());
    EXPECT_TRUE(spoiled.count(imo->GetId())) << imo->GetId();
    EXPECT_EQ(kit.Photo(imo->GetPhotoId())->FindSortedImo(imo->GetId()), nullptr);
  }
  EXPECT_EQ(static_cast<int>(firstRound.size()), limit);
  // The return value counts image points moved, not object points.
  EXPECT_EQ(moved, removed.Count());

  // A second call removes no point twice.
  VxPointList again;
  vws.RemoveBadCooFromRobustRelorResult(again, 0.1, 5.0, 0.05);
  for (const VxPoint* imo = again.First(); imo; imo = imo->Next())
    EXPECT_FALSE(firstRound.count(imo->GetId())) << imo->GetId();
  EXPECT_EQ(result.Find(deleted, 0, nullptr), nullptr);
}

// Of two result points with one id the first in list order goes, as a walk
// of the list finds it.
TEST(Vorwartsschnitt, OfTwoResultPointsWithOneIdTheFirstInListOrderGoes) {
  KitProject kit(Facade(5, 100, 8), KitOptions{0.2, 2, true});
  for (unsigned int id = 10; id <= 100; id += 10) kit.AddGrossError(1, id, 100.0);
  VxVorwartsschnitt vws(&kit.Project());
  VxPointList rejected, result, removed;
  const int points = vws.RobustCalcVWS(true, 1000.0, rejected, &result, nullptr, 20, false, true);
  ASSERT_GE(points, 80);
  // A copy of every result point in front, marked.
  std::vector<VxPoint*> originals;
  // The pointers are gathered first, because inserting while walking the list would change it
  // under the loop.
  for (VxPoint* p = result.First(); p; p = p->Next()) originals.push_back(p);
  for (const VxPoint* original : originals) {
    auto* copy = new VxPoint(*original);
    copy->Color = 1;
    // Insertion is always at the first original, so all copies stand before all originals.
    result.Insert(originals.front(), copy);
  }
  const int before = result.Count();
  vws.RemoveBadCooFromRobustRelorResult(removed, 0.1, 5.0, 0.05);
  const int limit = static_cast<int>(points * 0.05);
  ASSERT_GT(limit, 0);
  // The list is twice as long, but the limit still comes from the run's own count, and only one
  // point of each pair goes: 5 for 100 points, not 10.
  EXPECT_EQ(result.Count(), before - limit);
  std::set<unsigned int> gone;
  for (const VxPoint* imo = removed.First(); imo; imo = imo->Next()) gone.insert(imo->GetId());
  EXPECT_EQ(static_cast<int>(gone.size()), limit);
  for (unsigned int id : gone) {
    const VxPoint* left = result.Find(id, 0, nullptr);
    ASSERT_NE(left, nullptr) << id;
    EXPECT_EQ(left->Color, 0) << id;  // the marked copy went, the later original stays
  }
}

}  // namespace
}  // namespace orient_test
