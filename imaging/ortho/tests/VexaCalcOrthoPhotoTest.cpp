/*
 * Checks the orthophoto calculation from its plane frames and raster size to the files it writes.
 * Most scenes are rendered from a known texture, so the tests can compute the right colour, depth
 * or photo for a pixel instead of comparing with stored pictures. MakeCalc prepares a calculator
 * with fixed settings; the depth tests then stop at the depth map through DepthMap, while the
 * others run DoFlatOrtho and inspect the file, the project lists and the hooks. The calculator
 * shares its settings with the registry, which is why tests write the fields they depend on after
 * constructing it. The last test uses point clouds, where the result is a new cloud and not an
 * orthophoto.
 */
#include "imaging/ortho/VexaCalcOrthoPhoto.h"

#include "compute/matching/VxAttributeImageAdjust.h"
#include "core/base/VxClock.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPointCloud.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/ortho/tests/OrthoScene.h"
#include "platform/registry/CRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace fs = std::filesystem;
using namespace ortho_test;

namespace {

constexpr const char* kSettings = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Settings";

// Reads a setting back as text, so a test sees what was written and not what the calculator would
// make of it.
std::string Stored(const char* name) {
  std::string text;
  CRegistry(HKEY_CURRENT_USER).LoadKey(kSettings, name, text);
  return text;
}

// Has to run before the calculator under test is constructed, since the constructor is what reads
// the settings.
void Store(const char* name, const char* text) {
  CRegistry(HKEY_CURRENT_USER).SaveKey(kSettings, name, VxRegText(text));
}

Face Floor(double x0 = 0.0, double x1 = 10.0, double y0 = 0.0, double y1 = 6.0, double z = 0.0) {
  Face f;
  f.axis = 2;
  f.level = z;
  // Index 0 is x and index 1 is y, the in-plane coordinates in ascending order.
  f.low[0] = x0, f.high[0] = x1, f.low[1] = y0, f.high[1] = y1;
  f.texture = &FloorTexture;
  return f;
}

Face WallY(double y, double x0, double x1, double z0, double z1) {
  Face f;
  f.axis = 1;
  f.level = y;
  // With y fixed, index 1 now holds the z range.
  f.low[0] = x0, f.high[0] = x1, f.low[1] = z0, f.high[1] = z1;
  f.texture = &WallTexture;
  return f;
}

// The default up vector +y suits a camera looking down. One looking along y must pass another,
// such as (0, 0, 1), because an up vector parallel to the view leaves the roll undefined.
PhotoPose Photo(unsigned id, double fx, double fy, double fz, double tx, double ty, double tz, double ux = 0,
                double uy = 1, double uz = 0) {
  PhotoPose p;
  p.id = id;
  p.from[0] = fx, p.from[1] = fy, p.from[2] = fz;
  p.to[0] = tx, p.to[1] = ty, p.to[2] = tz;
  p.up[0] = ux, p.up[1] = uy, p.up[2] = uz;
  return p;
}

// A nadir and an oblique photo of the 10 m x 6 m floor.
std::vector<PhotoPose> FloorPhotos() { return {Photo(1, 5, 3, 12, 5, 3, 0), Photo(2, -3, 3, 9, 5, 3, 0, 0, 0, 1)}; }

// A calculator on the scene with known settings (TIFF output, 5 cm, XY).
VexaCalcOrthoPhoto MakeCalc(OrthoScene& scene, int plane = 0, int mode = 0) {
  scene.Project().GetProjectSettings().m_nCadVxspImageFormatV8 = 4;
  VexaCalcOrthoPhoto calc;
  // The constructor has loaded whatever an earlier test or run left in the registry, so these
  // fields are overwritten here.
  calc.m_mode = 0;
  calc.m_colorAdjust = 0;
  calc.m_pixelSize = 0.05;
  calc.m_pixelSizeUnit = 3;
  calc.m_plane = eVexaOrthoProjectPlane(plane);
  calc.m_planeId = 0;
  calc.m_projectionMode = mode;
  calc.SetProject(&scene.Project());
  calc.CalcBoundingBoxes();
  calc.SetAllMeshesAndPhotosActive();
  return calc;
}

// The depth map of the mesh mode, as DoFlatOrthoModeMesh builds it.
bool DepthMap(VexaCalcOrthoPhoto& calc, VexaOrthoRaster& raster, std::vector<VxBikoTransform>& transforms) {
  VxPoint3d origin;
  if (!calc.CheckRaster(raster, origin)) return false;
  // Takes oriented digital photos that have flag 2 set, in list order, so transforms[0] belongs to
  // the first such photo.
  for (const VxPhoto* p = calc.m_project->GetPhotoList()->First(); p; p = p->Next())
    if (p->HasAOR() && p->IsDigital() && p->IsFlagSet(2)) transforms.emplace_back(p, ObjectToPixel, false);
  // CheckRaster has to come first: it delivers the origin for this frame and the pixel counts that
  // the map is created with below.
  calc.SetMatFlatOrthoWcsToEcs(calc.m_plane, origin);
  raster.m_map.Create(raster.m_pixelsX, raster.m_pixelsY);
  calc.CreateDepthAndBikoMap(raster, transforms);
  return true;
}

// The world point of pixel coordinates (x right, y up) by the plane info.
void PixelToWorld(const VxOrthoPhoto& ortho, double x, double y, double X[3]) {
  // The matrix is indexed from 1. Column 3 is left out because a pixel has no height above the
  // plane; column 4 is the origin. On the 5 cm floor, pixel coordinates (200, 120) lead to the
  // world point (10, 6, 0).
  const VxMatrix& m = ortho.VxspPlaneList()->First()->GetTransformation();
  for (int r = 0; r < 3; ++r) X[r] = m[r + 1][1] * x + m[r + 1][2] * y + m[r + 1][4];
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  // A file that cannot be opened yields an empty string, so a caller comparing two files should
  // also check the size.
  out << in.rdbuf();
  return out.str();
}

}  // namespace

