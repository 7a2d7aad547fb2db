// The model orientation's foundations: exterior orientations carried
// through a similarity transformation, the model photos in the object
// system, the hooks and the project's local system.

#include <gtest/gtest.h>

#include <cmath>

#include "compute/orient/VxModelOrientation.h"
#include "compute/orient/tests/RelorTestSupport.h"
#include "core/geometry/VxLokalSystem.h"

namespace orient_test {
namespace {

// The corrected image position of an object point in a photo.
VxPoint ImageOf(const VxPhoto& photo, double x, double y, double z) {
  // p goes in as an object point and ConvertBiko overwrites it in place, so the X and Y returned
  // are image coordinates and the object position is gone.
  VxPoint p(0, x, y, z);
  photo.ConvertBiko(&p, ObjectToCorrBiko);
  return p;
}

TEST(ModelOrientation, CalcAorCarriesAPhotoThroughTheTransformation) {
  KitProject kit(StereoPair(PairKind::Convergent, 10, 3));
  VxPhoto* photo = kit.Photo(2);
  VxTrafo3dData trafo;
  VxRotFromOmegaPhiKappa(0.3, -0.2, 1.1, trafo.m_Rotation);
  trafo.m_Translation = VxVector(100.0, -50.0, 7.0);
  trafo.m_Reduction = VxVector(1.0, 2.0, 3.0);
  trafo.m_dScale = 2.5;
  // The expected result, written out independently of CalcAor: subtract the reduction, rotate,
  // scale, then add the translation. A point equal to the reduction (1, 2, 3) therefore lands
  // exactly on the translation (100, -50, 7). The input array counts from 0, while the VxVector
  // that comes back is read from 1.
  auto map = [&](const double x[3]) {
    const VxVector v =
        trafo.m_Translation + trafo.m_Rotation * (VxVector(x[0], x[1], x[2]) - trafo.m_Reduction) * trafo.m_dScale;
    return v;
  };

  // The record form: the centre maps like a point, the rotation turns.
  VxAORData record;
  // This form writes only to the record. The photo has to keep its old orientation here, because
  // the expected rotation and the image position before the change are both taken from it further
  // down.
  VxModelOrientation::CalcAor(record, trafo, photo->GetRotAOR(), photo->GetPosAOR());
  const double* X0 = kit.Truth().FindPhoto(2)->X0;
  const VxVector centre = map(X0);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(record.m_PosAOR[i], centre[i], 1e-12);
  // Only the rotation part of the transformation enters: scale and translation move the centre but
  // do not turn the camera.
  const VxMatrix turned = trafo.m_Rotation * photo->GetRotAOR();
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(record.m_RotAOR[i][j], turned[i][j], 1e-15);

  // In place on the photo: every object point, transformed, keeps its
  // image position.
  const VxPoint before = ImageOf(*photo, 1.5, 9.0, 0.5);
  // The planes are computed first, so that the check after CalcAor shows them being dropped rather
  // than planes that had not been computed yet.
  photo->CalcFieldOfViewPlanes();
  VxModelOrientation::CalcAor(photo, trafo);
  EXPECT_FALSE(photo->GetFieldOfView().Valid);
  // The centre and the object point go through the same similarity, so the ray between them is
  // turned and stretched by 2.5 but meets the image at the same place. The old image position is
  // thus the expected value for the mapped point.
  const double X[3] = {1.5, 9.0, 0.5};
  const VxVector mapped = map(X);
  const VxPoint after = ImageOf(*photo, mapped[1], mapped[2], mapped[3]);
  EXPECT_NEAR(after.X, before.X, 1e-12);
  EXPECT_NEAR(after.Y, before.Y, 1e-12);
  VxModelOrientation::CalcAor(nullptr, trafo);  // nothing
}

TEST(ModelOrientation, ModelPhotosInTheObjectSystem) {
  KitProject kit(StereoPair(PairKind::Kappa100, 40, 6));
  VxModelOrientation model(&kit.Project());
  model.SetPhotoLeft(kit.Photo(1));
  model.SetPhotoRight(kit.Photo(2));
  TestRelor relor;
  relor.Use(kit.Photo(1), kit.Photo(2));
  // The relative orientation has to succeed first, since the model points, both rotations and the
  // base used below are its results.
  ASSERT_EQ(relor.DoRelor(false, false), Ok);
  // The model onto the true object points, then both photos from the model.
  ASSERT_TRUE(model.CalcByControlPoints(kit->GetCooList(), relor.GetModellList(), 3, false));
  const VxRelorStartvalue& v = relor.GetStartValue();
  // ModelCalcAor leaves its result in the model's own m_PosAOR and m_RotAOR, so each photo is
  // compared before the next call overwrites them. The left photo passes a zero offset because it
  // sits at the model's origin, the right one passes the base components.
  for (unsigned int id : {1u, 2u}) {
    if (id == 1)
      model.ModelCalcAor(relor.GetR1(), 0, 0, 0);
    else
      model.ModelCalcAor(relor.GetR2(), v.GetBx(), v.GetBy(), v.GetBz());
    const KitPhoto& truth = *kit.Truth().FindPhoto(id);
    for (int i = 0; i < 3; ++i) {
      // The reference arrays count from 0 and the orientation members from 1, hence the shifted
      // indices.
      EXPECT_NEAR(model.m_PosAOR[i + 1], truth.X0[i], 1e-6) << "photo " << id;
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(model.m_RotAOR[i + 1][j + 1], truth.R[i][j], 1e-6) << "photo " << id;
    }
  }
}

// Both handlers count the call and keep the argument. They differ in what that argument is: the
// photo update hook passes an information record, the other hooks pass the model itself.
struct Recorder : LinkHdl {
  int calls = 0;
  void* argument = nullptr;
  VxPhotoUpdateInfo info{nullptr, nullptr, static_cast<VxModelOrientation*>(nullptr)};  // lives for one call
  int answer = 1;
  int LnkHdl(void* a) {
    ++calls;
    argument = a;
    return answer;
  }
  int LnkHdlPhotoUpdate(void* a) {
    // The record is copied because it ends with the call, while the test looks at it afterwards.
    // The copied m_pMode still points to the caller's variable, so writing through it changes the
    // caller's mode.
    info = *static_cast<VxPhotoUpdateInfo*>(a);
    *info.m_pMode = VxUpdateKeepOld;
    return LnkHdl(a);
  }
};

TEST(ModelOrientation, HooksAskTheirLinksAndAnswerZeroUnbound) {
  VxModelOrientation model;
  VxPhoto photo(3);
  // The start value differs from the VxUpdateKeepOld that the recorder writes, otherwise the later
  // check could not tell whether the change came through.
  eVxUpdate mode = VxUpdateMean;
  EXPECT_EQ(model.DlgSelectCoordSystem() + model.DlgLokalSystem() + model.DlgOrientLokalSysInvalid() +
                model.DlgOrientByObjPtsInvalid() + model.DlgAbsorResult() + model.DlgRelorResult() +
                model.DlgPhotoUpdate(&photo, mode) + model.DoRelorMsg(Ok),
            0);

  // Each hook gets its own recorder with the answer h + 1, so a hook that asks another hook's link
  // is noticed by its number as well as by the call counts.
  Recorder recorder[VxModelOrientation::HookCount];
  for (int h = 0; h < VxModelOrientation::HookCount; ++h) {
    recorder[h].answer = h + 1;
    model.SetHookLink(static_cast<VxModelOrientation::Hook>(h),
                      Link(&recorder[h], h == VxModelOrientation::HookPhotoUpdate ? &Recorder::LnkHdlPhotoUpdate
                                                                                  : &Recorder::LnkHdl));
  }
  model.SetHookLink(VxModelOrientation::HookCount, Link(&recorder[0], &Recorder::LnkHdl));  // ignored
  // The calls must stand in the order of the Hook values, because the loop expects answers[h] to
  // be h + 1.
  const int answers[] = {model.DlgSelectCoordSystem(),     model.DlgLokalSystem(), model.DlgOrientLokalSysInvalid(),
                         model.DlgOrientByObjPtsInvalid(), model.DlgAbsorResult(), model.DlgRelorResult()};
  for (int h = 0; h < 6; ++h) {
    EXPECT_EQ(answers[h], h + 1);
    EXPECT_EQ(recorder[h].argument, static_cast<void*>(&model));
  }
  EXPECT_EQ(model.DlgPhotoUpdate(&photo, mode), 7);
  const VxPhotoUpdateInfo& info = recorder[VxModelOrientation::HookPhotoUpdate].info;
  EXPECT_EQ(info.m_pPhoto, &photo);
  EXPECT_EQ(info.m_pMode, &mode);
  EXPECT_EQ(info.m_pModelOrientation, &model);
  EXPECT_EQ(mode, VxUpdateKeepOld);  // the hook may change the mode
  for (const Recorder& r : recorder) EXPECT_EQ(r.calls, 1);

  // A copy asks the same links.
  VxModelOrientation copy(model);
  // The answer 5 belongs to the recorder bound to the original. Its count rises from 1 to 2, so
  // original and copy share the target of the link.
  EXPECT_EQ(copy.DlgAbsorResult(), 5);
  EXPECT_EQ(recorder[VxModelOrientation::HookAbsorResult].calls, 2);
}

TEST(ModelOrientation, TheProjectsLocalSystem) {
  VxModelOrientation detached;
  VxLokalSystem system;
  EXPECT_FALSE(detached.IsProjectLokalSystemValid());
  EXPECT_FALSE(detached.SuggestProjectLokalSystem());
  EXPECT_FALSE(detached.GetProjectLokalSystem(&system));
  EXPECT_FALSE(detached.SetProjectLokalSystem(system));

  KitProject kit(StereoPair(PairKind::Normal, 20, 6));
  VxModelOrientation model(&kit.Project());
  TestRelor relor;
  relor.Use(kit.Photo(1), kit.Photo(2));
  ASSERT_EQ(relor.DoRelor(false, false), Ok);
  *model.GetModellList() = *relor.GetModellList();
  EXPECT_FALSE(model.IsProjectLokalSystemValid());  // nothing defined yet
  // The ids are taken from the model points in list order, so the model list has to be filled
  // before this call.
  ASSERT_TRUE(model.SuggestProjectLokalSystem());
  const VxPoint* first = model.GetModellList()->First();
  EXPECT_EQ(kit->GetLokalSystem().m_nFirstId, first->GetId());
  EXPECT_EQ(kit->GetLokalSystem().m_nThirdId, first->Next()->Next()->GetId());
  // Three points fix origin and directions but not the size, so the ids alone do not make the
  // system valid.
  EXPECT_FALSE(model.IsProjectLokalSystemValid());  // no distance for the scale

  // system is a separate object: editing it does not touch the project until SetProjectLokalSystem
  // stores it back.
  ASSERT_TRUE(model.GetProjectLokalSystem(&system));
  system.m_Distance[0] = VxLokalSystem::Distance{system.m_nFirstId, system.m_nSecondId, 4.0};
  ASSERT_TRUE(model.SetProjectLokalSystem(system));
  EXPECT_EQ(kit->GetLokalSystem().m_Distance[0].m_dLength, 4.0);
  EXPECT_TRUE(model.IsProjectLokalSystemValid());
}

}  // namespace
}  // namespace orient_test
