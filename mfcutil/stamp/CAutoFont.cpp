/*
 * Replaces the family, size and style that a default-constructed QFont takes from the application
 * font.
 */
#include "mfcutil/stamp/CAutoFont.h"

CAutoFont::CAutoFont(const QString& faceName) {
  setFamily(faceName);
  setPixelSize(12);
  setWeight(QFont::Normal);
  setItalic(false);
  setUnderline(false);
  setStrikeOut(false);
  setFixedPitch(false);
  setStyleHint(QFont::Serif, QFont::PreferQuality);
}
