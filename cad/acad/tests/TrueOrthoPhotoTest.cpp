// The true orthophoto of drawing faces on synthetic projects: photos rendered
// by the scene kit from a texture function, faces drawn in the test host.
// The depth map (which face and which photo a cell takes), the frames and
// extents of the reference planes, the image's pixels against the texture,
// its place in the drawing, and the run's settings, files and refusals.
#include <QImage>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "cad/acad/AcadTrueOrthoPhoto.h"
#include "cad/acad/VxAcGeFlatOrthoScanline.h"
#include "cad/acad/VxCadImageFolder.h"
#include "cad/acad/tests/AcadTestSupport.h"
#include "cad/acad/tests/OrthoFaces.h"
#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbSymbolTables.h"
#include "cad/common/AcDbUcs.h"
#include "cadhost/arx/dbimage.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/arx/dbsymtb.h"
#include "compute/matching/VxAttributeImageAdjust.h"
#include "compute/matching/VxMatchImages.h"
#include "compute/matching/VxMatchPhotoServices.h"
#include "compute/rectify/VxMeasure.h"
#include "core/base/VxClock.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxSettingsKey.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/attributes/VxPhotoImageServices.h"
#include "imaging/ortho/tests/OrthoScene.h"

namespace fs = std::filesystem;
using acadtest::AcadHost;
using cadhost::ReadOpened;
using namespace ortho_test;
using vexaacad::AcadTrueOrthoPhoto;

namespace {

// A colour of its own for the pillar in front of the façade.
VxBgra PillarTexture(const double X[3]) {
  VxBgra c;
  c.r = 30;
  c.g = std::uint8_t(60 + 40 * std::sin(X[2]));
  c.b = 220;
  c.a = 255;
  return c;
}

class TrueOrtho : public AcadHost {
 protected:
  // The orthophoto's depth map of faces added as corner lists, on the
  // plane kind.
  struct DepthRun {
    VexaOrthoRaster map;
    std::vector<VxBikoTransform> transforms;
    std::unique_ptr<AcadTrueOrthoPhoto> ortho;
    const VexaOrthoDepthMap::Cell& Cell(double fx, double fy) const {
      return map.m_map.At(int(fx / map.m_pixelSize), int(fy / map.m_pixelSize));
    }
  };
  void DepthMap(OrthoScene& scene, const std::vector<std::vector<AcGePoint3d>>& faces, int kind, double ps,
                DepthRun& run) {
    Activate(scene);
    measure.SetProject(&scene.Project());
    run.ortho = std::make_unique<AcadTrueOrthoPhoto>(&measure);
    for (const auto& corners : faces) run.ortho->AddOrthoFace(corners);
    AcGePoint3d origin;
    std::string reason;
    ASSERT_TRUE(run.ortho->GetOrthoExtent(kind, ps, run.map, origin, reason)) << reason;
    for (const VxPhoto* p = scene.Project().GetPhotoList()->First(); p; p = p->Next())
      run.transforms.emplace_back(p, ObjectToPixel, false);
    run.ortho->SetOrthoFrameOrigin(kind, origin);
    run.map.m_map.Create(run.map.m_pixelsX, run.map.m_pixelsY);
    vexaacad::ClearOrthoDepthMap(run.map);
    run.ortho->CreateDepthAndBikoMap(run.map, run.transforms);
  }

  // Draws the faces of the scene rectangles (and the extra entities).
  void Draw(const std::vector<Face>& faces, std::function<void(std::vector<AcDbEntity*>&)> more = nullptr) {
    t.AddCommand("Draw", [&] {
      std::vector<AcDbEntity*> entities;
      for (const Face& f : faces) {
        const std::vector<AcGePoint3d> c = Corners(f);
        entities.push_back(new AcDbFace(c[0], c[1], c[2], c[3]));
      }
      if (more) more(entities);
      AcDbConnector connector;
      for (AcDbEntity* entity : entities) connector.AppendToModelSpace(entity);
    });
    ASSERT_TRUE(t.Run("Draw\n"));
  }

  // The command as VxImageDTM runs it, with the dialog's answer.
  std::string RunOrtho(OrthoScene& scene, double ps, int kind, const std::string& answers = "", int result = 1) {
    Activate(scene);
    measure.SetProject(&scene.Project());
    dialogCalls = 0;
    VxLaunch::DoDlgFlatOrthoPixel.Set([this, ps, kind, result](eVxUnit, const VxBoundingBox3d& world,
                                                               const VxBoundingBox3d& ucs, double* pixelSize,
                                                               eVexaOrthoProjectPlane* plane) {
      ++dialogCalls;
      dialogWorld = world;
      dialogUcs = ucs;
      proposed = *pixelSize;
      *pixelSize = ps;
      *plane = eVexaOrthoProjectPlane(kind);
      return result;
    });
    t.AddCommand("Ortho", [this] {
      AcadTrueOrthoPhoto ortho(&measure);
      if (ortho.SelectFaces()) ortho.CreateTrueOrthoPhoto();
    });
    const std::size_t mark = Mark();
    EXPECT_TRUE(t.Run("Ortho\n@select all\n" + answers));
    return Since(mark);
  }

  // RMS of the grey level of the file's pixels against the texture at the
  // world point where the drawing's raster image places each pixel's
  // centre; pixels inside the one-pixel rim only, and only those the
  // function calls (it returns false for points it does not judge).
  double RmsInDrawing(const std::function<bool(const double X[3], VxBgra& expected)>& truth, int* counted = nullptr) {
    ReadOpened<AcDbRasterImage> image = t.Only<AcDbRasterImage>();
    EXPECT_TRUE(image);
    if (!image) return 1e9;
    return RmsOfImage(*image, truth, counted);
  }

