/*
 * Turns registry trees into registry editor text, and such text into a list of operations. Reading
 * has two stages: VxRegParse settles the encoding and makes one UTF-8 text, then Parser goes
 * through it line by line and records operations in file order without touching a tree. VxRegApply
 * later carries out one operation on the tree it is given, so the caller decides which roots it
 * accepts. Writing goes the other way: VxRegFormat walks the keys, and VxRegFormatValue uses the
 * quoted or dword form only where it holds the data exactly, and hex otherwise.
 */
#include "platform/registry/VxRegFileFormat.h"

#include "platform/registry/VxRegText.h"

#include "core/base/TextConversion.h"
#include "core/base/VxDebugOutput.h"

#include <cstdio>
#include <optional>

namespace {

constexpr std::string_view kRegedit4 = "REGEDIT4";

// ---------------------------------------------------------------- writing

char16_t UnitAt(const std::vector<std::uint8_t>& data, std::size_t i) {
  // Low byte first: 41 00 gives 0x0041. i is a byte offset, not a unit index, and i + 1 must lie
  // inside data.
  return static_cast<char16_t>(data[i] | (data[i + 1] << 8));
}

// The quoted form holds a REG_SZ exactly when the data is whole UTF-16 text
// with one closing zero, no other zero, no control character and no lone
// surrogate.
bool IsQuotable(const std::vector<std::uint8_t>& data) {
  if (data.size() < 2 || data.size() % 2 != 0) return false;
  const std::size_t n = data.size() / 2;
  // Data of just 00 00 has n = 1, so the loop below does not run and the value counts as the empty
  // text.
  if (UnitAt(data, 2 * (n - 1)) != 0) return false;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const char16_t u = UnitAt(data, 2 * i);
    // Catches a zero before the end too, and line breaks, which the line-based parser could not
    // read back.
    if (u < 0x20) return false;
    if (u >= 0xD800 && u <= 0xDBFF) {
      // The partner must come before the closing zero. One pair gives n = 3, so i = 0 passes; a
      // high surrogate alone gives n = 2 and fails.
      if (i + 2 >= n) return false;
      const char16_t next = UnitAt(data, 2 * (i + 1));
      if (next < 0xDC00 || next > 0xDFFF) return false;
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

// Escapes the two characters that ReadQuoted undoes: C:\a becomes "C:\\a". A line break would go
// out as it is, so a name must have none (see VxRegIsStorableName).
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

// Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts as one column.
std::size_t CodePoints(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// Hex bytes as the registry editor writes them: comma-separated, lines of at
// most 80 characters continued with "\" and two blanks.
void AppendHex(std::string& out, std::size_t column, const std::vector<std::uint8_t>& data) {
  // column is the width that the name and the type prefix already take on the line.
  static const char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < data.size(); ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0x0F];
    column += 2;
    // The last byte gets no comma, and so never a continuation mark with nothing to continue.
    if (i + 1 == data.size()) break;
    out += ',';
    // Leaves room for one more byte: from column 76, two digits, a comma and the backslash end at
    // exactly 80. A continued line starts at 2 and grows by 3 a byte, so it breaks at 77, after 25
    // bytes.
    if (++column > 76) {
      out += "\\\n  ";
      column = 2;
    }
  }
}

// A key without values still gets its section line, so empty keys survive a save and a reload.
void AppendSection(std::string& out, const VxRegKey& key, const std::string& fullPath) {
  out += '[';
  out += fullPath;
  out += "]\n";
  for (const VxRegValueEntry& value : key.Values()) {
    out += VxRegFormatValue(value);
    out += '\n';
  }
  out += '\n';
}

// The key and everything below it, parents first, sub-keys in their order;
// walked with a stack of its own, so a deep tree costs no call stack.
void AppendKey(std::string& out, const VxRegKey& top, const std::string& topPath) {
  struct Pending {
    const VxRegKey* key;
    std::size_t parentLength;  // of the parent's full path, which `path` starts with when taken
  };
  std::string path = topPath;
  AppendSection(out, top, path);
  std::vector<Pending> stack;
  const auto pushSubKeys = [&](const VxRegKey& key) {
    // Last to first: the first sub-key is taken next.
    for (auto it = key.SubKeys().rbegin(); it != key.SubKeys().rend(); ++it) stack.push_back({it->get(), path.size()});
  };
  pushSubKeys(top);
  while (!stack.empty()) {
    const Pending next = stack.back();
    stack.pop_back();
    // Cuts path back to the parent. After A\B\C, taking D, a sub-key of A, with parentLength 1
    // gives A and then A\D.
    path.resize(next.parentLength);
    path += '\\';
    path += next.key->Name();
    AppendSection(out, *next.key, path);
    // Must come while path still names this key, since the lambda stores path.size() as the parent
    // length.
    pushSubKeys(*next.key);
  }
}

// ---------------------------------------------------------------- reading

std::string DecodeUtf16le(std::string_view bytes) {
  // A single byte left over at the end is dropped.
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    units.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  // Zero units inside the text would end the conversion; a file has none
  // that matter, so they become blanks.
  for (char16_t& u : units)
    if (u == 0) u = u' ';
  return VxRegUtf16ToUtf8(units.data(), units.size());
}

std::string DecodeCp1252(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    // ASCII is the same in both encodings, so only the other bytes need converting.
    if (static_cast<unsigned char>(c) < 0x80)
      out += c;
    else
      out += VxCp1252ToUtf8(std::string_view(&c, 1));
  }
  return out;
}

// Also takes a \r off the end, which makes CRLF files read like LF ones, as NextLine splits at \n
// alone.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Only s is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted text at the start of s (after its opening quote is checked);
// advances s past the closing quote.
std::optional<std::string> ReadQuoted(std::string_view& s) {
  if (s.empty() || s.front() != '"') return std::nullopt;
  std::string text;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return text;
    }
    // A backslash before any other character stays as text: \n in a file is read as those two
    // characters, not as a line break.
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) ++i;
    text += s[i];
  }
  // No closing quote was found; s is left as it was.
  return std::nullopt;
}

