// The 3D similarity transformation: closed-form solution from control points
// (against known transformations and Eigen's Umeyama solution), the
// homogeneous matrix, and its application to point lists.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <random>
#include <vector>

#include "Trafo3dTestKit.h"
#include "core/base/VxStandardNotifier.h"
#include "core/geometry/VxTrafo3d.h"

using namespace trafo3dtest;

namespace {

// Sources of the given kind, scattered over about 1 ... 100 units.
enum class Layout { General, Coplanar, Collinear };

// Appends n points with ids 100, 101, ... to the list. Each point is drawn in a local frame,
// flattened there as the layout asks, then turned by a random rotation and shifted by a random
// origin. Planes and lines therefore lie slanted in space instead of along the axes, where a
// degenerate case would be easier to detect.
void RandomSources(VxPointList& list, int n, Layout layout, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-50, 50);
  const Eigen::Vector3d origin(u(rng), u(rng), u(rng));
  const Eigen::Matrix3d frame = RandomRotation(rng);
  for (int i = 0; i < n; ++i) {
    Eigen::Vector3d local(u(rng), u(rng), u(rng));
    // A collinear layout passes both tests: z goes because it is not General, then y, which leaves
    // only the local x axis. All three coordinates are drawn beforehand, so each layout uses up
    // the same number of draws per point.
    if (layout != Layout::General) local.z() = 0;
    if (layout == Layout::Collinear) local.y() = 0;
    const Eigen::Vector3d p = origin + frame * local;
    list.Add(new VxPoint(static_cast<unsigned int>(100 + i), p.x(), p.y(), p.z()));
  }
}

// Sorts the events of an observed list into two counters, so that a test can tell one event for
// the list as a whole from a series of events for single points.
class EventCounter : public VxObserver {
 public:
  using VxObserver::VxObserver;
  int changedWholeList = 0;
  int other = 0;

 protected:
  void Notify(VxNotifyEvent* e) override {
    // A changed event without an object stands for the whole list. Any other kind, or a changed
    // event that names an object, goes to the other counter.
    if (e->GetKind() == eVxNotifyChanged && !e->GetObject())
      ++changedWholeList;
    else
      ++other;
  }
};

// Parameters set by hand: p' = (10, 0, 0) + 2 p.
void SetDoubling(VxTrafo3d& t) {
  t.m_Rotation.SetIdent();
  t.m_dScale = 2;
  t.m_Translation = VxVector(10, 0, 0);
  // The reduction is subtracted from a point before scaling and rotation. With zero here the
  // translation is simply added, and expected values can be worked out in the head: (1, 2, 3)
  // gives (12, 4, 6).
  t.m_Reduction = VxVector(0, 0, 0);
}

}  // namespace

TEST(VxTrafo3d, NewRecordAndSharedVirtualBase) {
  VxTrafo3d t;
  // A new record holds the zero rotation, not the identity.
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(t.m_Rotation.GetElem(i, j), 0.0);
    EXPECT_EQ(t.m_Translation[i], 0.0);
    EXPECT_EQ(t.m_Reduction[i], 0.0);
  }
  EXPECT_EQ(t.m_dScale, 1.0);
  EXPECT_EQ(t.GetStatus(), Trafo3dStatusOk);
  EXPECT_EQ(t.GetResidualCount(), 0);
  EXPECT_EQ(t.GetMaxResidualPoint(), nullptr);

  // An orientation class reaching the record on a second path shares it.
  struct Orientation : VxTrafo3d, virtual VxTrafo3dData {};
  // VxTrafo3dData is reached here through VxTrafo3d and directly. Both paths must inherit it
  // virtually; otherwise the object would hold two records, and the scale written through one path
  // would not be seen through the other.
  Orientation o;
  static_cast<VxTrafo3dData&>(o).m_dScale = 3;
  EXPECT_EQ(static_cast<VxTrafo3d&>(o).m_dScale, 3);
  o.GetIdTable().Add(7);
  SetDoubling(o);
  // The most derived class copies a virtual base itself, so this checks that the implicit copy of
  // Orientation carries the parameters and the id table along, not just the VxTrafo3d part.
  Orientation copy(o);
  EXPECT_EQ(copy.m_dScale, 2);
  EXPECT_EQ(copy.m_Translation[1], 10);
  EXPECT_EQ(copy.GetIdTable().Size(), 1);
  // Implicit assignment may assign a virtual base more than once, along each path. The record must
  // still end up equal to the source, the id table included.
  Orientation assigned;
  assigned = o;
  EXPECT_EQ(assigned.m_Rotation.GetElem(2, 2), 1);
  EXPECT_EQ(assigned.GetIdTable()[0], 7u);
}

