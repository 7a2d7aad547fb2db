// The plane fit: approximation, adjustment, statistics, write-back, the
// coordinate and perpendicular planes, the log block, the plane system
// matrices and the shared filter; the adjustment against Eigen's QR.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/base/VxFilter.h"
#include "core/base/VxLogfile.h"
#include "core/base/VxStandardNotifier.h"
#include "core/geometry/VxCalcPlane.h"
#include "core/geometry/tests/EigenOracle.h"

namespace {

// The plane of FourPointAdjustment is -x - y + 4z + 1 = 0 before normalising. Its normal has
// length sqrt(1 + 1 + 16), so this factor scales it to length 1.
const double kR18 = 1.0 / std::sqrt(18.0);

// Exposes the used points (the points that passed the filter).
class TestCalcPlane : public VxCalcPlane {
 public:
  using VxCalcPlane::VxCalcPlane;
  // Hands out a mutable reference to the protected list, so a test sees the residuals in Redu1 and
  // the log mask where the fit leaves them.
  VxPointList& Used() { return m_UsedPoints; }
};

// Ids start at 1 on each call and follow the order of the braces. The id filter and the order
// checks rely on this, and filling one list twice would repeat ids.
void Fill(VxPointList& list, std::initializer_list<std::array<double, 3>> xyz) {
  unsigned id = 1;
  for (const auto& p : xyz) list.Add(new VxPoint(id++, p[0], p[1], p[2]));
}

// The sign of the normal counts, so the same plane with all four values negated fails. A tolerance
// of 0 asks for exact values.
void ExpectPlane(const VxPlane& p, double a, double b, double c, double d, double tol = 1e-15) {
  EXPECT_NEAR(p.A(), a, tol);
  EXPECT_NEAR(p.B(), b, tol);
  EXPECT_NEAR(p.C(), c, tol);
  EXPECT_NEAR(p.D(), d, tol);
}

// Counts the events a list sends.
class EventCounter : public VxObserver {
 public:
  explicit EventCounter(VxStandardNotifier* list) : VxObserver(list) {}
  int changedWhole = 0;
  int other = 0;

 protected:
  void Notify(VxNotifyEvent* e) override {
    // A changed event without an object stands for the whole list. An event for a single point
    // lands in the other counter, so a zero there shows that the points were not reported one by
    // one.
    if (e->GetKind() == eVxNotifyChanged && !e->GetObject())
      ++changedWhole;
    else
      ++other;
  }
};

// A filter that counts its destructions.
class CountingFilter : public VxFilter {
 public:
  // One counter serves all instances, and it keeps counting across tests. A test must set it to 0
  // before it relies on the value.
  static int deleted;
  explicit CountingFilter(unsigned minId = 0) : m_minId(minId) {}
  ~CountingFilter() override { ++deleted; }
  // Returns 1 for a point that passes. Ids are unsigned, so the default minimum of 0 lets every
  // object through.
  unsigned int Test(const VxObject* o) const override { return o->GetId() >= m_minId ? 1 : 0; }

 private:
  unsigned m_minId;
};
int CountingFilter::deleted = 0;

// An unset and an empty TMPDIR both fall back to /tmp.
std::string TempPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

}  // namespace