// ------------------------------------------------------------------ tables

TEST(OrthoPlanes, FramesOfTheFourPlanes) {
  // The point (1, 2, 3) has three different coordinates, so a wrong permutation shows. Plane 1
  // gives (x, z, y), a single swap and therefore determinant -1; plane 2 gives (y, z, x), a cyclic
  // exchange with determinant +1.
  struct Case {
    int plane;
    double expected[3];  // plane coordinates of the world point (1, 2, 3)
    double det;
  } cases[] = {{0, {1, 2, 3}, 1}, {1, {1, 3, 2}, -1}, {2, {2, 3, 1}, 1}};
  VexaCalcOrthoPhoto calc;
  for (const Case& c : cases) {
    // From the second case on, this also shows that the origin set for the previous case does not
    // carry over.
    calc.SetMatFlatOrthoWcsToEcs(eVexaOrthoProjectPlane(c.plane));
    const VxPoint3d e = calc.m_FlatOrthoToEcs.Transform(VxPoint3d(1, 2, 3));
    EXPECT_NEAR(e.x, c.expected[0], 1e-12) << c.plane;
    EXPECT_NEAR(e.y, c.expected[1], 1e-12) << c.plane;
    EXPECT_NEAR(e.z, c.expected[2], 1e-12) << c.plane;
    EXPECT_NEAR(calc.m_FlatOrthoToWcs.Det(), c.det, 1e-12) << c.plane;
    // With an origin: that world point is the frame's origin.
    calc.SetMatFlatOrthoWcsToEcs(eVexaOrthoProjectPlane(c.plane), VxPoint3d(1, 2, 3));
    const VxPoint3d o = calc.m_FlatOrthoToEcs.Transform(VxPoint3d(1, 2, 3));
    // The sum of absolute values is zero only when all three coordinates are.
    EXPECT_NEAR(std::fabs(o.x) + std::fabs(o.y) + std::fabs(o.z), 0.0, 1e-12) << c.plane;
  }

  // Plane 3: a spatial plane's frame, z its unit normal.
  VxProject project;
  VxPlane sip;
  sip.SetId(7);
  // The normal (0, -2, 0) has length 2 on purpose: the frame must scale it to (0, -1, 0).
  sip.A() = 0.0, sip.B() = -2.0, sip.C() = 0.0, sip.D() = 4.0;
  project.GetSipList()->Add(sip);
  calc.SetProject(&project);
  ASSERT_TRUE(calc.SetProjectionPlane(7));
  EXPECT_EQ(calc.m_plane, VexaOrthoPlaneSip);
  EXPECT_EQ(calc.m_planeId, 7u);
  // Elements 2, 6 and 10 are the third column of the row-major 4 x 4 matrix, which is the frame's
  // z axis in world coordinates.
  const double* m = calc.m_FlatOrthoToWcs.asDblArray();
  EXPECT_NEAR(m[2], 0.0, 1e-12);
  EXPECT_NEAR(m[6], -1.0, 1e-12);
  EXPECT_NEAR(m[10], 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(calc.m_FlatOrthoToWcs.Det()), 1.0, 1e-12);
  // No plane has id 8, so the call has to report failure.
  EXPECT_FALSE(calc.SetProjectionPlane(8));
}

TEST(OrthoSettings, StoredValuesFallBackAndZeroPixelSizeIsStoredAsZero) {
  // A plane outside 0 ... 3 reads as 0; a plane 3 whose plane is gone
  // falls back to the XY plane with id 0.
  Store("OrthoPhotoPlane", "9");
  // A temporary is enough here, because the value is already read during construction.
  EXPECT_EQ(VexaCalcOrthoPhoto().m_plane, VexaOrthoPlaneXY);
  Store("OrthoPhotoPlane", "3");
  Store("OrthoPhotoPlaneId", "42");
  Store("OrthoPhotoPixelSize", "0.25");
  Store("OrthoPhotoPixelSizeUnit", "2");
  {
    VexaCalcOrthoPhoto calc;
    EXPECT_EQ(calc.m_plane, VexaOrthoPlaneSip);
    // Without a project there is no plane list to check against, so the stored id 42 is kept for
    // now.
    EXPECT_EQ(calc.m_planeId, 42u);
    EXPECT_DOUBLE_EQ(calc.m_pixelSize, 0.25);
    EXPECT_EQ(calc.m_pixelSizeUnit, 2);
    VxProject project;
    // This project has no spatial planes. Looking up id 42 fails, and plane and id fall back
    // together.
    calc.SetProject(&project);
    EXPECT_EQ(calc.m_plane, VexaOrthoPlaneXY);
    EXPECT_EQ(calc.m_planeId, 0u);
    // Nothing else is called on calc after this assignment, so the stored value expected below has
    // to be written when the block ends and calc is destroyed.
    calc.m_mode = 1;
  }
  EXPECT_EQ(Stored("OrthoPhotoModeMesh"), "1");

  // Pixel size 0: stored as 0, computed with 0.01.
  VxProject project;
  VexaCalcOrthoPhoto calc;
  calc.m_mode = 0;
  calc.m_pixelSize = 0.0;
  calc.SetProject(&project);
  // The empty project gives no orthophoto, but the settings are stored all the same. Storing has
  // to happen before 0 is replaced by 0.01, or the registry would show the replacement.
  EXPECT_EQ(calc.DoFlatOrthoModeMesh(), nullptr);
  EXPECT_EQ(Stored("OrthoPhotoPixelSize"), "0");
  EXPECT_DOUBLE_EQ(calc.m_pixelSize, 0.01);
}

