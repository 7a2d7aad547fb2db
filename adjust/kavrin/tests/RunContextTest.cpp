/*
 * Checks how a run ends and what it leaves on disk, then the error texts and the file units
 * underneath. The run tests fill a test directory, open units through a context, and end the run
 * by an error code, a plain close, a math error or a cancel flag. They then compare the stored
 * result code and the exact set of file names left, so a forgotten file fails as surely as a lost
 * one. The last tests need no context: they look up texts by code and drive a unit table directly.
 */
#include "adjust/kavrin/RunContext.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "adjust/common/ResultText.h"
#include "adjust/kavrin/tests/EngineTestDir.h"

namespace kavrin {
namespace {

using kavrin_test::EngineTestDir;

// Member order matters: the context is destroyed before the directory object, so units still open
// at the end of a test go first. The constructor sets the directory in the options before it
// builds the context from them.
struct Fixture {
  EngineTestDir dir;
  RunOptions options;
  std::unique_ptr<RunContext> ctx;
  Fixture() {
    options.engineDirectory = dir.Path();
    ctx = std::make_unique<RunContext>(options);
  }
  // Every file a run can leave, with the units open as in the middle of a run.
  void CreateRunFiles() {
    // These files must exist before the opens below, because status Old does not create a file.
    // The PAR and MSG files get no unit here, so the close has to remove them without one.
    for (const char* n :
         {"KAVRIN.JCP", "KAVRIN.PAR", "KAVRIN.GPS", "KAVRIN.IMS", "KAVRIN.OR", "KAVRIN.MSG", "KAVRIN.MSG.TMP"}) {
      dir.Write(n, "x\r\n");
    }
    // A failed ASSERT returns from this helper only; the calling test still runs on, with fewer
    // units open.
    UnitTable& u = ctx->units;
    ASSERT_TRUE(u.Open(kUnitGps, "KAVRIN.GPS", UnitAccess::Sequential, UnitForm::Formatted, 0, UnitStatus::Old));
    ASSERT_TRUE(u.Open(kUnitIms, "KAVRIN.IMS", UnitAccess::Sequential, UnitForm::Formatted, 0, UnitStatus::Old));
    ASSERT_TRUE(u.Open(kUnitOr, "KAVRIN.OR", UnitAccess::Direct, UnitForm::Unformatted, 234, UnitStatus::Old));
    ASSERT_TRUE(u.Open(kUnitGpu, "KAVRIN.GPU", UnitAccess::Sequential, UnitForm::Unformatted, 0, UnitStatus::Replace));
    ASSERT_TRUE(u.Open(kUnitOru, "KAVRIN.ORU", UnitAccess::Direct, UnitForm::Unformatted, 234, UnitStatus::Replace));
    for (int unit : {kUnitSchreiber, kUnitPointWork}) {
      ASSERT_TRUE(u.Open(unit, "", UnitAccess::Sequential, UnitForm::Unformatted, 0, UnitStatus::Replace));
    }
    for (int unit : {kUnitBand, kUnitBorder}) {
      ASSERT_TRUE(u.Open(unit, "", UnitAccess::Direct, UnitForm::Unformatted, 64, UnitStatus::Replace));
    }
    ASSERT_TRUE(u.Open(kUnitAdj, "KAVRIN.ADJ", UnitAccess::Stream, UnitForm::Unformatted, 0, UnitStatus::Replace));
    // Six bytes, so that a later size of 6 shows that closing neither emptied nor rewrote the
    // result file.
    ASSERT_TRUE(u.WriteStream(kUnitAdj, "header", 6));
  }
};

TEST(RunContext, ErrexitStoresTheLastCodeAndClosesTheRun) {
  Fixture f;
  f.CreateRunFiles();
  ERREXIT(*f.ctx, 75);
  EXPECT_TRUE(Failed(*f.ctx));
  EXPECT_EQ(f.ctx->resultCode, 75);
  // Only the job control file is left.
  EXPECT_EQ(f.dir.Names(), (std::set<std::string>{"KAVRIN.JCP"}));
  // This second call meets a run whose units are closed and whose files are gone, and must still
  // store its code.
  ERREXIT(*f.ctx, 50);  // a later code replaces an earlier one
  EXPECT_EQ(f.ctx->resultCode, 50);
  EXPECT_EQ(f.dir.Names(), (std::set<std::string>{"KAVRIN.JCP"}));
}

TEST(RunContext, CloseTwiceChangesNothingAndKeepsTheResultOnSuccess) {
  Fixture f;
  f.CreateRunFiles();
  // No error code was stored, so the result file stays; after ERREXIT it would be removed along
  // with the rest.
  KavrinClose(*f.ctx);
  const std::set<std::string> after = f.dir.Names();
  EXPECT_EQ(after, (std::set<std::string>{"KAVRIN.JCP", "KAVRIN.ADJ"}));
  EXPECT_EQ(f.dir.Size("KAVRIN.ADJ"), 6);
  KavrinClose(*f.ctx);
  EXPECT_EQ(f.dir.Names(), after);
  EXPECT_EQ(f.dir.Size("KAVRIN.ADJ"), 6);
}

TEST(RunContext, FailureCodeRemovesAResultFileClosedBefore) {
  Fixture f;
  f.CreateRunFiles();
  // With the unit closed beforehand, ERREXIT cannot rely on an open unit to find the result file
  // it must remove.
  f.ctx->units.Close(kUnitAdj, false);
  ERREXIT(*f.ctx, 4);
  EXPECT_FALSE(f.dir.Exists("KAVRIN.ADJ"));
}

TEST(RunContext, CloseFollowsTheCurrentUnitsOfTheLaterPasses) {
  Fixture f;
  f.CreateRunFiles();
  // After the first pass the points come from the working file only and the
  // records from the working copy.
  f.ctx->units.Close(kUnitGps, true);
  // From here 0 means that no unit holds the point file, and the close has to accept that.
  f.ctx->pointFileUnit = 0;
  f.ctx->units.Close(kUnitOr, true);
  f.ctx->observationFileUnit = kUnitOru;
  KavrinClose(*f.ctx);
  EXPECT_EQ(f.dir.Names(), (std::set<std::string>{"KAVRIN.JCP", "KAVRIN.ADJ"}));
}

TEST(RunContext, SquareRootFlagsBadArguments) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The limit is exact: -1e-300 is flagged although it is tiny, while -0.0 passes because it is
  // not below zero. Infinity counts as bad too. A flagged argument yields 0.0, so no NaN or
  // infinity travels on until the check is made.
  const struct {
    double x;
    double root;
    bool flagged;
  } cases[] = {{4.0, 2.0, false}, {0.0, 0.0, false}, {-0.0, 0.0, false}, {1e-300, 1e-150, false}, {-1e-300, 0.0, true},
               {-4.0, 0.0, true}, {nan, 0.0, true},  {inf, 0.0, true},   {-inf, 0.0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    // A fresh context for each case: a flag left over from -1e-300 could otherwise hide a missing
    // one in the later rows, which all expect it.
    Fixture f;
    EXPECT_EQ(KavrinSqrt(*f.ctx, c.x), c.root);
    EXPECT_EQ(f.ctx->mathErrorFlag != 0, c.flagged);
    // The root only raises the flag; this separate check turns it into code 103, and leaves 0 when
    // nothing was flagged.
    KavrinMathErrorCheck(*f.ctx, "Kavrin11", 175);
    EXPECT_EQ(f.ctx->resultCode, c.flagged ? 103 : 0);
  }
}

TEST(RunContext, MathErrorEndsTheRunWithoutAResultFile) {
  Fixture f;
  f.CreateRunFiles();
  KavrinSqrt(*f.ctx, -2.0);
  KavrinMathErrorCheck(*f.ctx, "Boinvrt", 634);
  EXPECT_EQ(f.ctx->resultCode, 103);
  // Routine name and line number are those handed to the check, not the place of the failed root.
  // The padding spaces are part of the expected text.
  EXPECT_EQ(f.ctx->mathErrorText, " Math error     33 in Boinvrt    at line    634");
  EXPECT_LE(f.ctx->mathErrorText.size(), 80u);
  EXPECT_EQ(f.dir.Names(), (std::set<std::string>{"KAVRIN.JCP"}));
}

TEST(RunContext, CancelFlagEndsTheRunWith85) {
  Fixture f;
  std::atomic<bool> cancel{false};
  f.options.cancel = &cancel;
  // The context is rebuilt so that it sees the cancel flag, and the files are created afterwards
  // because their units belong to the new context.
  f.ctx = std::make_unique<RunContext>(f.options);
  f.CreateRunFiles();
  // A lowered flag must leave the run untouched; only then does the missing result file below
  // prove the effect of the cancel.
  EXPECT_FALSE(KavrinCheckInterrupt(*f.ctx));
  EXPECT_EQ(f.ctx->resultCode, 0);
  cancel = true;
  EXPECT_TRUE(KavrinCheckInterrupt(*f.ctx));
  EXPECT_EQ(f.ctx->resultCode, 85);
  EXPECT_FALSE(f.dir.Exists("KAVRIN.ADJ"));
  // Without a cancel flag nothing is ever cancelled.
  Fixture g;
  EXPECT_FALSE(KavrinCheckInterrupt(*g.ctx));
}

TEST(ResultText, TableAsTheUserInterfaceShowsIt) {
  const struct {
    std::int32_t code;
    const char* text;
  } cases[] = {
      {2, "KVPARM  Wrong Number Of Iterations Requested ( < 1, > 50)"},
      {3, "KVREXC  More Than One Camera to Calibrate"},
      {7, "?|!! Unkown Error ?|!!"},
      {-1, "?|!! Unkown Error ?|!!"},
      {50, "KVREXC  More Than 30 Photos in the Block"},
      {60, "        Missing Project Name"},
      {75, "GET_INT, GET_REAL, GET_SYMBOL  Parameter Missing in KAVRIN.JCP"},
      {93, "DIALOG  Can Not Open KAVRIN.GPS"},
      {103, "Math error"},
      {112, "KVINIT  Memory Shortage, Can not Allocate Camera Queue"},
      {113, "KVNEBL  Coupling Outside the Band Width"},
      {114, "KAVRIN  Write Error on an Engine File"},
      {115, "KVROBS  Incomplete Line in KAVRIN.IMS"},
      {116, "KVRPTN  Incomplete Line in KAVRIN.GPS"},
      {117, "KVREXC  Sizes in KAVRIN.PAR Do Not Fit the Input Files"},
      {118, "KVPARM  Damaged Line in KAVRIN.JCP"},
      {119, "KVREXC  Damaged Line in KAVRIN.PAR"},
      {120, "?|!! Unkown Error ?|!!"},  // the loader's own failure, never the engine's
      {121, "KVROG   Damaged Record in KAVRIN.OR"},
      {122, "?|!! Unkown Error ?|!!"},
  };
  // Compared character by character, including the spaces that align the texts.
  for (const auto& c : cases) EXPECT_STREQ(ResultText(c.code), c.text) << c.code;
  // The table ends with the pair for unknown codes, and lists each code once.
  auto table = KavrinErrorTexts();
  EXPECT_EQ(table.back().code, 0);
  std::set<std::int32_t> codes;
  for (const auto& e : table) EXPECT_TRUE(codes.insert(e.code).second) << e.code;
  // The closing pair is counted, so there are 86 real codes; each added code raises this number by
  // one.
  EXPECT_EQ(table.size(), 87u);
}

TEST(UnitTable, TextLinesWithEitherLineEnd) {
  EngineTestDir dir;
  // Five lines: the doubled line end gives an empty one, and "last" counts although nothing
  // terminates it. End comes only with the sixth read.
  dir.Write("a.txt", "one\r\ntwo\nthree\r\n\r\nlast");
  UnitTable units(dir.Path());
  ASSERT_TRUE(units.Open(12, "a.txt", UnitAccess::Sequential, UnitForm::Formatted, 0, UnitStatus::Old));
  std::string line;
  for (const char* expected : {"one", "two", "three", "", "last"}) {
    ASSERT_EQ(units.ReadLine(12, line), IoResult::Ok);
    EXPECT_EQ(line, expected);
  }
  EXPECT_EQ(units.ReadLine(12, line), IoResult::End);
  ASSERT_TRUE(units.Rewind(12));
  ASSERT_EQ(units.ReadLine(12, line), IoResult::Ok);
  EXPECT_EQ(line, "one");
  // Missing files, directories and bad unit numbers do not open.
  EXPECT_FALSE(units.Open(13, "missing.txt", UnitAccess::Sequential, UnitForm::Formatted, 0, UnitStatus::Old));
  ::mkdir(dir.File("sub").c_str(), 0755);
  EXPECT_FALSE(units.Open(13, "sub", UnitAccess::Sequential, UnitForm::Formatted, 0, UnitStatus::Old));
  ::rmdir(dir.File("sub").c_str());
  // The file exists, so only the unit number can be the reason for the refusal.
  EXPECT_FALSE(units.Open(100, "a.txt", UnitAccess::Sequential, UnitForm::Formatted, 0, UnitStatus::Old));
  EXPECT_FALSE(units.IsOpen(13));
  EXPECT_EQ(UnitTable::DefaultName(15), "FOR015");
}

TEST(UnitTable, DirectRecordsBeyondTheFileEnd) {
  EngineTestDir dir;
  // Records count from 1. Record 1 is bytes 0 to 233; record 2 starts at 234 but has only 100
  // bytes, hence Error; record 3 would start at 468, past the size of 334, hence End.
  dir.Write("KAVRIN.OR", std::string(234, 'r') + std::string(100, 's'));  // one and a part
  UnitTable units(dir.Path());
  ASSERT_TRUE(units.Open(14, "KAVRIN.OR", UnitAccess::Direct, UnitForm::Unformatted, 234, UnitStatus::Old));
  char buffer[234];
  EXPECT_EQ(units.ReadDirect(14, 1, buffer, 234), IoResult::Ok);
  EXPECT_EQ(buffer[233], 'r');
  EXPECT_EQ(units.ReadDirect(14, 2, buffer, 234), IoResult::Error);  // cut short
  EXPECT_EQ(units.ReadDirect(14, 3, buffer, 234), IoResult::End);
  EXPECT_EQ(units.ReadDirect(14, 0, buffer, 234), IoResult::Error);
  // One byte more than the record length must be refused before anything is copied, as the buffer
  // holds just 234.
  EXPECT_EQ(units.ReadDirect(14, 1, buffer, 235), IoResult::Error);
}

}  // namespace
}  // namespace kavrin
