// Coordinate systems, views, arcs, prompts and command text typed into the
// host.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/common/AcDbUcs.h"
#include "cad/common/AcEdPrompts.h"
#include "cad/common/AcGeArc.h"
#include "cad/common/tests/CadCommonTestSupport.h"
#include "core/base/VxCLocale.h"
#include "core/geometry/VxPlane.h"
#include "mfcutil/window/VxAcadKeepFocus.h"

using cadcommontest::Printed;

namespace {

// The default tolerance absorbs rounding such as cos(pi / 2), which is about 6e-17 and not 0.
void expectNear(const AcGePoint3d& a, const AcGePoint3d& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Builds the axes directly: x at the given angle, y a quarter turn further, z unchanged. With pi /
// 2 and the origin (10, 0, 0), the local point (1, 0, 0) lies at (10, 1, 0) in the world.
AcGeMatrix3d rotatedAboutZ(double angle, const AcGePoint3d& origin = AcGePoint3d(0, 0, 0)) {
  AcGeMatrix3d ucs;
  ucs.setCoordSystem(origin, AcGeVector3d(std::cos(angle), std::sin(angle), 0),
                     AcGeVector3d(-std::sin(angle), std::cos(angle), 0), AcGeVector3d(0, 0, 1));
  return ucs;
}

}  // namespace

TEST(AcGeAtan2, QuadrantsAndTinyValues) {
  struct Case {
    double y, x, angle;
  };
  // Besides the quadrants the table holds the extremes. A ratio of 1e305 counts as vertical, while
  // 1e-290 over 1e-295 is only five decades apart and must give the true angle, atan(1e5).
  const Case cases[] = {
      {0, 0, 0},
      {1, 0, M_PI / 2},
      {-1, 0, -M_PI / 2},
      {1e-301, 1e-302, 0},  // both below the limit
      {1, 1, M_PI / 4},
      {1, -1, 3 * M_PI / 4},
      {-1, -1, -3 * M_PI / 4},
      {-1, 1, -M_PI / 4},
      {0, -1, M_PI},
      {1e10, 1e-295, M_PI / 2},  // more than 300 decades apart
      {-1e10, -1e-295, -M_PI / 2},
      {1e-290, 1e-295, std::atan(1e5)},
  };
  for (const Case& c : cases) EXPECT_NEAR(AcGeAtan2(c.y, c.x), c.angle, 1e-12) << c.y << " " << c.x;
}

TEST(AcGeArcFromBulge, HalfQuarterAndFailingSegments) {
  struct Case {
    AcGePoint3d a, b;
    double bulge;
    // The status is 0 for an arc, 1 for a straight segment with bulge 0, -1 for two equal points
    // and -2 for end points at different heights.
    int status;
    AcGePoint3d centre;
    double radius, start, end;
  };
  // A bulge is the tangent of a quarter of the swept angle: 90 degrees give tan(22.5 degrees), and
  // a half circle gives tan(45 degrees) = 1.
  const double q = std::tan(M_PI / 8);  // a quarter circle
  // For q the chord of 2 gives the radius sqrt(2) and a centre 1 beside the chord. From (1, 1) the
  // ends lie at 225 and 315 degrees. A negative bulge moves the centre to the other side and swaps
  // the ends, so the angles still run counterclockwise. A height difference of 1e-11 is tolerated
  // and averaged into the centre.
  const Case cases[] = {
      {{0, 0, 0}, {2, 0, 0}, 1, 0, {1, 0, 0}, 1, M_PI, 0},
      {{0, 0, 0}, {2, 0, 0}, -1, 0, {1, 0, 0}, 1, 0, M_PI},
      {{0, 0, 5}, {2, 0, 5}, q, 0, {1, 1, 5}, std::sqrt(2.0), 5 * M_PI / 4, 7 * M_PI / 4},
      {{0, 0, 0}, {2, 0, 0}, -q, 0, {1, -1, 0}, std::sqrt(2.0), M_PI / 4, 3 * M_PI / 4},
      {{0, 0, 0}, {2, 0, 1e-11}, 1, 0, {1, 0, 5e-12}, 1, M_PI, 0},
      {{0, 0, 0}, {2, 0, 0}, 0, 1, {}, 0, 0, 0},
      {{0, 0, 5}, {2, 0, 6}, 1, -2, {}, 0, 0, 0},
      {{0, 0, 0}, {2, 0, 1}, 1, -2, {}, 0, 0, 0},
      {{3, 4, 0}, {3, 4, 0}, 1, -1, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    AcGePoint3d centre;
    double radius = 0, start = 0, end = 0;
    ASSERT_EQ(AcGeArcFromBulge(c.a, c.b, c.bulge, centre, radius, start, end), c.status) << c.bulge;
    // On any other status no arc was found, so the outputs are not looked at.
    if (c.status != 0) continue;
    expectNear(centre, c.centre, 1e-12);
    EXPECT_NEAR(radius, c.radius, 1e-12);
    EXPECT_NEAR(start, c.start, 1e-12);
    EXPECT_NEAR(end, c.end, 1e-12);
  }
}

TEST(AcGeArcToPoints, QuarterArcInFourSegmentsAndAxisFrames) {
  AcGePoint3dArray points;
  // Four segments need five points. The normal of length 3 must not stretch the radius 2: the
  // first point is at x = 1 + 2, and the middle one at 45 degrees is sqrt(2) from the centre in x
  // and y.
  AcGeArcToPoints(points, 4, AcGePoint3d(1, 1, 1), AcGeVector3d(0, 0, 3), 2, 0, M_PI / 2);
  ASSERT_EQ(points.length(), 5);
  expectNear(points[0], AcGePoint3d(3, 1, 1));
  expectNear(points[2], AcGePoint3d(1 + std::sqrt(2.0), 1 + std::sqrt(2.0), 1));
  expectNear(points[4], AcGePoint3d(1, 3, 1));
  // The start above the end sweeps through 2 pi; the normal's frame sets the x axis.
  AcGeArcToPoints(points, 2, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, -1), 1, 3 * M_PI / 2, M_PI / 2);
  ASSERT_EQ(points.length(), 3);
  // The end is raised by a full turn, so the sweep runs from 270 to 450 degrees and its middle is
  // at 360, on the x axis of the frame. For the normal (0, 0, -1) that axis is (-1, 0, 0).
  expectNear(points[1], AcGePoint3d(-1, 0, 0));
  // A negative segment count empties the array, which still held the three points from before.
  AcGeArcToPoints(points, -1, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 1, 0, 1);
  EXPECT_EQ(points.length(), 0);

  AcGeVector3d x, y;
  // A normal near the world z axis takes its x axis from world y cross normal, any other from
  // world z cross normal. That is why (0, 0, 1) gives the world axes and (1, 0, 0) gives y and z.
  AcGeArbitraryAxis(AcGeVector3d(0, 0, 1), x, y);
  EXPECT_TRUE(x.isEqualTo(AcGeVector3d(1, 0, 0)));
  EXPECT_TRUE(y.isEqualTo(AcGeVector3d(0, 1, 0)));
  AcGeArbitraryAxis(AcGeVector3d(1, 0, 0), x, y);
  EXPECT_TRUE(x.isEqualTo(AcGeVector3d(0, 1, 0)));
  EXPECT_TRUE(y.isEqualTo(AcGeVector3d(0, 0, 1)));

  EXPECT_NEAR(AcGeMatrixEdgeLength(AcGeMatrix3d::scaling(2.5)), 2.5, 1e-12);
}

TEST(Ucs, TemporaryWorldNormalsPlanesAndConversions) {
  cadhost::TestHost t;
  const AcGeMatrix3d turned = rotatedAboutZ(M_PI / 2, AcGePoint3d(10, 0, 0));
  AcDbSetCurrentUcs(turned);
  {
    // The constructor saves the current system and switches to the world; the destructor at the
    // closing brace puts the saved one back.
    AcDbTemporaryWcs world;
    EXPECT_TRUE(world.IsSavedUcsNotWorld());
    AcGeMatrix3d now;
    AcDbGetCurrentUcs(now);
    EXPECT_TRUE(now.isEqualTo(AcGeMatrix3d::kIdentity));
  }
  AcGeMatrix3d back;
  AcDbGetCurrentUcs(back);
  EXPECT_TRUE(back.isEqualTo(turned));

  expectNear(AcEdUcsToWcs(AcGePoint3d(1, 0, 0)), AcGePoint3d(10, 1, 0));
  const AcGePoint3d& ucsPoint = AcEdWcsToUcs(AcGePoint3d(10, 1, 0));
  expectNear(ucsPoint, AcGePoint3d(1, 0, 0));
  // The local y axis points along world -x, so (0, 2, 0) lands at 10 - 2 = 8 on the world x axis.
  AcGePoint3d p(0, 2, 0);
  AcEdUcsToWcsInPlace(p);
  expectNear(p, AcGePoint3d(8, 0, 0));
  AcEdWcsToUcsInPlace(p);
  expectNear(p, AcGePoint3d(0, 2, 0));

  AcDbSetWcs();
  // Nothing had to be switched this time, so the flag is false.
  AcDbTemporaryWcs inWorld;
  EXPECT_FALSE(inWorld.IsSavedUcsNotWorld());

  EXPECT_TRUE(AcDbSetUcsFromNormal(AcGePoint3d(1, 2, 3), AcGeVector3d(1, 0, 0)));
  AcGeVector3d z;
  EXPECT_TRUE(AcDbGetUcsZAxis(z).isEqualTo(AcGeVector3d(1, 0, 0)));
  // The frame for the normal (1, 0, 0) has world y as its x axis, so one unit along it leads from
  // (1, 2, 3) to (1, 3, 3).
  expectNear(AcEdUcsToWcs(AcGePoint3d(1, 0, 0)), AcGePoint3d(1, 3, 3));

  // A plane z = 5 whose normal is not a unit vector.
  VxPlane plane;
  // 2z - 10 = 0 describes the plane z = 5. The normal must be brought to length 1, or the origin
  // would come out at the wrong height.
  plane.C() = 2;
  plane.D() = -10;
  EXPECT_TRUE(AcDbSetUcsFromPlane(&plane));
  expectNear(AcEdUcsToWcs(AcGePoint3d(1, 1, 0)), AcGePoint3d(1, 1, 5));
  EXPECT_TRUE(AcDbGetUcsZAxis(z).isEqualTo(AcGeVector3d(0, 0, 1)));
  EXPECT_FALSE(AcDbSetUcsFromPlane(nullptr));
  // A plane just constructed has no usable normal and is refused like a null pointer.
  const VxPlane none;
  EXPECT_FALSE(AcDbSetUcsFromPlane(&none));
}

TEST(Views, CameraOfTheCurrentViewportAndItsTwist) {
  cadhost::TestHost t;
  ASSERT_TRUE(t.editor().applyView("position=0,0,10 target=0,0,0 up=0,1,0 width=40 height=30"));
  AcGePoint3d position, target;
  AcGeVector3d up;
  double width = 0, height = 0;
  ASSERT_TRUE(AcGsGetCurrentViewParameters(&position, &target, &up, &width, &height));
  expectNear(position, AcGePoint3d(0, 0, 10));
  EXPECT_DOUBLE_EQ(width, 40);
  EXPECT_DOUBLE_EQ(height, 30);
  // Each output may be null, so a caller can ask for just the values it needs.
  EXPECT_TRUE(AcGsGetCurrentViewParameters(nullptr, nullptr, nullptr, nullptr, nullptr));
  AcGeVector3d direction;
  // Starts at 1, so a twist that was never written would fail the check for 0.
  double twist = 1;
  ASSERT_TRUE(AcGsGetViewDirectionAndTwist(&direction, &twist));
  // The direction leads from the target to the camera and has length 1, although the two are 10
  // apart.
  EXPECT_TRUE(direction.isEqualTo(AcGeVector3d(0, 0, 1)));
  // remainder folds full turns away, so 0 and 2 pi are both accepted.
  EXPECT_NEAR(std::remainder(twist, 2 * M_PI), 0, 1e-12);
  // Only the up vector is changed, from y to x, which turns the view by a quarter.
  ASSERT_TRUE(t.editor().applyView("up=1,0,0"));
  ASSERT_TRUE(AcGsGetViewDirectionAndTwist(nullptr, &twist));
  EXPECT_NEAR(twist, -M_PI / 2, 1e-12);
}

TEST(AcEdGetKeywordIndex, PromptLayoutEnterAndAnswers) {
  cadhost::TestHost t;
  struct Case {
    const char* prompt;
    const char* answer;
    bool result;
    int index;
    const char* shown;
  };
  // "Nein" is keyword 0 and the default in angle brackets, so Enter returns it, and case does not
  // matter in the answer. A prompt ending in a colon gets one space; one without gets a colon and
  // two spaces.
  const Case cases[] = {
      {"Weiter:", "", true, 0, "Weiter: <Nein>/Ja \n"},
      {"Weiter: ", "ja", true, 1, "Weiter:  <Nein>/Ja ja\n"},
      {"Weiter?", "Nein", true, 0, "Weiter?:  <Nein>/Ja Nein\n"},
      {"Weiter", "@esc", false, 0, "Weiter:  <Nein>/Ja "},
  };
  for (const Case& c : cases) {
    // Both outputs start with values no case expects, so a call that left them alone would be
    // noticed. Even Esc sets the index to 0.
    bool result = !c.result;
    int index = -1;
    t.AddCommand("Frage", [&] { result = AcEdGetKeywordIndex(index, c.prompt, "Nein Ja"); });
    Printed printed(t);
    EXPECT_TRUE(t.Run(std::string("Frage\n") + c.answer + "\n"));
    EXPECT_EQ(result, c.result) << c.prompt;
    EXPECT_EQ(index, c.index) << c.prompt;
    // Only the beginning is compared, since more text may follow after a cancelled prompt.
    EXPECT_TRUE(printed.take().starts_with(std::string("Befehl: Frage\n") + c.shown)) << c.prompt;
  }
}

TEST(AcEdGetPoint, ToWorldUnderAUcsRotatedAboutZ) {
  cadhost::TestHost t;
  AcDbSetCurrentUcs(rotatedAboutZ(M_PI / 2));
  std::vector<AcGePoint3d> got;
  std::vector<bool> results;
  const AcGePoint3d base(0, 0, 0);
  // Three prompts: converted to the world, left in the current system with a base point, and
  // answered with Enter.
  t.AddCommand("Punkte", [&] {
    AcGePoint3d p(9, 9, 9);
    results.push_back(AcEdGetPoint("Punkt: ", p, nullptr, true));
    got.push_back(p);
    results.push_back(AcEdGetPoint("Punkt: ", p, &base, false));
    got.push_back(p);
    results.push_back(AcEdGetPoint("Punkt: ", p, nullptr, true));
    got.push_back(p);
  });
  // The same input 1,0,0 gives (0, 1, 0) when converted, as the system is turned by 90 degrees,
  // and (1, 0, 0) when not. The empty third line makes the call fail and sets the point to the
  // origin.
  EXPECT_TRUE(t.Run("Punkte\n1,0,0\n1,0,0\n\n"));
  EXPECT_EQ(results, (std::vector<bool>{true, true, false}));
  ASSERT_EQ(got.size(), 3u);
  expectNear(got[0], AcGePoint3d(0, 1, 0));
  expectNear(got[1], AcGePoint3d(1, 0, 0));
  expectNear(got[2], AcGePoint3d(0, 0, 0));
  // Only the second call passes a base point, so exactly one rubber band is drawn.
  EXPECT_EQ(t.GrDrawLog(), std::vector<std::string>{"rubberband 0,0,0"});
}

TEST(AcEdGetRealDefault, DefaultInTheCLocaleEvenUnderAGermanOne) {
  locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
  if (!german) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/setup makes it)";
  // The locale was made only to find out whether it is installed.
  freelocale(german);
  cadhost::TestHost t;
  double value = 2.5;
  std::vector<bool> results;
  t.AddCommand("Radius", [&] {
    // German numbers use a decimal comma. The default must still be shown with a point, and 3.75
    // must be read completely.
    const VxCLocale deutsch(LC_NUMERIC, "de_DE.UTF-8");
    results.push_back(AcEdGetRealDefault("Radius", &value));
    results.push_back(AcEdGetRealDefault("Radius", &value));
    // With no value to fill, the call fails before it prompts, which is why only two prompts are
    // printed below.
    results.push_back(AcEdGetRealDefault("Radius", nullptr));
  });
  Printed printed(t);
  EXPECT_TRUE(t.Run("Radius\n3.75\n\n"));
  // Enter gives false and keeps the value, so false does not mean that value is unusable.
  EXPECT_EQ(results, (std::vector<bool>{true, false, false}));
  EXPECT_DOUBLE_EQ(value, 3.75);
  EXPECT_EQ(printed.take(), "Befehl: Radius\nRadius <2.500000> 3.75\nRadius <3.750000> \n");
}

