#pragma once
// The rulers of a chart: FHRuler along the top of the plot, FVRuler along
// its left edge (text running upward). Each shows the ticks of its world
// range with labels in units of a shared power of ten, and the axis unit
// (with "*" and the exponent when that is not 0). Sizes are given in inches
// and converted with the paint device's logical resolution, so a ruler drawn
// into an image or onto a printer keeps its proportions.

#include <QString>
#include <QWidget>

class QPaintDevice;
class QPainter;

class FRuler : public QWidget {
  Q_OBJECT
 public:
  explicit FRuler(QWidget* parent = nullptr);

  virtual int GetThickness(const QPaintDevice* device) const;
  virtual int GetTickCount(const QPaintDevice* device, const QRect& rectangle) const;
  virtual void Draw(QPainter& painter, const QRect& rectangle);

  void SetRange(double start, double end, bool repaint);
  double GetStart() const { return m_Start; }
  double GetEnd() const { return m_End; }
  // The label is the axis unit, the tooltip title, comma, blank and unit.
  void SetLabel(const QString& label, const QString& tooltip);
  const QString& GetLabel() const { return m_Label; }

  // inch × the device's logical dots per inch, truncated; at least 1.
  static int InchToPixels(const QPaintDevice* device, double inch, bool horizontal);
  // The unit text of a ruler: the label, then "*" and the exponent unless 0.
  static QString UnitText(const QString& label, int exponent);
  // A tick's label: "%.1f" of the value in units of 10^exponent.
  static QString TickLabel(double value, int exponent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The ruler font for the device; height 1/6.78 inch.
  QFont RulerFont(const QPaintDevice* device, bool horizontal) const;

  double m_Start = 1.0;
  double m_End = 100.0;
  QString m_Label;
};

class FHRuler : public FRuler {
  Q_OBJECT
 public:
  using FRuler::FRuler;
  int GetThickness(const QPaintDevice* device) const override;
  int GetTickCount(const QPaintDevice* device, const QRect& rectangle) const override;
  void Draw(QPainter& painter, const QRect& rectangle) override;
};

class FVRuler : public FRuler {
  Q_OBJECT
 public:
  using FRuler::FRuler;
  int GetThickness(const QPaintDevice* device) const override;
  int GetTickCount(const QPaintDevice* device, const QRect& rectangle) const override;
  void Draw(QPainter& painter, const QRect& rectangle) override;
};
