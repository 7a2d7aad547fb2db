#pragma once
// Readers of the two keyword files: "KAVRIN.JCP" (KVPARM) and "KAVRIN.PAR"
// (KVREXC), and the three keyword getters they share.
//
// A getter looks for the line whose first token begins with the 4-character
// keyword (exact, case-sensitive) and converts the next token of that line.
// A first token "*" followed by the keyword gives the default. GET_INT goes
// on from the line after the last one read on the unit; GET_REAL and
// GET_SYMBOL start from the top. A keyword that is not found sets 75 and
// gives the default (the input-error text names the file and the keyword).
// A value that is blank, not a number or beyond ±1e12, and a last line
// without its line end, are damaged lines (118, 119). Only columns 1 to 80
// of a line count.

#include <cstdint>
#include <string>
#include <string_view>

#include "adjust/kavrin/RunContext.h"

namespace kavrin {

// Codes of a damaged line of the job control file and of the parameter
// file: a line without its line end (a cut file), a value that is blank,
// not a number or beyond ±1e12, a negative NPTP. The input-error text names
// the file and the line.
inline constexpr std::int32_t kKavrinDamagedJcp = 118;
inline constexpr std::int32_t kKavrinDamagedPar = 119;
// The run ended on a damaged line of a keyword file.
bool KavrinKeywordFileDamaged(const RunContext& ctx);

std::int32_t GET_INT(RunContext& ctx, int unit, std::string_view keyword, std::int32_t defaultValue);
double GET_REAL(RunContext& ctx, int unit, std::string_view keyword, double defaultValue);
// The first 10 characters of the value, blank-padded.
std::string GET_SYMBOL(RunContext& ctx, int unit, std::string_view keyword, std::string_view defaultValue);

// Job control values into ctx.job. Codes 99, 2, 75, 118.
void KVPARM(RunContext& ctx);
// Parameter values and border layout into ctx.par; returns the border size
// and deletes the file. Codes 56, 3, 5, 6, 50, 66, 75, 119.
void KVREXC(RunContext& ctx, std::int32_t& borderSize);

// The sizes of the parameter file against what the opened input files can
// hold, before anything is sized by them: NBLD photos are records of
// "KAVRIN.OR", the band holds at most the 6 · NBLD photo unknowns, and no
// point has more observations (NOPP) or photos (NBPP) than "KAVRIN.IMS" has
// lines. Code 117, with the value in the run's input-error text.
void KavrinCheckSizes(RunContext& ctx);

}  // namespace kavrin
