// The comparison of object points with image measurements: over the
// oriented photos of a project, and in place on one photo with its worst
// measurement.

#include <gtest/gtest.h>

#include <cmath>

#include "compute/orient/VxCompareCooImo.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "core/model/VxPhoto.h"

namespace orient_test {
namespace {

// Three photos of a façade with a distorted camera and exact
// measurements; photo 2 is not oriented (its orientation stays stored).
// Photo 1 has a measurement without object point (id 5000) and a second
// measurement of point 8; in photo 3 point 7 is measured 0.01 mm too far
// right, in photo 2 point 12 by (0.02, -0.01) mm off.
struct ComparedFacade {
  KitProject kit;

  ComparedFacade() : kit(Facade(3, 30, 4, DistortedKitCamera())) {
    kit.Photo(2)->SetHasAOR(false);
    VxPhoto* first = kit.Photo(1);
    VxPoint* lonely = first->GetImoList()->Add(VxPoint(5000, 1.0, 1.0));
    lonely->Dx = 9.0;
    first->GetImoList()->Add(VxPoint(*first->FindImo(8)))->X += 0.5;
    kit.Photo(3)->FindImo(7)->X += 0.01;
    VxPoint* off = kit.Photo(2)->FindImo(12);
    off->X += 0.02;
    off->Y -= 0.01;
  }
  int Measured(unsigned int photoId, unsigned int excluding) {
    int n = 0;
    for (const VxPoint* p = kit.Photo(photoId)->FirstImo(); p; p = p->Next()) n += p->GetId() < excluding ? 1 : 0;
    return n;
  }
};

TEST(CompareCooImo, DoCompareOverTheOrientedPhotos) {
  ComparedFacade facade;
  for (int form = 0; form < 2; ++form) {
    SCOPED_TRACE(form == 0 ? "constructor" : "DoCompare(project)");
    VxCompareCooImo byConstructor(&facade.kit.Project());
    VxCompareCooImo byCall;
    if (form == 1) byCall.DoCompare(&facade.kit.Project());
    VxCompareCooImo& compare = form == 0 ? byConstructor : byCall;
    ASSERT_EQ(compare.GetProject(), &facade.kit.Project());
    VxPointList& compared = compare.GetComparedPoints();
    // Photo 1 without its second 8 and without 5000, photo 3; photo 2
    // is skipped.
    const int photo1 = facade.Measured(1, 5000) - 1, photo3 = facade.Measured(3, 5000);
    ASSERT_EQ(compared.Count(), photo1 + photo3);
    EXPECT_EQ(compared.Find(12, 2), nullptr);
    EXPECT_EQ(compared.Find(5000, 1), nullptr);
    for (const VxPoint* p = compared.First(); p; p = p->Next()) {
      const bool off = p->GetPhotoId() == 3 && p->GetId() == 7;
      EXPECT_NEAR(p->Dx, off ? -0.01 : 0.0, 1e-7) << p->GetPhotoId() << "/" << p->GetId();
      EXPECT_NEAR(p->Dy, 0.0, 1e-7);
      EXPECT_EQ(p->Dz, 0.0);
    }
    // The first measurement of 8 is the one compared.
    EXPECT_EQ(compared.Find(8, 1)->X, facade.kit.Photo(1)->FindImo(8)->X);
    // The photos' own measurements are not touched.
    EXPECT_EQ(facade.kit.Photo(3)->FindImo(7)->Dx, 0.0);
    // Again: the same result, not appended.
    compare.DoCompare();
    EXPECT_EQ(compared.Count(), photo1 + photo3);
  }
}

TEST(CompareCooImo, DoImplaceCompareWritesOnTheMeasurements) {
  ComparedFacade facade;
  VxPhoto* photo = facade.kit.Photo(2);  // not oriented: not checked here
  VxCompareCooImo compare(&facade.kit.Project(), photo);
  EXPECT_TRUE(compare.GetComparedPoints().IsEmpty());
  ASSERT_NE(compare.GetWorstPoint(), nullptr);
  EXPECT_EQ(compare.GetWorstPoint(), photo->FindImo(12));
  const VxPoint* off = photo->FindImo(12);
  EXPECT_NEAR(off->Dx, -0.02, 1e-7);
  EXPECT_NEAR(off->Dy, 0.01, 1e-7);
  int written = 0;
  for (const VxPoint* p = photo->FirstImo(); p; p = p->Next()) {
    if (p->GetId() != 12) {
      EXPECT_NEAR(p->Dx, 0.0, 1e-7);
      EXPECT_NEAR(p->Dy, 0.0, 1e-7);
    }
    ++written;
  }
  EXPECT_EQ(written, facade.Measured(2, 5000));

  // Photo 1: the measurement without object point keeps its dx, the
  // second measurement of 8 gets nothing (its object point was used).
  VxPhoto* first = facade.kit.Photo(1);
  compare.DoImplaceCompare(first);
  EXPECT_EQ(first->FindImo(5000)->Dx, 9.0);
  EXPECT_EQ(first->GetImoList()->Last()->GetId(), 8u);
  EXPECT_EQ(first->GetImoList()->Last()->Dx, 0.0);
  EXPECT_NE(compare.GetWorstPoint(), nullptr);
  EXPECT_NE(compare.GetWorstPoint(), first->GetImoList()->Last());

  // Without a photo or a project nothing is compared.
  compare.DoImplaceCompare(nullptr);
  EXPECT_EQ(compare.GetWorstPoint(), nullptr);
  VxCompareCooImo empty;
  empty.DoImplaceCompare(photo);
  empty.DoCompare();
  EXPECT_EQ(empty.GetWorstPoint(), nullptr);
  EXPECT_TRUE(empty.GetComparedPoints().IsEmpty());
}

}  // namespace
}  // namespace orient_test
