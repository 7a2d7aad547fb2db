#pragma once
// Font descriptions as the controls' interfaces give them (LOGFONT) and
// their Qt fonts. Face names such as "MS Sans Serif" or "Courier New" are
// passed on as they are: fontconfig substitutes a font it has. A height
// below 0 is the character height in pixels, above 0 the cell height
// (character plus internal leading), 0 the default size.

#include <QFont>

#include <cstdint>

enum : std::uint8_t {
  DEFAULT_PITCH = 0,
  FIXED_PITCH = 1,
  VARIABLE_PITCH = 2,
  FF_DONTCARE = 0x00,
  FF_ROMAN = 0x10,
  FF_SWISS = 0x20,
  FF_MODERN = 0x30,
  FF_SCRIPT = 0x40,
  FF_DECORATIVE = 0x50,
};

enum : int { FW_DONTCARE = 0, FW_NORMAL = 400, FW_BOLD = 700 };

struct LOGFONT {
  int lfHeight = 0;
  int lfWidth = 0;
  int lfEscapement = 0;
  int lfOrientation = 0;
  int lfWeight = FW_DONTCARE;
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;
  char lfFaceName[32] = {};  // UTF-8, zero-terminated
};

// Stores face (at most 31 bytes, cut on a character boundary).
void VxSetFaceName(LOGFONT& font, const char* face);

QFont VxFontFromLogFont(const LOGFONT& font);
// The description of a Qt font (height as a negative pixel height).
LOGFONT VxLogFontFromFont(const QFont& font);
// The application's default GUI font.
LOGFONT VxDefaultGuiLogFont();