std::optional<std::uint32_t> ReadHexNumber(std::string_view s) {
  // Eight digits fill the 32 bits exactly, so the shifts below lose nothing.
  if (s.empty() || s.size() > 8) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : s) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  return v;
}

std::optional<std::vector<std::uint8_t>> ReadHexBytes(std::string_view s) {
  std::vector<std::uint8_t> bytes;
  while (true) {
    s = Trim(s);
    // Also reached after a trailing comma: "01,02," gives two bytes, which keeps a value whose
    // continuation lines are missing. Empty text gives empty data.
    if (s.empty()) return bytes;
    const std::size_t comma = s.find(',');
    const std::string_view item = Trim(s.substr(0, comma));
    // One digit is enough for a byte, but an empty place between two commas is an error.
    if (item.empty() || item.size() > 2) return std::nullopt;
    const std::optional<std::uint32_t> byte = ReadHexNumber(item);
    if (!byte) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*byte));
    if (comma == std::string_view::npos) return bytes;
    s.remove_prefix(comma + 1);
  }
}

// Writes the byte order that UnitAt reads: the text A becomes 41 00, and with terminate 41 00 00
// 00.
std::vector<std::uint8_t> Utf16Bytes(const std::u16string& units, bool terminate) {
  std::vector<std::uint8_t> data;
  for (char16_t u : units) {
    data.push_back(static_cast<std::uint8_t>(u & 0xFF));
    data.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  if (terminate) data.insert(data.end(), {0, 0});
  return data;
}

// Keeps the position in the text and the key that the next values belong to. m_Text is only a
// view, so the text must outlive the parser, while the operations own their strings. Run moves the
// document out, so a parser serves for one run.
class Parser {
 public:
  Parser(std::string_view text, bool regedit4) : m_Text(text), m_bRegedit4(regedit4) {}

  VxRegDocument Run() {
    std::string_view line;
    bool first = true;
    while (NextLine(line)) {
      const std::string_view t = Trim(line);
      if (t.empty() || t.front() == ';') continue;
      // Only the first line that is neither blank nor a comment can be the header. Anything else
      // there is read as an ordinary line, and hasHeader stays false for the caller to judge.
      if (first) {
        first = false;
        if (t == kVxRegHeader || t == kRegedit4) {
          m_Doc.hasHeader = true;
          continue;
        }
      }
      if (t.front() == '[')
        Section(t);
      else if (t.front() == '"' || t.front() == '@')
        Value(t);
      else
        Bad("unknown line");
    }
    return std::move(m_Doc);
  }

 private:
  bool NextLine(std::string_view& line) {
    if (m_nPos >= m_Text.size()) return false;
    std::size_t end = m_Text.find('\n', m_nPos);
    if (end == std::string_view::npos) end = m_Text.size();
    line = m_Text.substr(m_nPos, end - m_nPos);
    // Goes one past the end when the last line has no line break, hence the >= above.
    m_nPos = end + 1;
    ++m_nLine;
    return true;
  }

  void Bad(const char* why) {
    ++m_Doc.badLines;
    dbgprintf("registry file: line %d skipped (%s)\n", m_nLine, why);
  }

  void Section(std::string_view t) {
    // Cleared first, so that values after an unreadable or deleted key are refused instead of
    // landing in the key before it.
    m_bSection = false;
    // The last bracket counts, as a key name may hold one: [HKEY_CURRENT_USER\a]b] names the key
    // a]b.
    const std::size_t close = t.rfind(']');
    if (close == std::string_view::npos || Trim(t.substr(close + 1)).size() != 0) return Bad("unclosed key");
    std::string_view path = t.substr(1, close - 1);
    const bool remove = !path.empty() && path.front() == '-';
    if (remove) path.remove_prefix(1);
    const std::size_t sep = path.find('\\');
    HKEY root{};
    if (!VxRegRootFromName(path.substr(0, sep), root)) return Bad("unknown root key");
    const std::string_view below = sep == std::string_view::npos ? std::string_view() : path.substr(sep + 1);
    const std::string problem = VxRegKeyPathProblem(below);
    if (!problem.empty()) {
      // Keeps the first problem only; later ones still count as bad lines.
      if (m_Doc.refusal.empty()) m_Doc.refusal = "line " + std::to_string(m_nLine) + ": " + problem;
      return Bad(problem.c_str());
    }
    const std::string rest(below);
    VxRegOperation op;
    op.kind = remove ? VxRegOperation::Kind::DeleteKey : VxRegOperation::Kind::CreateKey;
    op.root = root;
    op.path = rest;
    m_Doc.operations.push_back(op);
    if (!remove) {
      m_bSection = true;
      m_Root = root;
      m_Path = rest;
    }
  }

  void Value(std::string_view t) {
    std::string name;
    if (t.front() == '@') {
      t.remove_prefix(1);
    } else {
      std::optional<std::string> quoted = ReadQuoted(t);
      if (!quoted) return Bad("unclosed value name");
      name = std::move(*quoted);
    }
    t = Trim(t);
    if (t.empty() || t.front() != '=') return Bad("no '=' after the value name");
    t = Trim(t.substr(1));
    std::string continued;
    // Done before the section and data checks, so a rejected value uses up its continuation lines
    // and they are not counted as unknown lines. t may now view continued, which must live until
    // Data has read it.
    if (StartsWithNoCase(t, "hex")) t = Continue(t, continued);
    if (!m_bSection) return Bad("value outside a key");
    VxRegOperation op;
    op.root = m_Root;
    op.path = m_Path;
    op.name = name;
    if (t == "-") {
      op.kind = VxRegOperation::Kind::DeleteValue;
    } else if (!Data(t, op)) {
      return Bad("unreadable value data");
    } else {
      op.kind = VxRegOperation::Kind::SetValue;
    }
    m_Doc.operations.push_back(std::move(op));
  }

  // Joins the continuation lines of a hex value into buffer.
  std::string_view Continue(std::string_view t, std::string& buffer) {
    // A value on one line stays a view of the file text and leaves buffer empty.
    if (t.empty() || t.back() != '\\') return t;
    buffer.assign(t.substr(0, t.size() - 1));
    std::string_view next;
    while (true) {
      const std::size_t before = m_nPos;
      const int lineBefore = m_nLine;
      if (!NextLine(next)) break;
      const std::string_view n = Trim(next);
      if (n.empty() || n.front() == '[' || n.front() == '"' || n.front() == '@') {
        m_nPos = before;  // a missing continuation: the line belongs to what follows
        m_nLine = lineBefore;
        break;
      }
      if (n.back() == '\\') {
        buffer += n.substr(0, n.size() - 1);
        continue;
      }
      buffer += n;
      break;
    }
    return buffer;
  }

  bool Data(std::string_view t, VxRegOperation& op) {
    if (!t.empty() && t.front() == '"') {
      std::optional<std::string> text = ReadQuoted(t);
      // Anything but blanks after the closing quote makes the line unreadable.
      if (!text || !Trim(t).empty()) return false;
      op.type = REG_SZ;
      op.data = Utf16Bytes(VxRegUtf8ToUtf16(*text), true);  // the whole file is UTF-8 by now
      return true;
    }
    if (StartsWithNoCase(t, "dword:")) {
      std::optional<std::uint32_t> v = ReadHexNumber(Trim(t.substr(6)));
      if (!v) return false;
      op.type = REG_DWORD;
      // Low byte first: dword:00000102 becomes 02 01 00 00.
      for (int i = 0; i < 4; ++i) op.data.push_back(static_cast<std::uint8_t>(*v >> (8 * i)));
      return true;
    }
    if (!StartsWithNoCase(t, "hex")) return false;
    t.remove_prefix(3);
    // The type of a plain "hex:". A number in parentheses replaces it and is itself hexadecimal,
    // so "hex(b):" sets type 11.
    op.type = REG_BINARY;
    if (!t.empty() && t.front() == '(') {
      const std::size_t close = t.find(')');
      if (close == std::string_view::npos) return false;
      std::optional<std::uint32_t> type = ReadHexNumber(t.substr(1, close - 1));
      if (!type) return false;
      op.type = *type;
      t.remove_prefix(close + 1);
    }
    if (t.empty() || t.front() != ':') return false;
    std::optional<std::vector<std::uint8_t>> bytes = ReadHexBytes(t.substr(1));
    if (!bytes) return false;
    // Final for most values. The REGEDIT4 text below is widened without an added terminator, since
    // the listed bytes are taken to include their own zeros.
    op.data = std::move(*bytes);
    // "REGEDIT4" files hold text values as code page 1252 bytes.
    if (m_bRegedit4 && (op.type == REG_SZ || op.type == REG_EXPAND_SZ || op.type == REG_MULTI_SZ))
      op.data = Utf16Bytes(
          VxRegCp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(op.data.data()), op.data.size())), false);
    return true;
  }

  std::string_view m_Text;
  bool m_bRegedit4;
  std::size_t m_nPos = 0;
  int m_nLine = 0;
  VxRegDocument m_Doc;
  // True while m_Root and m_Path name the created key that takes the values.
  bool m_bSection = false;
  HKEY m_Root{};
  std::string m_Path;
};

}  // namespace

