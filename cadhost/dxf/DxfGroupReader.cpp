/*
 * Reads the code and value pairs of a drawing exchange file and converts their values. next(),
 * collect() and skipGroups() move through the tokenizer; collect() gathers one object, from which
 * real(), integer(), text() and the others fetch values by code. Failures all run through fail(),
 * which keeps the first reason and its line and returns false, so callers simply pass the false
 * on. Texts of older files go through the code page, which is opened when the first text needs it.
 */
#include "cadhost/dxf/DxfGroupReader.h"

#include <iconv.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace cadhost::dxf {

namespace {

// Writes one to four bytes by the size of the code point, six bits in each byte after the first:
// U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80)
    out += static_cast<char>(c);
  else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

iconv_t handleOf(void* converter) { return static_cast<iconv_t>(converter); }

}  // namespace

// ---- code page ----

CodePage::~CodePage() {
  if (mConverter) iconv_close(handleOf(mConverter));
}

// "ANSI_1252" becomes "CP1252", a name without the prefix goes to iconv as it stands, and an empty
// one means CP1252. To be called once per object, since a converter already held is not closed
// here.
bool CodePage::open(std::string_view name) {
  std::string charset = "CP1252";
  if (name.starts_with("ANSI_") || name.starts_with("ansi_"))
    charset = "CP" + std::string(name.substr(5));
  else if (!name.empty())
    charset = std::string(name);
  const iconv_t converter = iconv_open("UTF-8", charset.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  mConverter = converter;
  return true;
}

// Without an open converter the bytes are copied unchanged. On failure the content of out is of no
// use to the caller.
bool CodePage::convert(std::string_view in, std::string& out) const {
  out.clear();
  if (!mConverter) {
    out.assign(in);
    return true;
  }
  // Four bytes of output for each byte of input is room enough for UTF-8; the string is cut to the
  // length really written afterwards.
  out.resize(in.size() * 4 + 4);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  // Puts the converter back into its initial state, so that a conversion that failed midway does
  // not affect this one.
  iconv(handleOf(mConverter), nullptr, nullptr, nullptr, nullptr);
  if (iconv(handleOf(mConverter), &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
  out.resize(out.size() - dstLeft);
  return true;
}

// ---- groups ----

const DxfGroup* Groups::find(int code) const {
  // Returns the first match only; codes that repeat need a walk over the list. The pointer is
  // valid as long as the list is not changed.
  for (const DxfGroup& g : list)
    if (g.code == code) return &g;
  return nullptr;
}

std::string_view Groups::text(int code) const {
  const DxfGroup* g = find(code);
  return g ? g->value : std::string_view();
}

// ---- reading ----

std::string DxfGroupReader::errorText() const {
  return "DXF-Fehler in Zeile " + std::to_string(mErrorLine) + ": " + mError;
}

bool DxfGroupReader::fail(std::string reason, int line) {
  if (mError.empty()) {
    mError = std::move(reason);
    mErrorLine = line ? line : mTokens.line();
  }
  return false;
}

// The next group; a broken pair or the end of the text fails.
bool DxfGroupReader::next(DxfGroup& g) {
  if (mTokens.next(g)) return true;
  if (!mTokens.error().empty()) return fail(mTokens.error(), mTokens.errorLine());
  return fail("unerwartetes Dateiende");
}

// The groups up to the next type group (0), which stays unread.
bool DxfGroupReader::collect(const DxfGroup& head, Groups& groups) {
  groups.list.clear();
  groups.list.push_back(head);
  DxfGroup g;
  while (true) {
    if (!mTokens.peek(g)) return next(g);  // reports the broken pair or the early end
    if (g.code == 0) return true;
    mTokens.next(g);
    groups.list.push_back(g);
  }
}

// Passes over the groups up to the next type group.
bool DxfGroupReader::skipGroups() {
  DxfGroup g;
  while (mTokens.peek(g) && g.code != 0) mTokens.next(g);
  // Unlike collect(), the end of the text is accepted here; only a broken pair fails.
  return mTokens.error().empty() || fail(mTokens.error(), mTokens.errorLine());
}

bool DxfGroupReader::openCodePage(const DxfGroup& g) {
  // Tried a single time and the outcome remembered, so the name must be set before the first text
  // is decoded.
  if (!mCodePageOpen) {
    mCodePageOpen = true;
    mCodePageOk = mCodePage.open(mCodePageName.empty() ? "ANSI_1252" : mCodePageName);
  }
  return mCodePageOk || fail("unbekannte Codeseite " + mCodePageName, g.line);
}

// A text value as UTF-8: decoded by the code page in older files, "^J"
// control characters and "\U+XXXX" escapes replaced.
bool DxfGroupReader::decode(const DxfGroup& g, std::string& out) {
  if (beforeRelease2007() && !openCodePage(g)) return false;
  std::string raw;
  if (beforeRelease2007()) {
    if (!mCodePage.convert(g.value, raw)) return fail("Text nicht in der Codeseite", g.line);
  } else
    raw.assign(g.value);
  out.clear();
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '^' && i + 1 < raw.size()) {
      // The character after the caret is shifted down by 64: "^J" is 74 - 64 = 10, a line feed. A
      // caret followed by a space is a caret itself, and one at the very end stays as it is.
      const char n = raw[++i];
      out += n == ' ' ? '^' : static_cast<char>(n - 64);
    } else if (c == '\\' && i + 6 < raw.size() + 0 && raw.compare(i, 3, "\\U+") == 0) {
      char32_t code = 0;
      bool hex = true;
      for (std::size_t k = i + 3; k < i + 7; ++k) {
        const char d = raw[k];
        const int v = d >= '0' && d <= '9'   ? d - '0'
                      : d >= 'A' && d <= 'F' ? d - 'A' + 10
                      : d >= 'a' && d <= 'f' ? d - 'a' + 10
                                             : -1;
        hex = hex && v >= 0;
        code = code * 16 + static_cast<char32_t>(v < 0 ? 0 : v);
      }
      // Surrogates (D800 to DFFF) are no characters in UTF-8, so such an escape stays as text,
      // like one with a wrong digit. For "\U+00E9" the index moves on by 6 and the loop adds the
      // seventh.
      if (hex && (code < 0xD800 || code > 0xDFFF)) {
        appendUtf8(out, code);
        i += 6;
      } else
        out += c;
    } else
      out += c;
  }
  return true;
}

// A value kept without being read: as it stands, from the code page to
// UTF-8 in older files (the file written is UTF-8).
std::string DxfGroupReader::keptValue(const DxfGroup& g) {
  // Plain ASCII is kept without touching the code page, which therefore need not be known for it.
  const bool ascii = std::all_of(g.value.begin(), g.value.end(), [](char c) { return (c & 0x80) == 0; });
  std::string out;
  if (ascii || !beforeRelease2007() || !openCodePage(g) || !mCodePage.convert(g.value, out)) out.assign(g.value);
  return out;
}

bool DxfGroupReader::realValue(const DxfGroup& g, double& value) {
  // Infinity and NaN are refused, so range checks elsewhere deal with finite numbers only.
  return (parseDxfReal(g.value, value) && std::isfinite(value)) || fail("ungültige Zahl", g.line);
}

bool DxfGroupReader::intValue(const DxfGroup& g, long long& value, long long low, long long high) {
  return (parseDxfInteger(g.value, value) && value >= low && value <= high) || fail("ungültige ganze Zahl", g.line);
}

bool DxfGroupReader::handleValue(const DxfGroup& g, std::uint64_t& value) {
  std::string_view text = g.value;
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // Trailing blanks are allowed, but all the rest must be hexadecimal and fit 64 bits: "1F " gives
  // 31, "1G" fails.
  return (!text.empty() && ec == std::errc() && ptr == text.data() + text.size()) || fail("ungültiges Handle", g.line);
}

// Optional groups of an object, with their defaults.
bool DxfGroupReader::real(const Groups& gs, int code, double& value) {
  const DxfGroup* g = gs.find(code);
  // An absent group succeeds and leaves the value alone, so the caller's initial value is the
  // default.
  return !g || realValue(*g, value);
}

bool DxfGroupReader::point(const Groups& gs, int code, AcGePoint3d& p) {
  // For code 11 the coordinates are 11, 21 and 31; a missing one keeps its value in p.
  return real(gs, code, p.x) && real(gs, code + 10, p.y) && real(gs, code + 20, p.z);
}

bool DxfGroupReader::integer(const Groups& gs, int code, long long& value, long long low, long long high) {
  const DxfGroup* g = gs.find(code);
  return !g || intValue(*g, value, low, high);
}

bool DxfGroupReader::text(const Groups& gs, int code, std::string& value) {
  const DxfGroup* g = gs.find(code);
  return !g || decode(*g, value);
}

bool DxfGroupReader::normal(const Groups& gs, AcGeVector3d& n) {
  // Without group 210 the normal is Z. The vector is not brought to unit length, but a zero one is
  // refused because no plane follows from it.
  AcGePoint3d p(0, 0, 1);
  if (!point(gs, 210, p)) return false;
  n = p.asVector();
  return !n.isZeroLength() || fail("ungültige Normale", gs.list.front().line);
}

// The points of a run of groups code, code + 10, code + 20 (x, y, z).
bool DxfGroupReader::pointsOf(const Groups& gs, int code, AcArray<AcGePoint3d>& points) {
  // The x group starts a point and y and z fill in the last one: 10=1, 20=2, 10=3, 20=4, 30=5 give
  // (1, 2, 0) and (3, 4, 5).
  for (const DxfGroup& g : gs.list) {
    if (g.code != code && g.code != code + 10 && g.code != code + 20) continue;
    double v = 0;
    if (!realValue(g, v)) return false;
    if (g.code == code)
      points.append(AcGePoint3d(v, 0, 0));
    else if (points.isEmpty())
      return fail("Punkt fehlt", g.line);
    else
      (g.code == code + 10 ? points.last().y : points.last().z) = v;
  }
  return true;
}

// Maps coordinates in the plane of the normal to world coordinates, with axes by the
// arbitrary-axis rule. For the normal (0, 0, -1) x points to -X and y to Y, so (2, 3, 4) becomes
// (-2, 3, -4). The normal must not be zero.
AcGePoint3d DxfGroupReader::toWorld(const AcGePoint3d& p, const AcGeVector3d& normal) {
  AcGeVector3d x, y;
  acgeArbitraryAxes(normal, x, y);
  const AcGeVector3d n = normal.normal();
  return AcGePoint3d::kOrigin + x * p.x + y * p.y + n * p.z;
}

}  // namespace cadhost::dxf
