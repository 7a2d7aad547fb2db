// Raster images: definitions that load an existing image, refuse a missing
// or non-image file, the image dictionary, orientation refusals, clipping
// and display options, and the dump.
#include "CadHostTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cadhost/db/DrawingDump.h"

namespace {

// Exercises raster image definitions and the images placed on them, using small files that the
// fixture writes to a temporary folder before each test and deletes afterwards. A definition is
// given a file name, then loaded, which checks the file and yields its pixel size. It is then
// entered in the drawing's image dictionary, and the id gained there is what an image refers to.
// The refusal tests also check that a failed call leaves the earlier state alone, and the last
// test runs the whole chain through the text dump and back.
class RasterImageTest : public CadHostTest {
 protected:
  RasterImageTest() : folder(std::filesystem::temp_directory_path() / "cadhost-raster") {
    std::filesystem::create_directories(folder);
    // A 3 x 2 grey image in the portable grey map format.
    std::ofstream pgm(folder / "tiny.pgm", std::ios::binary);
    // The header announces 3 x 2 pixels with a maximum of 255, so exactly six bytes follow, one
    // per pixel.
    pgm << "P5\n3 2\n255\n" << std::string("\x10\x20\x30\x40\x50\x60", 6);
    std::ofstream(folder / "notes.txt") << "not an image\n";
  }
  ~RasterImageTest() override { std::filesystem::remove_all(folder); }

  std::string path(const char* name) const { return (folder / name).string(); }

  std::filesystem::path folder;
};

TEST_F(RasterImageTest, DefinitionsLoadExistingImagesOnly) {
  struct Case {
    std::string file;
    Acad::ErrorStatus expected;
  };
  const Case cases[] = {
      {path("tiny.pgm"), Acad::eOk},
      {path("missing.jpg"), Acad::eFileAccessErr},
      {path("notes.txt"), Acad::eFileAccessErr},
  };
  for (const Case& c : cases) {
    AcDbRasterImageDef def;
    // Naming a file succeeds in all three cases, even for the missing one; the file's state only
    // matters at load.
    ASSERT_EQ(def.setSourceFileName(c.file.c_str()), Acad::eOk);
    EXPECT_EQ(def.load(), c.expected) << c.file;
    EXPECT_EQ(def.isLoaded(), c.expected == Acad::eOk) << c.file;
    if (c.expected == Acad::eOk) {
      EXPECT_EQ(def.size(), AcGeVector2d(3, 2));
      EXPECT_STREQ(def.activeFileName(), c.file.c_str());
    }
  }
  AcDbRasterImageDef unnamed;
  EXPECT_EQ(unnamed.setSourceFileName(""), Acad::eInvalidInput);
}

TEST_F(RasterImageTest, TheProberCanBeReplaced) {
  // This prober accepts whatever it is given, so the text file below loads as a 640 x 480 image.
  host->setImageProber([](const std::string&, int& width, int& height) {
    width = 640;
    height = 480;
    return true;
  });
  AcDbRasterImageDef def;
  def.setSourceFileName(path("notes.txt").c_str());
  ASSERT_EQ(def.load(), Acad::eOk);
  EXPECT_EQ(def.size(), AcGeVector2d(640, 480));
  // The same definition is reused after a good load. The prober would say yes again, so the
  // refusal shows that existence is checked apart from it.
  def.setSourceFileName(path("missing.jpg").c_str());
  EXPECT_EQ(def.load(), Acad::eFileAccessErr) << "the file must still exist";
}

TEST_F(RasterImageTest, ImageDictionaryIsMadeOnce) {
  // Looking the dictionary up does not create it: the id stays null until the first create call.
  EXPECT_TRUE(AcDbRasterImageDef::imageDictionary(&db()).isNull());
  AcDbObjectId first, second;
  ASSERT_EQ(AcDbRasterImageDef::createImageDictionary(&db(), first), Acad::eOk);
  ASSERT_EQ(AcDbRasterImageDef::createImageDictionary(&db(), second), Acad::eOk);
  EXPECT_EQ(first, second);
  EXPECT_EQ(AcDbRasterImageDef::imageDictionary(&db()), first);
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db().getNamedObjectsDictionary(nod), Acad::eOk);
  AcDbObjectId entry;
  EXPECT_EQ(nod->getAt("ACAD_IMAGE_DICT", entry), Acad::eOk);
  EXPECT_EQ(entry, first);
  nod->close();
}

