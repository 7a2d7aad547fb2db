// The panorama mosaics of an imported job: grouping of the tiles, the
// mosaic's size, file name and tile places (read back with GDAL), the
// panorama photos, reruns, the colouring of scan points and the project
// saved at the end.

#include "compute/project/VxPhotoPixelFrame.h"
#include "compute/project/VxProject.h"
#include "core/base/VxIdTable.h"
#include "core/model/VxCamera.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"
#include "core/model/VxZarerUruzPano.h"
#include "gui/import/VxLeicaZoriBuildPanorama.h"
#include "imaging/VexaGmImage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Gives each tile a colour of its own, so that a misplaced tile shows: 0 is (0, 200, 17), 5 is
// (200, 50, 72). The index must stay within 0 ... 6; at 7 red would be 280 and green -10, which do
// not fit a byte.
VxPixel Colour(int i) {
  VxPixel p;
  p.red = static_cast<std::uint8_t>(40 * i);
  p.green = static_cast<std::uint8_t>(200 - 30 * i);
  p.blue = static_cast<std::uint8_t>(17 + 11 * i);
  return p;
}

// The colouring from one tile on points whose pixel positions are given.
class ColourProbe : public VxLeicaZoriBuildPanorama {
 public:
  using VxLeicaZoriBuildPanorama::PointWork;
  using VxLeicaZoriBuildPanorama::VxLeicaZoriBuildPanorama;
  using VxLeicaZoriBuildPanorama::WorkAt;
  // ResetWork has to come first, since it makes one entry for each point of the cloud. The list
  // must not be longer than the cloud, because WorkAt does not check its index.
  void Assign(const VxPointCloud* cloud, const std::vector<PointWork>& work) {
    ResetWork(cloud);
    for (size_t i = 0; i < work.size(); ++i) WorkAt(i) = work[i];
  }
};

class ZoriPanorama : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Folder.isValid());
    // This only sets the path; job.pro appears when the builder saves. The mosaics go to the same
    // temporary folder.
    m_Project.SetProjectFilename(m_Folder.filePath("job.pro").toUtf8().constData());
    m_Project.SetLeicaZoriDBX(1);
  }

  // A tile photo of 99 x 79 pixels in one colour; its file name carries row,
  // column, date and time.
  VxPhoto* AddTile(unsigned id, int row, int column, const char* time, const VxPixel& colour,
                   const char* date = "120315") {
    char name[128];
    // %03d is a minimum width, so row 0, column 1 give "000_001" while a larger number is written
    // in full. The tests need this name, as tiles are recognised and ordered by it.
    std::snprintf(name, sizeof name, "IMG_PANO_%03d_%03d_%s_%s.tif", row, column, date, time);
    const QString path = m_Folder.filePath(name);
    VexaGmImage image(GearRect(99, 79));
    image.FillImage(colour);
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(image.WriteFile(path.toStdString()));
    return AddPhoto(id, path, 99, 79);
  }
  // Adds the photo to the project without creating an image file, so it also serves for photos
  // that are no tiles and for tiles whose file is missing.
  VxPhoto* AddPhoto(unsigned id, const QString& path, double width, double height) {
    auto* photo = new VxPhoto();
    photo->SetId(id);
    photo->SetName(String(path.toUtf8().constData()));
    photo->SetPhototype(Digital);
    photo->SetDigiRegion(VxRegion(0, 0, width, height));
    m_Project.GetPhotoList()->Add(photo);
    return photo;
  }
  // The 3 x 2 panorama, ids 1 ... 6 row by row, all tiles in one second
  // when sameSecond.
  void AddThreeByTwo(bool sameSecond) {
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) {
        const int i = r * 3 + c;
        // Otherwise the tiles are one second apart, 103045 to 103050. The temporary string behind
        // c_str() lives until the AddTile call is complete.
        AddTile(static_cast<unsigned>(i + 1), r, c, sameSecond ? "103045" : (std::to_string(103045 + i)).c_str(),
                Colour(i));
      }
  }
  int PanoramaCount() {
    int n = 0;
    for (VxZarerUruzPano* p = m_Project.FirstZoriPano(); p != nullptr; p = p->Next()) ++n;
    return n;
  }

  QTemporaryDir m_Folder;
  VxProject m_Project;
};

