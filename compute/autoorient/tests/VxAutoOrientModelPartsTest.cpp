// The model of photo pairs, the last-good cache, the thinning of image
// measurements, sub-projects and the small helpers of the automatic model
// orientation.

#include "compute/autoorient/VxAutoOrientHelpers.h"
#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/VxImoEntdichten.h"
#include "compute/autoorient/VxLastGoodOriCache.h"
#include "compute/autoorient/VxSubproject.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "compute/project/VxProject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

using PairVector = std::vector<std::pair<unsigned, unsigned>>;

VxIdPairTable Table(const PairVector& pairs) {
  VxIdPairTable table;
  for (const auto& [a, b] : pairs) table.Add(VxIdPair(a, b));
  return table;
}

PairVector Pairs(const VxIdPairTable& table) {
  PairVector out;
  for (int i = 0; i < table.Size(); ++i) out.emplace_back(table[i].GetFirst(), table[i].GetSecond());
  return out;
}

std::vector<unsigned> Ids(const VxIdTable& table) {
  std::vector<unsigned> out;
  for (int i = 0; i < table.Size(); ++i) out.push_back(table[i]);
  return out;
}

}  // namespace

TEST(VxAutoRelorModel, LargestConnectedGroupInChainOrder) {
  struct Case {
    const char* what;
    PairVector input;
    PairVector largest;
    std::vector<unsigned> photos;
  };
  const Case cases[] = {
      {"groups of 3 and 5",
       {{1, 2}, {10, 11}, {2, 3}, {11, 12}, {3, 1}, {12, 13}, {13, 14}, {14, 10}},
       {{10, 11}, {11, 12}, {12, 13}, {13, 14}, {14, 10}},
       {10, 11, 12, 13, 14}},
      {"tie: the first group", {{5, 6}, {1, 2}, {6, 7}, {2, 3}}, {{5, 6}, {6, 7}}, {5, 6, 7}},
      {"joined by a later pair", {{1, 2}, {3, 4}, {5, 6}, {2, 3}}, {{1, 2}, {2, 3}, {3, 4}}, {1, 2, 3, 4}},
      {"pairs in either order", {{2, 1}, {1, 2}, {3, 3}}, {{2, 1}, {1, 2}}, {1, 2}},
      {"empty", {}, {}, {}},
  };
  for (const Case& c : cases) {
    const VxAutoRelorModel model(Table(c.input));
    EXPECT_EQ(Pairs(model.m_MaxRelorPairs), c.largest) << c.what;
    EXPECT_EQ(Ids(model.m_ModelPhotos), c.photos) << c.what;
    EXPECT_EQ(model.m_NbrModelPhotos, c.photos.size()) << c.what;
    std::set<unsigned> input;
    for (const auto& [a, b] : c.input) input.insert({a, b});
    EXPECT_EQ(model.m_NbrInputPhotos, input.size()) << c.what;
    EXPECT_EQ(model.m_ModelChain.Size(), model.m_MaxRelorPairs.Size()) << c.what;
  }

  // The chain: every pair after the first shares a photo with an earlier
  // one; a branch is taken up again from the first chain pair that has one.
  const VxAutoRelorModel star(Table({{1, 2}, {3, 4}, {2, 3}, {1, 5}, {5, 6}, {4, 7}, {1, 8}}));
  const PairVector chain = Pairs(star.m_ModelChain);
  EXPECT_EQ(chain, (PairVector{{1, 2}, {2, 3}, {3, 4}, {4, 7}, {1, 5}, {5, 6}, {1, 8}}));
  std::set<unsigned> seen{chain[0].first, chain[0].second};
  for (std::size_t i = 1; i < chain.size(); ++i) {
    EXPECT_TRUE(seen.count(chain[i].first) || seen.count(chain[i].second)) << i;
    seen.insert({chain[i].first, chain[i].second});
  }
}

namespace {

// A project of photos 1 to n, the first `oriented` with an orientation.
struct SmallBlock {
  SmallBlock(int n, int oriented) {
    for (int id = 1; id <= n; ++id) {
      VxPhoto* photo = project.GetPhotoList()->Add(new VxPhoto(static_cast<unsigned>(id)));
      photo->SetPosAOR(id, 0, 10);
      photo->SetHasAOR(id <= oriented);
    }
  }
  void Points(int n) {
    project.GetCooList()->Destroy();
    for (int i = 1; i <= n; ++i) project.GetCooList()->Add(new VxPoint(static_cast<unsigned>(i), i, 0, 0));
  }
  VxProject project;
};

VxPoint* Imo(unsigned id, unsigned photo) {
  auto* p = new VxPoint(id);
  p->SetPhotoId(photo);
  return p;
}

std::vector<std::pair<unsigned, unsigned>> Watched(const VxPointList& list) {
  std::vector<std::pair<unsigned, unsigned>> out;
  for (VxPoint* p = list.First(); p; p = p->Next()) out.emplace_back(p->GetId(), p->GetPhotoId());
  return out;
}

}  // namespace

