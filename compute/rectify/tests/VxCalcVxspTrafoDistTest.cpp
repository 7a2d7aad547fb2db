// Plane rectification by distances (the quadrangle from five distances and
// the computation on its corners), the selected pass points, the next point
// to measure and the "VXSP PLANE" protocols.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "compute/project/VxProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "compute/rectify/VxCalcVxspTrafo.h"
#include "compute/rectify/tests/ProtocolText.h"
#include "core/base/VxIdTable.h"
#include "core/model/VxPhoto.h"

namespace {

using namespace rectify_test;

// A convex quadrangle, counter-clockwise.
const double kCorner[4][2] = {{0.0, 0.0}, {4.0, 0.0}, {5.0, 3.0}, {1.0, 2.5}};
// The corner pairs of the six distances.
const int kPair[6][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}};

double Distance(const double a[2], const double b[2]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// Set counts from 1 while kPair counts from 0, hence i + 1. The order is sides 1-2, 2-3, 3-4 and
// 4-1, then diagonals 1-3 and 2-4, which gives 4, 3.1623, 4.0311, 2.6926, 5.8310 and 3.9051. All
// six are filled, so a test has to zero exactly one before the set can be computed.
VxVxspDist AllDistances() {
  VxVxspDist d;
  for (int i = 0; i < 6; ++i) d.Set(i + 1, Distance(kCorner[kPair[i][0]], kCorner[kPair[i][1]]));
  return d;
}

// An id that is not in the list yields NaN. It compares false with everything, so the expectation
// using it fails instead of the test dereferencing a null pointer.
double Corner(VxCalcVxspTrafo& trafo, unsigned int id, int axis) {
  const VxPoint* p = trafo.GetPointsInVxPlane()->Find(id);
  return p ? (axis == 0 ? p->X : p->Y) : std::numeric_limits<double>::quiet_NaN();
}

TEST(VxCalcVxspTrafoDist, QuadrangleFromEveryFiveDistances) {
  // The missing distance, the corner at the origin and the one on +x.
  const struct {
    // Numbered from 1 like the distances in VxVxspDist: 1 to 4 are the sides, 5 and 6 the
    // diagonals.
    int missing;
    // The side between these two corners is among the five given distances in each case. With
    // distance 5 (1-3) missing, for example, side 2-3 lies on the x axis with corner 2 at the
    // origin.
    unsigned int origin, onX;
  } cases[] = {{6, 1, 2}, {3, 1, 2}, {5, 2, 3}, {4, 2, 3}, {1, 3, 4}, {2, 4, 1}};
  for (const auto& c : cases) {
    VxVxspDist dist = AllDistances();
    dist.Set(c.missing, 0.0);
    ASSERT_TRUE(dist.IsValid());
    VxCalcVxspTrafo trafo;
    // Set beforehand so that the check after CalcPoints can see the flag being cleared.
    trafo.SetFitReferencePoints(true);
    ASSERT_TRUE(trafo.CalcPoints(dist)) << c.missing;
    EXPECT_FALSE(trafo.GetFitReferencePoints());
    VxPointList& corners = *trafo.GetPointsInVxPlane();
    ASSERT_EQ(corners.Count(), 4);
    unsigned int id = 1;
    // Walks the list in its own order, so the corners must be stored as 1, 2, 3, 4 and not merely
    // be present.
    for (const VxPoint* p = corners.First(); p; p = p->Next(), ++id) {
      EXPECT_EQ(p->GetId(), id);
      EXPECT_EQ(p->Z, 0.0);
    }
    // Every distance, the missing one too (five fix a quadrangle).
    const VxVxspDist truth = AllDistances();
    for (int i = 0; i < 6; ++i) {
      const unsigned int a = kPair[i][0] + 1, b = kPair[i][1] + 1;
      const double d = std::hypot(Corner(trafo, a, 0) - Corner(trafo, b, 0), Corner(trafo, a, 1) - Corner(trafo, b, 1));
      // The tolerance is relative to the length. With distance 6 zeroed, corners 2 and 4 must
      // still come out 3.9051 apart, although that number was never handed in.
      EXPECT_NEAR(d, truth.Get(i + 1), 1e-12 * truth.Get(i + 1)) << c.missing << " distance " << i + 1;
    }
    // Exact comparison on purpose: the origin and the y of the corner on the axis must be true
    // zeros, not values rounded near zero.
    EXPECT_EQ(Corner(trafo, c.origin, 0), 0.0) << c.missing;
    EXPECT_EQ(Corner(trafo, c.origin, 1), 0.0) << c.missing;
    EXPECT_GT(Corner(trafo, c.onX, 0), 0.0) << c.missing;
    EXPECT_EQ(Corner(trafo, c.onX, 1), 0.0) << c.missing;
    // Counter-clockwise: positive area.
    double area = 0.0;
    // Distances alone cannot tell a quadrangle from its mirror image; the sign of the area can.
    // The index i % 4 + 1 closes the ring from corner 4 back to 1. For kCorner the terms are 0 +
    // 12 + 9.5 + 0 = 21.5, and half of that is the expected 10.75.
    for (unsigned int i = 1; i <= 4; ++i) {
      const unsigned int j = i % 4 + 1;
      area += Corner(trafo, i, 0) * Corner(trafo, j, 1) - Corner(trafo, j, 0) * Corner(trafo, i, 1);
    }
    EXPECT_NEAR(area / 2.0, 10.75, 1e-12) << c.missing;
  }
}

TEST(VxCalcVxspTrafoDist, DistancesThatGiveNoQuadrangle) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  VxVxspDist twoZeros = AllDistances(), none = AllDistances(), tooLong = AllDistances(), nanGiven = AllDistances(),
             nanSixth = AllDistances();
  // A zero means "not given", so this set has only four distances left.
  twoZeros.Set(6, 0.0);
  twoZeros.Set(2, 0.0);
  tooLong.Set(6, 0.0);
  // Side 1-2 of 100 cannot close a triangle with 2-3 (3.16) and 1-3 (5.83). The count of five is
  // right, so the failure must come from the geometry.
  tooLong.Set(1, 100.0);
  nanGiven.Set(6, 0.0);
  // NaN is not zero and therefore counts as given. The set passes the count of five and must be
  // rejected later, as no quadrangle.
  nanGiven.Set(5, nan);
  nanSixth.Set(6, nan);  // six given
  const struct {
    const char* what;
    VxVxspDist dist;
    int status;
  } cases[] = {{"two zeros", twoZeros, CalcVxspNotFiveDistances},
               {"none missing", none, CalcVxspNotFiveDistances},
               {"a side too long", tooLong, CalcVxspNoQuadrangle},
               {"a NaN among five", nanGiven, CalcVxspNoQuadrangle},
               {"a NaN as sixth", nanSixth, CalcVxspNotFiveDistances}};
  for (const auto& c : cases) {
    VxCalcVxspTrafo trafo;
    // A marker point with an id that no corner has: a failed CalcPoints that cleared or refilled
    // the list would be noticed.
    trafo.GetPointsInVxPlane()->Add(new VxPoint(8, 1, 2, 3));
    EXPECT_FALSE(trafo.CalcPoints(c.dist)) << c.what;
    EXPECT_EQ(trafo.GetStatus(), c.status) << c.what;
    // The plane points stay.
    ASSERT_EQ(trafo.GetPointsInVxPlane()->Count(), 1) << c.what;
    VxPhoto photo(1);
    // The photo has no measured corners either, yet the status must still be the one about the
    // distances, not CalcVxspTooLessPoints.
    EXPECT_FALSE(trafo.DoCalcTrafoByDist(&photo, c.dist)) << c.what;
    EXPECT_EQ(trafo.GetStatus(), c.status) << c.what;
  }
}