TEST(VxTrafo3d, GetAsMatrixIsTheProductOfTranslationsAndScaledRotation) {
  VxTrafo3d t;
  t.m_Rotation.MakeRotMatrix(0.3, -1.1, 2.0);
  t.m_dScale = 1.7;
  t.m_Translation = VxVector(100, -20, 3);
  t.m_Reduction = VxVector(5, 6, -7);

  // Builds the expected matrix from three separate factors, so the check does not lean on the
  // formula used by GetAsMatrix.
  VxMatrix moveBack(4, 4), scaled(4, 4), moveTo(4, 4);
  moveBack.SetIdent();
  moveTo.SetIdent();
  scaled.SetIdent();
  for (int i = 1; i <= 3; ++i) {
    moveBack.SetElem(i, 4, -t.m_Reduction[i]);
    moveTo.SetElem(i, 4, t.m_Translation[i]);
    for (int j = 1; j <= 3; ++j) scaled.SetElem(i, j, t.m_dScale * t.m_Rotation.GetElem(i, j));
  }
  // The factors act from right to left: first the reduction is subtracted, then the point is
  // scaled and rotated, then the translation is added. Another order would change the fourth
  // column.
  const VxMatrix product = moveTo * scaled * moveBack;
  // Deliberately of the wrong size: GetAsMatrix has to bring the caller's matrix to 4 x 4 itself.
  VxMatrix small(2, 2);
  t.GetAsMatrix(small);
  const VxMatrix made = t.GetAsMatrix();
  for (const VxMatrix* m : {static_cast<const VxMatrix*>(&small), &made}) {
    ASSERT_EQ(m->GetZeilen(), 4);
    ASSERT_EQ(m->GetSpalten(), 4);
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) EXPECT_NEAR(m->GetElem(i, j), product.GetElem(i, j), 1e-12) << i << "," << j;
  }
  // The reduction point goes to the translation.
  double x = 5, y = 6, z = -7;
  made.PTrans3D(&x, &y, &z);
  EXPECT_NEAR(x, 100, 1e-12);
  EXPECT_NEAR(y, -20, 1e-12);
  EXPECT_NEAR(z, 3, 1e-12);
}

TEST(VxTrafo3d, ExactDataIsReproduced) {
  struct Case {
    int n;
    Layout layout;
    double scale;
  };
  // Three points always lie in one plane, so the 3-point cases and the coplanar ones both check
  // that a flat set still determines the full rotation.
  const Case cases[] = {{4, Layout::General, 0.5},   {4, Layout::General, 1.7}, {12, Layout::General, 1.7},
                        {3, Layout::General, 0.5},   {3, Layout::General, 1.7}, {6, Layout::Coplanar, 0.5},
                        {25, Layout::Coplanar, 1.7}, {40, Layout::General, 1.0}};
  std::mt19937 rng(3);
  for (const Case& c : cases) {
    for (int repeat = 0; repeat < 5; ++repeat) {
      VxPointList sources, targets;
      RandomSources(sources, c.n, c.layout, rng);
      Similarity truth;
      truth.s = c.scale;
      truth.R = RandomRotation(rng);
      truth.t = Eigen::Vector3d(1000, -2000, 300);
      truth.Map(sources, targets);

      VxTrafo3d t;
      // Targets come first, sources second. The 3 is the least number of common points, and the
      // final false asks for the ordinary solution, without the unit scale option.
      ASSERT_TRUE(t.CalcByControlPoints(&targets, &sources, 3, false)) << c.n;
      EXPECT_EQ(t.GetStatus(), Trafo3dStatusOk);
      EXPECT_EQ(t.GetCommonPointCount(), c.n);
      // The tolerance is relative, so it is equally strict for scale 0.5 and 1.7.
      EXPECT_NEAR(t.m_dScale, c.scale, 1e-10 * c.scale);
      EXPECT_LT((RotationBlock(t.m_Rotation) - truth.R).cwiseAbs().maxCoeff(), 1e-10) << c.n;

      // Translation and reduction are not compared one by one with the truth, since only their
      // combination fixes the mapping. The residuals against the targets check that combination.
      VxPointList mapped;
      t.Transform(mapped, sources, &targets, false);
      for (const VxPoint* p = mapped.First(); p; p = p->Next()) EXPECT_LT(std::hypot(p->Dx, p->Dy, p->Dz), 1e-9) << c.n;
    }
  }
}

