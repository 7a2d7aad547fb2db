// Epipolar lines, targets and epipolar distances: against the essential
// matrix of the true orientations (OpenCV), clipped to the image, through a
// corner, from a relative orientation alone, and the distances of a
// relatively oriented pair on many threads.

#include <gtest/gtest.h>

#include <opencv2/calib3d.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "compute/orient/VxEpipolar.h"
#include "compute/orient/VxEpipolarRelorDist.h"
#include "compute/orient/tests/RelorTestSupport.h"
#include "core/base/VxParallelFor.h"
#include "core/geometry/VxLine3d.h"

namespace orient_test {
namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

// The epipolar line in the target of a corrected image point of the source
// from the true orientations: a x + b y + c = 0 in OpenCV image coordinates
// (image units), a² + b² = 1.
cv::Vec3d TrueEpipolarLine(const VxPhoto& source, const VxPhoto& target, double x, double y) {
  const OpenCvCamera s = ToOpenCv(source), t = ToOpenCv(target);
  const cv::Matx33d R = t.R * s.R.t();
  const cv::Vec3d b = t.t - R * s.t;
  const cv::Matx33d tx(0, -b[2], b[1], b[2], 0, -b[0], -b[1], b[0], 0);
  const cv::Matx33d F = t.K.inv().t() * tx * R * s.K.inv();
  std::vector<cv::Point2d> points{ToOpenCvImagePoint(x, y)};
  std::vector<cv::Vec3d> lines;
  cv::computeCorrespondEpilines(points, 1, F, lines);
  return lines[0];
}

// The distance in pixels of a pixel position of the target from that line.
double PixelDistance(const VxPhoto& target, const cv::Vec3d& line, double u, double v) {
  VxPoint p(0, u, v, 0);
  target.ConvertBiko(&p, PixelToCorrBiko);
  const cv::Point2d q = ToOpenCvImagePoint(p.X, p.Y);
  return std::fabs(line[0] * q.x + line[1] * q.y + line[2]) / 0.004;
}

// A pair whose base rises by 0.4 to the right: the epipolar lines run
// across the images at a slope, so one runs from the lower left corner
// across the second image.
KitScene RisingPair(int points) {
  KitScene scene = StereoPair(PairKind::Normal, points, 5);
  const double from[3] = {2, 0, 0.8}, to[3] = {2, 10, 0.8};
  scene.photos[1] = LookAt(2, from, to);
  return scene;
}

// The object point 10 m along the ray of the lower left pixel corner of a
// photo.
VxVector PointOnCornerRay(const VxPhoto& photo, double distance = 10.0) {
  VxPoint corner(0, 0, 0, 0);
  photo.ConvertBiko(&corner, PixelToCorrBiko);
  const VxVector ray = photo.GetRotAOR() * VxVector(corner.X, corner.Y, -photo.GetCamera().c);
  return photo.GetPosAOR() + ray * (distance / ray.Abs());
}

bool OnBorder(const VxPhoto& target, const VxPoint& p) {
  const double w = target.GetDigiRegion().Right(), h = target.GetDigiRegion().Top();
  const bool inside = p.X > -1e-9 && p.X < w + 1e-9 && p.Y > -1e-9 && p.Y < h + 1e-9;
  return inside &&
         (std::fabs(p.X) < 1e-6 || std::fabs(p.X - w) < 1e-6 || std::fabs(p.Y) < 1e-6 || std::fabs(p.Y - h) < 1e-6);
}

// Checks a line of the epipolar object for the measurement at (x, y).
void ExpectTrueLine(const VxEpipolar& epi, const VxPhoto& source, const VxPhoto& target, double x, double y) {
  const VxPointList& line = epi.GetLine();
  ASSERT_EQ(line.Count(), 11);
  const cv::Vec3d truth = TrueEpipolarLine(source, target, x, y);
  for (const VxPoint* p = line.First(); p; p = p->Next()) {
    EXPECT_LT(PixelDistance(target, truth, p->X, p->Y), 1e-6);
    if (p->Next()) {
      EXPECT_LE(p->X, p->Next()->X + 1e-6);  // from the smaller X to the larger
      EXPECT_DOUBLE_EQ(p->Dx, p->DistanceSq(*p->Next()));
    }
  }
  EXPECT_TRUE(OnBorder(target, *line.First()));
  EXPECT_TRUE(OnBorder(target, *line.Last()));
}

TEST(Epipolar, LinesOfOrientedPhotosFollowTheEssentialMatrixAndReachTheBorder) {
  for (PairKind kind : {PairKind::Normal, PairKind::Convergent, PairKind::Kappa200, PairKind::Kappa300}) {
    SCOPED_TRACE(static_cast<int>(kind));
    KitProject kit(StereoPair(kind, 12, 5));
    VxPhoto* source = kit.Photo(1);
    VxPhoto* target = kit.Photo(2);
    VxEpipolar epi(&kit.Project());
    int lines = 0;
    for (const VxPoint* m = source->FirstImo(); m; m = m->Next()) {
      epi.CalcEpiPolar(source, target, m->GetId(), false);
      ExpectTrueLine(epi, *source, *target, m->X, m->Y);
      ++lines;
    }
    EXPECT_GE(lines, 10);
  }
}

TEST(Epipolar, ALineThroughACornerRunsFromTheCornerAcrossTheImage) {
  KitProject kit(RisingPair(0));
  VxPhoto* source = kit.Photo(1);
  VxPhoto* target = kit.Photo(2);
  // A point on the ray of the target's lower left corner, measured in the
  // source.
  const VxVector X = PointOnCornerRay(*target);
  VxPoint measured(77, X[1], X[2], X[3]);
  source->ConvertBiko(&measured, ObjectToBiko);
  source->AddImo(measured, NoBikoConversion);

  VxEpipolar epi(&kit.Project());
  epi.CalcEpiPolar(source, target, 77, false);
  ASSERT_EQ(epi.GetLine().Count(), 11);
  ExpectTrueLine(epi, *source, *target, measured.X, measured.Y);
  const VxPoint* first = epi.GetLine().First();
  EXPECT_NEAR(first->X, 0.0, 1e-6);
  EXPECT_NEAR(first->Y, 0.0, 1e-6);
  EXPECT_GT(first->Distance(*epi.GetLine().Last()), 1000.0);  // not collapsed into the corner
}

TEST(Epipolar, NoLineWithoutOrientationOrCuts) {
  // The second photo looks down by 0.2 rad: the epipolar line of a point at
  // the top of the first image passes above the second one.
  KitScene scene = StereoPair(PairKind::Normal, 20, 5);
  const double from[3] = {2, 0, 0}, down[3] = {2, 10, -2};
  scene.photos[1] = LookAt(2, from, down);
  KitProject kit(scene);
  VxPhoto* source = kit.Photo(1);
  VxPhoto* target = kit.Photo(2);
  const VxPoint* common = target->FirstImo();
  ASSERT_NE(common, nullptr);
  ASSERT_NE(source->FindImo(common->GetId()), nullptr);

  VxEpipolar epi;
  epi.CalcEpiPolar(source, target, common->GetId(), false);
  EXPECT_EQ(epi.GetLine().Count(), 11);
  // A target without orientation: nothing happens, the line stays.
  target->SetHasAOR(false);
  target->SetRotAOR(target->GetRotAOR());  // the planes become stale
  epi.CalcEpiPolar(source, target, common->GetId(), false);
  EXPECT_EQ(epi.GetLine().Count(), 11);
  epi.CalcEpiPolar(source, nullptr, common->GetId(), false);
  EXPECT_EQ(epi.GetLine().Count(), 11);
  // No cut inside the target: an empty line.
  target->SetHasAOR(true);
  source->AddImo(VxPoint(50, 0.0, 7.9, 0), NoBikoConversion);
  epi.CalcEpiPolar(source, target, 50, false);
  EXPECT_TRUE(epi.GetLine().IsEmpty());
}

TEST(Epipolar, LinesFromARelativeOrientationEqualThoseOfTheOrientedPair) {
  KitProject kit(StereoPair(PairKind::Convergent, 30, 9));
  TestRelor relor;
  relor.Use(kit.Photo(1), kit.Photo(2));
  ASSERT_EQ(relor.DoRelor(false, false), Ok);
  VxEpipolar fromModel(&kit.Project()), fromTruth(&kit.Project());
  double largest = 0;
  for (unsigned int from : {1u, 2u}) {
    VxPhoto* source = kit.Photo(from);
    VxPhoto* other = kit.Photo(3 - from);
    for (const VxPoint* m = source->FirstImo(); m; m = m->Next()) {
      ASSERT_EQ(fromModel.CalcEpiPolar(source, m->GetId(), relor), other);
      fromTruth.CalcEpiPolar(source, other, m->GetId(), false);
      ASSERT_EQ(fromModel.GetLine().Count(), fromTruth.GetLine().Count());
      for (const VxPoint *a = fromModel.GetLine().First(), *b = fromTruth.GetLine().First(); a;
           a = a->Next(), b = b->Next()) {
        largest = std::max({largest, std::fabs(a->X - b->X), std::fabs(a->Y - b->Y)});
      }
    }
  }
  // The relative orientation stops at corrections below 1e-5 rad.
  EXPECT_LT(largest, 0.02);
  // No line: a missing measurement, a photo outside the pair, an invalid
  // orientation.
  EXPECT_EQ(fromModel.CalcEpiPolar(kit.Photo(1), 999, relor), nullptr);
  VxPhoto stranger(5);
  stranger.AddImo(VxPoint(1, 0, 0, 0), NoBikoConversion);
  EXPECT_EQ(fromModel.CalcEpiPolar(&stranger, 1, relor), nullptr);
  relor.SetRelorInvalid();
  EXPECT_EQ(fromModel.CalcEpiPolar(kit.Photo(1), kit.Photo(1)->FirstImo()->GetId(), relor), nullptr);
}

TEST(Epipolar, TargetOutline) {
  KitProject kit(StereoPair(PairKind::Normal, 3, 5));
  VxPhoto* photo = kit.Photo(1);
  const KitPoint& point = kit.Truth().points[0];
  const VxPoint object(1, point.X[0], point.X[1], point.X[2]);
  VxEpipolar epi;
  // The pattern in steps of d about the projection.
  const double pattern[17][2] = {{-2, -2}, {-1, -2}, {0, -1}, {1, -2}, {2, -2}, {2, -1}, {1, 0},   {2, 1},  {2, 2},
                                 {1, 2},   {0, 1},   {-1, 2}, {-2, 2}, {-2, 1}, {-1, 0}, {-2, -1}, {-2, -2}};
  auto expectOutline = [&](VxPhoto* p, double d) {
    epi.CalcEpiPolarTarget(p, object);
    VxPoint centre(object);
    p->ConvertBiko(&centre, ObjectToPixel);
    EXPECT_NEAR(epi.GetTargetCenter().X, centre.X, 1e-9);
    EXPECT_NEAR(epi.GetTargetCenter().Y, centre.Y, 1e-9);
    VxPoint at(object);
    p->ConvertBiko(&at, ObjectToBiko);
    ASSERT_EQ(epi.GetTargetOutline().Count(), 17);
    int i = 0;
    for (const VxPoint* q = epi.GetTargetOutline().First(); q; q = q->Next(), ++i) {
      VxPoint image(*q);
      p->ConvertBiko(&image, PixelToBiko);
      EXPECT_NEAR(image.X - at.X, pattern[i][0] * d, 1e-9) << i;
      EXPECT_NEAR(image.Y - at.Y, pattern[i][1] * d, 1e-9) << i;
    }
  };
  // 24 x 16 mm: the step from the diagonal.
  const VxRegion& r = photo->GetBikoRegion();
  expectOutline(photo, std::hypot(r.Width(), r.Height()) / 48.0 * 0.25);
  // A small image: the step from the floor of 5.
  photo->SetDigiRegion(VxRegion(0, 0, 399, 299));
  photo->SetBikoRegion(VxRegion(0, 0, 0, 0));
  ASSERT_LT(std::hypot(photo->GetBikoRegion().Width(), photo->GetBikoRegion().Height()), 5.0);
  expectOutline(photo, 5.0 / 48.0 * 0.25);
  // Not oriented: no outline.
  photo->SetHasAOR(false);
  epi.CalcEpiPolarTarget(photo, object);
  EXPECT_TRUE(epi.GetTargetOutline().IsEmpty());
}

// --- distances in a relatively oriented pair

struct RelorPair {
  KitProject kit;
  TestRelor relor;