TEST(VxLastGoodOriCache, RollbackStopsAtTheSavedElement) {
  SmallBlock block(6, 5);
  block.Points(10);
  VxPointList watched;
  VxLastGoodOriCache cache;
  cache.SetImoList(&watched);
  watched.Add(Imo(5, 1));
  EXPECT_TRUE(cache.SaveOrientation(&block.project, 0.1));  // the first save copies the photos
  EXPECT_EQ(cache.GetLastNbrOriented(), 0);
  EXPECT_EQ(cache.GetNbrSaves(), 0);
  EXPECT_FALSE(cache.RestoreOrientation(&block.project));
  cache.SaveOrientation(&block.project, 0.1);
  EXPECT_EQ(cache.GetLastNbrOriented(), 5);
  EXPECT_EQ(cache.GetNbrSaves(), 1);

  // Later: measurements interleaved with the saved one's ids, another
  // orientation, fewer points.
  watched.Add(Imo(7, 2));
  watched.Add(Imo(5, 3));  // shares the point id: the old loop stopped here
  watched.Add(Imo(6, 1));  // shares the photo id
  block.project.FindPhoto(6)->SetHasAOR(true);
  block.project.FindPhoto(2)->SetPosAOR(99, 99, 99);
  block.Points(3);
  ASSERT_TRUE(cache.RestoreOrientation(&block.project));
  EXPECT_EQ(Watched(watched), (std::vector<std::pair<unsigned, unsigned>>{{5, 1}}));
  EXPECT_FALSE(block.project.FindPhoto(6)->HasAOR());
  double x, y, z;
  block.project.FindPhoto(2)->GetPosAOR(&x, &y, &z);
  EXPECT_EQ(x, 2.0);
  EXPECT_EQ(block.project.GetCooList()->Count(), 10);
  // The measurements left the working project; the cache keeps them until
  // its next save.
  EXPECT_EQ(Watched(cache.GetTakenOutImos()), (std::vector<std::pair<unsigned, unsigned>>{{6, 1}, {5, 3}, {7, 2}}));
  EXPECT_EQ(cache.GetNbrSaves(), 0);

  // A save with an empty list: everything added afterwards goes.
  watched.Destroy();
  cache.SaveOrientation(&block.project, 0.1);
  EXPECT_TRUE(cache.GetTakenOutImos().IsEmpty());
  watched.Add(Imo(0, 1));
  watched.Add(Imo(3, 4));
  ASSERT_TRUE(cache.RestoreOrientation(&block.project));
  EXPECT_TRUE(watched.IsEmpty());

  // A copy holds its own photos and maps.
  VxLastGoodOriCache copy(cache);
  EXPECT_EQ(copy.GetLastPhotos().Count(), 6);
  EXPECT_NE(copy.GetLastPhotos().First(), cache.GetLastPhotos().First());
}

TEST(VxLastGoodOriCache, RollbackRestoresTheSavedOrientationsAndPointsOnly) {
  SmallBlock block(6, 5);
  block.Points(6);
  for (VxPhoto* p = block.project.FirstPhoto(); p; p = p->Next()) {
    p->SetRotAOR(0.1 * p->GetId(), 0.2, 0.3);
    for (unsigned id = 1; id <= 3; ++id) p->GetImoList()->Add(Imo(id, p->GetId()));
  }
  VxLastGoodOriCache cache;
  cache.SaveOrientation(&block.project, 0.1);
  cache.SaveOrientation(&block.project, 0.1);
  const VxProject saved(block.project);
  // The saved photos carry no measurements.
  for (const VxPhoto* copy = cache.GetLastPhotos().First(); copy; copy = copy->Next())
    EXPECT_EQ(copy->CountImo(), 0) << copy->GetId();

  // A step that moves, orients and un-orients photos, changes the points
  // and the measurements.
  block.project.FindPhoto(1)->SetPosAOR(7, 8, 9);
  block.project.FindPhoto(2)->SetRotAOR(1.0, 1.1, 1.2);
  block.project.FindPhoto(3)->SetHasAOR(false);
  block.project.FindPhoto(6)->SetHasAOR(true);
  block.project.GetCooList()->First()->X = 42;
  block.project.GetCooList()->Add(new VxPoint(99u, 1, 2, 3));
  delete block.project.FindPhoto(4)->GetImoList()->SubtractFirst();
  ASSERT_TRUE(cache.RestoreOrientation(&block.project));

  for (const VxPhoto* p = saved.FirstPhoto(); p; p = p->Next()) {
    const VxPhoto* now = block.project.FindPhoto(p->GetId());
    EXPECT_EQ(now->HasAOR(), p->HasAOR()) << p->GetId();
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(now->GetPosAOR()[i], p->GetPosAOR()[i]) << p->GetId();
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(now->GetRotAOR()[i][j], p->GetRotAOR()[i][j]) << p->GetId();
    }
  }
  EXPECT_EQ(Watched(*block.project.GetCooList()), Watched(*saved.GetCooList()));
  EXPECT_EQ(block.project.GetCooList()->First()->X, 1.0);
  // A rollback leaves the photos' measurements as they are.
  EXPECT_EQ(block.project.FindPhoto(4)->CountImo(), 2);
  EXPECT_EQ(block.project.FindPhoto(6)->CountImo(), 3);
}