TEST(VxTrafo3d, DegenerateAndTooFewPoints) {
  VxPointList targets;
  // Target 5 has no partner in the good sources, which leaves four common points: a minimum of 4
  // succeeds and a minimum of 5 fails. The good sources are the targets divided by 10.
  Fill(targets, {{1, 10, 0, 0}, {2, 0, 10, 0}, {3, 0, 0, 10}, {4, 5, 5, 5}, {5, 1, 2, 3}});
  VxTrafo3d t;
  VxPointList good;
  Fill(good, {{1, 1, 0, 0}, {2, 0, 1, 0}, {3, 0, 0, 1}, {4, 0.5, 0.5, 0.5}});
  ASSERT_TRUE(t.CalcByControlPoints(&targets, &good, 4, false));
  // Kept from a successful solution, so that the failing call below can be shown to leave real
  // parameters alone and not just the defaults.
  const VxTrafo3d before(t);

  // Too few common points: status 1 and the parameters untouched.
  EXPECT_FALSE(t.CalcByControlPoints(&targets, &good, 5, false));
  EXPECT_EQ(t.GetStatus(), Trafo3dTooFewPoints);
  EXPECT_EQ(t.m_dScale, before.m_dScale);
  EXPECT_TRUE(t.m_Translation == before.m_Translation);
  EXPECT_TRUE(t.m_Reduction == before.m_Reduction);
  EXPECT_EQ(t.m_Rotation.GetElem(1, 2), before.m_Rotation.GetElem(1, 2));
  // A missing list counts as no common points, so even a minimum of 1 is not met, and the common
  // point count drops to 0.
  EXPECT_FALSE(t.CalcByControlPoints(nullptr, &good, 1, false));
  EXPECT_EQ(t.GetStatus(), Trafo3dTooFewPoints);
  EXPECT_EQ(t.GetCommonPointCount(), 0);

  // Degenerate sources: all at one place, two points, points on a line
  // (along an axis or slanted, exactly or to the last bit).
  const std::vector<std::vector<Pt>> degenerate = {
      {{1, 2, 2, 2}, {2, 2, 2, 2}, {3, 2, 2, 2}, {4, 2, 2, 2}},
      {{1, 0, 0, 0}, {2, 1, 1, 1}},
      {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 2, 0, 0}, {4, 7, 0, 0}},
      {{1, 1, 2, 3}, {2, 2, 4, 6}, {3, 3, 6, 9}, {4, -1, -2, -3}, {5, 0.1, 0.2, 0.3}},
      {{1, 0.1, 0.7, 1.3}, {2, 0.2, 1.4, 2.6}, {3, 0.3, 2.1, 3.9}},
  };
  Similarity some;
  some.s = 1.3;
  some.R = Eigen::AngleAxisd(2.1, Eigen::Vector3d(-1, 2, 0.5).normalized()).toRotationMatrix();
  some.t = Eigen::Vector3d(-7, 8, 9);
  for (size_t i = 0; i < degenerate.size(); ++i) {
    VxPointList sources, images;
    Fill(sources, degenerate[i]);
    some.Map(sources, images);
    // The minimum is 2 so that the two-point set also gets past the count check. The status then
    // shows that the geometry was refused, not the number of points.
    EXPECT_FALSE(t.CalcByControlPoints(&images, &sources, 2, false)) << i;
    EXPECT_EQ(t.GetStatus(), Trafo3dBadPointCombination) << i;
  }

  // A thin but proper triangle still solves.
  VxPointList thin, thinTargets;
  // The triangle is 1 long and 0.001 high. It guards the other side of the collinearity test: a
  // threshold made too coarse would refuse this set as a line. The rotation tolerance below is ten
  // times wider than for well-shaped sets.
  Fill(thin, {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 0.5, 1e-3, 0}});
  Similarity truth;
  truth.s = 2;
  truth.R = Eigen::AngleAxisd(0.4, Eigen::Vector3d(1, 2, 3).normalized()).toRotationMatrix();
  truth.Map(thin, thinTargets);
  ASSERT_TRUE(t.CalcByControlPoints(&thinTargets, &thin, 3, false));
  EXPECT_LT((RotationBlock(t.m_Rotation) - truth.R).cwiseAbs().maxCoeff(), 1e-9);
}

