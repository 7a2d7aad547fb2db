// Raster images in the drawing: inserting image files with one definition
// per file, the image dictionary, the list of image files, and orthophotos
// placed unmirrored at their world corners with their clip outline.
#include <QImage>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cad/acad/AcDbImageConnector.h"
#include "cad/acad/tests/AcadTestSupport.h"
#include "cadhost/arx/dbdict.h"
#include "cadhost/dxf/DrawingFiles.h"
#include "cadhost/ui/DrawingScene.h"
#include "cadhost/ui/ViewProjection.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxVxspPlaneInfo.h"
#include "gui/common/VxLaunchers.h"

using acadtest::AcadHost;
using cadhost::ReadOpened;

namespace {

class RasterImages : public AcadHost {
 protected:
  // A w x h image whose four corner pixels have colours of their own:
  // red top left, green top right, blue bottom left, white bottom right.
  std::string MakeImage(const QString& relative, int w = 8, int h = 5) {
    const QString path = folder.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::gray);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(w - 1, 0, qRgb(0, 255, 0));
    image.setPixel(0, h - 1, qRgb(0, 0, 255));
    image.setPixel(w - 1, h - 1, qRgb(255, 255, 255));
    EXPECT_TRUE(image.save(path));
    return path.toStdString();
  }

  // The image dictionary's keys and the source file of each entry.
  std::map<std::string, std::string> Dictionary() {
    std::map<std::string, std::string> entries;
    const AcDbObjectId id = AcDbRasterImageDef::imageDictionary(&t.drawing());
    if (id.isNull()) return entries;
    ReadOpened<AcDbDictionary> dictionary(id);
    if (!dictionary) return entries;
    AcDbDictionaryIterator* it = dictionary->newIterator();
    for (; !it->done(); it->next()) {
      ReadOpened<AcDbRasterImageDef> definition(it->objectId());
      entries[it->name()] = definition ? definition->sourceFileName() : "?";
    }
    delete it;
    return entries;
  }

  // Runs the work inside a command, as the plug-in's commands do.
  bool InCommand(std::function<void()> work) {
    t.AddCommand("Work", [work] { work(); });
    return t.Run("Work\n");
  }
};

TEST_F(RasterImages, AMissingFileIsRefusedBeforeTheDictionaryIsMade) {
  const std::string missing = folder.filePath(QStringLiteral("missing.jpg")).toStdString();
  AcDbRasterImage* image = reinterpret_cast<AcDbRasterImage*>(1);
  const std::size_t mark = Mark();
  ASSERT_TRUE(InCommand([&] { image = vexaacad::AcDbImageConnector().InsertImage(missing.c_str()); }));
  EXPECT_EQ(image, nullptr);
  EXPECT_NE(Since(mark).find("Can´t load " + missing + "\n"), std::string::npos) << Since(mark);
  EXPECT_TRUE(AcDbRasterImageDef::imageDictionary(&t.drawing()).isNull());
  EXPECT_TRUE(t.All<AcDbRasterImage>().empty());
}

TEST_F(RasterImages, OneDefinitionPerFileAndAKeyOfItsOwnForAnotherFileOfTheSameName) {
  const std::string first = MakeImage(QStringLiteral("a/IMG_0001.png"));
  const std::string second = MakeImage(QStringLiteral("b/IMG_0001.png"));
  const std::string other = MakeImage(QStringLiteral("b/IMG_0001.jpg"));
  // The first file again, named by a path with "." and "..".
  const std::string again = folder.filePath(QStringLiteral("b/../a/./IMG_0001.png")).toStdString();
  EXPECT_TRUE(AcDbRasterImageDef::imageDictionary(&t.drawing()).isNull());
  ASSERT_TRUE(InCommand([&] {
    vexaacad::AcDbImageConnector connector;
    for (const std::string& path : {first, again, second, other, second}) {
      AcDbRasterImage* image = connector.InsertImage(path.c_str());
      ASSERT_NE(image, nullptr) << path;
      image->close();
    }
  }));
  // The dictionary came with the first image.
  const std::map<std::string, std::string> expected{{"IMG_0001", first}, {"IMG_0001_2", second}, {"IMG_0001_3", other}};
  EXPECT_EQ(Dictionary(), expected);
  const std::vector<AcDbObjectId> images = t.All<AcDbRasterImage>();
  ASSERT_EQ(images.size(), 5u);
  std::vector<std::string> shown;
  for (const AcDbObjectId id : images) {
    ReadOpened<AcDbRasterImage> image(id);
    ReadOpened<AcDbRasterImageDef> definition(image->imageDefId());
    ASSERT_TRUE(definition);
    shown.push_back(definition->sourceFileName());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{first, first, second, other, second}));

  // The drawing's image files, in its order, appended to what the list
  // holds.
  TVxArray<String> files;
  files.Add(String("before"));
  ASSERT_TRUE(InCommand([&] { vexaacad::AcDbImageConnector().ListImageFiles(files); }));
  ASSERT_EQ(files.Size(), 6);
  EXPECT_STREQ(files[0], "before");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::string(files[i + 1]), shown[i]) << i;
}