TEST(VxLastGoodOriCache, ImprovedAndBestStates) {
  SmallBlock block(8, 6);
  block.Points(100);
  VxLastGoodOriCache cache;
  cache.SaveOrientation(&block.project, 0.1);
  cache.SaveOrientation(&block.project, 0.1);  // 6 oriented, 100 points
  struct Case {
    int oriented, points;
    double sigma0;
    bool improved;
  };
  const Case cases[] = {{7, 100, 0.1, true},  {7, 10, 0.1, true},   {6, 106, 0.1, true}, {6, 105, 0.1, false},
                        {6, 100, 0.1, false}, {5, 200, 0.1, false}, {8, 200, 0.0, false}};
  for (const Case& c : cases) {
    for (VxPhoto* p = block.project.FirstPhoto(); p; p = p->Next())
      p->SetHasAOR(static_cast<int>(p->GetId()) <= c.oriented);
    block.Points(c.points);
    EXPECT_EQ(cache.IsImproved(&block.project, c.sigma0), c.improved) << c.oriented << " " << c.points;
  }
  // The best state had 6 oriented photos: it comes back when fewer are.
  for (VxPhoto* p = block.project.FirstPhoto(); p; p = p->Next()) p->SetHasAOR(p->GetId() <= 2);
  EXPECT_TRUE(cache.RestoreBestIfFewer(&block.project));
  EXPECT_EQ(VxCountOrientedPhotos(&block.project), 6);
  EXPECT_FALSE(cache.RestoreBestIfFewer(&block.project));
}

namespace {

// A kit photo (24 x 16 mm) with n measurements at (x, y) of image count
// nImo, ids from first.
void AddImos(VxPhoto* photo, unsigned first, int n, double x, double y, short nImo) {
  for (int i = 0; i < n; ++i) {
    VxPoint p(first + static_cast<unsigned>(i), x, y);
    p.NImo = nImo;
    photo->AddImoFast(p, NoBikoConversion);
  }
}

std::vector<unsigned> ImoIds(VxPhoto* photo) {
  std::vector<unsigned> out;
  for (VxPoint* p = photo->FirstImo(); p; p = p->Next()) out.push_back(p->GetId());
  return out;
}

}  // namespace