TEST(VxCalcVxspTrafoDist, MeasuredCornersMapOntoTheQuadrangle) {
  VxPhoto photo(2);
  const double image[4][2] = {{-6.1, -3.2}, {5.4, -4.0}, {7.2, 4.9}, {-3.3, 3.1}};
  for (unsigned int i = 0; i < 4; ++i) photo.GetMeasureList()->Add(new VxPoint(i + 1, image[i][0], image[i][1]));
  // Corners and measurements are paired by id. This id has no corner as its partner and must not
  // influence the result.
  photo.GetMeasureList()->Add(new VxPoint(7, 0.5, 0.5));  // no corner
  VxVxspDist dist = AllDistances();
  // Leaving out distance 6 puts corner 1 at the origin and corner 2 on +x, just where kCorner has
  // them. The results can therefore be compared with kCorner directly, without moving or turning
  // them first.
  dist.Set(6, 0.0);

  VxCalcVxspTrafo trafo;
  VxMatrix shifted(4, 4);
  shifted.SetIdent();
  // Indices start at 1, so this is the x shift of the 4 x 4 matrix. Any matrix other than the
  // identity would do; it makes the reset to the identity visible.
  shifted[1][4] = 5.0;
  trafo.SetTransMat(shifted);
  ASSERT_TRUE(trafo.DoCalcTrafoByDist(&photo, dist));
  EXPECT_EQ(trafo.GetStatus(), CalcVxspOk);
  EXPECT_EQ(trafo.GetPhoto(), &photo);
  EXPECT_TRUE(trafo.GetTransMat().IsIdent());
  for (unsigned int i = 0; i < 4; ++i) {
    const VxPoint in(0, image[i][0], image[i][1]);
    VxPoint out;
    trafo.Transform(&in, &out);
    // Four point pairs determine the eight parameters of a plane projective map, so nothing is
    // left to adjust and the corners are met up to rounding.
    EXPECT_NEAR(out.X, kCorner[i][0], 1e-9) << i;
    EXPECT_NEAR(out.Y, kCorner[i][1], 1e-9) << i;
  }

  // Fewer than four measured corners: no rectification, yet the identity.
  delete photo.GetMeasureList()->Subtract(photo.GetMeasureList()->Find(3));
  // The successful run has already replaced the matrix by the identity, so it must be shifted
  // again for the failing run to prove anything.
  trafo.SetTransMat(shifted);
  // Four measurements remain (1, 2, 4 and 7), but 7 is no corner, so only three count.
  EXPECT_FALSE(trafo.DoCalcTrafoByDist(&photo, dist));
  EXPECT_EQ(trafo.GetStatus(), CalcVxspTooLessPoints);
  EXPECT_TRUE(trafo.GetTransMat().IsIdent());
}

