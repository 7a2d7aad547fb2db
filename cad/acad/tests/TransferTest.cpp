// Project objects into the drawing: point clouds with their colours, mesh
// faces with the mesh offset, photo standpoints (camera boxes, thumbnails
// with unique names, full images), rectification planes as polylines or
// faces, and Spheron standpoints as spheres with extended data.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "cad/acad/VxAutoCad.h"
#include "cad/acad/tests/AcadTestSupport.h"
#include "cadhost/arx/dbimage.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/solid/dbsol3d.h"
#include "compute/mesh/VxMesh.h"
#include "compute/mesh/VxMeshContainer.h"
#include "compute/project/VxProject.h"
#include "compute/scenekit/VxSceneLookAt.h"
#include "core/geometry/VxMatrix.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"
#include "core/model/VxSpheron.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/cad/VxVexaToCadParam.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/measure/VxMeasureGUI.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"

using acadtest::AcadHost;
using S = CVexaAppBaseStatic;

namespace {

class Transfer : public AcadHost {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests can use project and autoCad
  // without checking them. The module must be loaded first, because it supplies the command that
  // makes the project.
  void SetUp() override {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(t.Run("_VxNewProject\n"));
    project = S::GetCurrentVexaProject();
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(S::GetMeasureObject()->GetProject(), project);
    // Gives the new project a place in the temporary folder; the thumbnails are later expected in
    // a folder beside this file.
    project->SetProjectFilename(folder.filePath("scene.pro").toStdString().c_str());
    autoCad = vexaacad::TheAutoCad();
  }

  // A digital photo looking from the standpoint at the origin, with an
  // image region of 36 x 24.
  VxPhoto* AddPhoto(unsigned id, const QString& file, const double from[3]) {
    // The local photo ends with this function, so callers make further changes through the
    // returned pointer. The standpoint must not lie on the z axis: the view direction would then
    // be parallel to the up vector and leave the rotation undefined.
    VxPhoto photo(id, String(file.toStdString().c_str()));
    photo.SetPhototype(Digital);
    const double to[3] = {0, 0, 0};
    const double up[3] = {0, 0, 1};
    double r[3][3];
    VxSceneLookAt(from, to, 0.0, up, r);
    VxMatrix rotation(3, 3);
    // The array counts from 0 and VxMatrix from 1, so r[0][2] goes to rotation[1][3].
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) rotation[i + 1][j + 1] = r[i][j];
    photo.SetRotAOR(rotation);
    photo.SetPosAOR(from[0], from[1], from[2]);
    // Setting the rotation and position is not enough: the export leaves out photos without this
    // flag, as the camera box test shows.
    photo.SetHasAOR(true);
    photo.SetBikoRegion(VxRegion(-18, -12, 18, 12));
    return project->AddPhoto(photo);
  }
  static void AddThumbnail(VxPhoto* photo, const char* colour) {
    auto* thumbnail = new VxAttributeThumbnail();
    // Set before the attribute is added. The photo files named in the thumbnail test do not exist,
    // so the picture has to come from SetImage.
    thumbnail->SetLoadThumbnailOnAdd(0);
    thumbnail->SetImage(new VexaGmImage(GearRect(30, 20), Magick::Color(colour)));
    photo->AddAttribute(thumbnail);
  }

  VxProject* project = nullptr;
  vexaacad::VxAutoCad* autoCad = nullptr;
};