TEST(VxTrafo3d, UnitScaleUsesScaleOneForTheRotationOnly) {
  VxPointList sources, targets;
  Fill(sources, {{1, 1, 0, 0}, {2, 0, 1, 0}, {3, 0, 0, 1}, {4, 1, 1, 1}});
  Similarity truth;
  truth.R = Eigen::AngleAxisd(0.7, Eigen::Vector3d::UnitZ()).toRotationMatrix();
  truth.t = Eigen::Vector3d(5, 5, 5);
  truth.Map(sources, targets);
  VxTrafo3d t;
  // Scale 1: the result is the rotation.
  ASSERT_TRUE(t.CalcByControlPoints(&targets, &sources, 3, true));
  EXPECT_LT((RotationBlock(t.m_Rotation) - truth.R).cwiseAbs().maxCoeff(), 1e-10);
  // Scale 3: the stored scale is the computed one, the matrix no rotation.
  VxPointList scaledTargets;
  truth.s = 3;
  truth.Map(sources, scaledTargets);
  ASSERT_TRUE(t.CalcByControlPoints(&scaledTargets, &sources, 3, true));
  EXPECT_NEAR(t.m_dScale, 3, 1e-10);
  // A rotation has determinant 1. With the unit scale option, m_Rotation can thus be used as a
  // rotation only if the data really have scale 1, although m_dScale is right in both cases.
  EXPECT_GT(std::fabs(RotationBlock(t.m_Rotation).determinant() - 1), 0.1);
}

// Against Eigen's Umeyama solution on random data with noise: the same least
// squares optimum, so scale and rotation agree closely.
TEST(VxTrafo3d, AgreesWithUmeyama) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> count(3, 50);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int run = 0; run < 300; ++run) {
    const int n = count(rng);
    // Runs 0, 3, 6, ... are coplanar, 100 of the 300.
    const Layout layout = run % 3 == 0 ? Layout::Coplanar : Layout::General;
    VxPointList sources, targets;
    RandomSources(sources, n, layout, rng);
    Similarity truth;
    // The exponent runs from -2 to 2, so scales lie between 0.01 and 100, spread evenly over the
    // orders of magnitude.
    truth.s = std::pow(10.0, -2 + 4 * unit(rng));
    truth.R = RandomRotation(rng);
    // Each component stays within a million units. The extra random factor makes smaller shifts
    // more frequent, while large ones test the loss of digits when coordinates are far from the
    // origin.
    truth.t = Eigen::Vector3d(unit(rng) - 0.5, unit(rng) - 0.5, unit(rng) - 0.5) * 2e6 * unit(rng);
    truth.Map(sources, targets);
    // Noise up to 1 % of the target extent.
    const double noise = 0.01 * unit(rng) * 100 * truth.s;
    // A third of the noise bound is the standard deviation, so nearly all errors stay within the
    // bound.
    std::normal_distribution<double> g(0, noise / 3);
    for (VxPoint* q = targets.First(); q; q = q->Next()) {
      q->X += g(rng);
      q->Y += g(rng);
      q->Z += g(rng);
    }

    Eigen::Matrix3Xd src(3, n), dst(3, n);
    int i = 0;
    // Columns are paired by position, not by id. This relies on Map appending one target per
    // source in the same order.
    for (const VxPoint *p = sources.First(), *q = targets.First(); p; p = p->Next(), q = q->Next(), ++i) {
      src.col(i) = Position(*p);
      dst.col(i) = Position(*q);
    }
    const Eigen::Matrix4d ref = Eigen::umeyama(src, dst, true);
    // The upper left block is scale times rotation. The columns of a rotation have length 1, so
    // the length of any column is the scale, and dividing by it leaves the rotation.
    const double refScale = ref.block<3, 3>(0, 0).col(0).norm();
    const Eigen::Matrix3d refRotation = ref.block<3, 3>(0, 0) / refScale;

    VxTrafo3d t;
    ASSERT_TRUE(t.CalcByControlPoints(&targets, &sources, 3, false)) << run;
    // The ratio is compared instead of the difference because the scales span four orders of
    // magnitude.
    EXPECT_NEAR(t.m_dScale / refScale, 1, 1e-8) << run;
    EXPECT_LT((RotationBlock(t.m_Rotation) - refRotation).cwiseAbs().maxCoeff(), 1e-8) << run;
  }
  // Collinear sets and two points have no determined rotation.
  for (int n : {2, 3, 7, 30}) {
    VxPointList sources, targets;
    RandomSources(sources, n, Layout::Collinear, rng);
    Similarity truth;
    truth.s = 2;
    truth.R = RandomRotation(rng);
    truth.Map(sources, targets);
    VxTrafo3d t;
    EXPECT_FALSE(t.CalcByControlPoints(&targets, &sources, 2, false)) << n;
    EXPECT_EQ(t.GetStatus(), Trafo3dBadPointCombination) << n;
  }
}

