// The binary cloud file, PTS text and the ASCII PLY reader.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/VxLogger.h"
#include "core/model/VxPointCloud.h"
#include "core/model/tests/ModelTestSupport.h"

namespace {

// Little-endian bytes built by hand from the record tables.
struct Bytes {
  std::string s;
  // Copies the value into the low bytes of a zeroed 64-bit word and appends sizeof(T) bytes,
  // lowest first. T must therefore be trivially copyable and at most 8 bytes wide. For example,
  // u32(0xBABEF00D) appends 0D F0 BE BA.
  template <class T>
  Bytes& le(T v) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    // The host is little-endian on every platform we build for; spell the
    // order out anyway so the fixture does not depend on it.
    uint64_t bits = 0;
    std::memcpy(&bits, b, sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i) s.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return *this;
  }
  Bytes& u32(uint32_t v) { return le(v); }
  Bytes& i32(int32_t v) { return le(v); }
  Bytes& i64(int64_t v) { return le(v); }
  Bytes& f64(double v) { return le(v); }
  Bytes& f32(float v) { return le(v); }
  // Writes a fixed-width text field of exactly n bytes. A shorter text is padded with zero bytes,
  // so "scan 2" in 60 bytes is followed by 54 of them. A text of n or more characters is cut and
  // leaves no terminator in the field.
  Bytes& raw(const std::string& t, size_t n) {
    std::string f = t.substr(0, n);
    f.resize(n, '\0');
    s += f;
    return *this;
  }
  Bytes& byte(unsigned v) {
    s.push_back(static_cast<char>(v));
    return *this;
  }
};

// The constants below initialise this by position, so the member order must not change on its own.
// The byte-sized values are kept as unsigned so that Scan can shift them into a colour word
// without signed overflow.
struct Point {
  double x, y, z;
  float d[3], n[3];
  unsigned aux, flags, r, g, b, i;
};

// One record takes 4 + 3 * 8 + 6 * 4 + 6 = 58 bytes, the size used in the length checks and cuts
// further down. The magic is a parameter so that a single record can be damaged.
void PointRecord(Bytes& b, const Point& p, uint32_t magic = 0xBABEBABE) {
  b.u32(magic).f64(p.x).f64(p.y).f64(p.z);
  for (float v : p.d) b.f32(v);
  for (float v : p.n) b.f32(v);
  b.byte(p.aux).byte(p.flags).byte(p.r).byte(p.g).byte(p.b).byte(p.i);
}

// Descriptor: times 11..14, SNR/intensity 21..24, doubles 1.5 + k.
void Descriptor(Bytes& b, bool filled, uint32_t magic = 0xCEFFCEFF) {
  b.u32(magic).i32(0);
  for (int k = 0; k < 4; ++k) b.i64(filled ? 11 + k : 0);
  for (int k = 0; k < 4; ++k) b.i32(filled ? 21 + k : 0);
  for (int k = 0; k < 19; ++k) {
    // Positions 14 to 16 are the three scale factors, which are 1 in an untouched descriptor while
    // the other doubles are 0.
    const bool scale = k >= 14 && k <= 16;
    b.f64(filled ? 1.5 + k : scale ? 1.0 : 0.0);
  }
  b.raw(filled ? "forward" : "", 30).raw(filled ? std::string(30, 'M') : "", 30).raw(filled ? "high" : "", 30);
  for (int k = 0; k < 3; ++k) b.f64(filled ? 100.5 + k : 0.0);
  b.raw(filled ? "none" : "", 30);
  for (int k = 0; k < 10; ++k) b.i32(0);
  for (int k = 0; k < 10; ++k) b.i64(0);
}