// --- between measurements

TEST(VxCalcVxspTrafoSuggest, NextMeasureAndSelectedPoints) {
  VxCalcVxspTrafo trafo;
  VxPhoto photo(1);
  EXPECT_EQ(trafo.SuggestNextMeasureId(), 0u);  // no photo

  VxPointList pass;
  // The ids are deliberately unsorted, so that list order and smallest id give different answers.
  // Point 3 stays unselected.
  for (unsigned int id : {5u, 3u, 2u, 9u}) {
    VxPoint* p = pass.Add(new VxPoint(id, id, id % 3, 0.0));
    if (id != 3) p->SetFlag(VxCalcVxspTrafo::FlagSelected);
  }
  trafo.GetPassPoints() = pass;
  VxIdTable table;
  // A leftover entry: GetSelectedPointId must replace the table's content, not append to it. The
  // result follows the list order 5, 2, 9.
  table.Add(77);
  EXPECT_EQ(trafo.GetSelectedPointId(&table), 3);
  ASSERT_EQ(table.Size(), 3);
  EXPECT_EQ(table[0], 5u);
  EXPECT_EQ(table[1], 2u);
  EXPECT_EQ(table[2], 9u);
  EXPECT_EQ(trafo.GetSelectedPointId(nullptr), 0);

  // The photo is bound by a computation.
  VxVxspDist none;
  trafo.DoCalcTrafoByDist(&photo, none);
  // Points 5, 2 and 9 are selected and unmeasured, so the 0 shows that a call failing on its
  // distances has not bound the photo.
  EXPECT_EQ(trafo.SuggestNextMeasureId(), 0u);
  VxVxspDist dist = AllDistances();
  dist.Set(6, 0.0);
  // This call cannot rectify either, as no corner is measured, but its distances are valid and it
  // gets far enough to bind the photo.
  trafo.DoCalcTrafoByDist(&photo, dist);
  // The smallest selected id without a measurement, not the first in the list, which is 5.
  EXPECT_EQ(trafo.SuggestNextMeasureId(), 2u);
  for (unsigned int id : {2u, 5u}) photo.GetMeasureList()->Add(new VxPoint(id));
  // Point 3 is smaller and unmeasured too, but it is passed over because it is not selected.
  EXPECT_EQ(trafo.SuggestNextMeasureId(), 9u);
  photo.GetMeasureList()->Add(new VxPoint(9));
  EXPECT_EQ(trafo.SuggestNextMeasureId(), 9u);  // all measured: the largest
  for (VxPoint* p = trafo.GetPassPoints().First(); p; p = p->Next()) p->ClearFlag(VxCalcVxspTrafo::FlagSelected);
  EXPECT_EQ(trafo.SuggestNextMeasureId(), 0u);  // none selected
  trafo.GetPassPoints().Destroy();
  EXPECT_EQ(trafo.SuggestNextMeasureId(), 0u);
}

