// Camera records and camera files: the simple and the general purpose file,
// the engine camera list, broken input and failed saves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxLogger.h"
#include "core/base/VxReader.h"
#include "core/base/tests/TextReader.h"
#include "core/model/VxCameraList.h"

namespace fs = std::filesystem;

namespace {

// A private folder below TMPDIR, removed at the end.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp overwrites the six X in place, so the pattern needs a writable buffer of its own.
    std::string pattern = (fs::temp_directory_path() / "vxcamXXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The error_code overloads report a file system error in ec instead of throwing, which matters
    // inside a destructor.
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
  std::string file(const char* name) const { return (path / name).string(); }
};

// Reads in binary mode so that tests can compare exact bytes. A file that cannot be opened gives
// an empty string, not an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole file. The temporary stream is closed at the end of the statement, so a reader
// started afterwards sees the complete text.
void Spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Log lines of one test.
class CaptureLog : public VxLogger {
 public:
  CaptureLog() : VxLogger(4) {
    m_Master.SetFormat("$mesg");
    m_Master.AddLogger(this);
    // The current master has to be fetched before the next line replaces it; otherwise the
    // destructor would register m_Master again just before it is destroyed.
    m_pPrevious = VxApplicationLogger::GetMasterLogger();
    VxApplicationLogger::RegisterMasterLogger(&m_Master);
  }
  // The destructor body runs before the members go, so the previous master is back in place while
  // m_Master still exists.
  ~CaptureLog() override { VxApplicationLogger::RegisterMasterLogger(m_pPrevious); }
  int Log(int, const char* text) override {
    lines.emplace_back(text);
    return 1;
  }
  std::string All() const {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }
  std::vector<std::string> lines;

 private:
  VxMasterLogger m_Master;
  VxMasterLogger* m_pPrevious = nullptr;
};

struct DebugCapture {
  std::vector<std::string> lines;
  DebugCapture() {
    // The sink holds this, so the object must stay where it was built until the destructor resets
    // the sink.
    VxSetDebugSink([this](const char* text) { lines.emplace_back(text); });
  }
  ~DebugCapture() { VxResetDebugSink(); }
};

// The constant has more decimals than the files keep, so the expected texts show the rounding:
// 24.1234567891 is written as 24.123457.
VxCamera* Canon() { return new VxCamera(1, 24.1234567891, 0.012, -0.031, -0.00012, 2.3e-7, 10, "Canon EOS"); }

// One camera for each mode other than the default, so a file of this list needs the general
// purpose format. The fields that the constructor does not take are set one by one afterwards.
VxCameraList MixedList() {
  VxCameraList list;
  VxCamera* zori = list.Add(new VxCamera(3, 20.30288559, 0.004, -0.006, -0.000967469906, -9.62945702e-06, 0, "TS15"));
  // SetTs15 keeps the former c as cZori and puts its first argument into c; both are 20.30288559
  // here.
  zori->SetTs15(20.30288559, 0.0213, -0.0171);
  // The negative constant and the quotes inside the name are there for the round trip, which
  // checks what the file does to each.
  VxCamera* cap = list.Add(new VxCamera(4, -35.123456789, 0.01, 0.02, -1.1e-4, 6e-8, 12, "CAP \"wide\""));
  cap->mode = VxCameraModeCAP;
  cap->a3 = -2e-11;
  cap->c1 = 1.2e-5;
  cap->c2 = -8e-6;
  cap->b1 = 1.5e-4;
  cap->b2 = -6e-5;
  // Differs from the 2.1 * r0 = 25.2 that a record without RM would get, so the round trip shows
  // that rmax itself is stored.
  cap->rmax = 22;
  VxCamera* pinhole = list.Add(new VxCamera(5, 50, 0.1, 0.2, 0, 0, 0, "pinhole"));
  pinhole->SetPinholeCamera();
  return list;
}

// Compares number, mode and 15 parameters, but not the name. The tolerance is half a unit in the
// eighth significant digit, relative to the value: 20.30288559 comes back as 20.302886, off by
// 4.1e-7 where 1.0e-6 is allowed. A zero has tolerance 0 and must return exactly.
void ExpectSameCamera(const VxCamera& a, const VxCamera& b) {
  EXPECT_EQ(a.GetId(), b.GetId());
  EXPECT_EQ(a.mode, b.mode);
  // Both arrays must list the fields in the same order, and the loop bound must match their
  // length; a new parameter needs a change in all three places.
  const double va[] = {a.c,      a.xh, a.yh, a.a1, a.a2, a.r0, a.cZori, a.xhZori,
                       a.yhZori, a.a3, a.c1, a.c2, a.b1, a.b2, a.rmax};
  const double vb[] = {b.c,      b.xh, b.yh, b.a1, b.a2, b.r0, b.cZori, b.xhZori,
                       b.yhZori, b.a3, b.c1, b.c2, b.b1, b.b2, b.rmax};
  for (int k = 0; k < 15; ++k)
    EXPECT_NEAR(va[k], vb[k], std::fabs(va[k]) * 5e-8) << "parameter " << k << " of camera " << a.GetId();
}

// Reads one record at the start of a block "{ ... }".
struct RecordReader : LinkHdl {
  VxCameraList list;
  // Chooses the record form for OnBlock: false for values by position, true for keywords.
  bool full = false;
  int OnBlock(void* o) {
    list.AddCamera(static_cast<VxReaderObject*>(o), full);
    return 1;
  }
  // Parses the text and returns the number of read errors. OnBlock runs during DoProcess, so full
  // has to be set first. The list is kept between calls, which is why the tests look at Last().
  int Read(const std::string& text, bool fullRecord) {
    full = fullRecord;
    TextReader reader(text, "cam.txt");
    VxReaderObject cam("CAMDATA", Link(this, &RecordReader::OnBlock));
    reader.RegisterObject(cam);
    reader.DoProcess(true);
    return reader.GetReadErrorCount();
  }
};

}  // namespace