VxRegDocument VxRegParse(std::string_view bytes) {
  std::string text;
  bool regedit4 = false;
  // FF FE marks UTF-16LE. regedit4 stays false here, so hex text data is taken to be UTF-16
  // already.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    text = DecodeUtf16le(bytes.substr(2));
  } else {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::string_view firstLine = bytes.substr(0, bytes.find('\n'));
    // Looked for in the raw bytes, because the answer decides how the rest is decoded.
    regedit4 = Trim(firstLine) == kRegedit4;
    if (regedit4)
      text = DecodeCp1252(bytes);
    else
      text = VxRegUtf8(bytes);
  }
  return Parser(text, regedit4).Run();
}

bool VxRegApply(VxRegKey& root, const VxRegOperation& op) {
  const bool creates = op.kind == VxRegOperation::Kind::CreateKey || op.kind == VxRegOperation::Kind::SetValue;
  // Operations may be built by hand as well as parsed, so the limits are checked here again.
  // Deleting only looks up what is there and needs no check.
  if (creates && !VxRegKeyPathProblem(op.path).empty()) return false;
  switch (op.kind) {
    case VxRegOperation::Kind::CreateKey: VxRegCreateKey(root, op.path); return true;
    case VxRegOperation::Kind::SetValue: VxRegCreateKey(root, op.path).SetValue(op.name, op.type, op.data); return true;
    case VxRegOperation::Kind::DeleteValue: {
      // Looked up, not created, so deleting from a missing key leaves no new key behind.
      VxRegKey* key = VxRegFindKey(root, op.path);
      return key != nullptr && key->DeleteValue(op.name);
    }
    case VxRegOperation::Kind::DeleteKey: {
      std::vector<std::string> parts = VxRegSplitPath(op.path);
      // An empty path means the root itself, which has no parent to delete it from.
      if (parts.empty()) return false;
      const std::string last = parts.back();
      parts.pop_back();
      // The walk ends at the parent: for a\b\c it goes through a and b, and b then deletes c.
      VxRegKey* parent = &root;
      for (const std::string& part : parts) {
        parent = parent->FindSubKey(part);
        if (parent == nullptr) return false;
      }
      return parent->DeleteSubKey(last);
    }
  }
  return false;
}

