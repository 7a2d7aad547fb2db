// Surfaces in the drawing: the selection sampled by each entity kind's
// rule, surfaces drawn as 3D faces after the simplification dialogs, the
// surface files read by "VxReadSurfacefile", and the rules of the two
// simplification dialogs and of their preview's view.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "cad/common/AcDbConnector.h"
#include "cad/surface/VxProgressiveMesh.h"
#include "cad/surface/VxSurface.h"
#include "cad/surface/VxSurfaceSampler.h"
#include "cad/tools/CDlgMeshSimplify.h"
#include "cad/tools/CDlgPreviewMeshSimplify.h"
#include "cad/tools/ProgressiveMeshOpenGl.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxToolSurface.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"

using vexatools::CDlgMeshSimplify;
using vexatools::CDlgPreviewMeshSimplify;
using vexatools::PreviewMeshView;
using vexatools::VxToolSurface;

namespace {

// ReadSurfaceFile and Golden append a bare file name to this folder, so the closing slash has to
// stay.
const std::string kData = std::string(TOOLS_TEST_DATA) + "/surface/";

// Keeps the points in the order the sampler delivers them, repeats included. The circle test
// relies on this when it compares the first point with the last.
class Recorder : public VxSamplePointSink {
 public:
  void Put(const VxPoint3d& point, bool) override { points.push_back(point); }
  std::vector<VxPoint3d> points;
};

// Appends the entities in a command of their own.
void Draw(cadhost::TestHost& t, const std::function<std::vector<AcDbEntity*>()>& make) {
  // The command body holds references to this call's arguments, so "Make" may run only while Draw
  // is still active.
  t.AddCommand("Make", [&] {
    AcDbConnector connector(true);
    for (AcDbEntity* entity : make()) connector.AppendToModelSpace(entity, true);
  });
  // A failed assertion here leaves Draw only; the calling test goes on with whatever was drawn.
  ASSERT_TRUE(t.Run("Make\n"));
}

// The sample points of the whole drawing at spacing 1, selected by script.
std::vector<VxPoint3d> Sample(cadhost::TestHost& t) {
  // The recorder lives outside the command so that its points survive the command's end. If the
  // selection fails, no sampler is made and the result is empty.
  Recorder recorder;
  t.AddCommand("Sample", [&] {
    VxToolSurface tool;
    if (!tool.SelectObjects()) return;
    VxSurfaceSampler sampler(recorder, 1.0);
    tool.SampleSelection(sampler);
  });
  // The second script line answers the selection prompt that SelectObjects raises. EXPECT is used
  // because an ASSERT cannot return from a function with a result.
  EXPECT_TRUE(t.Run("Sample\n@select all\n"));
  return recorder.points;
}

AcGePoint3d P(double x, double y, double z = 0) { return {x, y, z}; }

}  // namespace

