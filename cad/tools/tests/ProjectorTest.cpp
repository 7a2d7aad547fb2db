// Drawing entities projected onto the UCS's XY plane through
// "VxProjectDrawing": lines, points laid into the plane's own axes, circles,
// arcs and bulged polylines as points, frozen layers, the target layer, and
// the sources erased only when their projection is in the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbSymbolTables.h"
#include "cad/tools/AcDb3dToUcsProjector.h"
#include "cad/tools/VexaToolModule.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/dxf/DrawingFiles.h"
#include "cadhost/testsupport/TestHost.h"

namespace {

// Each test builds its own host, so the exact entity counts below start from an empty drawing.
struct Tools {
  cadhost::TestHost t;
  Tools() { EXPECT_TRUE(t.AddModule(vexatools::ModuleInfo())); }
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The answers after the choice of entities: delete, 2D, layer.
std::string Project(const char* which, const char* deleteSources, const char* to2D, const char* layer) {
  // An empty argument becomes a bare Enter, which takes the default shown in angle brackets.
  // Project("", "Ja", "", "") types Enter for all entities, Ja for deleting, then Enter twice.
  return std::string("VxProjectDrawing\n") + which + "\n" + deleteSources + "\n" + to2D + "\n" + layer + "\n";
}

// Also serves as a lookup: called again with a name that exists, it has to return that layer's id,
// as the layer comparison further down relies on.
AcDbObjectId Layer(const char* name, bool frozen) {
  const AcDbObjectId id = AcDbCreateLayer(nullptr, name, nullptr, 3);
  AcDbLayerTableRecord* layer = nullptr;
  // The record is opened only when it has to change, and closed again because an object left open
  // for write blocks later opens.
  if (frozen && acdbOpenObject(layer, id, AcDb::kForWrite) == Acad::eOk) {
    layer->setIsFrozen(true);
    layer->close();
  }
  return id;
}

void AddOnLayer(AcDbEntity* entity, const char* layer, bool frozen) {
  // The layer is set while the entity is still outside the drawing, so it need not be opened for
  // write.
  entity->setLayer(Layer(layer, frozen));
  AcDbConnector connector;
  connector.AppendToModelSpace(entity);
}

}  // namespace

TEST(ProjectDrawing, ASlopedLineBecomesItsFootprintAndTheSourceStays) {
  Tools tools;
  cadhost::TestHost& t = tools.t;
  ASSERT_TRUE(t.Run("LINE\n0,0,5\n10,0,7\n\n"));
  ASSERT_TRUE(t.Run(Project("", "", "", "")));
  EXPECT_TRUE(Contains(t.Transcript(), "Welche Elemente projizieren: <Alle>/Selektierte \n1\n"));
  EXPECT_TRUE(Contains(t.Transcript(), "Ursprungselemente löschen:  <Nein>/Ja "));
  EXPECT_TRUE(Contains(t.Transcript(), "Nach 2D (XY Ebene) transformieren: <Nein>/Ja "));
  EXPECT_TRUE(
      Contains(t.Transcript(), "Projektion auf aktuellen Layer (0) oder orignale beibehalten: <Original>/Aktueller "));
  // Entities come back in the order they were added: the source is at index 0 and its projection
  // at index 1. The other tests index their results the same way.
  const std::vector<AcDbObjectId> lines = t.All<AcDbLine>();
  ASSERT_EQ(lines.size(), 2u);
  const cadhost::ReadOpened<AcDbLine> source(lines[0]), projected(lines[1]);
  EXPECT_TRUE(source->startPoint().isEqualTo({0, 0, 5}));
  EXPECT_TRUE(projected->startPoint().isEqualTo({0, 0, 0}));
  EXPECT_TRUE(projected->endPoint().isEqualTo({10, 0, 0}));
}

TEST(ProjectDrawing, TheXzPlaneWithThe2dOptionLaysPointsIntoThePlanesAxes) {
  Tools tools;
  cadhost::TestHost& t = tools.t;
  ASSERT_TRUE(t.Run("POINT\n3,7,4\n"));
  // The UCS turned 90 degrees about x: its XY plane is the world's XZ plane.
  ASSERT_TRUE(t.Run("UCS\n3Punkte\n0,0,0\n1,0,0\n0,0,1\n"));
  // The UCS set above stays current for both runs. This one only drops the distance from the
  // plane, taking (3, 7, 4) to (3, 0, 4) in world coordinates.
  ASSERT_TRUE(t.Run(Project("", "", "", "")));
  // With the 2D option the position within the plane becomes world x and y. The source and the
  // first copy differ only across the plane, so both end at (3, 4, 0).
  ASSERT_TRUE(t.Run(Project("", "", "Ja", "")));
  const std::vector<AcDbObjectId> points = t.All<AcDbPoint>();
  ASSERT_EQ(points.size(), 4u);  // the second run lays the point and its first copy
  // Onto the plane: (3, 0, 4).
  EXPECT_TRUE(cadhost::ReadOpened<AcDbPoint>(points[1])->position().isEqualTo({3, 0, 4}));
  EXPECT_TRUE(cadhost::ReadOpened<AcDbPoint>(points[3])->position().isEqualTo({3, 4, 0}));
  // The plane's normal is (0, -1, 0); its arbitrary-axis frame has x along
  // the world's x and y along the world's z, at elevation 0.
  EXPECT_TRUE(cadhost::ReadOpened<AcDbPoint>(points[2])->position().isEqualTo({3, 4, 0}))
      << cadhost::ReadOpened<AcDbPoint>(points[2])->position().y;
}

TEST(ProjectDrawing, CirclesArcsAndBulgedPolylinesBecomePoints) {
  Tools tools;
  cadhost::TestHost& t = tools.t;
  // The circle has radius 2 about (0, 0, 3), the arc radius 2 about (10, 0, 1), running over (10,
  // 2, 1).
  ASSERT_TRUE(t.Run("VxCircle3d\n2,0,3\n0,2,3\n-2,0,3\nVxArc3d\n12,0,1\n10,2,1\n8,0,1\n"));
  t.AddCommand("Polyline", [] {
    auto* polyline = new AcDbPolyline;
    polyline->addVertexAt(0, AcGePoint2d(0, 0), 1.0);  // a half circle to (2, 0) about (1, 0)
    polyline->addVertexAt(1, AcGePoint2d(2, 0), 0.0);
    // A bulge belongs to the segment that starts at its vertex, so on the last vertex of a closed
    // polyline it bends the way back to (0, 0).
    polyline->addVertexAt(2, AcGePoint2d(2, -2), 0.5);  // the closing segment
    polyline->setClosed(true);
    polyline->setElevation(4);
    AcDbConnector connector;
    connector.AppendToModelSpace(polyline);
  });
  ASSERT_TRUE(t.Run("Polyline\n"));
  ASSERT_TRUE(t.Run(Project("", "", "", "")));

  const std::vector<AcDbObjectId> polylines3d = t.All<AcDb3dPolyline>();
  ASSERT_EQ(polylines3d.size(), 2u);
  for (const AcDbObjectId id : polylines3d) {
    const cadhost::ReadOpened<AcDb3dPolyline> polyline(id);
    const AcGePoint3dArray points = polyline->vertexPositions();
    const bool circle = polyline->isClosed();
    SCOPED_TRACE(circle ? "circle" : "arc");
    // A circle is cut into 50 chords and repeats its first point at the end although it is closed,
    // hence 51 points. An arc is cut into 30 chords, hence 31.
    ASSERT_EQ(points.length(), circle ? 51 : 31);
    const AcGePoint3d centre = circle ? AcGePoint3d(0, 0, 0) : AcGePoint3d(10, 0, 0);
    for (const AcGePoint3d& p : points) {
      EXPECT_NEAR(p.z, 0.0, 1e-12);
      EXPECT_NEAR(p.distanceTo(centre), 2.0, 1e-9);
    }
    if (circle)
      EXPECT_TRUE(points[0].isEqualTo(points[50]));
    else {
      // The arc's own sense decides which end comes first.
      EXPECT_TRUE(points[0].isEqualTo({12, 0, 0}) || points[0].isEqualTo({8, 0, 0}));
      EXPECT_TRUE(points[30].isEqualTo({12, 0, 0}) || points[30].isEqualTo({8, 0, 0}));
      EXPECT_FALSE(points[0].isEqualTo(points[30]));
      // Index 15 is the middle of 0 to 30, so it is the top of the arc in either sense.
      EXPECT_TRUE(points[15].isEqualTo({10, 2, 0}));
    }
  }

  const std::vector<AcDbObjectId> polylines = t.All<AcDbPolyline>();
  ASSERT_EQ(polylines.size(), 2u);
  const cadhost::ReadOpened<AcDbPolyline> projected(polylines[1]);
  // The 26 arc points, then (2, 0) and (2, -2) with the closing bulge.
  ASSERT_EQ(projected->numVerts(), 28u);
  EXPECT_TRUE(projected->isClosed());
  EXPECT_NEAR(projected->elevation(), 0.0, 1e-12);
  // Vertices 0 to 25 trace the half circle in 25 straight chords, 26 repeats (2, 0) and 27 is (2,
  // -2). Only the segment leaving 27 may keep a bulge. The variable starts at 1 so that a failed
  // read cannot pass for 0.
  for (unsigned i = 0; i < 27; ++i) {
    double bulge = 1;
    projected->getBulgeAt(i, bulge);
    EXPECT_EQ(bulge, 0.0) << i;
  }
  double closing = 0;
  projected->getBulgeAt(27, closing);
  EXPECT_EQ(closing, 0.5);
  AcGePoint2d first, last;
  projected->getPointAt(0, first);
  projected->getPointAt(25, last);
  EXPECT_TRUE(first.isEqualTo({0, 0}));
  EXPECT_TRUE(last.isEqualTo({2, 0}));
  for (unsigned i = 0; i < 26; ++i) {
    AcGePoint2d p;
    projected->getPointAt(i, p);
    EXPECT_NEAR(p.distanceTo({1, 0}), 1.0, 1e-9) << i;
  }
}

TEST(ProjectDrawing, NothingOnVisibleLayersIsSaid) {
  Tools tools;
  // The command's only line is on a frozen layer, so the count is 0 and the message follows at
  // once, before the questions about deleting, 2D and layer.
  tools.t.AddCommand("Frozen", [] { AddOnLayer(new AcDbLine({0, 0, 1}, {1, 0, 1}), "Gefroren", true); });
  ASSERT_TRUE(tools.t.Run("Frozen\nVxProjectDrawing\n\n"));
  EXPECT_TRUE(Contains(tools.t.Transcript(), "Selektierte \n0\nKeine Elemente zum projizieren gefunden."));
  EXPECT_EQ(tools.t.All<AcDbLine>().size(), 1u);
}

TEST(ProjectDrawing, FrozenLayersAreNotCountedAndTheCurrentLayerTakesEveryCopy) {
  Tools tools;
  cadhost::TestHost& t = tools.t;
  t.AddCommand("Setup", [] {
    AddOnLayer(new AcDbLine({0, 0, 1}, {1, 0, 1}), "Gefroren", true);
    AddOnLayer(new AcDbPoint({5, 5, 5}), "Andere", false);
  });
  ASSERT_TRUE(t.Run("Setup\n"));
  ASSERT_TRUE(t.Run(Project("", "", "", "")));
  EXPECT_TRUE(Contains(t.Transcript(), "Selektierte \n1\n"));
  // The first argument carries two input lines, the choice and then the selection it asks for. Two
  // points are on a visible layer by now, so this run adds two copies.
  ASSERT_TRUE(t.Run(Project("Selektierte\n@select all", "", "", "Aktueller")));
  EXPECT_TRUE(Contains(t.Transcript(), "Selektiere Zeichenelement: \n"));
  const std::vector<AcDbObjectId> points = t.All<AcDbPoint>();
  ASSERT_EQ(points.size(), 4u);  // the source, its copy, and the copies of both
  const AcDbObjectId other = Layer("Andere", false);
  const AcDbObjectId current = AcDbConnector().GetCurrentLayer();
  // The first run kept the original layer, so its copy is on the source's layer. The second run
  // put both of its copies on the current one.
  EXPECT_EQ(cadhost::ReadOpened<AcDbPoint>(points[1])->layerId(), other);
  EXPECT_EQ(cadhost::ReadOpened<AcDbPoint>(points[2])->layerId(), current);
  EXPECT_EQ(cadhost::ReadOpened<AcDbPoint>(points[3])->layerId(), current);
  // Were the two layers the same, the three checks above could not tell the options apart.
  EXPECT_NE(other, current);
  // The frozen line was never projected.
  EXPECT_EQ(t.All<AcDbLine>().size(), 1u);
}

namespace {

// A projector whose UCS cannot be read or whose appends of circles fail.
class FaultyProjector : public vexatools::AcDb3dToUcsProjector {
 public:
  bool ucsFails = false;
  bool circlesFail = false;