TEST(VxCalcPlane, ThreePoints) {
  TestCalcPlane fit;
  // A new object already reports TooLessPoints, the state before any fit.
  EXPECT_EQ(fit.GetVxPlaneStatus(), VxCalcPlane::TooLessPoints);
  VxPointList points;
  Fill(points, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // The offsets start at 5, so the zeros checked below must have been written by the fit and
  // cannot be left over from construction.
  for (VxPoint* p = points.First(); p; p = p->Next()) p->Dx = p->Dy = p->Dz = p->Redu1 = 5;
  ASSERT_TRUE(fit.CalcPlaneFromFilteredPoints(&points, true, false));
  EXPECT_EQ(fit.GetVxPlaneStatus(), VxCalcPlane::StatusOk);
  EXPECT_STREQ(fit.GetVxPlaneStatusAsText(), "VxCalcPlane::StatusOk");
  ExpectPlane(fit.GetPlane(), 0, 0, 1, 0, 0);
  EXPECT_EQ(fit.GetVxPlaneSigma0(), 0);
  EXPECT_EQ(fit.GetVxPlaneMediumPointDist(), 0);
  ASSERT_EQ(fit.GetPointsInVxPlane()->Count(), 3);
  const VxPointList* lists[] = {&points, &fit.Used(), fit.GetPointsInVxPlane()};
  for (const VxPointList* l : lists) {
    // The absolute values are summed so that offsets of opposite sign cannot cancel to 0.
    for (const VxPoint* p = l->First(); p; p = p->Next())
      EXPECT_EQ(std::fabs(p->Dx) + std::fabs(p->Dy) + std::fabs(p->Dz), 0);
  }
  for (const VxPoint* p = fit.Used().First(); p; p = p->Next()) EXPECT_EQ(p->Redu1, 0);
  // The sign comes from the order of the points: no adjustment with three.
  VxPointList reversed;
  // Swapping the second and third point turns the cross product round: (0, 1, 0) x (1, 0, 0) = (0,
  // 0, -1).
  Fill(reversed, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  ASSERT_TRUE(fit.CalcPlaneFromFilteredPoints(&reversed, false, false));
  ExpectPlane(fit.GetPlane(), 0, 0, -1, 0, 0);
}

TEST(VxCalcPlane, FourPointAdjustment) {
  TestCalcPlane fit;
  VxPointList points;
  // The fitted heights are -0.25, 0.25, 0.25 and 0.75 against the given 0, 0, 0 and 1. That leaves
  // height residuals of +0.25, -0.25, -0.25 and +0.25. Multiplied by the normal's z component 4 /
  // sqrt(18), each becomes a distance of 1 / sqrt(18) with the same sign.
  Fill(points, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 1}});
  points.First()->SetName("P1");
  EventCounter events(&points);
  ASSERT_TRUE(fit.CalcPlaneFromFilteredPoints(&points, true, false));
  // z = -0.25 + 0.25 x + 0.25 y.
  ExpectPlane(fit.GetPlane(), -kR18, -kR18, 4 * kR18, kR18);
  // The squared distances sum to 4 / 18. Sigma0 divides by the 4 points before taking the root and
  // gives 1 / sqrt(18). The medium distance is the root of the undivided sum, 2 / sqrt(18).
  EXPECT_NEAR(fit.GetVxPlaneSigma0(), kR18, 1e-15);
  EXPECT_NEAR(fit.GetVxPlaneMediumPointDist(), 2 * kR18, 1e-15);
  EXPECT_EQ(fit.GetElPlaneMediumPointDist(), fit.GetVxPlaneMediumPointDist());

  // Write-back: one event for the whole list, the offsets in dx, dy, dz.
  EXPECT_EQ(events.changedWhole, 1);
  EXPECT_EQ(events.other, 0);
  const double signs[] = {+1, -1, -1, +1};
  const VxPlane& plane = fit.GetPlane();
  int i = 0;
  const VxPoint* used = fit.Used().First();
  const VxPoint* foot = fit.GetPointsInVxPlane()->First();
  // The given points, the used points and the feet are walked in step. This works because no
  // filter is set, so the three lists have the same length and order.
  for (const VxPoint* p = points.First(); p; p = p->Next(), used = used->Next(), foot = foot->Next(), ++i) {
    const double d = signs[i] * kR18;
    EXPECT_NEAR(plane.Dist(*p), d, 1e-15);
    EXPECT_NEAR(used->Redu1, d, 1e-15);
    // The offset is the signed distance times the unit normal and runs from the foot to the point.
    // Subtracting it from the point therefore gives the foot, as checked for X below.
    EXPECT_NEAR(p->Dx, plane.A() * d, 1e-15);
    EXPECT_NEAR(p->Dy, plane.B() * d, 1e-15);
    EXPECT_NEAR(p->Dz, plane.C() * d, 1e-15);
    EXPECT_EQ(p->Redu1, 0);  // only dx, dy, dz are written back
    EXPECT_EQ(foot->GetId(), p->GetId());
    EXPECT_NEAR(plane.FastDist(*foot), 0, 1e-15);
    EXPECT_NEAR(foot->X, p->X - p->Dx, 1e-15);
  }
  EXPECT_EQ(fit.GetPointsInVxPlane()->First()->GetName(), String("P1"));

  // Without write-back the list gets no event and keeps dx = 0.
  events.changedWhole = 0;
  ASSERT_TRUE(fit.CalcPlaneFromFilteredPoints(&points, false, false));
  EXPECT_EQ(events.changedWhole, 0);
  // The first fit left -1/18 in this Dx (A times the distance). The 0 here shows that a fit clears
  // old offsets even when it writes none back.
  EXPECT_EQ(points.First()->Dx, 0);
}

