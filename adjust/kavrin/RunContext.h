#pragma once
// The state of one engine run and the engine's error discipline.
//
// Nothing in the engine lives at file scope: everything a run uses is owned
// by its RunContext, so runs in different engine directories can run at
// once in one process.
//
// Error discipline: a routine that fails calls ERREXIT with its code, which
// stores the code (a later code replaces an earlier one) and closes and
// deletes the run's files at once; it does not stop the caller. Every
// caller tests right after each call that can fail and returns at once:
//
//     SEQWRI(ctx, desc, record);
//     if (Failed(ctx)) return;
//
// The keyword readers are the one place that go on after a failed call.

#include <cstdint>
#include <string>
#include <string_view>

#include "adjust/kavrin/IterationState.h"
#include "adjust/kavrin/JobParameters.h"
#include "adjust/kavrin/Kavrin.h"
#include "adjust/kavrin/MessageBlock.h"
#include "adjust/kavrin/ObservationState.h"
#include "adjust/kavrin/ResultState.h"
#include "adjust/kavrin/Tokenizer.h"
#include "adjust/kavrin/UnitTable.h"

namespace kavrin {

// The unit map of the engine.
enum : int {
  kUnitAdj = 1,         // "KAVRIN.ADJ", result file, stream
  kUnitIms = 12,        // "KAVRIN.IMS", image observations, text
  kUnitGps = 13,        // "KAVRIN.GPS", object points, text
  kUnitOr = 14,         // "KAVRIN.OR", photo and distance records, direct access
  kUnitBand = 15,       // "FOR015", band blocks, direct access
  kUnitBorder = 16,     // "FOR016", border blocks, direct access
  kUnitSchreiber = 17,  // "FOR017", reduced point equations, sequential
  kUnitGpu = 18,        // "KAVRIN.GPU", point working file (home unit), sequential
  kUnitPointWork = 19,  // "FOR019", point working file (second unit), sequential
  kUnitOru = 20,        // "KAVRIN.ORU", working copy of the records, direct access
  kUnitMsg = 28,        // "KAVRIN.MSG", progress message file
  kUnitPar = 32,        // "KAVRIN.PAR", parameter file, text
  kUnitJcp = 33,        // "KAVRIN.JCP", job control file, text
};

inline constexpr std::int32_t kOrRecordLength = 234;  // bytes of a photo or distance record

struct RunContext {
  explicit RunContext(const RunOptions& options);
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  RunOptions options;

  std::int32_t resultCode = 0;     // 0 = no error, otherwise the last code set
  std::int32_t mathErrorFlag = 0;  // set by KavrinSqrt for a bad argument
  std::string mathErrorText;       // the text of the math-error check
  std::string inputErrorText;      // file, line and field of a damaged input line

  std::string baseName = "KAVRIN  ";  // stem of the scratch-file names
  std::string versionDate = "1994-08-16 ";
  std::string pointScratchName;  // "KAVRIN.GPU"
  std::string orScratchName;     // "KAVRIN.ORU"

  // The units that deliver photo records (14, then 20 after the first pass)
  // and object points (13, then 0 = none after the first pass).
  std::int32_t observationFileUnit = kUnitOr;
  std::int32_t pointFileUnit = kUnitGps;

  UnitTable units;
  Tokenizer tokenizer;
  JobValues job;
  ParameterValues par;
  MessageBlock message;

  // Later stages of the engine add their state below.

  // Observation input and observation equations.
  ObservationState input;

  // Run driver: block layout, work arrays, pass and convergence state.
  IterationState iter;

  // Final pass and result file.
  ResultState results;
};

// Stores the code and closes the run (see above).
void ERREXIT(RunContext& ctx, std::int32_t code);
inline bool Failed(const RunContext& ctx) { return ctx.resultCode > 0; }

// Closes and deletes every file of the run except "KAVRIN.JCP", and
// "KAVRIN.ADJ" on success. Harmless when repeated.
void KavrinClose(RunContext& ctx);
// Closes the result file: kept when the result code is 0, deleted otherwise.
void KavrinAdjClose(RunContext& ctx);
// Removes "KAVRIN.MSG" (and a leftover "KAVRIN.MSG.TMP").
void KavrinRemoveMessageFile(RunContext& ctx);

// The engine's one square root: a negative or non-finite argument sets the
// math-error flag and gives 0.
double KavrinSqrt(RunContext& ctx, double x);
// After square roots: when the math-error flag is set, the run ends with
// 103 and the text " Math error <flag> in <routine> at line <line>".
void KavrinMathErrorCheck(RunContext& ctx, std::string_view routine, std::int32_t line);
// The cancel test of the passes, point loops and update steps: when the
// cancel flag is set the run ends with 85. True when the run has failed.
bool KavrinCheckInterrupt(RunContext& ctx);

// Calls the test hook of a phase, if any. False when the run has failed
// (a hook may end it).
[[nodiscard]] bool KavrinPhaseHook(RunContext& ctx, RunPhase phase, std::int32_t pass);

}  // namespace kavrin