TEST(VxImoEntdichten, ThinsAboveTheLimitOnly) {
  orient_test::KitProject kit(orient_test::StereoPair(orient_test::PairKind::Normal, 0, 1));
  VxPhoto* photo = kit.Photo(1);
  // 4320 measurements: untouched.
  AddImos(photo, 100000, 4295, -11.9, -7.9, 2);  // two-ray points, all in one corner field
  AddImos(photo, 1, 10, 1.1, 1.1, 6);
  AddImos(photo, 101, 15, 1.2, 1.2, 3);
  ASSERT_EQ(photo->CountImo(), 4320);
  EXPECT_TRUE(VxImoEntdichten(photo, 12, 12, 20).m_RemovedImos.IsEmpty());
  EXPECT_EQ(photo->CountImo(), 4320);

  // One more: of the 25 in one field, the 10 of count 6 and the first 10 of
  // count 3 stay; two-ray points stay however dense.
  AddImos(photo, 200, 1, 30.0, -40.0, 5);  // outside the image: the edge field
  VxImoEntdichten thinning(photo, 12, 12, 20);
  std::vector<unsigned> removed;
  for (VxPoint* p = thinning.m_RemovedImos.First(); p; p = p->Next()) removed.push_back(p->GetId());
  EXPECT_EQ(removed, (std::vector<unsigned>{111, 112, 113, 114, 115}));
  EXPECT_EQ(photo->CountImo(), 4316);
  const std::vector<unsigned> kept = ImoIds(photo);
  EXPECT_EQ(kept.front(), 100000u);  // the two-ray group first, whole
  EXPECT_EQ(kept[4295], 1u);         // then from the highest count down
  EXPECT_EQ(kept.back(), 110u);

  // Measurements beyond the image border count in the nearest edge field:
  // 20 of count 6 fill the corner field (11, 0); those of count 5 beyond
  // that corner (the earlier 200 too) go, those beyond the opposite one stay.
  AddImos(photo, 300, 20, 11.5, -7.5, 6);
  AddImos(photo, 400, 3, 30.0, -40.0, 5);
  AddImos(photo, 500, 2, -30.0, 40.0, 5);
  VxImoEntdichten border(photo, 12, 12, 20);
  removed.clear();
  for (VxPoint* p = border.m_RemovedImos.First(); p; p = p->Next()) removed.push_back(p->GetId());
  EXPECT_EQ(removed, (std::vector<unsigned>{200, 400, 401, 402}));
  EXPECT_EQ(photo->CountImo(), 4316 + 25 - 4);

  // A null photo.
  VxImoEntdichten none(nullptr, 12, 12, 20);
  EXPECT_TRUE(none.m_RemovedImos.IsEmpty());
}