  explicit RelorPair(PairKind kind, double noisePixels = 0.3)
      : kit(StereoPair(kind, 40, 13, DistortedKitCamera()), Options(noisePixels)) {
    relor.Use(kit.Photo(1), kit.Photo(2));
    EXPECT_EQ(relor.DoRelor(false, false), Ok);
  }
  static KitOptions Options(double noise) {
    KitOptions o;
    o.noisePixels = noise;
    return o;
  }
  // Distances of every working pair (corrected image coordinates).
  std::vector<double> Distances(const VxEpipolarRelorDist& dist) {
    std::vector<double> out;
    for (int k : relor.GetWorkingPairs())
      out.push_back(dist.CalcDistance(&relor.GetPairLeft(k), &relor.GetPairRight(k), false));
    return out;
  }
};

TEST(EpipolarRelorDist, DistancesSwapAndDistortion) {
  RelorPair pair(PairKind::Convergent);
  VxEpipolarRelorDist dist(&pair.kit.Project(), &pair.relor, false);
  VxEpipolarRelorDist swapped(&pair.kit.Project(), &pair.relor, true);
  ASSERT_TRUE(dist.IsPrepared());
  const std::vector<double> d = pair.Distances(dist);
  ASSERT_GE(d.size(), 30u);
  double largest = 0;
  for (double x : d) largest = std::max(largest, x);
  EXPECT_LT(largest, 4 * 0.3 * 0.004);  // within the noise
  EXPECT_GT(largest, 0.0);

  int i = 0;
  for (int k : pair.relor.GetWorkingPairs()) {
    const VxPoint *l = &pair.relor.GetPairLeft(k), *r = &pair.relor.GetPairRight(k);
    EXPECT_EQ(swapped.CalcDistance(r, l, false), d[i]);
    // The raw measurements corrected on the way give the same.
    const VxPoint* rawL = pair.kit.Photo(1)->FindImo(l->GetId());
    const VxPoint* rawR = pair.kit.Photo(2)->FindImo(l->GetId());
    EXPECT_NEAR(dist.CalcDistance(rawL, rawR, true), d[i], 1e-12);
    ++i;
  }
  EXPECT_EQ(dist.CalcDistance(nullptr, &pair.relor.GetPairRight(pair.relor.GetWorkingPairs()[0]), false), kLargest);
}

TEST(EpipolarRelorDist, ACornerGivesTheLargestDouble) {
  KitProject kit(RisingPair(30));
  TestRelor relor;
  relor.Use(kit.Photo(1), kit.Photo(2));
  ASSERT_EQ(relor.DoRelor(false, false), Ok);
  VxEpipolarRelorDist dist(&kit.Project(), &relor, false);
  // In the oriented copies: a left point whose epipolar line runs through
  // the right copy's lower left corner, and one whose line runs across.
  VxPhoto left, right;
  ASSERT_TRUE(VxEpipolar::CalcRelorEpipolarParam(left, right, relor));
  const VxVector X = PointOnCornerRay(right, 3.0);
  VxPoint l(1, X[1], X[2], X[3]);
  left.ConvertBiko(&l, ObjectToCorrBiko);
  VxPoint r(1, 0, 0, 0);
  right.ConvertBiko(&r, PixelToCorrBiko);
  EXPECT_EQ(dist.CalcDistance(&l, &r, false), kLargest);
  VxPoint across(1, l.X + 1.0, l.Y + 1.0, 0);
  EXPECT_LT(dist.CalcDistance(&across, &r, false), 10.0);
}

TEST(EpipolarRelorDist, APairWhoseRaysMeetBehindTheCamerasDoesNotFit) {
  RelorPair pair(PairKind::Convergent, 0.0);
  const VxEpipolarRelorDist dist(&pair.kit.Project(), &pair.relor, false);
  VxPhoto left, right;
  ASSERT_TRUE(VxEpipolar::CalcRelorEpipolarParam(left, right, pair.relor));
  const VxPoint* l = &pair.relor.GetPairLeft(pair.relor.GetWorkingPairs()[0]);
  VxLine3d ray;
  left.CalcRay(ray, l);
  // Points on the left ray, in front of the left camera and behind it,
  // seen by the right one: both lie on the epipolar line.
  for (double along : {2.0, -2.0}) {
    const VxPoint3d X = ray.Evaluate(along);
    VxPoint r(1, X.x, X.y, X.z);
    right.ConvertBiko(&r, ObjectToCorrBiko);
    const double d = dist.CalcDistance(l, &r, false);
    if (along > 0)
      EXPECT_LT(d, 1e-9);
    else
      EXPECT_EQ(d, kLargest);
  }
}

TEST(EpipolarRelorDist, ManyThreadsGiveTheSameDistancesAsOne) {
  RelorPair pair(PairKind::Kappa100);
  const VxEpipolarRelorDist dist(&pair.kit.Project(), &pair.relor, false);
  const std::vector<double> one = pair.Distances(dist);
  std::vector<const VxPoint*> left, right;
  for (int k : pair.relor.GetWorkingPairs()) {
    left.push_back(&pair.relor.GetPairLeft(k));
    right.push_back(&pair.relor.GetPairRight(k));
  }
  for (int round = 0; round < 5; ++round) {
    std::vector<double> many(one.size(), -1.0);
    VxParallelFor(8, static_cast<std::ptrdiff_t>(one.size()), [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
      for (std::ptrdiff_t i = begin; i < end; ++i) many[i] = dist.CalcDistance(left[i], right[i], true);
    });
    // correctDistortion on corrected points applies the correction
    // twice; the single-thread run does the same.
    for (size_t i = 0; i < one.size(); ++i) EXPECT_EQ(many[i], dist.CalcDistance(left[i], right[i], true));
  }
}

TEST(EpipolarRelorDist, TheModelPointsThatDefineTheLocalSystem) {
  RelorPair pair(PairKind::Convergent);
  const VxEpipolarRelorDist good(&pair.kit.Project(), &pair.relor, false);
  const std::vector<double> reference = pair.Distances(good);

  // The first three model points collinear: the third moves onto the line
  // of the first two, and the fourth becomes the plane point.
  TestRelor collinear(pair.relor);
  VxPoint* p1 = collinear.GetModellList()->First();
  VxPoint* p3 = p1->Next()->Next();
  p3->X = 0.5 * (p1->X + p1->Next()->X);
  p3->Y = 0.5 * (p1->Y + p1->Next()->Y);
  p3->Z = 0.5 * (p1->Z + p1->Next()->Z);
  const VxEpipolarRelorDist fallback(&pair.kit.Project(), &collinear, false);
  ASSERT_TRUE(fallback.IsPrepared());
  const std::vector<double> d = pair.Distances(fallback);
  for (size_t i = 0; i < d.size(); ++i) EXPECT_NEAR(d[i], reference[i], 1e-10);

  // Two model points define no system: no line, no preparation, no distance.
  TestRelor twoPoints(pair.relor);
  while (twoPoints.GetModellList()->Count() > 2) delete twoPoints.GetModellList()->Pop();
  VxEpipolar epi(&pair.kit.Project());
  EXPECT_EQ(epi.CalcEpiPolar(pair.kit.Photo(1), pair.kit.Photo(1)->FirstImo()->GetId(), twoPoints), nullptr);
  VxEpipolarRelorDist none(&pair.kit.Project(), &twoPoints, false);
  EXPECT_FALSE(none.IsPrepared());
  EXPECT_FALSE(none.Prepare());
  const int first = pair.relor.GetWorkingPairs()[0];
  EXPECT_EQ(none.CalcDistance(&pair.relor.GetPairLeft(first), &pair.relor.GetPairRight(first), false), kLargest);
  // Nor do photos that are missing.
  TestRelor noPhotos;
  EXPECT_FALSE(VxEpipolarRelorDist(&pair.kit.Project(), &noPhotos, false).IsPrepared());
}

}  // namespace
}  // namespace orient_test