// Size and the colours at the given pixels, as GDAL reads the file.
std::string GdalRead(const QString& file, const std::vector<std::pair<int, int>>& pixels) {
  // The script and its output lie beside the mosaic and go away with the temporary folder.
  const QString script = QFileInfo(file).absolutePath() + "/gdal.py";
  {
    std::ofstream py(script.toStdString());
    // Prints the raster size on the first line, then red, green and blue of each requested pixel
    // on a line of its own, in the order of the arguments.
    py << "import sys\nfrom osgeo import gdal\n"
          "d = gdal.Open(sys.argv[1])\n"
          "print(d.RasterXSize, d.RasterYSize)\n"
          "bands = [d.GetRasterBand(b + 1).ReadAsArray() for b in range(3)]\n"
          "for a in sys.argv[2:]:\n"
          "    x, y = map(int, a.split(','))\n"
          "    print(*[int(b[y][x]) for b in bands])\n";
  }
  std::string command = "/usr/bin/python3 '" + script.toStdString() + "' '" + file.toStdString() + "'";
  for (const auto& [x, y] : pixels) command += " " + std::to_string(x) + "," + std::to_string(y);
  const QString out = QFileInfo(file).absolutePath() + "/gdal.txt";
  // Error output goes to the same file, so a failing run shows Python's message in the assertion
  // below.
  command += " > '" + out.toStdString() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(out.toStdString());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(status, 0) << text.str();
  return text.str();
}

// Same form as a line printed by the script, for example "0 200 17" for Colour(0).
std::string Rgb(const VxPixel& p) {
  return std::to_string(p.red) + " " + std::to_string(p.green) + " " + std::to_string(p.blue) + "\n";
}