// --- protocols

class VxspProtocol : public ::testing::Test {
 protected:
  // Declared before the project, so it is destroyed after it and the folder outlives the project
  // that points into it.
  projecttest::TempFolder folder;
  VxProject project;
  VxPhoto photo{3};

  VxspProtocol() {
    // The protocol goes to site.log, beside the project file and with its base name.
    project.SetProjectFilename(folder.Path("site.pro").c_str());
    photo.SetName("IMG_0003.JPG");
  }

  std::string Protocol(const char* from) { return From(ReadText(folder.Path("site.log")), from); }
};

TEST_F(VxspProtocol, ByPointsWithCompensation) {
  const double plane[5][3] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}, {2, 1.5, 0}};
  VxPointList objects;
  for (unsigned int i = 0; i < 5; ++i) {
    objects.Add(new VxPoint(11 + i, plane[i][0], plane[i][1], plane[i][2]));
    // Half the size, moved by the principal point; point 15 off by 4 µm.
    const double dx = i == 4 ? 0.004 : 0.0;
    // Point 12 gets x = 4 / 2 + 0.01 = 2.01. Point 15 gets x = 1 + 0.01 + 0.004 = 1.014 and y =
    // 0.75 - 0.02 - 0.002 = 0.728. Its shift contradicts the other four points, so the fit spreads
    // residuals over all five.
    photo.GetMeasureList()->Add(new VxPoint(11 + i, plane[i][0] / 2 + 0.01 + dx, plane[i][1] / 2 - 0.02 - dx / 2));
  }
  // No pass point has this id: the point is still listed in the protocol, with zero residuals.
  photo.GetMeasureList()->Add(new VxPoint(20, 0.25, 0.5));

  VxCalcVxspTrafo trafo;
  ASSERT_TRUE(trafo.CalcPlaneFromFilteredPoints(&objects, false, false));
  // The principal point is the offset built into the measurements above. The protocol nevertheless
  // prints them uncorrected, point 11 at 0.01 and -0.02.
  trafo.SetDistortCameraParam(VxCamera(1, 24.0, 0.01, -0.02, 0.0, 0.0, 8.0, "Kamera 1"));
  trafo.SetDistortCameraFlag(true);
  ASSERT_TRUE(trafo.DoCalcTrafoByPoints(&photo, false));
  // Needed besides the return value, since DoCalcTrafoByPoints can return true while the status
  // reports a failure.
  ASSERT_EQ(trafo.GetStatus(), CalcVxspOk);
  trafo.WriteLogfile(&project, nullptr);

  const std::string expected =
      "VXSP PLANE by Points\n"
      "\n"
      "PHOTO : 3 - IMG_0003.JPG\n"
      "DISTORTION Compensation: Kamera 1\n"
      "\n"
      "POINT (3D)\n"
      "          #                     X                     Y                     Z                       dx          "
      "             dy                       dz\n"
      "         11                     0                     0                     0                        0          "
      "              0                        0\n"
      "         12                     4                     0                     0                        0          "
      "              0                        0\n"
      "         13                     4                     3                     0                        0          "
      "              0                        0\n"
      "         14                     0                     3                     0                        0          "
      "              0                        0\n"
      "         15                     2                   1.5                     0                        0          "
      "              0                        0\n"
      "\n"
      "MEASUREMENT\n"
      "          #                     X                     Y                       dx                       dy\n"
      "         11                  0.01                 -0.02    -0.001709584905522188     0.002296980850016135\n"
      "         12                  2.01                 -0.02   -0.0006536391513516371   -0.0008562217369298421\n"
      "         13                  2.01                  1.48    -0.001715421271360373     0.002302517321448594\n"
      "         14                  0.01                  1.48   -0.0006362202705536451   -0.0008635504911156389\n"
      "         15                 1.014                 0.728     0.004714861233422685    -0.002879726096667756\n"
      "         20                  0.25                   0.5                        0                        0\n"
      "\n";
  const std::string text = Protocol("VXSP PLANE");
  ExpectSameProtocol(text, expected);
  // The lists keep the columns of the protocol.
  EXPECT_EQ(trafo.GetPassPoints().GetMask().Size(), 7);
  // Five columns: #, X, Y, dx and dy. The seven of the pass points add Z and dz.
  EXPECT_EQ(photo.GetMeasureList()->GetMask().Size(), 5);
}