TEST_F(RasterImageTest, OrientationRefusalsChangeNothing) {
  AcDbRasterImage image;
  ASSERT_EQ(image.setOrientation(AcGePoint3d(1, 1, 0), AcGeVector3d(4, 0, 0), AcGeVector3d(0, 3, 0)), Acad::eOk);
  struct Case {
    const char* name;
    AcGeVector3d u, v;
  };
  // Parallel includes opposite directions: (-2,0,0) is -0.5 times (4,0,0), so the two vectors span
  // no plane.
  const Case cases[] = {
      {"zero u", {0, 0, 0}, {0, 3, 0}},
      {"zero v", {4, 0, 0}, {0, 0, 0}},
      {"parallel", {4, 0, 0}, {-2, 0, 0}},
  };
  for (const Case& c : cases) {
    // The refused origin differs from the one set before, so a call that stored it before checking
    // the vectors would show up below.
    EXPECT_EQ(image.setOrientation(AcGePoint3d(9, 9, 9), c.u, c.v), Acad::eInvalidInput) << c.name;
    AcGePoint3d origin;
    AcGeVector3d u, v;
    image.getOrientation(origin, u, v);
    EXPECT_EQ(origin, AcGePoint3d(1, 1, 0)) << c.name;
    EXPECT_EQ(u, AcGeVector3d(4, 0, 0)) << c.name;
    EXPECT_EQ(v, AcGeVector3d(0, 3, 0)) << c.name;
  }
}

TEST_F(RasterImageTest, InsertedImageWithClipAndOptionsReadsBackFromTheDump) {
  // As a plug-in inserts an image: definition into the image dictionary,
  // then the image on it.
  auto* def = new AcDbRasterImageDef();
  def->setSourceFileName(path("tiny.pgm").c_str());
  ASSERT_EQ(def->load(), Acad::eOk);
  AcDbObjectId dictId, defId;
  ASSERT_EQ(AcDbRasterImageDef::createImageDictionary(&db(), dictId), Acad::eOk);
  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(dict->setAt("tiny", def, defId), Acad::eOk);
  dict->close();
  def->close();

  auto* image = new AcDbRasterImage();
  // A layer's id is valid but names the wrong class of object, so it is refused.
  EXPECT_EQ(image->setImageDefId(db().clayer()), Acad::eInvalidInput);
  ASSERT_EQ(image->setImageDefId(defId), Acad::eOk);
  EXPECT_EQ(image->imageSize(), AcGeVector2d(3, 2));
  image->setOrientation(AcGePoint3d(0, 0, 0), AcGeVector3d(3, 0, 0), AcGeVector3d(0, 2, 0));
  AcGePoint2dArray clip;
  EXPECT_EQ(image->setClipBoundary(AcDbRasterImage::kPoly, clip), Acad::eInvalidInput);
  clip.append(AcGePoint2d(0, 0));
  clip.append(AcGePoint2d(3, 0));
  clip.append(AcGePoint2d(1.5, 2));
  ASSERT_EQ(image->setClipBoundary(AcDbRasterImage::kPoly, clip), Acad::eOk);
  image->setClipped(true);
  image->setDisplayOpt(AcDbRasterImage::kTransparent, true);
  // The test never sets this option, so it must be on from the start.
  EXPECT_TRUE(image->isSetDisplayOpt(AcDbRasterImage::kShow));
  append(image);

  const std::string text = cadhost::dumpText(db());
  // The numbers depend on creation order: the dictionary is made first and appears as owner 20,
  // then the definition as 21.
  EXPECT_NE(text.find("imagedef 21 owner=20 source=\"" + path("tiny.pgm") + "\""), std::string::npos) << text;
  EXPECT_NE(text.find(" IMAGE layer=\"0\" colour=BYLAYER def=21 origin=0,0,0 u=3,0,0 v=0,2,0 options=13 "
                      "cliptype=2 clip=0,0|3,0|1.5,2\n"),
            std::string::npos)
      << text;
  std::string error;
  auto copy = cadhost::readDump(text, error);
  ASSERT_NE(copy, nullptr) << error;
  // Dumping the copy again must give identical text, so a value lost or altered in reading fails
  // here.
  EXPECT_EQ(cadhost::dumpText(*copy), text);
}

}  // namespace
