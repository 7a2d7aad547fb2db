// Volume solids end to end through the host's command line: the prisms of
// flat and stacked faces in both models, the turned planes, a failing face,
// the boundary plane above the surface, the faces left untouched, the
// volume of a triangulated cap against the prisms' sum, the progress and the
// dialog's plane rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cad/common/AcDbConnector.h"
#include "cad/tools/AcDbVolumeCreator.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxToolVolume.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/solid/dbsol3d.h"
#include "cadhost/testsupport/TestHost.h"

using vexatools::AcDbVolumeCreator;
using vexatools::CDlgVolumeModeler;

namespace {

// The module must be added before a command of it can run. The check is an EXPECT because gtest's
// ASSERT macros return from the function and do not compile in a constructor.
struct Tools {
  cadhost::TestHost t;
  Tools() { EXPECT_TRUE(t.AddModule(vexatools::ModuleInfo())); }
};

AcGePoint3d P(double x, double y, double z) { return {x, y, z}; }

// The callback runs inside the command, so the entities are created and appended while the host is
// executing it. A failed ASSERT here leaves Draw but not the calling test, which then goes on with
// an empty or partial drawing.
void Draw(cadhost::TestHost& t, const std::function<std::vector<AcDbEntity*>()>& make) {
  t.AddCommand("Make", [&] {
    AcDbConnector connector(true);
    for (AcDbEntity* entity : make()) connector.AppendToModelSpace(entity, true);
  });
  ASSERT_TRUE(t.Run("Make\n"));
}

// A solid line of the dump: volume and box.
struct SolidLine {
  double volume = 0;
  double min[3] = {0, 0, 0};
  double max[3] = {0, 0, 0};
};

// Turns each 3DSOLID line of the dump into numbers and skips the other lines. The order of the
// result is the order of the dump.
std::vector<SolidLine> Solids(const std::string& dump) {
  std::vector<SolidLine> solids;
  std::istringstream in(dump);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(" 3DSOLID ") == std::string::npos) continue;
    SolidLine s;
    // Gives the text just behind a key. atof and sscanf stop at the first character that does not
    // fit, so the rest of the line needs no cutting.
    const auto at = [&](const char* key) { return line.c_str() + line.find(key) + std::string(key).size(); };
    EXPECT_NE(line.find("volume="), std::string::npos) << line;
    s.volume = std::atof(at("volume="));
    std::sscanf(at("min="), "%lf,%lf,%lf", &s.min[0], &s.min[1], &s.min[2]);
    std::sscanf(at("max="), "%lf,%lf,%lf", &s.max[0], &s.max[1], &s.max[2]);
    solids.push_back(s);
  }
  return solids;
}

// Keeps the lines of faces, polylines and their vertices as plain text. Comparing this text from
// before and after a command shows whether the source surface was changed, while new solids do not
// disturb the comparison.
std::string FaceLines(const std::string& dump) {
  std::istringstream in(dump);
  std::string line, faces;
  while (std::getline(in, line))
    if (line.find(" 3DFACE ") != std::string::npos || line.find(" POLYLINE ") != std::string::npos ||
        line.find(" VERTEX ") != std::string::npos)
      faces += line + "\n";
  return faces;
}

// The dialog appears twice: result 0 sends the command to the selection, and the second answer
// sets the fields and confirms with 1. The order within fields matters, since a planeKind that
// follows a distance overwrites it.
std::string Volume(const std::string& fields) {
  return "VxSurfaceToVolume\n@dialog CDlgVolumeModeler result=0\n@select all\n@dialog CDlgVolumeModeler " + fields +
         " result=1\n";
}

// A level square with its lower left corner at (x0, y0). With the default size its area is 4,
// which is the factor in the volumes expected below.
AcDbFace* Quad(double z, double x0 = 0, double y0 = 0, double size = 2) {
  return new AcDbFace(P(x0, y0, z), P(x0 + size, y0, z), P(x0 + size, y0 + size, z), P(x0, y0 + size, z));
}

// Taking the arrays by reference to exactly three elements lets callers pass braced lists and
// rejects longer ones at compile time.
void ExpectBox(const SolidLine& s, const double (&min)[3], const double (&max)[3]) {
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(s.min[k], min[k], 1e-6) << k;
    EXPECT_NEAR(s.max[k], max[k], 1e-6) << k;
  }
}

}  // namespace

