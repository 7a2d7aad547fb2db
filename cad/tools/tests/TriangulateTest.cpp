// The surface command: the dialog's rules and its rounds, the radius of the
// first reconstruction step, and the 2.5D modeller end to end through the
// host's command line in the UCS and in the view.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cad/common/AcDbConnector.h"
#include "cad/tools/CDlgCalcTriangulation.h"
#include "cad/tools/CDlgTriangulation.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxToolSurface.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"
#include "core/base/VxMsgTarget.h"

using vexatools::CDlgTriangulation;
using vexatools::VxToolSurface;

namespace {

struct Tools {
  cadhost::TestHost t;
  Tools() { EXPECT_TRUE(t.AddModule(vexatools::ModuleInfo())); }
};

void DrawPoints(cadhost::TestHost& t, const std::vector<AcGePoint3d>& points) {
  t.AddCommand("Make", [&] {
    AcDbConnector connector(true);
    for (const AcGePoint3d& p : points) connector.AppendToModelSpace(new AcDbPoint(p), true);
  });
  ASSERT_TRUE(t.Run("Make\n"));
}

// n x n points in the plane spanned by u and v through the origin, with a
// small bump along w so that the heights differ.
std::vector<AcGePoint3d> Grid(int n, const AcGeVector3d& u, const AcGeVector3d& v, const AcGeVector3d& w) {
  std::vector<AcGePoint3d> points;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) points.push_back(AcGePoint3d::kOrigin + u * i + v * j + w * (0.1 * ((i + j) % 2)));
  return points;
}