TEST(VxCalcPlane, DominantComponentComesOutPositive) {
  // The same tilted plane given with points in both orders, for each axis.
  for (int axis = 0; axis < 3; ++axis) {
    // Flipping reverses the order of the five points. The adjusted normal must not take its sign
    // from that order, unlike the plane through just three points.
    for (bool flip : {false, true}) {
      VxPointList points;
      const double uv[][2] = {{0, 0}, {3, 0}, {0, 3}, {3, 3}, {1, 2}};
      unsigned id = 1;
      for (int k = 0; k < 5; ++k) {
        const int j = flip ? 4 - k : k;
        const double u = uv[j][0], v = uv[j][1];
        // The 0.1 on the last point takes the set off an exact plane, so there is something to
        // adjust. It falls on (1, 2) in forward order and on (0, 0) when flipped.
        const double h = 2 + 0.3 * u - 0.2 * v + (k == 4 ? 0.1 : 0.0);
        double c[3];
        // The height goes to the tested axis and u, v to the next two in cyclic order. For axis 1,
        // y = h, z = u and x = v.
        c[axis] = h;
        c[(axis + 1) % 3] = u;
        c[(axis + 2) % 3] = v;
        points.Add(new VxPoint(id++, c[0], c[1], c[2]));
      }
      VxCalcPlane fit;
      ASSERT_TRUE(fit.CalcPlaneFromFilteredPoints(&points, false, false));
      const VxVector& n = fit.GetPlane().GetNorm();
      // VxVector counts from 1, hence axis + 1. Without the 0.1 the component is 1 / sqrt(1 + 0.09
      // + 0.04) = 0.94, so 0.9 leaves room for the disturbed point.
      EXPECT_GT(n[axis + 1], 0.9) << axis << flip;
      EXPECT_NEAR(n.Abs(), 1.0, 1e-15);
    }
  }
}

TEST(VxCalcPlane, FailuresKeepThePreviousPlane) {
  struct Case {
    const char* what;
    // The arrays behind these lists live as long as cases, because the structs are
    // brace-initialised in place. A Case copied to somewhere that outlives cases would refer to
    // dead arrays.
    std::initializer_list<std::array<double, 3>> points;
    bool allowBad;
    VxCalcPlane::eStatus status;
  } cases[] = {
      {"two points", {{0, 0, 0}, {1, 0, 0}}, false, VxCalcPlane::TooLessPoints},
      {"five on a line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}, false, VxCalcPlane::BadPointDistrib},
      {"second distinct point is the last",
       {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {2, 3, 4}},
       false,
       VxCalcPlane::BadPointDistrib},
      {"all coincide", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, false, VxCalcPlane::BadPointDistrib},
      {"third point nearly on the line", {{0, 0, 0}, {1, 0, 0}, {2, 1e-4, 0}}, false, VxCalcPlane::BadPointDistrib},
      // A poor distribution may be allowed, but a line gives no plane.
      {"three on a line, allowed", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, true, VxCalcPlane::BadPointDistrib},
      {"five on a line, allowed",
       {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}},
       true,
       VxCalcPlane::BadPointDistrib},
      {"not finite", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {NAN, 0, 0}}, false, VxCalcPlane::BadPointDistrib},
  };
  for (const Case& c : cases) {
    VxCalcPlane fit;
    VxPointList good;
    Fill(good, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}});
    // This fit on z = 1 gives the object a known plane (0, 0, 1, -1). The check after the failure
    // can then tell a kept plane from a reset one.
    ASSERT_TRUE(fit.CalcPlaneFromFilteredPoints(&good, false, false));
    VxPointList points;
    Fill(points, c.points);
    // A stale offset: the failed fit has to clear it, although it has no new offsets to write.
    points.First()->Dx = 3;
    EXPECT_FALSE(fit.CalcPlaneFromFilteredPoints(&points, true, c.allowBad)) << c.what;
    EXPECT_EQ(fit.GetVxPlaneStatus(), c.status) << c.what;
    ExpectPlane(fit.GetPlane(), 0, 0, 1, -1);
    EXPECT_EQ(points.First()->Dx, 0) << c.what;
    EXPECT_EQ(fit.GetVxPlaneSigma0(), 0) << c.what;
  }

  // With the option, a third point close to the line of the first two is
  // accepted.
  VxCalcPlane fit;
  VxPointList near;
  // The cross product is (1, 0, 0) x (2, 1e-4, 0) = (0, 0, 1e-4). It is short but not zero, so it
  // still normalises to (0, 0, 1).
  Fill(near, {{0, 0, 0}, {1, 0, 0}, {2, 1e-4, 0}});
  ASSERT_TRUE(fit.CalcPlaneFromFilteredPoints(&near, false, true));
  ExpectPlane(fit.GetPlane(), 0, 0, 1, 0);
  // A null list is reported like a list with too few points.
  EXPECT_FALSE(fit.CalcPlaneFromFilteredPoints(nullptr, false, false));
  EXPECT_EQ(fit.GetVxPlaneStatus(), VxCalcPlane::TooLessPoints);
}