TEST(SurfaceSelection, EachKindIsSampledByItsRule) {
  constexpr double kPi = std::numbers::pi;
  // Each case holds a function and not finished entities, so that they are created inside the
  // drawing command of the case's own host.
  struct Case {
    const char* name;
    std::function<std::vector<AcDbEntity*>()> make;
    std::size_t points;
  };
  AcGePoint3dArray one;
  one.append(P(3, 3));
  AcGePoint3dArray triangle;
  triangle.append(P(0, 0));
  triangle.append(P(1, 0));
  triangle.append(P(0, 1));
  // A length of n spacings gives n + 1 points: 10 gives 11, and so does the circle with radius 10
  // / (2 pi), whose circumference is 10. Short curves follow another rule. The line of 1.5 gives
  // only its two ends, while the circle of radius 0.5 gives 13 and the quarter arc 4, which is one
  // step per 30 degrees plus the closing or end point: 360 / 30 + 1 and 90 / 30 + 1.
  const Case cases[] = {
      {"a line shorter than two spacings", [] { return std::vector<AcDbEntity*>{new AcDbLine(P(0, 0), P(1.5, 0))}; },
       2},
      {"a line of ten spacings", [] { return std::vector<AcDbEntity*>{new AcDbLine(P(0, 0), P(0, 10))}; }, 11},
      {"a small full circle",
       [] { return std::vector<AcDbEntity*>{new AcDbCircle(P(5, 5), AcGeVector3d(0, 0, 1), 0.5)}; }, 13},
      {"a circle of ten spacings",
       [&] { return std::vector<AcDbEntity*>{new AcDbCircle(P(5, 5), AcGeVector3d(0, 0, 1), 10 / (2 * kPi))}; }, 11},
      {"a small quarter arc", [&] { return std::vector<AcDbEntity*>{new AcDbArc(P(0, 0), 1.0, 0.0, kPi / 2)}; }, 4},
      {"two lines sharing an end",
       [] {
         // Each line has two end points, but the shared one at (1, 0) is counted once, so 4 ends
         // become 3 points.
         return std::vector<AcDbEntity*>{new AcDbLine(P(0, 0), P(1, 0)), new AcDbLine(P(1, 0), P(1, 1))};
       },
       3},
      {"a 3D polyline of one vertex",
       [&] { return std::vector<AcDbEntity*>{new AcDb3dPolyline(AcDb::k3dSimplePoly, one, false)}; }, 0},
      {"an open 3D polyline",
       [&] { return std::vector<AcDbEntity*>{new AcDb3dPolyline(AcDb::k3dSimplePoly, triangle, false)}; }, 3},
      {"a closed 3D polyline",
       [&] { return std::vector<AcDbEntity*>{new AcDb3dPolyline(AcDb::k3dSimplePoly, triangle, true)}; }, 4},
      {"a polyline of a line and a half circle, exploded",
       [] {
         auto* polyline = new AcDbPolyline;
         polyline->addVertexAt(0, AcGePoint2d(0, 0));
         // A bulge is the tangent of a quarter of the included angle, so 1.0 means 180 degrees.
         // From (4, 0) to (4, 2) the chord is 2 and the radius 1, and the 30 degree steps give 180
         // / 30 + 1 = 7 points.
         polyline->addVertexAt(1, AcGePoint2d(4, 0), 1.0);
         polyline->addVertexAt(2, AcGePoint2d(4, 2));
         return std::vector<AcDbEntity*>{polyline};
       },
       // 5 along the line, then 7 on the half circle less its first point
       11},
      {"a point and a block reference",
       [] {
         // The null id gives the reference no block definition, so its one point cannot come from
         // the contents of a block.
         return std::vector<AcDbEntity*>{new AcDbPoint(P(1, 2, 3)), new AcDbBlockReference(P(4, 5, 6), AcDbObjectId())};
       },
       2},
  };
  for (const Case& c : cases) {
    // "@select all" takes the whole drawing, so a shared host would add the entities of earlier
    // cases to the count.
    cadhost::TestHost t;
    Draw(t, c.make);
    EXPECT_EQ(Sample(t).size(), c.points) << c.name;
  }
}

TEST(SurfaceSelection, CircleEndsAtItsStartAndTheVertexSetAndBoxFollowTheSelection) {
  cadhost::TestHost t;
  Draw(t, [] {
    return std::vector<AcDbEntity*>{new AcDbCircle(P(5, 5), AcGeVector3d(0, 0, 1), 10 / (2 * std::numbers::pi))};
  });
  const std::vector<VxPoint3d> points = Sample(t);
  ASSERT_EQ(points.size(), 11u);
  EXPECT_NEAR(points.front().x, points.back().x, 1e-9);
  EXPECT_NEAR(points.front().y, points.back().y, 1e-9);

  int vertices = 0;
  VxBoundingBox3d box;
  t.AddCommand("Collect", [&] {
    VxToolSurface tool;
    if (!tool.SelectObjects()) return;
    // The spacing must be set before CollectPoints. It equals the one in Sample, which makes the
    // vertex count comparable with the 11 points above.
    tool.m_PointSpacing = 1.0;
    tool.CollectPoints();
    vertices = tool.m_DelaunayVertices.Count();
    tool.ComputeSelectionBox();
    // The tool ends with the command, so the box is copied out for the checks below.
    box = tool.m_SelectionBox;
  });
  ASSERT_TRUE(t.Run("Collect\n@select all\n"));
  // The closing point has the first point's x and y.
  EXPECT_EQ(vertices, 10);
  const double r = 10 / (2 * std::numbers::pi);
  EXPECT_NEAR(box.Xmin(), 5 - r, 1e-12);
  // The circle lies flat at z = 0, yet the box reaches up to r, about 1.59. The box takes the
  // radius along z as well and is not the tight extent of the curve.
  EXPECT_NEAR(box.Zmax(), r, 1e-12);
  EXPECT_NE(t.Transcript().find("Selektiere Oberflächenbegrenzungselemente:"), std::string::npos);
}

