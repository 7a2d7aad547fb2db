/*
 * Builds the text of a drawing exchange file in mOut, a code line and then a value line for each
 * group. Most writers set down the code through codeLine() and add their own form of the value,
 * while points and handles are put together from the simpler calls. Groups appear in the order of
 * the calls; nothing is checked or reordered here.
 */
#include "cadhost/dxf/DxfGroupWriter.h"

#include <algorithm>

#include "cadhost/db/ObjectAccess.h"
#include "cadhost/dxf/DxfTokenizer.h"

namespace cadhost::dxf {

namespace {

// Text values may not hold line ends: control characters are written as
// "^" and the character 64 above, a caret itself as "^ ".
std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not count as control characters. A line feed
    // (10) becomes "^" and character 74, "^J".
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20) {
      out += '^';
      out += static_cast<char>(c + 64);
    } else if (c == '^')
      out += "^ ";
    else
      out += ch;
  }
  return out;
}

}  // namespace

void GroupOut::text(int code, std::string_view value) {
  codeLine(code);
  mOut += escaped(value);
  mOut += '\n';
}

void GroupOut::integer(int code, long long value) {
  codeLine(code);
  mOut += std::to_string(value);
  mOut += '\n';
}

void GroupOut::real(int code, double value) {
  codeLine(code);
  mOut += formatDxfReal(value);
  mOut += '\n';
}

void GroupOut::point(int code, const AcGePoint3d& p) {
  real(code, p.x);
  real(code + 10, p.y);
  real(code + 20, p.z);
}

void GroupOut::handle(int code, std::uint64_t value) { text(code, ObjectAccess::hex(value)); }

void GroupOut::raw(int code, std::string_view value) {
  codeLine(code);
  mOut += value;
  mOut += '\n';
}

void GroupOut::raw(const KeptGroups& groups) {
  for (const KeptGroup& g : groups) raw(g.code, g.value);
}

void GroupOut::binary(int code, const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // 300 bytes give lines of 127, 127 and 46 bytes. With no bytes, the test for start == 0 still
  // lets one group with an empty value out.
  for (std::size_t start = 0; start < size || start == 0; start += 127) {
    codeLine(code);
    for (std::size_t i = start; i < std::min(size, start + 127); ++i) {
      mOut += kDigits[bytes[i] >> 4];
      mOut += kDigits[bytes[i] & 15];
    }
    mOut += '\n';
    if (size == 0) break;
  }
}

void GroupOut::codeLine(int code) {
  if (code >= 0 && code < 10)
    mOut += "  ";
  else if (code >= 0 && code < 100)
    mOut += ' ';
  mOut += std::to_string(code);
  mOut += '\n';
}

}  // namespace cadhost::dxf