  VxMeasure measure;
  int dialogCalls = 0;
  double proposed = 0.0;
  VxBoundingBox3d dialogWorld, dialogUcs;
};

// ------------------------------------------------------------- depth map

TEST_F(TrueOrtho, AHigherFaceWinsWhateverTheOrder) {
  const Face floor = Floor(0, 10, 0, 6), top = Floor(3, 5, 2, 4, 1.0);
  OrthoScene scene({floor, top}, {Pose(1, 5, 3, 14, 5, 3, 0)});
  for (const bool topFirst : {false, true}) {
    SCOPED_TRACE(topFirst);
    DepthRun run;
    const std::vector<std::vector<AcGePoint3d>> faces =
        topFirst ? std::vector{Corners(top), Corners(floor)} : std::vector{Corners(floor), Corners(top)};
    DepthMap(scene, faces, 0, 0.1, run);
    ASSERT_EQ(run.map.m_pixelsX, 100);
    ASSERT_EQ(run.map.m_pixelsY, 60);
    // Depth counts from the frame's plane at the lowest face up.
    EXPECT_FLOAT_EQ(run.Cell(4.05, 3.05).depth, 1.0f);
    EXPECT_FLOAT_EQ(run.Cell(1.05, 1.05).depth, 0.0f);
    EXPECT_EQ(run.Cell(4.05, 3.05).photoId, 1u);
    // The image point is that of the top face's point.
    double x = 4.05, y = 3.05, z = 1.0;
    ASSERT_TRUE(run.transforms[0].Transform(&x, &y, &z));
    EXPECT_NEAR(run.Cell(4.05, 3.05).x, x, 1e-3);
    EXPECT_NEAR(run.Cell(4.05, 3.05).y, y, 1e-3);
  }
}

// Photo 2, low above the middle, sees the inside of the triangle but none
// of its sample points (corners, centroid, midpoints), so only photo 1 is
// the triangle's candidate; for the floor under it photo 2 is nearer. Where
// both lie at the same height the later face decides the photo.
TEST_F(TrueOrtho, AtEqualHeightsTheLaterFaceWins) {
  const Face floor = Floor(0, 10, 0, 6);
  OrthoScene scene({floor}, {Pose(1, 5, 3, 20, 5, 3, 0), Pose(2, 5, 3, 4, 5, 3, 0)});
  const std::vector<AcGePoint3d> triangle = {{0, 0, 0}, {10, 0, 0}, {0, 3, 0}};
  for (const bool triangleLast : {true, false}) {
    SCOPED_TRACE(triangleLast);
    DepthRun run;
    DepthMap(scene, triangleLast ? std::vector{Corners(floor), triangle} : std::vector{triangle, Corners(floor)}, 0,
             0.1, run);
    EXPECT_EQ(run.Cell(4.05, 1.75).photoId, triangleLast ? 1u : 2u);
    // Outside the triangle the floor with its two candidates.
    EXPECT_EQ(run.Cell(5.05, 3.05).photoId, 2u);
  }
}

TEST_F(TrueOrtho, NoPhotoWithinTenPixelsOfItsBorderAndTheLaterOfEqualPhotos) {
  {
    // A floor larger than the photo sees.
    OrthoScene scene({Floor(-2, 12, -2, 8)}, {Pose(1, 5, 3, 12, 5, 3, 0)});
    DepthRun run;
    DepthMap(scene, {Corners(Floor(-2, 12, -2, 8))}, 0, 0.05, run);
    int coloured = 0, empty = 0;
    for (int j = 0; j < run.map.m_pixelsY; ++j)
      for (int i = 0; i < run.map.m_pixelsX; ++i) {
        double x = -2.0 + (i + 0.5) * 0.05, y = -2.0 + (j + 0.5) * 0.05, z = 0.0;
        ASSERT_TRUE(run.transforms[0].Transform(&x, &y, &z));
        const double border = GetBorderDistance(*scene.Photo(1), x, y);
        if (std::fabs(border - 10.0) < 1e-3) continue;
        const vexaacad::IdBiko& cell = run.map.m_map.At(i, j);
        ASSERT_EQ(cell.photoId, border > 10.0 ? 1u : 0u) << i << " " << j << " " << border;
        (cell.photoId ? coloured : empty)++;
      }
    EXPECT_GT(coloured, 10000);
    EXPECT_GT(empty, 5000);
    EXPECT_GE(run.ortho->UnfilledCells(), empty);
  }
  {
    OrthoScene scene({Floor(0, 10, 0, 6)}, {Pose(1, 5, 3, 12, 5, 3, 0), Pose(2, 5, 3, 12, 5, 3, 0)});
    DepthRun run;
    DepthMap(scene, {Corners(Floor(0, 10, 0, 6))}, 0, 0.1, run);
    for (int j = 0; j < run.map.m_pixelsY; ++j)
      for (int i = 0; i < run.map.m_pixelsX; ++i) ASSERT_EQ(run.map.m_map.At(i, j).photoId, 2u) << i << " " << j;
  }
}

TEST_F(TrueOrtho, BorderDistanceTable) {
  const double digi[4] = {0, 0, 640, 480};
  struct Case {
    double x, y, expected;
  } cases[] = {{320, 240, 240}, {5, 240, 5}, {635, 100, 5}, {100, 470, 10}, {-1, 10, 0}, {641, 10, 0}, {0, 0, 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(GetBorderDistance(digi, c.x, c.y), c.expected) << c.x << "," << c.y;
}

// A face no photo sees keeps its cells empty; a face along the viewing
// axis or of two corners gives no cell.
TEST_F(TrueOrtho, UnseenAndDegenerateFacesLeaveTheirCellsEmpty) {
  OrthoScene scene({Floor(0, 4, 0, 4)}, {Pose(1, 2, 2, 8, 2, 2, 0)});
  DepthRun run;
  DepthMap(scene,
           {Corners(Floor(0, 4, 0, 4)),
            {{20, 0, 0}, {24, 0, 0}, {24, 4, 0}, {20, 4, 0}},  // far beside the photo
            {{10, 1, 0}, {10, 3, 0}, {10, 2, 3}},              // edge-on
            {{12, 1, 0}, {14, 3, 0}}},
           0, 0.1, run);
  ASSERT_EQ(run.map.m_pixelsX, 240);
  for (int j = 0; j < run.map.m_pixelsY; ++j)
    for (int i = 45; i < run.map.m_pixelsX; ++i) {
      const VexaOrthoDepthMap::Cell& cell = run.map.m_map.At(i, j);
      ASSERT_EQ(cell.photoId, 0u) << i << " " << j;
      ASSERT_EQ(cell.depth, -FLT_MAX);
    }
  EXPECT_NE(run.Cell(2.05, 2.05).photoId, 0u);
}

// --------------------------------------------------------- frames, extents

TEST_F(TrueOrtho, FramesAndExtentsOfTheFourPlaneKinds) {
  AcadTrueOrthoPhoto ortho(&measure);
  // A UCS turned by 90 degrees about z, moved to (1, 2, 3).
  AcGeMatrix3d ucs;
  ucs.setCoordSystem(AcGePoint3d(1, 2, 3), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
  ortho.SetUcs(ucs);
  // The boxes are filled through the world-to-frame matrix, world to UCS
  // while the faces are collected.
  ortho.SetOrthoFrameOrigin(3, AcGePoint3d(1, 2, 3));
  ortho.AddOrthoFace({{0, 0, 0}, {8, 0, 0}, {8, 0, 3}});
  ortho.AddOrthoFace({{0, 5, 0}, {0, 5, 2}, {8, 5, 2}});
  struct Case {
    int kind;
    int columns, rows;
    AcGePoint3d origin;
  } cases[] = {
      {0, 16, 10, {0, 0, 0}},  // x 8, y 5
      {1, 16, 6, {0, 0, 0}},   // x 8, z 3
      {2, 10, 6, {0, 0, 0}},   // y 5, z 3
      {3, 10, 16, {0, 0, 0}},  // UCS x = world y, UCS y = −world x
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    VexaOrthoRaster map;
    AcGePoint3d origin;
    std::string reason;
    ASSERT_TRUE(ortho.GetOrthoExtent(c.kind, 0.5, map, origin, reason)) << reason;
    EXPECT_EQ(map.m_pixelsX, c.columns);
    EXPECT_EQ(map.m_pixelsY, c.rows);
    if (c.kind < 3) {
      EXPECT_TRUE(origin.isEqualTo(c.origin));
    }
    ortho.SetOrthoFrameOrigin(c.kind, origin);
    // The origin is the frame's (0, 0, 0), every corner lies in the grid.
    EXPECT_TRUE((ortho.GetWorldToFrame() * origin).isEqualTo(AcGePoint3d::kOrigin));
    for (const auto& face : ortho.GetFaces())
      for (const AcGePoint3d& p : face.m_Vertices) {
        const AcGePoint3d f = ortho.GetWorldToFrame() * p;
        EXPECT_GE(f.x, -1e-9);
        EXPECT_GE(f.y, -1e-9);
        EXPECT_LE(f.x, map.m_pixelsX * 0.5 + 1e-9);
        EXPECT_LE(f.y, map.m_pixelsY * 0.5 + 1e-9);
      }
  }
  // Kind 1: x along X, y along Z.
  ortho.SetOrthoFrameOrigin(1, AcGePoint3d(0, 0, 0));
  EXPECT_TRUE((ortho.GetWorldToFrame() * AcGePoint3d(1, 2, 3)).isEqualTo(AcGePoint3d(1, 3, 2)));
  ortho.SetOrthoFrameOrigin(2, AcGePoint3d(0, 0, 0));
  EXPECT_TRUE((ortho.GetWorldToFrame() * AcGePoint3d(1, 2, 3)).isEqualTo(AcGePoint3d(2, 3, 1)));
}

TEST_F(TrueOrtho, RefusedGridsGiveAReason) {
  AcadTrueOrthoPhoto ortho(&measure);
  ortho.AddOrthoFace({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}});
  struct Case {
    double ps;
    const char* start;
  } cases[] = {{-0.1, "Die Pixelgröße muss"},
               {std::numeric_limits<double>::quiet_NaN(), "Die Pixelgröße muss"},
               {std::numeric_limits<double>::infinity(), "Die Pixelgröße muss"},
               {5.0, "Das Orthophoto ist schmaler"},
               {0.0002, "Das Orthophoto hätte 50000 x 20000 Pixel"}};
  for (const Case& c : cases) {
    VexaOrthoRaster map;
    AcGePoint3d origin;
    std::string reason;
    EXPECT_FALSE(ortho.GetOrthoExtent(0, c.ps, map, origin, reason)) << c.ps;
    EXPECT_EQ(reason.rfind(c.start, 0), 0u) << reason;
  }
  VexaOrthoRaster map;
  AcGePoint3d origin;
  std::string reason;
  // 20,000 x 8,000 cells are allowed; truncated counts.
  EXPECT_TRUE(ortho.GetOrthoExtent(0, 0.0005, map, origin, reason)) << reason;
  EXPECT_EQ(map.m_pixelsX, 20000);
  EXPECT_TRUE(ortho.GetOrthoExtent(0, 0.03, map, origin, reason));
  EXPECT_EQ(map.m_pixelsX, 333);
  EXPECT_EQ(map.m_pixelsY, 133);
}

// A cell takes the photo's pixel whose centre lies nearest, (c, height − r)
// being the centre of pixel (c, r); points beyond the image's rows or
// columns take the nearest edge pixel.
TEST_F(TrueOrtho, CellsTakeTheNearestPixelAndNeverReadBeyondTheImage) {
  OrthoScene scene({Floor(0, 1, 0, 1)}, {Pose(1, 0.5, 0.5, 3, 0.5, 0.5, 0)});
  ImageMap<VxBgra> pattern(640, 480, false);
  for (int r = 0; r < 480; ++r)
    for (int c = 0; c < 640; ++c) pattern.At(c, r) = VxBgra{7, std::uint8_t(r % 200), std::uint8_t(c % 200), 255};
  scene.SetImage(1, pattern);
  std::vector<VxBikoTransform> transforms;
  transforms.emplace_back(scene.Photo(1), ObjectToPixel, false);
  struct Case {
    float x, y;
    int column, row;
  } cases[] = {{5.4f, 0.3f, 5, 479},      {5.6f, 0.6f, 6, 479},    {5.0f, 480.4f, 5, 0},   {-3.0f, 200.2f, 0, 280},
               {700.f, 200.7f, 639, 279}, {10.2f, 1.49f, 10, 479}, {10.2f, 1.51f, 10, 478}};
  VexaOrthoDepthMap map(int(std::size(cases)), 1);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    VexaOrthoDepthMap::Cell& cell = map.At(int(k), 0);
    cell.photoId = 1;
    cell.x = cases[k].x;
    cell.y = cases[k].y;
  }
  VxOrthoProgress silent;
  const std::unique_ptr<VexaGmImage> image = VxComposeFlatOrthoImage(
      map, transforms, {{0, int(std::size(cases)) - 1, 0, 0}}, 1, VxOrthoSourcePixel::Nearest, silent);
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->BeginPixelOperation());
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    VxPixel p;
    image->GetPixelLKS(int(k), 0, p);
    EXPECT_EQ(p.red, cases[k].column % 200) << k;
    EXPECT_EQ(p.green, cases[k].row % 200) << k;
  }
  image->EndPixelOperation();
}

