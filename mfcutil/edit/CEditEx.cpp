/*
 * Implements a line edit that draws with its own colours and font and screens typed characters.
 * Colour changes are stored first and then reach the palette through ApplyColours; font changes go
 * through m_pFont and ApplyOwnFont.
 */
#include "mfcutil/edit/CEditEx.h"

#include "mfcutil/helpers/VxBeep.h"
#include "mfcutil/resources/VxMenuResource.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

CEditEx::CEditEx(QWidget* parent)
    : QLineEdit(parent), m_crBkColor(GetSysColor(COLOR_WINDOW)), m_crTextColor(GetSysColor(COLOR_WINDOWTEXT)) {
  // During construction this runs the version of this class; a subclass's brush is first used at
  // the next SetBkColor or assignment.
  m_Brush = CreateBrushType();
  ApplyColours();
}

CEditEx::~CEditEx() = default;

CEditEx& CEditEx::operator=(const CEditEx& other) {
  if (&other == this) return *this;
  m_crBkColor = other.m_crBkColor;
  m_crTextColor = other.m_crTextColor;
  m_Brush = CreateBrushType();
  ApplyColours();
  // Without an own font in other, the present font stays. The mask and the menu number are not
  // taken over.
  if (other.m_pFont) {
    m_pFont = std::make_unique<LOGFONT>(*other.m_pFont);
    ApplyOwnFont();
  }
  return *this;
}

COLORREF CEditEx::SetTextColor(COLORREF colour) {
  const COLORREF previous = m_crTextColor;
  m_crTextColor = colour;
  ApplyColours();
  return previous;
}

COLORREF CEditEx::SetBkColor(COLORREF colour) {
  const COLORREF previous = m_crBkColor;
  m_crBkColor = colour;
  m_Brush = CreateBrushType();
  ApplyColours();
  return previous;
}

void CEditEx::setCustomMask(CEditMask* mask) { m_pMask.reset(mask); }

void CEditEx::setFont(int height, int /*weight*/, std::uint8_t pitchAndFamily, const char* faceName) {
  LOGFONT font;
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  font.lfPitchAndFamily = pitchAndFamily;
  VxSetFaceName(font, faceName);
  setFont(&font);
}

void CEditEx::setFont(const LOGFONT* font) {
  if (font == nullptr) return;
  m_pFont = std::make_unique<LOGFONT>(*font);
  ApplyOwnFont();
}

bool CEditEx::GetOwnFont(LOGFONT& font) const {
  if (!m_pFont) return false;
  font = *m_pFont;
  return true;
}

QBrush CEditEx::CreateBrushType() const { return QBrush(VxColor(m_crBkColor)); }

// The disabled group is left out, so a disabled edit keeps its usual look.
void CEditEx::ApplyColours() {
  QPalette colours = palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    colours.setBrush(group, QPalette::Base, m_Brush);
    colours.setColor(group, QPalette::Text, VxColor(m_crTextColor));
  }
  setPalette(colours);
  update();
}

void CEditEx::ApplyOwnFont() {
  QLineEdit::setFont(VxFontFromLogFont(*m_pFont));
  update();
}

// The whole text of the event is tested before anything is inserted, so one refused character
// drops all of it. Keys without text, such as the arrows, skip the loop. UCS-4 gives the mask
// whole code points instead of surrogate halves.
void CEditEx::keyPressEvent(QKeyEvent* event) {
  if (m_pMask) {
    for (char32_t c : event->text().toUcs4()) {
      if (!m_pMask->Test(static_cast<unsigned int>(c))) {
        VxMessageBeep();
        event->accept();
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(event);
}

void CEditEx::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = m_nMenuId != 0 ? VxLoadMenuResource(m_nMenuId, this) : nullptr;
  if (menu == nullptr) menu = createStandardContextMenu();
  // popup returns at once, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}