TEST(VxCalcPlane, ApproximationPoints) {
  // The positions among the points in plane: the first point, the first
  // one apart from it, the first one off their line (or the last with a
  // poor distribution allowed).
  struct Case {
    const char* what;
    std::initializer_list<std::array<double, 3>> points;
    bool allowBad;
    int expected[3];
  } cases[] = {
      {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, false, {0, 1, 2}},
      {"coincident second, collinear third",
       {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0.1}, {1, 1, 0}},
       false,
       {0, 2, 4}},
      {"nearly on the line, allowed", {{0, 0, 0}, {1, 0, 0}, {2, 1e-4, 0}, {3, 1e-4, 0}}, true, {0, 1, 3}},
  };
  for (const Case& c : cases) {
    VxCalcPlane fit;
    int p[3] = {7, 7, 7};
    EXPECT_FALSE(fit.GetApproximationPoints(p[0], p[1], p[2]));
    VxPointList points;
    Fill(points, c.points);
    ASSERT_TRUE(fit.CalcPlaneFromFilteredPoints(&points, false, c.allowBad)) << c.what;
    ASSERT_TRUE(fit.GetApproximationPoints(p[0], p[1], p[2])) << c.what;
    // Positions count from 0. In the second case point 1 coincides with point 0 and point 3 lies
    // on the line through 0 and 2, which leaves 0, 2, 4. In the third case points 2 and 3 are both
    // too close to the line, so the last one, 3, is taken.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p[i], c.expected[i]) << c.what << " " << i;
    VxCalcPlane copy(fit);
    int q[3] = {};
    ASSERT_TRUE(copy.GetApproximationPoints(q[0], q[1], q[2]));
    EXPECT_EQ(q[2], c.expected[2]);

    // A failed fit has none.
    VxPointList line;
    Fill(line, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // A failed fit withdraws the positions of the earlier successful one, whereas the plane itself
    // is kept after a failure.
    EXPECT_FALSE(fit.CalcPlaneFromFilteredPoints(&line, false, false));
    EXPECT_FALSE(fit.GetApproximationPoints(p[0], p[1], p[2])) << c.what;
  }
}

TEST(VxCalcPlane, FilterSelectsThePoints) {
  TestCalcPlane fit;
  fit.SetCooFilter(new VxFalseFilter);
  VxPointList points;
  Fill(points, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  for (VxPoint* p = points.First(); p; p = p->Next()) p->Dx = p->Dy = p->Dz = 1;
  EXPECT_FALSE(fit.CalcPlaneFromFilteredPoints(&points, true, false));
  EXPECT_EQ(fit.GetVxPlaneStatus(), VxCalcPlane::TooLessPoints);
  EXPECT_EQ(fit.Used().Count(), 0);
  // The offsets are cleared in the whole given list, including points that the filter rejected.
  for (const VxPoint* p = points.First(); p; p = p->Next()) EXPECT_EQ(p->Dx + p->Dy + p->Dz, 0);

  // Points 2 ... 5 only: the outlier 1 is left out and gets no offset.
  fit.SetCooFilter(new CountingFilter(2));
  VxPointList withOutlier;
  Fill(withOutlier, {{5, 5, 9}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}});
  ASSERT_TRUE(fit.CalcPlaneFromFilteredPoints(&withOutlier, true, false));
  ExpectPlane(fit.GetPlane(), 0, 0, 1, -1);
  EXPECT_EQ(fit.Used().Count(), 4);
  EXPECT_EQ(withOutlier.First()->Dz, 0);

  // The coordinate planes do not use the filter and leave it in place.
  ASSERT_TRUE(fit.CalcParallelPlane(5));
  ASSERT_TRUE(fit.CalcPlaneFromFilteredPoints(&withOutlier, false, false));
  EXPECT_EQ(fit.Used().Count(), 4);
  // Passing null removes the filter, so the next fit takes all five points, the outlier included.
  fit.SetCooFilter(nullptr);
  ASSERT_TRUE(fit.CalcPlaneFromFilteredPoints(&withOutlier, false, false));
  EXPECT_EQ(fit.Used().Count(), 5);
}