TEST(VxCameraList, SimpleFileBytes) {
  VxCameraList list;
  list.Add(Canon());
  std::ostringstream os;
  list.WriteFile(os, false);
  EXPECT_EQ(os.str(),
            "; \n"
            "; VEXAMETRIC 10 Version 8.205 Simple Camera File\n"
            "; \n"
            "; File Format: { Id  C  Xh  Yh  A1  A2  R0 \"Infotext\"}\n"
            "; \n"
            "\n"
            "{    1        24.123457            0.012           -0.031         -0.00012          2.3e-07               "
            "10 \"Canon EOS\"}\n");
}

TEST(VxCameraList, EngineCameraList) {
  VxCameraList list;
  list.Add(Canon());
  // The engine list has no header, braces or names. A CAP camera appears there with the absolute
  // value of its constant, 35 for -35, and zeros for the other parameters.
  VxCamera* cap = list.Add(new VxCamera(2, -35, 0.5, 0.5, 1e-4, 1e-7, 10, "cap"));
  cap->mode = VxCameraModeCAP;
  std::ostringstream os;
  list.WriteFile(os, true);
  EXPECT_EQ(os.str(),
            "    1        24.123457            0.012           -0.031         -0.00012          2.3e-07  "
            "             10\n"
            "    2               35                0                0                0                0  "
            "              0\n");
}

TEST(VxCameraList, GeneralPurposeFileRoundTrip) {
  TempDir dir;
  const std::string path = dir.file("cams.cam");
  const VxCameraList list = MixedList();
  ASSERT_EQ(list.WriteFile(String(path.c_str()), false), 1);  // not only own-model cameras
  const std::string first = Slurp(path);
  // The search is case sensitive, so "Camera" in the header does not match and the cut falls at
  // the first record.
  EXPECT_EQ(first.substr(0, first.find("CAMERA")),
            "; \n"
            "; VEXAMETRIC 10 Version 8.205 General Purpose Camera File\n"
            "; \n"
            "; Ident: ID         Camera Id\n"
            ";        NAME       Camera Name\n"
            ";        MD         Mode: 0,1,2\n"
            ";        C          Camera Constant\n"
            ";        CV         Camera Constant Zori\n"
            ";        XH YH      Principial Point\n"
            ";        XHV YHV    Principial Point Zori\n"
            ";        R0 RM      Radial Symmetric Distortion, Rmax\n"
            ";        A1 A2 A3   Radial Symmetric Distortion\n"
            ";        B1 B2      Affine Distortion\n"
            ";        C1 C2      Tangential Distortion\n"
            "; \n"
            "\n");
  EXPECT_NE(first.find("\nCAMERA    {\n    ID              3\n    NAME         \"TS15\"\n    MD              1\n"
                       "    C                   20.302886\n"),
            std::string::npos);
  EXPECT_NE(first.find("\n    C2                          0 }\nCAMERA    {"), std::string::npos);

  VxCameraList back(path.c_str());
  ASSERT_EQ(back.Count(), 3);
  // The walk stops at the end of the shorter list, so the count has to be asserted before it.
  for (const VxCamera *a = list.First(), *b = back.First(); a && b; a = a->Next(), b = b->Next())
    ExpectSameCamera(*a, *b);
  // Double quotes delimit the name in the file, so those inside it are written as single quotes.
  EXPECT_EQ(std::string(back.Get(1)->GetName().chars()), "CAP 'wide'");
  EXPECT_LT(back.Get(1)->c, 0.0);  // the keyword record keeps the sign

  // Writing the list read back must give the same bytes: the values were already rounded and the
  // quotes already replaced by the first save.
  ASSERT_EQ(back.WriteFileFormatFull(String(path.c_str())), 1);
  EXPECT_EQ(Slurp(path), first);
}