TEST(VxTrafo3d, RejectingTransformFlagsBlendsAndCounts) {
  VxTrafo3d t;
  SetDoubling(t);
  VxPointList targets, sources, good, rejected, rejectedTargets;
  // Partners of 1 (exact), 2 (off by 3 in Y), 3 (off by 4 in Z, a control
  // point in Z); 4 has no partner.
  Fill(targets, {{1, 12, 2, 2}, {2, 14, 3, 0}, {3, 10, 0, 6}});
  // Control flags are bits per coordinate: 4 marks Z here, and 1 marks X in the tests below.
  targets.Find(3u)->ControlFlags = 4;
  Fill(sources, {{1, 1, 1, 1}, {2, 2, 0, 0}, {3, 0, 0, 1}, {4, 5, 5, 5}});
  // All bits are set on the sources to show that they do not survive: a point with a partner ends
  // up with its partner's flags, one without partner with 0.
  for (VxPoint* p = sources.First(); p; p = p->Next()) p->ControlFlags = 7;
  VxPointIndex index(&targets);
  index.Build();

  // The doubling gives (12, 2, 2), (14, 0, 0), (10, 0, 2) and (20, 10, 10), so the residuals are
  // 0, 3 and 4 and the limit of 3.5 splits 2 from 3. The source list is emptied into the two
  // result lists.
  EXPECT_TRUE(t.Transform(&good, &rejected, &rejectedTargets, &sources, 3.5, index, 0.5));
  EXPECT_TRUE(sources.IsEmpty());
  EXPECT_EQ(Ids(good), "1 2 4");
  EXPECT_EQ(Ids(rejected), "3");
  EXPECT_EQ(Ids(rejectedTargets), "3");
  // The list receives a copy of the partner; the target itself stays in its own list.
  EXPECT_NE(rejectedTargets.First(), targets.Find(3u));
  const VxPoint* p2 = good.Find(2u);
  EXPECT_EQ(p2->Dy, 3);
  EXPECT_EQ(p2->Y, 1.5);  // halfway between 0 and 3
  EXPECT_EQ(p2->ControlFlags, 0);
  const VxPoint* p3 = rejected.First();
  EXPECT_EQ(p3->Dz, 4);
  EXPECT_EQ(p3->Z, 6);  // a control coordinate is taken over
  EXPECT_EQ(p3->ControlFlags, 4);
  EXPECT_EQ(good.Find(4u)->ControlFlags, 0);
  EXPECT_EQ(good.Find(4u)->X, 20);
  for (const VxPointList* l : {&good, &rejected})
    for (const VxPoint* p = l->First(); p; p = p->Next()) {
      EXPECT_TRUE(p->IsFlagSet(VxTrafo3dWrittenFlag));
      EXPECT_EQ(p->IsFlagSet(VxTrafo3dRejectedFlag) != 0, l == &rejected);
    }
  // Only accepted points make the RMS values; the largest residual may be a
  // rejected one.
  EXPECT_EQ(t.GetResidualCount(), 3);
  EXPECT_EQ(t.GetRmsX(), 0);
  // Accepted are 1, 2 and 4, with Y residuals 0, 3 and none. Point 4 still counts, so the value is
  // the root of 9 / 3.
  EXPECT_DOUBLE_EQ(t.GetRmsY(), std::sqrt(3.0));
  EXPECT_EQ(t.GetRmsZ(), 0);
  EXPECT_EQ(t.GetMaxResidualPoint(), p3);

  // maxResidual 0 rejects every point with a residual; points without
  // partner pass.
  VxPointList again, good0, rejected0;
  Fill(again, {{1, 1, 1, 1}, {2, 2, 0, 0}, {4, 5, 5, 5}});
  t.Transform(&good0, &rejected0, nullptr, &again, 0, index, 0);
  EXPECT_EQ(Ids(good0), "1 4");
  EXPECT_EQ(Ids(rejected0), "2");

  // An empty source list: RMS 0, count 1, no largest point.
  VxPointList none;
  // Both result lists still hold points from the call before, so the statistics must come from
  // this call's sources alone and drop the earlier largest point.
  t.Transform(&good0, &rejected0, nullptr, &none, 1, index, 0);
  EXPECT_EQ(t.GetResidualCount(), 1);
  EXPECT_EQ(t.GetRmsY(), 0);
  EXPECT_EQ(t.GetMaxResidualPoint(), nullptr);
}