TEST(VxGetUpperCaseLetter, NthCapital) {
  // Counting starts at 0 and covers capitals only: V, A and T. Past the last one, and for a null
  // name, the result is 0.
  EXPECT_EQ(VxGetUpperCaseLetter("VxAlignText", 0), 'V');
  EXPECT_EQ(VxGetUpperCaseLetter("VxAlignText", 2), 'T');
  EXPECT_EQ(VxGetUpperCaseLetter("VxAlignText", 3), 0);
  EXPECT_EQ(VxGetUpperCaseLetter(nullptr, 0), 0);
}

TEST(AcEdSendCommand, RunsTheCommandAndBeepsOnAHostFailure) {
  cadhost::TestHost t;
  int runs = 0;
  t.AddCommand("VxAlignText", [&] { ++runs; });
  // The trailing space finishes the command name as Enter would, and the command has run by the
  // time the call returns.
  AcEdSendCommand("VxAlignText ");
  EXPECT_EQ(runs, 1);
  Printed printed(t);
  // A null text makes the host call fail, and the beep is the only sign of it.
  AcEdSendCommand(nullptr);
  EXPECT_EQ(printed.take(), "[BEEP]\n");
}

TEST(AcEdCancelCommand, ARunningCommandIsCancelledWithKeepFocusOffMeanwhile) {
  cadhost::TestHost t;
  std::vector<bool> focusWhenSent;
  int result = 0;
  // The host calls this while acedGetPoint waits for input, so the cancel arrives in the middle of
  // a running command.
  t.editor().setInputWait([] {
    AcEdCancelCommand();
    return true;
  });
  // Records the focus setting at the moment the input arrives. It must be off then and on again
  // once the command has ended.
  t.editor().setInputArrivedHandler([&] { focusWhenSent.push_back(IsAcadKeepFocus()); });
  t.AddCommand("Warten", [&] {
    ads_point p;
    result = acedGetPoint(nullptr, "Punkt: ", p);
  });
  EXPECT_TRUE(t.Run("Warten\n"));
  EXPECT_EQ(result, RTCAN);
  EXPECT_EQ(focusWhenSent, std::vector<bool>{false});
  EXPECT_TRUE(IsAcadKeepFocus());
  // The handler refers to focusWhenSent, which is destroyed before t, so both callbacks are taken
  // out first.
  t.editor().setInputWait(nullptr);
  t.editor().setInputArrivedHandler(nullptr);
}