// ---------------------------------------------------------- faces read

TEST_F(TrueOrtho, FacesByTheirVisibleCornersMeshesExplodedLockedLayersLeftOut) {
  AcDbObjectId locked;
  t.AddCommand("Locked", [&] {
    locked = AcDbCreateLayer(nullptr, "Gesperrt", "CONTINUOUS", 1);
    AcDbLayerTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, locked, AcDb::kForWrite), Acad::eOk);
    record->setIsLocked(true);
    record->close();
  });
  ASSERT_TRUE(t.Run("Locked\n"));
  Draw({}, [&](std::vector<AcDbEntity*>& entities) {
    entities.push_back(new AcDbFace({0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}));
    // Edge 1 invisible: corner 1 does not count.
    entities.push_back(new AcDbFace({0, 0, 9}, {3, 0, 9}, {3, 3, 9}, {0, 3, 9}, true, false, true, true));
    entities.push_back(new AcDbLine({0, 0, 0}, {-100, -100, -100}));
    auto* hidden = new AcDbFace({-50, -50, -50}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    hidden->setLayer(locked);
    entities.push_back(hidden);
    AcGePoint3dArray grid;
    for (const AcGePoint3d& p :
         {AcGePoint3d(-3, 0, 0), AcGePoint3d(-3, 1, 0), AcGePoint3d(-2, 0, -1), AcGePoint3d(-2, 1, -1)})
      grid.append(p);
    entities.push_back(new AcDbPolygonMesh(AcDb::kSimpleMesh, 2, 2, grid, false, false));
  });
  std::vector<std::vector<AcGePoint3d>> faces;
  VxBoundingBox3d world;
  t.AddCommand("Collect", [&] {
    AcadTrueOrthoPhoto ortho(&measure);
    ASSERT_TRUE(ortho.SelectFaces());
    ortho.CollectOrthoFaces();
    for (const auto& face : ortho.GetFaces()) faces.push_back(face.m_Vertices);
    world = ortho.GetWorldBox();
  });
  ASSERT_TRUE(t.Run("Collect\n@select all\n"));
  ASSERT_EQ(faces.size(), 3u);
  EXPECT_EQ(faces[0].size(), 4u);
  ASSERT_EQ(faces[1].size(), 3u);
  EXPECT_TRUE(faces[1][1].isEqualTo(AcGePoint3d(3, 3, 9)));
  EXPECT_EQ(faces[2].size(), 4u);
  EXPECT_DOUBLE_EQ(world.Xmin(), -3.0);
  EXPECT_DOUBLE_EQ(world.Zmin(), -1.0);
  EXPECT_DOUBLE_EQ(world.Zmax(), 9.0);
}

