#pragma once
// The texts of réseau files in the réseau combo box and list as plain
// functions: the combo entry and the fixed columns of the list (header,
// alignment, cell text, sorting).

#include <string>

class VxReseauFile;

// The name, the pixel counts ("%d*%d Pixel") and the sensor size ("%.3f *
// %.3f mm") in the pattern "%1 \t %2\t %3".
std::string VxReseauComboText(const VxReseauFile& file);

// The columns 0 … 9 of the réseau list.
inline constexpr int kReseauColumnCount = 10;
struct VxReseauColumn {
  std::string header;  // "" for a column outside 0 … 9
  int align = 0;       // 0 left, 1 right
};
VxReseauColumn VxReseauListColumn(int column);
std::string VxReseauCellText(const VxReseauFile& file, int column);
// Texts byte by byte, integers and the pixel product ("MPixel") as
// integers, doubles by the sign of their difference; 0 outside 0 … 9.
int VxReseauSortCompare(int column, const VxReseauFile& a, const VxReseauFile& b);