TEST(OrthoRaster, SizeTruncatesAndBadRastersAreRefusedWithAReason) {
  VexaCalcOrthoPhoto calc;
  calc.m_plane = VexaOrthoPlaneXY;
  calc.m_pixelSizeUnit = 3;
  calc.m_projectUnit = 3;
  // The box measures 10.37 x 4.99, which is 207.4 x 99.8 pixels of 0.05. The expected 207 and 99
  // show that the fraction is cut off and not rounded.
  calc.m_OrthoPhotoBoundingBox3dWCS = VxBoundingBox3d(1.0, 2.0, 0.0, 11.37, 6.99, 1.0);
  calc.m_pixelSize = 0.05;
  VexaOrthoRaster raster;
  VxPoint3d origin;
  ASSERT_TRUE(calc.CheckRaster(raster, origin));
  EXPECT_EQ(raster.m_pixelsX, 207);
  EXPECT_EQ(raster.m_pixelsY, 99);
  // The origin is the lower corner of the box, not its centre.
  EXPECT_DOUBLE_EQ(origin.x, 1.0);
  EXPECT_DOUBLE_EQ(origin.y, 2.0);
  // 5 cm in a millimetre project.
  calc.m_projectUnit = 1;
  // The same box size in millimetres: 0.05 m becomes 50 mm, and 10370 / 50 is again 207.4.
  calc.m_OrthoPhotoBoundingBox3dWCS = VxBoundingBox3d(0, 0, 0, 10370, 4990, 1);
  ASSERT_TRUE(calc.CheckRaster(raster, origin));
  EXPECT_EQ(raster.m_pixelsX, 207);
  EXPECT_DOUBLE_EQ(raster.m_pixelSize, 50.0);
  calc.m_projectUnit = 3;
  calc.m_OrthoPhotoBoundingBox3dWCS = VxBoundingBox3d(1.0, 2.0, 0.0, 11.37, 6.99, 1.0);

  // The rows cover sizes that are no usable number, boxes that truncate to zero columns or rows,
  // and rasters too large for the limit. In the last row about 5.17e9 pixels would wrap to roughly
  // 0.88e9 in 32 bits and slip below 1 << 30, so the count needs a wider type.
  struct Refused {
    double pixelSize;
    double xmax, ymax;
    std::uint64_t memory;
  } refused[] = {
      {-0.05, 11.37, 6.99, 0},
      {std::numeric_limits<double>::quiet_NaN(), 11.37, 6.99, 0},
      {std::numeric_limits<double>::infinity(), 11.37, 6.99, 0},
      {0.05, 1.04, 6.99, 0},           // narrower than a pixel
      {0.05, 11.37, 2.01, 0},          // lower than a pixel
      {0.05, 11.37, 6.99, 207 * 99},   // more than the memory
      {0.0001, 11.37, 6.99, 1 << 30},  // 103700 x 49900 pixels in 1 GB
  };
  for (const Refused& r : refused) {
    calc.m_pixelSize = r.pixelSize;
    calc.m_OrthoPhotoBoundingBox3dWCS = VxBoundingBox3d(1.0, 2.0, 0.0, r.xmax, r.ymax, 1.0);
    // The limit is set anew for each row, so one row's value does not influence the next.
    calc.SetMemoryLimit(r.memory);
    EXPECT_FALSE(calc.CheckRaster(raster, origin)) << r.pixelSize << " " << r.xmax << " " << r.ymax;
    EXPECT_FALSE(calc.GetError().empty());
  }
}

TEST(OrthoRaster, RefusedRunsWriteAndRegisterNothing) {
  OrthoScene scene({Floor()}, {Photo(1, 5, 3, 12, 5, 3, 0)});
  const double zero[3] = {0, 0, 0};
  scene.AddMesh({Floor()}, 4, zero);
  VexaCalcOrthoPhoto calc = MakeCalc(scene);
  // 1000 bytes cannot hold the 200 x 120 cells of this scene, so the run has to end with the
  // memory message, which is in German.
  calc.SetMemoryLimit(1000);
  EXPECT_EQ(calc.DoFlatOrtho(), nullptr);
  EXPECT_NE(calc.GetError().find("Speicher"), std::string::npos);
  // Lifts the small limit, so the refusals that follow come from the pixel size.
  calc.SetMemoryLimit(0);
  calc.m_pixelSize = -1.0;
  EXPECT_EQ(calc.DoFlatOrtho(), nullptr);
  // One pixel of 20 m is larger than the 10 m x 6 m floor, which truncates to zero pixels.
  calc.m_pixelSize = 20.0;
  EXPECT_EQ(calc.DoFlatOrtho(), nullptr);
  EXPECT_TRUE(scene.VxspFiles().empty());
  EXPECT_EQ(scene.Project().GetOrthoPhotoList()->Count(), 0);
  // A project without file name has no folder "Vxsp".
  scene.Project().SetProjectFilename("");
  // A valid size again, 20 x 12 pixels, so the missing folder is the only reason left for failing.
  calc.m_pixelSize = 0.5;
  EXPECT_EQ(calc.DoFlatOrtho(), nullptr);
  EXPECT_NE(calc.GetError().find("Vxsp"), std::string::npos);
  EXPECT_EQ(scene.Project().GetOrthoPhotoList()->Count(), 0);
}

// --------------------------------------------------------------- rendering

