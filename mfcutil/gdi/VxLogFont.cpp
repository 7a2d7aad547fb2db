/*
 * Translates LOGFONT descriptions into Qt fonts and back. On the way to Qt the family and pitch
 * are set before the size, because a cell height is converted by measuring the font built so far.
 * On the way back the height is written as a negative pixel size, which the forward conversion
 * takes over without measuring. Width, escapement, orientation and character set play no part in
 * either direction.
 */
#include "mfcutil/gdi/VxLogFont.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

QFont::StyleHint HintOf(std::uint8_t pitchAndFamily) {
  // The high four bits hold the family and the low two the pitch, so each is masked out before
  // comparing.
  switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN: return QFont::Serif;
    case FF_SWISS: return QFont::SansSerif;
    case FF_MODERN: return QFont::TypeWriter;
    case FF_SCRIPT: return QFont::Cursive;
    case FF_DECORATIVE: return QFont::Decorative;
    default: return QFont::AnyStyle;
  }
}

// fontconfig's generic family for a description without a face name.
QString GenericFamily(std::uint8_t pitchAndFamily) {
  // Fixed pitch is tested first and wins over the family: 0x21, swiss with fixed pitch, gives
  // "monospace".
  if ((pitchAndFamily & 0x03) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN) return "monospace";
  if ((pitchAndFamily & 0xF0) == FF_ROMAN) return "serif";
  if ((pitchAndFamily & 0xF0) == FF_SWISS) return "sans-serif";
  return QGuiApplication::font().family();
}

// The pixel (em) size whose line height is cellHeight.
int PixelSizeForCell(const QFont& font, int cellHeight) {
  // Measures a copy at 100 pixels and assumes that line height grows in proportion to size. With a
  // line height of 125 the ratio is 1.25, so a cell height of 20 gives 16 pixels. The lower bound
  // of 1 keeps the size valid for setPixelSize.
  QFont probe(font);
  probe.setPixelSize(100);
  const double ratio = QFontMetricsF(probe).height() / 100.0;
  return std::max(1, static_cast<int>(std::lround(cellHeight / (ratio > 0 ? ratio : 1.0))));
}

}  // namespace

void VxSetFaceName(LOGFONT& font, const char* face) {
  std::size_t n = face != nullptr ? std::strlen(face) : 0;
  if (n > sizeof(font.lfFaceName) - 1) {
    // face[n] is the first byte left out. If it continues a character, the cut moves back to that
    // character's lead byte, which is left out too: 30 ASCII bytes followed by a two-byte letter
    // are cut to 30, not 31.
    n = sizeof(font.lfFaceName) - 1;
    while (n > 0 && (static_cast<unsigned char>(face[n]) & 0xC0) == 0x80) --n;  // keep whole characters
  }
  std::memcpy(font.lfFaceName, face, n);
  font.lfFaceName[n] = '\0';
}

QFont VxFontFromLogFont(const LOGFONT& font) {
  QFont result;
  const QString face = QString::fromUtf8(font.lfFaceName);
  result.setFamily(face.isEmpty() ? GenericFamily(font.lfPitchAndFamily) : face);
  result.setStyleHint(HintOf(font.lfPitchAndFamily));
  if ((font.lfPitchAndFamily & 0x03) == FIXED_PITCH) result.setFixedPitch(true);
  // The positive branch measures result, so its family and hints must already be set here.
  if (font.lfHeight < 0)
    result.setPixelSize(-font.lfHeight);
  else if (font.lfHeight > 0)
    result.setPixelSize(PixelSizeForCell(result, font.lfHeight));
  else
    result.setPointSizeF(QGuiApplication::font().pointSizeF());
  // Zero (FW_DONTCARE) and negative weights mean normal; the clamp keeps the others between 1 and
  // 1000 before the cast.
  result.setWeight(font.lfWeight <= 0 ? QFont::Normal : static_cast<QFont::Weight>(std::clamp(font.lfWeight, 1, 1000)));
  result.setItalic(font.lfItalic != 0);
  result.setUnderline(font.lfUnderline != 0);
  result.setStrikeOut(font.lfStrikeOut != 0);
  return result;
}

LOGFONT VxLogFontFromFont(const QFont& font) {
  LOGFONT result;
  // QFontInfo gives a pixel size for fonts set in points too, where QFont::pixelSize would return
  // -1.
  result.lfHeight = -QFontInfo(font).pixelSize();
  result.lfWeight = font.weight();
  result.lfItalic = font.italic() ? 1 : 0;
  result.lfUnderline = font.underline() ? 1 : 0;
  result.lfStrikeOut = font.strikeOut() ? 1 : 0;
  // Only the pitch is recorded. The family bits stay zero, so a style hint does not survive a
  // round trip.
  result.lfPitchAndFamily = font.fixedPitch() ? FIXED_PITCH : DEFAULT_PITCH;
  VxSetFaceName(result, font.family().toUtf8().constData());
  return result;
}

LOGFONT VxDefaultGuiLogFont() { return VxLogFontFromFont(QGuiApplication::font()); }
