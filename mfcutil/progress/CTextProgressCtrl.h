#pragma once
// A progress bar that paints itself: the bar in one colour, the rest in a
// second one, and a centred text (its own text, or the percentage) drawn
// in the one colour over the bar and in the other over the rest. It keeps
// its own range and position; a position outside the range is shown as it
// is (500 of 0 … 100 fills the bar and reads "500%").

#include "mfcutil/gdi/VxColorRef.h"

#include <QString>
#include <QWidget>

class CTextProgressCtrl : public QWidget {
  Q_OBJECT

 public:
  explicit CTextProgressCtrl(QWidget* parent = nullptr);
  ~CTextProgressCtrl() override;

  // Stores the bounds without repainting; nothing is painted while
  // lower ≥ upper.
  void SetRange(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  // Each returns the previous position and repaints at once when the bar's
  // width in pixels changes.
  int SetPos(int position);
  int GetPos() const { return m_nPos; }
  int OffsetPos(int delta);
  int StepIt();
  int SetStep(int step);  // the previous step

  // Repaints when the value changes.
  void SetShowText(bool show);
  bool GetShowText() const { return m_bShowText; }

  // The control's text (shown in place of the percentage when not empty);
  // repaints when it changes.
  void SetWindowText(const QString& text);
  const QString& GetWindowText() const { return m_strText; }

  // Colours take effect at the next painting.
  void SetForeColour(COLORREF colour) { m_crBarColour = colour; }  // the bar
  COLORREF GetForeColour() const { return m_crBarColour; }
  void SetBkColour(COLORREF colour) { m_crBgColour = colour; }  // the rest
  COLORREF GetBkColour() const { return m_crBgColour; }
  void SetTextForeColour(COLORREF colour) { m_crTextOverBg = colour; }  // text over the rest
  COLORREF GetTextForeColour() const { return m_crTextOverBg; }
  void SetTextBkColour(COLORREF colour) { m_crTextOverBar = colour; }  // text over the bar
  COLORREF GetTextBkColour() const { return m_crTextOverBar; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  double Fraction() const;

  int m_nPos = 0;
  int m_nStep = 1;
  int m_nMax = 100;
  int m_nMin = 0;
  QString m_strText;
  bool m_bShowText = true;
  int m_nBarWidth = -1;  // -1: not computed yet
  COLORREF m_crBarColour;
  COLORREF m_crBgColour;
  COLORREF m_crTextOverBg;
  COLORREF m_crTextOverBar;
};
