/*
 * Implements manipulators whose state lives in the stream itself: iword slots hold the block
 * indentation and the mark for a logged non-finite number, while width, precision and alignment
 * are the stream's own settings. Block manipulators change the indentation and Vxendl turns it
 * into blanks after the newline, so the order of these two steps decides the depth at which a line
 * starts. Floating-point numbers go through the num_put facet of the writer locale or through
 * VxShortest; both write a non-finite value as 0 and share one log mark per stream.
 */
#include "core/base/VxWriter.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "core/base/VxLogger.h"

namespace {

// Logs the first number of a stream that was not finite.
void NoteNonFinite(std::ios_base& stream, double value) {
  // xalloc gives a slot number unique in the process, and slots start at 0, so a stream counts as
  // unmarked until its first non-finite number.
  static const int kNoted = std::ios_base::xalloc();
  long& noted = stream.iword(kNoted);
  if (noted) return;
  noted = 1;
  VxApplicationLogger::Log(2, "A number that is not finite (%s) was written as 0; the file has no token for it",
                           std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf"));
}

// num_put of the writer locale.
class FiniteNumPut : public std::num_put<char> {
 protected:
  // Also serves float, which operator<< widens to double; integers use other virtual overloads and
  // keep the standard formatting.
  iter_type do_put(iter_type out, std::ios_base& str, char_type fill, double v) const override {
    if (!std::isfinite(v)) {
      NoteNonFinite(str, v);
      v = 0.0;
    }
    return std::num_put<char>::do_put(out, str, fill, v);
  }
  iter_type do_put(iter_type out, std::ios_base& str, char_type fill, long double v) const override {
    if (!std::isfinite(v)) {
      NoteNonFinite(str, static_cast<double>(v));
      v = 0.0L;
    }
    return std::num_put<char>::do_put(out, str, fill, v);
  }
};

// Index of the per-stream indentation in every stream's iword array.
const int kIndentIndex = std::ios_base::xalloc();

// Use the reference at once: a later iword call with another index on the same stream may
// invalidate it.
long& Indent(std::ostream& os) { return os.iword(kIndentIndex); }

void IndentPlus(std::ostream& os) { ++Indent(os); }

void IndentMinus(std::ostream& os) {
  long& n = Indent(os);
  if (n > 0) --n;
}

std::ostream& LeftWidth(std::ostream& os, int width) {
  // The next formatted item uses up the width, whereas the alignment stays on the stream.
  os.width(width);
  os.setf(std::ios_base::left, std::ios_base::adjustfield);
  return os;
}

std::ostream& BlankRightWidth(std::ostream& os, int width) {
  // put is unformatted and leaves the width alone, so the blank comes on top: w4 before 5 fills
  // five columns.
  os.put(' ');
  os.width(width);
  os.setf(std::ios_base::right, std::ios_base::adjustfield);
  return os;
}

}  // namespace

std::ostream& s2(std::ostream& os) { return LeftWidth(os, 2); }
std::ostream& s4(std::ostream& os) { return LeftWidth(os, 4); }
std::ostream& s8(std::ostream& os) { return LeftWidth(os, 8); }
std::ostream& s10(std::ostream& os) { return LeftWidth(os, 10); }
std::ostream& s12(std::ostream& os) { return LeftWidth(os, 12); }
std::ostream& s14(std::ostream& os) { return LeftWidth(os, 14); }
std::ostream& s16(std::ostream& os) { return LeftWidth(os, 16); }
std::ostream& s20(std::ostream& os) { return LeftWidth(os, 20); }
std::ostream& s30(std::ostream& os) { return LeftWidth(os, 30); }
std::ostream& s34(std::ostream& os) { return LeftWidth(os, 34); }

std::ostream& w4(std::ostream& os) { return BlankRightWidth(os, 4); }
std::ostream& w5(std::ostream& os) { return BlankRightWidth(os, 5); }
std::ostream& w6(std::ostream& os) { return BlankRightWidth(os, 8); }
std::ostream& w8(std::ostream& os) { return BlankRightWidth(os, 10); }
std::ostream& w10(std::ostream& os) { return BlankRightWidth(os, 12); }
std::ostream& w12(std::ostream& os) { return BlankRightWidth(os, 16); }
std::ostream& w14(std::ostream& os) { return BlankRightWidth(os, 18); }
std::ostream& w16(std::ostream& os) { return BlankRightWidth(os, 21); }
std::ostream& w19(std::ostream& os) { return BlankRightWidth(os, 24); }

std::ostream& p4(std::ostream& os) {
  os.precision(4);
  return os;
}
std::ostream& p6(std::ostream& os) {
  os.precision(6);
  return os;
}
std::ostream& p8(std::ostream& os) {
  os.precision(8);
  return os;
}
std::ostream& p16(std::ostream& os) {
  os.precision(16);
  return os;
}

std::ostream& left(std::ostream& os) {
  os.setf(std::ios_base::left, std::ios_base::adjustfield);
  return os;
}
std::ostream& right(std::ostream& os) {
  os.setf(std::ios_base::right, std::ios_base::adjustfield);
  return os;
}

std::ostream& VxBeginBlock(std::ostream& os) {
  IndentPlus(os);
  return os << '{';
}

std::ostream& VxEndBlock(std::ostream& os) {
  IndentMinus(os);
  return os << '}';
}

std::ostream& VxBeginBlockNL(std::ostream& os) {
  os << '{';
  IndentPlus(os);
  return Vxendl(os);
}

std::ostream& VxEndBlockNL(std::ostream& os) {
  // Lowering the indentation before the newline puts the brace at the outer depth: closing the
  // second of two open blocks gives four blanks, not eight.
  IndentMinus(os);
  Vxendl(os);
  return os << '}';
}

std::ostream& Vxendl(std::ostream& os) {
  os.put('\n');
  const long n = Indent(os);
  // At indentation 0 no formatted item is written here, so a pending width carries over to the
  // item after the newline.
  if (n > 0) os << std::string(static_cast<size_t>(n) * 4, ' ');
  return os;
}

std::ostream& VxComment(std::ostream& os) { return os << "; "; }

std::ostream& VxTabPlus(std::ostream& os) {
  IndentPlus(os);
  return os;
}

std::ostream& VxTabMinus(std::ostream& os) {
  IndentMinus(os);
  return os;
}

void VxWriterReset(std::ostream& os) { Indent(os) = 0; }

void VxWriterReset() {}

// Replaces character by character, so the length stays the same and CR LF becomes two blanks; null
// gives an empty text.
std::string VxQuotableText(const char* text) {
  std::string s(text ? text : "");
  for (char& c : s) {
    if (c == '"')
      c = '\'';
    else if (c == '\r' || c == '\n')
      c = ' ';
  }
  return s;
}

std::ostream& operator<<(std::ostream& os, const VxQuoted& quoted) {
  os << '"';
  const std::string text = VxQuotableText(quoted.m_pText);
  // write ignores the width, which the opening quote has already used up, so the text is never
  // padded.
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
  return os.put('"');
}

const std::locale& VxWriterLocale() {
  // The locale owns the facet, as its reference count starts at 0. FiniteNumPut inherits the id of
  // num_put, so it takes the place of the classic facet.
  static const std::locale locale(std::locale::classic(), new FiniteNumPut);
  return locale;
}

std::ostream& operator<<(std::ostream& os, VxShortest number) {
  if (!std::isfinite(number.value)) {
    NoteNonFinite(os, number.value);
    return os << '0';
  }
  // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308, so
  // the conversion cannot run out of room.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number.value);
  // Written as one string, the number obeys the pending width and alignment but not the stream's
  // precision.
  return os << std::string(buffer, result.ptr);
}