TEST(VxCameraList, WriteFileChoosesTheFormat) {
  TempDir dir;
  const std::string path = dir.file("c.cam");
  VxCameraList list;
  ASSERT_EQ(list.WriteFile(String(path.c_str()), false), 1);
  EXPECT_NE(Slurp(path).find("Simple Camera File"), std::string::npos);  // an empty list is a simple file
  list.Add(Canon());
  ASSERT_EQ(list.WriteFile(String(path.c_str()), false), 1);
  EXPECT_NE(Slurp(path).find("Simple Camera File"), std::string::npos);
  EXPECT_TRUE(list.ContainsOnlyKavrinCams());
  // A single camera of another model moves the whole file to the general purpose format.
  list.Add(new VxCamera(9, 50, 0, 0, 0, 0, 0, ""))->SetPinholeCamera();
  EXPECT_FALSE(list.ContainsOnlyKavrinCams());
  ASSERT_EQ(list.WriteFile(String(path.c_str()), false), 1);
  EXPECT_NE(Slurp(path).find("General Purpose Camera File"), std::string::npos);
  // With true the engine list is written whatever the modes are; its first five characters are the
  // padded number, not a comment header.
  ASSERT_EQ(list.WriteFile(String(path.c_str()), true), 1);
  EXPECT_EQ(Slurp(path).substr(0, 5), "    1");
}

TEST(VxCameraList, SimpleFileReadBack) {
  TempDir dir;
  const std::string path = dir.file("simple.cam");
  VxCameraList list;
  list.Add(Canon());
  list.Add(new VxCamera(2, 35, 0, 0, 0, 0, 0, "plain"));
  ASSERT_EQ(list.WriteFile(String(path.c_str()), false), 1);
  VxCameraList back;
  EXPECT_EQ(back.Read(path.c_str()), 1);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_NEAR(back.First()->c, 24.1234567891, 1e-6);
  EXPECT_EQ(back.First()->a2, 2.3e-7);
  // The simple file has no rmax; reading derives it as 2.1 * r0, here 2.1 * 10.
  EXPECT_EQ(back.First()->rmax, 21.0);
  EXPECT_EQ(std::string(back.Last()->GetName().chars()), "plain");
  // Read appends to the cameras already there.
  back.Read(path.c_str());
  EXPECT_EQ(back.Count(), 4);

  // A file with a general purpose header but no CAMERA block is read as a
  // simple file.
  Spit(path,
       "; \n; VEXAMETRIC 10 Version 8.205 General Purpose Camera File\n; \n\n"
       "{ 7 50.5 0 0 0 0 3 \"seven\" }\n");
  // The choice rests on the blocks found, not on the header, which is just a comment to the
  // reader.
  VxCameraList simple(path.c_str());
  ASSERT_EQ(simple.Count(), 1);
  EXPECT_EQ(simple.First()->GetId(), 7u);
  // A file with one CAMERA block is not read again as a simple file.
  Spit(path, "CAMERA { ID 8 C 20 }\n{ 7 50.5 0 0 0 0 3 \"seven\" }\n");
  VxCameraList full(path.c_str());
  ASSERT_EQ(full.Count(), 1);
  EXPECT_EQ(full.First()->GetId(), 8u);
}

