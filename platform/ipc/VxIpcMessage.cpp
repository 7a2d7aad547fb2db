/*
 * Converts messages to text lines and back. Encoding writes the name as it is and each field
 * escaped after one blank; decoding checks the name, splits the rest at blanks and unescapes each
 * piece. Splitting comes before unescaping, so a blank that was escaped inside a field cannot
 * divide it. Both directions use the same test for plain bytes and must keep doing so to agree.
 */
#include "platform/ipc/VxIpcMessage.h"

#include <algorithm>

namespace {

bool IsNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Bytes a field carries as they are.
bool IsPlainFieldByte(unsigned char c) { return c >= 0x21 && c <= 0x7E && c != '%'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Lower-case digits are read as well, though the encoder writes upper case.
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void AppendEncoded(std::string& out, std::string_view field) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char ch : field) {
    // Unsigned, so byte 0xE9 gives the indexes 14 and 9 and becomes %E9; a negative char would
    // index outside kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (IsPlainFieldByte(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
}

bool Fail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return false;
}

// Decodes one field; false for a bad escape or a byte that must be escaped.
bool DecodeField(std::string_view text, std::string& out, std::string* error) {
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      // Both digits must lie inside the text: "%4" fails as 0 + 2 >= 2, while "%41" passes and
      // gives 4 * 16 + 1 = 65, the letter A.
      if (i + 2 >= text.size()) return Fail(error, "bad escape in a field");
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return Fail(error, "bad escape in a field");
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else if (IsPlainFieldByte(c)) {
      out += static_cast<char>(c);
    } else {
      return Fail(error, "unescaped byte in a field");
    }
  }
  return true;
}

}  // namespace

bool VxIpcIsValidMessageName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    if (!IsNameChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string VxIpcEncodeLine(const VxIpcMessage& message) {
  std::size_t size = message.name.size();
  for (const std::string& f : message.fields) size += 1 + f.size();
  std::string line;
  // Leaves a quarter to spare for escapes; the string still grows when that is not enough.
  line.reserve(size + size / 4);
  line = message.name;
  for (const std::string& f : message.fields) {
    line += ' ';
    AppendEncoded(line, f);
  }
  return line;
}

bool VxIpcDecodeLine(std::string_view line, VxIpcMessage& message, std::string* error) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Without a blank, find gives npos and min turns it into the line's end, so the whole line is
  // the name.
  const std::size_t nameEnd = std::min(line.find(' '), line.size());
  if (!VxIpcIsValidMessageName(line.substr(0, nameEnd))) return Fail(error, "missing or invalid message name");
  // Filled apart from the caller's message, so a bad later field cannot leave that one half
  // changed.
  VxIpcMessage decoded;
  decoded.name = std::string(line.substr(0, nameEnd));
  std::size_t start = nameEnd;
  // Each round starts on a blank, so a closing blank still adds a field: in "A x " the first round
  // reads x and stops at 3, the second moves to 4, the line's end, and adds an empty field.
  while (start < line.size()) {
    ++start;  // the blank before the field
    const std::size_t end = std::min(line.find(' ', start), line.size());
    std::string field;
    if (!DecodeField(line.substr(start, end - start), field, error)) return false;
    decoded.fields.push_back(std::move(field));
    start = end;
  }
  message = std::move(decoded);
  return true;
}
