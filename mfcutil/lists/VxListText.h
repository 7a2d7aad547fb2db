#pragma once
// The texts a list hands on: lines of its export file and of its clipboard
// copy.

#include <string>
#include <vector>

// One line of the export file: the fields joined by separator; with quote
// a field that holds the separator, a quote or a line break is put in
// double quotes, inner quotes doubled. No line end.
std::string VxCsvLine(const std::vector<std::string>& fields, const std::string& separator, bool quote);

// One line of the clipboard copy: every field followed by a tab (a field
// beginning with "@" stays empty), then a line feed.
std::string VxClipboardLine(const std::vector<std::string>& fields);

// A cell as exported: a text beginning with "@" (check box, drawn cell)
// is an empty field.
std::string VxExportedCell(const std::string& text);