TEST_F(RasterImages, ListingADrawingWithoutImagesLeavesTheListAsItIs) {
  TVxArray<String> files;
  files.Add(String("kept"));
  const std::size_t mark = Mark();
  ASSERT_TRUE(InCommand([&] { vexaacad::AcDbImageConnector().ListImageFiles(files); }));
  ASSERT_EQ(files.Size(), 1);
  EXPECT_STREQ(files[0], "kept");
  EXPECT_EQ(Since(mark).find("image"), std::string::npos) << Since(mark);
}

// An orthophoto of a w x h image whose plane maps pixel (x, y), y counted
// up from the lower edge as the orthophoto computation writes it, to
// (x0 + s x, y0, z0 + s y): upright in a vertical plane.
struct OrthoFixture {
  OrthoFixture(const std::string& file, int w, int h, double s) : ortho(1) {
    ortho.SetName(String(file.c_str()));
    ortho.SetDigiRegion(VxRegion(0, 0, w, h));
    auto* info = new VxVxspPlaneInfo();
    VxMatrix m(4, 4);
    m[1][1] = s;
    m[1][4] = 10;
    m[2][4] = 20;
    m[3][2] = s;
    m[3][4] = 30;
    m[4][4] = 1;
    info->GetTransformation() = m;
    // The outline leaves the left column and the lower row out.
    info->GetRange().AddPoint(VxPoint(1, 1.0, 1.0, 0.0));
    info->GetRange().AddPoint(VxPoint(2, double(w), 1.0, 0.0));
    info->GetRange().AddPoint(VxPoint(3, double(w), double(h), 0.0));
    info->GetRange().AddPoint(VxPoint(4, 1.0, double(h), 0.0));
    ortho.VxspPlaneList()->Add(info);
  }
  VxOrthoPhoto ortho;
};