std::string VxRegFormatValue(const VxRegValueEntry& value) {
  std::string out;
  if (value.name.empty())
    out = "@=";
  else {
    AppendQuoted(out, value.name);
    out += '=';
  }
  if (value.type == REG_SZ && IsQuotable(value.data)) {
    std::u16string units;
    // Leaves out the closing zero, which reading adds again: 41 00 00 00 gives just A.
    for (std::size_t i = 0; i + 2 < value.data.size(); i += 2) units.push_back(UnitAt(value.data, i));
    AppendQuoted(out, VxRegUtf16ToUtf8(units.data(), units.size()));
    return out;
  }
  // A REG_DWORD of another length goes out as hex(4), as eight digits could not show its size.
  if (value.type == REG_DWORD && value.data.size() == 4) {
    char digits[16];
    // The fourth byte is widened before the shift, since 0x80 or more would not fit a signed int.
    // The bytes 02 01 00 00 print as 00000102.
    const std::uint32_t v = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                            (static_cast<std::uint32_t>(value.data[3]) << 24);
    std::snprintf(digits, sizeof digits, "%08x", v);
    out += "dword:";
    out += digits;
    return out;
  }
  if (value.type == REG_BINARY) {
    out += "hex:";
  } else {
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
    out += prefix;
  }
  // The column is counted from what out holds by now, so a longer name makes the first line wrap
  // after fewer bytes.
  AppendHex(out, CodePoints(out), value.data);
  return out;
}

std::string VxRegFormat(const VxRegKey& key, std::string_view fullPath) {
  // With the header in place the result is never empty, which VxRegExportKey relies on to tell a
  // found key from a missing one.
  std::string out(kVxRegHeader);
  out += "\n\n";
  AppendKey(out, key, std::string(fullPath));
  return out;
}

bool VxRegIsStorableName(std::string_view name) {
  // Names are written inside a single line and AppendQuoted does not escape line breaks, so one
  // would split the entry.
  return name.find_first_of("\r\n") == std::string_view::npos && VxIsValidUtf8(name);
}