 protected:
  // With the fault on, the base class is not called and the matrix is left untouched.
  bool ReadUcs(AcGeMatrix3d& ucs) override { return !ucsFails && AcDb3dToUcsProjector::ReadUcs(ucs); }
  bool Append(AcDbEntity* entity) override {
    // Circles are projected as 3D polylines, so refusing that class hits the circle's copy while
    // the line's copy still goes to the base class.
    if (circlesFail && AcDb3dPolyline::cast(entity)) {
      // The refused entity never reaches the drawing, so it is deleted here and the caller gets
      // only false.
      delete entity;
      return false;
    }
    return AcDb3dToUcsProjector::Append(entity);
  }
};

}  // namespace

TEST(ProjectDrawing, OnlyProjectedSourcesAreErasedAndAnUnreadableUcsChangesNothing) {
  for (const bool ucsFails : {false, true}) {
    SCOPED_TRACE(ucsFails ? "the UCS fails" : "the circle's append fails");
    Tools tools;
    cadhost::TestHost& t = tools.t;
    t.AddCommand("Faulty", [&] {
      FaultyProjector projector;
      projector.ucsFails = ucsFails;
      // Exactly one fault is active in each pass.
      projector.circlesFail = !ucsFails;
      projector.Run();
    });
    ASSERT_TRUE(t.Run("LINE\n0,0,5\n10,0,7\n\nVxCircle3d\n2,0,3\n0,2,3\n-2,0,3\n"));
    // The same answers as in Project, written out because the command has another name: all
    // entities, delete the sources, then two defaults.
    ASSERT_TRUE(t.Run("Faulty\n\nJa\n\n\n"));
    EXPECT_EQ(Contains(t.Transcript(), "UCS Error!\n"), ucsFails);
    // The circle stays either way; the line goes only once its copy is in.
    EXPECT_EQ(t.All<AcDbCircle>().size(), 1u);
    const std::vector<AcDbObjectId> lines = t.All<AcDbLine>();
    // One line is left in both passes, but not the same one: the untouched source starting at z =
    // 5 when the UCS fails, otherwise the copy at z = 0 whose source was erased.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(cadhost::ReadOpened<AcDbLine>(lines[0])->startPoint().isEqualTo(ucsFails ? AcGePoint3d(0, 0, 5)
                                                                                         : AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(t.All<AcDb3dPolyline>().empty());
    EXPECT_TRUE(t.AllObjectsClosed());
  }
}

TEST(ProjectDrawing, ACancelledPromptChangesNothing) {
  // Each script accepts one more default before cancelling, from none to three, so each of the
  // four prompts is cancelled once.
  for (const char* answers : {"@esc\n", "\n@esc\n", "\n\n@esc\n", "\n\n\n@esc\n"}) {
    SCOPED_TRACE(answers);
    Tools tools;
    ASSERT_TRUE(tools.t.Run(std::string("LINE\n0,0,5\n10,0,7\n\nVxProjectDrawing\n") + answers));
    EXPECT_EQ(tools.t.All<AcDbEntity>().size(), 1u);
  }
}

TEST(ProjectDrawing, AnIndependentReaderFindsTheProjectionsOnThePlane) {
  Tools tools;
  cadhost::TestHost& t = tools.t;
  t.AddCommand("Polyline", [] {
    auto* polyline = new AcDbPolyline;
    polyline->addVertexAt(0, AcGePoint2d(0, 0));
    polyline->addVertexAt(1, AcGePoint2d(2, 0));
    polyline->addVertexAt(2, AcGePoint2d(2, 2));
    polyline->setElevation(4);
    AcDbConnector connector;
    // Seen along the plane's normal this circle is edge-on, so its projection runs back and forth
    // along a straight stretch at z = 3.
    connector.AppendToModelSpace(new AcDbCircle({0, 0, 3}, {0, 0, 1}, 2));
    connector.AppendToModelSpace(polyline);
  });
  ASSERT_TRUE(t.Run("LINE\n1,2,3\n4,5,6\n\nPolyline\n"));
  // Onto the world's XZ plane (normal (0, -1, 0)), the sources erased.
  ASSERT_TRUE(t.Run("UCS\n3Punkte\n0,0,0\n1,0,0\n0,0,1\n"));
  // Erasing the sources leaves only projections in the saved file, which can then be compared
  // entity by entity.
  ASSERT_TRUE(t.Run(Project("", "Ja", "", "")));

  // Every point with y = 0, worked out here from the sources' geometry.
  const std::filesystem::path folder = std::filesystem::path(t.ModuleFolder()) / "ezdxf";
  std::filesystem::create_directories(folder);
  {
    // The enclosing block closes the stream, so the text is fully on disk before the script reads
    // it.
    std::ofstream expected(folder / "expected.txt");
    expected << "LINE 1,0,3 4,0,6\nPOLYLINE";
    const double pi = std::acos(-1.0);
    // x runs from 2 at k = 0 to -2 at k = 25 and back to 2 at k = 50, which gives the 51 points of
    // a circle. 17 digits keep each double exact.
    for (int k = 0; k <= 50; ++k) {
      char text[100];
      std::snprintf(text, sizeof text, " %.17g,0,3", 2 * std::cos(2 * pi * k / 50));
      expected << text;
    }
    // (2, 0) and (2, 2) differ only in y and fall together, yet both vertices are expected to
    // stay.
    expected << "\nLWPOLYLINE 0,0,4 2,0,4 2,0,4\n";
  }
  std::string message;
  ASSERT_TRUE(cadhost::saveDrawingFile(t.drawing(), (folder / "projected.dxf").string(), message)) << message;
  const std::string command = "/usr/bin/python3 " TOOLS_TEST_DATA "/../ezdxf_polylines.py \"" +
                              (folder / "projected.dxf").string() + "\" \"" + (folder / "expected.txt").string() + "\"";
  // Any exit status other than 0 fails the test, including that of an interpreter that cannot be
  // started.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}