// No distance is given, so the default applies: one unit below the lowest corner, here z = 4. Two
// prisms left side by side would give two solid lines, so the count of one shows that they were
// united.
TEST(VolumeSolids, FlatRectangleOfTwoTrianglesGivesOneBodyInBothModels) {
  for (const char* concave : {"concave=1", "concave=0"}) {
    SCOPED_TRACE(concave);
    Tools tools;
    Draw(tools.t, [] {
      // A rectangle 4 by 3 at z = 5, the triangles stored either way.
      return std::vector<AcDbEntity*>{new AcDbFace(P(0, 0, 5), P(4, 0, 5), P(4, 3, 5), P(4, 3, 5)),
                                      new AcDbFace(P(0, 0, 5), P(4, 3, 5), P(0, 3, 5), P(0, 0, 5))};
    });
    ASSERT_TRUE(tools.t.Run(Volume(concave)));
    const std::vector<SolidLine> solids = Solids(tools.t.Dump());
    ASSERT_EQ(solids.size(), 1u) << tools.t.Transcript();
    // Area 4 * 3 times height 1.
    EXPECT_NEAR(solids[0].volume, 12.0, 1e-6);
    ExpectBox(solids[0], {0, 0, 4}, {4, 3, 5});
    EXPECT_TRUE(tools.t.AllObjectsClosed());
  }
}