class OrthoFloor : public ::testing::TestWithParam<bool> {};

// Every pixel of the orthophoto shows f at the world point of its centre,
// through the plane info's matrix; the first and the last row are coloured.
TEST_P(OrthoFloor, PixelsShowTheTextureAtTheirCentres) {
  const bool distortion = GetParam();
  OrthoScene scene({Floor()}, FloorPhotos(), distortion);
  // The offset is the floor's centre, so stored vertices run from -5 to 5 and -3 to 3. The result
  // must still be in world coordinates.
  const double offset[3] = {5.0, 3.0, 0.0};
  scene.AddMesh({Floor()}, 6, offset);
  // Has to exist before the run, as it installs the hooks. Its window hook returns true, so the
  // run treats the orthophoto as shown.
  RecordingProgress recording;
  VexaCalcOrthoPhoto calc = MakeCalc(scene);
  VxOrthoPhoto* ortho = calc.DoFlatOrtho();
  ASSERT_NE(ortho, nullptr) << calc.GetError();
  EXPECT_EQ(scene.Project().GetOrthoPhotoList()->Count(), 1);
  EXPECT_EQ(ortho->GetId(), 1u);
  ASSERT_EQ(recording.opened.size(), 1u);
  EXPECT_EQ(recording.opened[0], ortho);
  EXPECT_NE(VxAttributeImage::Find(ortho), nullptr);  // kept for its window
  EXPECT_EQ(recording.log->texts, (std::vector<int>{6084, 6083}));
  ASSERT_FALSE(recording.log->bars.empty());
  EXPECT_EQ(recording.log->bars.back(), std::make_pair(100, 100));

  const Picture picture = Read(ortho->GetName().chars());
  // 10 m / 0.05 m = 200 columns and 6 m / 0.05 m = 120 rows.
  ASSERT_EQ(picture.width, 200);
  ASSERT_EQ(picture.height, 120);
  EXPECT_EQ(ortho->GetStatPixel(), 200 * 120);
  EXPECT_DOUBLE_EQ(ortho->GetObjectRegion().Right(), 10.0);
  double worst = 0.0, sum = 0.0;
  int count = 0;
  for (int row = 0; row < picture.height; ++row)
    for (int column = 0; column < picture.width; ++column) {
      const VxPixel& p = picture.At(column, row);
      ASSERT_FALSE(IsWhite(p)) << column << " " << row;
      // Border pixels must be coloured, as checked above, but are left out of the colour
      // comparison.
      if (row < 1 || column < 1 || row >= picture.height - 1 || column >= picture.width - 1) continue;
      double X[3];
      // Picture rows run down while plane y runs up: row 0 of 120 has its centre at y = 119.5,
      // which is 5.975 m.
      PixelToWorld(*ortho, column + 0.5, picture.height - row - 0.5, X);
      EXPECT_NEAR(X[2], 0.0, 1e-9);
      const VxBgra f = FloorTexture(X);
      for (const double d : {double(p.red) - f.r, double(p.green) - f.g, double(p.blue) - f.b}) {
        worst = std::max(worst, std::fabs(d));
        sum += std::fabs(d);
        ++count;
      }
    }
  // Both limits are grey levels per channel. The maximum catches single misplaced pixels, the mean
  // catches a small shift of the whole picture; 198 x 118 pixels with three channels give 70092
  // differences.
  EXPECT_LE(worst, 6.0);
  EXPECT_LE(sum / count, 1.5);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutDistortion, OrthoFloor, ::testing::Values(false, true));

TEST(OrthoFloorSip, ASpatialPlaneOnTheFloorGivesTheXYOrthophoto) {
  OrthoScene scene({Floor()}, FloorPhotos());
  const double zero[3] = {0, 0, 0};
  scene.AddMesh({Floor()}, 4, zero);
  VxPlane sip;
  sip.SetId(3);
  // Describes z = 0 with a normal of length 2, so the plane has to be normalised before it can
  // equal the XY frame.
  sip.A() = 0.0, sip.B() = 0.0, sip.C() = 2.0, sip.D() = 0.0;
  scene.Project().GetSipList()->Add(sip);
  Picture pictures[2];
  // These point into orthophotos held by the scene's project, so they stay valid after the
  // calculator of each run is gone.
  const VxMatrix* matrices[2] = {};
  for (int run = 0; run < 2; ++run) {
    VexaCalcOrthoPhoto calc = MakeCalc(scene);
    calc.m_pixelSize = 0.1;
    if (run == 1) {
      ASSERT_TRUE(calc.SetProjectionPlane(3));
      // MakeCalc computed the boxes for the XY plane; after a change of plane they have to be
      // computed again.
      calc.CalcBoundingBoxes();
    }
    VxOrthoPhoto* ortho = calc.DoFlatOrtho();
    ASSERT_NE(ortho, nullptr) << calc.GetError();
    pictures[run] = Read(ortho->GetName().chars());
    matrices[run] = &ortho->VxspPlaneList()->First()->GetTransformation();
  }
  ASSERT_EQ(pictures[0].width, 100);
  ASSERT_EQ(pictures[1].width, pictures[0].width);
  ASSERT_EQ(pictures[1].height, pictures[0].height);
  // The pixels must be identical, while the matrices may differ by rounding.
  EXPECT_TRUE(pictures[0].pixels == pictures[1].pixels);
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_NEAR((*matrices[1])[r][c], (*matrices[0])[r][c], 1e-9) << r << c;
}

