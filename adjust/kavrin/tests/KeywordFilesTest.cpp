/*
 * Writes job or parameter text into a private directory, runs a keyword reader on a new context
 * and checks the result code together with the stored values. KVPARM reads KAVRIN.JCP and leaves
 * it in place, while KAVRIN.PAR is gone after KVREXC on success and on failure alike. Failures are
 * reported through the context's resultCode, so the table tests build a new Fixture for each case.
 * The last test calls the getters directly to pin down where each one starts its search.
 */
#include "adjust/kavrin/KeywordFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "adjust/kavrin/tests/EngineTestDir.h"

namespace kavrin {
namespace {

using kavrin_test::EngineTestDir;

// Members are destroyed in reverse order, so the context goes first and the directory is removed
// last, after the context is done with its files.
struct Fixture {
  EngineTestDir dir;
  RunOptions options;
  std::unique_ptr<RunContext> ctx;
  Fixture() {
    // The context is built from the options, so the path must be set first; the pointer makes this
    // order possible.
    options.engineDirectory = dir.Path();
    ctx = std::make_unique<RunContext>(options);
  }
};

const char* const kJob = "MAXI 5\r\nSEBI 0.003\r\nSEOX 0.01\r\nSEOY 0.02\r\nSEOZ 0.03\r\nUUSC 1.\r\nUUNM m\r\n";

// Each row gives a file and the values expected after the call, also for failures: what was not
// read keeps its default, which is 9 for MAXI, 0.005 for SEBI, 1.0 for UUSC and m for UUNM.
TEST(JobControlFile, Cases) {
  const struct {
    const char* what;
    std::string file;
    std::int32_t code;
    std::int32_t maxi;
    double sebi;
    double uusc;
    const char* uunm;
  } cases[] = {
      {"as the writer writes it", kJob, 0, 5, 0.003, 1.0, "m         "},
      {"LF only", "MAXI 5\nSEBI 0.003\nSEOX 1\nSEOY 1\nSEOZ 1\nUUSC 1.\nUUNM m\n", 0, 5, 0.003, 1.0, "m         "},
      {"MAXI 0", "MAXI 0\r\n", 2, 0, 0.005, 1.0, "m         "},
      {"MAXI 51", "MAXI 51\r\n", 2, 51, 0.005, 1.0, "m         "},
      {"MAXI 50 is allowed", "MAXI 50\nSEBI 1\nSEOX 1\nSEOY 1\nSEOZ 1\nUUSC 1\nUUNM m\n", 0, 50, 0.001, 0.001,
       "m         "},
      {"*MAXI gives the default", "*MAXI 3\nSEBI 1\nSEOX 1\nSEOY 1\nSEOZ 1\nUUSC 1\nUUNM m\n", 0, 9, 0.001, 0.001,
       "m         "},
      {"values without a point are thousandths", "MAXI 5\nSEBI 5\nSEOX 1\nSEOY 1\nSEOZ 1\nUUSC 1\nUUNM m\n", 0, 5,
       0.005, 0.001, "m         "},
      {"an exponent is taken as written", "MAXI 5\nSEBI 5E2\nSEOX 1\nSEOY 1\nSEOZ 1\nUUSC 2.5D-1\nUUNM m\n", 0, 5,
       500.0, 0.25, "m         "},
      {"any order, MAXI present", "UUNM millimetre\nUUSC 1000.\nSEOZ 3.\nSEOY 2.\nSEOX 1.\nSEBI 0.004\nMAXI 12\n", 0,
       12, 0.004, 1000.0, "millimetre"},
      {"MAXI found below the other lines", "SEBI 0.004\nSEOX 1.\nSEOY 1.\nSEOZ 1.\nUUSC 1.\nUUNM m\nMAXI 7\n", 0, 7,
       0.004, 1.0, "m         "},
      {"a longer token starting with the keyword", "MAXIMUM 7\nSEBIX 1.5\nSEOX 1\nSEOY 1\nSEOZ 1\nUUSC 1\nUUNM m\n", 0,
       7, 1.5, 0.001, "m         "},
      {"the keyword after leading blanks and TABs", " \t MAXI\t\t8\nSEBI 1\nSEOX 1\nSEOY 1\nSEOZ 1\nUUSC 1\nUUNM m\n",
       0, 8, 0.001, 0.001, "m         "},
      {"missing MAXI: 75, and the default is in range", "SEBI 0.004\n", 75, 9, 0.004, 1.0, "m         "},
      {"lower-case keywords are not found", "maxi 5\n", 75, 9, 0.005, 1.0, "m         "},
      {"a value that is not a number is a damaged line",
       "MAXI five\nSEBI 0.0x1\nSEOX 1\nSEOY 1\nSEOZ 1\nUUSC 1\nUUNM m\n", 118, 9, 0.005, 1.0, "m         "},
      {"a damaged line after MAXI ends the reading there",
       "MAXI 5\nSEBI 0.0x1\nSEOX 1\nSEOY 1\nSEOZ 1\nUUSC 1\nUUNM m\n", 118, 5, 0.005, 1.0, "m         "},
      {"only columns 1 to 80 count: a value beyond them is none",
       "MAXI" + std::string(76, ' ') + "7\nSEBI 1\nSEOX 1\nSEOY 1\nSEOZ 1\n", 118, 9, 0.005, 1.0, "m         "},
      {"a value in column 80 still counts",
       "MAXI" + std::string(75, ' ') + "7\nSEBI 1\nSEOX 1\nSEOY 1\nSEOZ 1\nUUSC 1\nUUNM m\n", 0, 7, 0.001, 0.001,
       "m         "},
      {"a long unit name is cut to 10", "MAXI 5\nSEBI 1\nSEOX 1\nSEOY 1\nSEOZ 1\nUUSC 1\nUUNM kilometres\n", 0, 5,
       0.001, 0.001, "kilometres"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new context for each row, so that neither a result code nor a value carries over from the
    // one before.
    Fixture f;
    f.dir.Write("KAVRIN.JCP", c.file);
    KVPARM(*f.ctx);
    EXPECT_EQ(f.ctx->resultCode, c.code);
    EXPECT_EQ(f.ctx->job.MAXI, c.maxi);
    // Compared exactly: a 5 read as thousandths has to give the same double as the literal 0.005.
    EXPECT_EQ(f.ctx->job.SEBI, c.sebi);
    EXPECT_EQ(f.ctx->job.UUSC, c.uusc);
    // The unit name has a fixed width of 10, so m is followed by nine blanks.
    EXPECT_EQ(f.ctx->job.UUNM, c.uunm);
    // This value and r0 have no keyword in the files above and must be the same in all rows,
    // failed ones included.
    EXPECT_EQ(f.ctx->job.calibrationModel, 2);
    EXPECT_EQ(f.ctx->job.r0, 14.0);
    EXPECT_TRUE(f.dir.Exists("KAVRIN.JCP"));  // never deleted by the engine
  }
}

TEST(JobControlFile, MissingFile) {
  Fixture f;
  KVPARM(*f.ctx);
  // A missing job file has its own code; a missing parameter file gives 56.
  EXPECT_EQ(f.ctx->resultCode, 99);
}

TEST(JobControlFile, ValuesOfTheWriter) {
  Fixture f;
  f.dir.Write("KAVRIN.JCP", kJob);
  KVPARM(*f.ctx);
  ASSERT_EQ(f.ctx->resultCode, 0);
  EXPECT_EQ(f.ctx->job.SEOX, 0.01);
  EXPECT_EQ(f.ctx->job.SEOY, 0.02);
  EXPECT_EQ(f.ctx->job.SEOZ, 0.03);
  EXPECT_EQ(f.ctx->job.correctControl, 0);
  // The file stays on disk, so the closed unit is the sign that the reader has finished with it.
  EXPECT_FALSE(f.ctx->units.IsOpen(kUnitJcp));
}

// A parameter file as the input writer writes it, with changes.
std::string Par(const std::string& nsap = "0", const std::string& nptp = "0", const std::string& tail = "") {
  std::string p = EngineTestDir::ParameterFile();
  // Swaps the 14 characters of keyword and value for a field of the same width: 147 becomes NPTP,
  // seven blanks and 147. The value may have at most 10 characters, since the unsigned difference
  // would wrap beyond that.
  p.replace(p.find("NSAP         0"), 14, "NSAP" + std::string(10 - nsap.size(), ' ') + nsap);
  p.replace(p.find("NPTP         0"), 14, "NPTP" + std::string(10 - nptp.size(), ' ') + nptp);
  // The tail follows the MSSZ line, so calibration lines come below all others, where the forward
  // search for integers can reach CAMN.
  return p + tail;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  // Changes the first occurrence. The text must be there: otherwise find returns npos and replace
  // throws std::out_of_range.
  s.replace(s.find(from), from.size(), to);
  return s;
}

std::string Remove(std::string s, const std::string& lineStart) {
  const std::size_t at = s.find(lineStart);
  // Erases up to and including the line feed, so no blank line is left. The search is not tied to
  // the start of a line, so the text must not occur earlier in the file.
  s.erase(at, s.find('\n', at) + 1 - at);
  return s;
}

// A negative standard error switches its group off and 0 leaves it on, so here CALH alone is
// active, which gives 2 unknowns.
const std::string kCal =
    "CALK          -1.000    Principal Distance Standard Error\r\n"
    "CALH           0.000    Principal Point Standard Error\r\n"
    "CALR          -1.000    Radial Distortion Standard Error\r\n"
    "CALA          -1.000    Affine Deformation Standard Error\r\n"
    "CAMN         4          Camera number\r\n";
// CALA stays at -1 and the other three are on, which together makes 5 calibration unknowns.
const std::string kCalAllOn =
    "CALK           0.010\r\nCALH           0.005\r\nCALR           0.001\r\nCALA          -1.000\r\nCAMN         "
    "4\r\n";

// The sizes in the rows follow from two sums: the last calibration column is 1 + ncal, and the
// border is 1 + ncal + NPTP with 151 as its limit. So 1 + 5 + 145 = 151 passes, while 1 + 5 + 147
// = 153 gives code 6. Rows with border 0 fail before the size is set.
TEST(ParameterFile, Cases) {
  const struct {
    const char* what;
    std::string file;
    std::int32_t code;
    std::int32_t ncal;
    std::int32_t lastCal;
    std::int32_t border;
  } cases[] = {
      {"as the writer writes it", Par(), 0, 0, 1, 1},
      {"LF only", EngineTestDir::ParameterFile("\n"), 0, 0, 1, 1},
      {"NBPP above NBLD", Replace(Par(), "NBPP         2", "NBPP        99"), 0, 0, 1, 1},
      {"NSAP 1 with only CALH on", Par("1", "0", kCal), 0, 2, 3, 3},
      {"NSAP 1 with all switches on and NPTP 147", Par("1", "147", kCalAllOn), 6, 5, 6, 153},
      {"NSAP 1 with all switches on and NPTP 145", Par("1", "145", kCalAllOn), 0, 5, 6, 151},
      {"NSAP 2", Par("2"), 3, 0, 1, 0},
      {"NPTP 150 is the largest", Par("0", "150"), 0, 0, 1, 151},
      // The border size (at least NPTP + 1) is tested first, so 66 cannot occur.
      {"NPTP 151", Par("0", "151"), 6, 0, 1, 152},
      {"NBLD 1000 is the largest", Replace(Par(), "NBLD         2", "NBLD      1000"), 0, 0, 1, 1},
      {"NBLD 1001", Replace(Par(), "NBLD         2", "NBLD      1001"), 50, 0, 1, 1},
      // Missing keywords: 75 with the default; a later code replaces it.
      {"missing MSSX", Remove(Par(), "MSSX"), 75, 0, 1, 1},
      {"missing MSSX and NBLD 1001", Replace(Remove(Par(), "MSSX"), "NBLD         2", "NBLD      1001"), 50, 0, 1, 1},
      {"missing CTLT", Remove(Par(), "CTLT"), 75, 0, 1, 1},
      // GET_INT searches on from the line last read, never from the top.
      {"NBPP before NBLD", "NBPP 2\nNBLD 2\nNOPP 2\nBAND 12\nNSAP 0\nNPTP 0\nNWGP 0\nCTLT 1\nMSSX 1\nMSSY 1\nMSSZ 1\n",
       75, 0, 1, 0},
      {"CAMN above CALR is not found", Par("1", "0", "CAMN 4\r\n" + kCalAllOn.substr(0, kCalAllOn.find("CAMN"))), 75, 5,
       6, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.dir.Write("KAVRIN.PAR", c.file);
    // A value that no border can have, so a successful call that forgets to set it is noticed.
    std::int32_t border = -99;
    KVREXC(*f.ctx, border);
    EXPECT_EQ(f.ctx->resultCode, c.code);
    EXPECT_EQ(f.ctx->par.ncal, c.ncal);
    EXPECT_EQ(f.ctx->par.lastCalibrationColumn, c.lastCal);
    EXPECT_EQ(f.ctx->par.borderSize, c.border);
    // Holds for failed reads too, because both columns start from the state without calibration.
    EXPECT_EQ(f.ctx->par.firstPointColumn, c.lastCal + 1);
    // The output argument counts only on success; after a failure the test asks nothing of it.
    if (c.code == 0) {
      EXPECT_EQ(border, c.border);
    }
    // Read and deleted, or deleted by the close that every failure runs.
    EXPECT_FALSE(f.dir.Exists("KAVRIN.PAR"));
  }
}

TEST(ParameterFile, ValuesOfTheWriter) {
  Fixture f;
  f.dir.Write("KAVRIN.PAR", Par("1", "6", kCal));
  std::int32_t border = 0;
  KVREXC(*f.ctx, border);
  ASSERT_EQ(f.ctx->resultCode, 0);
  const ParameterValues& p = f.ctx->par;
  EXPECT_EQ(p.NBLD, 2);
  EXPECT_EQ(p.NBPP, 3);  // stored one above the file's value
  EXPECT_EQ(p.NOPP, 3);
  EXPECT_EQ(p.BAND, 12);
  EXPECT_EQ(p.NSAP, 1);
  EXPECT_EQ(p.NPTP, 6);
  EXPECT_EQ(p.NWGP, 7);
  // The codes stand in the order of the WGRP lines, and the unused places are 0.
  const std::int32_t codes[16] = {1, 2, 12, 3, 13, 23, 123, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p.groupCode[static_cast<std::size_t>(i)], codes[i]) << i;
  // Index 2 belongs to code 12, whose line gives the factors 1, 1 and 0; index 6 further down
  // belongs to code 123.
  EXPECT_EQ(p.groupFactor[2][0], 1.0);
  EXPECT_EQ(p.groupFactor[2][1], 1.0);
  EXPECT_EQ(p.groupFactor[2][2], 0.0);
  EXPECT_EQ(p.groupFactor[6][2], 1.0);
  EXPECT_EQ(p.CTLT, 1);
  EXPECT_EQ(p.MSSX, 1000.5);
  EXPECT_EQ(p.MSSY, 2000.25);
  EXPECT_EQ(p.MSSZ, -10.125);
  EXPECT_EQ(p.CALK, -1.0);
  EXPECT_EQ(p.CALH, 0.0);
  EXPECT_EQ(p.CALR, -1.0);
  EXPECT_EQ(p.CALA, -1.0);
  EXPECT_EQ(p.CAMN, 4);
  EXPECT_EQ(p.firstCalibrationColumn, 2);
  // Column 1 comes first, the two CALH unknowns take columns 2 and 3, and the points start at 4.
  EXPECT_EQ(p.firstPointColumn, 4);
  // 1 + 2 calibration unknowns + 6 point parameters = 9.
  EXPECT_EQ(border, 9);
  // Columns of a point's reduced equations, from NBPP as read (2).
  EXPECT_EQ(p.schreiberRhsColumn, 19);
  EXPECT_EQ(p.schreiberFactorColumn, 20);
  // Three columns after the factor's first one, so the factor has columns 20 to 22.
  EXPECT_EQ(p.schreiberBorderColumn, 23);
}

TEST(ParameterFile, WithoutCalibrationTheSwitchesAreOff) {
  Fixture f;
  // Lines for a calibration that NSAP 0 does not ask for are not read.
  f.dir.Write("KAVRIN.PAR", Par("0", "0", kCalAllOn));
  std::int32_t border = 0;
  KVREXC(*f.ctx, border);
  ASSERT_EQ(f.ctx->resultCode, 0);
  // Off is stored as -1, the value a file would use, even though the unread lines hold positive
  // numbers.
  EXPECT_EQ(f.ctx->par.CALK, -1.0);
  EXPECT_EQ(f.ctx->par.CALH, -1.0);
  EXPECT_EQ(f.ctx->par.CALR, -1.0);
  EXPECT_EQ(f.ctx->par.CAMN, 0);
}

TEST(ParameterFile, MissingFileAndAbsurdSizes) {
  Fixture f;
  std::int32_t border = 0;
  KVREXC(*f.ctx, border);
  EXPECT_EQ(f.ctx->resultCode, 56);
  // Sizes at the ends of the integer range do not wrap around.
  Fixture g;
  // The value now ends one column further right than the writer puts it; the reader takes it as a
  // token and not from fixed columns.
  std::string absurd = Replace(Par(), "NPTP         0", "NPTP 2147483647");
  absurd = Replace(absurd, "NBPP         2", "NBPP 2147483647");
  absurd = Replace(absurd, "NOPP         2", "NOPP 2147483647");
  absurd = Replace(absurd, "NBLD         2", "NBLD -2147483648");
  g.dir.Write("KAVRIN.PAR", absurd);
  KVREXC(*g.ctx, border);
  // The border test comes before the one of NBLD, so the code is 6 in spite of the negative photo
  // count.
  EXPECT_EQ(g.ctx->resultCode, 6);
  // NBPP is stored one above the file's value, and this addition must stop at the largest integer.
  EXPECT_EQ(g.ctx->par.NBPP, INT32_MAX);
  // The border adds 1 to NPTP and has to stop at the limit too; a wrapped negative size would slip
  // under the upper bound.
  EXPECT_EQ(g.ctx->par.borderSize, INT32_MAX);
}

// The calls depend on each other, as each leaves the unit at the line it found and the next
// integer search goes on from there.
TEST(KeywordGetters, IntegerSearchGoesOnRealAndSymbolStartAtTheTop) {
  Fixture f;
  f.dir.Write("KAVRIN.JCP", "AAAA 1\nBBBB 2.\nAAAA 3\nCCCC x\n");
  // The getters work on a unit that is already open; KVPARM and KVREXC open theirs themselves.
  ASSERT_TRUE(
      f.ctx->units.Open(kUnitJcp, "KAVRIN.JCP", UnitAccess::Sequential, UnitForm::Formatted, 0, UnitStatus::Old));
  EXPECT_EQ(GET_INT(*f.ctx, kUnitJcp, "AAAA", -1), 1);
  // The first AAAA line is used up, so the same call now finds the third line.
  EXPECT_EQ(GET_INT(*f.ctx, kUnitJcp, "AAAA", -1), 3);     // forward
  // The BBBB line lies above the current position, which only a search from the top can find.
  EXPECT_EQ(GET_REAL(*f.ctx, kUnitJcp, "BBBB", -1), 2.0);  // from the top
  EXPECT_EQ(GET_INT(*f.ctx, kUnitJcp, "AAAA", -1), 3);     // on from the BBBB line
  EXPECT_EQ(GET_SYMBOL(*f.ctx, kUnitJcp, "CCCC", "d"), "x         ");
  EXPECT_EQ(f.ctx->resultCode, 0);
  // A keyword that is not found returns the caller's default and sets code 75; the check just
  // above shows that no earlier call had set it.
  EXPECT_EQ(GET_INT(*f.ctx, kUnitJcp, "AAAA", -7), -7);  // nothing below CCCC
  EXPECT_EQ(f.ctx->resultCode, 75);
  // The default is padded to 10 characters like a value from the file.
  EXPECT_EQ(GET_SYMBOL(*f.ctx, kUnitJcp, "DDDD", "dflt"), "dflt      ");
}

}  // namespace
}  // namespace kavrin
