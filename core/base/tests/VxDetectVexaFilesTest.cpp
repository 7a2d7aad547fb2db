/*
 * Checks two things about project files: the table that turns a file type into its extension, and
 * the detection that turns a path back into a type. The table test needs no files. The detection
 * test works in a temporary folder that its fixture creates and removes; it writes small files
 * there and asks a detector twice for each path, once by extension and once with the content taken
 * into account. A last part repeats the check with a wide path, a null path and an assigned
 * detector.
 */
#include "core/base/TextConversion.h"
#include "core/base/VxDetectVexaFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <stdlib.h>

namespace fs = std::filesystem;

namespace {

TEST(VxFileKinds, ExtensionTable) {
  // The position in this array is the numeric value of the type, so "coo2" belongs to value 2. A
  // type added in the middle shifts all later entries, and a longer array also needs a higher loop
  // bound below.
  const char* expected[] = {"pro", "coo",  "coo2",  "aor",    "sip",    "imo",   "aob", "log", "mlg",
                            "res", "dres", "atimo", "autopt", "korrel", "hdimo", "ply", "pts", "vxptc",
                            "dwg", "dxf",  "gsi",   "zip",    "xml",    "txt",   "csv", ""};
  for (int k = 0; k <= 25; ++k) {
    EXPECT_STREQ(GetVxExtensionA(static_cast<eVexaFiletype>(k)), expected[k]) << k;
    std::wstring w(GetVxExtensionW(static_cast<eVexaFiletype>(k)));
    EXPECT_EQ(std::string(w.begin(), w.end()), expected[k]) << k;
  }
  // Values just outside the table on both sides must give an empty string, not a null pointer,
  // which EXPECT_STREQ would tell apart.
  EXPECT_STREQ(GetVxExtensionA(static_cast<eVexaFiletype>(26)), "");
  EXPECT_STREQ(GetVxExtensionW(static_cast<eVexaFiletype>(-1)), L"");
}

class FileKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the template must be a writable string
    // and the real folder name is read from it afterwards.
    std::string tmpl = (fs::temp_directory_path() / "vxkindsXXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw, so a failed cleanup does not fail the test.
    fs::remove_all(dir, ec);
  }
  std::string make(const std::string& name, const std::string& text) {
    std::string p = (fs::path(dir) / name).string();
    // Binary mode keeps "\r\n" as written. The temporary stream closes at the end of the
    // statement, so the file is complete before a detector opens it.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  std::string dir;
};

TEST_F(FileKinds, DetectionByExtensionAndContent) {
  struct Row {
    const char* name;
    const char* content;  // null: the file is not created
    eVexaFiletype byExtension;
    // Either the same type as byExtension or VexaFileUnknown, when the content does not confirm
    // the extension.
    eVexaFiletype valid;
  };
  const Row rows[] = {
      {"Job1.PRO", "; a comment\nVERSION 10\n", VexaFilePro, VexaFilePro},
      {"Job2.pro", "12 VERSION\n", VexaFilePro, VexaFileUnknown},
      {"empty.pro", "", VexaFilePro, VexaFileUnknown},
      {"points.coo", "1 0.0 0.0 0.0\r\n", VexaFileCoo, VexaFileCoo},
      {"named.coo", "\"A12\" 1.0 2.0\n", VexaFileCoo, VexaFileUnknown},
      {"float.coo", "1.5 2\n", VexaFileCoo, VexaFileUnknown},
      {"side.coo2", "  \n7\n", VexaFileCoo2, VexaFileCoo2},
      {"photos.aor", "3\n", VexaFileAor, VexaFileAor},
      {"block.sip", "{\n}\n", VexaFileSip, VexaFileSip},
      {"word.sip", "SIP {\n", VexaFileSip, VexaFileUnknown},
      {"a.imo", "4", VexaFileImo, VexaFileImo},
      {"a.aob", "x", VexaFileAob, VexaFileUnknown},
      {"a.log", "1\n", VexaFileLog, VexaFileUnknown},
      {"a.mlg", "1\n", VexaFileMlg, VexaFileUnknown},
      {"cam.res", "\"Reseau 1\"\n", VexaFileRes, VexaFileRes},
      {"cam2.res", "Reseau\n", VexaFileRes, VexaFileUnknown},
      {"cam.dres", "{ }", VexaFileDres, VexaFileDres},
      {"t.atimo", "TARGETS 3\n", VexaFileAtimo, VexaFileAtimo},
      {"t2.atimo", "\"broken\n", VexaFileAtimo, VexaFileUnknown},  // tokenizer error
      {"k.autopt", nullptr, VexaFileAutopt, VexaFileAutopt},
      {"k.korrel", nullptr, VexaFileKorrel, VexaFileKorrel},
      {"x.hdimo", "1", VexaFileHdimo, VexaFileUnknown},
      {"model.PLY", nullptr, VexaFilePly, VexaFilePly},  // accepted without opening
      {"c.pts", nullptr, VexaFilePts, VexaFilePts},
      {"c.vxptc", nullptr, VexaFileVxptc, VexaFileVxptc},
      {"drawing.dwg", "", VexaFileDwg, VexaFileUnknown},
      {"drawing.dxf", "0\nSECTION\n", VexaFileDxf, VexaFileUnknown},
      {"survey.gsi", nullptr, VexaFileGsi, VexaFileGsi},
      {"archive.tar.zip", "PK", VexaFileZip, VexaFileUnknown},
      {"job.xml", nullptr, VexaFileXml, VexaFileXml},
      {"notes.txt", nullptr, VexaFileTxt, VexaFileTxt},
      {"table.csv", nullptr, VexaFileCsv, VexaFileCsv},
      {"noextension", "VERSION", VexaFileUnknown, VexaFileUnknown},
      {"other.abc", "VERSION", VexaFileUnknown, VexaFileUnknown},
      {"missing.pro", nullptr, VexaFilePro, VexaFileUnknown},
      {"dir.pro/file", "VERSION", VexaFileUnknown, VexaFileUnknown},
      {"dir.pro", nullptr, VexaFilePro, VexaFileUnknown},  // a folder is no project file
  };
  // Must exist before the loop: one row writes a file inside this folder, and the last row expects
  // the folder itself to be refused.
  fs::create_directory(fs::path(dir) / "dir.pro");
  for (const Row& r : rows) {
    std::string path = r.content ? make(r.name, r.content) : (fs::path(dir) / r.name).string();
    VxDetectVexaFiles d(path.c_str());
    EXPECT_EQ(d.DetectByExtension(), r.byExtension) << r.name;
    EXPECT_EQ(d.IsValidVexaFile(), r.valid) << r.name;
  }
  // The wide form, and copies.
  std::string p = make("Wide\xC3\xBC.coo", "5\n");
  // The name holds a two-byte UTF-8 character. The wide path must lead back to the same file,
  // because a .coo file is accepted only after its content has been read.
  AnsiToUni wp(p);
  VxDetectVexaFiles w(wp());
  EXPECT_EQ(w.IsValidVexaFile(), VexaFileCoo);
  VxDetectVexaFiles copy(static_cast<const char*>(nullptr));
  EXPECT_EQ(copy.DetectByExtension(), VexaFileUnknown);
  // Assignment must replace the null path, so the same object changes from unknown to a .coo file.
  copy = w;
  EXPECT_EQ(copy.DetectByExtension(), VexaFileCoo);
  EXPECT_EQ(copy.IsValidVexaFile(), VexaFileCoo);
}

}  // namespace