TEST(VxCalcPlane, CopiesShareOneFilter) {
  CountingFilter::deleted = 0;
  {
    // Created on the heap so that it can be destroyed before the objects that share its filter.
    auto* first = new VxCalcPlane;
    first->SetCooFilter(new CountingFilter(2));
    VxCalcPlane copy(*first);
    VxCalcPlane assigned;
    assigned.SetCooFilter(new CountingFilter(3));
    assigned = copy;
    EXPECT_EQ(CountingFilter::deleted, 1);  // the one assigned held before
    delete first;
    EXPECT_EQ(CountingFilter::deleted, 1);  // still shared by two

    // The shared filter works in every holder.
    VxPointList points;
    Fill(points, {{5, 5, 9}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}});
    ASSERT_TRUE(copy.CalcPlaneFromFilteredPoints(&points, false, false));
    ASSERT_TRUE(assigned.CalcPlaneFromFilteredPoints(&points, false, false));
    ExpectPlane(assigned.GetPlane(), 0, 0, 1, -1);

    // Replacing it in one holder leaves it to the other.
    copy.SetCooFilter(new CountingFilter(0));
    EXPECT_EQ(CountingFilter::deleted, 1);
    // By now this object is the sole holder of the filter with minimum 2. A self-assignment that
    // released the old filter before taking the new one would destroy it and raise the count to 2.
    assigned = assigned;
    VxCalcPlane third(assigned);
    assigned.SetCooFilter(nullptr);
    EXPECT_EQ(CountingFilter::deleted, 1);
    // The last holder lets go here, and only now is the shared filter destroyed.
    third.SetCooFilter(nullptr);
    EXPECT_EQ(CountingFilter::deleted, 2);
  }
  // The third destruction is the filter with minimum 0, which went with copy at the end of the
  // block.
  EXPECT_EQ(CountingFilter::deleted, 3);

  // Setting the filter already held keeps it.
  CountingFilter::deleted = 0;
  {
    VxCalcPlane fit;
    auto* f = new CountingFilter;
    fit.SetCooFilter(f);
    // The object may be the only owner of f, so releasing the old filter first would leave it
    // holding a deleted one.
    fit.SetCooFilter(f);
    EXPECT_EQ(CountingFilter::deleted, 0);
  }
  EXPECT_EQ(CountingFilter::deleted, 1);
}

TEST(VxCalcPlane, CopyTakesResultsAndLists) {
  VxCalcPlane fit;
  VxPointList points;
  Fill(points, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 1}});
  ASSERT_TRUE(fit.CalcPlaneFromFilteredPoints(&points, false, false));
  const VxCalcPlane copy(fit);
  EXPECT_EQ(copy.GetPlane().A(), fit.GetPlane().A());
  EXPECT_EQ(copy.GetVxPlaneSigma0(), fit.GetVxPlaneSigma0());
  EXPECT_EQ(copy.GetVxPlaneMediumPointDist(), fit.GetVxPlaneMediumPointDist());
  EXPECT_EQ(copy.GetVxPlaneStatus(), VxCalcPlane::StatusOk);
  VxCalcPlane assigned;
  assigned = fit;
  EXPECT_EQ(assigned.GetPointsInVxPlane()->Count(), 4);
  // The lists are copied point by point: both objects hold the same number of points, but not the
  // same VxPoint objects.
  EXPECT_NE(assigned.GetPointsInVxPlane()->First(), fit.GetPointsInVxPlane()->First());
}