// Select everything, choose the 2.5D modeller, answer the plane prompt and
// draw unsimplified.
std::string Triangulate25D(const std::string& plane) {
  return "VxTriangulate\n@dialog CDlgTriangulation result=0\n@select all\n"
         "@dialog CDlgTriangulation modeller=1\n" +
         plane + "\n@dialog CDlgMeshSimplify result=1\n";
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(TriangulationDialog, RadiusOfTheFirstStep) {
  struct Case {
    int quality;
    double density;
    double radius;
  };
  const Case cases[] = {
      {60, 1.0, 0.38}, {60, 0.59, 0.6}, {60, 0.6, 0.38}, {0, 1.0, 0.8},
      {0, 0.1, 0.8},   {100, 1.0, 0.1}, {100, 0.1, 0.6}, {15, 0.1, 0.695},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    EXPECT_NEAR(CDlgTriangulation::RadiusFor(c.quality, c.density), c.radius, 1e-12) << c.density;
  }
  EXPECT_EQ(CDlgTriangulation::FirstStepArguments(0.6, 17), "-m 100 -i Vertex.txt -R 0.6000 -h 17");
}

TEST(TriangulationDialog, EnableRulesAndWhatANewDialogKeeps) {
  Tools tools;
  VxToolSurface tool;
  {
    CDlgTriangulation dialog(&tool);
    EXPECT_EQ(dialog.field("quality"), "60");
    EXPECT_EQ(dialog.field("computeEnabled"), "0");
    EXPECT_EQ(dialog.field("pointFileEnabled"), "0");
    EXPECT_EQ(dialog.field("optionsEnabled"), "1");
    EXPECT_TRUE(dialog.setField("usePointFile", "1"));
    EXPECT_EQ(dialog.field("pointFileEnabled"), "1");
    // A checked box without an existing file computes nothing.
    EXPECT_EQ(dialog.field("computeEnabled"), "0");
    EXPECT_TRUE(dialog.setField("quality", "150"));
    EXPECT_EQ(dialog.field("quality"), "100");
    EXPECT_TRUE(dialog.setField("modeller", "1"));
    EXPECT_EQ(dialog.field("optionsEnabled"), "0");
    EXPECT_FALSE(dialog.setField("modeller", "2"));
    EXPECT_TRUE(dialog.setField("closed", "1"));
    EXPECT_TRUE(dialog.setField("pointFile", "/nonexistent/points.txt"));
  }
  // The tool keeps the modeller, the surface kind and the point file; the
  // slider and the check box start afresh.
  CDlgTriangulation again(&tool);
  EXPECT_EQ(again.field("quality"), "60");
  EXPECT_EQ(again.field("usePointFile"), "0");
  EXPECT_EQ(again.field("pointFile"), "");
  EXPECT_EQ(again.field("modeller"), "1");
  EXPECT_EQ(again.field("closed"), "1");
  EXPECT_EQ(tool.m_PointFileName, "/nonexistent/points.txt");
  EXPECT_TRUE(tool.m_UsePointFile);
}

TEST(Triangulate25DCommand, GridInTheWorldUcsAndInTheView) {
  for (const char* plane : {"Bks", "", "Ansicht"}) {
    SCOPED_TRACE(plane);
    Tools tools;
    DrawPoints(tools.t, Grid(3, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis));
    ASSERT_TRUE(tools.t.Run(Triangulate25D(plane)));
    const std::string transcript = tools.t.Transcript();
    EXPECT_TRUE(Contains(transcript, "Trianguliere 9 Punkte.")) << transcript;
    EXPECT_EQ(tools.t.All<AcDbFace>().size(), 8u) << transcript;
  }
}

TEST(Triangulate25DCommand, UcsTurnedAboutXSeesTheGridAlongItsZAxis) {
  // A grid in the world's XZ plane, heights along world y.
  const std::vector<AcGePoint3d> grid = Grid(3, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis);
  Tools tools;
  DrawPoints(tools.t, grid);
  // The UCS's XY plane is the world's XZ plane.
  ASSERT_TRUE(tools.t.Run("UCS\n3Punkte\n0,0,0\n1,0,0\n0,0,1\n"));
  ASSERT_TRUE(tools.t.Run(Triangulate25D("Bks")));
  const std::vector<AcDbObjectId> faces = tools.t.All<AcDbFace>();
  ASSERT_EQ(faces.size(), 8u) << tools.t.Transcript();
  // The faces keep the points' world positions.
  for (const AcDbObjectId id : faces) {
    const cadhost::ReadOpened<AcDbFace> face(id);
    for (int k = 0; k < 3; ++k) {
      AcGePoint3d p;
      ASSERT_EQ(face->getVertexAt(k, p), Acad::eOk);
      EXPECT_NEAR(p.y, 0.1 * ((static_cast<int>(std::lround(p.x)) + static_cast<int>(std::lround(p.z))) % 2), 1e-9);
    }
  }
}

TEST(Triangulate25DCommand, TheViewFrameFollowsASetView) {
  // The grid in the world's XZ plane, looked at from the front.
  Tools tools;
  DrawPoints(tools.t, Grid(3, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis));
  ASSERT_TRUE(tools.t.Run("@view position=1,-10,1 target=1,0,1 up=0,0,1 width=10 height=10\n"));
  ASSERT_TRUE(tools.t.Run(Triangulate25D("Ansicht")));
  EXPECT_EQ(tools.t.All<AcDbFace>().size(), 8u) << tools.t.Transcript();
}

TEST(Triangulate25DCommand, CollinearPointsCancelAndEmptySelection) {
  {
    Tools tools;
    DrawPoints(tools.t, {{0, 0, 0}, {1, 1, 5}, {2, 2, 1}, {3, 3, 0}});
    ASSERT_TRUE(tools.t.Run(Triangulate25D("Bks")));
    EXPECT_EQ(tools.t.All<AcDbFace>().size(), 0u);
    EXPECT_TRUE(Contains(tools.t.Transcript(), "Trianguliere 4 Punkte."));
  }
  {
    // Cancel at the plane prompt, and Cancel in the dialog: nothing drawn.
    Tools tools;
    DrawPoints(tools.t, Grid(3, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis));
    ASSERT_TRUE(
        tools.t.Run("VxTriangulate\n@dialog CDlgTriangulation result=0\n@select all\n"
                    "@dialog CDlgTriangulation modeller=1\n@esc\n"));
    ASSERT_TRUE(tools.t.Run("VxTriangulate\n@dialog CDlgTriangulation result=2\n"));
    EXPECT_EQ(tools.t.All<AcDbFace>().size(), 0u);
    EXPECT_FALSE(Contains(tools.t.Transcript(), "Trianguliere"));
  }
}

namespace {

// Points on a sphere of radius 10 about (5, 5, 5) + shift along x, as a
// point file.
std::string SpherePointFile(const std::string& folder, double shift = 0, const std::string& name = "sphere.txt") {
  const std::string path = folder + "/" + name;
  std::ofstream file(path);
  const int rings = 6, perRing = 8;
  for (int i = 1; i < rings; ++i) {
    const double theta = M_PI * i / rings;
    for (int j = 0; j < perRing; ++j) {
      const double phi = 2 * M_PI * j / perRing;
      file << shift + 5 + 10 * std::sin(theta) * std::cos(phi) << ' ' << 5 + 10 * std::sin(theta) * std::sin(phi) << ' '
           << 5 + 10 * std::cos(theta) << '\n';
    }
  }
  file << shift + 5 << " 5 15\n" << shift + 5 << " 5 -5\n";
  return path;
}

struct TempFolder {
  std::string path;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "triangulate-test-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    path = pattern;
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
};

struct TestMode {
  explicit TestMode(const char* mode) {
    if (mode) ::setenv("VEXACRUST_TEST_MODE", mode, 1);
  }
  ~TestMode() { ::unsetenv("VEXACRUST_TEST_MODE"); }
};

std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

TEST(TriangulationPipeline, TheProgramsRunToFaces) {
  Tools tools;
  TempFolder folder;
  const std::string points = SpherePointFile(folder.path);
  const std::string saved = folder.path + "/saved.tri";
  const std::string script = "VxTriangulate\n@dialog CDlgTriangulation closed=1 pointFile=" + points +
                             " compute=1\n@dialog CDlgMeshSimplify save=1\n@file " + saved + "\n";
  ASSERT_TRUE(tools.t.Run(script));
  // The unsimplified result saved from the simplification dialog.
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_GT(std::filesystem::file_size(folder.path + "/saved.off"), 100u);
  EXPECT_GT(tools.t.All<AcDbFace>().size(), 100u) << tools.t.Transcript();
  EXPECT_FALSE(Contains(tools.t.Transcript(), "Fehler in der Triangulierung"));
}

TEST(TriangulationPipeline, FailingSilentCrashingAndHangingProgramsEndTheRun) {
  Tools tools;
  TempFolder folder;
  const std::string points = SpherePointFile(folder.path);
  struct Case {
    const char* mode;
    int state;
    bool finished;
    bool ended;  // the dialog asks to end (with Cancel)
  };
  const Case cases[] = {
      {"fail", 0, false, true},
      {"silent", 0, false, false},
      {"crash", 0, false, false},
      {"hang", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const TestMode mode(c.mode);
    std::string runFolder;
    tools.t.AddCommand("Run", [&] {
      VxToolSurface tool;
      CDlgTriangulation dialog(&tool);
      dialog.SetIdleTimeout(std::chrono::milliseconds(500));
      dialog.ChoosePointFile(points);
      dialog.Compute();
      EXPECT_TRUE(dialog.Running());
      EXPECT_FALSE(dialog.ButtonsEnabled());
      dialog.RunToEnd();
      EXPECT_EQ(dialog.State(), c.state);
      EXPECT_EQ(dialog.Finished(), c.finished);
      EXPECT_EQ(dialog.EndResult().has_value(), c.ended);
      if (c.ended) EXPECT_EQ(*dialog.EndResult(), 2);
      EXPECT_TRUE(dialog.ButtonsEnabled());
      EXPECT_EQ(dialog.Progress(), nullptr);
      runFolder = tool.RunFolder();
      EXPECT_TRUE(std::filesystem::exists(runFolder + "/vertex.txt"));
    });
    ASSERT_TRUE(tools.t.Run("Run\n"));
    EXPECT_TRUE(Contains(tools.t.Transcript(), "Fehler in der Triangulierung"));
    // The run folder goes with the command.
    EXPECT_FALSE(std::filesystem::exists(runFolder));
  }
}

TEST(TriangulationPipeline, VertexFileBaseRectangleRadiusAndStaleMessages) {
  Tools tools;
  TempFolder folder;
  const std::string points = SpherePointFile(folder.path);
  const TestMode mode("hang");
  tools.t.AddCommand("Run", [&] {
    for (const bool closed : {true, false}) {
      SCOPED_TRACE(closed);
      VxToolSurface tool;
      tool.m_ClosedSurface = closed;
      CDlgTriangulation dialog(&tool);
      dialog.ChoosePointFile(points);
      // A message before "Berechnen" changes nothing.
      dialog.OnCrustMessage(VxRegisterMessage("VEXACRUST_MSG_ENDOK"), 0);
      dialog.OnCrustMessage(VxRegisterMessage("VEXACRUST_MSG_ERROR_ABORT"), 0);
      EXPECT_EQ(dialog.State(), 0);
      EXPECT_FALSE(dialog.EndResult());
      dialog.Compute();
      EXPECT_EQ(dialog.State(), 1);
      // 42 points on the sphere's box of 20 units: the density is low.
      EXPECT_EQ(dialog.LastArguments(), "-m 100 -i Vertex.txt -R 0.6000 -h " + std::to_string(dialog.RunNumber()));
      ASSERT_NE(dialog.Progress(), nullptr);
      EXPECT_EQ(dialog.Progress()->Text(2), "Berechne erste Näherung");
      EXPECT_EQ(dialog.Progress()->Pos(2), 10);
      const std::string vertices = ReadAll(tool.RunFolder() + "/vertex.txt");
      const int lines = static_cast<int>(std::count(vertices.begin(), vertices.end(), '\n'));
      if (closed)
        EXPECT_EQ(lines, 42);
      else
        EXPECT_GT(lines, 42);
      EXPECT_TRUE(std::filesystem::exists(tool.RunFolder() + "/vertex.tri"));
      // ABORT during the second step: the message, Cancel, nothing read.
      dialog.OnCrustMessage(VxRegisterMessage("VEXACRUST_MSG_ENDOK"), 0);
      EXPECT_EQ(dialog.State(), 2);
      EXPECT_EQ(dialog.Progress()->Pos(2), 30);
      dialog.OnCrustMessage(VxRegisterMessage("VEXACRUST_MSG_ERROR_ABORT"), 0);
      EXPECT_EQ(dialog.State(), 0);
      EXPECT_EQ(dialog.EndResult(), std::optional<int>(2));
      EXPECT_EQ(dialog.Progress(), nullptr);
    }
  });
  ASSERT_TRUE(tools.t.Run("Run\n"));
  EXPECT_TRUE(Contains(tools.t.Transcript(), "Trianguliere 42 Punkte."));
  EXPECT_TRUE(Contains(tools.t.Transcript(), "Fehler in der Triangulierung"));
  EXPECT_EQ(tools.t.All<AcDbFace>().size(), 0u);
}

namespace {

// An OFF file of triangles given in drawing coordinates, mapped by the scale
// matrix as the programs write their result.
void WriteOff(const std::string& path, const VxAffinMap3d& scale, const std::vector<VxPoint3d>& corners) {
  std::ofstream file(path);
  file << std::setprecision(17) << "OFF\n" << corners.size() << ' ' << corners.size() / 3 << " 0\n";
  for (const VxPoint3d& corner : corners) {
    const VxPoint3d p = scale.Transform(corner);
    file << p.x << ' ' << p.y << ' ' << p.z << '\n';
  }
  for (std::size_t i = 0; i < corners.size(); i += 3) file << "3 " << i << ' ' << i + 1 << ' ' << i + 2 << '\n';
}

std::vector<AcGePoint3d> FaceCorners(const std::vector<AcDbObjectId>& faces) {
  std::vector<AcGePoint3d> corners;
  for (const AcDbObjectId id : faces) {
    const cadhost::ReadOpened<AcDbFace> face(id);
    for (int k = 0; k < 3; ++k) {
      AcGePoint3d p;
      EXPECT_EQ(face->getVertexAt(k, p), Acad::eOk);
      corners.push_back(p);
    }
  }
  return corners;
}

}  // namespace

TEST(TriangulationPipeline, OnlyAnOpenSurfaceIsClippedToItsPoints) {
  Tools tools;
  TempFolder folder;
  const std::string points = SpherePointFile(folder.path);
  for (const bool closed : {true, false}) {
    SCOPED_TRACE(closed);
    const std::size_t before = tools.t.All<AcDbFace>().size();
    const std::string name = closed ? "ReadClosed" : "ReadOpen";
    tools.t.AddCommand(name, [&] {
      VxToolSurface tool;
      tool.m_ClosedSurface = closed;
      tool.SetUsePointFile(true);
      tool.SetPointFileName(points);
      ASSERT_TRUE(tool.PrepareOutsidePipeline());
      // One triangle within the points' box (-5 to 15), one reaching far
      // above it.
      WriteOff(tool.RunFolder() + "/final.off", tool.m_ScaleMatrix,
               {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 0}, {10, 0, 0}, {0, 0, 200}});
      tool.ReadPipelineResult();
    });
    ASSERT_TRUE(tools.t.Run(name + "\n@dialog CDlgMeshSimplify result=1\n"));
    const std::vector<AcDbObjectId> faces = tools.t.All<AcDbFace>();
    ASSERT_EQ(faces.size() - before, closed ? 2u : 1u) << tools.t.Transcript();
    // The result comes back in drawing coordinates.
    const std::vector<AcGePoint3d> corners = FaceCorners({faces.back()});
    EXPECT_TRUE(std::any_of(corners.begin(), corners.end(), [](const AcGePoint3d& p) {
      return p.distanceTo({10, 0, 0}) < 1e-6;
    }));
  }
}

TEST(TriangulationPipeline, TwoRunsInOneProcessKeepTheirFilesApart) {
  Tools tools;
  TempFolder folder;
  const std::string near = SpherePointFile(folder.path);
  const std::string far = SpherePointFile(folder.path, 100, "far.txt");
  tools.t.AddCommand("Runs", [&] {
    VxToolSurface first, second;
    first.m_ClosedSurface = true;
    for (VxToolSurface* tool : {&first, &second}) {
      tool->SetUsePointFile(true);
      tool->SetPointFileName(near);
      ASSERT_TRUE(tool->PrepareOutsidePipeline());
    }
    EXPECT_NE(first.RunFolder(), second.RunFolder());
    // Each folder holds its own vertex file: only the open surface's has
    // the base rectangle.
    EXPECT_NE(ReadAll(first.RunFolder() + "/vertex.txt"), ReadAll(second.RunFolder() + "/vertex.txt"));
    WriteOff(first.RunFolder() + "/final.off", first.m_ScaleMatrix, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    EXPECT_FALSE(std::filesystem::exists(second.RunFolder() + "/final.off"));
    // A new run of the same tool starts in a new folder; the old one and
    // its result go, the other tool's stays.
    const std::string old = first.RunFolder();
    ASSERT_TRUE(first.PrepareOutsidePipeline());
    EXPECT_NE(first.RunFolder(), old);
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_FALSE(std::filesystem::exists(first.RunFolder() + "/final.off"));
    EXPECT_TRUE(std::filesystem::exists(second.RunFolder() + "/vertex.txt"));
  });
  ASSERT_TRUE(tools.t.Run("Runs\n"));

  // Two commands through the real programs, one after the other: the second
  // draws its own sphere, not the first one's result.
  for (const std::string& points : {near, far}) {
    ASSERT_TRUE(tools.t.Run("VxTriangulate\n@dialog CDlgTriangulation closed=1 pointFile=" + points +
                            " compute=1\n@dialog CDlgMeshSimplify result=1\n"));
  }
  const std::vector<AcGePoint3d> corners = FaceCorners(tools.t.All<AcDbFace>());
  ASSERT_FALSE(corners.empty()) << tools.t.Transcript();
  const auto farCorners = std::count_if(corners.begin(), corners.end(), [](const AcGePoint3d& p) { return p.x > 80; });
  EXPECT_GT(farCorners, 0);
  EXPECT_LT(static_cast<std::size_t>(farCorners), corners.size());
  // Every corner lies near its own sphere (the surface reaches a little
  // beyond the points).
  for (const AcGePoint3d& p : corners) {
    const AcGePoint3d center(p.x > 50 ? 105 : 5, 5, 5);
    EXPECT_LT(p.distanceTo(center), 15.0) << p.x << ' ' << p.y << ' ' << p.z;
  }
  EXPECT_FALSE(Contains(tools.t.Transcript(), "Fehler in der Triangulierung"));
}

namespace {

// A tool whose UCS cannot be read.
class UnreadableUcsTool : public VxToolSurface {
 protected:
  bool ReadUcs(AcGeMatrix3d&) override { return false; }
};

}  // namespace

TEST(Triangulate25DCommand, AnUnreadableUcsEndsTheUcsFrameOnly) {
  Tools tools;
  DrawPoints(tools.t, Grid(3, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis));
  tools.t.AddCommand("Faulty", [] {
    UnreadableUcsTool tool;
    if (tool.SelectObjects()) tool.Triangulate25D();
  });
  ASSERT_TRUE(tools.t.Run("Faulty\n@select all\nBks\n"));
  EXPECT_TRUE(Contains(tools.t.Transcript(), "UCS Error!\n"));
  EXPECT_FALSE(Contains(tools.t.Transcript(), "Trianguliere"));
  EXPECT_EQ(tools.t.All<AcDbFace>().size(), 0u);
  // The view's frame does not read the UCS.
  ASSERT_TRUE(tools.t.Run("Faulty\n@select all\nAnsicht\n@dialog CDlgMeshSimplify result=1\n"));
  EXPECT_EQ(tools.t.All<AcDbFace>().size(), 8u) << tools.t.Transcript();
}
