// The automatic orientation's pair search, correlation and tie points on
// rendered photos of a textured box: features detected on the images.

#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/VxKorrelPairMatchDataBase.h"
#include "compute/autoorient/VxOrientAuto.h"
#include "compute/autoorient/tests/support/RenderedScene.h"
#include "compute/project/VxVirtualProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/model/VxPhoto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

using autoorient_test::RenderedScene;

namespace {

// Each photo's measurements as (id, x, y).
using Measurements = std::map<unsigned int, std::vector<std::tuple<unsigned int, double, double>>>;

// Only photos with at least one measurement get an entry. Ids and coordinates are stored in list
// order, so comparing two results demands the same points, the same order and bit-identical
// coordinates.
Measurements MeasurementsOf(VxProject& project) {
  Measurements all;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next())
    for (const VxPoint* p = photo->GetImoList()->First(); p; p = p->Next())
      all[photo->GetId()].emplace_back(p->GetId(), p->X, p->Y);
  return all;
}

// The smaller id goes first, so (3, 1) and (1, 3) become one entry and neither the order within a
// pair nor the order of the table affects a comparison.
std::set<std::pair<unsigned int, unsigned int>> PairsOf(const VxIdPairTable& table) {
  std::set<std::pair<unsigned int, unsigned int>> pairs;
  for (int i = 0; i < table.Size(); ++i)
    pairs.emplace(std::min(table[i].GetFirst(), table[i].GetSecond()),
                  std::max(table[i].GetFirst(), table[i].GetSecond()));
  return pairs;
}

class OrientAutoRenderedTest : public ::testing::Test {
 protected:
  OrientAutoRenderedTest()
      : scene(autoorient_test::BoxStrips(), autoorient_test::StripBox(), folder.dir), handle(&scene.Project()) {
    // The pair data base is global and outlives the fixture, so it is recreated before and after
    // each test to keep one test's rejected pairs out of the next. Run leaves it alone, which is
    // what lets a second run in the same test start warm.
    GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr);
  }
  ~OrientAutoRenderedTest() override { GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr); }

  // Pair search, correlation and tie points; the accepted pairs (those
  // of the correlation's results with more than 7 measurements).
  std::set<std::pair<unsigned int, unsigned int>> Run(VxOrientAuto& orient, VxIdPairTable* modelPairs = nullptr) {
    // The steps depend on each other: SetMeasure comes before the working project is used, the
    // fast search leaves its candidate pairs in that project, the model is built from them, and
    // tie points are created from the correlated model.
    orient.SetComm(nullptr);
    orient.m_bUseGPS = 0;
    orient.SetMeasure(&handle);
    orient.m_CameraDataDB.BuildDataBase(orient.GetWorkingProject().GetPhotoList());
    orient.DoFastRelorProject();
    VxAutoRelorModel model(orient.GetWorkingProject().GetAutoOrientRelorPair());
    // A copy is taken because DoKorrelRelor reduces the model's table to the accepted pairs. It is
    // sorted so that the i-th examined pair belongs to the i-th result popped below.
    VxIdPairTable examined = model.m_MaxRelorPairs;
    examined.SortIdPairs();
    examined.Sort();
    orient.DoKorrelRelor(model);
    std::set<std::pair<unsigned int, unsigned int>> accepted;
    // One result is popped for each examined pair, accepted or not; skipping a pop would assign
    // later results to the wrong pairs. Eight measurements pass, seven do not.
    for (int i = 0; i < examined.Size(); ++i)
      if (orient.m_ResultQueue.Pop().m_NbrImos > 7) accepted.emplace(examined[i].GetFirst(), examined[i].GetSecond());
    orient.CreateProjectImos(model);
    if (modelPairs) *modelPairs = model.m_MaxRelorPairs;
    return accepted;
  }

  // The declaration order matters: the scene is constructed with the folder's path and the handle
  // with the scene's project.
  projecttest::TempFolder folder;
  RenderedScene scene;
  VxVirtualProject handle;
};