TEST(VolumeSolids, TurnedPlanesReachToTheirDefaultDistance) {
  // The volumes follow from area times mean height over the plane. For XZ the height above y = 1
  // runs from 1 to 2 over a 2 by 2 square, 4 * 1.5 = 6. For YZ it runs from 1 to 2 above x = 4
  // over a unit square, giving 1.5.
  struct Case {
    const char* name;
    const char* fields;
    std::vector<AcGePoint3d> corners;
    double volume;
    double min[3], max[3];
  };
  const Case cases[] = {
      // y = 2 + z / 2 over x, z in 0 .. 2: down to y = 1.
      {"world XZ", "planeKind=1", {P(0, 2, 0), P(2, 2, 0), P(2, 3, 2), P(0, 3, 2)}, 6.0, {0, 1, 0}, {2, 3, 2}},
      // x = 5 + y over y, z in 0 .. 1: down to x = 4.
      {"world YZ", "planeKind=2", {P(5, 0, 0), P(6, 1, 0), P(6, 1, 1), P(5, 0, 1)}, 1.5, {4, 0, 0}, {6, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tools tools;
    Draw(tools.t, [&] {
      return std::vector<AcDbEntity*>{new AcDbFace(c.corners[0], c.corners[1], c.corners[2], c.corners[3])};
    });
    const std::string before = FaceLines(tools.t.Dump());
    ASSERT_TRUE(tools.t.Run(Volume(c.fields)));
    const std::string dump = tools.t.Dump();
    const std::vector<SolidLine> solids = Solids(dump);
    ASSERT_EQ(solids.size(), 1u) << tools.t.Transcript();
    EXPECT_NEAR(solids[0].volume, c.volume, 1e-6);
    ExpectBox(solids[0], c.min, c.max);
    // The drawing's face was never turned: its line is the same to the bit.
    EXPECT_EQ(FaceLines(dump), before);
  }
}

// The distance is the position of the plane, not a depth: 4 means z = 4. In the plain model the
// upper prism reaches down to it, 4 * (10 - 4) = 24. In the concave model the body ends at the
// lower face, 4 * (10 - 5) = 20.
TEST(VolumeSolids, StackedFacesInEitherOrderAndModel) {
  struct Case {
    const char* name;
    bool upperFirst;
    const char* concave;
    double bottom;
  };
  const Case cases[] = {
      {"concave, upper first", true, "concave=1", 5},
      {"concave, lower first", false, "concave=1", 5},
      {"plain, upper first", true, "concave=0", 4},
      {"plain, lower first", false, "concave=0", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tools tools;
    // The drawing order decides which face is read first, and the result must not depend on it.
    Draw(tools.t, [&] {
      if (c.upperFirst) return std::vector<AcDbEntity*>{Quad(10), Quad(5)};
      return std::vector<AcDbEntity*>{Quad(5), Quad(10)};
    });
    ASSERT_TRUE(tools.t.Run(Volume(std::string("distance=4 ") + c.concave)));
    const std::vector<SolidLine> solids = Solids(tools.t.Dump());
    ASSERT_EQ(solids.size(), 1u) << tools.t.Transcript();
    EXPECT_NEAR(solids[0].volume, 4.0 * (10 - c.bottom), 1e-6);
    ExpectBox(solids[0], {0, 0, c.bottom}, {2, 2, 10});
  }
}

// Runs the steps behind the command one at a time to look at the records between them. The upper
// face is drawn first, so it is record 0 and the lower one is record 1.
TEST(VolumeSolids, ConcaveRecordsKeepTheHigherNeighbourInTheLowerOnesSet) {
  Tools tools;
  Draw(tools.t, [] { return std::vector<AcDbEntity*>{Quad(10), Quad(5)}; });
  // The command can return early when the selection fails, and that alone would not fail the test.
  // The flag proves that the checks were reached.
  bool ran = false;
  tools.t.AddCommand("Prisms", [&] {
    ads_name set = {0, 0};
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM) return;
    AcDbVolumeCreator creator;
    creator.ReadSelectionSet(set);
    // The creator works from its own records from here on, so the selection set can be released
    // before the solids are made.
    acedSSFree(set);
    creator.m_Distance = 4;
    creator.CreateSolids();
    ASSERT_EQ(creator.Records().size(), 2u);
    vexatools::AcDbVolumeCreatorSolidAssembler assembler(&creator.Records());
    // The solids must exist before this call, since the overlap test works on them. One pair is
    // found, and the lower record notes the upper one's index, not the other way round.
    EXPECT_EQ(assembler.FindNeighbourAndOverlappingSolids_Fast(true), 1);
    EXPECT_EQ(assembler.InterferenceCount(), 1);
    EXPECT_TRUE(creator.Records()[0].m_Overlap.empty());
    EXPECT_EQ(creator.Records()[1].m_Overlap, std::set<int>{0});
    // Without the test the pair is there, the sets stay empty.
    EXPECT_EQ(assembler.FindNeighbourAndOverlappingSolids_Fast(false), 1);
    // The set held 0 after the first call, so this also shows that a new search clears what the
    // last one left.
    EXPECT_TRUE(creator.Records()[1].m_Overlap.empty());
    ran = true;
  });
  ASSERT_TRUE(tools.t.Run("Prisms\n@select all\n"));
  EXPECT_TRUE(ran);
}

// The bad face is drawn first, so the run has to carry on after an error to reach the good one.
// The remaining square gives 4 * 1 = 4 with the default plane at z = 4.
TEST(VolumeSolids, AFailingFaceIsPrintedAndTheOthersGiveBodies) {
  Tools tools;
  Draw(tools.t, [] {
    return std::vector<AcDbEntity*>{// Not planar: corner 2 is lifted.
                                    new AcDbFace(P(10, 0, 5), P(12, 0, 5), P(12, 2, 7), P(10, 2, 5)), Quad(5)};
  });
  ASSERT_TRUE(tools.t.Run(Volume("concave=1")));
  const std::string transcript = tools.t.Transcript();
  EXPECT_NE(transcript.find("AutoCAD ERROR: "), std::string::npos) << transcript;
  EXPECT_NE(transcript.find(" : AcDbVolumeCreatorSolid::CreateSolid"), std::string::npos) << transcript;
  const std::vector<SolidLine> solids = Solids(tools.t.Dump());
  ASSERT_EQ(solids.size(), 1u);
  EXPECT_NEAR(solids[0].volume, 4.0, 1e-6);
}

// A plane at 5 lies exactly in the surface and one at 12 lies above it; both are refused. Two
// faces are drawn so that a message printed per face would appear twice and be caught by the
// second search.
TEST(VolumeSolids, APlaneAboveTheSurfaceIsRefusedOnce) {
  for (const char* distance : {"distance=5", "distance=12"}) {
    SCOPED_TRACE(distance);
    Tools tools;
    Draw(tools.t, [] { return std::vector<AcDbEntity*>{Quad(5), Quad(5, 2, 0)}; });
    const std::string before = tools.t.Dump();
    ASSERT_TRUE(tools.t.Run(Volume(distance)));
    const std::string transcript = tools.t.Transcript();
    const std::string message = "Die Begrenzungsebene liegt nicht unter der Fläche.";
    const std::size_t at = transcript.find(message);
    EXPECT_NE(at, std::string::npos) << transcript;
    EXPECT_EQ(transcript.find(message, at + 1), std::string::npos);
    EXPECT_TRUE(Solids(tools.t.Dump()).empty());
    EXPECT_EQ(FaceLines(tools.t.Dump()), FaceLines(before));
  }
}

TEST(VolumeSolids, MeshFacesAreReadAndTheMeshStaysUntouched) {
  Tools tools;
  Draw(tools.t, [] {
    // A 3 by 2 mesh over x in 0 .. 2, y in 0 .. 1 rising with x.
    AcGePoint3dArray vertices;
    // The mesh takes its vertices row by row, so the index with three steps runs outside and the
    // one with two runs inside. The heights are 3, 4 and 5 at x = 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) vertices.append(P(i, j, 3 + i));
    return std::vector<AcDbEntity*>{new AcDbPolygonMesh(AcDb::kSimpleMesh, 3, 2, vertices, false, false)};
  });
  const std::string before = FaceLines(tools.t.Dump());
  ASSERT_TRUE(tools.t.Run(Volume("planeKind=0 concave=1")));
  const std::string dump = tools.t.Dump();
  const std::vector<SolidLine> solids = Solids(dump);
  ASSERT_EQ(solids.size(), 1u) << tools.t.Transcript();
  // Down to z = 2: heights 1.5 and 2.5 over two unit squares.
  EXPECT_NEAR(solids[0].volume, 4.0, 1e-6);
  EXPECT_EQ(FaceLines(dump), before);
}

TEST(VolumeSolids, TriangulatedCapMatchesThePrismSum) {
  Tools tools;
  const int n = 4;
  const double base = 1.0;
  double sum = 0;
  const auto height = [](double x, double y) { return 10.0 - 0.2 * (x * x + y * y); };
  Draw(tools.t, [&] {
    std::vector<AcDbEntity*> faces;
    // Adds a triangle and its exact prism volume to the sum: plan area times mean corner height
    // above the base. The first one has heights 8.4, 9 and 9.6, so it adds 0.5 * (9 - 1) = 4.
    const auto add = [&](const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c) {
      const double area = 0.5 * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
      sum += area * ((a.z + b.z + c.z) / 3 - base);
      faces.push_back(new AcDbFace(a, b, c, c));
    };
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const double x0 = i - n / 2, y0 = j - n / 2;
        const AcGePoint3d p00(x0, y0, height(x0, y0)), p10(x0 + 1, y0, height(x0 + 1, y0)),
            p11(x0 + 1, y0 + 1, height(x0 + 1, y0 + 1)), p01(x0, y0 + 1, height(x0, y0 + 1));
        // Both triangles share the diagonal from p00 to p11, so the cap has neither gaps nor
        // overlaps and the plain sum is the volume of the union.
        add(p00, p10, p11);
        add(p00, p11, p01);
      }
    return faces;
  });
  ASSERT_TRUE(tools.t.Run(Volume("distance=1 concave=1")));
  const std::vector<AcDbObjectId> ids = tools.t.All<AcDb3dSolid>();
  ASSERT_EQ(ids.size(), 1u) << tools.t.Transcript();
  const cadhost::ReadOpened<AcDb3dSolid> solid(ids[0]);
  double volume = 0, m[3], p[3], pm[3], r[3];
  AcGePoint3d centroid;
  AcGeVector3d axes[3];
  AcDbExtents extents;
  // The volume is read from the solid itself, and the tolerance is relative and far tighter than
  // in the tests that read the dump.
  ASSERT_EQ(solid->getMassProp(volume, centroid, m, p, pm, axes, r, extents), Acad::eOk);
  EXPECT_NEAR(volume, sum, 1e-9 * sum);
}

// The three squares lie side by side at rising heights, so their prisms touch along the steps and
// end as one body.
TEST(VolumeSolids, ProgressRunsFromZeroOverSixtyToHundred) {
  Tools tools;
  Draw(tools.t, [] { return std::vector<AcDbEntity*>{Quad(5), Quad(6, 2, 0), Quad(7, 4, 0)}; });
  std::vector<int> progress;
  tools.t.AddCommand("Volume", [&] {
    ads_name set = {0, 0};
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM) return;
    AcDbVolumeCreator creator;
    creator.m_Progress = [&](int percent) { progress.push_back(percent); };
    creator.ReadSelectionSet(set);
    // The default is derived from the box of the faces, so the selection has to be read first. The
    // set is passed on to Process and is therefore freed after it, not right after reading.
    creator.SetDefaultDistance();
    EXPECT_EQ(creator.Process(set), 1);
    acedSSFree(set);
  });
  ASSERT_TRUE(tools.t.Run("Volume\n@select all\n"));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_NE(std::find(progress.begin(), progress.end(), 60), progress.end());
  // Equal neighbours are allowed: a step may report the same percentage again, but never a smaller
  // one.
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1], progress[i]) << i;
  EXPECT_EQ(Solids(tools.t.Dump()).size(), 1u);
}