namespace {

// Runs DrawSurface on the surface with the script's dialog answers.
bool DrawWith(cadhost::TestHost& t, VxSurface surface, const std::string& answers) {
  // Stays false if the command never gets as far as DrawSurface, so callers see that the same way
  // as a cancelled dialog.
  bool drawn = false;
  t.AddCommand("DrawSurface", [&] {
    VxToolSurface tool;
    drawn = tool.DrawSurface(surface);
  });
  // The answers must be complete script lines, each with its line end, in the order in which the
  // dialogs appear.
  EXPECT_TRUE(t.Run("DrawSurface\n" + answers));
  return drawn;
}

// Face i has i + 2 points, all taken from the same five vertices, so the faces overlap. Face 0
// with its two points is there to provoke the warning.
VxSurface FacesOf2345() {
  VxSurface surface;
  const double pentagon[][2] = {{0, 0}, {2, 0}, {3, 1}, {1, 3}, {-1, 1}};
  for (const auto& p : pentagon) surface.AddVertex(p[0], p[1], 0);
  surface.AddFace({0, 1});
  surface.AddFace({0, 1, 2});
  surface.AddFace({0, 1, 2, 3});
  surface.AddFace({0, 1, 2, 3, 4});
  return surface;
}

}  // namespace

TEST(SurfaceDrawing, FacesOfTwoThreeFourAndFivePoints) {
  cadhost::TestHost t;
  // In these scripts result 1 accepts the dialog and draws, 2 cancels, and 10 goes on to the
  // preview dialog.
  EXPECT_TRUE(DrawWith(t, FacesOf2345(), "@dialog CDlgMeshSimplify result=1\n"));
  const std::string transcript = t.Transcript();
  EXPECT_NE(transcript.find("Anzahl Vertexe: 5\n"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("Anzahl Faces:   4\n"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("WARNUNG: Fläche 0: 2 Scheitelpunkte\n"), std::string::npos) << transcript;
  // One triangle, one quadrilateral and the pentagon's three triangles.
  const std::vector<AcDbObjectId> faces = t.All<AcDbFace>();
  // A face of n points gives n - 2 triangles, except that four points stay one quadrilateral: 0 +
  // 1 + 1 + 3 = 5.
  ASSERT_EQ(faces.size(), 5u);
  int triangles = 0;
  for (const AcDbObjectId id : faces) {
    cadhost::ReadOpened<AcDbFace> face(id);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->colorIndex(), 3);
    Adesk::Boolean fourth = false;
    // Edge indices start at 0, so 3 is the fourth edge. A 3D face always has four corners, and a
    // hidden fourth edge is how the test tells a triangle from the quadrilateral.
    face->isEdgeVisibleAt(3, fourth);
    if (!fourth) ++triangles;
  }
  EXPECT_EQ(triangles, 4);
  // Covers the faces DrawSurface appended as well as those the loop above opened for reading.
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST(SurfaceDrawing, CancelDrawsNothingAndThePreviewPathDrawsTheChosenLevel) {
  {
    cadhost::TestHost t;
    EXPECT_FALSE(DrawWith(t, FacesOf2345(), "@dialog CDlgMeshSimplify result=2\n"));
    EXPECT_TRUE(t.All<AcDbFace>().empty());
  }
  {
    cadhost::TestHost t;
    // Cancelling the second dialog abandons the whole drawing; it does not fall back to the
    // unsimplified surface.
    EXPECT_FALSE(
        DrawWith(t, FacesOf2345(), "@dialog CDlgMeshSimplify result=10\n@dialog CDlgPreviewMeshSimplify result=2\n"));
    EXPECT_TRUE(t.All<AcDbFace>().empty());
  }
  {
    // The preview at level 0 keeps every vertex; the faces were made
    // triangles for it.
    cadhost::TestHost t;
    EXPECT_TRUE(
        DrawWith(t, FacesOf2345(), "@dialog CDlgMeshSimplify result=10\n@dialog CDlgPreviewMeshSimplify slider=0\n"));
    EXPECT_NE(t.Transcript().find("Anzahl Vertexe: 5\n"), std::string::npos) << t.Transcript();
    // The preview path also splits the quadrilateral, so the count is 0 + 1 + 2 + 3 = 6 instead of
    // the 5 of the direct path.
    EXPECT_EQ(t.All<AcDbFace>().size(), 6u);
  }
}

namespace {

std::string ReadSurfaceFile(cadhost::TestHost& t, const std::string& file, const std::string& answers) {
  // Only text printed after this mark is returned, which lets one host read several files without
  // finding messages of an earlier run.
  const std::size_t mark = t.Transcript().size();
  EXPECT_TRUE(t.Run("_VxReadSurfacefile\n@file " + kData + file + "\n" + answers));
  return t.Transcript().substr(mark);
}

// A file that cannot be opened gives an empty string, so a missing golden file shows up as a
// difference from any dump that has content.
std::string Golden(const std::string& name) {
  std::ifstream in(kData + name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(SurfaceFiles, TheCommandReadsEachKindAndDrawsIt) {
  struct Case {
    const char* file;
    const char* answers;
    const char* dump;
  };
  // The point file needs no dialog answer, since only surfaces with faces go through the
  // simplification dialog here.
  const Case cases[] = {
      {"square.off", "@dialog CDlgMeshSimplify result=1\n", "square.off.dump"},
      {"two.ply", "@dialog CDlgMeshSimplify result=1\n", "two.ply.dump"},
      {"points.txt", "", "points.txt.dump"},
      {"saved.tri", "@dialog CDlgMeshSimplify result=1\n", "saved.tri.dump"},
  };
  for (const Case& c : cases) {
    cadhost::TestHost t;
    ASSERT_TRUE(t.AddModule(vexatools::ModuleInfo()));
    const std::string printed = ReadSurfaceFile(t, c.file, c.answers);
    const std::string dump = t.Dump();
    // With the variable set, even to nothing, the dump replaces the golden file. The temporary
    // stream closes at the end of the statement, so the comparison below already reads the new
    // content: such a run renews the files and does not test them.
    if (std::getenv("VEXA_WRITE_GOLDEN")) std::ofstream(kData + c.dump) << dump;
    EXPECT_EQ(dump, Golden(c.dump)) << c.file << "\n" << printed;
  }
}

TEST(SurfaceFiles, PointFileMessagesAndRefusedMeshFiles) {
  {
    cadhost::TestHost t;
    ASSERT_TRUE(t.AddModule(vexatools::ModuleInfo()));
    const std::string points = ReadSurfaceFile(t, "points.txt", "");
    // A bad line is reported by its number but does not end the reading; the two good points are
    // still counted and drawn.
    EXPECT_NE(points.find("Fehler in Zeile 2\n"), std::string::npos) << points;
    EXPECT_NE(points.find("Anzahl Punkte: 2\n"), std::string::npos) << points;
    EXPECT_EQ(t.All<AcDbPoint>().size(), 2u);
  }

  // A face naming a vertex that is not there refuses the whole file before
  // any dialog.
  cadhost::TestHost u;
  ASSERT_TRUE(u.AddModule(vexatools::ModuleInfo()));
  // No dialog answer is supplied, because the file has to be refused before one is needed.
  const std::string refused = ReadSurfaceFile(u, "bad-index.off", "");
  EXPECT_NE(refused.find("FEHLER: Keine gültige OFF Datei\n"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("[DIALOG]"), std::string::npos) << refused;
  EXPECT_TRUE(u.All<AcDbFace>().empty());

  // A file the user cannot read.
  const std::string missing = ReadSurfaceFile(u, "missing.off", "@dialog CDlgMeshSimplify result=1\n");
  EXPECT_NE(missing.find("Kann Datei"), std::string::npos) << missing;
  EXPECT_TRUE(u.All<AcDbFace>().empty());
}

TEST(SurfaceFiles, HostFilterFromTheBarSeparatedForm) {
  // The bar form alternates descriptions and patterns. The pattern is appended even when the
  // description already shows it, hence the doubled "(*.tri)".
  EXPECT_EQ(vexatools::VxHostFileFilter("VEXAMETRIC Triangulation (*.tri)|*.tri||"),
            "VEXAMETRIC Triangulation (*.tri) (*.tri)");
  // Semicolons between patterns become spaces and the pairs are joined by ";;". The last entry has
  // no pattern after it, so its description "*.txt" serves as both.
  EXPECT_EQ(vexatools::VxHostFileFilter("Surface file format|*.tri;*.off|*.txt|"),
            "Surface file format (*.tri *.off);;*.txt (*.txt)");
}

TEST(MeshSimplifyDialog, SliderTargetsAndTheSaveButton) {
  struct Case {
    int vertices, position, target;
  };
  // The targets fit vertices x exp(-position / 36), cut to a whole number. 1000 at 36 gives 367.9,
  // so 367. At 200 the factor is about 0.003866: 259 vertices give 1.001, so 1, but 258 give
  // 0.997, so 0. That makes 258 and 259 the two sides of the limit.
  const Case cases[] = {{258, 0, 258}, {259, 0, 259}, {258, 200, 0}, {259, 200, 1}, {1000, 36, 367}};
  for (const Case& c : cases) {
    CDlgMeshSimplify dialog(c.vertices, 7, nullptr);
    ASSERT_TRUE(dialog.setField("slider", std::to_string(c.position)));
    EXPECT_EQ(dialog.TargetVertexCount(), c.target) << c.vertices << " at " << c.position;
    // A triangle mesh has about two faces per vertex. The estimate uses the target alone; the 7
    // faces passed to the constructor do not enter.
    EXPECT_EQ(dialog.field("estimatedFaces"), std::to_string(2 * c.target));
  }
  CDlgMeshSimplify dialog(10, 7, nullptr);
  // Text that is not a number is refused by the field and not read as 0.
  EXPECT_FALSE(dialog.setField("slider", "x"));
  EXPECT_EQ(dialog.field("saveEnabled"), "0");
  VxToolSurface tool;
  // Having a tool is not enough: one that has just been made holds nothing to save, so the answer
  // is the same as with no tool.
  EXPECT_FALSE(CDlgMeshSimplify(10, 7, &tool).CanSaveOriginal());
}

namespace {

// A grid of n by n vertices, two triangles per cell, its preview built.
VxSurface PreparedGrid(int n) {
  // The vertex at (x, y) has index y * n + x, and the heights run from 0 to 0.4 so that the grid
  // is not flat. For n = 12 there are 144 vertices and 2 x 11 x 11 = 242 faces.
  VxSurface surface;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) surface.AddVertex(x, y, 0.1 * ((x * 7 + y * 3) % 5));
  for (int y = 0; y + 1 < n; ++y)
    for (int x = 0; x + 1 < n; ++x) {
      const int a = y * n + x;
      // Both triangles share the diagonal from a to a + n + 1 and run counterclockwise seen from
      // above, so neighbouring faces are oriented alike.
      surface.AddFace({a, a + 1, a + n + 1});
      surface.AddFace({a, a + n + 1, a + n});
    }
  // The preview is kept outside the surface and shared by all views, which is why tests that use
  // it finish with ProgressiveMesh::Clear().
  surface.PrepareProgressiveMesh();
  return surface;
}

}  // namespace

TEST(MeshPreviewDialog, SliderPercentFacesDrawnAndKeptShare) {
  VxSurface grid = PreparedGrid(12);
  const int faces = grid.GetFaceCount();
  CDlgPreviewMeshSimplify dialog(faces);
  EXPECT_EQ(dialog.OptimizedText(), std::to_string(faces) + " (100.000%)");
  int previous = faces;
  for (const int position : {20, 60, 120, 200}) {
    ASSERT_TRUE(dialog.setField("slider", std::to_string(position)));
    EXPECT_LE(dialog.FacesDrawn(), previous) << position;
    // At 200 the share is 0.387% of 144 vertices, about 0.56 of a vertex, so no face need be left
    // there.
    if (position < 200) EXPECT_GT(dialog.FacesDrawn(), 0) << position;
    previous = dialog.FacesDrawn();
  }
  EXPECT_LT(previous, faces);
  // The percentage comes from the slider, exp(-200 / 36) = 0.00387, and is not the ratio of faces
  // drawn to all faces.
  EXPECT_EQ(dialog.OptimizedText(), std::to_string(previous) + " (0.387%)");
  // Every vertex gone: nothing is drawn.
  PreviewMeshView().m_ReductionPercent = 100.0;
  std::vector<vexatools::VxPmDrawnTriangle> triangles;
  // An empty picture of an existing mesh still counts as success. False is returned only once
  // Clear has removed the mesh, as the last line checks.
  EXPECT_TRUE(PreviewMeshView().DisplayTriangles(triangles));
  EXPECT_EQ(PreviewMeshView().m_FacesDrawn, 0);
  EXPECT_TRUE(triangles.empty());
  ProgressiveMesh::Clear();
  EXPECT_FALSE(PreviewMeshView().DisplayTriangles(triangles));
}

TEST(MeshPreviewView, TrackballTurnsAboutTheAxisAcrossTheDrag) {
  ProgressiveMesh::Clear();
  vexatools::ProgressiveMeshOpenGl view;
  // Replaces the tilted start orientation with no rotation, so the values below are those of the
  // drag alone.
  view.m_Orientation = {};
  view.Resize(200, 200);
  // A move without the button turns nothing; it sets the point from which the next drag is
  // measured.
  view.MouseMove(false, 100, 100);
  // A drag of 20 pixels to the right: the ball point leaves the centre by
  // 4 x 20 tan(22.5°) / 100 and the model turns about +y by its arc sine.
  EXPECT_TRUE(view.MouseMove(true, 120, 100));
  // The 100 is half the view's width. The sine is 80 x 0.4142 / 100 = 0.331, which makes the angle
  // about 0.338 radians or 19.4 degrees. A quaternion holds half of it, hence angle / 2 below.
  const double angle = std::asin(4 * 20 * std::tan(std::numbers::pi / 8) / 100);
  EXPECT_NEAR(view.m_Orientation.w, std::cos(angle / 2), 1e-12);
  EXPECT_NEAR(view.m_Orientation.x, 0, 1e-12);
  EXPECT_NEAR(view.m_Orientation.y, std::sin(angle / 2), 1e-12);
  EXPECT_NEAR(view.m_Orientation.z, 0, 1e-12);
  // A move of one pixel in a large view turns less than a degree: nothing.
  view.Resize(2000, 2000);
  view.MouseMove(false, 1000, 1000);
  const vexatools::VxQuaternion before = view.m_Orientation;
  // By the same formula the sine is 4 x 0.4142 / 1000 = 0.00166, about 0.09 degrees.
  view.MouseMove(true, 1001, 1000);
  EXPECT_EQ(view.m_Orientation.w, before.w);
  EXPECT_EQ(view.m_Orientation.y, before.y);
}

TEST(MeshPreviewView, StartOrientationWheelAndZoomAll) {
  // The mesh must exist before the view is made, because the view's zoom step is derived from the
  // mesh's box.
  VxSurface grid = PreparedGrid(5);
  vexatools::ProgressiveMeshOpenGl view;
  // 15° about x after -45° about y.
  const double a = 7.5 * std::numbers::pi / 180, b = -22.5 * std::numbers::pi / 180;
  EXPECT_NEAR(view.m_Orientation.w, std::cos(a) * std::cos(b), 1e-12);
  EXPECT_NEAR(view.m_Orientation.x, std::sin(a) * std::cos(b), 1e-12);
  EXPECT_NEAR(view.m_Orientation.y, std::cos(a) * std::sin(b), 1e-12);
  // The sign of z fixes the order of the two turns: multiplied the other way round, the product
  // would have the same w, x and y but a negated z.
  EXPECT_NEAR(view.m_Orientation.z, std::sin(a) * std::sin(b), 1e-12);
  EXPECT_NEAR(view.m_ZoomStep, VxPmPreviewGuard().Mesh().m_Box.GetMax() / 1000, 1e-15);
  // Rules out an empty box, for which the comparison above would hold with 0 on both sides.
  EXPECT_GT(view.m_ZoomStep, 0.0);
  view.Zoom(120);
  EXPECT_LT(view.m_ZoomOffset, 0.0);  // further from the eye
  view.ZoomAll();
  EXPECT_EQ(view.m_ZoomOffset, 0.0);
  ProgressiveMesh::Clear();
}
