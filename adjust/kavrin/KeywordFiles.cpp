#include "adjust/kavrin/KeywordFiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "adjust/kavrin/FixedField.h"

namespace kavrin {

namespace {

constexpr std::size_t kColumns = 80;  // only columns 1 to 80 of a line count

enum class Found { Value, Default, Missing };

// Beyond this magnitude a value of the keyword files is a damaged field.
constexpr double kLargestValue = 1e12;

const char* FileOf(int unit) { return unit == kUnitJcp ? "KAVRIN.JCP" : "KAVRIN.PAR"; }

// A damaged line of a keyword file: its code (118 for the job control file,
// 119 for the parameter file), with the file, the line and what is wrong in
// the run's input-error text. The first damage found is the one reported.
void DamagedLine(RunContext& ctx, int unit, const std::string& what) {
  if (KavrinKeywordFileDamaged(ctx)) return;
  ctx.inputErrorText = std::string(FileOf(unit)) + " line " + std::to_string(ctx.units.LinesRead(unit)) + ": " + what;
  ERREXIT(ctx, unit == kUnitJcp ? kKavrinDamagedJcp : kKavrinDamagedPar);
}

// The next token of the loaded line as the keyword's value. A blank token,
// a token that is not a number and a value beyond ±1e12 make the line
// damaged: false, and the value is left alone.
bool NextReal(RunContext& ctx, int unit, std::string_view keyword, double& value) {
  TokenField token;
  KavrinNextToken(ctx.tokenizer, token);
  const std::string text(TokenText(token));
  double v = 0.0;
  if (text.empty()) {
    DamagedLine(ctx, unit, std::string(keyword) + " has no value");
  } else if (!KavrinParseReal(text, 3, v) || !std::isfinite(v)) {
    DamagedLine(ctx, unit, std::string(keyword) + " value \"" + text + "\" is not a number");
  } else if (std::fabs(v) > kLargestValue) {
    DamagedLine(ctx, unit, std::string(keyword) + " value " + text + " lies beyond 1e12");
  } else {
    value = v;
    return true;
  }
  return false;
}

bool NextInt(RunContext& ctx, int unit, std::string_view keyword, std::int32_t& value) {
  TokenField token;
  KavrinNextToken(ctx.tokenizer, token);
  const std::string text(TokenText(token));
  std::int32_t v = 0;
  if (text.empty()) {
    DamagedLine(ctx, unit, std::string(keyword) + " has no value");
  } else if (!KavrinParseInt(text, v)) {
    DamagedLine(ctx, unit, std::string(keyword) + " value \"" + text + "\" is not a whole number");
  } else {
    value = v;
    return true;
  }
  return false;
}

std::array<char, 4> KeyOf(std::string_view keyword) {
  std::array<char, 4> key;
  key.fill(' ');
  if (!keyword.empty()) std::memcpy(key.data(), keyword.data(), std::min(keyword.size(), key.size()));
  return key;
}

// Reads lines until one whose first token names the keyword; that line stays
// loaded in the tokenizer, positioned after the keyword. At the end of the
// file the tokenizer holds a blank line and the code is 75.
Found FindKeyword(RunContext& ctx, int unit, std::string_view keyword) {
  const std::array<char, 4> key = KeyOf(keyword);
  std::string line;
  TokenField token;
  // After a damaged line nothing more of the file is read (its units are
  // closed): the damage stays the run's code.
  if (KavrinKeywordFileDamaged(ctx)) return Found::Missing;
  for (;;) {
    if (ctx.units.ReadLine(unit, line) != IoResult::Ok) {
      KavrinFirstToken(ctx.tokenizer, std::string_view(), token);
      if (ctx.inputErrorText.empty())
        ctx.inputErrorText = std::string(FileOf(unit)) + ": " + std::string(keyword) + " is missing";
      ERREXIT(ctx, 75);
      return Found::Missing;
    }
    if (!ctx.units.LineEnded(unit)) {
      // The file was cut: the line may end inside a number.
      KavrinFirstToken(ctx.tokenizer, std::string_view(), token);
      DamagedLine(ctx, unit, "the last line has no line end (the file is cut)");
      return Found::Missing;
    }
    if (line.size() > kColumns) line.resize(kColumns);
    KavrinFirstToken(ctx.tokenizer, line, token);
    if (token[0] == '*' && std::memcmp(token.data() + 1, key.data(), key.size()) == 0) return Found::Default;
    if (std::memcmp(token.data(), key.data(), key.size()) == 0) return Found::Value;
  }
}

// Sizes derived from numbers of the file, kept inside int32 so that absurd
// values fail the later checks instead of wrapping around.
std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

std::string Pad10(std::string_view text) {
  std::string s(text.substr(0, 10));
  s.resize(10, ' ');
  return s;
}

}  // namespace

bool KavrinKeywordFileDamaged(const RunContext& ctx) {
  return ctx.resultCode == kKavrinDamagedJcp || ctx.resultCode == kKavrinDamagedPar;
}

std::int32_t GET_INT(RunContext& ctx, int unit, std::string_view keyword, std::int32_t defaultValue) {
  if (FindKeyword(ctx, unit, keyword) != Found::Value) return defaultValue;
  std::int32_t v = defaultValue;
  NextInt(ctx, unit, keyword, v);
  return v;
}

double GET_REAL(RunContext& ctx, int unit, std::string_view keyword, double defaultValue) {
  ctx.units.Rewind(unit);
  if (FindKeyword(ctx, unit, keyword) != Found::Value) return defaultValue;
  double v = defaultValue;
  NextReal(ctx, unit, keyword, v);
  return v;
}

std::string GET_SYMBOL(RunContext& ctx, int unit, std::string_view keyword, std::string_view defaultValue) {
  ctx.units.Rewind(unit);
  if (FindKeyword(ctx, unit, keyword) != Found::Value) return Pad10(defaultValue);
  TokenField token;
  KavrinNextToken(ctx.tokenizer, token);
  return Pad10(std::string_view(token.data(), token.size()));
}

void KavrinCheckSizes(RunContext& ctx) {
  const ParameterValues& p = ctx.par;
  const ObservationState& in = ctx.input;
  // A line of the point section is at least 28 characters and its line end.
  constexpr std::uint64_t kShortestLine = 29;
  const std::uint64_t lines = in.imsBytes / kShortestLine + 1;
  auto refuse = [&](const std::string& text) {
    ctx.inputErrorText = text;
    ERREXIT(ctx, 117);
  };
  // NBPP and NOPP are stored as read + 1.
  const std::int64_t nbpp = std::int64_t{p.NBPP} - 1, nopp = std::int64_t{p.NOPP} - 1;
  if (p.NBLD < 1) return;  // nothing to adjust: the run driver's code 11
  if (p.NBLD > in.orRecords) {
    refuse("NBLD " + std::to_string(p.NBLD) + ": KAVRIN.OR holds " + std::to_string(in.orRecords) + " records");
  } else if (std::int64_t{p.BAND} > 6 * std::int64_t{p.NBLD}) {
    refuse("BAND " + std::to_string(p.BAND) +
           ": the band holds at most the 6 * NBLD = " + std::to_string(6 * std::int64_t{p.NBLD}) + " photo unknowns");
  } else if (nopp > 0 && static_cast<std::uint64_t>(nopp) > lines) {
    refuse("NOPP " + std::to_string(nopp) + ": KAVRIN.IMS (" + std::to_string(in.imsBytes) + " bytes) holds at most " +
           std::to_string(lines) + " lines");
  } else if (nbpp > 0 && static_cast<std::uint64_t>(nbpp) > lines) {
    refuse("NBPP " + std::to_string(nbpp) + ": KAVRIN.IMS (" + std::to_string(in.imsBytes) + " bytes) holds at most " +
           std::to_string(lines) + " lines");
  }
}

void KVPARM(RunContext& ctx) {
  if (!ctx.units.Open(kUnitJcp, "KAVRIN.JCP", UnitAccess::Sequential, UnitForm::Formatted, 0, UnitStatus::Old)) {
    ERREXIT(ctx, 99);
    return;
  }
  JobValues& job = ctx.job;
  job.calibrationModel = 2;
  job.r0 = 14.0;
  // The first read of the file, so MAXI is found wherever it stands.
  job.MAXI = GET_INT(ctx, kUnitJcp, "MAXI", 9);
  if (KavrinKeywordFileDamaged(ctx)) return;
  if (job.MAXI < 1 || job.MAXI > 50) {
    ERREXIT(ctx, 2);
    return;
  }
  job.SEBI = GET_REAL(ctx, kUnitJcp, "SEBI", 0.005);
  job.SEOX = GET_REAL(ctx, kUnitJcp, "SEOX", 0.05);
  job.SEOY = GET_REAL(ctx, kUnitJcp, "SEOY", 0.05);
  job.SEOZ = GET_REAL(ctx, kUnitJcp, "SEOZ", 0.05);
  job.UUSC = GET_REAL(ctx, kUnitJcp, "UUSC", 1.0);
  job.UUNM = GET_SYMBOL(ctx, kUnitJcp, "UUNM", "m");
  job.correctControl = 0;
  if (KavrinKeywordFileDamaged(ctx)) return;
  ctx.units.Close(kUnitJcp, false);
}

void KVREXC(RunContext& ctx, std::int32_t& borderSize) {
  if (!ctx.units.Open(kUnitPar, "KAVRIN.PAR", UnitAccess::Sequential, UnitForm::Formatted, 0, UnitStatus::Old)) {
    ERREXIT(ctx, 56);
    return;
  }
  ParameterValues& p = ctx.par;
  // The integer keywords are searched forward, each from where the one
  // before was found, in the order the input writer puts them.
  p.NBLD = GET_INT(ctx, kUnitPar, "NBLD", -1);
  const std::int32_t nbppRead = GET_INT(ctx, kUnitPar, "NBPP", -1);
  p.NBPP = Clamp32(std::int64_t{nbppRead} + 1);
  p.NOPP = Clamp32(std::int64_t{GET_INT(ctx, kUnitPar, "NOPP", -1)} + 1);
  p.BAND = GET_INT(ctx, kUnitPar, "BAND", -1);
  p.NSAP = GET_INT(ctx, kUnitPar, "NSAP", -1);
  const std::int64_t nsapLine = ctx.units.LinesRead(kUnitPar);
  const std::int64_t photoColumns = 6 * (std::int64_t{nbppRead} + 1);
  p.schreiberRhsColumn = Clamp32(photoColumns + 1);
  p.schreiberFactorColumn = Clamp32(photoColumns + 2);
  p.schreiberBorderColumn = Clamp32(photoColumns + 5);
  if (KavrinKeywordFileDamaged(ctx)) return;
  if (p.NSAP > 1) {
    ctx.inputErrorText = "KAVRIN.PAR line " + std::to_string(nsapLine) + ": NSAP " + std::to_string(p.NSAP) +
                         ": the engine calibrates one camera at most";
    ERREXIT(ctx, 3);
    return;
  }
  p.NPTP = GET_INT(ctx, kUnitPar, "NPTP", -1);
  // A negative count of border point parameters would size the border
  // matrix from a wrapped-around number.
  if (p.NPTP < 0 && !Failed(ctx)) DamagedLine(ctx, kUnitPar, "NPTP " + std::to_string(p.NPTP) + " is negative");
  p.NWGP = GET_INT(ctx, kUnitPar, "NWGP", 0);
  for (int i = 1; i <= ParameterValues::kWeightGroups; ++i) {
    auto& code = p.groupCode[static_cast<std::size_t>(i - 1)];
    auto& f = p.groupFactor[static_cast<std::size_t>(i - 1)];
    if (i <= p.NWGP) {
      code = GET_INT(ctx, kUnitPar, "WGRP", -1);
      f = {0.0, 0.0, 0.0};
      if (!Failed(ctx))
        for (double& factor : f)
          if (!NextReal(ctx, kUnitPar, "WGRP", factor)) break;
    } else {
      code = 0;
      f = {0.0, 0.0, 0.0};
    }
  }
  p.CTLT = GET_INT(ctx, kUnitPar, "CTLT", 1);
  p.MSSX = GET_REAL(ctx, kUnitPar, "MSSX", 0.0);
  p.MSSY = GET_REAL(ctx, kUnitPar, "MSSY", 0.0);
  p.MSSZ = GET_REAL(ctx, kUnitPar, "MSSZ", 0.0);
  p.ncal = 0;
  p.CALA = -1.0;
  if (p.NSAP > 0) {
    p.CALK = GET_REAL(ctx, kUnitPar, "CALK", -1.0);
    if (p.CALK > -0.5) p.ncal += 1;
    p.CALH = GET_REAL(ctx, kUnitPar, "CALH", -1.0);
    if (p.CALH > -0.5) p.ncal += 2;
    p.CALR = GET_REAL(ctx, kUnitPar, "CALR", -1.0);
    if (p.CALR > -0.5) p.ncal += 2;
    // Forward from the "CALR" line, so it is found when it stands below it.
    p.CAMN = GET_INT(ctx, kUnitPar, "CAMN", 0);
  } else {
    p.CALK = p.CALH = p.CALR = -1.0;
    p.CAMN = 0;
  }
  if (KavrinKeywordFileDamaged(ctx)) return;
  p.firstCalibrationColumn = 2;
  p.lastCalibrationColumn = 1 + p.NSAP * p.ncal;
  if (p.lastCalibrationColumn > 151) {
    ERREXIT(ctx, 5);
    return;
  }
  p.firstPointColumn = p.lastCalibrationColumn + 1;
  p.borderSize = Clamp32(std::int64_t{p.firstPointColumn} + p.NPTP - 1);
  if (p.borderSize > 151) {
    ERREXIT(ctx, 6);
    return;
  }
  borderSize = p.borderSize;
  ctx.units.Close(kUnitPar, true);
  if (p.NBLD > 1000) {
    ERREXIT(ctx, 50);
    return;
  }
  if (p.NPTP > 150) ERREXIT(ctx, 66);
}

}  // namespace kavrin