TEST(VxTrafo3d, WeightIsClampedAndControlCoordinatesWin) {
  VxTrafo3d t;
  SetDoubling(t);
  VxPointList targets;
  Fill(targets, {{5, 20, 14, 16}});
  targets.First()->ControlFlags = 1;
  VxPointIndex index(&targets);
  index.Build();
  // Source (1, 2, 3) maps to (12, 4, 6).
  const struct {
    // The weight is the target's share: 0.8 gives Y = 0.2 * 4 + 0.8 * 14 = 12. A weight of -1 must
    // act like 0 and 2 like 1.
    double weight, y, z;
  } cases[] = {{0.8, 0.2 * 4 + 0.8 * 14, 0.2 * 6 + 0.8 * 16}, {-1, 4, 6}, {0, 4, 6}, {2, 14, 16}, {1, 14, 16}};
  for (const auto& c : cases) {
    VxPointList sources, good, rejected;
    Fill(sources, {{5, 1, 2, 3}});
    // The huge limit keeps the point out of the rejected list, although its residual is (8, 10,
    // 10).
    t.Transform(&good, &rejected, nullptr, &sources, 1e9, index, c.weight);
    const VxPoint* p = good.First();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->X, 20) << c.weight;
    EXPECT_DOUBLE_EQ(p->Y, c.y) << c.weight;
    EXPECT_DOUBLE_EQ(p->Z, c.z) << c.weight;
    // The residual is target minus transformed source, 20 - 12, taken before the control
    // coordinate replaces X.
    EXPECT_EQ(p->Dx, 8);
  }
}