TEST(VxCameraList, RecordSignAndRmaxRules) {
  RecordReader r;
  EXPECT_EQ(r.Read("CAMDATA { 3 -24.5 0.1 0.2 1e-4 2e-7 8 \"neg\" }", false), 0);
  ASSERT_EQ(r.list.Count(), 1);
  // The positional form drops the sign of the constant, while the keyword form below keeps it.
  EXPECT_EQ(r.list.Last()->c, 24.5);
  EXPECT_DOUBLE_EQ(r.list.Last()->rmax, 16.8);
  EXPECT_EQ(r.list.Last()->mode, 0);
  EXPECT_EQ(std::string(r.list.Last()->GetName().chars()), "neg");

  // X0 and XH set the same field, as do YH and Y0. The pairs come in opposite order to show that
  // position decides, not the spelling.
  EXPECT_EQ(r.Read("CAMDATA { ID 4 NAME \"kw\" C -24.5 R0 8 X0 1 XH 2 YH 3 Y0 4 }", true), 0);
  EXPECT_EQ(r.list.Last()->c, -24.5);
  EXPECT_DOUBLE_EQ(r.list.Last()->rmax, 16.8);
  EXPECT_EQ(r.list.Last()->xh, 2.0);  // the later keyword wins
  EXPECT_EQ(r.list.Last()->yh, 4.0);
  EXPECT_EQ(r.list.Last()->GetId(), 4u);

  // An explicit RM takes precedence over the derived 2.1 * 8 = 16.8.
  EXPECT_EQ(r.Read("CAMDATA { ID 5 R0 8 RM 30 MD 2 }", true), 0);
  EXPECT_EQ(r.list.Last()->rmax, 30.0);
  EXPECT_EQ(r.list.Last()->mode, 2);

  // The positional record always sets rmax; its writer keeps 8 digits.
  VxCamera cam(6, 24.123456789, 0, 0, 0, 0, 5, "x");
  // This value is not part of the positional record, so it is lost and 2.1 * 5 = 10.5 comes back.
  cam.rmax = 99;
  std::ostringstream os;
  cam.Write(os);
  EXPECT_EQ(r.Read("CAMDATA {" + os.str() + "}", false), 0);
  EXPECT_EQ(r.list.Last()->c, 24.123457);
  EXPECT_DOUBLE_EQ(r.list.Last()->rmax, 10.5);
}

TEST(VxCameraList, TestForMultipleCameras) {
  DebugCapture dbg;
  VxCameraList list;
  for (int k = 0; k < 2; ++k) list.Add(new VxCamera(7, 10, 0, 0, 0, 0, 0, ""));
  list.Add(new VxCamera(3, 10, 0, 0, 0, 0, 0, ""));
  // Two cameras with number 7 are not reported; the third one added below is.
  EXPECT_EQ(list.TestForMultipleCameras(), 0);
  EXPECT_TRUE(dbg.lines.empty());
  list.Add(new VxCamera(7, 10, 0, 0, 0, 0, 0, ""));
  EXPECT_EQ(list.TestForMultipleCameras(), 1);
  ASSERT_EQ(dbg.lines.size(), 1u);
  EXPECT_EQ(dbg.lines[0], "** VxCameraList::TestForMultipleCameras Id 7 3 Entries");
}

TEST(VxCameraList, BrokenFilesKeepWhatWasReadBefore) {
  TempDir dir;
  const std::string path = dir.file("broken.cam");
  struct Case {
    const char* what;
    const char* text;
    int cameras;
    const char* logged;  // a piece of the log
  };
  // Blank lines count in the logged line number, and a block cut off by the end of the text is
  // reported at its last line, not where it began. A surplus token discards the record even though
  // all its values were read.
  const Case cases[] = {
      {"simple file cut in a block", "{ 1 24 0 0 0 0 0 \"a\" }\n{ 2 25 0 0\n", 1, "Line: 000002"},
      {"simple file with a word for a number", "{ 1 24 0 0 0 0 0 \"a\" }\n\n{ 2 25 x 0 0 0 0 \"b\" }\n", 1,
       "Line: 000003, Status: ParserErrorNotSpecifiedToken"},
      {"simple record without its quotes", "{ 1 24 0 0 0 0 0 \"a\" }\n{ 2 25 0 0 0 0 0 b }\n", 1, "Line: 000002"},
      {"simple record with a token too many", "{ 1 24 0 0 0 0 0 \"a\" 5 }\n", 0, "Line: 000001"},
      {"general file cut in a block", "CAMERA { ID 1 C 24 }\nCAMERA { ID 2\nC 25\n", 1, "Line: 000003"},
      {"general file with text for a number", "CAMERA { ID 1 C 24 }\nCAMERA { ID 2 C \"x\" }\n", 1, "Line: 000002"},
  };
  for (const Case& c : cases) {
    Spit(path, c.text);
    // The log must be registered before the list is built, since the constructor already reads the
    // file.
    CaptureLog log;
    VxCameraList list(path.c_str());
    EXPECT_EQ(list.Count(), c.cameras) << c.what;
    // The case with the surplus token leaves the list empty, so there is no first camera to look
    // at.
    if (list.Count() > 0) {
      EXPECT_EQ(list.First()->GetId(), 1u) << c.what;
    }
    EXPECT_NE(log.All().find(c.logged), std::string::npos) << c.what << "\n" << log.All();
  }
}

