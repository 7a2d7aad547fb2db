/*
 * Exercises the scratch file routines on real files, with a RunContext but without a whole run.
 * The SEQ routines treat two units as one sequential file: records are read from the input side
 * and written to the output side, and the sides change places when the output is ended or the
 * input is read to its end. The RND routines address fixed-length records by number. Refused or
 * failed requests return normally and leave their code in resultCode, so the tests look there
 * after the calls. A descriptor has to pass through SEQINI or RNDINI before any other call.
 */
#include "adjust/kavrin/ScratchFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "adjust/kavrin/tests/EngineTestDir.h"

namespace kavrin {
namespace {

using kavrin_test::EngineTestDir;

// The directory is declared first and so destroyed last, after the context that works in it. The
// context is created in the constructor body because the options need the directory path
// beforehand.
struct Fixture {
  EngineTestDir dir;
  RunOptions options;
  std::unique_ptr<RunContext> ctx;
  Fixture() {
    options.engineDirectory = dir.Path();
    ctx = std::make_unique<RunContext>(options);
  }
};

using Record = std::array<char, 48>;
// Fills all 48 bytes alike, so a test can compare the first and the last byte to see that a record
// came back in full.
Record MakeRecord(char c) {
  Record r;
  r.fill(c);
  return r;
}

struct ErrorCase {
  const char* what;
  std::function<void(RunContext&)> act;
  std::int32_t code;
};

TEST(ScratchFiles, RequestsThatAreRefused) {
  const std::vector<ErrorCase> cases = {
      {"SEQINI with both units 18",
       [](RunContext& c) {
         SeqDescriptor d;
         SEQINI(c, 18, 18, 48, d);
       },
       69},
      {"SEQINI with unit 100",
       [](RunContext& c) {
         SeqDescriptor d;
         SEQINI(c, 100, 19, 48, d);
       },
       69},
      {"SEQINI with second unit 0",
       [](RunContext& c) {
         SeqDescriptor d;
         SEQINI(c, 18, 0, 48, d);
       },
       69},
      {"SEQINI with record length 0",
       [](RunContext& c) {
         SeqDescriptor d;
         SEQINI(c, 18, 19, 0, d);
       },
       69},
      {"SEQOPN with an unknown mode",
       [](RunContext& c) {
         SeqDescriptor d;
         SEQINI(c, 18, 19, 48, d);
         SEQOPN(c, d, "INPT");
       },
       70},
      {"SEQOPN in lower case",
       [](RunContext& c) {
         SeqDescriptor d;
         SEQINI(c, 18, 19, 48, d);
         SEQOPN(c, d, "inpu");
       },
       70},
      {"SEQOPN after SEQFIN",
       [](RunContext& c) {
         SeqDescriptor d;
         SEQINI(c, 18, 19, 48, d);
         Record r{};
         // SEQFIN retires the descriptor and sets its record length to 0, so the SEQOPN that
         // follows is refused with 71 although its mode is valid.
         SEQFIN(c, d, r.data());
         SEQOPN(c, d, "INPU");
       },
       71},
      {"SEQWRI in input mode",
       [](RunContext& c) {
         SeqDescriptor d;
         SEQINI(c, 18, 19, 48, d);
         SEQOPN(c, d, "INPU");
         Record r{};
         SEQWRI(c, d, r.data());
       },
       72},
      {"SEQREA in output mode",
       [](RunContext& c) {
         SeqDescriptor d;
         SEQINI(c, 18, 19, 48, d);
         SEQOPN(c, d, "OUTP");
         Record r{};
         SEQREA(c, d, r.data());
       },
       86},
      {"RNDREA of record 0",
       [](RunContext& c) {
         RndDescriptor d;
         // Sets up unit 15 with record numbers 1 to 1000 and at most 4 doubles per record. The
         // cases below step just over these limits: record 0, record 1001 and 5 doubles.
         RNDINI(d, 15, 1000, 4);
         double b[4]{};
         RNDREA(c, d, 0, b, 4);
       },
       80},
      {"RNDREA of record 1001",
       [](RunContext& c) {
         RndDescriptor d;
         RNDINI(d, 15, 1000, 4);
         double b[4]{};
         RNDREA(c, d, 1001, b, 4);
       },
       80},
      {"RNDREA of a record never written",
       [](RunContext& c) {
         RndDescriptor d;
         RNDINI(d, 15, 1000, 4);
         double b[4]{};
         // The number is within range but nothing has been written. The code is the same 80 as for
         // a number out of range.
         RNDREA(c, d, 1, b, 4);
       },
       80},
      {"RNDREA of too many doubles",
       [](RunContext& c) {
         RndDescriptor d;
         RNDINI(d, 15, 1000, 4);
         double b[5]{};
         // Record 1 does not exist here either, yet the code is 81 and not 80, so the excessive
         // count takes precedence over the missing record.
         RNDREA(c, d, 1, b, 5);
       },
       81},
      {"RNDWRI of record 0",
       [](RunContext& c) {
         RndDescriptor d;
         RNDINI(d, 15, 1000, 4);
         double b[4]{};
         RNDWRI(c, d, 0, b, 4);
       },
       82},
      {"RNDWRI of record 1001",
       [](RunContext& c) {
         RndDescriptor d;
         RNDINI(d, 15, 1000, 4);
         double b[4]{};
         RNDWRI(c, d, 1001, b, 4);
       },
       82},
      {"RNDWRI of one double above the limit",
       [](RunContext& c) {
         RndDescriptor d;
         RNDINI(d, 15, 1000, 4);
         double b[5]{};
         RNDWRI(c, d, 1, b, 5);
       },
       83},
  };
  for (const ErrorCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    // Each case gets a new directory and context, because a code or an open unit left by one case
    // would spoil the next.
    Fixture f;
    tc.act(*f.ctx);
    EXPECT_EQ(f.ctx->resultCode, tc.code);
  }
}

TEST(ScratchFiles, RefusedRandomReadLeavesTheBufferAlone) {
  Fixture f;
  RndDescriptor d;
  RNDINI(d, 15, 1000, 3);
  const double data[3] = {1.5, 2.5, 3.5};
  RNDWRI(*f.ctx, d, 1, data, 3);
  ASSERT_EQ(f.ctx->resultCode, 0);
  for (std::int32_t record : {0, 1001}) {
    double buffer[3] = {-1.0, -2.0, -3.0};
    // Clears the code, so that the second round has to produce its own 80 and cannot pass on the
    // one left by the first.
    f.ctx->resultCode = 0;
    RNDREA(*f.ctx, d, record, buffer, 3);
    EXPECT_EQ(f.ctx->resultCode, 80);
    EXPECT_EQ(buffer[0], -1.0);
    EXPECT_EQ(buffer[2], -3.0);
  }
}

TEST(ScratchFiles, RandomRecordsHaveTheirFullLengthAndSurviveRewind) {
  Fixture f;
  RndDescriptor d;
  RNDINI(d, 15, 1000, 10);
  const double first[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  RNDWRI(*f.ctx, d, 1, first, 10);
  ASSERT_EQ(f.ctx->resultCode, 0);
  // Opened by the first write, named after the unit, records of 8 × 10 bytes.
  EXPECT_TRUE(f.dir.Exists("FOR015"));
  EXPECT_EQ(f.dir.Size("FOR015"), 80);
  // A short record still takes a full record; its tail reads as zero.
  const double third[2] = {-7.25, 8.5};
  // Record 3 starts at byte 160, twice 80, and ends at 240. Record 2 has not been written at this
  // point, and the file still has to reach its full length.
  RNDWRI(*f.ctx, d, 3, third, 2);
  EXPECT_EQ(f.dir.Size("FOR015"), 240);
  RNDREW(*f.ctx, d);
  double back[10];
  RNDREA(*f.ctx, d, 3, back, 10);
  ASSERT_EQ(f.ctx->resultCode, 0);
  EXPECT_EQ(back[0], -7.25);
  EXPECT_EQ(back[1], 8.5);
  EXPECT_EQ(back[9], 0.0);
  RNDREA(*f.ctx, d, 1, back, 10);
  EXPECT_EQ(back[9], 10.0);
  // Overwriting a record in the middle keeps the others.
  const double second[10] = {};
  // There is no rewind between this write and the next read: the record number alone fixes the
  // position. That read also asks for only 4 of the 10 doubles, which is allowed.
  RNDWRI(*f.ctx, d, 2, second, 10);
  RNDREA(*f.ctx, d, 1, back, 4);
  EXPECT_EQ(back[3], 4.0);
  EXPECT_EQ(f.ctx->resultCode, 0);
  // Takes the unit number, not the descriptor, and removes the file as well as closing the unit.
  RNDDEL(*f.ctx, 15);
  EXPECT_FALSE(f.dir.Exists("FOR015"));
  RNDDEL(*f.ctx, 15);  // harmless when repeated
}

// Writes records 'a', 'b', 'c' in "OUTP" mode and ends the output side.
void WriteThree(RunContext& ctx, SeqDescriptor& d) {
  SEQOPN(ctx, d, "OUTP");
  for (char c : {'a', 'b', 'c'}) {
    Record r = MakeRecord(c);
    SEQWRI(ctx, d, r.data());
  }
  SEQEND(ctx, d);
}

// Collects the first byte of each record up to the end. SEQREA returns 1 at the end but 0 after a
// read error, so resultCode is tested too; without that a broken file could keep the loop running.
std::vector<char> ReadAll(RunContext& ctx, SeqDescriptor& d) {
  std::vector<char> seen;
  Record r{};
  while (SEQREA(ctx, d, r.data()) == 0 && ctx.resultCode == 0) seen.push_back(r[0]);
  return seen;
}

TEST(ScratchFiles, RecordsComeBackInOrderAfterOutputEndAndInput) {
  Fixture f;
  SeqDescriptor d;
  SEQINI(*f.ctx, kUnitGpu, kUnitPointWork, 48, d);
  // Adding 256 marks the home unit, the first one given to SEQINI, so the input code starts as
  // 274. SeqUnit removes the mark and yields the bare unit number.
  EXPECT_EQ(d.inputCode, 18 + 256);
  EXPECT_EQ(d.outputCode, 19);
  WriteThree(*f.ctx, d);
  // The first unit written is the second one; SEQEND made it the input side.
  EXPECT_EQ(SeqUnit(d.inputCode), 19);
  SEQOPN(*f.ctx, d, "INPU");
  Record r{};
  for (char c : {'a', 'b', 'c'}) {
    ASSERT_EQ(SEQREA(*f.ctx, d, r.data()), 0);
    EXPECT_EQ(r[0], c);
    EXPECT_EQ(r[47], c);
  }
  // The end of the data is told by the return value alone and is not an error, so resultCode must
  // still be 0.
  EXPECT_EQ(SEQREA(*f.ctx, d, r.data()), 1);
  EXPECT_EQ(f.ctx->resultCode, 0);
  EXPECT_TRUE(f.dir.Exists("FOR019"));
}

TEST(ScratchFiles, UpdateModeHandsTheFreshRecordsToTheNextPass) {
  Fixture f;
  SeqDescriptor d;
  SEQINI(*f.ctx, kUnitGpu, kUnitPointWork, 48, d);
  WriteThree(*f.ctx, d);
  // Pass 0 reads unit 19 and writes unit 18, turning a, b, c into b, c, d. Pass 1 goes from 18 to
  // 19 and pass 2 back to 18, and each pass must find the letters left by the one before.
  for (int pass = 0; pass < 3; ++pass) {
    SEQOPN(*f.ctx, d, "UPDA");
    Record r{};
    while (SEQREA(*f.ctx, d, r.data()) == 0) {
      ASSERT_EQ(f.ctx->resultCode, 0);
      r[0] = static_cast<char>(r[0] + 1);
      SEQWRI(*f.ctx, d, r.data());
    }
    ASSERT_EQ(f.ctx->resultCode, 0);
    SEQOPN(*f.ctx, d, "INPU");
    EXPECT_EQ(ReadAll(*f.ctx, d), (std::vector<char>{char('b' + pass), char('c' + pass), char('d' + pass)}));
    // Reading to the end exchanged the sides; a reader that only looked
    // exchanges them back.
    SEQSWP(d);
  }
  // The sides swapped after every pass: three passes from unit 19 end on the home unit.
  EXPECT_EQ(SeqUnit(d.inputCode), 18);
}

TEST(ScratchFiles, FinalCopyEndsOnTheHomeUnitFromEitherSide) {
  for (bool homeIsInput : {false, true}) {
    SCOPED_TRACE(homeIsInput ? "home unit is the input side" : "second unit is the input side");
    Fixture f;
    SeqDescriptor d;
    SEQINI(*f.ctx, kUnitGpu, kUnitPointWork, 48, d);
    // The point working file as the engine opens it.
    ASSERT_TRUE(f.ctx->units.Open(kUnitGpu, "KAVRIN.GPU", UnitAccess::Sequential, UnitForm::Unformatted, 0,
                                  UnitStatus::Replace));
    WriteThree(*f.ctx, d);
    if (homeIsInput) {
      // WriteThree leaves the records on the second unit. One update pass without changes carries
      // them over to the home unit, which becomes the input side when the end is reached.
      SEQOPN(*f.ctx, d, "UPDA");
      Record r{};
      while (SEQREA(*f.ctx, d, r.data()) == 0) SEQWRI(*f.ctx, d, r.data());
      EXPECT_GE(std::abs(d.inputCode), 256);
    }
    const long sizeBefore = f.dir.Size("KAVRIN.GPU");
    Record buffer{};
    SEQFIN(*f.ctx, d, buffer.data());
    ASSERT_EQ(f.ctx->resultCode, 0);
    EXPECT_EQ(d.recordLength, 0);
    if (homeIsInput) {
      EXPECT_EQ(f.dir.Size("KAVRIN.GPU"), sizeBefore);  // nothing copied
    }
    // The home unit holds the three records.
    ASSERT_TRUE(f.ctx->units.Rewind(kUnitGpu));
    // Reads the unit directly, because the descriptor can no longer be used after SEQFIN.
    std::vector<char> seen;
    Record r{};
    while (f.ctx->units.ReadRecord(kUnitGpu, r.data(), r.size()) == IoResult::Ok) seen.push_back(r[0]);
    EXPECT_EQ(seen, (std::vector<char>{'a', 'b', 'c'}));
  }
}

TEST(ScratchFiles, BrokenRecordIsAReadError) {
  Fixture f;
  SeqDescriptor d;
  SEQINI(*f.ctx, kUnitGpu, kUnitPointWork, 48, d);
  WriteThree(*f.ctx, d);
  // A length word that promises more than the file holds.
  f.ctx->units.Close(kUnitPointWork, false);
  // The word announces 2147483632 bytes while only 5 follow, so the length has to be checked
  // against what can really be read.
  const std::uint32_t huge = 0x7FFFFFF0u;
  std::string bytes(reinterpret_cast<const char*>(&huge), 4);
  f.dir.Write("FOR019", bytes + "short");
  SEQOPN(*f.ctx, d, "INPU");
  Record r{};
  // A failed read returns 0 just like a good one; only resultCode tells them apart.
  EXPECT_EQ(SEQREA(*f.ctx, d, r.data()), 0);
  EXPECT_EQ(f.ctx->resultCode, 87);

  Fixture g;
  SEQINI(*g.ctx, kUnitGpu, kUnitPointWork, 48, d);
  // The length word is 16 in little-endian order. Its explicit size of 4 is needed because the
  // string constructor would otherwise stop at the first zero byte.
  g.dir.Write("FOR019", std::string("\x10\x00\x00\x00", 4) + std::string(16, 'x'));  // shorter than 48
  // Sets by hand the state in which the records are on unit 19 and the home unit is the output
  // side. SEQFIN must then copy, and meets the short record on the way.
  d.inputCode = kUnitPointWork;
  d.outputCode = -(kUnitGpu + 256);
  SEQFIN(*g.ctx, d, r.data());
  EXPECT_EQ(g.ctx->resultCode, 88);
}

TEST(ScratchFiles, FailedWriteOnASequentialUnitEndsTheRunWith114) {
  // Writes to this Linux device fail as if the disk were full. Systems without it skip the test.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  {
    // Buffered records fail when the output side is ended.
    Fixture f;
    // The link has to exist before the unit is opened, so that the engine's own file name leads to
    // the device.
    ASSERT_EQ(::symlink("/dev/full", f.dir.File("FOR019").c_str()), 0);
    SeqDescriptor d;
    SEQINI(*f.ctx, kUnitGpu, kUnitPointWork, 48, d);
    SEQOPN(*f.ctx, d, "OUTP");
    Record r = MakeRecord('x');
    SEQWRI(*f.ctx, d, r.data());
    SEQEND(*f.ctx, d);
    EXPECT_EQ(f.ctx->resultCode, 114);
  }
  {
    // A record larger than the buffer fails at once.
    Fixture f;
    ASSERT_EQ(::symlink("/dev/full", f.dir.File("FOR019").c_str()), 0);
    SeqDescriptor d;
    SEQINI(*f.ctx, kUnitGpu, kUnitPointWork, 1 << 17, d);
    SEQOPN(*f.ctx, d, "OUTP");
    std::vector<char> big(1 << 17, 'y');
    SEQWRI(*f.ctx, d, big.data());
    EXPECT_EQ(f.ctx->resultCode, 114);
  }
  {
    // A random-access write that fails keeps its own code.
    Fixture f;
    ASSERT_EQ(::symlink("/dev/full", f.dir.File("FOR016").c_str()), 0);
    RndDescriptor d;
    RNDINI(d, kUnitBorder, 1000, 4);
    const double data[4] = {1, 2, 3, 4};
    // The 32 bytes are far fewer than a buffer holds, yet the failure shows in this very call,
    // unlike the small sequential record above, which fails only at SEQEND.
    RNDWRI(*f.ctx, d, 1, data, 4);
    EXPECT_EQ(f.ctx->resultCode, 83);
  }
}

}  // namespace
}  // namespace kavrin
