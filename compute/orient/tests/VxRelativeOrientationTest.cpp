// The relative orientation: against OpenCV's essential matrix and the truth
// on the scene kit's pairs, the start-value strategy, the results it leaves,
// the common measurements, the same-viewpoint test and the protocol.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "compute/orient/tests/RelorTestSupport.h"
#include "compute/project/VxProject.h"
#include "compute/project/tests/ProjectTestSupport.h"

namespace orient_test {
namespace {

constexpr double kGon = M_PI / 200.0;

// by, bz, omega2, phi2, kappa2 of the true pair in the relative orientation's
// model frame (its R1, bx = 1).
struct Parameters {
  // The order matches rows 1 to 5 of GetQxx(), which counts from 1: p[i] belongs to GetQxx()[i +
  // 1][i + 1].
  double p[5];
};

// Photos are looked up in the truth by number, so the result follows the current left and right
// photo even after a swap. The true base must have an x part in the model frame, because by and bz
// are divided by it.
Parameters TrueParameters(const VxRelativeOrientation& relor, const KitScene& truth) {
  const KitPhoto& l = *truth.FindPhoto(relor.GetPhotoLeft()->GetId());
  const KitPhoto& r = *truth.FindPhoto(relor.GetPhotoRight()->GetId());
  const Mat3 r1 = Mat3::From(relor.GetR1());
  // l.R transposed times r.R turns the right camera's frame into the left one's, and R1 carries
  // that on into the model frame.
  const Mat3 r2 = r1 * Mat3::From(l.R).T() * Mat3::From(r.R);
  Parameters t;
  VxOmegaPhiKappaFromRot(r2.m, &t.p[2], &t.p[3], &t.p[4]);
  // The base vector goes the same way, from the scene's frame through the left camera into the
  // model frame.
  const cv::Vec3d b = r1 * (Mat3::From(l.R).T() * cv::Vec3d(r.X0[0] - l.X0[0], r.X0[1] - l.X0[1], r.X0[2] - l.X0[2]));
  // Scales the base to bx = 1: a base of (2, 0.5, -1) gives by = 0.25 and bz = -0.5.
  t.p[0] = b[1] / b[0];
  t.p[1] = b[2] / b[0];
  return t;
}

// By and Bz are taken unscaled, so they compare with TrueParameters where Bx is 1. Values() holds
// the angles in radians, while the getters of the start value give gon.
Parameters Estimated(const VxRelativeOrientation& relor) {
  const VxRelorStartValueElem& v = relor.GetStartValue().Values();
  return Parameters{{v.By, v.Bz, v.Omega2, v.Phi2, v.Kappa2}};
}

const char* KindName(PairKind kind) {
  switch (kind) {
    case PairKind::Normal: return "normal";
    case PairKind::Convergent: return "convergent";
    case PairKind::ForwardMotion: return "forward motion";
    case PairKind::Kappa100: return "kappa 100";
    case PairKind::Kappa200: return "kappa 200";
    case PairKind::Kappa300: return "kappa 300";
    default: return "other";
  }
}

TEST(RelativeOrientation, AgreesWithOpenCvAndTheTruthOnEveryPairKind) {
  const PairKind kinds[] = {PairKind::Normal,   PairKind::Convergent, PairKind::ForwardMotion,
                            PairKind::Kappa100, PairKind::Kappa200,   PairKind::Kappa300};
  for (PairKind kind : kinds) {
    for (double noisePixels : {0.0, 0.25}) {  // 0.25 pixel = 1 micrometre
      SCOPED_TRACE(testing::Message() << KindName(kind) << ", noise " << noisePixels << " px");
      KitOptions options;
      options.noisePixels = noisePixels;
      options.seed = 3;
      KitProject kit(StereoPair(kind, 60, 11), options);
      TestRelor relor;
      ASSERT_GE(relor.Use(kit.Photo(1), kit.Photo(2)), 50);
      ASSERT_EQ(relor.DoRelor(false, true), Ok);
      // The photos must not have been swapped, because the true and the OpenCV pose below both run
      // from photo 1 to photo 2.
      EXPECT_EQ(relor.GetPhotoLeft(), kit.Photo(1));
      EXPECT_TRUE(relor.IsRelorValid());

      const RelativePose ours = PoseOf(relor);
      const RelativePose truth = TruePose(*kit.Truth().FindPhoto(1), *kit.Truth().FindPhoto(2));
      // At 0.004 image units per pixel the noise of 0.25 pixel is 0.001, so the threshold is three
      // times the noise.
      const double threshold = noisePixels > 0 ? 3e-3 : 1e-5;  // image units
      const RelativePose opencv = OpenCvPose(kit.Photo(1), kit.Photo(2), threshold);
      if (noisePixels == 0) {
        // The convergence bound: corrections below 1e-5.
        EXPECT_LT(RotationAngle(ours.R, opencv.R), 1e-5);
        // Image measurements do not fix the length of the base, so the base vectors are compared
        // by direction alone.
        EXPECT_LT(DirectionAngle(ours.t, opencv.t), 1e-5);
        EXPECT_LT(RotationAngle(ours.R, truth.R), 1e-5);
        EXPECT_LT(DirectionAngle(ours.t, truth.t), 1e-5);
        continue;
      }
      // Each parameter within 3 sigma of the truth; the covariance is
      // the cofactor matrix times the variance of the coplanarity
      // equations.
      const double variance = CoplanarityVariance(relor);
      const Parameters est = Estimated(relor), tru = TrueParameters(relor, kit.Truth());
      // Collects the variances of the three angles; the root serves below as the sigma of the
      // whole rotation.
      double rotationSigma2 = 0;
      for (int i = 0; i < 5; ++i) {
        const double sigma = std::sqrt(variance * relor.GetQxx()[i + 1][i + 1]);
        // Angles are compared around the full circle: 3.14 against -3.14 is a difference of about
        // -0.003 and not 6.28. The first two parameters are base parts and are subtracted plainly.
        const double d = i < 2 ? est.p[i] - tru.p[i] : std::remainder(est.p[i] - tru.p[i], 2 * M_PI);
        EXPECT_LE(std::fabs(d), 3 * sigma) << "parameter " << i;
        if (i >= 2) rotationSigma2 += sigma * sigma;
      }
      // OpenCV's pose is a minimal-sample solution, not adjusted over
      // its inliers: it stays within 10 sigma of ours.
      const VxRelorStartvalue& v = relor.GetStartValue();
      // by and bz scatter across the base as lengths; divided by the length of the base they
      // become an angle in radians, which fits DirectionAngle.
      const double baseSigma = std::sqrt(variance * (relor.GetQxx()[1][1] + relor.GetQxx()[2][2])) /
                               std::hypot(v.GetBx(), v.GetBy(), v.GetBz());
      EXPECT_LT(RotationAngle(ours.R, opencv.R), 10 * std::sqrt(rotationSigma2));
      EXPECT_LT(DirectionAngle(ours.t, opencv.t), 10 * baseSigma);
    }
  }
}

// --- start-value strategy

KitScene PairWithPhotosInOrder(PairKind kind, bool swapped) {
  KitScene scene = StereoPair(kind, 40, 5);
  // Just the numbers change places, while position and rotation stay with their entry. Photo 1 is
  // then the camera that StereoPair placed second.
  if (swapped) std::swap(scene.photos[0].id, scene.photos[1].id);
  return scene;
}

TEST(RelativeOrientation, StartValueStrategy) {
  using Message = TestRelor::Message;
  // Each case prepares a computation in setup, runs DoRelor once and compares the messages, the
  // final status and the photo left standing as left one. check then looks at what the run left
  // behind.
  struct Case {
    const char* name;
    bool swappedPhotos;                     // photo 1 stands right of photo 2 (the base runs to -x)
    std::function<void(TestRelor&)> setup;  // after the pairs are in use
    bool keepStart;
    eOrientStat status;
    std::vector<Message> messages;  // status and left photo
    unsigned int leftPhotoAfter;
    std::function<void(TestRelor&)> check;
  };
  // Returns a setup that cuts the working pairs to the first n. The inner lambda copies n, because
  // it runs long after the outer one has returned.
  auto keepFirstPairs = [](int n) { return [n](TestRelor& r) { r.KeepFirstWorkingPairs(n); }; };
  const Case cases[] = {
      {"bx 0 kept: 6, then the rows from row 2",
       false,
       [](TestRelor& r) {
         // The single computation refuses bx = 0 and leaves no model points. DoRelor then starts
         // from the same bx, so its success has to come from a later row of the table.
         r.GetStartValue().SetBx(0);
         EXPECT_EQ(r.CalcRelativeOrientation(), ErrorInvalidStartvalue);
         EXPECT_TRUE(r.GetModellList()->IsEmpty());
       },
       true,
       Ok,
       {{Ok, 1}},
       1,
       [](TestRelor& r) {
         // Row 2 holds bx at 2e-10 and ends with a base of that length;
         // the solution is scaled to a unit base, and its model with it
         // (a model of 1e-10 units cannot join a block).
         const VxRelorStartvalue& b = r.GetStartValue();
         EXPECT_NEAR(std::sqrt(b.GetBx() * b.GetBx() + b.GetBy() * b.GetBy() + b.GetBz() * b.GetBz()), 1.0, 1e-9);
         // Volume goes with the cube of the scale, so a model left at the tiny base would fall far
         // below this bound.
         EXPECT_GT(r.GetModelBox().GetVol(), 1e-3) << r.GetModelBox().GetXSize() << " " << r.GetModelBox().GetZSize();
       }},
      {"bx 0 kept with 4 pairs: every row to the last",
       false,
       [&](TestRelor& r) {
         // Four pairs give four coplanarity equations for five unknowns, so no row can lead to a
         // solution.
         keepFirstPairs(4)(r);
         r.GetStartValue().SetBx(0);
       },
       true,
       ErrorNoConvergence,
       {{ErrorNoConvergence, 1}, {ErrorNoConvergence, 2}},
       1,
       [](TestRelor& r) {
         // Row 19 on top of the failed attempts.
         EXPECT_NEAR(r.GetStartValue().GetPhi2(), 45.0, 1e-12);
         EXPECT_EQ(r.GetStartValue().GetBy(), -1.0);
         EXPECT_EQ(r.GetStartValue().GetBz(), -1.0);
       }},
      {"camera constant 0: 8 at once, no swap",
       false,
       [](TestRelor& r) { r.GetPhotoRight()->GetCamera().c = 0; },
       false,
       ErrorZeroPrincipalDistance,
       {{ErrorZeroPrincipalDistance, 1}},
       1,
       nullptr},
      {"4 pairs: every row in both orders, then 5",
       false,
       keepFirstPairs(4),
       false,
       ErrorNoConvergence,
       {{ErrorNoConvergence, 1}, {ErrorNoConvergence, 2}},
       1,
       nullptr},
      {"model behind the cameras: retried swapped, success leaves them swapped",
       true,
       [](TestRelor& r) {
         // With bx > 0 fixed the model comes out behind the cameras.
         EXPECT_EQ(r.CalcRelativeOrientation(), ErrorInversModel);
         // Since DoRelor keeps the start values in this case, those of the failed attempt are
         // first put back to their defaults.
         r.GetStartValue().Default();
       },
       true,
       Ok,
       {{Ok, 2}},
       2,
       [](TestRelor& r) {
         // The swap has to reach the collected pairs as well: the left point of a pair now comes
         // from photo 2.
         EXPECT_EQ(r.GetPairLeft(r.GetWorkingPairs()[0]).GetPhotoId(), 2u);
         // Negative z lies in front of the cameras, as the image plane is at -c.
         EXPECT_LT(r.GetModellList()->First()->Z, 0.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The kit is built anew for each case, because a setup may change it, as the one that sets the
    // camera constant to 0 does.
    KitProject kit(PairWithPhotosInOrder(PairKind::Normal, c.swappedPhotos));
    TestRelor relor;
    relor.Use(kit.Photo(1), kit.Photo(2));
    // Runs after Use, since some setups cut the working pairs that Use has formed.
    if (c.setup) c.setup(relor);
    EXPECT_EQ(relor.DoRelor(c.keepStart, true), c.status);
    // Checks the count before indexing. Two messages mean that both photo orders were reported. If
    // both fail, photo 1 is left again at the end; if the second succeeds, photo 2 stays left.
    ASSERT_EQ(relor.messages.size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(relor.messages[i].status, c.messages[i].status) << "message " << i;
      EXPECT_EQ(relor.messages[i].leftPhotoId, c.messages[i].leftPhotoId) << "message " << i;
    }
    EXPECT_EQ(relor.GetRelorStat(), c.status);
    EXPECT_EQ(relor.GetPhotoLeft()->GetId(), c.leftPhotoAfter);
    EXPECT_EQ(relor.IsRelorValid(), c.status == Ok);
    if (c.check) c.check(relor);
  }
}

TEST(RelativeOrientation, KappaStartValuesFromTheRotationCodes) {
  VxPhoto left(1), right(2);
  // Rotation code 1 gives a kappa of 100 gon and code 3 gives -100 gon, which stands for 300.
  left.SetRotation(1);
  right.SetRotation(3);
  VxRelorStartvalue v;
  v.SetKappaStartValue(&left, &right);
  EXPECT_NEAR(v.GetKappa1(), 100.0, 1e-12);
  EXPECT_NEAR(v.GetKappa2(), -100.0, 1e-12);
  // The setters and getters work in gon, Values() in radians: 100 gon is a quarter turn, pi / 2.
  EXPECT_NEAR(v.Values().Kappa1, M_PI / 2, 1e-15);

  // The table: row 0 by default, keep fields leave the values, rows 4-18
  // the quarter turns.
  EXPECT_NEAR(VxRelorStartvalue().GetPhi2(), 5.0, 1e-12);
  // 7 differs from the default, so it shows that row 3 leaves phi1 alone while it sets phi2 and
  // bz.
  v.SetPhi1(7.0);
  v.SetStartValue(GetRelorStartValueRow(3));
  EXPECT_NEAR(v.GetPhi1(), 7.0, 1e-12);
  EXPECT_NEAR(v.GetPhi2(), 95.0, 1e-12);
  EXPECT_EQ(v.GetBz(), -1.0);
  v.SetStartValue(GetRelorStartValueRow(13));
  EXPECT_NEAR(v.GetKappa1(), 200.0, 1e-12);
  EXPECT_NEAR(v.GetKappa2(), 200.0, 1e-12);
  // The kappa of 200 gon set by row 13 has to survive this reset.
  v.DefaultNoKappa();
  EXPECT_NEAR(v.GetKappa1(), 200.0, 1e-12);
  // This tiny bx is what gets a computation going in the case above that starts with bx = 0.
  EXPECT_EQ(GetRelorStartValueRow(2).Bx, 2e-10);
}

// --- what a computation leaves

TEST(RelativeOrientation, ResultsRedundancySigma0ModelPointsAndResiduals) {
  KitOptions options;
  options.noisePixels = 0.5;
  KitProject kit(StereoPair(PairKind::Convergent, 50, 21, DistortedKitCamera()), options);
  TestRelor relor;
  // n is the number of working pairs, from which the expected redundancy is derived below.
  const int n = relor.Use(kit.Photo(1), kit.Photo(2));
  ASSERT_EQ(relor.DoRelor(false, false), Ok);

  const double c = kit.Truth().camera.c;
  const Mat3 r1 = Mat3::From(relor.GetR1()), r2 = Mat3::From(relor.GetR2());
  const VxRelorStartvalue& v = relor.GetStartValue();
  const cv::Vec3d b(v.GetBx(), v.GetBy(), v.GetBz());
  double redundancy = 0, squares = 0, worst = 0;
  unsigned int worstId = 0;
  // The model points come in the order of the working pairs, so list and pairs are walked side by
  // side.
  const VxPoint* model = relor.GetModellList()->First();
  for (int k : relor.GetWorkingPairs()) {
    const VxPoint *l = &relor.GetPairLeft(k), *r = &relor.GetPairRight(k);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetId(), l->GetId());
    // The same residuals and redundancy on both points of the pair.
    EXPECT_EQ(r->Dx, l->Dx);
    EXPECT_EQ(r->Dy, l->Dy);
    EXPECT_EQ(r->Redu1, l->Redu1);
    // Just the left point is summed; the right one carries the same values, and adding both would
    // double the redundancy.
    redundancy += l->Redu1;
    squares += l->Dx * l->Dx + l->Dy * l->Dy;
    // Keeps the largest squared residual. With equal values the first pair stays the worst one.
    if (l->Dx * l->Dx + l->Dy * l->Dy > worst) {
      worst = l->Dx * l->Dx + l->Dy * l->Dy;
      worstId = l->GetId();
    }
    // The midpoint of the shortest segment between the two rays.
    const cv::Vec3d p = r1 * cv::Vec3d(l->X, l->Y, -c), m = r2 * cv::Vec3d(r->X, r->Y, -c);
    // The rays are s0 * p from the origin and b + s1 * m from the end of the base. The segment
    // between them is shortest where it is perpendicular to both p and m, which gives two linear
    // equations for s0 and s1.
    const cv::Matx22d A(p.dot(p), -p.dot(m), p.dot(m), -m.dot(m));
    const cv::Vec2d s = A.inv() * cv::Vec2d(b.dot(p), b.dot(m));
    const cv::Vec3d mid = (s[0] * p + b + s[1] * m) * 0.5;
    EXPECT_NEAR(model->X, mid[0], 1e-9);
    EXPECT_NEAR(model->Y, mid[1], 1e-9);
    EXPECT_NEAR(model->Z, mid[2], 1e-9);
    EXPECT_LT(model->Z, 0.0);
    model = model->Next();
  }
  // The list must end with the last working pair, so no surplus model points are left.
  EXPECT_EQ(model, nullptr);
  // Each pair adds one equation and the five parameters use up five of them: 50 pairs would leave
  // 45.
  EXPECT_NEAR(redundancy, n - 5, 1e-9);
  EXPECT_NEAR(relor.GetRelorSigma0(), std::sqrt(squares / redundancy), 1e-12);
  // 0.5 pixel at 0.004 units, times the root of 2, is about 0.0028. The tolerance is wide because
  // a single sample scatters.
  EXPECT_NEAR(relor.GetRelorSigma0(), 0.5 * 0.004 * std::sqrt(2.0), 0.0015);  // about the noise
  EXPECT_EQ(static_cast<unsigned int>(relor.GetWorstPointId()), worstId);
  // The worst residual is kept as a square, dx * dx + dy * dy, and not as a length.
  EXPECT_EQ(relor.GetWorstResidual(), worst);
  EXPECT_EQ(relor.GetModelBox().GetCount(), static_cast<unsigned>(n));

  // Five exact pairs: no redundancy, sigma0 0.
  KitProject exact(StereoPair(PairKind::Convergent, 5, 3));
  TestRelor five;
  ASSERT_EQ(five.Use(exact.Photo(1), exact.Photo(2)), 5);
  EXPECT_EQ(five.DoRelor(false, false), Ok);
  // Redundancy is 0 here, so dividing the squares by it would give no usable number; sigma0 has to
  // be exactly 0.
  EXPECT_EQ(five.GetRelorSigma0(), 0.0);
  for (int k : five.GetWorkingPairs()) EXPECT_NEAR(five.GetPairLeft(k).Redu1, 0.0, 1e-9);
}

TEST(RelativeOrientation, CommonMeasurementsAndCoincidentPositions) {
  // A pair without points of its own, so the measurements added below are all there is.
  KitProject kit(StereoPair(PairKind::Normal, 0, 1));
  VxPhoto* left = kit.Photo(1);
  VxPhoto* right = kit.Photo(2);
  const double ps = left->GetPixelSize();
  // Positions closer than the root of 1.5 pixels count as coincident. The first two points lie a
  // billionth inside and outside this limit, which pins it down from both sides.
  const double limit = std::sqrt(1.5) * ps;
  // id: left position; the right one lies d away along x.
  const struct {
    unsigned int id;
    double d;
  } points[] = {{7, limit * (1 - 1e-9)}, {3, limit * (1 + 1e-9)}, {5, 0.0}, {9, 40 * ps}};
  for (const auto& p : points) {
    left->AddImo(VxPoint(p.id, 1.0 + p.id, -2.0, 0.0), NoBikoConversion);
    right->AddImo(VxPoint(p.id, 1.0 + p.id + p.d, -2.0, 0.0), NoBikoConversion);
  }
  left->AddImo(VxPoint(11, 0.5, 0.5, 0.0), NoBikoConversion);   // left only
  right->AddImo(VxPoint(12, 0.5, 0.5, 0.0), NoBikoConversion);  // right only

  TestRelor relor;
  relor.SetPhotoLeft(left);
  relor.SetPhotoRight(right);
  // Each photo has five measurements, but 11 and 12 occur in one photo each and form no pair.
  ASSERT_EQ(relor.CollectCommonImos(), 4);
  EXPECT_EQ(relor.GetCoincidentCount(), 2);  // just inside and 0
  EXPECT_EQ(relor.GetCommonIds()[0], 7u);    // in the left photo's order
  EXPECT_EQ(relor.GetCommonIds()[3], 9u);
  EXPECT_NEAR(relor.GetMaxImageDistance(), 40 * ps, 1e-12);
  // The mean runs over all four pairs, not just the coincident ones. In pixels the squares are
  // about 1.5, 1.5, 0 and 1600, so the result is near 20.
  double sum = 0;
  for (const auto& p : points) sum += p.d * p.d;
  EXPECT_NEAR(relor.GetRmsImageDistance(), std::sqrt(sum / 4), 1e-12);
  // Collecting alone chooses nothing: the pairs wait in the rest list, and the working list stays
  // empty.
  EXPECT_TRUE(relor.GetWorkingPairs().empty());
  ASSERT_EQ(relor.GetRestPairs(), (std::vector<int>{0, 1, 2, 3}));  // every pair, in that order
  // The pairs hold copies corrected by the camera.
  VxPoint corrected(*left->FindImo(7));
  // Corrects a copy, so the measurement in the photo keeps its values and the pair can be compared
  // with both steps.
  left->ConvertBiko(&corrected, BikoToCorrBiko);
  EXPECT_EQ(relor.GetPairLeft(0).X, corrected.X);
  EXPECT_EQ(relor.GetPairLeft(0).Y, corrected.Y);
  EXPECT_EQ(relor.GetPairRight(3).GetId(), 9u);
  EXPECT_EQ(relor.GetPairRight(3).GetPhotoId(), right->GetId());

  // With one photo gone the pairs collected before must go as well, or they would belong to a
  // photo no longer set.
  relor.SetPhotoRight(nullptr);
  EXPECT_EQ(relor.CollectCommonImos(), 0);
  EXPECT_TRUE(relor.GetRestPairs().empty());
}

TEST(RelativeOrientation, PhotosFromTheSamePointOfView) {
  // Two shots from one place in one direction.
  KitScene scene = StereoPair(PairKind::Normal, 40, 2);
  // Copying the whole photo gives both the same position and rotation. The new number is needed to
  // tell them apart in the kit.
  scene.photos[1] = scene.photos[0];
  scene.photos[1].id = 2;
  KitOptions options;
  options.noisePixels = 0.3;
  KitProject same(scene, options);
  TestRelor relor;
  relor.Use(same.Photo(1), same.Photo(2));
  // The noise keeps the positions from matching exactly, so the result is compared with 0.95 and
  // not with 1.
  EXPECT_GE(relor.PhotosFromSamePointofView(true, false), 0.95);

  // A stereo pair: nothing from the image positions; the model part stays
  // a number in [0, 1].
  KitProject pair(StereoPair(PairKind::Normal, 40, 2));
  TestRelor stereo;
  stereo.Use(pair.Photo(1), pair.Photo(2));
  EXPECT_EQ(stereo.PhotosFromSamePointofView(true, false), 0.0);
  // The part of the test that uses the model needs the model and base of a finished computation,
  // so DoRelor comes before it.
  ASSERT_EQ(stereo.DoRelor(false, false), Ok);
  const double withModel = stereo.PhotosFromSamePointofView(true, true);
  EXPECT_GE(withModel, 0.0);
  EXPECT_LE(withModel, 1.0);
  // A model without volume or a base without extent adds nothing (no NaN).
  stereo.GetStartValue().SetBy(0);
  EXPECT_EQ(stereo.PhotosFromSamePointofView(true, true), 0.0);
}

TEST(RelativeOrientation, SwapCleanCopyAndTheMessageHook) {
  KitProject kit(StereoPair(PairKind::Normal, 30, 8));
  TestRelor relor;
  relor.Use(kit.Photo(1), kit.Photo(2));
  // Set before the swap to show that SwapPhotos exchanges photos and pairs but does not touch the
  // start values.
  relor.GetStartValue().SetPhi2(12.0);
  relor.SwapPhotos();
  EXPECT_EQ(relor.GetPhotoLeft(), kit.Photo(2));
  EXPECT_EQ(relor.GetPairLeft(relor.GetWorkingPairs()[0]).GetPhotoId(), 2u);
  EXPECT_NEAR(relor.GetStartValue().GetPhi2(), 12.0, 1e-12);  // the parameters stay

  VxPoint* imo = kit.Photo(1)->FirstImo();
  // The bit 0x2 stands for a flag set by others: cleaning has to remove the two orientation flags
  // and leave that one.
  imo->SetFlag(VxImoFlagRelor | VxImoFlagRejected | 0x2);
  imo->Dx = imo->Dy = imo->Redu1 = 1.0;
  VxRelativeOrientation::CleanImo(kit.Photo(1));
  EXPECT_EQ(imo->GetFlag(), 0x2);
  EXPECT_EQ(imo->Dx + imo->Dy + imo->Redu1, 0.0);

  // The handler returns 7 so that the result below can be told from the 0 of a computation without
  // a link.
  struct Counter : LinkHdl {
    int calls = 0;
    int LnkHdlMsg(void*) {
      ++calls;
      return 7;
    }
  } counter;
  relor.SetRelorMsgLink(Link(&counter, &Counter::LnkHdlMsg));
  // The copy is made after the link is set, so it has to carry over the link together with the
  // working pairs.
  TestRelor copy(relor);
  // The qualified name runs the base class's version directly. It stores the status and passes
  // back what the handler returned.
  EXPECT_EQ(copy.VxRelativeOrientation::DoRelorMsg(ErrorSamePhotoPos), 7);
  EXPECT_EQ(copy.GetRelorStat(), ErrorSamePhotoPos);
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(copy.GetWorkingPairs(), relor.GetWorkingPairs());
  EXPECT_EQ(VxRelativeOrientation().DoRelorMsg(Ok), 0);  // unbound
}

// --- protocol and diagnostic project

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RelativeOrientation, ProtocolText) {
  projecttest::TempFolder folder;
  VxProject project;
  // The project's file name decides where the protocol goes: site.pro leads to site.log in the
  // same folder.
  project.SetProjectFilename(folder.Path("site.pro").c_str());
  VxPhoto left(4, String("left.jpg")), right(9, String("right.jpg"));
  left.SetCamera(VxCamera(2, 24.0, 0, 0, 0, 0, 8, "Alpha 24"));
  right.SetCamera(VxCamera(3, 35.0, 0, 0, 0, 0, 8, "Beta 35"));
  // Point 12 gets values but not the orientation flag, so the table of the protocol has to leave
  // it out.
  const struct {
    unsigned int id;
    bool used;
    double dx, dy, redu;
  } imos[] = {{11, true, 0.0012, -0.0005, 0.75}, {12, false, 9, 9, 9}, {13, true, -0.00031, 0.0021, 0.5}};
  for (const auto& m : imos) {
    VxPoint* p = left.AddImo(VxPoint(m.id, 1, 2, 0), NoBikoConversion);
    p->Dx = m.dx;
    p->Dy = m.dy;
    p->Redu1 = m.redu;
    if (m.used) p->SetFlag(VxImoFlagRelor);
  }
  class Protocol : public TestRelor {
   public:
    // VxOrientProjectUpdate is a virtual base, so the most derived class has to construct it
    // itself; the argument TestRelor would pass on to it is not used here.
    explicit Protocol(VxProject* project) : VxOrientProjectUpdate(project), TestRelor(project) {}
    // Sets sigma0 directly, so the protocol can be checked with known numbers and without a
    // computation.
    void SetSigma0(double s) { m_dSigma0 = s; }
  } relor(&project);
  relor.SetPhotoLeft(&left);
  relor.SetPhotoRight(&right);
  VxRelorStartvalue& v = relor.GetStartValue();
  v.SetKappa1(100);
  v.SetOmega2(-1.25);
  v.SetPhi2(3.5);
  v.SetKappa2(99.875);
  // More digits than the protocol prints: the expected text shows 0.012345679, rounded to eight
  // significant digits.
  v.SetBy(0.0123456789);
  v.SetBz(-0.25);
  relor.SetSigma0(0.00123456);
  relor.WriteRelorLogFile();
  // With the log switched off the second call must add nothing; a second block would break the
  // comparison up to the end of the file.
  relor.SetLog(false);
  relor.WriteRelorLogFile();  // nothing

  const std::string text = ReadAll(folder.Path("site.log"));
  const size_t start = text.find("RELATIVE ORIENTATION");
  // Without the heading substr would throw, so the test stops here instead. Whatever the log holds
  // before the heading is not compared.
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(text.substr(start),
            "RELATIVE ORIENTATION\n"
            "\n"
            "Left  Photo : 4 - left.jpg\n"
            "Left  Camera: 2 - Alpha 24\n"
            "Right Photo : 9 - right.jpg\n"
            "Right Camera: 3 - Beta 35\n"
            "\n"
            "bx:                 1  by:       0.012345679  bz:             -0.25\n"
            "Omega1:             0  Phi1:               0  Kappa1:           100\n"
            "Omega2:         -1.25  Phi2:             3.5  Kappa2:        99.875\n"
            "Sigma0:    0.00123456\n"
            "\n"
            "          #                       dx                       dy                     Redu\n"
            "         11                   0.0012                  -0.0005                     0.75\n"
            "         13                 -0.00031                   0.0021                      0.5\n"
            "\n"
            "\n");
}

TEST(RelativeOrientation, DiagnosticProjectBesideTheLeftImage) {
  projecttest::TempFolder folder;
  KitProject kit(StereoPair(PairKind::Normal, 12, 8));
  // The diagnostic project is written beside the left image, so the image name has to point into
  // the temporary folder.
  kit.Photo(1)->SetName(String(folder.Path("left.jpg").c_str()));
  TestRelor relor;
  relor.DbgWriteCurrentRelorAsProjectFile();  // no photos: nothing
  relor.SetPhotoLeft(kit.Photo(1));
  relor.SetPhotoRight(kit.Photo(2));
  relor.DbgWriteCurrentRelorAsProjectFile();
  std::string written;
  // The full file name is not known in advance, so the project is found by its extension and then
  // checked by its first nine characters.
  for (const auto& entry : std::filesystem::directory_iterator(folder.dir))
    if (entry.path().extension() == ".pro") written = entry.path().string();
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(std::filesystem::path(written).filename().string().substr(0, 9), "RelorDbg_");
  // Reading the project back shows that both photos were written under their own numbers with all
  // their measurements.
  VxProject back(String(written.c_str()));
  ASSERT_EQ(back.GetPhotoList()->Count(), 2);
  EXPECT_EQ(back.FindPhoto(1)->CountImo(), kit.Photo(1)->CountImo());
  EXPECT_EQ(back.FindPhoto(2)->CountImo(), kit.Photo(2)->CountImo());
}

}  // namespace
}  // namespace orient_test