TEST_F(Transfer, EveryPointOfAMarkedCloudBecomesAPointInItsColour) {
  VxPointCloud* marked = project->GetPointCloudContainer().AddCloud(10000, "Scan 1");
  for (int i = 0; i < 10000; ++i) {
    VxScanPoint3d p(i * 0.01, -i * 0.02, 5.0, 0);
    // Packs red into the low byte, green into the next and blue into the third. For i = 300 this
    // gives red 44, green 1 and blue 77, so neighbouring points differ and swapped channels would
    // show.
    p.SetColor(static_cast<unsigned long>((i % 256) | ((i / 256 % 256) << 8) | (77 << 16)));
    marked->AddPoint(p);
  }
  // Flag 0x2 is the mark the export goes by. It is cleared explicitly on the second cloud below,
  // so the test does not depend on a new cloud's default.
  marked->SetFlag(0x2);
  VxPointCloud* other = project->GetPointCloudContainer().AddCloud(1, "Scan 2");
  other->AddPoint(VxScanPoint3d(1, 1, 1, 0));
  other->ClearFlag(0x2);

  const std::size_t mark = Mark();
  // The result counts clouds, not points; the number of points is found in the printed line.
  EXPECT_EQ(autoCad->ExportPointCloudsToCad(), 1);
  EXPECT_NE(Since(mark).find("\nScan 1 .. 10000"), std::string::npos) << Since(mark);
  const std::vector<AcDbObjectId> points = t.All<AcDbPoint>();
  ASSERT_EQ(points.size(), 10000u);
  // The first point, one beyond the first 256 so that green is no longer 0, and the last one with
  // red 15 and green 39. The check also relies on the points being drawn in the cloud's order.
  for (const std::size_t i : {std::size_t{0}, std::size_t{300}, std::size_t{9999}}) {
    cadhost::ReadOpened<AcDbPoint> point(points[i]);
    ASSERT_TRUE(point);
    EXPECT_TRUE(point->position().isEqualTo(AcGePoint3d(i * 0.01, -(i * 0.02), 5.0)));
    const AcCmColor colour = point->color();
    EXPECT_EQ(colour.red(), i % 256);
    EXPECT_EQ(colour.green(), i / 256 % 256);
    EXPECT_EQ(colour.blue(), 77);
  }
  // The objects opened in the loop are closed again at the end of each round, so one still open
  // here would have been left by the export.
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST_F(Transfer, MeshFacesCarryTheOffsetAndColourThree) {
  auto* mesh = new VxMesh;
  mesh->SetName("Terrain");
  mesh->m_coordOffset = {1000.0, 2000.0, 300.0};
  mesh->m_vertices = {{0, 0, 0, 0, 0, 0, 0}, {1, 0, 0.5f, 0, 0, 0, 0}, {0, 1, 0.25f, 0, 0, 0, 0}};
  // With three vertices the valid indices are 0 to 2, so index 7 makes the second triangle
  // unusable. It is dropped without stopping the mesh, which is why the printed count is 1.
  mesh->m_triangles = {{0, 1, 2, 0}, {2, 1, 7, 0}};  // the second names a missing vertex
  mesh->SetFlag(0x2);
  project->GetMeshContainer().GetList().Add(mesh);
  // A full copy including the mark, which is then cleared: the flag is the only difference, so
  // nothing else can be the reason for leaving this mesh out.
  auto* unmarked = new VxMesh(*mesh);
  unmarked->ClearFlag(0x2);
  project->GetMeshContainer().GetList().Add(unmarked);

  const std::size_t mark = Mark();
  EXPECT_EQ(autoCad->ExportMeshesToCad(), 1);
  EXPECT_NE(Since(mark).find("\nTerrain .. 1"), std::string::npos) << Since(mark);
  auto face = t.Only<AcDbFace>();
  ASSERT_TRUE(face);
  AcGePoint3d corner;
  face->getVertexAt(0, corner);
  // The offset is added to each vertex: vertex 1 at (1, 0, 0.5) with the offset (1000, 2000, 300)
  // gives (1001, 2000, 300.5). The fractions used are exact in float, so no rounding blurs the
  // comparison.
  EXPECT_TRUE(corner.isEqualTo(AcGePoint3d(1000, 2000, 300)));
  face->getVertexAt(1, corner);
  EXPECT_TRUE(corner.isEqualTo(AcGePoint3d(1001, 2000, 300.5)));
  face->getVertexAt(2, corner);
  EXPECT_TRUE(corner.isEqualTo(AcGePoint3d(1000, 2001, 300.25)));
  EXPECT_EQ(face->colorIndex(), 3);
  // Preset to the opposite of what is expected, so a call that fails to write the value is
  // noticed. Edge 3 closes the face from its fourth corner and is hidden, because a triangle needs
  // only three edges.
  Adesk::Boolean visible = true;
  face->isEdgeVisibleAt(3, visible);
  EXPECT_FALSE(visible);
  face->isEdgeVisibleAt(2, visible);
  EXPECT_TRUE(visible);
}

TEST_F(Transfer, WithoutAProjectNothingIsTransferred) {
  // Closing deletes what the fixture's project pointer refers to, so the rest of this test goes
  // through autoCad alone.
  ASSERT_TRUE(t.Run("VxCloseProjects\n"));
  EXPECT_EQ(autoCad->ExportPointCloudsToCad(), 0);
  EXPECT_EQ(autoCad->ExportMeshesToCad(), 0);
  EXPECT_EQ(autoCad->ExportSpheronToCad(), 0);
  const std::size_t mark = Mark();
  // Unlike a silent return, the plane export still prints its closing line with a total of 0 when
  // there is no project.
  EXPECT_EQ(autoCad->ExportVxspToCad(true), 0);
  EXPECT_NE(Since(mark).find("---------------------------\n0\n"), std::string::npos);
  EXPECT_TRUE(t.All<AcDbEntity>().empty());
}

TEST_F(Transfer, PlanesBecomePolylinesOrFacesAndLargerOnesTriangles) {
  const double from[3] = {0, -10, 0};
  VxPhoto* photo = AddPhoto(1, folder.filePath("a.jpg"), from);
  photo->SetFlag(0x2);
  // As faces these give 1 for the triangle, 1 for the rectangle and 3 for the pentagon, which is
  // split into n - 2 triangles: 5 in all. As polylines each outline gives one, so 3.
  const std::vector<std::vector<std::pair<double, double>>> outlines = {
      {{0, 0}, {1, 0}, {0, 1}},
      {{0, 0}, {2, 0}, {2, 1}, {0, 1}},
      {{0, 0}, {2, 0}, {3, 1}, {1, 2}, {-1, 1}},
  };
  unsigned id = 0;
  for (const auto& outline : outlines) {
    VxVxspTrafo trafo;
    trafo.SetId(++id);
    trafo.SetName("Ebene");
    trafo.SetActive(true);
    for (const auto& [x, y] : outline) trafo.GetRegion().GetPointList().Add(VxPoint(0, x, y, 0));
    photo->AddVxspTrafo(trafo, false);
  }
  // An inactive plane and a photo not marked do not count.
  VxVxspTrafo inactive;
  inactive.SetId(9);
  inactive.SetActive(false);
  for (const auto& [x, y] : outlines[1]) inactive.GetRegion().GetPointList().Add(VxPoint(0, x, y, 0));
  photo->AddVxspTrafo(inactive, false);
  VxPhoto* other = AddPhoto(2, folder.filePath("b.jpg"), from);
  other->AddVxspTrafo(inactive, false);
  // Makes the second photo's plane active, so that the missing mark on the photo is the only thing
  // keeping it out of the export.
  other->FirstVxspTrafo()->SetActive(true);

  std::size_t mark = Mark();
  EXPECT_EQ(autoCad->ExportVxspToCad(false), 5);
  EXPECT_NE(Since(mark).find("0001:  1 - Ebene\n"), std::string::npos) << Since(mark);
  EXPECT_NE(Since(mark).find("---------------------------\n5\n"), std::string::npos) << Since(mark);
  const std::vector<AcDbObjectId> faces = t.All<AcDbFace>();
  // Fatal, because the next lines index the list. The block below also closes the opened faces at
  // its end, before the next export writes to the drawing.
  ASSERT_EQ(faces.size(), 5u);
  {
    // The triangle repeats its first corner with the last edge hidden; the
    // rectangle shows all four edges.
    cadhost::ReadOpened<AcDbFace> triangle(faces[0]);
    AcGePoint3d first, last;
    triangle->getVertexAt(0, first);
    triangle->getVertexAt(3, last);
    EXPECT_TRUE(first.isEqualTo(last));
    Adesk::Boolean visible = true;
    triangle->isEdgeVisibleAt(3, visible);
    EXPECT_FALSE(visible);
    cadhost::ReadOpened<AcDbFace> rectangle(faces[1]);
    // The same variable still holds false from the triangle, so true can only come from this call.
    rectangle->isEdgeVisibleAt(3, visible);
    EXPECT_TRUE(visible);
  }

  mark = Mark();
  // The second export adds to the same drawing and the five faces stay. The check therefore counts
  // objects of the polyline class and not the whole drawing.
  EXPECT_EQ(autoCad->ExportVxspToCad(true), 3);
  EXPECT_EQ(t.All<AcDb3dPolyline>().size(), 3u);
}

TEST_F(Transfer, CameraBoxesStandAtTheProjectionCentres) {
  const double from[3] = {3, -10, 2};
  AddPhoto(1, folder.filePath("a.jpg"), from);
  VxPhoto* unoriented = AddPhoto(2, folder.filePath("b.jpg"), from);
  // Same standpoint as the first photo but without a valid orientation, so it must add nothing to
  // the total, the points or the boxes.
  unoriented->SetHasAOR(false);
  const std::size_t mark = Mark();
  EXPECT_EQ(autoCad->ExportPhotoAorToCad(0, 0.01, false), 1);
  EXPECT_NE(Since(mark).find("Total Photo 1"), std::string::npos) << Since(mark);
  // Checked before the next line, which opens the point and holds it open to the end of the test.
  EXPECT_TRUE(t.AllObjectsClosed());
  auto centre = t.Only<AcDbPoint>();
  ASSERT_TRUE(centre);
  EXPECT_TRUE(centre->position().isEqualTo(AcGePoint3d(3, -10, 2)));
  EXPECT_EQ(t.All<AcDbPolygonMesh>().size(), 1u);
}

TEST_F(Transfer, ThumbnailsSkipPhotosWithoutOneAndGetUniqueNames) {
  // The folder exists already; two photos share an image file name.
  ASSERT_TRUE(QDir(folder.path()).mkpath("Thumbnails"));
  ASSERT_TRUE(QDir(folder.path()).mkpath("left"));
  ASSERT_TRUE(QDir(folder.path()).mkpath("right"));
  const double from[3] = {0, -10, 0};
  // Ids 4 and 5 share the base name same, so both get their id appended, the first as well: same_4
  // and same_5. Id 6 has a name of its own and keeps it plain.
  AddThumbnail(AddPhoto(4, folder.filePath("left/same.jpg"), from), "red");
  AddThumbnail(AddPhoto(5, folder.filePath("right/same.jpg"), from), "blue");
  AddThumbnail(AddPhoto(6, folder.filePath("right/other.jpg"), from), "green");
  AddPhoto(7, folder.filePath("right/none.jpg"), from);  // no thumbnail

  const std::size_t mark = Mark();
  // The result reports success and is not a count: it is 1 here although three photos are drawn.
  // The printed total carries the number.
  EXPECT_EQ(autoCad->ExportPhotoAorToCad(1, 1.0, false), 1);
  EXPECT_NE(Since(mark).find("Total Photo 3"), std::string::npos) << Since(mark);
  const QString thumbs = folder.filePath("Thumbnails/");
  EXPECT_TRUE(QFile::exists(thumbs + "same_4.bmp"));
  EXPECT_TRUE(QFile::exists(thumbs + "same_5.bmp"));
  EXPECT_TRUE(QFile::exists(thumbs + "other.bmp"));
  EXPECT_FALSE(QFile::exists(thumbs + "same.bmp"));
  EXPECT_FALSE(QFile::exists(thumbs + "none.bmp"));
  const std::vector<AcDbObjectId> images = t.All<AcDbRasterImage>();
  ASSERT_EQ(images.size(), 3u);
  // Placed in the image plane: 5 * 36 by 5 * 24, centred on the axis.
  cadhost::ReadOpened<AcDbRasterImage> image(images[0]);
  AcGePoint3d origin;
  AcGeVector3d u, v;
  image->getOrientation(origin, u, v);
  EXPECT_NEAR(u.length(), 180.0, 1e-9);
  EXPECT_NEAR(v.length(), 120.0, 1e-9);
  // The origin is a corner of the image, and u and v are its full edges, so half their sum leads
  // to the middle. That point has to coincide with the projection centre.
  const AcGePoint3d centre = origin + (u + v) / 2.0;
  EXPECT_LT(centre.distanceTo(AcGePoint3d(0, -10, 0)), 1e-6);
}

TEST_F(Transfer, FullImagesAreTheImageFilesAndAMissingOneIsReported) {
  const double from[3] = {0, -10, 0};
  const QString file = folder.filePath("photo.png");
  VexaGmImage picture(GearRect(36, 24), Magick::Color("white"));
  // This mode refers to the photo's own file, so a real image must exist on disk. The second
  // photo's file is never written.
  ASSERT_TRUE(picture.WriteFile(file.toStdString()));
  AddPhoto(1, file, from);
  AddPhoto(2, folder.filePath("missing.png"), from);
  const std::size_t mark = Mark();
  // A missing file does not end the export: it is reported by name, left out of the total, and the
  // call still returns 1.
  EXPECT_EQ(autoCad->ExportPhotoAorToCad(2, 0.5, false), 1);
  const std::string printed = Since(mark);
  EXPECT_NE(printed.find("Error Loading Image " + folder.filePath("missing.png").toStdString()), std::string::npos)
      << printed;
  EXPECT_NE(printed.find("Total Photo 1"), std::string::npos) << printed;
  EXPECT_EQ(t.All<AcDbRasterImage>().size(), 1u);
}

TEST_F(Transfer, SpheronStandpointsAreRedSpheresNamedInTheirExtendedData) {
  for (unsigned id : {3u, 8u}) {
    auto* spheron = new VxSpheron;
    spheron->SetId(id);
    VxMatrix& m = spheron->GetAOR();
    // Replaces the matrix by a 4 x 4 identity before the position is set. Indices start at 1, so
    // the position is in column 4, and using the id as x lets the centroid below tell which
    // standpoint was drawn.
    m = VxMatrix(4, 4);
    m.SetIdent();
    m[1][4] = id;
    m[2][4] = 2.0;
    m[3][4] = 1.5;
    // Selection is flag 0x1, a different bit from the mark 0x2 used for clouds, meshes and photos.
    if (id == 8) spheron->SetFlag(0x1);
    project->GetSpheronList()->Add(spheron);
  }
  // Only the selected one.
  ASSERT_TRUE(t.Run("ExportSpheronToAcad\nSelektierte\n2\n"));
  {
    auto sphere = t.Only<AcDb3dSolid>();
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->colorIndex(), 1);
    double volume = 0;
    AcGePoint3d centroid;
    double a[3], b[3], c[3], g[3];
    AcGeVector3d axes[3];
    AcDbExtents box;
    ASSERT_EQ(sphere->getMassProp(volume, centroid, a, b, c, axes, g, box), Acad::eOk);
    // A radius of 0.5 gives 0.5 cubed = 0.125 and a volume of about 0.5236.
    EXPECT_NEAR(volume, 4.0 / 3.0 * std::numbers::pi * 0.125, 1e-3);
    EXPECT_LT(centroid.distanceTo(AcGePoint3d(8, 2, 1.5)), 1e-3);
    // The data comes as a linked list: a 1001 record with the application's name, then a 1000
    // record with the text. The list belongs to the caller and has to be released with acutRelRb.
    resbuf* data = sphere->xData("VEXAMETRIC");
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->rbnext, nullptr);
    EXPECT_EQ(data->restype, 1001);
    EXPECT_STREQ(data->resval.rstring, "VEXAMETRIC");
    EXPECT_EQ(data->rbnext->restype, 1000);
    EXPECT_STREQ(data->rbnext->resval.rstring, "SPHERON 8");
    acutRelRb(data);
  }
  // All of them; then the photo standpoints at the scale asked for.
  const std::size_t mark = Mark();
  ASSERT_TRUE(t.Run("ExportSpheronToAcad\nAlle\n\n"));
  // One sphere from the selected run and two from this one: exporting again adds spheres and does
  // not replace those already drawn. The empty line accepts the scale prompt's default.
  EXPECT_EQ(t.All<AcDb3dSolid>().size(), 3u);
  EXPECT_NE(Since(mark).find("Maßstab für die Bilder: "), std::string::npos) << Since(mark);
  EXPECT_NE(Since(mark).find("Total Photo 0"), std::string::npos) << Since(mark);
}