TEST(OrthoDepth, WallsOfTheXZPlaneByProjectionMode) {
  const std::vector<Face> walls = {WallY(2.0, 0, 6, 0, 3), WallY(5.0, 0, 6, 0, 3)};
  // The camera stands at y = -10 and looks towards +y, so the wall at y = 2 is in front of the one
  // at y = 5.
  OrthoScene scene(walls, {Photo(1, 3, -10, 1.5, 3, 0, 1.5, 0, 0, 1)});
  const double zero[3] = {0, 0, 0};
  scene.AddMesh(walls, 3, zero);
  for (int mode : {0, 1}) {
    VexaCalcOrthoPhoto calc = MakeCalc(scene, 1, mode);
    calc.m_pixelSize = 0.1;
    VexaOrthoRaster raster;
    std::vector<VxBikoTransform> transforms;
    ASSERT_TRUE(DepthMap(calc, raster, transforms));
    ASSERT_EQ(raster.m_pixelsX, 60);
    ASSERT_EQ(raster.m_pixelsY, 30);
    // Depth in the XZ frame is y measured from the box's lower corner at y = 2. Mode 0 keeps the
    // wall at y = 2 with depth 0, mode 1 the wall at y = 5 with depth 5 - 2 = 3.
    const float expected = mode == 0 ? 0.0f : 3.0f;
    for (int j = 0; j < raster.m_pixelsY; ++j)
      for (int i = 0; i < raster.m_pixelsX; ++i) {
        const VexaOrthoDepthMap::Cell& cell = raster.m_map.At(i, j);
        // Photo 1 is expected in both modes, although in mode 1 the front wall stands between the
        // camera and the chosen surface.
        ASSERT_EQ(cell.photoId, 1u) << mode << " " << i << " " << j;
        ASSERT_NEAR(cell.depth, expected, 1e-4) << mode;
      }
  }
}

TEST(OrthoDepth, NoPhotoWithinTenPixelsOfItsBorder) {
  // A floor larger than the photo sees.
  OrthoScene scene({Floor(-2, 12, -2, 8)}, {Photo(1, 5, 3, 12, 5, 3, 0)});
  const double zero[3] = {0, 0, 0};
  scene.AddMesh({Floor(-2, 12, -2, 8)}, 4, zero);
  VexaCalcOrthoPhoto calc = MakeCalc(scene);
  VexaOrthoRaster raster;
  std::vector<VxBikoTransform> transforms;
  ASSERT_TRUE(DepthMap(calc, raster, transforms));
  const VxRegion& region = scene.Photo(1)->GetDigiRegion();
  // These are half the image size, so that the distance to the nearer edge can be taken from
  // either side of the middle.
  const double w = region.Width() / 2, h = region.Height() / 2;
  int coloured = 0, empty = 0;
  for (int j = 0; j < raster.m_pixelsY; ++j)
    for (int i = 0; i < raster.m_pixelsX; ++i) {
      // The cell's centre on the floor, in the photo.
      double x = -2.0 + (i + 0.5) * 0.05, y = -2.0 + (j + 0.5) * 0.05, z = 0.0;
      // Replaces the world coordinates in x, y and z by photo pixels in place; from here on x and
      // y are image coordinates.
      ASSERT_TRUE(transforms[0].Transform(&x, &y, &z));
      const bool inside = x >= 0 && x <= 2 * w && y >= 0 && y <= 2 * h;
      // The distance to the nearest image edge, or -1 outside the image. With w = 320, x = 635
      // lies 5 pixels from the right edge, and the cell must stay empty.
      const double border = inside ? std::min(x < w ? x : 2 * w - x, y < h ? y : 2 * h - y) : -1.0;
      // Right at the limit, rounding may decide either way, so these cells are not judged.
      if (std::fabs(border - 10.0) < 1e-3) continue;
      const VexaOrthoDepthMap::Cell& cell = raster.m_map.At(i, j);
      EXPECT_EQ(cell.photoId, border > 10.0 ? 1u : 0u) << i << " " << j << " " << border;
      (cell.photoId ? coloured : empty)++;
    }
  // Makes sure both outcomes really occur. At 12 m distance a pixel covers 12 * 0.01 / 6 = 0.02 m,
  // so without the 10-pixel border the photo covers 12.4 m x 9.2 m of the 14 m x 10 m floor, about
  // 45600 of its 56000 cells.
  EXPECT_GT(coloured, 10000);
  EXPECT_GT(empty, 5000);
}

TEST(OrthoDepth, EqualPhotosGoToTheLaterOne) {
  OrthoScene scene({Floor()}, {Photo(1, 5, 3, 12, 5, 3, 0), Photo(2, 5, 3, 12, 5, 3, 0)});
  const double zero[3] = {0, 0, 0};
  scene.AddMesh({Floor()}, 2, zero);
  VexaCalcOrthoPhoto calc = MakeCalc(scene);
  VexaOrthoRaster raster;
  std::vector<VxBikoTransform> transforms;
  ASSERT_TRUE(DepthMap(calc, raster, transforms));
  // Both photos have the same pose and rate the same in each cell. Photo 2 wins only if a later
  // photo also replaces an equal one, and the choice must not vary between cells.
  for (int j = 0; j < raster.m_pixelsY; ++j)
    for (int i = 0; i < raster.m_pixelsX; ++i) ASSERT_EQ(raster.m_map.At(i, j).photoId, 2u) << i << " " << j;
}

