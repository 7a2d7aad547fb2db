#pragma once
// Combo boxes that show graphs with a swatch of their colour and their
// title: CGraphComboBox takes each entry's graph index (item data) to the
// chart found along its window chain; CGraphPropsComboBox, on the graphs
// page, shows the page's copies by position.

#include "gui/chart/CGraphBaseClass.h"

#include <QComboBox>

class CGraphProps;

class CGraphComboBox : public QComboBox, public CGraphBaseClass {
  Q_OBJECT
 public:
  explicit CGraphComboBox(QWidget* parent = nullptr);
  // The graph behind an entry; null for none.
  virtual const CGraphProps* GraphOfItem(int index) const;
  // Colour swatch and title into the rectangle.
  static void DrawGraphItem(QPainter& painter, const QRect& rectangle, bool selected, const QColor& colour,
                            const QString& title, const QPalette& palette);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CGraphicsPropertyPage;

class CGraphPropsComboBox : public CGraphComboBox {
  Q_OBJECT
 public:
  CGraphPropsComboBox(CGraphicsPropertyPage* page, QWidget* parent = nullptr);
  const CGraphProps* GraphOfItem(int index) const override;

 private:
  CGraphicsPropertyPage* m_pPage;
};