// The wizard's slot for the length of a test: it records the record it was
// shown and answers with the choices given (or cancels).
class ScriptedWizard {
 public:
  // The launcher's function keeps a pointer to this object, so the wizard has to stay where it is
  // until its destructor resets the slot. The record is copied before the choices are applied, so
  // shown holds what the command passed in.
  ScriptedWizard(int result, std::function<void(VxVexaToCadParam&)> choose) {
    VxLaunch::DlgDoVexaObjectToCAD.Set([this, result, choose](VxVexaToCadParam& param, QWidget*) {
      shown = param;
      ++calls;
      if (choose) choose(param);
      return result;
    });
  }
  ~ScriptedWizard() { VxLaunch::DlgDoVexaObjectToCAD.Reset(); }
  VxVexaToCadParam shown;
  int calls = 0;
};

// Returns a text of its own for a missing value, so that never written can be told apart from any
// number stored.
std::string Stored(const char* name) {
  std::string text;
  return VxSettingsKey().ReadText(name, text) ? text : std::string("(none)");
}

TEST_F(Transfer, TheObjectCommandShowsTheStoredChoicesAndACancelStoresNothing) {
  // Stored beforehand so that the wizard has something other than defaults to show: mode 3 with a
  // photo scale of 0. The planes value is left unset, which tests the default.
  const VxSettingsKey key;
  key.Write(kToCadModeValue, 3);
  key.Write(kToCadPhotoSizeValue, 0.0);
  key.Write(kToCadPhotoModeValue, 0);
  {
    ScriptedWizard wizard(0, [](VxVexaToCadParam& param) {
      param.mode = 4;
      param.planesAsPolygons = 0;
    });
    ASSERT_TRUE(t.Run("VxVexaObjectToCad\n"));
    EXPECT_EQ(wizard.calls, 1);
    EXPECT_EQ(wizard.shown.project, project);
    EXPECT_EQ(wizard.shown.mode, 3);
    EXPECT_EQ(wizard.shown.planesAsPolygons, 1);  // the default
  }
  // The wizard changed the mode to 4 and then cancelled, so the stored 3 must survive. The default
  // shown for the planes is not written either.
  EXPECT_EQ(Stored(kToCadModeValue), "3");
  EXPECT_EQ(Stored(kToCadPlanesAsPolygonsValue), "(none)");
  EXPECT_TRUE(t.All<AcDbEntity>().empty());

  // Finished on the photo page with the stored scale 0: stored as 1, and
  // the camera box drawn at scale 1.
  const double from[3] = {0, -10, 0};
  AddPhoto(1, folder.filePath("a.jpg"), from);
  {
    // Finishes without changing anything, so the command goes on with the stored mode 3 and scale
    // 0. The wizard has already settled the scale, so no prompt for it may appear on the command
    // line.
    ScriptedWizard wizard(1, nullptr);
    const std::size_t mark = Mark();
    ASSERT_TRUE(t.Run("VxVexaObjectToCad\n"));
    EXPECT_EQ(Since(mark).find("Maßstab"), std::string::npos) << Since(mark);
    EXPECT_NE(Since(mark).find("Total Photo 1"), std::string::npos) << Since(mark);
  }
  EXPECT_EQ(Stored(kToCadPhotoSizeValue), "1");
  EXPECT_EQ(t.All<AcDbPolygonMesh>().size(), 1u);
}