// One camera that cannot be read costs only itself: the cameras after it
// are read, and its error names its line.
TEST(VxCameraList, OneBadCameraOfThree) {
  TempDir dir;
  const std::string path = dir.file("three.cam");
  const struct {
    const char* what;
    const char* text;
    const char* logged;
  } cases[] = {
      {"simple file, a number beyond the double range",
       "{ 1 24 0 0 0 0 0 \"a\" }\n{ 2 1e999 0 0 0 0 0 \"b\" }\n{ 3 26 0 0 0 0 0 \"c\" }\n",
       "Line: 000002, Status: ParserErrorInvalidNumber"},
      {"simple file, a word for a number",
       "{ 1 24 0 0 0 0 0 \"a\" }\n{ 2 25 0 y 0 0 0 \"b\" }\n{ 3 26 0 0 0 0 0 \"c\" }\n",
       "Line: 000002, Status: ParserErrorNotSpecifiedToken"},
      {"simple file, a value too many",
       "{ 1 24 0 0 0 0 0 \"a\" }\n{ 2 25 0 0 0 0 0 \"b\" 7 }\n{ 3 26 0 0 0 0 0 \"c\" }\n",
       "Line: 000002, Status: ParserErrorNotSpecifiedToken"},
      {"general file, a number beyond the double range",
       "CAMERA { ID 1 C 24 }\nCAMERA { ID 2 C 1e999 }\nCAMERA { ID 3 C 26 }\n",
       "Line: 000002, Status: ParserErrorInvalidNumber"},
  };
  for (const auto& c : cases) {
    // Names the case in every failure below. A failed ASSERT_EQ leaves the whole test, so later
    // cases would not run.
    SCOPED_TRACE(c.what);
    Spit(path, c.text);
    CaptureLog log;
    VxCameraList list(path.c_str());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.First()->GetId(), 1u);
    EXPECT_EQ(list.Last()->GetId(), 3u);
    EXPECT_NE(log.All().find(c.logged), std::string::npos) << log.All();
  }
}

TEST(VxCameraList, MissingFilesAndFailedSaves) {
  TempDir dir;
  const std::string missing = dir.file("none.cam");
  VxCameraList list;
  EXPECT_EQ(list.ReadFileFormatFull(missing.c_str()), 0);
  EXPECT_EQ(list.ReadFileFormatFull(nullptr), 0);
  // Read and ReadFileFormatSimple return 1 for a missing file too, unlike ReadFileFormatFull, so
  // their result does not tell whether a file was there.
  EXPECT_EQ(list.Read(missing.c_str()), 1);
  EXPECT_EQ(list.ReadFileFormatSimple(missing.c_str()), 1);
  EXPECT_TRUE(list.IsEmpty());

  list.Add(Canon());
  const std::string inMissingFolder = dir.file("no/such/folder/c.cam");
  EXPECT_EQ(list.WriteFile(String(inMissingFolder.c_str()), false), 0);
  EXPECT_EQ(list.WriteFileFormatFull(String(inMissingFolder.c_str())), 0);
  EXPECT_FALSE(fs::exists(inMissingFolder));

  // Root ignores the permission bits. The skip comes after the checks that do not depend on them,
  // so those run for every user.
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: a read-only folder stays writeable";
  const fs::path ro = dir.path / "ro";
  fs::create_directory(ro);
  const std::string existing = (ro / "c.cam").string();
  Spit(existing, "old bytes");
  // The old file must be in place before the folder loses its write permission. The execute bit
  // stays so that the file can still be reached and read.
  fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  // The file itself is still writeable, so overwriting it in place would succeed; the 0 shows that
  // a save needs write access to the folder. The old content must survive each failed attempt.
  EXPECT_EQ(list.WriteFile(String(existing.c_str()), false), 0);
  EXPECT_EQ(list.WriteFile(String(existing.c_str()), true), 0);
  EXPECT_EQ(list.WriteFileFormatFull(String(existing.c_str())), 0);
  EXPECT_EQ(Slurp(existing), "old bytes");
}
