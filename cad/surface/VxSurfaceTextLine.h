#pragma once
// Lines and numbers of the surface tools' text files (meshes, point files).
//
// A line is split into tokens at blanks and tabs; empty tokens are dropped.
// A number is read from the start of its token in the C locale: an optional
// sign and digits, for reals also a decimal point, further digits and an
// optional exponent. Reading stops at the first character that does not fit,
// and a token that starts without digits reads 0 ("1.5abc" is 1.5, "x1" and
// "nan" are 0). A CR before the line end is dropped.

#include <fstream>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// Opens a file for reading; false for a folder or a file that cannot be
// opened.
bool VxOpenTextFile(std::ifstream& is, const std::string& path);
// The next line without its line end; false at the end of the input.
bool VxReadTextLine(std::istream& is, std::string& line);
// Replaces tokens by the blank- and tab-separated parts of line (views into
// line, valid while it lives).
void VxSplitTextLine(std::string_view line, std::vector<std::string_view>& tokens);

double VxLeadingDouble(std::string_view token) noexcept;
// The integer at the start of the token, clamped to the range of int.
int VxLeadingInt(std::string_view token) noexcept;