TEST_F(ZoriPanorama, ThreeByTwoTilesMakeOneMosaicWithGaps) {
  AddThreeByTwo(false);
  VxLeicaZoriBuildPanorama builder(&m_Project);
  ASSERT_TRUE(builder.ContainsPanoramas());
  EXPECT_EQ(builder.BuildPanorama(), 1);
  EXPECT_EQ(builder.GetTileWidth(), 99);
  EXPECT_EQ(builder.GetTileHeight(), 79);

  const QString file = m_Folder.filePath("VexaPanoramaMosaik_03x02_001-006.tiff");
  ASSERT_TRUE(QFileInfo(file).isFile());
  ASSERT_EQ(PanoramaCount(), 1);
  const VxZarerUruzPano* pano = m_Project.FirstZoriPano();
  EXPECT_EQ(QString::fromUtf8(pano->GetName().chars()), file);
  EXPECT_EQ(pano->GetId(), 1u);
  // A region of 99 counts as 100 pixels here, one more than the region, and likewise 79 as 80.
  // Those are the sizes the mosaic is laid out with.
  EXPECT_EQ(pano->GetTileWidth(), 100);
  EXPECT_EQ(pano->GetTileHeight(), 80);
  EXPECT_EQ(pano->GetFrame(), 1);
  EXPECT_TRUE(pano->HasAOR());
  EXPECT_TRUE(pano->IsDigital());
  EXPECT_TRUE(pano->IsActive());
  ASSERT_EQ(pano->GetPhotoIdTable().GetColumns(), 3);
  ASSERT_EQ(pano->GetPhotoIdTable().GetRows(), 2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(pano->GetPhotoIdTable().Get(c, r), unsigned(r * 3 + c + 1));

  // All checks that do not need GDAL stand above this line, so they run in any case.
  if (std::system("/usr/bin/python3 -c 'import osgeo.gdal' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-gdal is not installed (scripts/setup installs it)";
  // Each tile's first and last pixel at its place (x 0, 101, 202; y 0, 81),
  // and the white gap after the first tile.
  std::vector<std::pair<int, int>> pixels;
  // Three tiles of 100 pixels and two gaps give 3 * 100 + 2 = 302; two rows of 80 and one gap give
  // 2 * 80 + 1 = 161.
  std::string expected = "302 161\n";
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      pixels.push_back({c * 101, r * 81});
      // The step from tile to tile is 100 + 1 = 101 across and 80 + 1 = 81 down. The images are 99
      // x 79, so their last pixel lies 98 and 78 further on; for the tile at column 2, row 1 that
      // is (300, 159).
      pixels.push_back({c * 101 + 98, r * 81 + 78});
      expected += Rgb(Colour(r * 3 + c)) + Rgb(Colour(r * 3 + c));
    }
  // Column 100 is the gap between the tiles at 0 and 101, row 80 the one between the rows at 0 and
  // 81. The expected lines must follow the order in which the pixels are requested.
  pixels.push_back({100, 10});
  pixels.push_back({10, 80});
  expected += "255 255 255\n255 255 255\n";
  EXPECT_EQ(GdalRead(file, pixels), expected);
}

TEST_F(ZoriPanorama, TheProjectIsSavedWithoutItsMarkAndASecondRunAddsNothing) {
  AddThreeByTwo(false);
  EXPECT_EQ(VxLeicaZoriBuildPanorama(&m_Project).BuildPanorama(), 1);
  EXPECT_FALSE(m_Project.IsLeivaZoriDBX());
  const QString projectFile = m_Folder.filePath("job.pro");
  ASSERT_TRUE(QFileInfo(projectFile).isFile());
  // Reading into a second project proves that the panorama is in the file and not just in memory.
  VxProject reread;
  ASSERT_NE(reread.Read(projectFile.toUtf8().constData(), nullptr), 0);
  EXPECT_NE(reread.FirstZoriPano(), nullptr);

  const QString file = m_Folder.filePath("VexaPanoramaMosaik_03x02_001-006.tiff");
  const QDateTime written = QFileInfo(file).lastModified();
  // The first run cleared the mark, so it is set again for the second.
  m_Project.SetLeicaZoriDBX(1);
  // The result counts the panorama starts found, so it is 1 again although nothing is composed or
  // added.
  EXPECT_EQ(VxLeicaZoriBuildPanorama(&m_Project).BuildPanorama(), 1);
  EXPECT_EQ(PanoramaCount(), 1);
  EXPECT_EQ(QFileInfo(file).lastModified(), written);

  // A mosaic that exists but is not registered is registered, not composed.
  delete m_Project.GetPanoramaList()->Subtract(m_Project.FirstZoriPano());
  EXPECT_EQ(VxLeicaZoriBuildPanorama(&m_Project).BuildPanorama(), 1);
  EXPECT_EQ(PanoramaCount(), 1);
  EXPECT_EQ(QFileInfo(file).lastModified(), written);
}

TEST_F(ZoriPanorama, TilesOfOneSecondAreAllKept) {
  // With date and time equal in all six, row and column decide the order. None may be lost as a
  // duplicate, and each must keep its own cell.
  AddThreeByTwo(true);
  EXPECT_EQ(VxLeicaZoriBuildPanorama(&m_Project).BuildPanorama(), 1);
  ASSERT_EQ(PanoramaCount(), 1);
  const VxIdTable2D& table = m_Project.FirstZoriPano()->GetPhotoIdTable();
  ASSERT_EQ(table.GetColumns(), 3);
  ASSERT_EQ(table.GetRows(), 2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(table.Get(c, r), unsigned(r * 3 + c + 1));
}

TEST_F(ZoriPanorama, TwoPanoramasSplitAtTheNextStartTile) {
  // First 2 x 1 at ten o'clock, then 1 x 2 at eleven; given in mixed order.
  AddTile(13, 1, 0, "110001", Colour(3));
  AddTile(11, 0, 0, "100000", Colour(1));
  AddTile(12, 0, 1, "100001", Colour(2));
  AddTile(14, 0, 0, "110000", Colour(4));
  AddPhoto(20, m_Folder.filePath("uebersicht.jpg"), 640, 480);  // no tile
  VxLeicaZoriBuildPanorama builder(&m_Project);
  EXPECT_EQ(builder.BuildPanorama(), 2);
  EXPECT_TRUE(QFileInfo(m_Folder.filePath("VexaPanoramaMosaik_02x01_011-012.tiff")).isFile());
  // The numbers are the ids of the first and the last tile of the layout, not the smallest and the
  // largest, hence 014 before 013.
  EXPECT_TRUE(QFileInfo(m_Folder.filePath("VexaPanoramaMosaik_01x02_014-013.tiff")).isFile());
  ASSERT_EQ(PanoramaCount(), 2);
  EXPECT_EQ(m_Project.FirstZoriPano()->Next()->GetId(), 2u);
}

TEST_F(ZoriPanorama, TilesWithoutRegionTakeTheSizeOfTheirImages) {
  // As the instrument's job documents give them: no digitizing region.
  AddThreeByTwo(false);
  // AddTile has given each photo a region, which is emptied here so that the builder must take the
  // size from the image file.
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo != nullptr; photo = photo->Next())
    photo->SetDigiRegion(VxRegion());
  VxLeicaZoriBuildPanorama builder(&m_Project);
  EXPECT_EQ(builder.BuildPanorama(), 1);
  // The image is 99 pixels wide, less one gives 98; the height goes from 79 to 78 in the same way.
  // The panorama's tile size is one more again, so 99 x 79.
  EXPECT_EQ(builder.GetTileWidth(), 98);
  EXPECT_EQ(builder.GetTileHeight(), 78);
  ASSERT_EQ(PanoramaCount(), 1);
  EXPECT_EQ(m_Project.FirstZoriPano()->GetTileWidth(), 99);
  EXPECT_EQ(m_Project.FirstZoriPano()->GetTileHeight(), 79);
  std::vector<VexaGmImageInfo> pages;
  VexaGmImage::GetImageInfo(m_Folder.filePath("VexaPanoramaMosaik_03x02_001-006.tiff").toStdString(), pages);
  ASSERT_EQ(pages.size(), 1u);
  // 3 * 99 + 2 = 299 across and 2 * 79 + 1 = 159 down.
  EXPECT_EQ(pages[0].width, 299);
  EXPECT_EQ(pages[0].height, 159);
}

TEST_F(ZoriPanorama, PanoramasWithoutFirstTileOrSizeAreSkipped) {
  // A group that starts at column 1, one with a tile at an absurd column,
  // one whose tile has neither digitizing region nor image file.
  AddTile(1, 0, 1, "090000", Colour(1));
  AddTile(4, 0, 0, "093000", Colour(4));
  // The huge column is written in full into the file name. The tile is half a minute or less
  // behind tile 4 and not a start, so it falls into that tile's group and stretches its layout.
  AddTile(2, 0, 99999999, "093001", Colour(2));
  AddPhoto(3, m_Folder.filePath("IMG_PANO_000_000_120315_100000.tif"), 0, 0);  // no region, no file
  VxLeicaZoriBuildPanorama builder(&m_Project);
  // Tiles 4 and 3 lie at column 0, row 0 and are counted as starts even though neither panorama
  // can be built. Tile 1 comes before any start and is not counted.
  EXPECT_EQ(builder.BuildPanorama(), 2);
  EXPECT_EQ(PanoramaCount(), 0);
  EXPECT_TRUE(QDir(m_Folder.path()).entryList({"VexaPanoramaMosaik*"}).isEmpty());
  EXPECT_TRUE(QFileInfo(m_Folder.filePath("job.pro")).isFile());
}

TEST_F(ZoriPanorama, NoTilesStillSavesAndClearsTheMark) {
  AddPhoto(1, m_Folder.filePath("uebersicht.jpg"), 640, 480);
  VxLeicaZoriBuildPanorama builder(&m_Project);
  EXPECT_FALSE(builder.ContainsPanoramas());
  EXPECT_EQ(builder.BuildPanorama(), 0);
  EXPECT_FALSE(m_Project.IsLeivaZoriDBX());
  EXPECT_TRUE(QFileInfo(m_Folder.filePath("job.pro")).isFile());
  // A builder without a project must answer as if there were no tiles.
  EXPECT_FALSE(VxLeicaZoriBuildPanorama(nullptr).ContainsPanoramas());
  EXPECT_EQ(VxLeicaZoriBuildPanorama(nullptr).BuildPanorama(), 0);
}

TEST_F(ZoriPanorama, TheCloudToColourSharesPhotosWithTheLayout) {
  VxIdTable2D table(2, 1);
  table.Set(0, 0, 5);
  table.Set(1, 0, 6);
  VxPointCloudContainer& clouds = m_Project.GetPointCloudContainer();
  VxPointCloud* none = clouds.AddCloud();      // no photo ids: never
  VxPointCloud* excluded = clouds.AddCloud();  // flag 0x1000
  // Both photo ids lie in the layout, so the flag alone keeps this cloud from being chosen,
  // although it comes earlier in the list.
  excluded->GetPhotoIds() = {5, 6};
  excluded->SetFlag(VxLeicaZoriBuildPanorama::kNoColouringFlag);
  VxPointCloud* tooFew = clouds.AddCloud();  // 1 of 4 < 4 / 2
  tooFew->GetPhotoIds() = {5, 7, 8, 9};
  VxPointCloud* half = clouds.AddCloud();  // 1 of 3 >= 3 / 2
  // Half is meant in whole numbers: 3 / 2 is 1, so one shared photo of three is enough, whereas
  // the cloud before needs 4 / 2 = 2 and has one.
  half->GetPhotoIds() = {6, 7, 8};
  VxLeicaZoriBuildPanorama builder(&m_Project);
  EXPECT_EQ(builder.FindPointCloud(table), half);
  // With its only candidate flagged, the search must give null and not fall back to a cloud that
  // shares too few photos or has none.
  half->SetFlag(VxLeicaZoriBuildPanorama::kNoColouringFlag);
  EXPECT_EQ(builder.FindPointCloud(table), nullptr);
  (void)none;
}

TEST_F(ZoriPanorama, TheScanTakesItsColoursFromTheLastTileThatSeesEachPoint) {
  // Two tiles side by side, both taken straight down from 10 m above the
  // origin with a wide lens, the first red, the second blue.
  VxPixel red, blue;
  red.red = 250;
  blue.blue = 250;
  const VxCamera camera(1, 1.0, 0, 0, 0, 0, 0, "weit");
  for (unsigned id : {1u, 2u}) {
    VxPhoto* photo = AddTile(id, 0, static_cast<int>(id - 1), id == 1 ? "100000" : "100001", id == 1 ? red : blue);
    VxSetPixelFrame(*photo, 99, 79, 0.01);
    photo->SetCamera(camera);
    photo->SetPosAOR(0, 0, 10);
    photo->SetRotAOR(0, 0, 0);
    photo->SetHasAOR(true);
    // The photos are not active, and they must still count as seeing the points.
    photo->SetActiveFlag(0);
  }
  VxPointCloud* cloud = m_Project.GetPointCloudContainer().AddCloud();
  cloud->GetPhotoIds() = {1, 2};
  cloud->AddPoint(VxScanPoint3d(0, 0, 0, 0x112233u));   // below: seen by both
  cloud->AddPoint(VxScanPoint3d(0, 0, 20, 0x445566u));  // above the camera

  ColourProbe probe(&m_Project);
  // Here the working values come from the builder's own calculation, not from Assign as in the
  // test of the edges.
  probe.CalcPointCloudColorPixels(cloud);
  // Both tiles see the point and the later one in the cloud's list wins. It lies straight below
  // the camera, so it falls on the middle of the 99 x 79 image, pixel (49, 39).
  EXPECT_EQ(probe.WorkAt(0).photoId, 2u);
  EXPECT_NEAR(probe.WorkAt(0).imageX, 49.0, 1.0);
  EXPECT_NEAR(probe.WorkAt(0).imageY, 39.0, 1.0);
  // 0 means that no photo sees the point; it lies at height 20, behind a camera at 10 that looks
  // down.
  EXPECT_EQ(probe.WorkAt(1).photoId, 0u);

  // A new builder with working values of its own; nothing is taken over from the probe.
  EXPECT_EQ(VxLeicaZoriBuildPanorama(&m_Project).BuildPanorama(), 1);
  // Blue sits in bits 16 to 23 of the colour and red in the lowest byte.
  EXPECT_EQ((*cloud)[0].GetColor(), 250u << 16);  // blue, from the second tile
  EXPECT_EQ((*cloud)[1].GetColor(), 0x445566u);
}

TEST_F(ZoriPanorama, ScanPointsTakeTheColourOfTheirPixelUpToTheEdges) {
  // Only the id 7 of this photo matters below. The pixels come from the image passed along, so the
  // points turn red and not Colour(0).
  VxPhoto* photo = AddTile(7, 0, 0, "100000", Colour(0));
  VexaGmImage image(GearRect(99, 79));
  VxPixel red;
  red.red = 250;
  image.FillImage(red);
  VxPointCloud* cloud = m_Project.GetPointCloudContainer().AddCloud();
  // A position counts from 0 up to but not including 99 or 79, and its fraction is cut off: 98.9
  // is column 98, 99.0 is outside. The values just below 0 matter because cutting -0.5 would give
  // column 0, so the sign has to be checked before the conversion.
  const struct {
    float x, y;
    unsigned photo;
    bool coloured;
  } cases[] = {
      {98.9f, 78.9f, 7, true},  // last column and row
      {0, 0, 7, true},         {99.0f, 10, 7, false}, {10, 79.0f, 7, false},
      {-0.5f, 3, 7, false},    {3, -0.25f, 7, false}, {5, 5, 8, false},  // seen by another photo
  };
  std::vector<ColourProbe::PointWork> work;
  for (const auto& c : cases) {
    // The top byte 0xAA holds the intensity, the lower three the colour that GetColor returns.
    VxScanPoint3d p(1, 2, 3, 0xAA000000u | 0x112233u);
    cloud->AddPoint(p);
    work.push_back({c.x, c.y, c.photo, 0});
  }
  ColourProbe probe(&m_Project);
  EXPECT_FALSE(probe.ColorizeScan(nullptr, photo, &image));
  // Puts the given positions in place of calculated ones, so the edges can be hit exactly.
  probe.Assign(cloud, work);
  ASSERT_TRUE(probe.ColorizeScan(cloud, photo, &image));
  // A second tile colours nothing more: the counter is raised.
  VexaGmImage blue(GearRect(99, 79));
  VxPixel b;
  b.blue = 250;
  blue.FillImage(b);
  // Still true, although no point changes: the result says that there was a cloud and an image,
  // not that something was coloured.
  ASSERT_TRUE(probe.ColorizeScan(cloud, photo, &blue));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const VxScanPoint3d& p = (*cloud)[i];
    // Checked after both passes, so 250 in the lowest byte also shows that red was not replaced by
    // blue.
    EXPECT_EQ(p.GetColor(), cases[i].coloured ? 250u : 0x112233u) << i;
    EXPECT_EQ(p.color >> 24, 0xAAu) << i;  // the intensity stays
  }
}

}  // namespace