// Longer than the 60-byte name field on purpose, so that both writing and reading have to cope
// with a name that fills the field without a terminator.
const std::string kLongName(70, 'N');
// Flag value 1 marks this point as selected; the other two are not. The reading test relies on
// that to find exactly one selected point.
const Point kP1{1.5, -2.25, 3.0, {0.1f, 0.2f, 0.3f}, {0, 0, 1}, 7, 1, 10, 20, 30, 40};
const Point kP2{4, 5, 6, {0, 0, 0}, {0, 0, 0}, 0, 0, 1, 2, 3, 0};
const Point kP3{-7, 8, -9, {0, 0, 0}, {0.5f, 0, 0}, 0, 0, 0, 0, 0, 255};

// Header, cloud 1 (70-character name, no points, plain descriptor), cloud 2
// ("scan 2", flags 6, filled descriptor, three points, the first selected).
struct FileParts {
  uint32_t cloudMagic2 = 0xBABEBEEB;
  uint32_t descMagic2 = 0xCEFFCEFF;
  uint32_t pointMagic3 = 0xBABEBABE;
  int32_t version = 2;
  uint32_t clouds = 2;
};

// Spells out 12 header bytes, two cloud records of 4 + 60 + 4 + 472 + 4 = 544 bytes and three
// points of 58, in total 1274. The clouds value changes only the announced number; the body holds
// two clouds in either case.
std::string Fixture(const FileParts& f = {}) {
  Bytes b;
  b.u32(0xBABEF00D).i32(f.version).u32(f.clouds);
  b.u32(0xBABEBEEB).raw(kLongName, 60).i32(2);
  Descriptor(b, false);
  b.u32(0);
  b.u32(f.cloudMagic2).raw("scan 2", 60).i32(6);
  Descriptor(b, true, f.descMagic2);
  b.u32(3);
  PointRecord(b, kP1);
  PointRecord(b, kP2);
  PointRecord(b, kP3, f.pointMagic3);
  return b.s;
}

// Builds the in-memory twin of a point record. Red goes into the lowest byte of the colour and the
// intensity into the highest, so kP1 becomes 10 | 20 << 8 | 30 << 16 | 40 << 24.
VxScanPoint3d Scan(const Point& p) {
  VxScanPoint3d s(p.x, p.y, p.z, p.r | p.g << 8 | p.b << 16 | p.i << 24);
  s.dx = p.d[0];
  s.dy = p.d[1];
  s.dz = p.d[2];
  s.nx = p.n[0];
  s.ny = p.n[1];
  s.nz = p.n[2];
  s.aux = static_cast<unsigned char>(p.aux);
  s.flags = static_cast<unsigned char>(p.flags);
  return s;
}

// Collects level-2 log lines while it lives.
struct LogCapture : VxLogger {
  VxMasterLogger master;
  std::string lines;
  LogCapture() : VxLogger(3) {
    master.SetFormat("$mesg");
    master.AddLogger(this);
    VxApplicationLogger::RegisterMasterLogger(&master);
  }
  ~LogCapture() override { VxApplicationLogger::RegisterMasterLogger(nullptr); }
  // The level is put in front of the text, which lets a test search for "2:Point cloud file" and
  // so check level and wording together.
  int Log(int level, const char* text) override {
    lines += std::to_string(level) + ":" + text + "\n";
    return 1;
  }
};

// Files of this process cannot grow beyond the limit while it lives.
struct FileSizeLimit {
  rlimit before{};
  void (*handler)(int) = nullptr;
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before);
    // Going over the limit raises SIGXFSZ, whose default action ends the process. With the signal
    // ignored, the write call fails with an error instead, which is the situation the test needs.
    handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit now = before;
    // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without special rights.
    now.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &now);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before);
    // The old handler comes back after the limit has been lifted, so no write in between can raise
    // the signal with its default action.
    std::signal(SIGXFSZ, handler);
  }
};