// ------------------------------------------------------------- whole runs

// The floor in two faces: the file shows the texture unmirrored, the raster
// image lies on the floor with each pixel where its cell is, the record
// joins the project, the "Vxsp" folder is made and stored, the settings
// are written.
TEST_F(TrueOrtho, TheFloorsOrthophotoShowsTheTextureInTheFileAndInTheDrawing) {
  const Face left = Floor(0, 6, 0, 6), right = Floor(6, 10, 0, 6);
  OrthoScene scene({left, right}, {Pose(1, 5, 3, 12, 5, 3, 0), Pose(2, -3, 3, 9, 5, 3, 0, 0, 0, 1)});
  scene.Project().GetProjectSettings().m_nCadVxspImageFormatV8 = 4;
  Draw({left, right});
  VxSettingsKey().Write("OrthoPhotoPixelSizeCAD", 0.2);
  // Photo 1 is open in an image window.
  scene.Photo(1)->AddAttribute(new VxAttributeGUI());
  const std::string out = RunOrtho(scene, 0.05, 0);
  EXPECT_EQ(dialogCalls, 1);
  EXPECT_DOUBLE_EQ(proposed, 0.2);
  EXPECT_DOUBLE_EQ(dialogWorld.GetXSize(), 10.0);
  EXPECT_NE(out.find("Compute Orthophoto, Pixelsize 0.050000..."), std::string::npos) << out;

  ASSERT_EQ(scene.Project().GetOrthoPhotoList()->Count(), 1);
  const VxOrthoPhoto* ortho = scene.Project().GetOrthoPhotoList()->First();
  EXPECT_EQ(ortho->GetId(), 1u);
  const fs::path file(ortho->GetName().chars());
  EXPECT_EQ(file.parent_path(), fs::path(scene.Folder()) / "Vxsp");
  EXPECT_EQ(fs::path(scene.Project().GetProjectSettings().m_CadVxspPath.chars()), fs::path(scene.Folder()) / "Vxsp");
  EXPECT_EQ(file.extension(), ".TIFF");
  EXPECT_EQ(file.filename().string().rfind("VexaOrtho", 0), 0u);
  std::string stored;
  VxSettingsKey().ReadText("OrthoPhotoPixelSizeCAD", stored);
  EXPECT_EQ(stored, "0.05");
  VxSettingsKey().ReadText("OrthoPhotoPlaneCAD", stored);
  EXPECT_EQ(stored, "0");

  const Picture picture = Read(file.string());
  ASSERT_EQ(picture.width, 200);
  ASSERT_EQ(picture.height, 120);
  for (const VxPixel& p : picture.pixels) ASSERT_FALSE(IsWhite(p));
  int counted = 0;
  const double rms = RmsInDrawing(
      [](const double X[3], VxBgra& f) {
        f = FloorTexture(X);
        return true;
      },
      &counted);
  EXPECT_EQ(counted, 198 * 118);
  EXPECT_LT(rms, 1.0);
  // The raster image spans the floor.
  ReadOpened<AcDbRasterImage> image = t.Only<AcDbRasterImage>();
  AcGePoint3d origin;
  AcGeVector3d u, v;
  image->getOrientation(origin, u, v);
  EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(0, 0, 0)));
  EXPECT_TRUE(u.isEqualTo(AcGeVector3d(10, 0, 0)));
  EXPECT_TRUE(v.isEqualTo(AcGeVector3d(0, 6, 0)));
  // The photo in a window keeps its image, the other one is released; no
  // photo keeps a colour adjustment.
  EXPECT_NE(VxAttributeImage::Find(scene.Photo(1)), nullptr);
  EXPECT_EQ(VxAttributeImage::Find(scene.Photo(2)), nullptr);
  for (VxPhoto* p = scene.Project().GetPhotoList()->First(); p; p = p->Next())
    EXPECT_EQ(VxAttributeImageAdjust::Find(p), nullptr);
}