TEST(VxCalcPlane, CoordinateAndPerpendicularPlanes) {
  struct Case {
    int kind;
    bool ok;
    double a, b, c;
  } cases[] = {{4, true, 0, 0, 1}, {5, true, 1, 0, 0}, {6, true, 0, -1, 0}, {7, false, 0, 0, 0}};
  for (const Case& c : cases) {
    VxCalcPlane fit;
    EXPECT_EQ(fit.CalcParallelPlane(c.kind), c.ok) << c.kind;
    EXPECT_EQ(fit.GetVxPlaneStatus(), c.ok ? VxCalcPlane::StatusOk : VxCalcPlane::TooLessPoints);
    // The coordinate planes pass through the origin, so D is 0. The refused kind 7 leaves the new
    // object with its initial all-zero plane.
    ExpectPlane(fit.GetPlane(), c.a, c.b, c.c, 0, 0);
  }

  const VxPoint p1(1, 0, 0, 0), p2(2, 1, 0, 0);
  VxCalcPlane xy;
  ASSERT_TRUE(xy.CalcParallelPlane(4));
  VxCalcPlane fit;
  // The normal is (p2 - p1) x the given plane's normal: (1, 0, 0) x (0, 0, 1) = (0, -1, 0). The
  // order of the two points therefore decides the sign.
  ASSERT_TRUE(fit.CalcNormalPlane(&xy.GetPlane(), p1, p2));
  ExpectPlane(fit.GetPlane(), 0, -1, 0, 0, 0);
  ASSERT_TRUE(fit.CalcNormalPlane(4, VxPoint(1, 1, 2, 3), VxPoint(2, 1, 5, 7)));
  // (p2 - p1) x (0, 0, 1) = (3, 0, 0): the plane y = 2.
  ExpectPlane(fit.GetPlane(), 1, 0, 0, -1, 0);
  // Kind 6 has the normal (0, -1, 0), and (1, 0, 0) x (0, -1, 0) = (0, 0, -1). Both points have z
  // = 3, which gives D = 3.
  ASSERT_TRUE(fit.CalcNormalPlane(6, VxPoint(1, 1, 2, 3), VxPoint(2, 2, 2, 3)));
  ExpectPlane(fit.GetPlane(), 0, 0, -1, 3, 0);

  // Failures.
  VxCalcPlane untouched;
  // A null plane is refused without touching the status, which stays at its initial value.
  EXPECT_FALSE(untouched.CalcNormalPlane(nullptr, p1, p2));
  EXPECT_EQ(untouched.GetVxPlaneStatus(), VxCalcPlane::TooLessPoints);
  EXPECT_FALSE(fit.CalcNormalPlane(&xy.GetPlane(), p1, p1));
  EXPECT_EQ(fit.GetVxPlaneStatus(), VxCalcPlane::BadPointDistrib);
  // The line from p1 to this point runs along the normal of the xy plane. The cross product is
  // zero, just as with two equal points.
  EXPECT_FALSE(fit.CalcNormalPlane(&xy.GetPlane(), p1, VxPoint(3, 0, 0, 5)));
  EXPECT_EQ(fit.GetVxPlaneStatus(), VxCalcPlane::BadPointDistrib);
  EXPECT_FALSE(fit.CalcNormalPlane(7, p1, p2));
  EXPECT_EQ(fit.GetVxPlaneStatus(), VxCalcPlane::BadPointDistrib);
  ExpectPlane(fit.GetPlane(), 0, 0, -1, 3, 0);
}

TEST(VxCalcPlane, StatusTexts) {
  VxCalcPlane fit;
  const std::pair<int, const char*> cases[] = {
      {0, "VxCalcPlane::StatusOk"},       {1, "VxCalcPlane::TooLessPoints"},  {2, "VxCalcPlane::BadPointDistrib"},
      {3, "VxCalcPlane::BadApproximate"}, {9, "VxCalcPlane::Unknown Status"}, {-1, "VxCalcPlane::Unknown Status"},
  };
  for (const auto& [status, text] : cases) {
    fit.SetVxPlaneStatus(static_cast<VxCalcPlane::eStatus>(status));
    EXPECT_STREQ(fit.GetVxPlaneStatusAsText(), text);
  }
}