TEST_F(RasterImages, AnOrthophotoLiesUnmirroredAtItsWorldCornersAndIsClippedToItsOutline) {
  const int w = 8, h = 5;
  const std::string file = MakeImage(QStringLiteral("ortho.png"), w, h);
  OrthoFixture fixture(file, w, h, 0.5);
  bool loaded = false;
  ASSERT_TRUE(InCommand([&] { loaded = vexaacad::LoadOrthoPhotoAsRasterImage(&fixture.ortho); }));
  ASSERT_TRUE(loaded);
  ReadOpened<AcDbRasterImage> image = t.Only<AcDbRasterImage>();
  ASSERT_TRUE(image);
  AcGePoint3d origin;
  AcGeVector3d u, v;
  image->getOrientation(origin, u, v);
  EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(10, 20, 30)));
  EXPECT_TRUE(u.isEqualTo(AcGeVector3d(4, 0, 0)));
  EXPECT_TRUE(v.isEqualTo(AcGeVector3d(0, 0, 2.5)));

  // The host places image pixel (px, py), counted from the top left,
  // at origin + u px / w + v (h - py) / h. Each corner pixel of the file
  // must land where the orthophoto puts that pixel.
  const AcGeVector2d size = image->imageSize();
  ASSERT_EQ(size.x, w);
  ASSERT_EQ(size.y, h);
  const QImage pixels(QString::fromStdString(file));
  struct Corner {
    double px, py;
    QRgb colour;
  };
  const Corner corners[] = {{0, 0, qRgb(255, 0, 0)},
                            {double(w), 0, qRgb(0, 255, 0)},
                            {0, double(h), qRgb(0, 0, 255)},
                            {double(w), double(h), qRgb(255, 255, 255)}};
  for (const Corner& c : corners) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
    // The corner pixel of the file has the corner's colour.
    EXPECT_EQ(pixels.pixel(std::min(int(c.px), w - 1), std::min(int(c.py), h - 1)) & 0xffffff, c.colour & 0xffffff);
    const AcGePoint3d placed = origin + u * (c.px / w) + v * ((h - c.py) / h);
    VxPoint expected(0, c.px, h - c.py, 0.0);
    ASSERT_TRUE(fixture.ortho.Transform(&expected));
    EXPECT_TRUE(placed.isEqualTo(AcGePoint3d(expected.X, expected.Y, expected.Z)))
        << placed.x << " " << placed.y << " " << placed.z;
  }
  // The red corner is upper left in the world: high z, low x.
  EXPECT_TRUE((origin + v).isEqualTo(AcGePoint3d(10, 20, 32.5)));

  // The drawing window, looking at the plane from the front (x to the
  // right, z up), shows the file upright: each corner pixel of the file
  // lands on the screen where its world corner is, the red one top left.
  cadhost::ViewportRecord front;
  front.position = AcGePoint3d(12, -100, 31.25);
  front.target = AcGePoint3d(12, 20, 31.25);
  front.up = AcGeVector3d(0, 0, 1);
  front.width = 8;
  front.height = 6;
  const cadhost::ViewProjection projection(front, QSizeF(400, 300));
  const cadhost::DrawingScene scene(t.drawing(), projection);
  const cadhost::SceneImage* shown = nullptr;
  for (const cadhost::SceneEntity& entity : scene.entities())
    if (!entity.images.empty()) shown = &entity.images.front();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->file.toStdString(), file);
  for (const Corner& c : corners) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
    VxPoint world(0, c.px, h - c.py, 0.0);
    ASSERT_TRUE(fixture.ortho.Transform(&world));
    const QPointF onScreen = shown->toScreen.map(QPointF(c.px, c.py));
    const QPointF expected = projection.toScreen(AcGePoint3d(world.X, world.Y, world.Z));
    EXPECT_NEAR(onScreen.x(), expected.x(), 1e-6);
    EXPECT_NEAR(onScreen.y(), expected.y(), 1e-6);
  }
  const QPointF topLeft = shown->toScreen.map(QPointF(0, 0));
  const QPointF bottomRight = shown->toScreen.map(QPointF(w, h));
  EXPECT_LT(topLeft.x(), bottomRight.x());
  EXPECT_LT(topLeft.y(), bottomRight.y());

  // The outline in pixels from the top: (x, h - y).
  ASSERT_EQ(image->clipBoundaryType(), AcDbRasterImage::kPoly);
  const AcGePoint2dArray& clip = image->clipBoundary();
  ASSERT_EQ(clip.length(), 4);
  const AcGePoint2d expectedClip[] = {{1, 4}, {8, 4}, {8, 0}, {1, 0}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(clip[i].isEqualTo(expectedClip[i])) << i;
  EXPECT_TRUE(image->isClipped());
  EXPECT_TRUE(image->isSetDisplayOpt(AcDbRasterImage::kShow));
  EXPECT_TRUE(image->isSetDisplayOpt(AcDbRasterImage::kTransparent));

  // Another reader finds the image as placed: ezdxf reads the saved
  // drawing without audit errors (flags 13: shown, clipped, transparent).
  const std::string dxf = folder.filePath(QStringLiteral("ortho.dxf")).toStdString();
  const std::string expected = folder.filePath(QStringLiteral("expected.txt")).toStdString();
  std::string message;
  ASSERT_TRUE(cadhost::saveDrawingFile(t.drawing(), dxf, message)) << message;
  {
    std::ofstream out(expected);
    out << file << " 10,20,30 4,0,0 0,0,2.5 8,5 " << (1 | 4 | 8) << " 4\n";
  }
  const std::string command =
      "/usr/bin/python3 " VEXA_SOURCE_DIR "/cad/acad/tests/ezdxf_images.py \"" + dxf + "\" \"" + expected + "\"";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(RasterImages, ARefusedOrientationPrintsItsTwoLinesAndClosesTheImage) {
  const std::string file = MakeImage(QStringLiteral("flat.png"), 4, 3);
  // A plane of scale 0: every corner at one point.
  OrthoFixture fixture(file, 4, 3, 0.0);
  bool loaded = true;
  const std::size_t mark = Mark();
  ASSERT_TRUE(InCommand([&] { loaded = vexaacad::LoadOrthoPhotoAsRasterImage(&fixture.ortho); }));
  EXPECT_FALSE(loaded);
  EXPECT_NE(Since(mark).find("\nError: AcDbRasterImage::setOrientation() (" + file +
                             ") failed.\n 10.000 20.000, 30.000 | 0.000 0.000, 0.000 | 0.000 0.000, 0.000 | 1 1 0 | "
                             "4.000000 3.000000"),
            std::string::npos)
      << Since(mark);
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST_F(RasterImages, AnOrthophotoWithoutItsFileOrWithAnUnreadableOneIsNotPlaced) {
  const std::string text = folder.filePath(QStringLiteral("ortho.png")).toStdString();
  {
    QFile file(QString::fromStdString(text));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no image");
  }
  OrthoFixture missing(folder.filePath(QStringLiteral("none.png")).toStdString(), 4, 3, 1.0);
  OrthoFixture unreadable(text, 4, 3, 1.0);
  bool results[3] = {true, true, true};
  const std::size_t mark = Mark();
  ASSERT_TRUE(InCommand([&] {
    results[0] = vexaacad::LoadOrthoPhotoAsRasterImage(nullptr);
    results[1] = vexaacad::LoadOrthoPhotoAsRasterImage(&missing.ortho);
    results[2] = vexaacad::LoadOrthoPhotoAsRasterImage(&unreadable.ortho);
  }));
  EXPECT_FALSE(results[0] || results[1] || results[2]);
  EXPECT_NE(Since(mark).find("\nError: LoadOrthoPhotoAsRasterImage() (" + text + ") failed."), std::string::npos)
      << Since(mark);
  EXPECT_TRUE(t.All<AcDbRasterImage>().empty());
}

}  // namespace

namespace {

// "VxOrthoPhoto" places the orthophoto the mesh orthophoto dialog returns;
// a cancelled dialog places nothing.
TEST_F(RasterImages, TheOrthophotoCommandPlacesTheDialogsOrthophoto) {
  ASSERT_TRUE(Load());
  const std::string file = MakeImage(QStringLiteral("computed.png"), 6, 4);
  OrthoFixture fixture(file, 6, 4, 1.0);
  VxOrthoPhoto* result = nullptr;
  VxLaunch::DoDlgMeshOrthoPhoto.Set([&](VxProject*, bool) { return result; });
  ASSERT_TRUE(t.Run("VxOrthoPhoto\n"));
  EXPECT_TRUE(t.All<AcDbRasterImage>().empty());
  result = &fixture.ortho;
  ASSERT_TRUE(t.Run("VxOrthoPhoto\n"));
  VxLaunch::DoDlgMeshOrthoPhoto.Reset();
  ReadOpened<AcDbRasterImage> image = t.Only<AcDbRasterImage>();
  ASSERT_TRUE(image);
  AcGePoint3d origin;
  AcGeVector3d u, v;
  image->getOrientation(origin, u, v);
  EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(10, 20, 30)));
  EXPECT_TRUE(u.isEqualTo(AcGeVector3d(6, 0, 0)));
  EXPECT_TRUE(v.isEqualTo(AcGeVector3d(0, 0, 4)));
  EXPECT_EQ(Dictionary(), (std::map<std::string, std::string>{{"computed", file}}));
}

}  // namespace