// With the colour adjustment the photos get their adjustments for the
// image and lose them afterwards.
TEST_F(TrueOrtho, TheColourAdjustmentLeavesNoAttributes) {
  const Face floor = Floor(0, 10, 0, 6);
  OrthoScene scene({floor}, {Pose(1, 3, 3, 9, 3, 3, 0), Pose(2, 7, 3, 9, 7, 3, 0)});
  Draw({floor});
  VxSettingsKey().Write("OrthoPhotoColorAdj", 1);
  RunOrtho(scene, 0.1, 0);
  VxSettingsKey().Write("OrthoPhotoColorAdj", 0);
  ASSERT_EQ(scene.Project().GetOrthoPhotoList()->Count(), 1);
  for (VxPhoto* p = scene.Project().GetPhotoList()->First(); p; p = p->Next()) {
    EXPECT_EQ(VxAttributeImageAdjust::Find(p), nullptr);
    EXPECT_EQ(VxAttributeImage::Find(p), nullptr);
  }
  const Picture picture = Read(scene.Project().GetOrthoPhotoList()->First()->GetName().chars());
  EXPECT_EQ(picture.width, 100);
}

// The XZ plane of a façade with a pillar in front: the pillar shows, the
// façade beside it, the image stands upright (z up) and unmirrored (x to
// the right) on the façade's plane, facing its photos.
TEST_F(TrueOrtho, TheFacadeOfTheXZPlaneShowsThePillarInFront) {
  const Face facade = WallY(5.0, 0, 8, 0, 4), pillar = WallY(3.0, 3, 4, 0, 4, &PillarTexture);
  OrthoScene scene({facade, pillar}, {Pose(1, 2, -9, 2, 2, 5, 2, 0, 0, 1), Pose(2, 6, -9, 2, 6, 5, 2, 0, 0, 1)});
  scene.Project().GetProjectSettings().m_nCadVxspImageFormatV8 = 4;
  // The pillar first: the order does not decide.
  Draw({pillar, facade});
  RunOrtho(scene, 0.05, 1);
  ASSERT_EQ(scene.Project().GetOrthoPhotoList()->Count(), 1);
  ReadOpened<AcDbRasterImage> image = t.Only<AcDbRasterImage>();
  AcGePoint3d origin;
  AcGeVector3d u, v;
  image->getOrientation(origin, u, v);
  EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(0, 3, 0)));
  EXPECT_TRUE(u.isEqualTo(AcGeVector3d(8, 0, 0)));
  EXPECT_TRUE(v.isEqualTo(AcGeVector3d(0, 0, 4)));
  int pillarPixels = 0, facadePixels = 0;
  const double pillarRms = RmsInDrawing(
      [](const double X[3], VxBgra& f) {
        if (X[0] < 3.1 || X[0] > 3.9) return false;
        f = PillarTexture(X);
        return true;
      },
      &pillarPixels);
  const double facadeRms = RmsInDrawing(
      [](const double X[3], VxBgra& f) {
        if (X[0] > 2.9 && X[0] < 4.1) return false;
        const double onFacade[3] = {X[0], 5.0, X[2]};
        f = WallTexture(onFacade);
        return true;
      },
      &facadePixels);
  EXPECT_GT(pillarPixels, 1000);
  EXPECT_GT(facadePixels, 8000);
  EXPECT_LT(pillarRms, 1.0);
  EXPECT_LT(facadeRms, 1.0);
}