class CloudFile : public modeltest::TempDir {
 protected:
  // The container our writer makes for the fixture.
  static void BuildFixture(VxPointCloudContainer& box) {
    VxPointCloud* a = box.AddCloud();
    a->SetName(kLongName.c_str());
    VxPointCloud* b = box.AddCloud();
    b->SetName("scan 2");
    // The expected bytes hold flags 6 here and 2 for the first cloud, which sets none. The flag 4
    // is thus added to the initial 2 and does not replace it.
    b->SetFlag(4);
    VxScanDescriptor& d = b->GetDescriptor();
    d.TimeCreated = 11, d.TimeModified = 12, d.TimeStarted = 13, d.TimeEnded = 14;
    d.MinSNR = 21, d.MaxSNR = 22, d.MinIntensity = 23, d.MaxIntensity = 24;
    // Listed in the order of the file record, because element k receives 1.5 + k just as
    // Descriptor writes it. ScaleX at position 14 gets 15.5 and AngleResolutionV at 18 gets 19.5.
    double* doubles[] = {&d.MinDistance, &d.MaxDistance,  &d.MinEasting,        &d.MaxEasting,      &d.MinNorthing,
                         &d.MaxNorthing, &d.MinElevation, &d.MaxElevation,      &d.ShiftdX,         &d.ShiftdY,
                         &d.ShiftdZ,     &d.RotationX,    &d.RotationY,         &d.RotationZ,       &d.ScaleX,
                         &d.ScaleY,      &d.ScaleZ,       &d.AngleResolutionHz, &d.AngleResolutionV};
    for (int k = 0; k < 19; ++k) *doubles[k] = 1.5 + k;
    VxScanDescriptor::SetText(d.ScanDirection, "forward");
    // Forty characters go into a 30-byte field. The expected record holds 30 of them and no
    // terminator.
    VxScanDescriptor::SetText(d.ScanMode, std::string(40, 'M').c_str());
    VxScanDescriptor::SetText(d.ScanRate, "high");
    d.ScanVelocity = 100.5, d.DefMinDistance = 101.5, d.DefMaxDistance = 102.5;
    VxScanDescriptor::SetText(d.DistanceFilter, "none");
    for (const Point& p : {kP1, kP2, kP3}) b->AddPoint(Scan(p));
  }

  // Hands back the result of Read, which is the number of clouds in the container afterwards and
  // not the number just read.
  int ReadBytes(VxPointCloudContainer& box, const std::string& bytes) {
    return box.Read(Make("t.vxptc", bytes).c_str());
  }
};

TEST_F(CloudFile, WriterMatchesTheRecordTablesByteForByte) {
  VxPointCloudContainer box;
  BuildFixture(box);
  ASSERT_EQ(box.GetDirty(), 2);
  const std::string path = Path("out.vxptc");
  ASSERT_EQ(box.Write(path.c_str()), 1);
  EXPECT_EQ(box.GetDirty(), 0);
  const std::string written = Slurp(path);
  const std::string expected = Fixture();
  // Stops the test on a wrong length, since a byte comparison of shifted records would say little.
  ASSERT_EQ(written.size(), 12u + 544 + 544 + 3 * 58);
  EXPECT_TRUE(written == expected);
  // The comparison above only yields true or false; this loop adds the offset of the first wrong
  // byte, from which the field can be worked out with the record sizes.
  for (size_t i = 0; i < std::min(written.size(), expected.size()); ++i) {
    if (written[i] != expected[i]) {
      ADD_FAILURE() << "first difference at byte " << i;
      break;
    }
  }
}

