// The orientation classes' shared pieces: angle helpers, status texts, the
// photo update with its modes, the dialog hooks and the project handle.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "compute/orient/VxOrientHook.h"
#include "compute/orient/VxOrientMathHelper.h"
#include "compute/orient/VxOrientPhotoUpdate.h"
#include "compute/orient/VxOrientStat.h"
#include "compute/project/VxProject.h"
#include "core/geometry/VxRotAOR.h"
#include "core/model/VxPhoto.h"

namespace orient_test {
namespace {

// One gon in radians: multiply to get radians, divide to get gon. 100 gon become pi / 2.
constexpr double kGon = M_PI / 200.0;

TEST(OrientMathHelper, AnglesKappaStartValuesAndStatusTexts) {
  struct AngleCase {
    double in, out;
  };
  // The accepted range is one full turn, from -pi/4 to 7pi/4. Both bounds mean the same direction,
  // yet each is left as it is. -1.0 lies below -0.785, so one turn is added and 5.283 results; 0.5
  // + 20pi loses ten turns.
  const AngleCase angles[] = {
      {-M_PI / 4, -M_PI / 4},                     // the lower bound stays
      {7 * M_PI / 4, 7 * M_PI / 4},               // the upper bound stays
      {7 * M_PI / 4 + 0.001, -M_PI / 4 + 0.001},  // just above wraps to just above the lower bound
      {-1.0, 2 * M_PI - 1.0},
      {0.5 + 20 * M_PI, 0.5},
      {-0.5 - 6 * M_PI, -0.5},
  };
  for (const AngleCase& c : angles) {
    double a = c.in;
    VxOrientMathHelper::AdjustAngle(a);
    EXPECT_NEAR(a, c.out, 1e-12) << c.in;
  }
  // At this size subtracting 2pi does not change the double, so taking off one turn after another
  // would loop forever. Which angle comes out has no meaning, hence only the range is checked.
  double huge = 1e300;  // must end
  VxOrientMathHelper::AdjustAngle(huge);
  EXPECT_TRUE(huge >= -M_PI / 4 && huge <= 7 * M_PI / 4);

  // The first number is the index, the second the angle in gon. Indices outside 0 to 3 give 0,
  // here tried with 4 and -1.
  const double kappa[][2] = {{0, 0}, {1, 100}, {2, 200}, {3, -100}, {4, 0}, {-1, 0}};
  for (const auto& k : kappa) EXPECT_EQ(VxOrientMathHelper::GetKappaGon(static_cast<int>(k[0])), k[1]) << k[0];

  // The position in this table is the numeric status value. 8 is a gap within the values and 12
  // lies past the last one, so both give the unknown text.
  const char* texts[] = {"Ok",
                         "ErrorSingular",
                         "ErrorLessThanMinRelorPoint",
                         "ErrorLessThanMinEinorPoint",
                         "ErrorInversModel",
                         "ErrorNoConvergence",
                         "ErrorInvalidStartvalue",
                         "ErrorInvalidPhoto",
                         "Unknown eOrientStat",
                         "ErrorSamePhotoPos",
                         "MsgOrientCalc",
                         "MsgInversModel",
                         "Unknown eOrientStat"};
  for (int i = 0; i <= 12; ++i) EXPECT_STREQ(GetOrientStatText(static_cast<eOrientStat>(i)), texts[i]) << i;
  EXPECT_STREQ(GetOrientStatText(static_cast<eOrientStat>(-1)), "Unknown eOrientStat");
}

// An orientation computation with one DlgPhotoUpdate hook, as the model and
// the single-photo orientation have it.
class HookedUpdate : public VxOrientPhotoUpdate {
 public:
  // The constructor names VxOrientProjectUpdate although it is not the direct base: a virtual base
  // is initialised by the most derived class, so the project has to be handed over here.
  explicit HookedUpdate(VxProject* project = nullptr) : VxOrientProjectUpdate(project) {}
  virtual int DlgPhotoUpdate(VxPhoto* photo, eVxUpdate& mode) {
    // The record carries the address of the caller's mode, which lets the hook change the mode and
    // return a number at the same time. With nothing bound, Ask returns 0 and the mode stays as it
    // was.
    VxPhotoUpdateInfo info(photo, &mode, static_cast<VxSinglePhotoOrientation*>(nullptr));
    return m_PhotoUpdateHook.Ask(&info);
  }
  VxOrientHook m_PhotoUpdateHook;
};

struct Answer : public LinkHdl {
  int LnkHdlPhotoUpdate(void* argument) {
    auto* info = static_cast<VxPhotoUpdateInfo*>(argument);
    seen = info->m_pPhoto;
    *info->m_pMode = VxUpdateMean;
    return 7;
  }
  VxPhoto* seen = nullptr;
};

// The photo's angles in gon.
void AnglesGon(const VxPhoto& photo, double gon[3]) {
  VxOmegaPhiKappaFromRot(photo.GetRotAOR(), &gon[0], &gon[1], &gon[2]);
  for (int i = 0; i < 3; ++i) gon[i] /= kGon;
}

// Equal angles in gon modulo 400.
void ExpectSameGon(double got, double want, const char* what) {
  // remainder brings the difference into -200 to 200 gon, so 200 and -200 count as equal: their
  // difference of 400 becomes 0.
  EXPECT_NEAR(std::remainder(got - want, 400.0), 0.0, 1e-9) << what << ": " << got << " vs " << want;
}

TEST(OrientPhotoUpdate, ModesOfAnOrientedPhoto) {
  struct Case {
    eVxUpdate mode;
    double oldKappa, newKappa, wantKappa;  // gon
    double wantX;
  };
  // The old X is 2 and the new one 4, so wantX tells which position was taken, with 3 for the
  // mean. For 199 and -199 gon the plain average would be 0, the opposite direction; the two are
  // only 2 gon apart across the wrap, so the mean is 200.
  const Case cases[] = {
      {VxUpdateTakeNew, 10, 30, 30, 4.0},
      {VxUpdateKeepOld, 10, 30, 10, 2.0},
      {VxUpdateMean, 10, 30, 20, 3.0},
      {VxUpdateMean, 199, -199, 200, 3.0},  // the circular mean, not 0
      {VxUpdateMean, -199, 199, 200, 3.0},
      {static_cast<eVxUpdate>(5), 10, 30, 30, 4.0},  // any other mode takes the new one
  };
  for (const Case& c : cases) {
    VxPhoto photo(1);
    photo.SetRotAOR(5 * kGon, -3 * kGon, c.oldKappa * kGon);
    photo.SetPosAOR(2.0, 0.0, 1.0);
    photo.SetHasAOR(true);
    HookedUpdate update;
    update.SetRotAOR(7 * kGon, -1 * kGon, c.newKappa * kGon);
    update.SetPosAOR(4.0, 2.0, 1.0);
    ASSERT_TRUE(update.UpdatePhoto(&photo, c.mode));
    double gon[3];
    AnglesGon(photo, gon);
    ExpectSameGon(gon[2], c.wantKappa, "kappa");
    // Omega averages 5 and 7 to 6, and phi averages -3 and -1 to -2.
    if (c.mode == VxUpdateMean) {
      ExpectSameGon(gon[0], 6, "omega");
      ExpectSameGon(gon[1], -2, "phi");
    }
    EXPECT_NEAR(photo.GetPosAOR()[1], c.wantX, 1e-12);
    // The object's own rotation is the one written.
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(photo.GetRotAOR()[i][j], update.m_RotAOR[i][j]);
    // After a mean update the object therefore holds the averaged rotation next to its own
    // unaveraged position. Read the final position from the photo, not from here.
    EXPECT_EQ(update.m_PosAOR[1], 4.0);  // its position stays
  }
}

TEST(OrientPhotoUpdate, UnorientedPhotoTakesTheNewOrientationAndStaysUnoriented) {
  for (eVxUpdate mode : {VxUpdateTakeNew, VxUpdateKeepOld, VxUpdateMean}) {
    // The photo has a rotation and a position but no HasAOR flag. The flag decides, not the
    // values, so these old numbers must not enter any of the three modes.
    VxPhoto photo(1);
    photo.SetRotAOR(50 * kGon, 0, 0);
    photo.SetPosAOR(100, 100, 100);
    HookedUpdate update;
    update.SetRotAOR(1 * kGon, 2 * kGon, 3 * kGon);
    update.SetPosAOR(1.0, 2.0, 3.0);
    // The two positions are about 170 apart and the tolerance is 0, so an oriented photo would be
    // refused.
    EXPECT_TRUE(update.CanUpdatePhoto(&photo, 0.0));  // far away, but not oriented
    ASSERT_TRUE(update.UpdatePhoto(&photo, mode));
    double gon[3];
    AnglesGon(photo, gon);
    EXPECT_NEAR(gon[0], 1, 1e-9);
    EXPECT_NEAR(gon[1], 2, 1e-9);
    EXPECT_NEAR(gon[2], 3, 1e-9);
    EXPECT_EQ(photo.GetPosAOR()[3], 3.0);
    EXPECT_FALSE(photo.HasAOR());  // the callers set it
  }
  HookedUpdate update;
  EXPECT_FALSE(update.UpdatePhoto(nullptr, VxUpdateTakeNew));
  EXPECT_FALSE(update.CanUpdatePhoto(nullptr, 1.0));
}

TEST(OrientPhotoUpdate, CanUpdateWithinTheTolerance) {
  VxPhoto photo(1);
  photo.SetPosAOR(0.0, 0.0, 0.0);
  photo.SetHasAOR(true);
  HookedUpdate update;
  // The distance is the root of 0.36 + 0.64. A distance equal to the tolerance is still accepted,
  // and 0.99 is just too small.
  update.SetPosAOR(0.6, 0.8, 0.0);  // 1.0 away
  EXPECT_TRUE(update.CanUpdatePhoto(&photo, 1.0));
  EXPECT_FALSE(update.CanUpdatePhoto(&photo, 0.99));
}

TEST(OrientHook, CallsItsBoundLinkAndAnswersZeroUnbound) {
  HookedUpdate update;
  VxPhoto photo(3);
  eVxUpdate mode = VxUpdateTakeNew;
  EXPECT_FALSE(update.m_PhotoUpdateHook.IsBound());
  EXPECT_EQ(update.DlgPhotoUpdate(&photo, mode), 0);
  EXPECT_EQ(mode, VxUpdateTakeNew);

  Answer answer;
  update.m_PhotoUpdateHook.Bind(Link(&answer, &Answer::LnkHdlPhotoUpdate));
  EXPECT_EQ(update.DlgPhotoUpdate(&photo, mode), 7);
  EXPECT_EQ(answer.seen, &photo);
  EXPECT_EQ(mode, VxUpdateMean);  // the hook may change the mode

  update.m_PhotoUpdateHook.Unbind();
  EXPECT_EQ(update.DlgPhotoUpdate(&photo, mode), 0);
}

TEST(OrientProjectUpdate, HandleEmptiesWhenTheProjectDies) {
  auto project = std::make_unique<VxProject>();
  HookedUpdate update(project.get());
  EXPECT_TRUE(update.IsProjectValid());
  EXPECT_EQ(update.GetProject(), project.get());
  HookedUpdate copy(update);
  EXPECT_TRUE(copy.IsProjectValid());
  // The handles do not own the project. Destroying it empties both the original handle and its
  // copy, so code can ask IsProjectValid instead of keeping a plain pointer that would dangle.
  project.reset();
  EXPECT_FALSE(update.IsProjectValid());
  EXPECT_FALSE(copy.IsProjectValid());
}

}  // namespace
}  // namespace orient_test