TEST_F(Transfer, TheObjectCommandDrawsTheChosenKind) {
  VxPointCloud* cloud = project->GetPointCloudContainer().AddCloud(3, "Scan");
  for (int i = 0; i < 3; ++i) cloud->AddPoint(VxScanPoint3d(i, 0, 0, 0));
  cloud->SetFlag(0x2);
  VxPoint* point = project->GetCooList()->Add(new VxPoint(17, 1, 2, 3));
  ASSERT_NE(point, nullptr);
  // Each row gives the mode chosen, the text it prints and the number of points it adds. Mode 3 is
  // left to the test above. The project has no meshes and no planes, so modes 2 and 4 must report
  // 0.
  const struct {
    int mode;
    const char* printed;
    std::size_t points;
  } rows[] = {
      {0, "1\n", 1},  // the object point
      {1, "\nScan .. 3\n1\n", 3},
      {2, "\n0\n", 0},
      {4, "---------------------------\n0\n", 0},
      {5, "", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mode);
    ScriptedWizard wizard(1, [&row](VxVexaToCadParam& param) { param.mode = row.mode; });
    // The drawing is not emptied between rounds, so the points are counted as a difference: mode 1
    // starts with the one point of mode 0, ends with 4 and has added 3.
    const std::size_t points = t.All<AcDbPoint>().size();
    const std::size_t mark = Mark();
    ASSERT_TRUE(t.Run("VxVexaObjectToCad\n"));
    // An empty text is found in any string, so for mode 5 this line checks nothing; that row rests
    // on the point count and the stored mode.
    EXPECT_NE(Since(mark).find(row.printed), std::string::npos) << Since(mark);
    EXPECT_EQ(t.All<AcDbPoint>().size() - points, row.points);
    EXPECT_EQ(Stored(kToCadModeValue), std::to_string(row.mode));
  }
}

}  // namespace