TEST_F(CloudFile, ReadingGivesIdsCleanCounterAndFields) {
  VxPointCloudContainer box;
  // Two clouds are there before reading, one with an id far off the sequence. Reading appends two
  // more, so the result is 4 and the id 40 must give way to 1.
  box.AddCloud()->SetId(40);
  box.AddCloud();
  ASSERT_EQ(ReadBytes(box, Fixture()), 4);
  EXPECT_EQ(box.GetDirty(), 0);
  std::string ids;
  for (VxPointCloud* c = box.First(); c; c = static_cast<VxPointCloud*>(c->Next())) ids += std::to_string(c->GetId());
  EXPECT_EQ(ids, "1234") << "every cloud, old and new, is renumbered";

  // Positions count from 0, so 2 and 3 are the two clouds from the file.
  const VxPointCloud* a = box.GetList().Get(2);
  const VxPointCloud* b = box.GetList().Get(3);
  EXPECT_EQ(std::string(a->GetName().chars()), std::string(60, 'N'));
  EXPECT_EQ(a->GetFlag(), 2);
  EXPECT_EQ(a->GetDescriptor().ScaleY, 1.0);
  EXPECT_EQ(b->GetFlag(), 6);
  EXPECT_EQ(b->GetDescriptor().TimeEnded, 14);
  EXPECT_EQ(b->GetDescriptor().MaxIntensity, 24);
  EXPECT_EQ(b->GetDescriptor().AngleResolutionV, 19.5);
  // The length is given explicitly because the 30 characters fill the field and no terminator can
  // be relied on.
  EXPECT_EQ(std::string(b->GetDescriptor().ScanMode, 30), std::string(30, 'M'));
  EXPECT_EQ(b->GetDescriptor().DefMaxDistance, 102.5);
  ASSERT_EQ(b->Count(), 3u);
  const VxScanPoint3d& p = (*b)[0];
  EXPECT_EQ(p.x, 1.5);
  // The record has no w; the value comes from the point itself.
  EXPECT_EQ(p.w, 1.0);
  EXPECT_EQ(p.dz, 0.3f);
  EXPECT_EQ(p.aux, 7);
  EXPECT_TRUE(p.IsSelected());
  EXPECT_EQ(p.color, 10u | 20u << 8 | 30u << 16 | 40u << 24);
  // The selection box is not stored in the file. Its count of 1 shows that reading derives it from
  // the flag byte of the points.
  EXPECT_EQ(b->GetSelectionBox().GetCount(), 1u);
  EXPECT_EQ(box.GetBoundingBox().Zmin(), -9.0);
  EXPECT_EQ(box.Size(), 3u);
}

