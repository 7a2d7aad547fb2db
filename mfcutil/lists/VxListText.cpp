/*
 * Turns cell texts into export and clipboard lines. VxClipboardLine empties "@" cells itself,
 * while VxCsvLine takes its fields as they are, so those must go through VxExportedCell
 * beforehand.
 */
#include "mfcutil/lists/VxListText.h"

namespace {

std::string Quoted(const std::string& field, const std::string& separator, bool quote) {
  // An empty separator is skipped because find would report it in every field.
  const bool needs = quote && ((!separator.empty() && field.find(separator) != std::string::npos) ||
                               field.find_first_of("\"\r\n") != std::string::npos);
  if (!needs) return field;
  std::string result = "\"";
  for (char c : field) {
    // Doubles inner quotes: a"b becomes "a""b".
    if (c == '"') result += '"';
    result += c;
  }
  return result + '"';
}

}  // namespace

std::string VxExportedCell(const std::string& text) { return !text.empty() && text[0] == '@' ? std::string() : text; }

std::string VxCsvLine(const std::vector<std::string>& fields, const std::string& separator, bool quote) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += separator;
    line += Quoted(fields[i], separator, quote);
  }
  return line;
}

std::string VxClipboardLine(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields) line += VxExportedCell(field) + '\t';
  return line + '\n';
}