// The face has a different minimum on each axis, (3, 2, 5), so each plane kind gives its own
// default, one unit below: 4 for XY, 1 for XZ and 2 for YZ. A mixed-up axis would show at once.
TEST(VolumeModeler, PlaneRadiosResetTheDistance) {
  Tools tools;
  Draw(tools.t, [] { return std::vector<AcDbEntity*>{new AcDbFace(P(3, 2, 5), P(5, 2, 5), P(5, 3, 6), P(3, 3, 6))}; });
  bool ran = false;
  tools.t.AddCommand("Model", [&] {
    AcDbVolumeCreator creator;
    {
      // With nothing read there is no box, so the texts show a dash and OK stays off.
      CDlgVolumeModeler empty(&creator);
      EXPECT_EQ(empty.field("faces"), "0");
      EXPECT_EQ(empty.field("boxMin"), "-");
      EXPECT_EQ(empty.field("extent"), "-");
      EXPECT_EQ(empty.field("distance"), "0.000");
      EXPECT_EQ(empty.field("okEnabled"), "0");
    }
    ads_name set = {0, 0};
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM) return;
    creator.ReadSelectionSet(set);
    acedSSFree(set);
    CDlgVolumeModeler model(&creator);
    EXPECT_EQ(model.field("faces"), "1");
    EXPECT_EQ(model.field("boxMin"), "3.000, 2.000, 5.000");
    EXPECT_EQ(model.field("boxMax"), "5.000, 3.000, 6.000");
    EXPECT_EQ(model.field("extent"), "2.000 * 1.000 * 1.000");
    EXPECT_EQ(model.field("okEnabled"), "1");
    EXPECT_EQ(model.field("concave"), "1");
    EXPECT_EQ(model.field("distance"), "4.000");
    const std::pair<const char*, const char*> radios[] = {{"1", "1.000"}, {"2", "2.000"}, {"0", "4.000"}};
    for (const auto& [kind, distance] : radios) {
      // A value that is none of the defaults is typed before each choice, so a distance that was
      // not reset would be noticed.
      EXPECT_TRUE(model.setField("distance", "17.5"));
      EXPECT_TRUE(model.setField("planeKind", kind));
      EXPECT_EQ(model.field("distance"), distance) << kind;
    }
    // The user XY plane is shown but cannot be chosen; bad numbers are refused.
    EXPECT_FALSE(model.setField("planeKind", "3"));
    EXPECT_EQ(model.field("planeKind3Enabled"), "0");
    EXPECT_FALSE(model.setField("distance", "abc"));
    // The usual C conversions accept "nan" as a number, so it needs a refusal of its own, unlike
    // "abc".
    EXPECT_FALSE(model.setField("distance", "nan"));
    EXPECT_FALSE(model.setField("concave", "2"));
    // Still the last kind chosen in the loop: the refused "3" was not stored.
    EXPECT_EQ(model.field("planeKind"), "0");
    ran = true;
  });
  ASSERT_TRUE(tools.t.Run("Model\n@select all\n"));
  EXPECT_TRUE(ran);
}