TEST_F(CloudFile, BrokenFiles) {
  struct Case {
    const char* what;
    std::string bytes;
    int result;        // clouds in an empty container afterwards
    int pointsOfLast;  // -1: not checked
    bool logged;
  };
  FileParts v3, v1, cloudMagic, pointMagic, descMagic, many;
  v3.version = 3;
  v1.version = 1;
  cloudMagic.cloudMagic2 = 0x12345678;
  pointMagic.pointMagic3 = 0xBABEBABF;
  descMagic.descMagic2 = 0xCEFFCEFE;
  many.clouds = 0xFFFFFFFF;
  std::string cut = Fixture();
  // Leaves 38 of the 58 bytes of the second point, so one complete point remains.
  cut.resize(cut.size() - 58 - 20);  // inside the second point record
  std::string hugeCount = Fixture();
  // Ends the file 4 bytes before the end of the second cloud record, exactly where its point count
  // begins.
  hugeCount.resize(12 + 544 + 540);
  hugeCount += Bytes().u32(0xFFFFFFFF).s;  // second cloud announces 4 billion points
  hugeCount += Bytes().u32(0xBABEBABE).s;  // and holds a few bytes
  std::string junkHeader = "\x0D\xF0\xBE\xBA";
  // The rule behind the numbers: what was complete before the damage stays. A bad third point
  // leaves two points, while a bad cloud or descriptor magic drops that cloud but keeps the one
  // before it. Version 3 reads without a message and version 1 is refused. An empty file gives no
  // clouds and no message, unlike a header cut after 4 bytes.
  const Case cases[] = {
      {"version 3", Fixture(v3), 2, 3, false},
      {"version 1", Fixture(v1), 0, -1, true},
      {"wrong file magic", "\x0E" + Fixture().substr(1), 0, -1, true},
      {"wrong cloud magic in the second record", Fixture(cloudMagic), 1, 0, true},
      {"wrong point magic after two points", Fixture(pointMagic), 2, 2, true},
      {"cut inside a point record", cut, 2, 1, true},
      {"wrong descriptor magic", Fixture(descMagic), 1, 0, true},
      {"cloud count beyond the file", Fixture(many), 2, 3, true},
      {"cloud count beyond the file, 1 byte left", Fixture(many) + "\x01", 2, 3, true},
      {"cloud count beyond the file, 3 bytes left", Fixture(many) + "\xEB\xBE\xBE", 2, 3, true},
      {"point count beyond the file", hugeCount, 2, 0, true},
      {"header only half there", junkHeader, 0, -1, true},
      {"empty file", "", 0, -1, false},
  };
  for (const Case& c : cases) {
    // Created anew for each case, so that a message from one file cannot satisfy the check of the
    // next.
    LogCapture log;
    VxPointCloudContainer box;
    EXPECT_EQ(ReadBytes(box, c.bytes), c.result) << c.what;
    EXPECT_EQ(box.GetList().Count(), c.result) << c.what;
    if (c.pointsOfLast >= 0 && box.GetList().Last()) {
      EXPECT_EQ(box.GetList().Last()->Count(), static_cast<size_t>(c.pointsOfLast)) << c.what;
      // An announced count must not be believed before the bytes are there: reserving for 4
      // billion points would exhaust the memory.
      EXPECT_LE(box.GetList().Last()->Points().capacity(), 3u) << c.what << ": no large reservation";
    }
    EXPECT_EQ(log.lines.find("2:Point cloud file") != std::string::npos, c.logged) << c.what << "\n" << log.lines;
    // Picks the two cases with 1 and 3 surplus bytes. Those are too few for another cloud magic,
    // and the message has to say so.
    if (c.bytes.size() > Fixture().size() && c.bytes.size() < Fixture().size() + 4) {
      EXPECT_NE(log.lines.find("truncated"), std::string::npos) << c.what << "\n" << log.lines;
    }
  }
  VxPointCloudContainer box;
  // A path without a file and a null path both give 0. The cast selects the overload that takes a
  // file name.
  EXPECT_EQ(box.Read(Path("missing.vxptc").c_str()), 0);
  EXPECT_EQ(box.Read(static_cast<const char*>(nullptr)), 0);
}

