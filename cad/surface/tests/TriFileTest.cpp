// The ".tri" side file and loading surfaces for drawing.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/surface/VxSurfaceFileReader.h"
#include "cad/surface/VxSurfaceLoader.h"
#include "cad/surface/VxSurfaceScale.h"
#include "cad/surface/VxTriFile.h"
#include "cad/surface/tests/SurfaceTestSupport.h"

namespace {

// Tests the side file that holds the closed flag, the point box and the scale matrix of a surface,
// and the loaders that use it. VxTriFile writes and reads these three parts; LoadTriangulation
// takes them from the ".tri" file and reads the surface of the same name next to it, while
// LoadSurface gets them as arguments. Both return an optional, empty when no surface could be
// made. ExpectSameMap compares all 16 matrix elements exactly, because the file is meant to lose
// no digit.
void ExpectSameMap(const VxAffinMap3d& a, const VxAffinMap3d& b) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a.asDblArray()[i], b.asDblArray()[i]) << "element " << i;
}

// Three vertices inside the box 0 ... 10, one just outside it but inside the
// box grown by 10 / 50, one outside both; a face for each of the last three.
const char* const kClipOff =
    "OFF\n5 3 0\n0 0 0\n10 0 0\n0 10 0\n10.1 0 0\n10.3 0 0\n"
    "3 0 1 2\n3 0 2 3\n3 0 2 4\n";

}  // namespace

TEST(VxTriFile, WrittenAndReadBackExactly) {
  ScratchFolder folder;
  VxTriFile tri;
  tri.m_ClosedSurface = true;
  tri.m_PointBox =
      VxBoundingBox3d(2600000.1234567, 1200000.7654321, 412.3456789, 2600321.9876543, 1200123.0000001, 456.7);
  // A computed matrix has uneven digits, which makes the exact comparison below a real test of the
  // number format.
  tri.m_ScaleMatrix = ComputeScaleMatrix(tri.m_PointBox).m_ScaleMatrix;
  const std::string path = folder.File("scan.tri");
  ASSERT_TRUE(tri.Write(path));

  const std::string text = folder.Read("scan.tri");
  // 17 significant digits: every double reads back exactly.
  EXPECT_EQ(text.rfind("CLIP 1\nBOUNDINGBOX\n{\n    2600000.1234566998 1200000.7654321 ", 0), 0u) << text;
  EXPECT_NE(text.find("\n}\nSCALEMATRIX\n{\n"), std::string::npos) << text;
  EXPECT_EQ(text.back(), '}');

  VxTriFile read;
  read.Read(path);
  EXPECT_TRUE(read.m_ClosedSurface);
  EXPECT_EQ(read.m_PointBox.Xmin(), tri.m_PointBox.Xmin());
  EXPECT_EQ(read.m_PointBox.Ymin(), tri.m_PointBox.Ymin());
  EXPECT_EQ(read.m_PointBox.Zmin(), tri.m_PointBox.Zmin());
  EXPECT_EQ(read.m_PointBox.Xmax(), tri.m_PointBox.Xmax());
  EXPECT_EQ(read.m_PointBox.Ymax(), tri.m_PointBox.Ymax());
  EXPECT_EQ(read.m_PointBox.Zmax(), tri.m_PointBox.Zmax());
  ExpectSameMap(read.m_ScaleMatrix, tri.m_ScaleMatrix);

  tri.m_ClosedSurface = false;
  ASSERT_TRUE(tri.Write(path));
  // Reads into the same object, which holds true from before, so the flag must really be
  // overwritten.
  read.Read(path);
  EXPECT_FALSE(read.m_ClosedSurface);

  // Write doesn't create folders; it reports the failure through its result.
  EXPECT_FALSE(tri.Write(folder.File("no-such-folder/scan.tri")));
}

TEST(VxTriFile, WindowsFileWithScaleAndTranslation) {
  ScratchFolder folder;
  // The x and z values of the box stand with the larger one first. The matrix begins with its
  // size, 4 4, and follows row by row with the translation in the last column.
  const std::string path = folder.Write("old.tri",
                                        "CLIP 0\r\n"
                                        "BOUNDINGBOX\r\n"
                                        "{\r\n"
                                        "    2.60012e+06 1.2e+06 450 2.6e+06 1.20008e+06 400\r\n"
                                        "}\r\n"
                                        "SCALEMATRIX\r\n"
                                        "{\r\n"
                                        "       4    4\r\n"
                                        "    0.5 0 0 -1300000\r\n"
                                        "    0 0.5 0 -600000\r\n"
                                        "    0 0 0.5 -200\r\n"
                                        "    0 0 0 1\r\n"
                                        "}");
  VxTriFile tri;
  tri.Read(path);
  EXPECT_FALSE(tri.m_ClosedSurface);
  // Per axis the smaller value is the minimum.
  EXPECT_EQ(tri.m_PointBox.Xmin(), 2.6e6);
  EXPECT_EQ(tri.m_PointBox.Xmax(), 2.60012e6);
  EXPECT_EQ(tri.m_PointBox.Zmin(), 400.0);
  // 0.5 * 2600002 - 1300000 = 1, and likewise 2 and 3. These values are exact in binary, so
  // EXPECT_EQ is enough.
  const VxPoint3d p = tri.m_ScaleMatrix.Transform(VxPoint3d(2.6e6 + 2, 1.2e6 + 4, 400 + 6));
  EXPECT_EQ(p.x, 1.0);
  EXPECT_EQ(p.y, 2.0);
  EXPECT_EQ(p.z, 3.0);
}