// Plane kind 0 is already the default, yet choosing it again discards the typed 1. The body
// therefore ends at z = 4, not at z = 1.
TEST(VolumeModeler, ARadioAfterATypedDistanceInTheCommand) {
  Tools tools;
  Draw(tools.t, [] { return std::vector<AcDbEntity*>{Quad(5)}; });
  ASSERT_TRUE(tools.t.Run(Volume("distance=1 planeKind=0")));
  const std::vector<SolidLine> solids = Solids(tools.t.Dump());
  ASSERT_EQ(solids.size(), 1u);
  ExpectBox(solids[0], {0, 0, 4}, {2, 2, 5});
}

TEST(VolumeModeler, CancelAddsNothing) {
  Tools tools;
  Draw(tools.t, [] { return std::vector<AcDbEntity*>{Quad(5)}; });
  // The escape comes where the dialog would be answered for the second time, after the selection.
  ASSERT_TRUE(tools.t.Run("VxSurfaceToVolume\n@dialog CDlgVolumeModeler result=0\n@select all\n@esc\n"));
  EXPECT_TRUE(Solids(tools.t.Dump()).empty());
  // Without this check a command that never started would pass too, since it adds no solid either.
  EXPECT_NE(tools.t.Transcript().find("Flächen selektieren:"), std::string::npos);
}