TEST_F(CloudFile, FailedWriteKeepsTheOldFile) {
  VxPointCloudContainer box;
  BuildFixture(box);
  // A folder that is a file cannot hold anything.
  const std::string notAFolder = Make("plain", "x");
  EXPECT_EQ(box.Write((notAFolder + "/c.vxptc").c_str()), 0);
  EXPECT_EQ(box.GetDirty(), 2) << "a failed write leaves the container dirty";

  const std::string ro = Path("ro");
  std::filesystem::create_directory(ro);
  const std::string old = ro + "/c.vxptc";
  // The temporary stream is closed at the end of this statement, so the old bytes are on disk
  // before the writing starts.
  std::ofstream(old) << "old bytes";
  // A write that fails half-way (the file-size limit stands in for a full
  // disk, and works whatever the rights of the test).
  {
    // The container needs 1274 bytes, so writing starts and then fails after 100. The old content
    // can only survive if the target is not overwritten in place.
    FileSizeLimit limit(100);
    EXPECT_EQ(box.Write(old.c_str()), 0);
  }
  EXPECT_EQ(Slurp(old), "old bytes");
  // Without write permission no new file can be created in the folder. Rights such as those of
  // root ignore this, hence the skip; the checks above have run by then.
  std::filesystem::permissions(ro, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::access(ro.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore folder permissions";
  EXPECT_EQ(box.Write(old.c_str()), 0);
  EXPECT_EQ(Slurp(old), "old bytes");
}

TEST_F(CloudFile, PtsColumnsAndIntensity) {
  // The leading 5 is a count line that does not limit the reading, as 8 points follow. The blank
  // line and the line with two numbers give no point, and five columns give a point without
  // intensity or colour.
  const std::string text =
      "5\n1 2 3\n1 2 3 0\n1 2 3 10 20 30\n1 2 3 0 10 20 30\n1 2 3 2000\n"
      "1 2 3 -2000\n1 2 3 -9000\n1 2 3 4 5\n\n7 8\n";
  for (bool crlf : {false, true}) {
    std::string t = text;
    if (crlf) {
      std::string r;
      // The same text with Windows line ends must give identical points; a carriage return left on
      // the last column would spoil it.
      for (char ch : t) r += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
      t = r;
    }
    VxPointCloudContainer box;
    VxPointCloud* c = box.ReadPtsFile(Make("scan", t).c_str());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetName(), String("scan")) << "a name without extension stays whole";
    ASSERT_EQ(c->Count(), 8u);
    const struct {
      unsigned intensity;
      uint32_t colour;
    } want[] = {{0, 0}, {128, 0}, {0, 0x1E140A}, {128, 0x1E140A}, {255, 0}, {0, 0}, {0, 0}, {0, 0}};
    for (size_t i = 0; i < 8; ++i) {
      // Reads the top byte directly. GetIntensity would return the grey value of the colour when
      // that byte is 0, and so hide whether the file gave an intensity. An intensity of 0 in the
      // file becomes 128, and values outside the range are held at 0 or 255.
      EXPECT_EQ((*c)[i].color >> 24, want[i].intensity) << i << (crlf ? " crlf" : "");
      EXPECT_EQ((*c)[i].GetColor(), want[i].colour) << i;
      EXPECT_EQ((*c)[i].z, 3.0) << i;
    }
    EXPECT_EQ(box.GetBoundingBox().Xmax(), 1.0);
    EXPECT_EQ(box.GetDirty(), 1);
  }
}

// Points without a position are not read into a cloud: the box stays
// finite and the rest is read.
TEST_F(CloudFile, NonFiniteCoordinatesAreNotRead) {
  VxPointCloudContainer box;
  // The last bad coordinate is written as a finite number but overflows a double to infinity, so
  // it is dropped like "inf" and "nan".
  VxPointCloud* pts = box.ReadPtsFile(Make("scan.pts", "1 2 3\ninf 2 3\n1 nan 3\n1 2 1e999\n4 5 6\n").c_str());
  ASSERT_NE(pts, nullptr);
  ASSERT_EQ(pts->Count(), 2u);
  EXPECT_EQ((*pts)[1].x, 4.0);
  EXPECT_EQ(box.GetBoundingBox().Xmax(), 4.0);
  const std::string header =
      "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
      "property float z\nproperty float nx\nproperty float ny\nproperty float nz\n"
      "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n";
  VxPointCloudContainer plyBox;
  VxPointCloud* ply = plyBox.ObsolteReadPlyFile(
      Make("cloud.ply", header + "1 2 3 0 0 1 1 2 3\nnan 2 3 0 0 1 1 2 3\n4 5 6 0 0 1 1 2 3\n").c_str());
  ASSERT_NE(ply, nullptr);
  EXPECT_EQ(ply->Count(), 2u);
}

TEST_F(CloudFile, PtsWritingAndCountOnlyFiles) {
  VxPointCloud c;
  // The intensity byte is 0, so the writer falls back on the grey value. Both written intensities
  // agree with i * 15.625 - 2000 cut towards zero: 18 gives -1718 and 255 gives 1984.
  VxScanPoint3d p(1, 2, 3, 0x1E140A);  // grey value 18
  c.AddPoint(p);
  VxScanPoint3d bright(0, 0, 0, 0);
  bright.SetIntensity(255);
  c.AddPoint(bright);
  const std::string path = Path("out.pts");
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(c.WritePtsFile(f, true), 2u);
  std::fclose(f);
  const std::string text = Slurp(path);
  // The search starts behind the count line "2\n", so the part compared is that line and the first
  // point.
  EXPECT_EQ(text.substr(0, text.find('\n', 2) + 1),
            "2\n       1.000000000        2.000000000        3.000000000 -1718  10  20  30\n");
  EXPECT_NE(text.find(" 1984   0   0   0\n"), std::string::npos) << text;

  VxPointCloudContainer box;
  VxPointCloud* back = box.ReadPtsFile(path.c_str());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Count(), 2u);
  // A round trip is not exact: 255 is written as 1984, which reads back as 254.
  EXPECT_EQ((*back)[1].color >> 24, 254u);
  EXPECT_EQ(back->GetName(), String("out"));

  // A single number is a count and not a point, here one too large for 32 bits. The cloud is still
  // created, only empty.
  VxPointCloud* empty = box.ReadPtsFile(Make("count.pts", "123456789012\n").c_str());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Count(), 0u);
  EXPECT_EQ(empty->GetName(), String("count"));
  EXPECT_LE(empty->Points().capacity(), 2u) << "a count line reserves no more than the file can hold";
  EXPECT_EQ(box.ReadPtsFile(Path("missing.pts").c_str()), nullptr);
  EXPECT_EQ(box.GetList().Count(), 2);
}