TEST(VxTriFile, MissingPartsKeepDefaults) {
  ScratchFolder folder;
  VxTriFile tri;
  // Set beforehand to show that Read goes back to the defaults even when there is no file.
  tri.m_ClosedSurface = true;
  tri.Read(folder.File("missing.tri"));
  EXPECT_FALSE(tri.m_ClosedSurface);
  EXPECT_FALSE(tri.m_PointBox.IsValid());
  ExpectSameMap(tri.m_ScaleMatrix, VxAffinMap3d());

  // A cut-off box and a matrix of the wrong size.
  tri.Read(folder.Write("broken.tri", "CLIP 1\nSCALEMATRIX\n{ 3 3 1 0 0 0 1 0 0 0 1 }\nBOUNDINGBOX\n{ 1 2 3"));
  EXPECT_TRUE(tri.m_ClosedSurface);
  EXPECT_FALSE(tri.m_PointBox.IsValid());
  ExpectSameMap(tri.m_ScaleMatrix, VxAffinMap3d());
}

TEST(LoadSurface, OpenSurfaceIsClippedWithTheGrownBox) {
  ScratchFolder folder;
  // Lies beside scan.tri under the same base name, which is how LoadTriangulation finds it.
  folder.Write("scan.off", kClipOff);
  // An open surface is clipped with the box grown by 10 / 50 = 0.2 to 10.2: the vertex at 10.1
  // stays inside, the one at 10.3 costs its face. A closed surface is not clipped and keeps all
  // three faces.
  for (const bool closed : {false, true}) {
    VxTriFile tri;
    tri.m_ClosedSurface = closed;
    tri.m_PointBox = VxBoundingBox3d(0, 0, 0, 10, 10, 10);
    ASSERT_TRUE(tri.Write(folder.File("scan.tri")));

    MessageLog log;
    VxTriFile used;
    const std::optional<VxSurface> surface = LoadTriangulation(folder.File("scan.tri"), &log, &used);
    ASSERT_TRUE(surface.has_value());
    EXPECT_TRUE(log.m_Messages.empty());
    // Clipping removes faces, not vertices.
    EXPECT_EQ(surface->GetVertexCount(), 5);
    EXPECT_EQ(surface->GetFaceCount(), closed ? 3 : 2) << closed;
    // The grown box stays with the caller.
    EXPECT_DOUBLE_EQ(used.m_PointBox.Xmax(), closed ? 10.0 : 10.2);
  }
}

TEST(LoadSurface, MapsBackWithTheScaleMatrix) {
  ScratchFolder folder;
  const VxBoundingBox3d box(2.6e6, 1.2e6, 400, 2.6e6 + 100, 1.2e6 + 50, 420);
  const VxAffinMap3d scale = ComputeScaleMatrix(box).m_ScaleMatrix;
  // The working-space image of three drawing points.
  const std::vector<VxPoint3d> drawing{{2.6e6, 1.2e6, 400}, {2.6e6 + 100, 1.2e6, 410}, {2.6e6 + 50, 1.2e6 + 50, 420}};
  std::string off = "OFF\n3 1 0\n";
  for (const VxPoint3d& p : drawing) {
    const VxPoint3d q = scale.Transform(p);
    // to_string writes six decimals, an error of at most 5e-7 in working space. The diagonal of
    // about 113.6 gives a factor near 15, so the error shrinks on the way back and stays far below
    // the 1e-3 allowed.
    off += std::to_string(q.x) + " " + std::to_string(q.y) + " " + std::to_string(q.z) + "\n";
  }
  off += "3 0 1 2\n";
  // LoadSurface takes the box by reference and may grow it, so it gets a copy.
  VxBoundingBox3d pointBox = box;
  // The matrix passed is the one from drawing to working space; LoadSurface applies its inverse to
  // the vertices read.
  const auto surface = LoadSurface(VxSurfaceFileOff, folder.Write("w.off", off), scale, pointBox, true, nullptr);
  ASSERT_TRUE(surface.has_value());
  ASSERT_EQ(surface->GetFaceCount(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_LT(surface->GetVertex(i).Distance(drawing[i]), 1e-3);  // six decimals in the file
}

TEST(LoadSurface, Messages) {
  ScratchFolder folder;
  VxBoundingBox3d box;
  const VxAffinMap3d identity;
  {
    MessageLog log;
    // The vertex line has two numbers instead of three, which makes the whole file invalid.
    EXPECT_FALSE(LoadSurface(VxSurfaceFileOff, folder.Write("bad.off", "OFF\n3 1\n0 0\n"), identity, box, false, &log)
                     .has_value());
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"FEHLER: Keine gültige OFF Datei\n"});
    EXPECT_EQ(log.Ids(), std::vector<int>{7091});
  }
  {
    MessageLog log;
    // The face needs vertices 2 and 3, but the file has one.
    EXPECT_FALSE(
        LoadSurface(VxSurfaceFilePly, folder.Write("bad.ply", "v 0 0 0\nf 1 2 3\n"), identity, box, false, &log)
            .has_value());
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"FEHLER: Keine gültige PLY Datei\n"});
  }
  {
    MessageLog log;
    const std::string missing = folder.File("missing.off");
    const auto surface = LoadSurface(VxSurfaceFileOff, missing, identity, box, true, &log);
    // A missing file is no invalid file: there is a message, yet the result holds an empty
    // surface. Callers that test has_value alone won't notice.
    ASSERT_TRUE(surface.has_value());
    EXPECT_EQ(surface->GetVertexCount(), 0);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Kann Datei " + missing + " nicht lesen\n"});
  }
  // A point file holds no surface, so the result is empty; the null log is accepted.
  EXPECT_FALSE(LoadSurface(VxSurfaceFilePoints, folder.File("a.txt"), identity, box, false, nullptr).has_value());
}
