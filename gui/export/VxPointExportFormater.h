#pragma once
// Turns object points into text lines by a point line format
// (VxPointExportTokenSequenz) and writes them to a file.
//
// Values print with a decimal point whatever the locale, and every "," of a
// value becomes "." (a comma in a point name too), so the separators typed
// in the format stay the only ones. Escapes (VxMessageEscapes.h) act on the
// literal texts of the format only; "##" never reaches a line.

#include <string>

class VxPoint;
class VxPointList;
class VxPointExportTokenSequenz;

class VxPointExportFormater {
 public:
  // The decimal places every line starts with.
  static constexpr int kDefaultPrecision = 5;
  // What WriteToFile returns when the file could not be written.
  static constexpr int kWriteFailed = -1;

  VxPointExportFormater() = default;
  VxPointExportFormater(const VxPointExportFormater&) = default;
  VxPointExportFormater& operator=(const VxPointExportFormater&) = default;
  virtual ~VxPointExportFormater() = default;

  // One point's line, without a line end. Each line starts with 5 decimal
  // places; a precision token changes them for the values after it. A "%n"
  // in a literal text gives CR LF.
  std::string FormatText(const VxPoint& point, const VxPointExportTokenSequenz& sequence);

  // Writes the line of every point of the list (with allPoints) or of every
  // selected point (flag bit 0) in list order, each ended by CR LF, as UTF-8
  // through a temporary file that replaces fileName at the end. The number
  // of lines written, or kWriteFailed (no list, or the file could not be
  // written; an existing file then stays as it was).
  int WriteToFile(const VxPointList* points, bool allPoints, const std::string& fileName,
                  const VxPointExportTokenSequenz& sequence);

  // The decimal places after the last FormatText.
  int GetPrecision() const { return m_nPrecision; }

 private:
  std::string ValueText(const VxPoint& point, int code) const;

  int m_nPrecision = kDefaultPrecision;
};