TEST_F(OrientAutoRenderedTest, KitProjectsToTheRenderedPixel) {
  double largest = 0.0;
  int samples = 0;
  for (VxPhoto* photo = scene.Project().FirstPhoto(); photo; photo = photo->Next())
    for (int r = 5; r < scene.Height(); r += 37)
      for (int c = 5; c < scene.Width(); c += 41) {
        // Rows count downwards while pixel y counts upwards, so row r is y = Height - r: row 5
        // lies 5 below the top. Pixels without a surface point are skipped.
        double X[3];
        if (!scene.TruePoint(*photo, c, scene.Height() - r, X)) continue;
        VxPoint p(0, X[0], X[1], X[2], 0);
        ASSERT_TRUE(photo->ConvertBiko(&p, ObjectToPixel));
        largest = std::max(largest, std::hypot(p.X - c, p.Y - (scene.Height() - r)));
        ++samples;
      }
  // Without a minimum number of samples the error check would also pass when no pixel hit the
  // surface, since largest starts at 0.
  EXPECT_GT(samples, 100);
  EXPECT_LT(largest, 0.05);
}

TEST_F(OrientAutoRenderedTest, OverlappingPairsAcceptedAndTiePointsOnTheirTracks) {
  VxOrientAuto orient(nullptr);
  VxIdPairTable coldModel;
  const auto accepted = Run(orient, &coldModel);
  EXPECT_EQ(orient.GetRunStatus(), VxOrientAuto::RunOk);

  VxProject& working = orient.GetWorkingProject();
  for (VxPhoto* a = working.FirstPhoto(); a; a = a->Next())
    for (VxPhoto* b = a->Next(); b; b = b->Next()) {
      // Overlap depends on the direction, so the smaller value counts. Pairs above 0.3 must be
      // accepted and pairs at exactly 0 must not; in between either outcome is allowed.
      const double overlap = std::min(scene.Overlap(*a, *b), scene.Overlap(*b, *a));
      const bool isAccepted = accepted.count({a->GetId(), b->GetId()}) != 0;
      if (overlap > 0.3) {
        EXPECT_TRUE(isAccepted) << a->GetId() << "-" << b->GetId() << " overlap " << overlap;
      }
      if (overlap == 0.0) {
        EXPECT_FALSE(isAccepted) << a->GetId() << "-" << b->GetId();
      }
    }

  // Each track's true point: the surface point of its first measurement.
  std::map<unsigned int, std::array<double, 3>> truth;
  int measured = 0, near = 0;
  for (VxPhoto* photo = working.FirstPhoto(); photo; photo = photo->Next())
    for (const VxPoint* imo = photo->GetImoList()->First(); imo; imo = imo->Next()) {
      // ConvertBiko overwrites the point it is given, so a copy is converted and the stored
      // measurement stays unchanged.
      VxPoint pixel(*imo);
      photo->ConvertBiko(&pixel, BikoToPixel);
      const auto it = truth.find(imo->GetId());
      // The measurement that supplies the true point is not counted, as it would agree with
      // itself. If it has no surface point, the next measurement of the same id is tried.
      if (it == truth.end()) {
        std::array<double, 3> X{};
        if (scene.TruePoint(*photo, pixel.X, pixel.Y, X.data())) truth.emplace(imo->GetId(), X);
        continue;
      }
      VxPoint projected(0, it->second[0], it->second[1], it->second[2], 0);
      // Counted before the projection, so a failed projection is a miss. With 300 measured, at
      // least 297 must lie within one pixel.
      ++measured;
      if (photo->ConvertBiko(&projected, ObjectToPixel) &&
          std::hypot(projected.X - pixel.X, projected.Y - pixel.Y) <= 1.0)
        ++near;
    }
  EXPECT_GT(measured, 200);
  EXPECT_GE(near, 0.99 * measured) << near << " of " << measured;

  // A warm run on the caches (rejected pairs skipped by the data base):
  // the same model of accepted pairs and the same tie points.
  const Measurements cold = MeasurementsOf(working);
  VxOrientAuto warm(nullptr);
  VxIdPairTable warmModel;
  Run(warm, &warmModel);
  EXPECT_EQ(PairsOf(warmModel), PairsOf(coldModel));
  // Two empty models would also compare equal, so the cold one must hold pairs.
  EXPECT_FALSE(coldModel.IsEmpty());
  EXPECT_EQ(MeasurementsOf(warm.GetWorkingProject()), cold);
}

}  // namespace