// With the colour adjustment on, the photos of the façade are compared only
// where both cells show one face, never across the pillar's edge against
// the wall behind it. Both photos show the same colours, so whatever
// adjustment they get stays near identity, and the image keeps the
// texture's colours. The photos meet at x 4: once along the pillar's edge
// (nothing to compare), once across the pillar's face.
TEST_F(TrueOrtho, TheColourAdjustmentComparesThePhotosOnlyWithinOneFace) {
  struct Case {
    double pillarFrom, pillarTo;
    bool compared;
  } const cases[] = {{3.0, 4.0, false}, {3.5, 4.5, true}};
  // The photos' thumbnails come from their images, as in the running host.
  VxMatchPhotoServices* const previous = VxMatchPhotoServices::GetRegistered();
  VxRegisterPhotoImageServices();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pillarFrom);
    const Face facade = WallY(5.0, 0, 8, 0, 4), pillar = WallY(3.0, c.pillarFrom, c.pillarTo, 0, 4, &PillarTexture);
    OrthoScene scene({facade, pillar}, {Pose(1, 2, -9, 2, 2, 5, 2, 0, 0, 1), Pose(2, 6, -9, 2, 6, 5, 2, 0, 0, 1)});
    DepthRun run;
    DepthMap(scene, {Corners(pillar), Corners(facade)}, 1, 0.05, run);
    const VexaOrthoDepthMap& cells = run.map.m_map;
    ASSERT_TRUE(cells.HasFaceIndex());
    EXPECT_FLOAT_EQ(cells.GetSeamDepthTolerance(), 0.1f);
    // Faces 1 (pillar) and 2 (façade) in their cells; every seam of the two
    // photos at the pillar's edge is left out.
    int pillarCells = 0, facadeCells = 0, edgeSeams = 0, joined = 0;
    for (int j = 0; j < cells.GetHeight(); ++j)
      for (int i = 0; i < cells.GetWidth(); ++i) {
        const std::uint32_t face = cells.GetFace(i, j);
        if (face == 1) ++pillarCells;
        if (face == 2) ++facadeCells;
        if (i + 1 < cells.GetWidth() && face != cells.GetFace(i + 1, j) && cells.At(i, j).photoId &&
            cells.At(i + 1, j).photoId && cells.At(i, j).photoId != cells.At(i + 1, j).photoId) {
          ++edgeSeams;
          if (VxOrthoSeamJoinsSurface(cells, i, j, i + 1, j)) ++joined;
        }
      }
    EXPECT_EQ(pillarCells, 20 * 80);
    EXPECT_EQ(pillarCells + facadeCells, 160 * 80);
    EXPECT_EQ(edgeSeams > 0, !c.compared);
    EXPECT_EQ(joined, 0);

    VxMatchImages match(&scene.Project(), true);
    match.AddOrthoSeams(cells);
    const auto entry = match.GetTable().find(VxIdPair(1, 2));
    EXPECT_EQ(entry != match.GetTable().end(), c.compared);
    if (c.compared && entry != match.GetTable().end()) EXPECT_GE(entry->second.m_Pairs.size(), 79u);
    ASSERT_EQ(match.CalcImageTransforms(), 1);
    int adjusted = 0;
    for (VxPhoto* p = scene.Project().GetPhotoList()->First(); p; p = p->Next()) {
      const VxAttributeImageAdjust* adjust = VxAttributeImageAdjust::Find(p);
      if (!adjust) continue;
      ++adjusted;
      SCOPED_TRACE(p->GetId());
      EXPECT_NEAR(adjust->GetAdjust().m_RedGamma, 1.0, 0.1);
      EXPECT_NEAR(adjust->GetAdjust().m_GreenGamma, 1.0, 0.1);
      EXPECT_NEAR(adjust->GetAdjust().m_BlueGamma, 1.0, 0.1);
    }
    EXPECT_EQ(adjusted, c.compared ? 2 : 0);
  }

  // The whole command on the façade with the pillar at the seam: pillar and
  // façade keep their colours.
  const Face facade = WallY(5.0, 0, 8, 0, 4), pillar = WallY(3.0, 3, 4, 0, 4, &PillarTexture);
  OrthoScene scene({facade, pillar}, {Pose(1, 2, -9, 2, 2, 5, 2, 0, 0, 1), Pose(2, 6, -9, 2, 6, 5, 2, 0, 0, 1)});
  scene.Project().GetProjectSettings().m_nCadVxspImageFormatV8 = 4;
  Draw({pillar, facade});
  VxSettingsKey().Write("OrthoPhotoColorAdj", 1);
  RunOrtho(scene, 0.05, 1);
  VxSettingsKey().Write("OrthoPhotoColorAdj", 0);
  VxMatchPhotoServices::Register(previous);
  ASSERT_EQ(scene.Project().GetOrthoPhotoList()->Count(), 1);
  const double pillarRms = RmsInDrawing([](const double X[3], VxBgra& f) {
    if (X[0] < 3.1 || X[0] > 3.9) return false;
    f = PillarTexture(X);
    return true;
  });
  const double facadeRms = RmsInDrawing([](const double X[3], VxBgra& f) {
    if (X[0] > 2.9 && X[0] < 4.1) return false;
    const double onFacade[3] = {X[0], 5.0, X[2]};
    f = WallTexture(onFacade);
    return true;
  });
  EXPECT_LT(pillarRms, 1.0);
  EXPECT_LT(facadeRms, 1.0);
}

