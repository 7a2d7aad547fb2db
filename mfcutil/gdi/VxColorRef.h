#pragma once
// Colours as the controls' interfaces give them: COLORREF values 0x00BBGGRR,
// and the numbered system colours (COLOR_WINDOW, COLOR_BTNFACE …), which
// come from the application's palette through one table.

#include <QColor>
#include <QPalette>

#include <cstdint>
#include <optional>

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int red, int green, int blue) {
  return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF colour) { return static_cast<int>(colour & 0xFF); }
constexpr int GetGValue(COLORREF colour) { return static_cast<int>((colour >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF colour) { return static_cast<int>((colour >> 16) & 0xFF); }

QColor VxColor(COLORREF colour);
COLORREF VxColorRef(const QColor& colour);

// The system colour numbers.
enum VxSysColor : int {
  COLOR_SCROLLBAR = 0,
  COLOR_BACKGROUND = 1,
  COLOR_ACTIVECAPTION = 2,
  COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4,
  COLOR_WINDOW = 5,
  COLOR_WINDOWFRAME = 6,
  COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9,
  COLOR_ACTIVEBORDER = 10,
  COLOR_INACTIVEBORDER = 11,
  COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17,
  COLOR_BTNTEXT = 18,
  COLOR_INACTIVECAPTIONTEXT = 19,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24,
  COLOR_HOTLIGHT = 26,
  COLOR_GRADIENTACTIVECAPTION = 27,
  COLOR_GRADIENTINACTIVECAPTION = 28,
  COLOR_MENUHILIGHT = 29,
  COLOR_MENUBAR = 30,
};

// Where a system colour lives in a palette; none for an unknown number.
struct VxPaletteEntry {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};
std::optional<VxPaletteEntry> VxSysColorEntry(int index);

// The system colour from the application's palette; black for an unknown
// number.
COLORREF GetSysColor(int index);
// The same from a given palette.
COLORREF VxSysColorOf(const QPalette& palette, int index);

// Each channel c becomes c − factor × c (truncated) for a factor in (0, 1];
// any other factor leaves the colour as it is.
COLORREF DarkenColor(COLORREF colour, double factor);
