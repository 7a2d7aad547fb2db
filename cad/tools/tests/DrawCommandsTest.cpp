// The drawing commands run end to end through the host's command line:
// circles, UCS lines, trimmed and joined line pairs, best-fit lines, arc
// intersections, lines to polylines, texts turned into the view and the
// test mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbSymbolTables.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxToolDrawCommands.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"

namespace {

// A test host with the tools plug-in loaded.
struct Tools {
  cadhost::TestHost t;
  Tools() { EXPECT_TRUE(t.AddModule(vexatools::ModuleInfo())); }
};

struct Segment {
  AcGePoint3d start, end;
};

std::vector<Segment> Lines(cadhost::TestHost& t) {
  std::vector<Segment> lines;
  for (const AcDbObjectId id : t.All<AcDbLine>()) {
    const cadhost::ReadOpened<AcDbLine> line(id);
    lines.push_back({line->startPoint(), line->endPoint()});
  }
  return lines;
}

// Whether a line joins the two points (either way round).
bool HasLine(const std::vector<Segment>& lines, const AcGePoint3d& a, const AcGePoint3d& b, double tol = 1e-9) {
  for (const Segment& s : lines)
    if ((s.start.distanceTo(a) < tol && s.end.distanceTo(b) < tol) ||
        (s.start.distanceTo(b) < tol && s.end.distanceTo(a) < tol))
      return true;
  return false;
}

std::string Describe(const std::vector<Segment>& lines) {
  std::string text;
  for (const Segment& s : lines)
    text += "(" + std::to_string(s.start.x) + "," + std::to_string(s.start.y) + "," + std::to_string(s.start.z) +
            ")-(" + std::to_string(s.end.x) + "," + std::to_string(s.end.y) + "," + std::to_string(s.end.z) + ") ";
  return text;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(DrawCommands, CirclesAndArcsThroughThreePoints) {
  {
    Tools tools;
    ASSERT_TRUE(tools.t.Run("VxCircle3d\n2,0,3\n0,2,3\n-2,0,3\n"));
    const auto circle = tools.t.Only<AcDbCircle>();
    ASSERT_TRUE(circle);
    EXPECT_NEAR(circle->radius(), 2.0, 1e-12);
    EXPECT_TRUE(circle->center().isEqualTo({0, 0, 3}));
    EXPECT_TRUE(Contains(tools.t.Transcript(), "Messen Sie den 3. Punkt des Kreises: "));
  }
  {
    Tools tools;
    ASSERT_TRUE(tools.t.Run("VxArc3d\n2,0,0\n0,2,0\n-2,0,0\n"));
    const auto arc = tools.t.Only<AcDbArc>();
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->radius(), 2.0, 1e-12);
  }
  // Points on one line: the message and nothing drawn.
  for (const char* command : {"VxCircle3d", "VxArc3d"}) {
    Tools tools;
    ASSERT_TRUE(tools.t.Run(std::string(command) + "\n0,0,0\n1,1,0\n2,2,0\n"));
    const bool circle = std::string(command) == "VxCircle3d";
    EXPECT_TRUE(Contains(tools.t.Transcript(),
                         circle ? "Fehler bei der Berechnung des Kreises: Die Punkte liegen in einer Linie!"
                                : "Fehler bei der Berechnung des Kreisbogens: Die Punkte liegen in einer Linie!"))
        << tools.t.Transcript();
    EXPECT_TRUE(tools.t.All<AcDbEntity>().empty());
  }
}

TEST(DrawCommands, SingleLinesPlumbLinesAndUcsLines) {
  Tools tools;
  cadhost::TestHost& t = tools.t;
  ASSERT_TRUE(t.Run("VxSingleLine\n0,0,0\n1,2,3\n4,4,4\n5,5,5\n\n"));
  EXPECT_TRUE(HasLine(Lines(t), {0, 0, 0}, {1, 2, 3}));
  EXPECT_TRUE(HasLine(Lines(t), {4, 4, 4}, {5, 5, 5}));
  EXPECT_TRUE(Contains(t.Transcript(), " 1.000 2.000 3.000\n"));

  // A UCS whose x axis is the world's y axis and whose y axis is the
  // world's -x, with its origin at (10, 0, 0).
  ASSERT_TRUE(t.Run("UCS\n3Punkte\n10,0,0\n10,1,0\n9,0,0\n"));
  ASSERT_TRUE(t.Run("VxPlumb\n2,3,4\n@esc\n"));
  // UCS (2, 3, 4) is world (7, 2, 4); its foot UCS (2, 3, 0) is (7, 2, 0).
  EXPECT_TRUE(HasLine(Lines(t), {7, 2, 4}, {7, 2, 0})) << Describe(Lines(t));

  // Two points that differ mostly in the UCS's y: a line along the UCS y
  // axis through the first point, UCS (1, 1, 0) to (1, 6, 0).
  ASSERT_TRUE(t.Run("VxUcsLine\n\n1,1,0\n1.5,6,0.2\n@esc\n"));
  EXPECT_TRUE(HasLine(Lines(t), {9, 1, 0}, {4, 1, 0})) << Describe(Lines(t));
  EXPECT_TRUE(Contains(t.Transcript(), "Modus:  <Einzellinien>/Linienzug "));
  // Chained: each line starts where the last one ended; a point on the
  // start gives no line.
  ASSERT_TRUE(t.Run("VxUcsLine\nLinienzug\n0,0,0\n5,1,0\n5,-3,0\n5,-3,0\n@esc\n"));
  EXPECT_TRUE(HasLine(Lines(t), {10, 0, 0}, {10, 5, 0})) << Describe(Lines(t));
  EXPECT_TRUE(HasLine(Lines(t), {10, 5, 0}, {13, 5, 0})) << Describe(Lines(t));
  EXPECT_TRUE(Contains(t.Transcript(), "Keine Linie!\n"));
}

TEST(DrawCommands, TrimlineMeetsCrossingsGapsAndRefusesParallelLines) {
  struct Case {
    const char* name;
    double z;                // height of the second line
    AcGePoint3d end1, end2;  // where the trimmed lines end
    bool joined;
  };
  const Case cases[] = {
      {"crossing", 0.0, {3, 0, 0}, {3, 0, 0}, false},
      {"small gap", 0.1, {3, 0, 0.05}, {3, 0, 0.05}, false},
      {"large gap", 1.0, {3, 0, 0}, {3, 0, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tools tools;
    cadhost::TestHost& t = tools.t;
    const std::string z = std::to_string(c.z);
    ASSERT_TRUE(t.Run("LINE\n0,0,0\n10,0,0\n\nLINE\n3,-2," + z + "\n3,5," + z + "\n\n"));
    ASSERT_TRUE(t.Run("VxTrimline\n@pick 9,0,0\n@pick 3,4," + z + "\n"));
    const std::vector<Segment> lines = Lines(t);
    // Of each line the end farther from the crossing stays.
    EXPECT_TRUE(HasLine(lines, {10, 0, 0}, c.end1)) << Describe(lines);
    EXPECT_TRUE(HasLine(lines, {3, 5, c.z}, c.end2)) << Describe(lines);
    EXPECT_EQ(lines.size(), c.joined ? 3u : 2u);
    if (c.joined) EXPECT_TRUE(HasLine(lines, {3, 0, 0}, {3, 0, 1}));
    // The first line is highlighted while the second is picked.
    std::vector<std::string> log;
    for (const std::string& entry : t.GrDrawLog())
      if (entry.starts_with("redraw")) log.push_back(entry);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].ends_with("mode=3"));
    EXPECT_TRUE(log[1].ends_with("mode=4"));
    EXPECT_TRUE(t.AllObjectsClosed());
  }
  Tools tools;
  cadhost::TestHost& t = tools.t;
  ASSERT_TRUE(t.Run("LINE\n0,0,0\n10,0,0\n\nLINE\n0,3,0\n10,3,0\n\nLINE\n0,-3,0\n0,-9,0\n\n"));
  ASSERT_TRUE(t.Run("VxTrimline\n@pick 5,3,0\n@pick 5,0,0\n"));
  EXPECT_TRUE(Contains(t.Transcript(), "Die Linien sind parallel und können nicht verbunden werden"));
  EXPECT_TRUE(HasLine(Lines(t), {0, 0, 0}, {10, 0, 0}));
  // A pick of something else asks again; a pick of nothing ends.
  ASSERT_TRUE(t.Run("POINT\n20,20,0\nVxTrimline\n@pick 20,20,0\n@pick 50,50,50\n"));
  EXPECT_TRUE(Contains(t.Transcript(), "Das ist keine Linie!\n"));
}

TEST(DrawCommands, CLineSingleAndChained) {
  // Single lines: both trimmed lines of each pass.
  {
    Tools tools;
    ASSERT_TRUE(tools.t.Run("VxCLine\n\n0,0,0\n9,0,0\n10,1,0\n10,9,0\n@esc\n"));
    const std::vector<Segment> lines = Lines(tools.t);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(HasLine(lines, {0, 0, 0}, {10, 0, 0})) << Describe(lines);
    EXPECT_TRUE(HasLine(lines, {10, 9, 0}, {10, 0, 0})) << Describe(lines);
    // Line 1 is shown while line 2 is measured, then taken away.
    int draws = 0;
    for (const std::string& entry : tools.t.GrDrawLog())
      if (entry == "grdraw 0,0,0 9,0,0 color=-1 highlight=0") ++draws;
    EXPECT_EQ(draws, 2);
  }
  // Chained round three sides: the last line only with "Ja".
  for (const bool last : {true, false}) {
    SCOPED_TRACE(last ? "Ja" : "Nein");
    Tools tools;
    cadhost::TestHost& t = tools.t;
    ASSERT_TRUE(t.Run(std::string("VxCLine\nLinienzug\n0,0,0\n9,0,0\n10,1,0\n10,9,0\n9,10,0\n1,10,0\n\n") +
                      (last ? "Ja\n" : "Nein\n")));
    const std::vector<Segment> lines = Lines(t);
    EXPECT_TRUE(HasLine(lines, {0, 0, 0}, {10, 0, 0})) << Describe(lines);
    EXPECT_TRUE(HasLine(lines, {10, 0, 0}, {10, 10, 0})) << Describe(lines);
    EXPECT_EQ(HasLine(lines, {1, 10, 0}, {10, 10, 0}), last) << Describe(lines);
    EXPECT_EQ(lines.size(), last ? 3u : 2u);
    EXPECT_TRUE(Contains(t.Transcript(), "Messen: Punkt 2 Linie 3: "));
    EXPECT_TRUE(Contains(t.Transcript(), "Letzte Linie zeichnen:  <Nein>/Ja "));
  }
  // Parallel lines: the message, nothing appended, the pass again.
  Tools tools;
  ASSERT_TRUE(tools.t.Run("VxCLine\n\n0,0,0\n9,0,0\n0,1,0\n9,1,0\n@esc\n"));
  EXPECT_TRUE(Contains(tools.t.Transcript(), "Die Linien sind parallel"));
  EXPECT_TRUE(tools.t.All<AcDbEntity>().empty());
  EXPECT_TRUE(Contains(tools.t.Transcript(),
                       "Die Linien sind parallel und können nicht verbunden werdenMessen: Punkt 1 Linie 1: "))
      << tools.t.Transcript();
}

TEST(DrawCommands, BalancedLineIsShownInPairsAndAppendedOnEnter) {
  Tools tools;
  cadhost::TestHost& t = tools.t;
  ASSERT_TRUE(t.Run("VxBalancedline\n0,0,0\n10,0,0\n5,1,0\n\n"));
  const std::vector<std::string>& log = t.GrDrawLog();
  // Every image is drawn once and erased once by drawing it again.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "grdraw 0,0,0 10,0,0 color=-1 highlight=0");
  EXPECT_EQ(log[1], log[0]);
  EXPECT_EQ(log[2], log[3]);
  EXPECT_NE(log[2], log[0]);
  const std::vector<Segment> lines = Lines(t);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(Contains(t.Transcript(), "Punkt auf ausgeglichener Linie:\n"));
  EXPECT_TRUE(Contains(t.Transcript(), "Abweichungen: Max 0.000, Mittel 0.000 - Nächster Punkt: \n"));
  // The fitted line lies between the points: y of a third above the axis.
  EXPECT_NEAR(lines[0].start.y, 1.0 / 3.0, 1e-9);
  EXPECT_NEAR(lines[0].end.y, 1.0 / 3.0, 1e-9);
}

TEST(DrawCommands, BalancedLineCancelledDrawsNothing) {
  Tools tools;
  ASSERT_TRUE(tools.t.Run("VxBalancedline\n0,0,0\n10,0,0\n@esc\n"));
  EXPECT_TRUE(tools.t.All<AcDbLine>().empty());
}

TEST(DrawCommands, BogenschlagOffersTheLastDistance) {
  Tools tools;
  cadhost::TestHost& t = tools.t;
  // Enter at a distance prompt ends the command.
  ASSERT_TRUE(t.Run("VxBogenschlag\n0,0,0\n5\n8,0,0\n\n"));
  EXPECT_TRUE(Contains(t.Transcript(), "Strecke 1:  <0.000000> "));
  EXPECT_TRUE(Contains(t.Transcript(), "Strecke 2:  <5.000000> "));
  EXPECT_TRUE(t.All<AcDbLine>().empty());
  ASSERT_TRUE(t.Run("VxBogenschlag\n0,0,0\n\n"));
  ASSERT_TRUE(t.Run("VxBogenschlag\n0,0,0\n5\n8,0,0\n5\n"));
  EXPECT_TRUE(HasLine(Lines(t), {4, 3, 0}, {4, -3, 0})) << Describe(Lines(t));
  ASSERT_TRUE(t.Run("VxBogenschlag\n0,0,0\n1\n8,0,0\n1\n"));
  EXPECT_TRUE(Contains(t.Transcript(), "Keine Lösung, Bögen schneiden sich nicht!\n"));
  EXPECT_EQ(t.All<AcDbLine>().size(), 1u);
}

namespace {

// A square ring of four lines and one loose line.
constexpr const char* kRingAndLine = "LINE\n0,0,0\n4,0,0\n4,4,0\n0,4,0\n0,0,0\n\nLINE\n10,0,0\n12,0,0\n\n";

}  // namespace

TEST(DrawCommands, LineToPolylineRemembersWhetherToDelete) {
  Tools tools;
  cadhost::TestHost& t = tools.t;
  ASSERT_TRUE(t.Run(kRingAndLine));
  ASSERT_TRUE(t.Run("VxLineToPolyline\n@select all\nNein\n"));
  EXPECT_TRUE(Contains(t.Transcript(), "Originale Linien löschen:  <Ja>/Nein "));
  EXPECT_TRUE(Contains(t.Transcript(), "Selektierte Linien: 5"));
  EXPECT_TRUE(Contains(t.Transcript(), "Erzeugte Polygone: 1"));
  EXPECT_TRUE(Contains(t.Transcript(), "Restliche Linien: 1"));
  EXPECT_EQ(t.All<AcDbPolyline>().size(), 1u);
  EXPECT_EQ(t.All<AcDbLine>().size(), 6u);  // the five kept and the new one

  // "Nein" is now the default; "Ja" deletes the lines it replaced.
  ASSERT_TRUE(t.Run("VxLineToPolyline\n@select all\nJa\n"));
  EXPECT_TRUE(Contains(t.Transcript(), "Originale Linien löschen:  <Nein>/Ja "));
  // The ring again, and the loose line with its copy as a chain there and
  // back: no line is left.
  EXPECT_EQ(t.All<AcDbPolyline>().size() + t.All<AcDb3dPolyline>().size(), 3u);
  EXPECT_TRUE(t.All<AcDbLine>().empty());
  ASSERT_TRUE(t.Run("VxLineToPolyline\n@select all\n\n"));
  EXPECT_TRUE(Contains(t.Transcript().substr(t.Transcript().rfind("VxLineToPolyline")),
                       "Originale Linien löschen:  <Ja>/Nein "));
}

TEST(DrawCommands, LineToPolylineKeepsTheLinesOfAFailedAppend) {
  Tools tools;
  cadhost::TestHost& t = tools.t;
  ASSERT_TRUE(t.Run(kRingAndLine));
  // Polylines cannot be appended; lines can.
  t.AddCommand("FailingLineToPolyline", [] {
    vexatools::VxLineToPolylineWith([](AcDbConnector& connector, AcDbEntity* entity) {
      if (!AcDbLine::cast(entity)) {
        delete entity;
        return false;
      }
      return connector.AppendToModelSpace(entity, true);
    });
  });
  ASSERT_TRUE(t.Run("FailingLineToPolyline\n@select all\nJa\n"));
  EXPECT_TRUE(Contains(t.Transcript(), "Erzeugte Polygone: 0"));
  EXPECT_TRUE(t.All<AcDbPolyline>().empty());
  const std::vector<Segment> lines = Lines(t);
  // The ring's four lines stay; the loose line was replaced by its copy.
  ASSERT_EQ(lines.size(), 5u) << Describe(lines);
  EXPECT_TRUE(HasLine(lines, {0, 0, 0}, {4, 0, 0}));
  EXPECT_TRUE(HasLine(lines, {0, 4, 0}, {0, 0, 0}));
  EXPECT_TRUE(HasLine(lines, {10, 0, 0}, {12, 0, 0}));
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST(DrawCommands, AlignTextTurnsVisibleTextsIntoTheView) {
  Tools tools;
  cadhost::TestHost& t = tools.t;
  t.AddCommand("Texts", [] {
    const AcDbObjectId frozen = AcDbCreateLayer(nullptr, "Gefroren", nullptr, 1);
    AcDbLayerTableRecord* layer = nullptr;
    if (acdbOpenObject(layer, frozen, AcDb::kForWrite) == Acad::eOk) {
      layer->setIsFrozen(true);
      layer->close();
    }
    AcDbConnector connector;
    connector.AppendToModelSpace(new AcDbText({1, 2, 3}, "eins", AcDbObjectId::kNull, 1.0, 0.0));
    connector.AppendToModelSpace(new AcDbText({4, 5, 6}, "zwei", AcDbObjectId::kNull, 1.0, 0.5));
    auto* hidden = new AcDbText({7, 8, 9}, "drei", AcDbObjectId::kNull, 1.0, 0.5);
    hidden->setLayer(frozen);
    connector.AppendToModelSpace(hidden);
  });
  ASSERT_TRUE(t.Run("Texts\n"));
  ASSERT_TRUE(t.Run("@view position=0,-10,0 target=0,0,0 up=0,0,1\nVxAlignText\n\n"));
  EXPECT_TRUE(Contains(t.Transcript(), "\n2 ."));
  for (const AcDbObjectId id : t.All<AcDbText>()) {
    const cadhost::ReadOpened<AcDbText> text(id);
    ACHAR* owned = text->textString();
    const std::string value = owned ? owned : "";
    acutDelString(owned);
    SCOPED_TRACE(value);
    if (value == "drei") {
      EXPECT_TRUE(text->normal().isEqualTo({0, 0, 1}));
      EXPECT_NEAR(text->rotation(), 0.5, 1e-12);
      continue;
    }
    EXPECT_TRUE(text->normal().isEqualTo({0, -1, 0})) << text->normal().x << " " << text->normal().y;
    EXPECT_NEAR(text->rotation(), 0.0, 1e-9);
    EXPECT_TRUE(text->position().isEqualTo(value == "eins" ? AcGePoint3d(1, 2, 3) : AcGePoint3d(4, 5, 6)));
  }
  // Only the selected texts.
  ASSERT_TRUE(t.Run("@view position=10,0,0 target=0,0,0 up=0,0,1\nVxAlignText\nSelektieren\n@pick 1,2,3\n\n"));
  EXPECT_TRUE(Contains(t.Transcript(), "Texte selektieren: \n"));
  EXPECT_TRUE(Contains(t.Transcript(), "\n1 ."));
}

TEST(DrawCommands, TestMeshAndItsInformation) {
  Tools tools;
  cadhost::TestHost& t = tools.t;
  ASSERT_TRUE(t.Run("VxtTest3\n"));
  {
    const auto mesh = t.Only<AcDbPolygonMesh>();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->mSize(), 90);
    EXPECT_EQ(mesh->nSize(), 90);
    EXPECT_FALSE(mesh->isMClosed());
    EXPECT_FALSE(mesh->isNClosed());
    EXPECT_EQ(mesh->colorIndex(), 2);
    const AcGePoint3dArray vertices = mesh->vertexPositions();
    ASSERT_EQ(vertices.length(), 8100);
    // Vertex (i, j) = (1, 2) is row 1, column 2.
    const double degree = std::acos(-1.0) / 180.0;
    EXPECT_NEAR(vertices[92].z, 2 * (std::cos(40 * degree) + std::sin(20 * degree)), 1e-12);
  }
  EXPECT_TRUE(Contains(t.Transcript(), "vertexarray füllen: "));
  EXPECT_TRUE(Contains(t.Transcript(), "Gesamtzeit "));

  // The point files go into the diagnostics folder.
  const std::filesystem::path diag = std::filesystem::path(t.RegistryFolder()) / "diag";
  const char* savedDiag = std::getenv("VEXA_DIAG_DIR");
  const std::string saved = savedDiag ? savedDiag : "";
  setenv("VEXA_DIAG_DIR", diag.c_str(), 1);
  ASSERT_TRUE(t.Run("VxtTest2\n@pick 0,0,2\n"));
  if (savedDiag)
    setenv("VEXA_DIAG_DIR", saved.c_str(), 1);
  else
    unsetenv("VEXA_DIAG_DIR");
  EXPECT_TRUE(Contains(t.Transcript(), "N: Size 90, Density: 6, Closed: 0\n"));
  EXPECT_TRUE(Contains(t.Transcript(), " 8100 Punkte\n"));
  EXPECT_TRUE(Contains(t.Transcript(), "Schreibe " + (diag / "Meshpoints.coo").string() + ": "));
  EXPECT_GT(std::filesystem::file_size(diag / "Meshpoints.coo"), 8100u * 4);
  std::ifstream vertex(diag / "Vertex.txt");
  std::string first;
  std::getline(vertex, first);
  EXPECT_FALSE(first.empty());
  // Exploded: one write state for each of the 89 x 89 faces; the pieces
  // are not kept.
  const std::size_t mark = t.Transcript().size();
  ASSERT_TRUE(t.Run("VxtTest4\n@pick 0,0,2\n"));
  const std::string echo = "selektieren: @pick 0,0,2\n";
  const std::string states = t.Transcript().substr(t.Transcript().find(echo, mark) + echo.size());
  EXPECT_EQ(std::count(states.begin(), states.end(), ' '), 89 * 89) << states.substr(0, 200);
  EXPECT_EQ(t.All<AcDbEntity>().size(), 1u);
  ASSERT_TRUE(t.Run("LINE\n-5,-5,-5\n-6,-6,-6\n\nVxtTest2\n@pick -6,-6,-6\n"));
  EXPECT_TRUE(Contains(t.Transcript(), "Kein AcDbPolygonMesh selektiert!\n"));
  EXPECT_TRUE(t.AllObjectsClosed());
}
