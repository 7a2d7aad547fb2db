// The drawing's file through the built-in commands: SAVEAS, SAVE, OPEN and
// NEW with paths from the file choice ("@file" in scripts); a broken or
// foreign file leaves the open drawing as it was, a failed save the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/dxf/DrawingFiles.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/testsupport/TestHost.h"

namespace {

namespace fs = std::filesystem;

class DrawingFileTest : public ::testing::Test {
 protected:
  DrawingFileTest() {
    mFolder = fs::temp_directory_path() / ("cadhost-files-" + std::to_string(::getpid()));
    fs::create_directories(mFolder);
  }
  ~DrawingFileTest() override { fs::remove_all(mFolder); }

  std::string path(const char* name) const { return (mFolder / name).string(); }
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  static void write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

  fs::path mFolder;
};

TEST_F(DrawingFileTest, SaveAsThenOpenGivesTheSameDrawing) {
  cadhost::TestHost t;
  EXPECT_EQ(cadhost::drawingName(t.host()), "Zeichnung1.dxf");
  // SAVE on a drawing without a file asks for a name.
  ASSERT_TRUE(t.Run("LINE\n0,0\n1,0.1\n\nPOINT\n5,5,5\nSAVE\n@file " + path("plan.dxf") + "\n"));
  EXPECT_EQ(t.host().fileName(), path("plan.dxf"));
  const char* name = nullptr;
  ASSERT_EQ(t.drawing().getFilename(name), Acad::eOk);
  EXPECT_EQ(std::string(name), path("plan.dxf"));
  const std::string before = t.Dump();
  ASSERT_TRUE(t.Run("NEW\n"));
  EXPECT_TRUE(t.host().fileName().empty());
  EXPECT_NE(t.Dump(), before);
  ASSERT_TRUE(t.Run("OPEN\n@file " + path("plan.dxf") + "\n"));
  // The handle seed moved past the file's own parts; the rest is the same.
  auto withoutSeed = [](std::string dump) {
    const auto at = dump.find("handseed ");
    return dump.erase(at, dump.find('\n', at) - at);
  };
  EXPECT_EQ(withoutSeed(t.Dump()), withoutSeed(before));
  EXPECT_EQ(t.host().fileName(), path("plan.dxf"));
  // SAVE writes to the drawing's file without asking.
  ASSERT_TRUE(t.Run("POINT\n1,1,1\nSAVE\n"));
  EXPECT_NE(read(path("plan.dxf")).find("1.0\n 20\n1.0\n 30\n1.0\n"), std::string::npos);
}

TEST_F(DrawingFileTest, ABrokenOrForeignFileLeavesTheOpenDrawing) {
  cadhost::TestHost t;
  ASSERT_TRUE(t.Run("POINT\n1,2,3\n"));
  const std::string before = t.Dump();
  struct Case {
    const char* file;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"broken.dxf", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n", "DXF-Fehler in Zeile 7: Wert fehlt am Dateiende"},
      {"binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 21), "Dateiformat nicht unterstützt: "},
      {"drawing.dwg", std::string("AC1032\0\0", 8), "Dateiformat nicht unterstützt: "},
  };
  for (const Case& c : cases) {
    write(path(c.file), c.text);
    ASSERT_TRUE(t.Run(std::string("OPEN\n@file ") + path(c.file) + "\n"));
    EXPECT_NE(t.Transcript().find(c.message), std::string::npos) << c.file << "\n" << t.Transcript();
    EXPECT_EQ(t.Dump(), before) << c.file;
    EXPECT_TRUE(t.host().fileName().empty());
  }
  ASSERT_TRUE(t.Run("OPEN\n@file " + path("missing.dxf") + "\n"));
  EXPECT_NE(t.Transcript().find("Kann " + path("missing.dxf") + " nicht öffnen"), std::string::npos);
  EXPECT_EQ(t.Dump(), before);
}

TEST_F(DrawingFileTest, AFailedSaveKeepsTheOldFile) {
  cadhost::TestHost t;
  // A path that is a folder cannot be saved over.
  ASSERT_TRUE(t.Run("SAVEAS\n@file " + mFolder.string() + "\n"));
  EXPECT_NE(t.Transcript().find("Kann " + mFolder.string() + " nicht speichern"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(mFolder));
  // A name so long that the temporary file beside it cannot be made (as
  // root too): the save fails and the old file stays.
  const std::string target = path((std::string(240, 'k') + ".dxf").c_str());
  write(target, "old contents\n");
  ASSERT_EQ(read(target), "old contents\n");
  ASSERT_TRUE(t.Run("POINT\n1,2,3\nSAVEAS\n@file " + target + "\n"));
  EXPECT_NE(t.Transcript().find("Kann " + target + " nicht speichern"), std::string::npos) << t.Transcript();
  EXPECT_EQ(read(target), "old contents\n");
  EXPECT_TRUE(t.host().fileName().empty());
}

TEST_F(DrawingFileTest, AFileWithKindsTheHostDoesNotModelKeepsItsNameAndSavesThem) {
  // The file holds a hatch, layouts and a dimension style: kept, so the
  // drawing keeps the file's name and SAVE writes them back.
  const std::string original = path("kept.dxf");
  fs::copy_file(CADHOST_TEST_DATA "/kept-kinds.dxf", original);
  cadhost::TestHost t;
  ASSERT_TRUE(t.Run("OPEN\n@file " + original + "\n"));
  EXPECT_EQ(t.host().fileName(), original);
  ASSERT_TRUE(t.Run("LINE\n0,0\n3,4\n\nSAVE\n"));
  EXPECT_EQ(t.Transcript().find("Warnung"), std::string::npos) << t.Transcript();
  const std::string saved = read(original);
  EXPECT_TRUE(saved.starts_with("  0\nSECTION\n")) << saved.substr(0, 40);
  for (const char* kept : {"HATCH\n  5\n2E\n", "LAYOUT\n  5\n22\n", "DIMSTYLE\n105\n27\n"})
    EXPECT_NE(saved.find(kept), std::string::npos) << kept;
  ASSERT_TRUE(t.Run("OPEN\n@file " + original + "\n"));
  EXPECT_NE(t.Dump().find("end=3,4,0"), std::string::npos) << t.Dump();
  EXPECT_NE(t.Dump().find("OPAQUE HATCH 2E"), std::string::npos);
}

TEST_F(DrawingFileTest, TheViewAndUcsAreSavedAndOpenedWithTheDrawing) {
  cadhost::TestHost t;
  // A twisted oblique view and a shifted, turned UCS.
  ASSERT_TRUE(
      t.Run("@view position=13,24,-5 target=10,20,0 up=0,0.6,0.8 width=60 height=40\n"
            "UCS\n3Punkte\n5,5,1\n5,6,1\n4,5,1\n"
            "SAVEAS\n@file " +
            path("ansicht.dxf") + "\n"));
  const cadhost::ViewportRecord saved = t.host().editor().viewport();
  const AcGeMatrix3d savedUcs = t.host().editor().ucs();
  ASSERT_TRUE(
      t.Run("@view position=0,0,1 target=0,0,0 up=0,1,0 width=1 height=1\nUCS\nWelt\n"
            "OPEN\n@file " +
            path("ansicht.dxf") + "\n"));
  const cadhost::ViewportRecord& v = t.host().editor().viewport();
  EXPECT_TRUE(v.target.isEqualTo(saved.target)) << v.target.x << ',' << v.target.y << ',' << v.target.z;
  EXPECT_TRUE(v.position.isEqualTo(saved.position)) << v.position.x << ',' << v.position.y << ',' << v.position.z;
  // The up vector as the view shows it: across the direction, of length 1.
  const AcGeVector3d d = (saved.position - saved.target).normal();
  const AcGeVector3d shown = (saved.up - d * saved.up.dotProduct(d)).normal();
  EXPECT_TRUE(v.up.isEqualTo(shown)) << v.up.x << ',' << v.up.y << ',' << v.up.z;
  EXPECT_DOUBLE_EQ(v.width, 60);
  EXPECT_DOUBLE_EQ(v.height, 40);
  EXPECT_TRUE(t.host().editor().ucs().isEqualTo(savedUcs));
  EXPECT_TRUE(t.host().editor().ucsToWorld(AcGePoint3d(1, 0, 0)).isEqualTo(AcGePoint3d(5, 6, 1)));
  // The header variables say the same.
  EXPECT_NE(read(path("ansicht.dxf")).find("$UCSORG\n 10\n5.0\n 20\n5.0\n 30\n1.0\n"), std::string::npos);
}

TEST_F(DrawingFileTest, ImageFilesAreFoundFromTheDrawingsFolderAndWrittenAsStored) {
  // A 3 x 2 grey image, once below the drawing's folder and once beside it.
  fs::create_directories(mFolder / "Fotos");
  const std::string pgm = std::string("P5\n3 2\n255\n") + std::string("\x10\x20\x30\x40\x50\x60", 6);
  write(path("Fotos/bild.pgm"), pgm);
  write(path("aussen.pgm"), pgm);
  const char* const stored[] = {"Fotos/bild.pgm", "C:\\Alt\\AUSSEN.PGM", "fehlt.png"};
  std::string objects =
      "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n3\nACAD_IMAGE_DICT\n350\n40\n"
      "0\nDICTIONARY\n5\n40\n330\nC\n";
  for (int i = 0; i < 3; ++i) objects += "3\nBild" + std::to_string(i) + "\n350\n4" + std::to_string(i + 1) + "\n";
  for (int i = 0; i < 3; ++i)
    objects += "0\nIMAGEDEF\n5\n4" + std::to_string(i + 1) + "\n330\n40\n1\n" + stored[i] + "\n10\n3.0\n20\n2.0\n";
  const std::string original = path("bilder.dxf");
  write(original, objects + "0\nENDSEC\n0\nEOF\n");

  cadhost::TestHost t;
  ASSERT_TRUE(t.Run("OPEN\n@file " + original + "\n"));
  ASSERT_EQ(t.host().fileName(), original) << t.Transcript();
  const std::string dump = t.Dump();
  EXPECT_NE(dump.find("source=\"Fotos/bild.pgm\" active=\"" + path("Fotos/bild.pgm") + "\" loaded=1 size=3,2"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("active=\"" + path("aussen.pgm") + "\" loaded=1"), std::string::npos) << dump;
  // A missing file still opens the drawing; its definition is not loaded.
  EXPECT_NE(dump.find("source=\"fehlt.png\" active=\"fehlt.png\" loaded=0 size=3,2"), std::string::npos) << dump;
  ASSERT_TRUE(t.Run("SAVE\n"));
  const std::string saved = read(original);
  for (const char* path : stored)
    EXPECT_NE(saved.find(std::string("\n  1\n") + path + "\n"), std::string::npos) << path;
}

}  // namespace
