// Side-file exports of a project: image measurements, exterior orientations,
// the cloud file, the merged PTS file and the merged mesh file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "compute/project/VxProject.h"
#include "compute/project/tests/ProjectFileTestSupport.h"
#include "core/base/TextConversion.h"

using namespace projfiletest;

namespace {

// Runs the side-file exports of one VxProject against a temporary folder and checks the return
// code, the text on disk or the values read back from it. The fixture starts with three image
// points of photo 7, of which point 2 carries flag 1, the selection flag; the tests add photos,
// clouds, object points or meshes as they need them. Several exports within a test reuse a path or
// depend on flags changed just before, so the order of the statements matters.
class SideFiles : public ::testing::Test {
 protected:
  SideFiles() {
    for (unsigned int i = 1; i <= 3; ++i) {
      VxPoint m(i, 0.5 * i, -0.25 * i);
      m.SetPhotoId(7);
      if (i == 2) m.SetFlag(1);
      project.GetImoList()->Add(m);
    }
  }
  // Returns a copy, so c_str() on the result stays valid until the end of the calling statement
  // and does not depend on the temporary converter.
  std::wstring Wide(const std::string& s) { return std::wstring(AnsiToUni(s.c_str())()); }

  TempFolder dir;
  CaptureLog log;
  VxProject project;
};

TEST_F(SideFiles, ImoFileWritesTheSelectionOrEverything) {
  const std::string all = dir.file("all.imo");
  // False writes all three points. Point i has x = 0.5 * i and y = -0.25 * i, fractions that print
  // without rounding, and the last row has no line end.
  ASSERT_EQ(project.WriteImoFile(all.c_str(), false), 1);
  EXPECT_EQ(Slurp(all),
            "          7          1    0                   0.5                 -0.25\n"
            "          7          2    0                     1                  -0.5\n"
            "          7          3    0                   1.5                 -0.75");

  const std::string sel = dir.file("sel.imo");
  ASSERT_EQ(project.WriteImoFile(Wide(sel).c_str(), true), 1);
  EXPECT_EQ(Slurp(sel), "          7          2    0                     1                  -0.5");

  project.GetImoList()->Find(2u)->ClearFlag(1);
  ASSERT_EQ(project.WriteImoFile(sel.c_str(), true), 1);
  EXPECT_EQ(Slurp(sel), Slurp(all)) << "no selected point: all of them";

  // The cast selects the narrow overload; a bare nullptr would fit the wide one equally well.
  EXPECT_EQ(project.WriteImoFile(static_cast<const char*>(nullptr), false), 0);
  EXPECT_EQ(project.WriteImoFile(dir.file("no/folder/x.imo").c_str(), false), 0);

  // Read back in the same columns.
  VxPointList back;
  const eVxPointRWMask columns[] = {VxRWPhotoId, VxRWId, VxRWControlText, VxRWX, VxRWY, VxRWEnd};
  EXPECT_EQ(back.ReadFile(all.c_str(), VxPointList::Mask(columns)), 3);
}

TEST_F(SideFiles, AorFileInRadiansOrGonAndNoFileWithoutOrientedPhotos) {
  const std::string path = dir.file("x.aor");
  VxPhoto photo = MakeDigitalPhoto(5, "/img/a.jpg");
  VxPhoto* a = project.GetPhotoList()->Add(photo);
  // The second argument chooses gon (true) or radians (false), the third all oriented photos
  // (true) or those with flag 1 (false).
  EXPECT_EQ(project.WriteAorFile(path.c_str(), true, true), 0);
  EXPECT_FALSE(fs::exists(path)) << "no oriented photo: no file";

  a->SetRotAOR(0.0, 0.0, M_PI / 2);
  a->SetPosAOR(10, 20, 30);
  a->SetHasAOR(true);
  VxPhoto second = MakeDigitalPhoto(6, "/img/b.jpg");
  second.SetHasAOR(true);
  project.GetPhotoList()->Add(second);

  ASSERT_EQ(project.WriteAorFile(path.c_str(), true, true), 1);
  VxPointList back;
  // Photo, camera, X, Y, Z and the angles; the photo number read as the
  // point number, since a line without one is dropped.
  const eVxPointRWMask columns[] = {VxRWId, VxRWCameraId, VxRWX, VxRWY, VxRWZ, VxRWDx, VxRWDy, VxRWDz, VxRWEnd};
  ASSERT_EQ(back.ReadFile(path.c_str(), VxPointList::Mask(columns)), 2);
  EXPECT_EQ(back.First()->GetId(), 5u);
  EXPECT_EQ(back.First()->CameraId, 4u);
  EXPECT_DOUBLE_EQ(back.First()->Y, 20.0);
  EXPECT_NEAR(back.First()->Dz, 100.0, 1e-12) << "pi/2 in gon";

  ASSERT_EQ(project.WriteAorFile(Wide(path).c_str(), false, true), 1);
  VxPointList radians;
  radians.ReadFile(path.c_str(), VxPointList::Mask(columns));
  // The tolerance is a few steps of a double near 1.57, so the radians must be written with nearly
  // full precision.
  EXPECT_NEAR(radians.First()->Dz, M_PI / 2, 1e-15);

  // Only the selected photos unless all are asked for.
  a->SetFlag(1);
  ASSERT_EQ(project.WriteAorFile(path.c_str(), false, false), 1);
  VxPointList selected;
  EXPECT_EQ(selected.ReadFile(path.c_str(), VxPointList::Mask(columns)), 1);
  // With nothing selected this export writes no file, unlike the image measurement export, which
  // then falls back to all points.
  a->ClearFlag(1);
  EXPECT_EQ(project.WriteAorFile(dir.file("none.aor").c_str(), false, false), 0);
  EXPECT_FALSE(fs::exists(dir.file("none.aor")));
}

TEST_F(SideFiles, CloudFileWrittenWhenChangedOrForced) {
  VxPointCloudContainer& clouds = project.GetPointCloudContainer();
  // A new project already has a default file name, so it must be emptied to reach the refusal,
  // which holds even for a forced write.
  project.SetProjectFilename("");
  clouds.AddCloud(1, "c")->AddPoint(VxScanPoint3d(1, 2, 3, 0));
  EXPECT_EQ(project.WritePointCloud(1), 0) << "no project file name";

  project.SetProjectFilename(dir.file("job.pro").c_str());
  const std::string cloudFile = dir.file("job.vxptc");
  ASSERT_EQ(project.WritePointCloud(0), 1);
  ASSERT_TRUE(fs::exists(cloudFile));
  // Removing the file makes a later write visible: after the unforced call it must still be
  // missing, after the forced one it must be back.
  fs::remove(cloudFile);
  EXPECT_EQ(project.WritePointCloud(0), 0) << "unchanged since written";
  EXPECT_FALSE(fs::exists(cloudFile));
  EXPECT_EQ(project.WritePointCloud(1), 1);
  EXPECT_TRUE(fs::exists(cloudFile));

  VxProject empty;
  empty.SetProjectFilename(dir.file("empty.pro").c_str());
  EXPECT_EQ(empty.WritePointCloud(1), 0) << "no cloud";
}

TEST_F(SideFiles, MergedPtsFile) {
  VxPoint o(1, 1, 2, 3);
  // The lowest colour byte is written first: 0x000000FF gives 255 0 0 and 0x7FFF0000 gives 0 0
  // 255. For object points the top byte does not show, and the column before the colour stays 0.
  o.Color = 0x000000FF;
  project.GetCooList()->Add(o);
  VxPoint blue(2, -1.5, 0, 1e6);
  blue.Color = 0x7FFF0000;
  project.GetCooList()->Add(blue);
  VxPointCloud* shown = project.GetPointCloudContainer().AddCloud(2, "shown");
  // For cloud points the top byte fills the column before the colour: 0x80 becomes 0 and 0x00
  // becomes -2000. The lower bytes 03, 02, 01 follow in that order.
  shown->AddPoint(VxScanPoint3d(4, 5, 6, 0x80010203u));
  shown->AddPoint(VxScanPoint3d(7, 8, 9, 0));
  shown->SetFlag(2);
  VxPointCloud* hidden = project.GetPointCloudContainer().AddCloud(1, "hidden");
  hidden->AddPoint(VxScanPoint3d(0, 0, 0, 0));
  // Flag 2 decides whether a cloud is exported. Two object points and two shown points make 4; the
  // hidden cloud would make it 5.
  hidden->ClearFlag(2);

  struct Case {
    const char* given;
    const char* written;
  } names[] = {{"out.txt", "out.pts"}, {"noext", "noext.pts"}, {"a.b/c", "a.b/c.pts"}, {"x.PTS", "x.pts"}};
  // The writer does not create folders, so a.b must exist. Its dot must not be taken for the start
  // of an extension.
  fs::create_directories(dir.path / "a.b");
  for (const Case& c : names) {
    EXPECT_EQ(project.MergeAndWritePointCloud(Wide(dir.file(c.given)).c_str(), true, true), 4) << c.given;
    EXPECT_TRUE(fs::exists(dir.file(c.written))) << c.given;
  }
  const std::string text = Slurp(dir.file("out.pts"));
  const std::string expected = std::string("4\n") +
                               "       1.000000000        2.000000000        3.000000000 0 255   0   0\n"
                               "      -1.500000000        0.000000000  1000000.000000000 0   0   0 255\n"
                               "       4.000000000        5.000000000        6.000000000    0   3   2   1\n"
                               "       7.000000000        8.000000000        9.000000000 -2000   0   0   0\n";
  EXPECT_EQ(text, expected);

  EXPECT_EQ(project.MergeAndWritePointCloud(Wide(dir.file("clouds.pts")).c_str(), false, true), 2);
  EXPECT_EQ(Slurp(dir.file("clouds.pts")).substr(0, 2), "2\n");

  // Selected object points only: the second one, and every cloud point.
  project.GetCooList()->Last()->SetFlag(1);
  EXPECT_EQ(project.MergeAndWritePointCloud(Wide(dir.file("selected.pts")).c_str(), true, false), 3);
  const std::string selected = Slurp(dir.file("selected.pts"));
  // The search starts at index 2, behind "4\n", and finds the end of the first point row. What
  // follows is the blue point and both cloud points, now under a count of 3.
  EXPECT_EQ(selected, "3\n" + expected.substr(expected.find('\n', 2) + 1));

  // Nothing to write: no file, 0; a file that cannot be written: 0.
  shown->ClearFlag(2);
  EXPECT_EQ(project.MergeAndWritePointCloud(Wide(dir.file("none.pts")).c_str(), false, false), 0);
  EXPECT_FALSE(fs::exists(dir.file("none.pts")));
  // The blue point is still selected, so there is something to write and the 0 comes from the
  // missing folder.
  EXPECT_EQ(project.MergeAndWritePointCloud(Wide(dir.file("no/folder/x.pts")).c_str(), true, false), 0);
  EXPECT_EQ(project.MergeAndWritePointCloud(nullptr, true, false), 0);
}

TEST_F(SideFiles, MeshExportMergesTheMeshes) {
  // Nothing to write: 0 and no file.
  EXPECT_EQ(project.MergeAndWriteMeshes(Wide(dir.file("x.ply")).c_str()), 0);
  EXPECT_FALSE(fs::exists(dir.file("x.ply")));
  for (float x : {0.0f, 5.0f}) {
    VxMesh* mesh = project.GetMeshContainer().AddMesh();
    mesh->m_vertices = {VxMeshVertex{x, 0, 0, 0, 0, 0, 0}, VxMeshVertex{x + 1, 0, 0, 0, 0, 0, 0},
                        VxMeshVertex{x, 1, 0, 0, 0, 0, 0}};
    mesh->m_triangles = {VxMeshTriangle{0, 1, 2, 0}};
    mesh->ComputeNormals();
  }
  EXPECT_EQ(project.MergeAndWriteMeshes(Wide(dir.file("x.ply")).c_str()), 2);
  VxMesh merged;
  ASSERT_EQ(merged.ReadPlyFile(Wide(dir.file("x.ply")).c_str()), 1);
  EXPECT_EQ(merged.m_vertices.size(), 6u);
  // Vertex indices of the second mesh are shifted by the three vertices of the first: 2 + 3 = 5.
  EXPECT_EQ(merged.m_triangles.back().vertexC, 5);
  EXPECT_EQ(merged.m_vertices[3].x, 5.0f);
}

}  // namespace
