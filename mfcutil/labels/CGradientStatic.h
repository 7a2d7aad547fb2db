#pragma once
// A caption strip: a colour gradient (left to right, or top to bottom), a
// one-line text, and an optional white marker line at a fraction of the
// width.

#include "mfcutil/gdi/VxColorRef.h"

#include <QLabel>

class QPainter;

class CGradientStatic : public QLabel {
  Q_OBJECT

 public:
  explicit CGradientStatic(QWidget* parent = nullptr);
  ~CGradientStatic() override;

  void SetWindowText(const QString& text);
  void SetColor(COLORREF start) { m_crStart = start; }
  void SetGradientColor(COLORREF end) { m_crEnd = end; }
  void SetTextColor(COLORREF colour) { m_crText = colour; }
  void SetLeftSpacing(int pixels) { m_nLeftSpacing = pixels; }
  // 0 left (after the spacing), 1 centred, anything else right (before it).
  void SetTextAlign(int align) { m_nAlign = align; }
  void SetVerticalGradient(int vertical) { m_bVertical = vertical; }
  void SetReverseGradient();
  // Above 0 a marker is drawn; above 1 counts (and is kept) as 1.
  void SetMarkerPos(double position) { m_dMarkerPos = position; }
  double GetMarkerPos() const { return m_dMarkerPos; }
  COLORREF GetColor() const { return m_crStart; }
  COLORREF GetGradientColor() const { return m_crEnd; }

  // The gradient in 255 bands (VxGradientBands).
  static void DrawGradRect(QPainter* painter, const QRect& rect, COLORREF start, COLORREF end, int vertical);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_nLeftSpacing = 10;
  COLORREF m_crStart;
  COLORREF m_crEnd;
  COLORREF m_crText;
  int m_nAlign = 0;
  int m_bVertical = 0;
  double m_dMarkerPos = -1.0;
};