TEST(OrthoDepth, OneRowAndEdgeOnTrianglesAreNotDrawn) {
  OrthoScene scene({Floor(0, 5, 0, 2)}, {Photo(1, 2.5, 1, 8, 2.5, 1, 0)});
  // The first two triangles form a 2 m x 2 m square that must be drawn. The third lies between y =
  // 1.01 and 1.04, inside the row of cells from 1.00 to 1.05; the fourth has x = 4 at all corners
  // and projects to a line.
  scene.AddTriangles({
      {0, 0, 0, 2, 0, 0, 2, 2, 0},  // a floor triangle: the extent
      {0, 0, 0, 2, 2, 0, 0, 2, 0},
      {3, 1.01, 0, 5, 1.02, 0.1, 4, 1.04, 0.2},  // inside one row of cells
      {4, 0.2, 0, 4, 1.8, 0, 4, 1.0, 1.0},       // seen edge-on
      {3.2, 0.1, 0, 3.2, 0.1, 0, 3.2, 0.1, 0},   // one point
  });
  // Two of its corners coincide, so it has no area and must stay undrawn as well.
  scene.AddTriangles({{5, 0, 0, 5, 0, 0, 5, 2, 0}});  // the extent's far corner
  VexaCalcOrthoPhoto calc = MakeCalc(scene);
  VexaOrthoRaster raster;
  std::vector<VxBikoTransform> transforms;
  ASSERT_TRUE(DepthMap(calc, raster, transforms));
  ASSERT_EQ(raster.m_pixelsX, 100);
  int floor = 0;
  for (int j = 0; j < raster.m_pixelsY; ++j)
    for (int i = 0; i < raster.m_pixelsX; ++i) {
      const bool coloured = raster.m_map.At(i, j).photoId != 0;
      // The square ends at x = 2, which is column 40. Columns 40 and 41 are left unjudged as
      // tolerance at its edge; beyond them only the undrawable triangles lie.
      if (i >= 42) {
        ASSERT_FALSE(coloured) << i << " " << j;
      }
      floor += coloured && i < 40 ? 1 : 0;
    }
  // The square covers 40 x 40 = 1600 cells, so this leaves some room for cells along its edges.
  EXPECT_GT(floor, 1500);
}

TEST(OrthoThreads, OneThreadAndAllThreadsWriteTheSameFiles) {
  // A floor and a box on it, in two meshes; overlapping faces everywhere.
  const std::vector<Face> box = {Floor(2, 5, 1, 4, 1.0), WallY(1.0, 2, 5, 0, 1), WallY(4.0, 2, 5, 0, 1)};
  std::vector<Face> faces = box;
  faces.push_back(Floor());
  const double zero[3] = {0, 0, 0};
  // File names come from the clock. Stopping it lets the names of both runs be compared, and as
  // each run has its own scene folder, they do not collide.
  FixedClock clock;
  for (int mode : {0, 1, 2}) {
    std::string files[2], names[2];
    for (int run = 0; run < 2; ++run) {
      OrthoScene scene(faces, FloorPhotos());
      scene.AddMesh({Floor()}, 8, zero);
      scene.AddMesh(box, 5, zero);
      VexaCalcOrthoPhoto calc = MakeCalc(scene, 0, mode);
      // The single-threaded run is the reference for the run with eight threads. Where faces
      // overlap, the result must not depend on which thread arrives first.
      calc.SetThreadCount(run == 0 ? 1 : 8);
      VxOrthoPhoto* ortho = calc.DoFlatOrtho();
      ASSERT_NE(ortho, nullptr) << calc.GetError();
      // The bytes are read here because the scene's destructor deletes the folder at the end of
      // each run.
      files[run] = ReadBytes(ortho->GetName().chars());
      names[run] = fs::path(ortho->GetName().chars()).filename().string();
    }
    EXPECT_EQ(names[0], names[1]);
    // 200 x 120 pixels of three bytes are 72000. The check also keeps two unreadable files, both
    // empty strings, from counting as equal.
    EXPECT_GT(files[0].size(), 200u * 120u * 3u);
    EXPECT_TRUE(files[0] == files[1]) << "mode " << mode;
  }
}

// ------------------------------------------------------------------- files

TEST(OrthoFiles, NamesStayUniqueWithinOneSecond) {
  OrthoScene scene({Floor()}, {Photo(1, 5, 3, 12, 5, 3, 0)});
  const double zero[3] = {0, 0, 0};
  scene.AddMesh({Floor()}, 2, zero);
  // With the time stopped, all four runs below ask for the same name, 20240131143005.
  FixedClock clock;
  VexaCalcOrthoPhoto calc = MakeCalc(scene);
  calc.m_pixelSize = 0.5;
  ASSERT_NE(calc.DoFlatOrtho(), nullptr) << calc.GetError();
  ASSERT_NE(calc.DoFlatOrtho(), nullptr) << calc.GetError();
  // Changed on the project and not on the calculator, which has to pick up the format anew for
  // each run.
  scene.Project().GetProjectSettings().m_nCadVxspImageFormatV8 = 3;
  VxOrthoPhoto* jpeg = calc.DoFlatOrtho();
  ASSERT_NE(jpeg, nullptr) << calc.GetError();
  scene.Project().GetProjectSettings().m_nCadVxspImageFormatV8 = 0;
  ASSERT_NE(calc.DoFlatOrtho(), nullptr) << calc.GetError();
  std::vector<std::string> images;
  // rfind with position 0 tests for the prefix, which leaves out other files in the folder.
  for (const std::string& name : scene.VxspFiles())
    if (name.rfind("VexaOrtho", 0) == 0) images.push_back(name);
  // Only the second TIFF needs the suffix _2, since the JPEG and the BMP differ by extension.
  // These two bring a world file each, JGW and BPW, while the TIFFs have none. The list is sorted,
  // and '.' comes before '_'.
  EXPECT_EQ(images, (std::vector<std::string>{"VexaOrtho20240131143005.BMP", "VexaOrtho20240131143005.BPW",
                                              "VexaOrtho20240131143005.JGW", "VexaOrtho20240131143005.JPG",
                                              "VexaOrtho20240131143005.TIFF", "VexaOrtho20240131143005_2.TIFF"}));
  EXPECT_EQ(scene.Project().GetOrthoPhotoList()->Count(), 4);
  // Ids count on.
  EXPECT_EQ(scene.Project().GetOrthoPhotoList()->Last()->GetId(), 4u);
}

