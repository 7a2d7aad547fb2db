#pragma once
// Readers of the two keyword files: "KAVRIN.JCP" (KVPARM) and "KAVRIN.PAR"
// (KVREXC), and the three keyword getters they share.
//
// A getter looks for the line whose first token begins with the 4-character
// keyword (exact, case-sensitive) and converts the next token of that line.
// A first token "*" followed by the keyword gives the default. GET_INT goes
// on from the line after the last one read on the unit; GET_REAL and
// GET_SYMBOL start from the top. A keyword that is not found sets 75 and
// gives the default; so does a value that is not a number, without a code.
// Only columns 1 to 80 of a line count.

#include <cstdint>
#include <string>
#include <string_view>

#include "adjust/kavrin/RunContext.h"

namespace kavrin {

std::int32_t GET_INT(RunContext& ctx, int unit, std::string_view keyword, std::int32_t defaultValue);
double GET_REAL(RunContext& ctx, int unit, std::string_view keyword, double defaultValue);
// The first 10 characters of the value, blank-padded.
std::string GET_SYMBOL(RunContext& ctx, int unit, std::string_view keyword, std::string_view defaultValue);

// Job control values into ctx.job. Codes 99, 2, 75.
void KVPARM(RunContext& ctx);
// Parameter values and border layout into ctx.par; returns the border size
// and deletes the file. Codes 56, 3, 5, 6, 50, 66, 75.
void KVREXC(RunContext& ctx, std::int32_t& borderSize);

// The sizes of the parameter file against what the opened input files can
// hold, before anything is sized by them: NBLD photos are records of
// "KAVRIN.OR", the band holds at most the 6 · NBLD photo unknowns, and no
// point has more observations (NOPP) or photos (NBPP) than "KAVRIN.IMS" has
// lines. Code 117, with the value in the run's input-error text.
void KavrinCheckSizes(RunContext& ctx);

}  // namespace kavrin