TEST(VxTrafo3d, CopyingTransformAppendsUnmatchedTargetsAndSorts) {
  VxTrafo3d t;
  SetDoubling(t);
  VxPointList in, targets;
  Fill(in, {{3, 0, 0, 1}, {1, 1, 1, 1}, {2, 2, 0, 0}, {9, 1, 0, 0}});
  Fill(targets, {{7, 70, 0, 0}, {1, 12, 2, 2}, {2, 14, 3, 0}, {5, 50, 0, 0}, {3, 11, 0, 2}});
  targets.Find(3u)->ControlFlags = 1;
  targets.Find(7u)->SetFlag(0x4);

  for (bool sorted : {false, true}) {
    VxPointList out;
    Fill(out, {{99, 0, 0, 0}});
    // Attached after the list is filled, so adding point 99 is not counted. Point 99 itself must
    // vanish, because the call replaces the old contents of out.
    EventCounter events(&out);
    EXPECT_TRUE(t.Transform(out, in, &targets, sorted));
    // Unsorted, the input points keep their input order, followed by the unmatched targets 7 and 5
    // in target order.
    EXPECT_EQ(Ids(out), sorted ? "1 2 3 5 7 9" : "3 1 2 9 7 5");
    // The call changes many points but reports them as a single change of the whole list, and
    // leaves notification switched on afterwards.
    EXPECT_EQ(events.changedWholeList, 1);
    EXPECT_EQ(events.other, 0);
    EXPECT_TRUE(out.IsNotifyEnabled());
    // Transformed copies carry the written flag and the residual; the
    // control X of 3 is taken over after the residual was taken.
    const VxPoint* p3 = out.Find(3u);
    EXPECT_EQ(p3->X, 11);
    EXPECT_EQ(p3->Dx, 1);
    EXPECT_EQ(p3->Z, 2);
    EXPECT_TRUE(p3->IsFlagSet(VxTrafo3dWrittenFlag));
    EXPECT_EQ(out.Find(9u)->Dx, 0);
    // Target points the input lacks come unchanged.
    const VxPoint* p7 = out.Find(7u);
    EXPECT_EQ(p7->X, 70);
    EXPECT_EQ(p7->GetFlag(), 0x4);
    // All four input points count; the largest residual points into out.
    EXPECT_EQ(t.GetResidualCount(), 4);
    // Only point 2 has a Y residual, 3. Point 9 counts without having a partner, while the copied
    // targets 7 and 5 do not, hence 9 / 4.
    EXPECT_DOUBLE_EQ(t.GetRmsY(), std::sqrt(9.0 / 4));
    EXPECT_EQ(t.GetMaxResidualPoint(), out.Find(2u));
    events.RemoveFromNotifyParent();
  }
  // A null target list: plain transformed copies.
  VxPointList out;
  t.Transform(out, in, static_cast<const VxPointList*>(nullptr), false);
  EXPECT_EQ(Ids(out), "3 1 2 9");
  EXPECT_EQ(out.First()->Z, 2);
}

TEST(VxTrafo3d, InPlaceTransformAndCommonIds) {
  VxTrafo3d t;
  SetDoubling(t);
  VxPointList list;
  Fill(list, {{1, 1, 2, 3}, {2, 0, 0, 0}});
  // The written and rejected bits and the old residual belong to an earlier transformation and
  // must be reset; the foreign bit 0x1 must survive.
  list.First()->SetFlag(VxTrafo3dWrittenFlag | VxTrafo3dRejectedFlag | 0x1);
  list.First()->Dx = 5;
  EXPECT_TRUE(t.InPlaceTransform(&list));
  EXPECT_FALSE(t.InPlaceTransform(nullptr));
  EXPECT_EQ(list.First()->X, 12);
  EXPECT_EQ(list.First()->Z, 6);
  EXPECT_EQ(list.First()->GetFlag(), 0x1);
  EXPECT_EQ(list.First()->Dx, 0);
  EXPECT_EQ(list.Last()->X, 10);

  VxPointList a, b, other;
  Fill(a, {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}});
  Fill(b, {{3, 0, 0, 0}, {8, 0, 0, 0}, {1, 0, 0, 0}, {3, 0, 0, 0}});
  Fill(other, {{4, 0, 0, 0}});
  VxIdTable ids;
  // A leftover entry, which the call must clear before it fills the table.
  ids.Add(77);
  // The ids follow the second list, and its repeated 3 is reported twice. SplitByCommonIds
  // differs: there a repeated source finds its partner taken and goes to the unmatched ones.
  VxTrafo3d::GetCommonIds(ids, &a, &b);
  ASSERT_EQ(ids.Size(), 3);
  EXPECT_EQ(ids[0], 3u);
  EXPECT_EQ(ids[1], 1u);
  EXPECT_EQ(ids[2], 3u);
  t.GetCommonIds(ids, &other, &b);
  EXPECT_EQ(ids.Size(), 0);
  t.GetCommonIds(ids, nullptr, &b);
  EXPECT_EQ(ids.Size(), 0);
}
