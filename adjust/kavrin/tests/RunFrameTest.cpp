/*
 * Runs the engine on a directory filled with input files, then checks the return code, the report
 * and the names of the files left behind. A test that has to look inside or disturb a run sets
 * options.test.onPhase, which the run calls at each phase with its live RunContext. Most of these
 * hooks act in the Iterate phase, when the input has been read and the units are open. The
 * directory listing afterwards shows whether the cleanup worked, since input and work files have
 * to be gone and KAVRIN.JCP has to stay.
 */
#include "adjust/kavrin/RunFrame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "adjust/common/ResultText.h"
#include "adjust/kavrin/Kavrin.h"
#include "adjust/kavrin/tests/EngineTestDir.h"

namespace kavrin {
namespace {

using kavrin_test::EngineTestDir;

// Shortcut for tests that need neither a hook nor a cancel flag. A null report is passed on as it
// is, so the return code is then the only result.
int RunIn(const EngineTestDir& dir, RunReport* report = nullptr) {
  RunOptions options;
  options.engineDirectory = dir.Path();
  return Run(options, report);
}

TEST(RunFrame, MissingInputFileEndsTheRunAndTheOthersAreDeletedAllTheSame) {
  const struct {
    const char* missing;
    int code;
  } cases[] = {{"KAVRIN.GPS", 93}, {"KAVRIN.IMS", 94}, {"KAVRIN.OR", 95}, {"KAVRIN.JCP", 99}, {"KAVRIN.PAR", 56}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    EngineTestDir dir;
    dir.WriteInput();
    ::unlink(dir.File(c.missing).c_str());
    EXPECT_EQ(RunIn(dir), c.code);
    std::set<std::string> left = dir.Names();
    std::set<std::string> expected;
    // KAVRIN.JCP outlives even a failed run, so it is expected unless this case removed it. With
    // KAVRIN.JCP as the missing file the directory must end up empty.
    if (std::strcmp(c.missing, "KAVRIN.JCP") != 0) expected.insert("KAVRIN.JCP");
    EXPECT_EQ(left, expected);
  }
}

TEST(RunFrame, CompleteRunLeavesTheResultAndTheJobControlFile) {
  for (bool crlf : {true, false}) {
    EngineTestDir dir;
    const kavrin_test::InputLayout layout = dir.WriteInput(crlf);
    RunOptions options;
    options.engineDirectory = dir.Path();
    std::vector<std::pair<RunPhase, std::int32_t>> phases;
    options.test.onPhase = [&](RunContext& ctx, RunPhase phase, std::int32_t pass) {
      // Recorded before the filter below, so the list holds the phases in full and can be compared
      // with the expected order after the run.
      phases.emplace_back(phase, pass);
      if (phase != RunPhase::Iterate) return;
      // The run got this far with every file open and every value read.
      EXPECT_TRUE(ctx.units.IsOpen(kUnitIms));
      EXPECT_TRUE(ctx.units.IsOpen(kUnitOr));
      EXPECT_TRUE(ctx.units.IsOpen(kUnitGpu));
      EXPECT_TRUE(ctx.units.IsOpen(kUnitOru));
      EXPECT_TRUE(ctx.units.IsOpen(kUnitSchreiber));
      EXPECT_TRUE(ctx.units.IsOpen(kUnitPointWork));
      // These two text inputs are read and closed before the passes begin. KAVRIN.PAR is also
      // deleted by then, as checked below, while KAVRIN.JCP stays on disk.
      EXPECT_FALSE(ctx.units.IsOpen(kUnitJcp));
      EXPECT_FALSE(ctx.units.IsOpen(kUnitPar));
      EXPECT_EQ(ctx.units.FileName(kUnitSchreiber), "FOR017");
      EXPECT_EQ(ctx.units.FileName(kUnitGpu), "KAVRIN.GPU");
      EXPECT_EQ(ctx.units.FileName(kUnitOru), "KAVRIN.ORU");
      EXPECT_EQ(ctx.job.MAXI, 5);
      EXPECT_EQ(ctx.job.SEOZ, 0.03);
      EXPECT_EQ(ctx.par.MSSX, layout.mss[0]);
      EXPECT_EQ(ctx.par.borderSize, 1);
      EXPECT_FALSE(dir.Exists("KAVRIN.PAR"));
      // Message fields 1 and 2 hold the banner and the version line.
      const char* banner = ctx.message.Field(1);
      EXPECT_EQ(banner[0], ' ');
      // The leading blank takes index 0 and the 67 title characters take 1 to 67, which puts the
      // terminator at 68.
      EXPECT_EQ(banner[68], '\0');
      EXPECT_EQ(std::strlen(kBannerTitle), 67u);
      EXPECT_EQ(std::string(banner + 1, 67), kBannerTitle);
      EXPECT_STREQ(ctx.message.Field(2), " Version 4.76 ");
      // The text ends after 14 characters, yet index 127 is still a blank: the terminator does not
      // replace the blank padding behind it.
      EXPECT_EQ(ctx.message.Field(2)[127], ' ');
      EXPECT_STREQ(ctx.message.Field(3), " ");
    };
    RunReport report;
    EXPECT_EQ(kavrin::Run(options, &report), 0);
    EXPECT_EQ(report.code, 0);
    // A block without noise: the first update finds nothing to correct, so
    // the second pass is the final one.
    const std::vector<std::pair<RunPhase, std::int32_t>> expected = {
        {RunPhase::Init, 0},   {RunPhase::Iterate, 0}, {RunPhase::PassStart, 0}, {RunPhase::Solved, 1},
        {RunPhase::Update, 1}, {RunPhase::Updated, 1}, {RunPhase::AdjOpen, 1},   {RunPhase::PassStart, 1},
        {RunPhase::Solved, 2}, {RunPhase::Results, 2}};
    EXPECT_EQ(phases, expected);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.ADJ", "KAVRIN.JCP"}));
  }
}

TEST(RunFrame, TwoCalibratedCamerasEndWithCode3) {
  EngineTestDir dir;
  dir.WriteInput();
  std::string par = EngineTestDir::ParameterFile();
  // Both strings have 14 characters, so the rest of the file keeps its position. If the parameter
  // file no longer held this text, find would return npos and replace would throw instead of
  // testing an unchanged file.
  par.replace(par.find("NSAP         0"), 14, "NSAP         2");
  dir.Write("KAVRIN.PAR", par);
  EXPECT_EQ(RunIn(dir), 3);
  EXPECT_STREQ(ResultText(3), "KVREXC  More Than One Camera to Calibrate");
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.JCP"}));
}

TEST(RunFrame, MathErrorWithAnOpenResultFileLeavesNoResultFile) {
  EngineTestDir dir;
  dir.WriteInput();
  RunOptions options;
  options.engineDirectory = dir.Path();
  options.test.onPhase = [](RunContext& ctx, RunPhase phase, std::int32_t) {
    if (phase != RunPhase::Iterate) return;
    // Opens the result file long before the run would, so that the error strikes while it is open
    // and partly written. ASSERT_TRUE leaves only this lambda, which must therefore return void.
    ASSERT_TRUE(
        ctx.units.Open(kUnitAdj, "KAVRIN.ADJ", UnitAccess::Stream, UnitForm::Unformatted, 0, UnitStatus::Replace));
    ASSERT_TRUE(ctx.units.WriteStream(kUnitAdj, "partial", 7));
    // The root of a negative number provides the math error, and the check that follows ends the
    // run with 103. The routine name and the number 175 given to the check come back in the report
    // text.
    KavrinSqrt(ctx, -1.0);
    KavrinMathErrorCheck(ctx, "Kavrin11", 175);
  };
  RunReport report;
  EXPECT_EQ(kavrin::Run(options, &report), 103);
  EXPECT_EQ(report.mathErrorText, " Math error     33 in Kavrin11   at line    175");
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.JCP"}));
}

TEST(RunFrame, CancelBeforeTheRunEndsWith85) {
  EngineTestDir dir;
  dir.WriteInput();
  std::atomic<bool> cancel{true};
  RunOptions options;
  options.engineDirectory = dir.Path();
  options.cancel = &cancel;
  // The flag is set from the start, and this hook makes the run look at it in Iterate, after the
  // files have been opened. The code 85 and the cleanup are therefore tested together.
  options.test.onPhase = [](RunContext& ctx, RunPhase phase, std::int32_t) {
    if (phase == RunPhase::Iterate) KavrinCheckInterrupt(ctx);
  };
  EXPECT_EQ(kavrin::Run(options), 85);
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.JCP"}));
}

// Changes the current directory for one scope.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::string& dir) {
    char buffer[4096];
    // The old directory is kept for the destructor, with the root as fallback when getcwd fails.
    // The checks here are EXPECT because gtest's fatal assertions cannot be used in a constructor
    // or destructor.
    old_ = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
    EXPECT_EQ(::chdir(dir.c_str()), 0);
  }
  ~CurrentDirectory() { EXPECT_EQ(::chdir(old_.c_str()), 0); }