TEST(VxCalcPlane, LogBlock) {
  TestCalcPlane fit;
  VxPointList points;
  Fill(points, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 1}});
  points.First()->SetName("Ecke");
  ASSERT_TRUE(fit.CalcPlaneFromFilteredPoints(&points, false, false));
  const std::string path = TempPath("plane.log");
  // Removes the file of an earlier run, so the text read below comes from this call.
  std::remove(path.c_str());
  ASSERT_TRUE(fit.WriteLogfile(String(path.c_str())));
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  const std::size_t start = text.find("3D PLANE DEFINITION");
  ASSERT_NE(start, std::string::npos) << text;
  // The comparison starts at the heading and leaves open what precedes it in the file. The dS
  // column shows 1 / sqrt(18) without a sign, although points 2 and 3 lie on the negative side.
  EXPECT_EQ(text.substr(start),
            "3D PLANE DEFINITION\n"
            "\n"
            "\n"
            "          #                  Name                     X                     Y  "
            "                   Z                       dS\n"
            "          1 \"Ecke\"                                    0                     0"
            "                     0       0.2357022603955159\n"
            "          2 \"\"                                        2                     0"
            "                     0       0.2357022603955159\n"
            "          3 \"\"                                        0                     2"
            "                     0       0.2357022603955159\n"
            "          4 \"\"                                        2                     2"
            "                     1       0.2357022603955159\n"
            "\n");
  // The log mask stays on the used points.
  EXPECT_EQ(fit.Used().GetMask().Size(), 6);
  EXPECT_FALSE(fit.WriteLogfile(String("/nonexistent/folder/plane.log")));
}

TEST(VxCalcPlane, PlaneAndWorldMatrices) {
  VxPointList points;
  // The fixed seed repeats the same points on each run. Another standard library may draw other
  // values from the distributions, so the checks compare against the fitted plane and not against
  // stored numbers.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-50, 50), noise(-0.01, 0.01);
  for (unsigned id = 1; id <= 30; ++id) {
    const double x = u(rng), y = u(rng);
    points.Add(new VxPoint(id, x, y, 12 + 0.4 * x - 0.7 * y + noise(rng)));
  }
  VxCalcPlane fit;
  ASSERT_TRUE(fit.CalcPlaneFromFilteredPoints(&points, false, false));
  VxMatrix toWorld, toPlane;
  ASSERT_TRUE(fit.GetPlaneToWorldMatrix(toWorld));
  ASSERT_TRUE(fit.GetWorldToPlaneMatrix(toPlane));
  ASSERT_EQ(toWorld.GetZeilen(), 4);
  ASSERT_EQ(toPlane.GetSpalten(), 4);
  // Columns Ax, Ay, N and the foot of the origin.
  const VxPlane& plane = fit.GetPlane();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(toWorld[i][3], plane.GetNorm()[i], 1e-15);
    EXPECT_NEAR(toWorld[i][4], -plane.D() * plane.GetNorm()[i], 1e-12);
    EXPECT_EQ(toWorld[4][i], 0);
  }
  EXPECT_EQ(toWorld[4][4], 1);
  VxVector ax, ay;
  // The in-plane axes are not determined by the plane alone. The matrix has to take them from this
  // function, and one element of each axis is compared.
  CalcArbitaryAlg(&ax, &ay, plane.GetNorm());
  EXPECT_NEAR(toWorld[1][1], ax[1], 1e-15);
  EXPECT_NEAR(toWorld[2][2], ay[2], 1e-15);
  const VxMatrix product = toWorld * toPlane;
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_NEAR(product[i][j], i == j ? 1 : 0, 1e-13);

  for (const VxPoint* foot = fit.GetPointsInVxPlane()->First(); foot; foot = foot->Next()) {
    // PTrans3D changes the point in place, so a copy is transformed and the foot stays available
    // for comparison.
    VxPoint q(*foot);
    ASSERT_TRUE(toPlane.PTrans3D(&q));
    EXPECT_NEAR(q.Z, 0, 1e-12);
    ASSERT_TRUE(toWorld.PTrans3D(&q));
    EXPECT_NEAR(q.X, foot->X, 1e-12);
    EXPECT_NEAR(q.Y, foot->Y, 1e-12);
    EXPECT_NEAR(q.Z, foot->Z, 1e-12);
  }
  // The world origin goes to the plane's origin in x and y.
  VxPoint origin;
  ASSERT_TRUE(toPlane.PTrans3D(&origin));
  EXPECT_NEAR(origin.X, 0, 1e-12);
  EXPECT_NEAR(origin.Y, 0, 1e-12);
  // The z coordinate in the plane system is the signed distance from the plane, which for the
  // world origin is D.
  EXPECT_NEAR(origin.Z, plane.D(), 1e-12);

  VxCalcPlane empty;
  // The 2 x 2 size marks the matrix: a failed call must leave it as it was, not resize it to 4 x
  // 4.
  VxMatrix keep(2, 2);
  EXPECT_FALSE(empty.GetPlaneToWorldMatrix(keep));
  EXPECT_FALSE(empty.GetWorldToPlaneMatrix(keep));
  EXPECT_EQ(keep.GetZeilen(), 2);
}

