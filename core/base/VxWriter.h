#pragma once
// Manipulators of the keyword text writer.
//
// Files of the keyword text format are written with ordinary output streams
// and these manipulators, which fix the column layout, the precision of
// numbers, the braces and indentation of blocks and the comment prefix, so
// that every writer produces the same look and the keyword reader reads back
// what was written. Streams that write files are imbued with
// VxWriterLocale(): the classic "C" locale, in which a number that is not
// finite is written as 0 (the keyword format has no token for it, and a
// reader would refuse the element and everything after it in its list).
//
// Layout used by the writers:
//   os << s12 << "VERSION" << w4 << 5 << Vxendl;          // "VERSION        5"
//   os << s12 << "PHOTOID" << w4 << VxBeginBlock << ... << VxEndBlock << Vxendl;
//   os << s12 << "PANORAMA" << Vxendl << VxBeginBlockNL << ... << VxEndBlockNL;
//
// The indentation (the number of open blocks) is kept per stream, so threads
// writing different files never share it. Vxendl writes "\n" and the
// indentation but does not flush: files are saved through a temporary file
// and a flush per line would only slow large blocks down.
//
// The widths of the w manipulators are not the numbers in their names: w6
// gives 8 columns, w8 10, w10 12, w12 16, w14 18, w16 21 and w19 24; only w4
// and w5 match. p16 sets the precision alone and keeps general notation.

#include <ios>
#include <iosfwd>
#include <locale>
#include <string>

// The locale of every stream that writes a file: the classic "C" locale with
// one change: a double that is not finite (infinite, not a number) is
// written as 0, keeping width and precision, and the first such number of a
// stream is logged at level 2.
const std::locale& VxWriterLocale();

// A double in the shortest text that reads back to the same value:
//   os << s12 << "SCALE" << w4 << VxShortest{scale} << Vxendl;
// A value that is not finite is written as 0, as the writer locale does.
struct VxShortest {
  double value;
};
std::ostream& operator<<(std::ostream& os, VxShortest number);

// Field width N for the next item, left alignment.
std::ostream& s2(std::ostream& os);
std::ostream& s4(std::ostream& os);
std::ostream& s8(std::ostream& os);
std::ostream& s10(std::ostream& os);
std::ostream& s12(std::ostream& os);
std::ostream& s14(std::ostream& os);
std::ostream& s16(std::ostream& os);
std::ostream& s20(std::ostream& os);
std::ostream& s30(std::ostream& os);
std::ostream& s34(std::ostream& os);

// One blank, then the field width of the next item, right alignment.
std::ostream& w4(std::ostream& os);   // width 4
std::ostream& w5(std::ostream& os);   // width 5
std::ostream& w6(std::ostream& os);   // width 8
std::ostream& w8(std::ostream& os);   // width 10
std::ostream& w10(std::ostream& os);  // width 12
std::ostream& w12(std::ostream& os);  // width 16
std::ostream& w14(std::ostream& os);  // width 18
std::ostream& w16(std::ostream& os);  // width 21
std::ostream& w19(std::ostream& os);  // width 24

// Precision N; nothing else changes.
std::ostream& p4(std::ostream& os);
std::ostream& p6(std::ostream& os);
std::ostream& p8(std::ostream& os);
std::ostream& p16(std::ostream& os);

// Alignment, which stays until changed.
std::ostream& left(std::ostream& os);
std::ostream& right(std::ostream& os);

// Adds 1 to the indentation, then writes "{" (a pending width pads it).
std::ostream& VxBeginBlock(std::ostream& os);
// Subtracts 1 from the indentation (never below 0), then writes "}".
std::ostream& VxEndBlock(std::ostream& os);
// Writes "{", adds 1 to the indentation, then Vxendl.
std::ostream& VxBeginBlockNL(std::ostream& os);
// Subtracts 1 (never below 0), then Vxendl, then "}".
std::ostream& VxEndBlockNL(std::ostream& os);
// Writes "\n", then four blanks for each open block (as one item, so a
// pending width pads the indentation).
std::ostream& Vxendl(std::ostream& os);
// Writes "; ", the comment prefix.
std::ostream& VxComment(std::ostream& os);
// Add or subtract 1 to or from the indentation (never below 0); write nothing.
std::ostream& VxTabPlus(std::ostream& os);
std::ostream& VxTabMinus(std::ostream& os);

// Keeps a stream's precision and format flags and restores them when it goes
// out of scope, so that a writer leaves the caller's stream as it found it:
//   VxStreamFormatGuard keep(os);
//   os << p8 << ...;
class VxStreamFormatGuard {
 public:
  explicit VxStreamFormatGuard(std::ios_base& stream)
      : m_Stream(stream), m_nPrecision(stream.precision()), m_Flags(stream.flags()) {}
  ~VxStreamFormatGuard() {
    m_Stream.flags(m_Flags);
    m_Stream.precision(m_nPrecision);
  }
  VxStreamFormatGuard(const VxStreamFormatGuard&) = delete;
  VxStreamFormatGuard& operator=(const VxStreamFormatGuard&) = delete;

 private:
  std::ios_base& m_Stream;
  std::streamsize m_nPrecision;
  std::ios_base::fmtflags m_Flags;
};

// Sets the indentation of one stream to 0 (after an interrupted writer).
void VxWriterReset(std::ostream& os);
// Kept for callers of the process-wide form; the indentation is per stream,
// so there is nothing to reset.
void VxWriterReset();

// Quoted texts. The format has no escape: a quoted text ends at the next
// double quote or at the line end. Every writer of a quoted text therefore
// writes it through VxQuoted, which replaces '"' by an apostrophe and CR and
// LF by a blank, so that a written file always reads back:
//   os << s12 << "COMMENT" << w4 << VxQuoted(comment) << Vxendl;
// A pending width pads the opening quote, as for a plain '"'.
std::string VxQuotableText(const char* text);

struct VxQuoted {
  VxQuoted(const char* text) : m_pText(text) {}
  VxQuoted(const std::string& text) : m_pText(text.c_str()) {}
  const char* m_pText;
};
std::ostream& operator<<(std::ostream& os, const VxQuoted& quoted);