 private:
  std::string old_;
};

TEST(RunFrame, RunTouchesNothingOutsideItsEngineDirectory) {
  EngineTestDir elsewhere;
  EngineTestDir dir;
  dir.WriteInput();
  elsewhere.Write("KAVRIN.PAR", "NBLD 1\n");  // would be deleted if the run used the current directory
  // Declared after both test directories, so it is destroyed first and the process has left the
  // directory before that directory's own object goes. The current directory belongs to the whole
  // process, not to one thread.
  CurrentDirectory cd(elsewhere.Path());
  std::string engine = dir.Path();
  RunOptions options;
  options.engineDirectory = engine;
  options.test.onPhase = [](RunContext& ctx, RunPhase phase, std::int32_t) {
    if (phase == RunPhase::Iterate) ERREXIT(ctx, 4);  // a failing run deletes the most
  };
  EXPECT_EQ(kavrin::Run(options), 4);
  EXPECT_EQ(elsewhere.Names(), (std::set<std::string>{"KAVRIN.PAR"}));
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.JCP"}));
}

TEST(RunFrame, ExportedEntryRunsInTheCurrentDirectory) {
  EngineTestDir dir;
  dir.WriteInput();
  CurrentDirectory cd(dir.Path());
  EXPECT_EQ(kavrin_main(12345), 0);
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"KAVRIN.ADJ", "KAVRIN.JCP"}));
  // 93 is the code for a missing KAVRIN.GPS, although the other inputs consumed by the first run
  // are gone as well.
  EXPECT_EQ(kavrin_main(0), 93);  // the job control file is all that was left
}