TEST(VxSubproject, NeighbourRingsAndFlags) {
  // Photo 1 shares measurements with 2, 3 and 4; photos 5 to 14 share 16
  // with photo 2, photo 15 only 15 with photo 3.
  SmallBlock block(15, 15);
  auto share = [&](unsigned a, unsigned b, unsigned first, int n) {
    for (int i = 0; i < n; ++i) {
      block.project.FindPhoto(a)->AddImoFast(VxPoint(first + i), NoBikoConversion);
      block.project.FindPhoto(b)->AddImoFast(VxPoint(first + i), NoBikoConversion);
    }
  };
  share(1, 2, 1000, 3);
  share(1, 3, 2000, 3);
  share(1, 4, 3000, 3);
  for (unsigned p = 5; p <= 14; ++p) share(2, p, 10000 * p, 16);
  share(3, 15, 500000, 15);
  block.project.FindPhoto(9)->SetFlag(1);
  const VxSubproject sub(&block.project, 1, 0, 10);
  std::vector<unsigned> photos;
  for (VxPhoto* p = const_cast<VxSubproject&>(sub).GetSubProject().FirstPhoto(); p; p = p->Next())
    photos.push_back(p->GetId());
  EXPECT_EQ(photos, (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Copies, not the parent's photos.
  EXPECT_NE(const_cast<VxSubproject&>(sub).GetSubProject().FindPhoto(2), block.project.FindPhoto(2));
  // Flags in the parent: the first ring only.
  for (VxPhoto* p = block.project.FirstPhoto(); p; p = p->Next())
    EXPECT_EQ(p->IsFlagSet(1) != 0, p->GetId() <= 4) << p->GetId();

  // A photo that is not in the project changes nothing.
  const VxSubproject missing(&block.project, 77, 0, 10);
  EXPECT_TRUE(const_cast<VxSubproject&>(missing).GetSubProject().GetPhotoList()->IsEmpty());
  EXPECT_TRUE(block.project.FindPhoto(1)->IsFlagSet(1));
}

TEST(VxSubproject, VirtualPassPointsFromManyRaysDown) {
  // Eight photos along a wall; the central photo's points seen by 3 or more
  // photos, those of 7 or more rays first.
  orient_test::KitProject kit(orient_test::Facade(8, 150, 21));
  VxProject& project = kit.Project();
  for (VxPoint* p = project.GetCooList()->First(); p; p = p->Next()) p->SetFlag(1);
  VxSubproject sub(&project, 4, 0, 10);
  const std::vector<unsigned>& ids = sub.GetVirtualPassPoints();
  ASSERT_FALSE(ids.empty());
  auto rays = [&](unsigned id) {
    int n = 0;
    for (VxPhoto* p = project.FirstPhoto(); p; p = p->Next()) n += p->FindImo(id) != nullptr;
    return std::min(n, 7);
  };
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_NE(project.FindPhoto(4)->FindImo(ids[i]), nullptr);
    EXPECT_GE(rays(ids[i]), 3);
    if (i > 0) {
      EXPECT_GE(rays(ids[i - 1]), rays(ids[i]));
    }
  }
  const std::set<unsigned> marked(ids.begin(), ids.end());
  for (VxPoint* p = project.GetCooList()->First(); p; p = p->Next())
    EXPECT_EQ(p->IsFlagSet(1) != 0, marked.count(p->GetId()) == 1) << p->GetId();
}

TEST(VxAutoOrientHelpers, SigmasRejectedImosAnglesAndLocalSystem) {
  orient_test::KitProject kit(orient_test::StereoPair(orient_test::PairKind::Normal, 0, 1));
  VxPhoto& photo = *kit.Photo(1);
  EXPECT_NEAR(photo.GetPixelSize(), 0.004, 1e-12);
  EXPECT_DOUBLE_EQ(PhotoSigma(&photo, 2.0), 2.0 * photo.GetPixelSize());
  EXPECT_DOUBLE_EQ(PhotoSigma(nullptr, 2.0), 1e-5);
  EXPECT_DOUBLE_EQ(PairSigma(&photo, nullptr, 1.0), (photo.GetPixelSize() + 5e-6) / 2);

  VxPointList from, to;
  for (unsigned id : {1u, 2u, 3u, 4u}) {
    VxPoint* p = from.Add(new VxPoint(id));
    if (id != 3) p->SetFlag(id == 4 ? 0x400 : 0x480);
  }
  MoveRejectedImos(&from, &to);
  EXPECT_EQ(to.Count(), 2);
  EXPECT_EQ(from.First()->GetId(), 3u);  // the first unflagged one ends the run

  EXPECT_EQ(VectorAngle(VxVector(1, 0, 0), VxVector(3, 0, 0)), 0.0);
  EXPECT_NEAR(VectorAngle(VxVector(1, 0, 0), VxVector(1, 1, 0)), M_PI / 4, 1e-15);
  EXPECT_NEAR(VectorAngle(VxVector(1, 0, 0), VxVector(-2, 0, 0)), M_PI, 1e-15);

  VxPointList points;
  points.Add(new VxPoint(10, 0, 0, 5));    // (Xmin, Ymin, Zmax)
  points.Add(new VxPoint(11, 9, 0.5, 4));  // (Xmax, Ymin, Zmax)
  points.Add(new VxPoint(12, 9.5, 7, 5));  // (Xmax, Ymax, Zmax)
  points.Add(new VxPoint(13, 10, 3, 0));
  points.Add(new VxPoint(14, 0.5, 8, 1));
  VxLokalSystem system;
  system.m_Distance[2] = {1, 2, 3.0};
  ASSERT_TRUE(DefineLokalSystemFromPoints(system, points, 0));
  EXPECT_EQ(system.m_nAxisMode, VxLokalSystem::AxisX);
  EXPECT_EQ(system.m_nPlaneMode, VxLokalSystem::PlaneXY);
  EXPECT_EQ(system.m_nFirstId, 10u);
  EXPECT_EQ(system.m_nOriginId, 10u);
  EXPECT_EQ(system.m_nSecondId, 11u);
  EXPECT_EQ(system.m_nThirdId, 12u);
  EXPECT_DOUBLE_EQ(system.m_Distance[0].m_dLength, std::sqrt(81 + 0.25 + 1));
  EXPECT_EQ(system.m_Distance[2].m_nPointA, 0u);
  ASSERT_TRUE(DefineLokalSystemFromPoints(system, points, 2.5));
  EXPECT_EQ(system.m_Distance[0].m_dLength, 2.5);
  VxPointList close;
  for (unsigned id : {1u, 2u, 3u}) close.Add(new VxPoint(id, 0.01 * id, 0, 0));
  ASSERT_TRUE(DefineLokalSystemFromPoints(system, close, 0));
  EXPECT_EQ(system.m_Distance[0].m_dLength, 1.0);
  close.Destroy();
  EXPECT_FALSE(DefineLokalSystemFromPoints(system, close, 0));
}

TEST(VxPhoto, RelorNeighboursLargestFirstTiesInOrderAndCopied) {
  VxPhoto photo(1);
  photo.m_RelorNeighbours.insert({12, 7});
  photo.m_RelorNeighbours.insert({30, 2});
  photo.m_RelorNeighbours.insert({12, 3});
  const VxPhoto copy(photo);
  std::vector<std::pair<int, int>> order(copy.m_RelorNeighbours.begin(), copy.m_RelorNeighbours.end());
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{30, 2}, {12, 7}, {12, 3}}));
}
