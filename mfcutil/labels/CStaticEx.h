#pragma once
// A text label with its own text and background colours and font, an
// optional link (a click opens its text, a web address or a file, with the
// desktop) and flashing of its text or background. Every setter returns
// the label, so calls can be chained.

#include "mfcutil/gdi/VxColorRef.h"
#include "mfcutil/gdi/VxLogFont.h"
#include "mfcutil/labels/VxFlashState.h"

#include <QCursor>
#include <QLabel>
#include <QTimer>

#include <optional>

class CStaticEx : public QLabel {
  Q_OBJECT

 public:
  explicit CStaticEx(QWidget* parent = nullptr);
  ~CStaticEx() override;

  CStaticEx& SetText(const QString& text);
  CStaticEx& SetTextColor(COLORREF colour);  // repaints at once
  CStaticEx& SetBkColor(COLORREF colour);
  COLORREF GetTextColor() const { return m_crText; }
  COLORREF GetBkColor() const { return m_crBk; }

  // Each rebuilds the font and repaints at once.
  CStaticEx& SetFontName(const char* face);  // at most 31 bytes kept
  CStaticEx& SetFontSize(int pixels);        // character height
  CStaticEx& SetFontBold(int bold);
  CStaticEx& SetFontItalic(int italic);
  CStaticEx& SetFontUnderline(int underline);
  // A fixed-pitch font without a face name, or back to the default pitch.
  CStaticEx& SetFontFixedPitch(int fixed);
  const LOGFONT& GetLogFont() const { return m_LogFont; }

  CStaticEx& SetBorder(int border);
  CStaticEx& SetSunken(int sunken);

  // With a link the label takes clicks and opens its text.
  CStaticEx& SetLink(int link);
  CStaticEx& SetLinkCursor(const QCursor& cursor);
  int GetLink() const { return m_bLink; }

  // 500 ms per phase unless SetFlashInterval says otherwise.
  CStaticEx& FlashText(int on);
  CStaticEx& FlashBackground(int on);
  void SetFlashInterval(int milliseconds);
  int FlashInterval() const { return m_FlashTimer.interval(); }
  const VxFlashState& Flash() const { return m_Flash; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void ApplyFont();
  void ApplyFrame();
  void OnFlashTimer();

  COLORREF m_crText;
  COLORREF m_crBk;
  COLORREF m_crFlashOff;  // the background of the "off" phase
  LOGFONT m_LogFont;
  VxFlashState m_Flash;
  QTimer m_FlashTimer;
  int m_bLink = 1;
  bool m_bNotify = false;  // takes clicks (set by SetLink)
  std::optional<QCursor> m_LinkCursor;
  bool m_bBorder = false;
  bool m_bSunken = false;
};
