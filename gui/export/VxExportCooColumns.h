#pragma once
// The column choice of the object point CSV export: ten column codes of the
// point files followed by the 0 that ends the list (a 0 among the ten ends
// the shown columns early), the 13 codes each column may take, their
// defaults and their store under the program's main key, the separators and
// the proposed file name.
#include <QString>
#include <QStringList>
#include <array>

// The store of the ten codes (DWORD values "Buf0" … "Buf9").
inline constexpr const char* kExportCooKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10\\ColExport";
inline constexpr int kExportCooColumns = 10;
using VxExportCooColumnList = std::array<int, kExportCooColumns + 1>;

// The codes of the column choices in their order (the first is 0, "-").
const std::array<int, 13>& VxExportCooCodes();
// The index of the code among the choices, 0 when it is none of them.
int VxExportCooChoiceIndex(int code);
// X, Y, Z, red, green, blue, then no column.
VxExportCooColumnList VxExportCooDefaultColumns();
// The defaults, each replaced by its stored value where there is one; a
// stored code that is none of the choices reads as 0.
VxExportCooColumnList VxReadExportCooColumns();
void VxWriteExportCooColumns(const VxExportCooColumnList& columns);
// The separator entries: ",", ";", " " and "TAB".
QStringList VxExportCooSeparatorTexts();
// The separator of an entry ("TAB" is a tab character); "" for no entry.
QString VxExportCooSeparator(int index);
// The entry that begins with the given separator, -1 when none does.
int VxExportCooSeparatorIndex(const QString& separator);
// The project's file name with its extension replaced by ".csv" (added
// when it has none); "" for an empty name.
QString VxExportCooFileName(const QString& projectFile);