TEST_F(VxspProtocol, ByDistances) {
  const double image[4][2] = {{-6.1, -3.2}, {5.4, -4.0}, {7.2, 4.9}, {-3.3, 3.1}};
  for (unsigned int i = 0; i < 4; ++i) photo.GetMeasureList()->Add(new VxPoint(i + 1, image[i][0], image[i][1]));
  // The lengths of kCorner, in the order of kPair. The fourth, side 4-1, is the one not given, and
  // the protocol has no line for it.
  VxVxspDist dist(4.0, 3.1622776601683795, 4.0311288741492746, 0.0, 5.8309518948453007, 3.905124837953327);
  VxCalcVxspTrafo trafo;
  ASSERT_TRUE(trafo.DoCalcTrafoByDist(&photo, dist));
  trafo.WriteLogfile(&project, &dist);
  // A second protocol follows the first.
  trafo.WriteLogfile(&project, &dist);

  // The POINT table has only its heading because this computation uses no pass points. The
  // residuals are zero, as four corners are fitted exactly.
  const std::string protocol =
      "VXSP PLANE by Distance\n"
      "\n"
      "PHOTO : 3 - IMG_0003.JPG\n"
      "1 - 2  4\n"
      "2 - 3  3.1622777\n"
      "3 - 4  4.0311289\n"
      "1 - 3  5.8309519\n"
      "2 - 4  3.9051248\n"
      "POINT (3D)\n"
      "          #                     X                     Y                     Z                       dx          "
      "             dy                       dz\n"
      "\n"
      "MEASUREMENT\n"
      "          #                     X                     Y                       dx                       dy\n"
      "          1                  -6.1                  -3.2                        0                        0\n"
      "          2                   5.4                    -4                        0                        0\n"
      "          3                   7.2                   4.9                        0                        0\n"
      "          4                  -3.3                   3.1                        0                        0\n"
      "\n";
  const std::string text = Protocol("VXSP PLANE");
  // The text begins with the first title, so the search starts at 1 to find the second.
  const size_t second = text.find("VXSP PLANE", 1);
  ASSERT_NE(second, std::string::npos);
  // The distance lines are exact (precision 8).
  EXPECT_NE(text.find("\n1 - 2  4\n2 - 3  3.1622777\n3 - 4  4.0311289\n1 - 3  5.8309519\n2 - 4  3.9051248\n"),
            std::string::npos);
  ExpectSameProtocol(text.substr(second), protocol);
  // The second protocol's separator, a line of 132 slashes, stands before its title. Searching
  // backwards from the title finds where the first protocol ends; without this cut the separator
  // would be compared as part of it.
  const size_t header = text.rfind(std::string(132, '/'), second);
  ASSERT_NE(header, std::string::npos);
  ExpectSameProtocol(text.substr(0, header), protocol);
}

TEST(VxspProtocolWithoutPhoto, WritesNothing) {
  projecttest::TempFolder folder;
  VxProject project;
  project.SetProjectFilename(folder.Path("site.pro").c_str());
  VxCalcVxspTrafo trafo;
  // No computation has run, so the trafo has no photo to report on and the log must stay empty.
  trafo.WriteLogfile(&project, nullptr);
  EXPECT_TRUE(ReadText(folder.Path("site.log")).empty());
}

}  // namespace
