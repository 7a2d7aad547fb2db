/*
 * Keeps the column choice of the object point CSV export in the registry and supplies its
 * separators and file name. Reading starts from the defaults and checks each stored code against
 * the list of choices, so callers get only known codes.
 */
#include "gui/export/VxExportCooColumns.h"

#include "platform/registry/CRegistry.h"

#include <QFileInfo>

#include <cstdint>
#include <string>

const std::array<int, 13>& VxExportCooCodes() {
  static const std::array<int, 13> codes = {0, 1, 2, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23};
  return codes;
}

int VxExportCooChoiceIndex(int code) {
  const auto& codes = VxExportCooCodes();
  for (int i = 0; i < static_cast<int>(codes.size()); ++i)
    if (codes[i] == code) return i;
  // 0 is also the index of the first choice, so a caller must compare the code at the index to
  // tell a miss.
  return 0;
}

VxExportCooColumnList VxExportCooDefaultColumns() { return {10, 11, 12, 21, 22, 23, 0, 0, 0, 0, 0}; }

VxExportCooColumnList VxReadExportCooColumns() {
  VxExportCooColumnList columns = VxExportCooDefaultColumns();
  const CRegistry registry(HKEY_CURRENT_USER);
  for (int i = 0; i < kExportCooColumns; ++i) {
    std::uint32_t value = 0;
    const std::string name = "Buf" + std::to_string(i);
    // A value that cannot be loaded leaves the default of its column.
    if (!registry.LoadKey(kExportCooKey, name.c_str(), value)) continue;
    const int code = static_cast<int>(value);
    // A stored 20 is found at index 9 and kept; 99 gives index 0, whose code 0 differs from 99, so
    // the column becomes 0. Values above 0x7fffffff do not fit an int and are dropped first.
    columns[i] = (value <= 0x7fffffffu && VxExportCooCodes()[VxExportCooChoiceIndex(code)] == code) ? code : 0;
  }
  columns[kExportCooColumns] = 0;
  return columns;
}

void VxWriteExportCooColumns(const VxExportCooColumnList& columns) {
  const CRegistry registry(HKEY_CURRENT_USER);
  for (int i = 0; i < kExportCooColumns; ++i) {
    const std::string name = "Buf" + std::to_string(i);
    registry.SaveKey(kExportCooKey, name.c_str(), static_cast<std::uint32_t>(columns[i]));
  }
}

QStringList VxExportCooSeparatorTexts() {
  return {QStringLiteral(","), QStringLiteral(";"), QStringLiteral(" "), QStringLiteral("TAB")};
}

QString VxExportCooSeparator(int index) {
  switch (index) {
    case 0: return QStringLiteral(",");
    case 1: return QStringLiteral(";");
    case 2: return QStringLiteral(" ");
    case 3: return QStringLiteral("\t");
    default: return QString();
  }
}

int VxExportCooSeparatorIndex(const QString& separator) {
  if (separator.isEmpty()) return -1;
  const QStringList texts = VxExportCooSeparatorTexts();
  for (int i = 0; i < texts.size(); ++i)
    if (texts[i].startsWith(separator)) return i;
  return -1;
}

QString VxExportCooFileName(const QString& projectFile) {
  if (projectFile.isEmpty()) return QString();
  const int slash = projectFile.lastIndexOf(QLatin1Char('/'));
  const int dot = projectFile.lastIndexOf(QLatin1Char('.'));
  // The dot must lie behind the first character of the name: "/a/job.x" gives "/a/job.csv", but
  // "/a.b/job" and "/a/.cfg" only get ".csv" added.
  const QString stem = dot > slash + 1 ? projectFile.left(dot) : projectFile;
  return stem + QStringLiteral(".csv");
}
