/*
 * Converts between packed COLORREF values and QColor, and answers numbered system colours from a
 * Qt palette. A number goes through one switch that yields a colour group and a role; the palette
 * supplies the colour for that pair, and the result is packed again as a COLORREF. Nothing is
 * cached, so a query reflects the palette as it is at the time of the call.
 */
#include "mfcutil/gdi/VxColorRef.h"

#include <QGuiApplication>

// Bits 24 to 31 are ignored and the result is opaque: 0xFF0000FF gives the same pure red as
// 0x000000FF.
QColor VxColor(COLORREF colour) { return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

// Alpha is dropped, so a translucent colour packs like its opaque form, and the top byte of the
// result is zero.
COLORREF VxColorRef(const QColor& colour) { return RGB(colour.red(), colour.green(), colour.blue()); }

// An inactive caption or border takes the same role as its active partner and differs in the group
// alone, so both look alike when the palette gives the two groups equal colours. The numbers have
// a gap at 25, which ends in the default branch like any other unknown number.
std::optional<VxPaletteEntry> VxSysColorEntry(int index) {
  using P = QPalette;
  switch (index) {
    case COLOR_SCROLLBAR: return VxPaletteEntry{P::Active, P::Button};
    case COLOR_BACKGROUND: return VxPaletteEntry{P::Active, P::Window};
    case COLOR_ACTIVECAPTION: return VxPaletteEntry{P::Active, P::Highlight};
    case COLOR_INACTIVECAPTION: return VxPaletteEntry{P::Inactive, P::Highlight};
    case COLOR_MENU: return VxPaletteEntry{P::Active, P::Window};
    case COLOR_WINDOW: return VxPaletteEntry{P::Active, P::Base};
    case COLOR_WINDOWFRAME: return VxPaletteEntry{P::Active, P::Shadow};
    case COLOR_MENUTEXT: return VxPaletteEntry{P::Active, P::WindowText};
    case COLOR_WINDOWTEXT: return VxPaletteEntry{P::Active, P::Text};
    case COLOR_CAPTIONTEXT: return VxPaletteEntry{P::Active, P::HighlightedText};
    case COLOR_ACTIVEBORDER: return VxPaletteEntry{P::Active, P::Window};
    case COLOR_INACTIVEBORDER: return VxPaletteEntry{P::Inactive, P::Window};
    case COLOR_APPWORKSPACE: return VxPaletteEntry{P::Active, P::Dark};
    case COLOR_HIGHLIGHT: return VxPaletteEntry{P::Active, P::Highlight};
    case COLOR_HIGHLIGHTTEXT: return VxPaletteEntry{P::Active, P::HighlightedText};
    case COLOR_BTNFACE: return VxPaletteEntry{P::Active, P::Button};
    case COLOR_BTNSHADOW: return VxPaletteEntry{P::Active, P::Dark};
    case COLOR_GRAYTEXT: return VxPaletteEntry{P::Disabled, P::Text};
    case COLOR_BTNTEXT: return VxPaletteEntry{P::Active, P::ButtonText};
    case COLOR_INACTIVECAPTIONTEXT: return VxPaletteEntry{P::Inactive, P::HighlightedText};
    case COLOR_BTNHIGHLIGHT: return VxPaletteEntry{P::Active, P::Light};
    case COLOR_3DDKSHADOW: return VxPaletteEntry{P::Active, P::Shadow};
    case COLOR_3DLIGHT: return VxPaletteEntry{P::Active, P::Midlight};
    case COLOR_INFOTEXT: return VxPaletteEntry{P::Active, P::ToolTipText};
    case COLOR_INFOBK: return VxPaletteEntry{P::Active, P::ToolTipBase};
    case COLOR_HOTLIGHT: return VxPaletteEntry{P::Active, P::Link};
    case COLOR_GRADIENTACTIVECAPTION: return VxPaletteEntry{P::Active, P::Highlight};
    case COLOR_GRADIENTINACTIVECAPTION: return VxPaletteEntry{P::Inactive, P::Highlight};
    case COLOR_MENUHILIGHT: return VxPaletteEntry{P::Active, P::Highlight};
    case COLOR_MENUBAR: return VxPaletteEntry{P::Active, P::Window};
    default: return std::nullopt;
  }
}

COLORREF VxSysColorOf(const QPalette& palette, int index) {
  const std::optional<VxPaletteEntry> entry = VxSysColorEntry(index);
  // Black is also a valid answer; a caller that must tell an unknown number apart has to ask
  // VxSysColorEntry.
  if (!entry) return RGB(0, 0, 0);
  return VxColorRef(palette.color(entry->group, entry->role));
}

COLORREF GetSysColor(int index) { return VxSysColorOf(QGuiApplication::palette(), index); }

COLORREF DarkenColor(COLORREF colour, double factor) {
  // Written as a negated range test so that NaN, for which every comparison is false, also leaves
  // the colour unchanged.
  if (!(factor > 0.0 && factor <= 1.0)) return colour;
  // With the factor in (0, 1] the result stays within 0 to c. Factor 0.5 turns 255 into 127 (127.5
  // cut off), and factor 1 gives black.
  auto darken = [factor](int c) { return static_cast<int>(c - factor * c); };
  return RGB(darken(GetRValue(colour)), darken(GetGValue(colour)), darken(GetBValue(colour)));
}
