/*
 * Shows a label whose look is kept in members and pushed into QLabel's font, palette and frame by
 * the setters. Font setters change m_LogFont and rebuild the font from it, so the settings add up.
 * Flashing is split in two: m_Flash decides the phase and the text, while m_FlashTimer drives it
 * and this class applies the result.
 */
#include "mfcutil/labels/CStaticEx.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

CStaticEx::CStaticEx(QWidget* parent)
    : QLabel(parent),
      m_crText(GetSysColor(COLOR_WINDOWTEXT)),
      m_crBk(GetSysColor(COLOR_BTNFACE)),
      m_crFlashOff(GetSysColor(COLOR_BTNFACE)),
      m_LogFont(VxDefaultGuiLogFont()) {
  m_FlashTimer.setInterval(500);
  connect(&m_FlashTimer, &QTimer::timeout, this, [this] { OnFlashTimer(); });
  setFont(VxFontFromLogFont(m_LogFont));
  SetTextColor(m_crText);
}

CStaticEx::~CStaticEx() = default;

CStaticEx& CStaticEx::SetText(const QString& text) {
  setText(text);
  return *this;
}

CStaticEx& CStaticEx::SetTextColor(COLORREF colour) {
  m_crText = colour;
  QPalette colours = palette();
  // The disabled group is left out, so a disabled label keeps its palette's own text colour.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    colours.setColor(group, QPalette::WindowText, VxColor(colour));
  setPalette(colours);
  repaint();
  return *this;
}

CStaticEx& CStaticEx::SetBkColor(COLORREF colour) {
  m_crBk = colour;
  update();
  return *this;
}

CStaticEx& CStaticEx::SetFontName(const char* face) {
  VxSetFaceName(m_LogFont, face);
  ApplyFont();
  return *this;
}

CStaticEx& CStaticEx::SetFontSize(int pixels) {
  // A negative height asks for the character height, a positive one for the cell height.
  m_LogFont.lfHeight = -pixels;
  ApplyFont();
  return *this;
}

CStaticEx& CStaticEx::SetFontBold(int bold) {
  m_LogFont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  ApplyFont();
  return *this;
}

CStaticEx& CStaticEx::SetFontItalic(int italic) {
  m_LogFont.lfItalic = italic ? 1 : 0;
  ApplyFont();
  return *this;
}

CStaticEx& CStaticEx::SetFontUnderline(int underline) {
  m_LogFont.lfUnderline = underline ? 1 : 0;
  ApplyFont();
  return *this;
}

CStaticEx& CStaticEx::SetFontFixedPitch(int fixed) {
  if (fixed) {
    // The face name is lost here; switching back resets just the pitch, so a wanted face must be
    // set again.
    m_LogFont.lfFaceName[0] = '\0';
    m_LogFont.lfPitchAndFamily = 17;
  } else {
    m_LogFont.lfPitchAndFamily = 0;
  }
  ApplyFont();
  return *this;
}

void CStaticEx::ApplyFont() {
  setFont(VxFontFromLogFont(m_LogFont));
  repaint();
}

CStaticEx& CStaticEx::SetBorder(int border) {
  m_bBorder = border != 0;
  ApplyFrame();
  return *this;
}

CStaticEx& CStaticEx::SetSunken(int sunken) {
  m_bSunken = sunken != 0;
  ApplyFrame();
  return *this;
}

void CStaticEx::ApplyFrame() {
  // Sunken wins over the border, but both flags are kept: switching sunken off brings a border set
  // earlier back.
  if (m_bSunken)
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  else if (m_bBorder)
    setFrameStyle(QFrame::Box | QFrame::Plain);
  else
    setFrameStyle(QFrame::NoFrame);
}

CStaticEx& CStaticEx::SetLink(int link) {
  m_bLink = link;
  m_bNotify = link != 0;
  if (m_bNotify && m_LinkCursor)
    setCursor(*m_LinkCursor);
  else
    unsetCursor();
  return *this;
}

CStaticEx& CStaticEx::SetLinkCursor(const QCursor& cursor) {
  m_LinkCursor = cursor;
  if (m_bNotify) setCursor(cursor);
  return *this;
}

CStaticEx& CStaticEx::FlashText(int on) {
  // The timer stops first so that no tick falls between the change of state and the restored text;
  // a restart then begins with a full interval.
  m_FlashTimer.stop();
  QString restoreText;
  bool restore = false;
  const bool run = m_Flash.FlashText(on != 0, text(), &restoreText, &restore);
  if (restore) setText(restoreText);
  if (run) m_FlashTimer.start();
  return *this;
}

CStaticEx& CStaticEx::FlashBackground(int on) {
  m_FlashTimer.stop();
  if (m_Flash.FlashBackground(on != 0)) m_FlashTimer.start();
  return *this;
}

void CStaticEx::SetFlashInterval(int milliseconds) { m_FlashTimer.setInterval(milliseconds); }

void CStaticEx::OnFlashTimer() {
  const QString shown = m_Flash.Tick();
  // Each text tick sets the saved text or an empty one, so a text given to SetText meanwhile lasts
  // until the next tick.
  if (m_Flash.GetKind() == VxFlashState::Text)
    setText(shown);
  else
    repaint();
}

void CStaticEx::paintEvent(QPaintEvent* event) {
  {
    // This painter must end before QLabel paints, as a widget takes one active painter at a time;
    // hence the inner block.
    QPainter painter(this);
    painter.fillRect(rect(), VxColor(m_Flash.BackgroundOff() ? m_crFlashOff : m_crBk));
  }
  QLabel::paintEvent(event);
}

void CStaticEx::mousePressEvent(QMouseEvent* event) {
  if (m_bNotify && event->button() == Qt::LeftButton && !text().isEmpty())
    QDesktopServices::openUrl(QUrl::fromUserInput(text()));
  QLabel::mousePressEvent(event);
}
