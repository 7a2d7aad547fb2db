/*
 * Runs the adjustment from start-up to the final report. RunEngine calls the phases in a fixed
 * order, with RunContext carrying the state they share, and tests for failure before it starts the
 * next phase. DIALOG opens the input files first and creates the scratch files only once the
 * inputs are found and the record count is accepted, so a run with missing input does not empty
 * scratch files left on disk. Run wraps this for callers and copies the outcome into their report.
 */
#include "adjust/kavrin/RunFrame.h"

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "adjust/kavrin/KeywordFiles.h"
#include "adjust/kavrin/RunDriver.h"

namespace kavrin {

const char* const kBannerTitle = "Bundle block adjustment with self-calibration, banded normal matrix";
const char* const kVersionText = " Version 4.76 ";

namespace {

// A text of 128 characters: the line, a NUL, blanks.
std::string MessageText(const std::string& line) {
  // The NUL follows the text directly: the 14-character version line has it at index 14, then 113
  // blanks up to 128.
  std::string text = line;
  text.push_back('\0');
  text.resize(128, ' ');
  return text;
}

// The stem up to its first blank, then the extension.
std::string ScratchName(const std::string& base, const char* extension) {
  // Without a blank, find returns npos and substr keeps the whole base. "KAVRIN  " with ".GPU"
  // gives "KAVRIN.GPU".
  return base.substr(0, base.find(' ')) + extension;
}

int RunEngine(RunContext& ctx) {
  KavrinFpuSetup(ctx);
  ctx.resultCode = 0;
  ctx.mathErrorFlag = 0;
  DIALOG(ctx);
  if (Failed(ctx)) return ctx.resultCode;
  KVPARM(ctx);
  if (Failed(ctx)) return ctx.resultCode;
  // KVREXC fills this and KVIMTR needs it, so their order is fixed.
  std::int32_t borderSize = 0;
  KVREXC(ctx, borderSize);
  if (Failed(ctx)) return ctx.resultCode;
  KVINIT(ctx);
  if (Failed(ctx)) return ctx.resultCode;
  std::int32_t blockSize = 0;
  // No failure test follows: KavrinClose runs however the passes ended, and the result code is
  // read only after it.
  KVIMTR(ctx, blockSize, borderSize);
  KavrinClose(ctx);
  return ctx.resultCode;
}

}  // namespace

void KavrinFpuSetup(RunContext& /*ctx*/) {}

void DIALOG(RunContext& ctx) {
  std::string banner = std::string(" ") + kBannerTitle;
  banner.resize(68, ' ');
  ctx.baseName = "KAVRIN  ";
  ctx.versionDate = "1994-08-16 ";
  KavrinMessageInit(ctx.message);
  KavrinSetMessageText(ctx.message, 1, MessageText(banner));
  KavrinSetMessageText(ctx.message, 2, MessageText(kVersionText));
  ctx.pointScratchName = ScratchName(ctx.baseName, ".GPU");
  ctx.orScratchName = ScratchName(ctx.baseName, ".ORU");

  UnitTable& u = ctx.units;
  if (!u.Open(ctx.pointFileUnit, "KAVRIN.GPS", UnitAccess::Sequential, UnitForm::Formatted, 0, UnitStatus::Old)) {
    ERREXIT(ctx, 93);
    return;
  }
  if (!u.Open(kUnitIms, "KAVRIN.IMS", UnitAccess::Sequential, UnitForm::Formatted, 0, UnitStatus::Old)) {
    ERREXIT(ctx, 94);
    return;
  }
  if (!u.Open(ctx.observationFileUnit, "KAVRIN.OR", UnitAccess::Direct, UnitForm::Unformatted, kOrRecordLength,
              UnitStatus::Old)) {
    ERREXIT(ctx, 95);
    return;
  }
  // The photo cache is sized by the record count; a file that is not made
  // of whole records is broken.
  {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(u.PathOf("KAVRIN.OR"), ec);
    // The error code is tested first, because a failed file_size returns the largest value of its
    // type. The last test keeps the count within the 32-bit orRecords.
    if (ec || bytes % kOrRecordLength != 0 || bytes / kOrRecordLength > INT32_MAX) {
      ERREXIT(ctx, 95);
      return;
    }
    ctx.input.orRecords = static_cast<std::int32_t>(bytes / kOrRecordLength);
    // A size that cannot be read is stored as 0 and does not stop the run, unlike the one above.
    const std::uintmax_t imsBytes = std::filesystem::file_size(u.PathOf("KAVRIN.IMS"), ec);
    ctx.input.imsBytes = ec ? 0 : imsBytes;
  }
  // Scratch files start empty: nothing of an earlier run can leak into this one.
  if (!u.Open(kUnitGpu, ctx.pointScratchName, UnitAccess::Sequential, UnitForm::Unformatted, 0, UnitStatus::Replace) ||
      !u.Open(kUnitOru, ctx.orScratchName, UnitAccess::Direct, UnitForm::Unformatted, kOrRecordLength,
              UnitStatus::Replace) ||
      !u.Open(kUnitSchreiber, "", UnitAccess::Sequential, UnitForm::Unformatted, 0, UnitStatus::Replace) ||
      !u.Open(kUnitPointWork, "", UnitAccess::Sequential, UnitForm::Unformatted, 0, UnitStatus::Replace)) {
    ERREXIT(ctx, 114);
  }
}

int Run(const RunOptions& options, RunReport* report) {
  RunContext ctx(options);
  const int code = RunEngine(ctx);
  // The report is filled after a failed run as well; with a null report the caller gets just the
  // code.
  if (report != nullptr) {
    report->code = code;
    report->mathErrorText = ctx.mathErrorText;
    report->inputErrorText = ctx.inputErrorText;
    report->unobservedControlPoints = ctx.input.unobservedControl;
    report->unobservedControlNames = ctx.input.unobservedControlNames;
  }
  return code;
}

}  // namespace kavrin

extern "C" int kavrin_main(int /*unused*/) {
  kavrin::RunOptions options;
  options.engineDirectory = ".";
  return kavrin::Run(options);
}
