// The cylinder and box commands run end to end through the host's command
// line: the keyword prompt, the free and the vertical prompt loops, their
// settings, and the bodies they draw as solids and as polygon meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cad/common/AcDbMeshReader.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxAecShapePrompts.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/solid/dbsol3d.h"
#include "cadhost/testsupport/TestHost.h"
#include "platform/registry/CRegistry.h"

using vexatools::AcUiKeyword;

namespace {

// SetValue and Value both work on this one key, so a test can seed a command's settings before it
// runs and afterwards read back what the command stored there.
constexpr const char* kSettings = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10\\Settings";

// Each case builds its own host, so the entity counts and transcript searches see only what that
// case ran.
struct Tools {
  cadhost::TestHost t;
  // EXPECT is used because gtest's ASSERT macros need a function returning void, which a
  // constructor is not. A failed load is recorded and the test goes on.
  Tools() { EXPECT_TRUE(t.AddModule(vexatools::ModuleInfo())); }
};

void SetValue(const char* name, const char* text) { CRegistry().SaveKey(kSettings, name, VxRegText(text)); }

std::string Value(const char* name) {
  std::string text;
  CRegistry().LoadKey(kSettings, name, text);
  return text;
}

// Writes a pick the way a user would type it, with the line break as Enter: (10, 5, 1.5) becomes
// "10,5,1.5". Twelve significant digits keep the rounding of these small coordinates well below
// the 1e-9 tolerances used on the mesh vertices.
std::string Pt(const AcGePoint3d& p) {
  char text[128];
  std::snprintf(text, sizeof text, "%.12g,%.12g,%.12g\n", p.x, p.y, p.z);
  return text;
}

// The solid's volume and centroid; false when the host cannot tell them.
bool Mass(const AcDb3dSolid& body, double& volume, AcGePoint3d& centroid) {
  // getMassProp fills all of its outputs at once; everything but the volume and centroid is
  // received here only to be dropped.
  double inertia[3], products[3], moments[3], radii[3];
  AcGeVector3d axes[3];
  AcDbExtents extents;
  return body.getMassProp(volume, centroid, inertia, products, moments, axes, radii, extents) == Acad::eOk;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A tilted cylinder: radius 3 around the axis from base along dir.
struct Tilted {
  AcGePoint3d base{4, -2, 1};
  AcGeVector3d dir = AcGeVector3d(1, 2, 2).normal();  // length 3 per unit
  // With dir, u and v form a frame of perpendicular unit vectors, so distances along them are
  // drawing units. Members are initialised in the order they are declared, and u needs dir while v
  // needs both, so the order must stay.
  AcGeVector3d u = dir.perpVector().normal();
  AcGeVector3d v = dir.crossProduct(u).normal();
  // The point t along the axis from base, r away from it and turned by deg from u towards v. On(5,
  // 0, 0) is the middle of a body of length 10, about (5.667, 1.333, 4.333).
  AcGePoint3d On(double t, double r, double deg) const {
    const double a = deg * M_PI / 180;
    return base + dir * t + u * (r * std::cos(a)) + v * (r * std::sin(a));
  }
  // The eight picks: two cross-sections and the two ends (beside the body).
  std::string Script(const char* command, double r, double length) const {
    std::string s = std::string(command) + "\n";
    // The cross-sections lie at 2 and 7, inside a body running from 0 to length, so its ends can
    // only come from the last two picks. The angles differ between the sections, so no pick lies
    // straight above another.
    for (double deg : {0.0, 120.0, 250.0}) s += Pt(On(2, r, deg));
    for (double deg : {30.0, 150.0, 290.0}) s += Pt(On(7, r, deg));
    // The end picks stand 2r and 3r off the axis. Only their position along the axis may count;
    // the tests still expect radius r.
    s += Pt(On(0, 2 * r, 45));
    s += Pt(On(length, 3 * r, 200));
    return s + "@esc\n";
  }
};

}  // namespace

TEST(CylOrBox, KeywordListsAndLookup) {
  AcUiKeyword keywords;
  EXPECT_EQ(keywords.GetInitGetString(), "");
  EXPECT_EQ(keywords.GetPromptOptions(), "");
  keywords.Add("Oben", "Top");
  keywords.Add("Unten", "Bottom");
  // The names shown to the user come first, then an underscore and the second names, each followed
  // by a space. The empty list gives no underscore either.
  EXPECT_EQ(keywords.GetInitGetString(), "Oben Unten _ Top Bottom ");
  EXPECT_EQ(keywords.GetPromptOptions(), "[Oben/Unten]");
  // Both names of a keyword lead to the index given by the order of Add. The comparison minds
  // upper and lower case, so "top" is not found, and neither is empty text.
  const struct {
    const char* text;
    int index;
  } cases[] = {{"Top", 0}, {"Bottom", 1}, {"Unten", 1}, {"Oben", 0}, {"top", -1}, {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(keywords.FindKeyword(c.text), c.index) << c.text;
}

TEST(CylOrBox, FreeCylinderAsSolidAndAsMeshShareTheirPlacement) {
  const Tilted shape;
  // Declared outside the loop so the count can be checked after the mesh pass; the solid pass
  // leaves it untouched.
  AcGePoint3dArray meshVertices;
  for (const char* solid : {"1", "0"}) {
    SCOPED_TRACE(solid);
    Tools tools;
    SetValue("VexaToolsAecAnySolid", solid);
    SetValue("VexaToolsAecAnyShape", "0");
    SetValue("VexaToolsAecAnyFaces", "64");
    ASSERT_TRUE(tools.t.Run(shape.Script("VxAnyCylOrBox", 3, 10)));
    const std::string transcript = tools.t.Transcript();
    EXPECT_TRUE(Contains(transcript, "Messung Querschnitt 1, Punkt 1: [Abbrechen]"));
    EXPECT_TRUE(Contains(transcript, "Messung Querschnitt 2, Punkt 3: [Abbrechen]"));
    EXPECT_TRUE(Contains(transcript, "Messung Start: [Abbrechen]"));
    EXPECT_TRUE(Contains(transcript, "Messung Ende: [Abbrechen]"));
    // Six construction lines on the measuring layer.
    EXPECT_EQ(tools.t.All<AcDbLine>().size(), 6u);
    if (*solid == '1') {
      const auto body = tools.t.Only<AcDb3dSolid>();
      ASSERT_TRUE(body);
      double volume = 0;
      AcGePoint3d centroid;
      ASSERT_TRUE(Mass(*body, volume, centroid));
      EXPECT_NEAR(volume, M_PI * 9 * 10, 1e-6);
      const AcGePoint3d middle = shape.base + shape.dir * 5;
      // The centroid must lie halfway between the projected ends. Ends taken from the picks
      // without projecting them onto the axis would move it sideways.
      EXPECT_NEAR(centroid.distanceTo(middle), 0, 1e-6);
    } else {
      const auto mesh = tools.t.Only<AcDbPolygonMesh>();
      ASSERT_TRUE(mesh);
      int m = 0, n = 0;
      ASSERT_TRUE(AcDbReadPolygonMesh(mesh.get(), meshVertices, m, n));
      EXPECT_EQ(mesh->mSize(), 64);
      // Every vertex lies on the mantle, at one of the two ends.
      for (const AcGePoint3d& p : meshVertices) {
        // Splits the vertex into its distance t along the unit axis and its distance r from that
        // axis.
        const double t = (p - shape.base).dotProduct(shape.dir);
        const double r = (p - (shape.base + shape.dir * t)).length();
        EXPECT_NEAR(r, 3, 1e-9);
        EXPECT_TRUE(std::fabs(t) < 1e-9 || std::fabs(t - 10) < 1e-9) << t;
      }
    }
  }
  // 64 segments with a vertex at both ends make at least 128. This also keeps the vertex loop from
  // passing on an empty array.
  EXPECT_GE(meshVertices.length(), 128);
}

TEST(CylOrBox, SettingsAreClampedAndWrittenBack) {
  // The count is held between 3 and 512: 2 is raised, 1000 is lowered and 40 passes unchanged.
  const struct {
    const char* stored;
    const char* used;
  } faces[] = {{"2", "3"}, {"1000", "512"}, {"40", "40"}};
  const Tilted shape;
  for (const auto& c : faces) {
    SCOPED_TRACE(c.stored);
    Tools tools;
    SetValue("VexaToolsAecAnySolid", "0");
    SetValue("VexaToolsAecAnyFaces", c.stored);
    ASSERT_TRUE(tools.t.Run(shape.Script("VxAnyCylOrBox", 3, 10)));
    const auto mesh = tools.t.Only<AcDbPolygonMesh>();
    ASSERT_TRUE(mesh);
    // Compared as text because the same expected string is also checked against the stored setting
    // below.
    EXPECT_EQ(std::to_string(mesh->mSize()), c.used);
    EXPECT_EQ(Value("VexaToolsAecAnyFaces"), c.used);
  }
  // Stored two-point modes are taken as the three-point ones.
  for (const auto& [stored, used] : {std::pair{"0", "1"}, {"2", "3"}, {"3", "3"}}) {
    Tools tools;
    SetValue("VexaToolsAecPerpShape", stored);
    // Escape comes before any point, so the corrected mode is written back even when nothing was
    // drawn.
    ASSERT_TRUE(tools.t.Run("VxPerpendCylOrBox\n@esc\n"));
    EXPECT_EQ(Value("VexaToolsAecPerpShape"), used) << stored;
  }
}

TEST(CylOrBox, VerticalBoxAsMeshBetweenMeasuredHeights) {
  Tools tools;
  SetValue("VexaToolsAecPerpShape", "3");
  SetValue("VexaToolsAecPerpSolid", "0");
  // The stored heights 0 and 1 differ from the measured 2 and 7, so the mesh can only get its
  // heights from the keyword points.
  SetValue("VexaToolsAecPerpBottom", "0");
  SetValue("VexaToolsAecPerpTop", "1");
  // Top and bottom from keyword points, then three corners of a 6 x 4 box
  // turned by 30 degrees about (10, 5).
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  // Turns by 30 degrees, then moves to (10, 5): corner(3, 2) lands at about (11.598, 8.232). The
  // height 1.5 lies below the measured bottom and must not show in the mesh.
  const auto corner = [&](double x, double y) { return AcGePoint3d(10 + c * x - s * y, 5 + s * x + c * y, 1.5); };
  // Only the z of each keyword point is used. Measuring the top first takes the pair from 1 over 0
  // to 7 over 0 and then 7 over 2, so the top never falls below the bottom.
  std::string script = "VxPerpendCylOrBox\n_Top\n0,0,7\n_Bottom\n3,3,2\n";
  script += Pt(corner(-3, -2)) + Pt(corner(3, -2)) + Pt(corner(3, 2)) + "@esc\n";
  ASSERT_TRUE(tools.t.Run(script));
  const std::string transcript = tools.t.Transcript();
  EXPECT_TRUE(Contains(transcript, "Messung 1. Punkt Umfang: [Oben/Unten]"));
  EXPECT_TRUE(Contains(transcript, "Messung obere Kante [Abbrechen]"));
  EXPECT_TRUE(Contains(transcript, "Messung untere Kante [Abbrechen]"));
  EXPECT_EQ(Value("VexaToolsAecPerpTop"), "7");
  EXPECT_EQ(Value("VexaToolsAecPerpBottom"), "2");
  const auto mesh = tools.t.Only<AcDbPolygonMesh>();
  ASSERT_TRUE(mesh);
  AcGePoint3dArray vertices;
  int m = 0, n = 0;
  ASSERT_TRUE(AcDbReadPolygonMesh(mesh.get(), vertices, m, n));
  for (const AcGePoint3d& p : vertices) {
    // Back into the box's own frame: corners at (+-3, +-2), heights 2 and 7.
    const double dx = p.x - 10, dy = p.y - 5;
    // The inverse turn: the offset (1.598, 3.232) of the corner above comes back as (3, 2).
    const double x = c * dx + s * dy, y = -s * dx + c * dy;
    EXPECT_NEAR(std::fabs(x), 3, 1e-9);
    EXPECT_NEAR(std::fabs(y), 2, 1e-9);
    EXPECT_TRUE(std::fabs(p.z - 2) < 1e-9 || std::fabs(p.z - 7) < 1e-9) << p.z;
  }
}

TEST(CylOrBox, VerticalPromptAnswersAndRefusals) {
  {
    // A cancelled keyword point keeps the top.
    Tools tools;
    SetValue("VexaToolsAecPerpTop", "4");
    // The cancel answers only the height prompt; the escape after it ends the command.
    ASSERT_TRUE(tools.t.Run("VxPerpendCylOrBox\n_Top\n_Cancel\n@esc\n"));
    EXPECT_EQ(Value("VexaToolsAecPerpTop"), "4");
  }
  {
    // A top at or below the bottom draws nothing and the loop goes on.
    Tools tools;
    SetValue("VexaToolsAecPerpShape", "1");
    SetValue("VexaToolsAecPerpSolid", "1");
    SetValue("VexaToolsAecPerpTop", "2");
    SetValue("VexaToolsAecPerpBottom", "2");
    // The first three points meet top 2 over bottom 2 and are refused. After the top is measured
    // at 5, the same points give a cylinder of radius 3 and height 3, centred at z 3.5.
    ASSERT_TRUE(tools.t.Run("VxPerpendCylOrBox\n3,0,0\n0,3,0\n-3,0,0\n_Top\n0,0,5\n3,0,0\n0,3,0\n-3,0,0\n@esc\n"));
    EXPECT_TRUE(Contains(tools.t.Transcript(), "Die Oberkante liegt nicht über der Unterkante"));
    const auto body = tools.t.Only<AcDb3dSolid>();
    ASSERT_TRUE(body);
    double volume = 0;
    AcGePoint3d centroid;
    ASSERT_TRUE(Mass(*body, volume, centroid));
    EXPECT_NEAR(volume, M_PI * 9 * 3, 1e-6);
    EXPECT_NEAR(centroid.z, 3.5, 1e-9);
  }
  {
    // Engine errors are printed and the points are measured again.
    Tools tools;
    SetValue("VexaToolsAecPerpShape", "3");
    // The first three points lie on one line. The next three meet at (10, 0) with sides (-10, 0)
    // and (2, 1), whose dot product is -20, so they form no right angle.
    ASSERT_TRUE(tools.t.Run("VxPerpendCylOrBox\n0,0,0\n1,1,0\n2,2,0\n0,0,0\n10,0,0\n12,1,0\n@esc\n"));
    EXPECT_TRUE(Contains(tools.t.Transcript(), "Punkte bilden kein Rechteck"));
    EXPECT_TRUE(Contains(tools.t.Transcript(), "Messung 3. Punkt Umfang:"));
  }
}

TEST(CylOrBox, FreeCollinearSectionAndKindSwitch) {
  {
    Tools tools;
    const Tilted shape;
    std::string script = "VxAnyCylOrBox\n0,0,0\n1,1,1\n2,2,2\n";
    // Script("") begins with the line break that would follow a command name. Dropping it keeps an
    // empty Enter from reaching the prompt that is already running.
    script += shape.Script("", 3, 10).substr(1);
    ASSERT_TRUE(tools.t.Run(script));
    EXPECT_TRUE(Contains(tools.t.Transcript(), "Punkte in einer Linie"));
    EXPECT_EQ(tools.t.All<AcDbEntity>().size(), 7u);  // six lines and the body
  }
  {
    // Switching the kind in the middle of cross-section 2 starts over.
    vexatools::VexaUiPromptAnyCylOrBox prompt;
    cadhost::TestHost t;
    // Three points complete cross-section 1, and the fourth is the first of cross-section 2, hence
    // state 1.
    for (const AcGePoint3d& p :
         {AcGePoint3d(5, 0, 0), AcGePoint3d(0, 5, 0), AcGePoint3d(-5, 0, 0), AcGePoint3d(5, 0, 10)})
      prompt.m_Math.AddPoint(p, {});
    ASSERT_EQ(prompt.m_Math.m_iState, 1);
    prompt.SetShapeKind(1);
    EXPECT_TRUE(prompt.m_Math.IsBox());
    EXPECT_EQ(prompt.m_Math.m_iState, 0);
    EXPECT_TRUE(prompt.m_Math.m_Section1.empty() && prompt.m_Math.m_Section2.empty());
  }
}

TEST(CylOrBox, FreeBoxSolidAndMeshLieOnTheMeasuredAxis) {
  cadhost::TestHost t;
  const Tilted f;
  // Corners of a 6 x 4 cross-section at heights 2 and 7 along the axis;
  // the ends at 0 and 10.
  vexatools::VxAecAnyShapeMath math;
  math.SetBox();
  const auto at = [&](double s, double a, double b) { return f.base + f.dir * s + f.u * a + f.v * b; };
  // The second pick is the corner where the two sides meet; the fourth corner, (3, 2), is never
  // given.
  for (double s : {2.0, 7.0})
    for (const AcGePoint3d& p : {at(s, 3, -2), at(s, -3, -2), at(s, -3, 2)}) math.AddPoint(p, {});
  math.AddPoint(at(0, 9, 9), {});
  ASSERT_TRUE(math.AddPoint(at(10, -5, 1), {}));

  // The body is not added to a drawing, so the test owns it and the unique_ptr deletes it.
  std::unique_ptr<AcDbEntity> solid(vexatools::CreateAnyShapeBody(math, true, 16));
  ASSERT_TRUE(solid);
  double volume = 0;
  AcGePoint3d centroid;
  ASSERT_TRUE(Mass(*AcDb3dSolid::cast(solid.get()), volume, centroid));
  EXPECT_NEAR(volume, 6 * 4 * 10, 1e-6);
  // Halfway between the ends 0 and 10; the middle of the two cross-sections would be 4.5.
  EXPECT_NEAR(centroid.distanceTo(at(5, 0, 0)), 0, 1e-6);

  // The 16 segments must not matter for a box: every vertex still has to sit on one of its corner
  // edges.
  std::unique_ptr<AcDbEntity> mesh(vexatools::CreateAnyShapeBody(math, false, 16));
  ASSERT_TRUE(mesh);
  AcGePoint3dArray vertices;
  int m = 0, n = 0;
  ASSERT_TRUE(AcDbReadPolygonMesh(AcDbPolygonMesh::cast(mesh.get()), vertices, m, n));
  ASSERT_GE(vertices.length(), 8);
  for (const AcGePoint3d& p : vertices) {
    const AcGeVector3d d = p - f.base;
    EXPECT_NEAR(std::fabs(d.dotProduct(f.u)), 3, 1e-9);
    EXPECT_NEAR(std::fabs(d.dotProduct(f.v)), 2, 1e-9);
    const double s = d.dotProduct(f.dir);
    EXPECT_TRUE(std::fabs(s) < 1e-9 || std::fabs(s - 10) < 1e-9) << s;
  }
}