TEST_F(CloudFile, AsciiPly) {
  const std::string header =
      "ply\r\nformat ascii 1.0\r\nelement vertex 2\r\nproperty float x\r\n"
      "property float y\r\nproperty float z\r\nproperty float nx\r\n"
      "property float ny\r\nproperty float nz\r\n";
  const std::string colours = "property uchar red\r\nproperty uchar green\r\nproperty uchar blue\r\n";
  // The face element follows the vertices. Its list property must not be counted as a vertex
  // column, nor its data line be read as a third point.
  const std::string faces = "element face 1\r\nproperty list uchar int vertex_indices\r\nend_header\r\n";
  const std::string body = "0.1 2 3 0 0 1 255 128 7\r\n4 5 6 0 0 1 1 2 3\r\n3 0 1 1\r\n";

  VxPointCloudContainer box;
  VxPointCloud* c = box.ObsolteReadPlyFile(Make("mesh.ply", header + colours + faces + body).c_str());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetName(), String("mesh"));
  ASSERT_EQ(c->Count(), 2u);
  // The value passes through a float as the header declares, and 0.1f widened to double is not
  // equal to 0.1.
  EXPECT_EQ((*c)[0].x, static_cast<double>(0.1f));
  EXPECT_EQ((*c)[0].GetColor(), 255u | 128u << 8 | 7u << 16);
  EXPECT_EQ((*c)[1].GetBlue(), 3);
  // The file does give the normal 0 0 1, but this reader does not carry it over into the point.
  EXPECT_FALSE((*c)[0].HasNormVector());

  // Eight properties: no point.
  const std::string eight =
      "ply\nelement vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
      "property float a\nproperty float b\nproperty float c\nproperty uchar red\n"
      "property uchar green\nend_header\n1 2 3 4 5 6 7 8 9\n";
  VxPointCloud* none = box.ObsolteReadPlyFile(Make("eight.ply", eight).c_str());
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->Count(), 0u);

  // An empty line ends the reading.
  VxPointCloud* stop = box.ObsolteReadPlyFile(
      Make("stop.ply", header + colours + "end_header\n1 1 1 0 0 0 1 1 1\n\n2 2 2 0 0 0 1 1 1\n").c_str());
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->Count(), 1u);

  // A huge element count reserves no more than the file can hold.
  VxPointCloud* huge = box.ObsolteReadPlyFile(Make("huge.ply", "ply\nelement vertex 4000000000\nend_header\n").c_str());
  ASSERT_NE(huge, nullptr);
  // The announced 4000000000 must not turn into a reservation, as the file ends right after its
  // header.
  EXPECT_LT(huge->Points().capacity(), 10u);
  EXPECT_EQ(box.ObsolteReadPlyFile(Path("missing.ply").c_str()), nullptr);
}

}  // namespace
