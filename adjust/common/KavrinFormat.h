#pragma once
// Number fields of the engine's text files, formatted without the process
// locale (a German desktop must not write decimal commas) and never wider
// than their column: a value that does not fit is refused, not widened.
//
// Each function appends to `out` what printf in the "C" locale would print
// and returns true, or returns false and leaves `out` unchanged.

#include <string>

// "%<width>.<decimals>f". Refused: a value that is not finite, or whose text
// is longer than width (width 0: no limit).
bool KavrinAppendFixed(std::string& out, double value, int width, int decimals);

// "%<width>d". Refused: a text longer than width (width 0: no limit).
bool KavrinAppendInt(std::string& out, long long value, int width);

// "%g" (six significant digits, trailing zeros dropped) with a decimal point
// always present: 1.0 gives "1.", 0.015 "0.015", 1e-05 "1.e-05". The engine
// reads a real without a decimal point as thousandths. Refused: a value that
// is not finite.
bool KavrinAppendGeneral(std::string& out, double value);
