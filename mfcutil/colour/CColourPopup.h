#pragma once
// The pop-up palette of the colour picker: 40 named colours in 8 columns,
// optionally topped by a default entry and closed by a custom entry that
// opens the colour dialog. It follows the mouse and the arrow keys, reports
// each change of the hot cell, and ends with exactly one accept or cancel
// signal; then it closes and deletes itself.

#include "mfcutil/colour/VxColourPopupRules.h"

#include <QString>
#include <QWidget>

class CColourPopup : public QWidget {
  Q_OBJECT

 public:
  // Opens the pop-up below position (global), with colour marked as chosen.
  // An empty text leaves its entry out.
  CColourPopup(const QPoint& position, COLORREF colour, QWidget* resultWindow, const QString& defaultText,
               const QString& customText);
  ~CColourPopup() override;

  const VxColourPopupLayout& Layout() const { return m_Layout; }
  int GetHotCell() const { return m_nCurrentSel; }
  int GetChosenCell() const { return m_nChosenColourSel; }
  COLORREF GetColour() const { return m_crColour; }
  // The colour's name (module string) shown as the cell's tooltip.
  static QString ColourName(int index);

 signals:
  void COLOURPICK_SELCHANGE(COLORREF colour);
  void COLOURPICK_SELENDOK(COLORREF colour);
  void COLOURPICK_SELENDCANCEL(COLORREF colour);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ChangeSelection(int cell);
  void EndSelection(bool accept);
  void DrawCell(class QPainter& painter, int cell) const;
  void DrawEntry(QPainter& painter, const QRect& rect, const QString& text, bool chosen, bool hot, bool outline) const;
  bool HasDefault() const { return !m_strDefaultText.isEmpty(); }
  bool HasCustom() const { return !m_strCustomText.isEmpty(); }

  VxColourPopupLayout m_Layout;
  int m_nCurrentSel = kColourCellNone;
  int m_nChosenColourSel = kColourCellNone;
  QString m_strDefaultText;
  QString m_strCustomText;
  COLORREF m_crInitialColour;
  COLORREF m_crColour;
  bool m_bChildWindowVisible = false;  // the colour dialog is open
  bool m_bEnded = false;
};