TEST(OrthoFiles, AJpegBeyondTheJpegLimitBecomesATiff) {
  OrthoScene scene({Floor(0, 656, 0, 0.085)}, {});
  // The strip has no photo at all; an orthophoto is still expected, because only its size matters
  // here.
  scene.AddTriangles({{0, 0, 0, 656, 0, 0, 656, 0.085, 0}, {0, 0, 0, 656, 0.085, 0, 0, 0.085, 0}});
  VexaCalcOrthoPhoto calc = MakeCalc(scene);
  scene.Project().GetProjectSettings().m_nCadVxspImageFormatV8 = 3;
  // 656 / 0.01 gives 65600 columns, more than the 65535 a JPEG can hold, and 0.085 / 0.01 = 8.5 is
  // cut to 8 rows.
  calc.m_pixelSize = 0.01;
  VxOrthoPhoto* ortho = calc.DoFlatOrtho();
  ASSERT_NE(ortho, nullptr) << calc.GetError();
  const std::string path = ortho->GetName().chars();
  // The project still asks for JPEG, so the extension shows that the calculation itself changed
  // the format.
  EXPECT_EQ(fs::path(path).extension(), ".TIFF");
  const Picture picture = Read(path);
  EXPECT_EQ(picture.width, 65600);
  EXPECT_EQ(picture.height, 8);
}

TEST(OrthoFiles, CadInsertionAndColourAdjustmentLeaveNoAttributes) {
  OrthoScene scene({Floor()}, FloorPhotos());
  const double zero[3] = {0, 0, 0};
  scene.AddMesh({Floor()}, 2, zero);
  RecordingProgress recording;
  VexaCalcOrthoPhoto calc = MakeCalc(scene);
  calc.m_pixelSize = 0.25;
  // Insertion into the CAD takes the place of the photo window, so the hook must not be called,
  // although the recorder would accept the window.
  calc.m_insertIntoCad = 1;
  calc.m_colorAdjust = 1;
  // Images not shown in a window are released after their pass, also one
  // that was loaded before.
  ASSERT_NE(VxAttributeImage::FindOrAdd(scene.Photo(1)), nullptr);
  VxOrthoPhoto* ortho = calc.DoFlatOrtho();
  ASSERT_NE(ortho, nullptr) << calc.GetError();
  EXPECT_TRUE(recording.opened.empty());
  // Without a window nobody needs the orthophoto's attribute image any longer, in contrast to the
  // floor test, where it is kept.
  EXPECT_EQ(VxAttributeImage::Find(ortho), nullptr);
  EXPECT_EQ(VxAttributeImage::Find(scene.Photo(1)), nullptr);
  EXPECT_EQ(VxAttributeImage::Find(scene.Photo(2)), nullptr);
  // The colour adjustment keeps data of its own per photo, which has to be gone as well.
  for (VxPhoto* p = scene.Project().GetPhotoList()->First(); p; p = p->Next())
    EXPECT_EQ(VxAttributeImageAdjust::Find(p), nullptr);
}

// GDAL reads the georeference of the TIFF and of a JPEG's world file; the
// image corners sit on the plane info's corners, and the colour at two world
// points is f there.
TEST(OrthoFiles, GdalReadsTheGeoreference) {
  // Only the exit status counts: without Python or its GDAL module the test is skipped and does
  // not fail.
  if (std::system("/usr/bin/python3 -c 'import osgeo.gdal' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-gdal is not installed (scripts/setup installs it)";
  OrthoScene scene({Floor()}, FloorPhotos());
  // The offset lies far outside the floor, so a georeference that forgot to add it back would be
  // wrong by 100 and 200 m.
  const double offset[3] = {100.0, 200.0, 0.0};
  scene.AddMesh({Floor()}, 4, offset);
  for (int format : {4, 3}) {
    VexaCalcOrthoPhoto calc = MakeCalc(scene);
    scene.Project().GetProjectSettings().m_nCadVxspImageFormatV8 = format;
    VxOrthoPhoto* ortho = calc.DoFlatOrtho();
    ASSERT_NE(ortho, nullptr) << calc.GetError();
    const std::string path = ortho->GetName().chars();
    const std::string script = scene.Folder() + "/gdal.py";
    {
      std::ofstream py(script);
      // Prints the six geotransform values and the raster size on one line, then red, green and
      // blue at two world points. The reading code below depends on this order. g[5] is negative,
      // because rows run down from the upper edge.
      py << "import sys\nfrom osgeo import gdal\n"
            "d = gdal.Open(sys.argv[1])\n"
            "g = d.GetGeoTransform()\n"
            "print(' '.join(repr(v) for v in g), d.RasterXSize, d.RasterYSize)\n"
            "for x, y in ((2.3, 1.7), (7.6, 4.1)):\n"
            "    c = int((x - g[0]) / g[1]); r = int((y - g[3]) / g[5])\n"
            "    print(' '.join(str(int(d.GetRasterBand(b).ReadAsArray(c, r, 1, 1)[0][0])) for b in (1, 2, 3)))\n";
    }
    const std::string out = scene.Folder() + "/gdal.txt";
    // Errors go to the same file as the output, so a failing script shows its message in the test
    // log.
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + path + "' > '" + out + "' 2>&1").c_str()), 0)
        << ReadBytes(out);
    std::istringstream in(ReadBytes(out));
    double g[6];
    int width = 0, height = 0;
    for (double& v : g) in >> v;
    in >> width >> height;
    ASSERT_TRUE(in) << ReadBytes(out);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 120);
    const double ps = 0.05;
    // Upper-left and lower-right corners against the plane info.
    double ul[3], lr[3];
    // In pixel coordinates y runs up, so the upper left corner is (0, height) and the lower right
    // one (width, 0).
    PixelToWorld(*ortho, 0, height, ul);
    PixelToWorld(*ortho, width, 0, lr);
    // The tolerance is a millionth of a pixel, so a shift by half a pixel between corner and
    // centre conventions cannot pass.
    EXPECT_NEAR(g[0], ul[0], 1e-6 * ps) << format;
    EXPECT_NEAR(g[3], ul[1], 1e-6 * ps) << format;
    EXPECT_NEAR(g[0] + width * g[1] + height * g[2], lr[0], 1e-6 * ps) << format;
    EXPECT_NEAR(g[3] + width * g[4] + height * g[5], lr[1], 1e-6 * ps) << format;
    const double points[2][3] = {{2.3, 1.7, 0}, {7.6, 4.1, 0}};
    for (const auto& local : points) {
      int r = 0, gr = 0, b = 0;
      in >> r >> gr >> b;
      ASSERT_TRUE(in);
      // The world point of the centre of the pixel GDAL read.
      const int column = int((local[0] - g[0]) / g[1]);
      const int row = int((local[1] - g[3]) / g[5]);
      double X[3];
      PixelToWorld(*ortho, column + 0.5, height - row - 0.5, X);
      const VxBgra f = FloorTexture(X);
      // Wider than the limit of 6 in the floor test, as it also has to cover the loss of JPEG
      // compression.
      EXPECT_NEAR(r, f.r, 14) << format;
      EXPECT_NEAR(gr, f.g, 14) << format;
      EXPECT_NEAR(b, f.b, 14) << format;
    }
  }
}