TEST(RunFrame, TwoRunsOnTwoThreadsDoNotInterfere) {
  EngineTestDir a, b;
  const kavrin_test::InputLayout layoutA = a.WriteInput();
  b.WriteInput(false);
  // The values differ from those of the first directory, for example MAXI 7 against 5 and SEBI
  // 0.004 against 0.003, so a value leaking from one run into the other would show.
  b.Write("KAVRIN.JCP", "SEBI 0.004\nSEOX 1.\nSEOY 2.\nSEOZ 3.\nUUNM mm\nUUSC 1.\nMAXI 7\n");
  // Another block mass centre moves points and photos alike.
  std::string par = b.Read("KAVRIN.PAR");
  // The 16 characters after the keyword are replaced by 16 others, which keeps the line length.
  // Adding 4 skips the keyword itself.
  par.replace(par.find("MSSX") + 4, 16, "          -3.000");
  b.Write("KAVRIN.PAR", par);
  std::latch together(2);  // both runs stand in their passes at the same time
  auto run = [&together](const EngineTestDir& dir, int* maxi, double* mssx, double* sebi) {
    RunOptions options;
    options.engineDirectory = dir.Path();
    options.test.onPhase = [&](RunContext& ctx, RunPhase phase, std::int32_t) {
      if (phase != RunPhase::Iterate) return;
      // The latch counts down once per run and cannot be reused, so this relies on Iterate
      // occurring exactly once in each. A run that failed earlier would leave the other one
      // waiting. The values are read after the wait, when both contexts are filled.
      together.arrive_and_wait();
      *maxi = ctx.job.MAXI;
      *mssx = ctx.par.MSSX;
      *sebi = ctx.job.SEBI;
    };
    return kavrin::Run(options);
  };
  int maxiA = 0, maxiB = 0, codeA = -1, codeB = -1;
  double mssxA = 0, mssxB = 0, sebiA = 0, sebiB = 0;
  // Each thread writes only its own variables, and they are read after both joins, so no lock is
  // needed.
  std::thread ta([&] { codeA = run(a, &maxiA, &mssxA, &sebiA); });
  std::thread tb([&] { codeB = run(b, &maxiB, &mssxB, &sebiB); });
  ta.join();
  tb.join();
  EXPECT_EQ(codeA, 0);
  EXPECT_EQ(codeB, 0);
  EXPECT_EQ(maxiA, 5);
  EXPECT_EQ(maxiB, 7);
  EXPECT_EQ(mssxA, layoutA.mss[0]);
  EXPECT_EQ(mssxB, -3.0);
  EXPECT_EQ(sebiA, 0.003);
  EXPECT_EQ(sebiB, 0.004);
  EXPECT_EQ(a.Names(), (std::set<std::string>{"KAVRIN.ADJ", "KAVRIN.JCP"}));
  EXPECT_EQ(b.Names(), (std::set<std::string>{"KAVRIN.ADJ", "KAVRIN.JCP"}));
}

}  // namespace
}  // namespace kavrin