// The XY plane of a turned UCS: the image lies on the floor along the UCS's
// axes, from the corner of the faces' UCS box, and shows the texture.
TEST_F(TrueOrtho, TheUcsPlaneFollowsTheUcsAxes) {
  const Face floor = Floor(0, 10, 0, 6);
  OrthoScene scene({floor}, {Pose(1, 5, 3, 12, 5, 3, 0)});
  scene.Project().GetProjectSettings().m_nCadVxspImageFormatV8 = 4;
  Draw({floor});
  t.AddCommand("Turn", [] {
    AcGeMatrix3d ucs;
    ucs.setCoordSystem(AcGePoint3d(1, 2, 0), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    AcDbSetCurrentUcs(ucs);
  });
  ASSERT_TRUE(t.Run("Turn\n"));
  RunOrtho(scene, 0.05, 3);
  // The dialog got the box in UCS coordinates.
  EXPECT_DOUBLE_EQ(dialogUcs.GetXSize(), 6.0);
  EXPECT_DOUBLE_EQ(dialogUcs.GetYSize(), 10.0);
  ReadOpened<AcDbRasterImage> image = t.Only<AcDbRasterImage>();
  AcGePoint3d origin;
  AcGeVector3d u, v;
  image->getOrientation(origin, u, v);
  EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(10, 0, 0))) << origin.x << " " << origin.y;
  EXPECT_TRUE(u.isEqualTo(AcGeVector3d(0, 6, 0)));
  EXPECT_TRUE(v.isEqualTo(AcGeVector3d(-10, 0, 0)));
  const double rms = RmsInDrawing([](const double X[3], VxBgra& f) {
    f = FloorTexture(X);
    return true;
  });
  EXPECT_LT(rms, 1.0);
  std::string stored;
  VxSettingsKey().ReadText("VxspDtmTexturPixelOverlap", stored);
  EXPECT_EQ(stored, "0.55");
}

TEST_F(TrueOrtho, NoFaceCancelledDialogAndRefusedSizesStoreAndWriteNothing) {
  OrthoScene scene({Floor(0, 4, 0, 4)}, {Pose(1, 2, 2, 8, 2, 2, 0)});
  VxSettingsKey().Write("OrthoPhotoPixelSizeCAD", 0.2);
  // Nothing selected that makes a face.
  Draw({}, [](std::vector<AcDbEntity*>& e) { e.push_back(new AcDbLine({0, 0, 0}, {1, 1, 1})); });
  std::string out = RunOrtho(scene, 0.05, 0, "@answer ok\n");
  EXPECT_NE(out.find("[MSGBOX] VEXAMETRIC 10: Es sind keine Oberflächenelemente für die Orthophoto Erzeugung "
                     "selektiert."),
            std::string::npos)
      << out;
  EXPECT_EQ(dialogCalls, 0);
  Draw({Floor(0, 4, 0, 4)});
  // Cancelled.
  RunOrtho(scene, 0.05, 0, "", 2);
  EXPECT_EQ(dialogCalls, 1);
  // Refused sizes: negative, too small a grid, too large a grid.
  for (const double ps : {-0.05, 10.0, 0.0001}) {
    out = RunOrtho(scene, ps, 0, "@answer ok\n");
    EXPECT_TRUE(out.find("[MSGBOX] VEXAMETRIC 10: Das Orthophoto") != std::string::npos ||
                out.find("[MSGBOX] VEXAMETRIC 10: Die Pixelgröße") != std::string::npos)
        << ps << out;
  }
  std::string stored;
  VxSettingsKey().ReadText("OrthoPhotoPixelSizeCAD", stored);
  EXPECT_EQ(stored, "0.2");
  EXPECT_EQ(scene.Project().GetOrthoPhotoList()->Count(), 0);
  EXPECT_TRUE(scene.VxspFiles().empty());
  EXPECT_TRUE(t.All<AcDbRasterImage>().empty());
}