// The adjustment is the least-squares fit of the dependent coordinate as a
// linear function of the other two; Eigen's QR gives the reference.
TEST(VxCalcPlaneOracle, AdjustmentIsTheLeastSquaresFitOfTheDependentCoordinate) {
  std::mt19937 rng(42);
  for (int axis = 0; axis < 3; ++axis) {
    for (int trial = 0; trial < 4; ++trial) {
      // Slopes of at most 0.8 keep the h component the largest of the normal (1, -b, -c). That
      // makes h the dependent coordinate, the one the reference solves for.
      std::uniform_real_distribution<double> coord(-300, 300), slope(-0.8, 0.8), noise(-0.5, 0.5);
      const double a = coord(rng), b = slope(rng), c = slope(rng);
      // Gives 6, 23, 40 and 57 points.
      const int n = 6 + 17 * trial;
      oracle::Mat A(n, 3);
      oracle::Vec l(n);
      VxPointList points;
      for (int i = 0; i < n; ++i) {
        // The shifts put the points far from the origin, with e from 700 to 1300 and f from -2300
        // to -1700. The fit must keep its accuracy there too.
        const double e = coord(rng) + 1000, f = coord(rng) - 2000;
        const double h = a + b * e + c * f + noise(rng);
        double xyz[3];
        xyz[axis] = h;
        xyz[(axis + 1) % 3] = e;
        xyz[(axis + 2) % 3] = f;
        points.Add(new VxPoint(static_cast<unsigned>(i + 1), xyz[0], xyz[1], xyz[2]));
        A(i, 0) = 1;
        A(i, 1) = e;
        A(i, 2) = f;
        l(i) = h;
      }
      const oracle::Vec s = oracle::LeastSquares(A, l);
      // h - b e - c f - a = 0, normalised with the h component positive.
      double n3[3];
      n3[axis] = 1;
      n3[(axis + 1) % 3] = -s(1);
      n3[(axis + 2) % 3] = -s(2);
      const double len = std::sqrt(1 + s(1) * s(1) + s(2) * s(2));

      VxCalcPlane fit;
      ASSERT_TRUE(fit.CalcPlaneFromFilteredPoints(&points, true, false));
      const VxPlane& p = fit.GetPlane();
      EXPECT_NEAR(p.A(), n3[0] / len, 1e-10) << axis << " " << trial;
      EXPECT_NEAR(p.B(), n3[1] / len, 1e-10);
      EXPECT_NEAR(p.C(), n3[2] / len, 1e-10);
      EXPECT_NEAR(p.D(), -s(0) / len, 1e-10);

      // Sigma0 and the medium distance from the distances to Eigen's plane.
      double sum = 0;
      for (int i = 0; i < n; ++i) {
        // The residual in h divided by the length of the unnormalised normal gives the
        // perpendicular distance.
        const double d = (l(i) - s(0) - s(1) * A(i, 1) - s(2) * A(i, 2)) / len;
        sum += d * d;
      }
      // The divisor is the number of points n, not the n - 3 redundant observations.
      EXPECT_NEAR(fit.GetVxPlaneSigma0(), std::sqrt(sum / n), 1e-10);
      EXPECT_NEAR(fit.GetVxPlaneMediumPointDist(), std::sqrt(sum), 1e-10);
    }
  }
}
