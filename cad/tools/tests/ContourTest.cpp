// Contour lines and the fine split of faces, end to end through the host's
// command line: the contour dialog's rules, the planes drawn for a pyramid,
// faces read as triangles, the height text and its mirror keyword, and the
// split command with its width prompt, its refusals and its deletion rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "cad/common/AcDbConnector.h"
#include "cad/tools/AcDbContourMap.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxToolContour.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"

using vexatools::AcDbContourMap;
using vexatools::AsdkContourTextJig;
using vexatools::CDlgContourMap;

namespace {

// Loops build a new one for each case, which starts it with an empty drawing; the entity counts
// below rely on that.
struct Tools {
  cadhost::TestHost t;
  Tools() { EXPECT_TRUE(t.AddModule(vexatools::ModuleInfo())); }
};

AcGePoint3d P(double x, double y, double z) { return {x, y, z}; }

// Database work has to happen inside a command, so the entities are made and appended there. The
// lambda refers to make, which is valid during the run below.
void Draw(cadhost::TestHost& t, const std::function<std::vector<AcDbEntity*>()>& make) {
  t.AddCommand("Make", [&] {
    AcDbConnector connector(true);
    for (AcDbEntity* entity : make()) connector.AppendToModelSpace(entity, true);
  });
  ASSERT_TRUE(t.Run("Make\n"));
}

// A triangle as the hosts store it: (A,B,C,C), all edges visible.
AcDbFace* Triangle(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c) {
  return new AcDbFace(a, b, c, c, true, true, true, true);
}

// A pyramid over x, y in -2 .. 2 from z = low at the base to z = high at
// the apex, as four triangles.
std::vector<AcDbEntity*> Pyramid(double low, double high) {
  const AcGePoint3d apex = P(0, 0, high);
  const AcGePoint3d c[4] = {P(-2, -2, low), P(2, -2, low), P(2, 2, low), P(-2, 2, low)};
  std::vector<AcDbEntity*> faces;
  // The modulo closes the ring: the last face joins corner 3 to corner 0.
  for (int i = 0; i < 4; ++i) faces.push_back(Triangle(c[i], c[(i + 1) % 4], apex));
  return faces;
}

struct Chain {
  AcGePoint3dArray points;
};

// Reads the 3D polylines of the drawing. Each Chain holds its own array of points, so the result
// stays usable after the polyline is closed and even after the host is gone.
std::vector<Chain> Chains(cadhost::TestHost& t) {
  std::vector<Chain> chains;
  for (const AcDbObjectId id : t.All<AcDb3dPolyline>()) {
    const cadhost::ReadOpened<AcDb3dPolyline> polyline(id);
    chains.push_back({polyline->vertexPositions()});
  }
  return chains;
}

// The levels of constant z of the drawn chains, in drawing order.
std::vector<double> Levels(const std::vector<Chain>& chains, int axis = 2) {
  // One point per chain is enough because a chain lies in a single plane. The chain must have at
  // least one point; axis 0 reads x, 1 reads y and other values read z.
  std::vector<double> levels;
  for (const Chain& c : chains) {
    const AcGePoint3d& p = c.points[0];
    levels.push_back(axis == 0 ? p.x : axis == 1 ? p.y : p.z);
  }
  return levels;
}

// Answers for the first showing of the dialog: result=0 closes it to select faces, and the
// selection takes everything. The dialog then comes up again and needs a second answer, which
// Contour supplies.
const std::string kSelect = "@dialog CDlgContourMap result=0\n@select all\n";

// fields are name=value pairs parted by spaces and must include the result: 1 draws the lines, 2
// cancels.
std::string Contour(const std::string& fields) {
  return "VxContourline\n" + kSelect + "@dialog CDlgContourMap " + fields + "\n";
}

// The sizes are asserted first so that the loop cannot read past the shorter vector. The order
// counts as well as the values.
void ExpectLevels(const std::vector<double>& got, const std::vector<double>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9) << i;
}

}  // namespace