// ------------------------------------------------------------- point mode

TEST(OrthoPointMode, ActiveCloudsMergeIntoThePlaneFrameSortedByDepth) {
  VxProject project;
  VxPointCloudContainer& clouds = project.GetPointCloudContainer();
  VxPointCloud* selected = clouds.AddCloud(1000, "A");
  for (int k = 0; k < 1000; ++k) {
    VxScanPoint3d p(k * 0.01, std::sin(k * 0.7) * 5.0, k * 0.02, 0);
    // Selects k = 0, 100, ... 900, ten of the 1000 points.
    p.SetSelected(k % 100 == 0);
    selected->AddPoint(p);
  }
  VxPointCloud* all = clouds.AddCloud(500, "B");
  // No point of B is selected, in which case the whole cloud takes part.
  for (int k = 0; k < 500; ++k) all->AddPoint(VxScanPoint3d(-k * 0.01, std::cos(k * 1.3) * 3.0, 1.0, 0));
  VxPointCloud* inactive = clouds.AddCloud(10, "C");
  inactive->AddPoint(VxScanPoint3d(0, 0, 0, 0));
  // Clearing flag 2 makes the cloud inactive, so its single point must not appear in the result.
  inactive->ClearFlag(2);

  VexaCalcOrthoPhoto calc;
  calc.m_mode = 1;
  calc.m_plane = VexaOrthoPlaneXZ;
  calc.m_planeId = 0;
  calc.SetProject(&project);
  EXPECT_GT(calc.CalcBoundingBoxes(), 0u);
  // The last point of B has x = -499 * 0.01 = -4.99.
  EXPECT_DOUBLE_EQ(calc.m_OrthoPhotoBoundingBox3dWCS.Xmin(), -4.99);
  // A null result is expected here even though the run succeeds: point mode adds a cloud to the
  // project and creates no orthophoto.
  EXPECT_EQ(calc.DoFlatOrtho(), nullptr);
  EXPECT_EQ(project.GetOrthoPhotoList()->Count(), 0);
  const VxPointCloud* result = nullptr;
  for (const VxPointCloud* c = clouds.First(); c; c = static_cast<const VxPointCloud*>(c->Next()))
    if (String(c->GetName()) == String("OrthoPhotoCloud")) result = c;
  ASSERT_NE(result, nullptr);
  // 10 selected points of A, all 500 of B and none of C.
  ASSERT_EQ(result->Count(), 510u);
  // z is the depth in the plane frame, which is the world Y; it must not decrease from one point
  // to the next.
  for (std::size_t k = 1; k < result->Count(); ++k) ASSERT_LE((*result)[k - 1].z, (*result)[k].z);
  // (X, Y, Z) became (X, Z, Y): the 500 points of B lie at plane y 1, the
  // ten selected ones of A at plane y twice their x.
  int ofB = 0, ofA = 0;
  for (const VxScanPoint3d& p : result->Points()) {
    if (p.y == 1.0 && p.x <= 0.0) ++ofB;
    // A point of A was (0.01k, 5 sin(0.7k), 0.02k). After the exchange y is 2x, and since k =
    // 100x, the depth is 5 sin(70x). For k = 100 that is x = 1 and y = 2. No point can meet both
    // conditions, as B has y = 1 with x at most 0.
    if (std::fabs(p.y - 2.0 * p.x) < 1e-9 && p.x >= 0.0 && std::fabs(p.z - std::sin(p.x * 70.0) * 5.0) < 1e-6) ++ofA;
  }
  EXPECT_EQ(ofB, 500);
  EXPECT_EQ(ofA, 10);
}