// A pixel size of 0 is the smallest one, 0.01, and is stored so; two runs
// in the same second get names of their own; a JPEG beyond the JPEG limit
// is written as a TIFF.
TEST_F(TrueOrtho, SizeZeroUniqueNamesAndTheJpegLimit) {
  OrthoScene scene({Floor(0, 0.5, 0, 0.3)}, {Pose(1, 0.25, 0.15, 2, 0.25, 0.15, 0)});
  scene.Project().GetProjectSettings().m_nCadVxspImageFormatV8 = 0;
  Draw({Floor(0, 0.5, 0, 0.3)});
  FixedClock clock;
  RunOrtho(scene, 0.0, 0);
  RunOrtho(scene, 0.0, 0);
  std::string stored;
  VxSettingsKey().ReadText("OrthoPhotoPixelSizeCAD", stored);
  EXPECT_EQ(stored, "0.01");
  ASSERT_EQ(scene.Project().GetOrthoPhotoList()->Count(), 2);
  EXPECT_EQ(scene.Project().GetOrthoPhotoList()->Last()->GetId(), 2u);
  EXPECT_EQ(scene.VxspFiles(),
            (std::vector<std::string>{"VexaOrtho20240131143005.BMP", "VexaOrtho20240131143005_2.BMP"}));
  const Picture picture = Read(scene.Project().GetOrthoPhotoList()->First()->GetName().chars());
  EXPECT_EQ(picture.width, 50);
  EXPECT_EQ(picture.height, 30);
  EXPECT_EQ(t.All<AcDbRasterImage>().size(), 2u);

  OrthoScene strip({}, {});
  strip.Project().GetProjectSettings().m_nCadVxspImageFormatV8 = 3;
  measure.SetProject(&strip.Project());
  AcadTrueOrthoPhoto ortho(&measure);
  ortho.AddOrthoFace({{0, 0, 0}, {656, 0, 0}, {656, 0.085, 0}, {0, 0.085, 0}});
  VxOrthoPhoto* result = nullptr;
  t.AddCommand("Strip", [&] { result = ortho.ComputeTrueOrthoPhoto(0.01, 0); });
  ASSERT_TRUE(t.Run("Strip\n"));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(fs::path(result->GetName().chars()).extension(), ".TIFF");
  const Picture wide = Read(result->GetName().chars());
  EXPECT_EQ(wide.width, 65600);
  EXPECT_EQ(wide.height, 8);
}

// A folder that cannot be made and a file that cannot be written are
// named, and nothing is registered or placed.
TEST_F(TrueOrtho, AFailedFolderOrWriteRegistersNothing) {
  OrthoScene scene({Floor(0, 1, 0, 1)}, {Pose(1, 0.5, 0.5, 3, 0.5, 0.5, 0)});
  Draw({Floor(0, 1, 0, 1)});
  struct Case {
    const char* folder;
    const char* message;
  } cases[] = {
      {"/proc/vexa-none/Vxsp", "Der Ordner für das Orthophoto kann nicht angelegt werden:\n/proc/vexa-none/Vxsp"},
      {"/proc/self", "Das Orthophoto kann nicht geschrieben werden:\n/proc/self/VexaOrtho"}};
  for (const Case& c : cases) {
    scene.Project().GetProjectSettings().m_CadVxspPath = c.folder;
    const std::string out = RunOrtho(scene, 0.1, 0, "@answer ok\n");
    EXPECT_NE(out.find(std::string("[MSGBOX] VEXAMETRIC 10: ") + c.message), std::string::npos) << out;
  }
  EXPECT_EQ(scene.Project().GetOrthoPhotoList()->Count(), 0);
  EXPECT_TRUE(t.All<AcDbRasterImage>().empty());
}

TEST_F(TrueOrtho, TheCadImageFolderByTheProjectsSettings) {
  VxProject project;
  project.SetProjectFilename(folder.filePath(QStringLiteral("p/a.pro")).toUtf8().constData());
  const std::string base = folder.path().toStdString();
  // Beside the drawing.
  project.GetProjectSettings().m_nCadVxspDrawingPath = 1;
  EXPECT_EQ(fs::path(vexaacad::GetCadImageFolder(project, base + "/d/x.dxf")), fs::path(base) / "d");
  // Without a drawing name: the "Vxsp" folder, made and stored.
  EXPECT_EQ(fs::path(vexaacad::GetCadImageFolder(project, "")), fs::path(base) / "p" / "Vxsp");
  EXPECT_TRUE(fs::is_directory(fs::path(base) / "p" / "Vxsp"));
  EXPECT_EQ(fs::path(project.GetProjectSettings().m_CadVxspPath.chars()), fs::path(base) / "p" / "Vxsp");
  // A folder of the settings as it stands.
  project.GetProjectSettings().m_nCadVxspDrawingPath = 0;
  project.GetProjectSettings().m_CadVxspPath = "/somewhere/else";
  EXPECT_EQ(fs::path(vexaacad::GetCadImageFolder(project, base + "/d/x.dxf")), fs::path("/somewhere/else"));
  // A project without a file name has none.
  VxProject unnamed;
  unnamed.SetProjectFilename("");
  EXPECT_TRUE(vexaacad::GetCadImageFolder(unnamed, "").empty());
}

}  // namespace