TEST(ContourLines, PlanesFollowTheOriginAndTheInterval) {
  struct Case {
    const char* name;
    double low, high;
    std::string fields;
    std::vector<double> levels;
  };
  // With the default origin the planes lie at multiples of the interval: between 0.95 and 1.35,
  // steps of 0.1 give 1.0 to 1.3. With originMode=1 they start at the lowest point, so 0.3 is
  // followed by 1.3, 2.3 and so on up to 4.3, the last below 4.7.
  const Case cases[] = {
      // Planes z = 0 .. 5; the outer two miss the surface.
      {"defaults", 0.3, 4.7, "result=1", {1, 2, 3, 4}},
      // From the lowest point on: 0.3 only touches the base's rim.
      {"lowest point", 0.3, 4.7, "result=1 originMode=1", {1.3, 2.3, 3.3, 4.3}},
      {"tenths", 0.95, 1.35, "result=1 interval=0.1", {1.0, 1.1, 1.2, 1.3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tools tools;
    Draw(tools.t, [&] { return Pyramid(c.low, c.high); });
    ASSERT_TRUE(tools.t.Run(Contour(c.fields)));
    std::vector<double> levels = Levels(Chains(tools.t));
    // The base rim, where a plane runs through it, is left out here.
    levels.erase(std::remove_if(levels.begin(), levels.end(), [&](double z) { return std::abs(z - c.low) < 1e-9; }),
                 levels.end());
    // Compared by position, so the contours must also be drawn from the lowest plane upwards.
    ExpectLevels(levels, c.levels);
    // A level cut meets all four sloping edges of the pyramid. Fewer than four points would mean
    // that the pieces from the single faces were not joined into one chain.
    for (const Chain& chain : Chains(tools.t)) EXPECT_GE(chain.points.length(), 4);
  }
}

TEST(ContourLines, TwoDirectionsAreDrawnInTheirOrder) {
  Tools tools;
  Draw(tools.t, [] { return Pyramid(0.3, 4.7); });
  // The world XY direction is ticked by default, so adding dirWorldYZ gives two families of
  // planes.
  ASSERT_TRUE(tools.t.Run(Contour("dirWorldYZ=1 result=1")));
  const std::vector<Chain> chains = Chains(tools.t);
  // First the family across Z, then the one across X.
  std::size_t k = 0;
  // Counts the leading chains whose first two points have the same height, and stops at the first
  // that climbs. The count must be 4, for the levels 1 to 4.
  for (; k < chains.size(); ++k) {
    const AcGePoint3dArray& p = chains[k].points;
    if (std::abs(p[0].z - p[1].z) > 1e-9) break;
  }
  EXPECT_EQ(k, 4u);
  // Without this the loop below would pass with nothing to check if the second family were
  // missing.
  ASSERT_GT(chains.size(), k);
  for (std::size_t i = k; i < chains.size(); ++i) {
    const AcGePoint3dArray& p = chains[i].points;
    for (int j = 1; j < p.length(); ++j) EXPECT_NEAR(p[j].x, p[0].x, 1e-9);
  }
}

TEST(ContourDialog, SpacingDirectionsAndOk) {
  Tools tools;
  Draw(tools.t, [] { return Pyramid(0, 10); });
  std::vector<std::string> seen;
  tools.t.AddCommand("Check", [&] {
    // The dialogs get a pointer to the map, so it is declared before them and outlives both.
    AcDbContourMap map;
    {
      // With no faces read, the box fields show a dash and OK is disabled.
      CDlgContourMap empty(&map);
      seen.push_back(empty.field("faces") + "|" + empty.field("boxMin") + "|" + empty.field("extent") + "|" +
                     empty.field("okEnabled"));
    }
    ads_name set = {0, 0};
    // Waits for a selection, which the script answers with @select all. If it fails, the lambda
    // returns early and the comparison at the end finds too few entries.
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM) return;
    map.ReadSelectionSet(set);
    // The selection set is freed before the dialog opens, so the map has to work from what it has
    // already read.
    acedSSFree(set);
    CDlgContourMap dialog(&map);
    seen.push_back(dialog.field("faces") + "|" + dialog.field("boxMin") + "|" + dialog.field("boxMax") + "|" +
                   dialog.field("extent") + "|" + dialog.field("okEnabled") + "|" + dialog.field("count"));
    // The height of the pyramid is 10. Four steps make the interval 10 / 4 = 2.5, and an interval
    // of 3 makes the count 10 / 3 = 3.33, shown as 3.
    dialog.setField("spacingByCount", "1");
    dialog.setField("count", "4");
    seen.push_back(dialog.field("interval"));
    dialog.setField("interval", "3");
    seen.push_back(dialog.field("count"));
    // A part that is not a number reads as 0 and a fourth value is dropped, which leaves 1.5, 0
    // and 7.
    dialog.setField("origin", "1.5 abc 7 9");
    seen.push_back(dialog.field("origin"));
    // Ticking a second direction and clearing it again must make the first one, number 1, current
    // again.
    dialog.setField("dirWorldYZ", "1");
    dialog.setField("dirWorldYZ", "0");
    seen.push_back(dialog.field("currentDirection"));
    // This was the last ticked direction: the current one becomes 0 and OK is disabled.
    dialog.setField("dirWorldXY", "0");
    seen.push_back(dialog.field("currentDirection") + "|" + dialog.field("okEnabled"));
    // The kinds run from 0 to 2, so 3 is out of range and setField reports that by returning
    // false.
    seen.push_back(dialog.setField("polylineKind", "3") ? "taken" : "refused");
  });
  ASSERT_TRUE(tools.t.Run("Check\n@select all\n"));
  // One entry for each push above, in the same order; a new check needs its line at the same
  // place.
  const std::vector<std::string> expected{"0|-|-|0",
                                          "4|-2.000, -2.000, 0.000|2.000, 2.000, 10.000|4.000 * 4.000 * 10.000|1|10",
                                          "2.500",
                                          "3",
                                          "1.500 0.000 7.000",
                                          "1",
                                          "0|0",
                                          "refused"};
  EXPECT_EQ(seen, expected);
}

TEST(ContourLines, FacesAreReadAsTriangles) {
  struct Case {
    const char* name;
    AcDbFace face;
    std::size_t triangles;
  };
  const AcGePoint3d a = P(0, 0, 0), b = P(1, 0, 0), c = P(1, 1, 1), d = P(0, 1, 1);
  // The third flag belongs to the edge from c to d; hiding it leaves just the triangle a, b, c. A
  // fourth corner equal to c or to a also gives one triangle, because the second half would have
  // no area.
  const Case cases[] = {
      {"quadrilateral", AcDbFace(a, b, c, d, true, true, true, true), 2},
      {"invisible edge", AcDbFace(a, b, c, d, true, true, false, true), 1},
      {"host triangle", AcDbFace(a, b, c, c, true, true, true, true), 1},
      {"factory triangle", AcDbFace(a, b, c, a, true, true, true, true), 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::array<AcGePoint3d, 3>> triangles;
    // The faces are plain objects outside a database, so this test needs no host.
    AcDbContourMap::FaceTriangles(&k.face, triangles);
    EXPECT_EQ(triangles.size(), k.triangles);
    if (k.triangles == 1 && !triangles.empty()) {
      // A single triangle must keep the corners in their order, whichever way the face was stored.
      EXPECT_EQ(triangles[0][0], a);
      EXPECT_EQ(triangles[0][1], b);
      EXPECT_EQ(triangles[0][2], c);
    }
  }
}

TEST(ContourLines, SinglePointTouchGivesNothing) {
  Tools tools;
  // A triangle whose lowest corner sits on the plane z = 1; its other
  // corners lie above 1 but below 2.
  Draw(tools.t, [] { return std::vector<AcDbEntity*>{Triangle(P(0, 0, 1), P(1, 0, 1.5), P(0, 1, 1.5))}; });
  ASSERT_TRUE(tools.t.Run(Contour("result=1")));
  EXPECT_TRUE(tools.t.All<AcDb3dPolyline>().empty());
  // Lines are checked too, so that a segment of no length drawn as a line would not go unnoticed.
  EXPECT_TRUE(tools.t.All<AcDbLine>().empty());
}

TEST(ContourLines, CancelDrawsNothing) {
  Tools tools;
  Draw(tools.t, [] { return Pyramid(0.3, 4.7); });
  ASSERT_TRUE(tools.t.Run("VxContourline\n" + kSelect + "@dialog CDlgContourMap result=2\n"));
  EXPECT_TRUE(tools.t.All<AcDb3dPolyline>().empty());
}

// Each surface is cut in a host of its own. The chains are declared outside the two scopes because
// they are compared after both hosts are gone.
TEST(ContourLines, ASplitSurfaceGivesTheSameContours) {
  std::vector<Chain> whole, split;
  {
    Tools tools;
    Draw(tools.t, [] { return Pyramid(0.3, 4.7); });
    ASSERT_TRUE(tools.t.Run(Contour("result=1")));
    whole = Chains(tools.t);
  }
  {
    Tools tools;
    Draw(tools.t, [] { return Pyramid(0.3, 4.7); });
    // Ja deletes the original faces. If they stayed, the contour command would cut both surfaces
    // and the chains would no longer match one to one.
    ASSERT_TRUE(tools.t.Run("VxSplitTriangle\n@select all\n1.0\nJa\n"));
    // Makes sure that a split took place; otherwise the comparison would set a surface against
    // itself.
    EXPECT_GT(tools.t.All<AcDbFace>().size(), 4u);
    ASSERT_TRUE(tools.t.Run(Contour("result=1")));
    split = Chains(tools.t);
  }
  ASSERT_EQ(whole.size(), 4u);
  ASSERT_EQ(split.size(), whole.size());
  // Every corner of the unsplit chain is a point of the split one, and every
  // point of the split chain lies on the unsplit one.
  const auto distanceToChain = [](const AcGePoint3d& p, const Chain& chain) {
    // Distance from a point to the nearest segment of a chain. A chain with fewer than two points
    // has no segment and keeps the huge start value, which fails the check.
    double best = 1e300;
    for (int i = 0; i + 1 < chain.points.length(); ++i) {
      const AcGeVector3d d = chain.points[i + 1] - chain.points[i];
      // Parameter of the foot along the segment, held between 0 and 1 so that beyond an end the
      // end point counts. The segment must have a length, as its square is the divisor.
      const double t = std::clamp((p - chain.points[i]).dotProduct(d) / d.dotProduct(d), 0.0, 1.0);
      best = std::min(best, p.distanceTo(chain.points[i] + d * t));
    }
    return best;
  };
  // Chains are paired by index, which relies on both runs drawing their levels in the same order.
  for (std::size_t k = 0; k < whole.size(); ++k) {
    SCOPED_TRACE(k);
    // Both directions are needed: this one alone would accept a split chain that covers just part
    // of the contour, the other alone one that strays from it.
    for (int i = 0; i < split[k].points.length(); ++i) EXPECT_LT(distanceToChain(split[k].points[i], whole[k]), 1e-9);
    for (int i = 0; i < whole[k].points.length(); ++i) {
      double best = 1e300;
      for (int j = 0; j < split[k].points.length(); ++j)
        best = std::min(best, whole[k].points[i].distanceTo(split[k].points[j]));
      EXPECT_LT(best, 1e-9);
    }
  }
}

TEST(ContourText, HeightTextAndMirror) {
  // The mirror setting belongs to the class and outlives a command and its host, so the test
  // resets it before it starts and again at its end.
  AsdkContourTextJig::ResetMirror();
  Tools tools;
  Draw(tools.t, [] {
    AcGePoint3dArray points;
    points.append(P(0, 0, 12.6));
    points.append(P(10, 0, 12.6));
    return std::vector<AcDbEntity*>{new AcDb3dPolyline(AcDb::k3dSimplePoly, points)};
  });
  // The pick chooses the contour, @drag moves the text on the cursor, and the point after it
  // places the text. The @esc ends the command.
  ASSERT_TRUE(tools.t.Run("VxContourText\n@pick 5,0,12.6\n@drag 5,3,0\n5,3,0\n@esc\n"));
  std::vector<AcDbObjectId> texts = tools.t.All<AcDbText>();
  ASSERT_EQ(texts.size(), 1u);
  double upright = 0;
  {
    const cadhost::ReadOpened<AcDbText> text(texts[0]);
    // The height 12.6 is written as a whole number, rounded to 13.
    EXPECT_STREQ(text->textStringConst(), "13");
    // The height comes from the contour, although the point that placed the text has z = 0.
    EXPECT_NEAR(text->position().z, 12.6, 1e-9);
    upright = text->rotation();
  }
  // The text lies straight above the line, at an angle of pi/2, and a further quarter turn makes
  // pi. The remainder folds the difference into half a turn either way, so whole turns do not
  // count.
  EXPECT_NEAR(std::remainder(upright - std::atan2(3.0, 0.0) - M_PI / 2, 2 * M_PI), 0.0, 1e-9);
  // The keyword turns this text and the next by a further half turn.
  ASSERT_TRUE(tools.t.Run(
      "VxContourText\n@pick 5,0,12.6\nSpiegeln\n@drag 6,3,0\n6,3,0\n@pick 5,0,12.6\n@drag 4,3,0\n4,3,0\n@esc\n"));
  // The setting is still on after the command has ended.
  EXPECT_TRUE(AsdkContourTextJig::IsMirrored()) << tools.t.Transcript();
  texts = tools.t.All<AcDbText>();
  ASSERT_EQ(texts.size(), 3u);
  // Starts at 1 because the first text was placed before the keyword was given.
  for (std::size_t i = 1; i < 3; ++i) {
    const cadhost::ReadOpened<AcDbText> text(texts[i]);
    const AcGePoint3d p = text->position();
    EXPECT_NEAR(std::remainder(text->rotation() - std::atan2(p.y, p.x - p.x) - M_PI / 2 - M_PI, 2 * M_PI), 0.0, 1e-9)
        << i;
  }
  AsdkContourTextJig::ResetMirror();
}

TEST(ContourText, ANonCurveIsAskedAgain) {
  Tools tools;
  Draw(tools.t, [] { return std::vector<AcDbEntity*>{Triangle(P(0, 0, 0), P(1, 0, 0), P(0, 1, 0))}; });
  // The pick hits a corner of the face, which is no curve. The command reports it and goes on
  // asking, so the script needs the @esc to end it.
  ASSERT_TRUE(tools.t.Run("VxContourText\n@pick 0,0,0\n@esc\n"));
  EXPECT_NE(tools.t.Transcript().find("Keine Höhenlinie gewählt"), std::string::npos);
  EXPECT_TRUE(tools.t.All<AcDbText>().empty());
}

namespace {

// A copy of what the checks need from a face, so that no face has to stay open.
struct FaceInfo {
  AcGePoint3d p[4];
  bool visible[4];
  Adesk::UInt16 color;
};

std::vector<FaceInfo> Faces(cadhost::TestHost& t) {
  std::vector<FaceInfo> faces;
  for (const AcDbObjectId id : t.All<AcDbFace>()) {
    const cadhost::ReadOpened<AcDbFace> face(id);
    FaceInfo info{};
    for (Adesk::UInt16 i = 0; i < 4; ++i) {
      face->getVertexAt(i, info.p[i]);
      // The call writes an Adesk::Boolean, so the value passes through v on its way into the bool
      // array.
      Adesk::Boolean v = false;
      face->isEdgeVisibleAt(i, v);
      info.visible[i] = v;
    }
    // The tests below tell the faces made by the split, colour 6, from the input by this.
    info.color = face->colorIndex();
    faces.push_back(info);
  }
  return faces;
}

}  // namespace

TEST(SplitTriangle, FacesAndMeshesByTheirRules) {
  struct Case {
    const char* name;
    std::function<std::vector<AcDbEntity*>()> make;
    std::string answers;  // width and delete answer
    std::size_t newFaces;
    std::size_t inputLeft;  // input entities left in the drawing
    double width;
  };
  const auto quad = [] {
    return std::vector<AcDbEntity*>{
        new AcDbFace(P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), P(0, 1, 0), true, true, true, true)};
  };
  // The mesh takes its vertices row by row, not around the rim as a face does. Two by two vertices
  // make one cell, which becomes two triangles.
  const auto mesh = [] {
    AcGePoint3dArray v;
    v.append(P(0, 0, 0));
    v.append(P(1, 0, 0));
    v.append(P(0, 1, 0));
    v.append(P(1, 1, 0));
    return std::vector<AcDbEntity*>{new AcDbPolygonMesh(AcDb::kSimpleMesh, 2, 2, v, false, false)};
  };
  // A triangle that is already small enough stays even when deletion is chosen, while a
  // quadrilateral or mesh is rebuilt as triangles at any width. The long triangle's longest edge
  // goes from 3.54 to 2.5, 1.77, 1.25 and 0.88 as it is halved, which is below 1 after four rounds
  // and makes 2 * 2 * 2 * 2 = 16.
  const Case cases[] = {
      {"short triangle stays", [] { return std::vector<AcDbEntity*>{Triangle(P(0, 0, 0), P(1, 0, 0), P(0, 1, 0))}; },
       "5\nJa\n", 0, 1, 5},
      {"factory triangle stays",
       [] {
         return std::vector<AcDbEntity*>{
             new AcDbFace(P(0, 0, 0), P(1, 0, 0), P(0, 1, 0), P(0, 0, 0), true, true, true, true)};
       },
       "5\nJa\n", 0, 1, 5},
      {"short quadrilateral", quad, "5\nJa\n", 2, 0, 5},
      {"mesh rebuilt", mesh, "5\nJa\n", 2, 0, 5},
      {"delete off", quad, "5\nNein\n", 2, 1, 5},
      // Edges 2.5, 2.5 and 3.54 at width 1: four halvings deep.
      {"long triangle", [] { return std::vector<AcDbEntity*>{Triangle(P(0, 0, 0), P(2.5, 0, 0), P(0, 2.5, 0))}; },
       "1.0\nJa\n", 16, 0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tools tools;
    Draw(tools.t, c.make);
    const std::size_t before = tools.t.All<AcDbFace>().size() + tools.t.All<AcDbPolygonMesh>().size();
    ASSERT_EQ(before, 1u);
    ASSERT_TRUE(tools.t.Run("VxSplitTriangle\n@select all\n" + c.answers));
    const std::vector<FaceInfo> faces = Faces(tools.t);
    // Input still in the drawing: meshes, and faces without the colour of the new ones.
    const std::size_t inputLeft =
        tools.t.All<AcDbPolygonMesh>().size() +
        std::count_if(faces.begin(), faces.end(), [](const FaceInfo& f) { return f.color != 6; });
    EXPECT_EQ(inputLeft, c.inputLeft);
    // Takes the input faces off the total; the bracket is inputLeft without the meshes. With
    // deletion off there are 3 faces, 1 of them input, which leaves 2 new ones.
    EXPECT_EQ(faces.size() - (inputLeft - tools.t.All<AcDbPolygonMesh>().size()), c.newFaces);
    EXPECT_NE(tools.t.Transcript().find(std::to_string(c.newFaces) + " Dreiecke erzeugt"), std::string::npos);
    for (const FaceInfo& f : faces) {
      if (f.color != 6) continue;
      EXPECT_TRUE(f.visible[0] && f.visible[1] && f.visible[2] && f.visible[3]);
      // New triangles repeat their third corner as the fourth, like the ones Triangle makes.
      EXPECT_EQ(f.p[2], f.p[3]);
      // The modulo takes in the edge from corner 2 back to corner 0; the small allowance covers
      // rounding.
      for (int i = 0; i < 3; ++i) EXPECT_LE(f.p[i].distanceTo(f.p[(i + 1) % 3]), c.width + 1e-12);
    }
  }
}

TEST(SplitTriangle, WidthPromptAndRefusedWidths) {
  struct Case {
    const char* name;
    std::string width;
    bool refused;
  };
  const Case cases[] = {
      {"zero", "0", true}, {"negative", "-1", true}, {"too many", "1e-6", true}, {"Enter keeps 0.04", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tools tools;
    // Extent 4 * 2 * 0: the default width is 0.04.
    Draw(tools.t, [] { return std::vector<AcDbEntity*>{Triangle(P(0, 0, 0), P(4, 0, 0), P(0, 2, 0))}; });
    // A refused width ends the command before it asks about deletion, so the script gives the Nein
    // only when the width is taken. An empty width is a bare Enter.
    ASSERT_TRUE(tools.t.Run("VxSplitTriangle\n@select all\n" + c.width + "\n" + (c.refused ? "" : "Nein\n")));
    const std::string transcript = tools.t.Transcript();
    EXPECT_NE(transcript.find("Selektierte Flächen: 1"), std::string::npos);
    EXPECT_NE(transcript.find("Ausdehnung: 4.000 * 2.000 * 0.000"), std::string::npos);
    EXPECT_NE(transcript.find("Maximale Maschenweite <0.04>"), std::string::npos);
    // Checks both ways at once: the message must appear for a refused width and must be absent
    // otherwise.
    EXPECT_EQ(transcript.find("Maschenweite zu klein") != std::string::npos, c.refused);
    const std::vector<FaceInfo> faces = Faces(tools.t);
    if (c.refused) {
      EXPECT_EQ(faces.size(), 1u);
    } else {
      // A loose lower bound: the triangle has an area of 4, and one with edges up to 0.04 covers
      // at most about 0.0007, so more than 5000 are needed.
      EXPECT_GT(faces.size(), 1000u);
      for (const FaceInfo& f : faces)
        if (f.color == 6)
          for (int i = 0; i < 3; ++i) EXPECT_LE(f.p[i].distanceTo(f.p[(i + 1) % 3]), 0.04 + 1e-12);
    }
  }
}

TEST(SplitTriangle, AnEntityGoesOnlyWhenAllItsFacesWereAppended) {
  Tools tools;
  Draw(tools.t, [] {
    return std::vector<AcDbEntity*>{Triangle(P(0, 0, 0), P(2.5, 0, 0), P(0, 2.5, 0)),
                                    Triangle(P(10, 0, 0), P(12.5, 0, 0), P(10, 2.5, 0))};
  });
  // Runs on across both triangles, so the third call falls among the 16 faces of the first.
  int calls = 0;
  tools.t.AddCommand("Split", [&] {
    // This variant of the command takes the function that appends each new face, which lets the
    // test make a single append fail.
    vexatools::VxSplitTriangleWith([&](AcDbConnector& connector, AcDbEntity* entity) {
      // The third new face of the first triangle fails.
      if (++calls == 3) {
        // The face was not handed to the drawing, so it is freed here before the failure is
        // reported.
        delete entity;
        return false;
      }
      return connector.AppendToModelSpace(entity, true);
    });
  });
  ASSERT_TRUE(tools.t.Run("Split\n@select all\n1.0\nJa\n"));
  const std::vector<FaceInfo> faces = Faces(tools.t);
  std::vector<FaceInfo> inputs;
  for (const FaceInfo& f : faces)
    if (f.color != 6) inputs.push_back(f);
  ASSERT_EQ(inputs.size(), 1u);
  // Tells the two apart by their first corner: the triangle at the origin had the failure and
  // stays, the one at x = 10 is gone.
  EXPECT_EQ(inputs[0].p[0], P(0, 0, 0));
  // 16 triangles each, the one that failed left out.
  EXPECT_EQ(faces.size() - 1, 31u);
}
