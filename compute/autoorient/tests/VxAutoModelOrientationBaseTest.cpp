// The common part of the automatic model orientations: the global
// orientation of the working project with its counters, and the reset
// between passes.

#include "compute/autoorient/VxAutoModelOrientationBase.h"
#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

TEST(VxAutoModelOrientationBase, GlobalOrientationUpdatesTheCounters) {
  orient_test::PrepBlock block;
  // One observation 30 pixels off: the bundle adjustment drops it, the
  // photo keeps it (the store of rejected measurements is the pair
  // orientations').
  VxPhoto* photo = block.kit.Photo(4);
  const unsigned wrong = photo->GetImoList()->Get(10)->GetId();
  ASSERT_TRUE(block.kit.AddGrossError(4, wrong, 30.0));
  block.Project().GetCooList()->Find(300)->ClearFlag(VxAutoModelOrientationBase::kGlobalPointFlag);

  VxAutoMeasureComm comm;
  int runs = 0;
  VxAutoOrientContext context(orient_test::InProcessEngine(&runs), &comm);
  VxAutoModelOrientationBase orientation(&block.Project(), &context);
  // sigma 0: from the photos' pixel size and the maximum pixel error.
  orientation.SetMaxPixelError(1.0);
  ASSERT_TRUE(orientation.RunGlobalOrientation(0.0, false, 0));
  EXPECT_GE(runs, 2);
  EXPECT_GT(orientation.m_Sigma0, 0.0);
  EXPECT_LT(orientation.m_Sigma0, 0.002);
  EXPECT_EQ(orientation.m_NbrOriented, 8u);
  EXPECT_EQ(orientation.m_NbrObjPoints, static_cast<unsigned>(block.Project().GetCooList()->Count()));
  EXPECT_GT(orientation.m_NbrObjPoints, 250u);
  for (VxPoint* p = block.Project().GetCooList()->First(); p; p = p->Next())
    EXPECT_TRUE(p->IsFlagSet(VxAutoModelOrientationBase::kGlobalPointFlag)) << p->GetId();
  EXPECT_TRUE(orientation.m_RelorRejectedImos.IsEmpty());
  EXPECT_NE(photo->GetImoList()->Find(wrong, 4), nullptr);
  EXPECT_TRUE(orient_test::FileNames(block.folder.dir).empty());
}

TEST(VxAutoModelOrientationBase, WithoutContextOrProjectNothingRuns) {
  orient_test::PrepBlock block;
  VxAutoModelOrientationBase alone(&block.Project());
  EXPECT_FALSE(alone.RunGlobalOrientation(0.004, true, 0));
  EXPECT_TRUE(orient_test::FileNames(block.folder.dir).empty());
  VxAutoModelOrientationBase empty;
  EXPECT_FALSE(empty.RunGlobalOrientation(0.0, false, 0));
  EXPECT_EQ(empty.m_NbrModelPhotos, 1u);
  EXPECT_EQ(empty.GetMaxPixelError(), 1.0);
}

TEST(VxAutoModelOrientationBase, ResetEmptiesStoresAndNeighbourTables) {
  orient_test::PrepBlock block;
  VxAutoModelOrientationBase orientation(&block.Project());
  for (VxPhoto* p = block.Project().FirstPhoto(); p; p = p->Next()) p->m_RelorNeighbours.insert({40, 1});
  orientation.m_RelorRejectedImos.Add(new VxPoint(*block.kit.Photo(1)->FirstImo()));
  orientation.m_RejectedImos.Add(new VxPoint(*block.kit.Photo(2)->FirstImo()));
  orientation.m_NbrOriented = 5;
  orientation.m_NbrObjPoints = 70;

  // A copy keeps its own stores.
  VxAutoModelOrientationBase copy(orientation);
  orientation.Reset();
  EXPECT_TRUE(orientation.m_RelorRejectedImos.IsEmpty());
  EXPECT_TRUE(orientation.m_RejectedImos.IsEmpty());
  EXPECT_EQ(orientation.m_NbrOriented, 0u);
  EXPECT_EQ(orientation.m_NbrObjPoints, 0u);
  for (VxPhoto* p = block.Project().FirstPhoto(); p; p = p->Next()) EXPECT_TRUE(p->m_RelorNeighbours.empty());
  EXPECT_EQ(copy.m_RelorRejectedImos.Count(), 1);
  EXPECT_EQ(copy.m_RejectedImos.Count(), 1);
  EXPECT_EQ(copy.m_NbrOriented, 5u);
}
