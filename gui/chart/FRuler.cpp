/*
 * Draws the two chart rulers with one recipe in mirrored directions. Draw takes its sizes from the
 * painter's device, paints the grey ground and a raised edge, asks GraphAxisScale for ticks that
 * suit the available room, then adds tick lines, labels and the unit. On screen paintEvent calls
 * Draw with the widget's rectangle; other callers can pass a painter on any device. Both rulers
 * leave a strip of one thickness free at their start, so the scale begins after it.
 */
#include "gui/chart/FRuler.h"

#include "gui/chart/GraphAxisScale.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {

// At 96 dpi these give a thickness of 16 pixels, a font of 14, ticks of 4 and a gap of 1.
constexpr double kThicknessInch = 1.0 / 6.0;
constexpr double kFontInch = 1.0 / 6.78;
constexpr double kTickInch = 1.0 / 24.0;
constexpr double kUnitGapInch = 1.0 / 60.0;
const QColor kRulerGrey(192, 192, 192);

// The sample whose width one label takes.
const QString kSample = QStringLiteral("9.99 ");

}  // namespace

// The attribute tells Qt not to clear the background, so a Draw override has to cover its whole
// rectangle.
FRuler::FRuler(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

int FRuler::GetThickness(const QPaintDevice*) const { return 1; }
int FRuler::GetTickCount(const QPaintDevice*, const QRect&) const { return 1; }
void FRuler::Draw(QPainter&, const QRect&) {}

void FRuler::SetRange(double start, double end, bool repaint) {
  m_Start = start;
  m_End = end;
  if (repaint) this->repaint();
}

void FRuler::SetLabel(const QString& label, const QString& tooltip) {
  m_Label = label;
  setToolTip(tooltip);
}

int FRuler::InchToPixels(const QPaintDevice* device, double inch, bool horizontal) {
  // Without a device 96 dpi is assumed.
  const int dpi = device == nullptr ? 96 : (horizontal ? device->logicalDpiX() : device->logicalDpiY());
  return std::max(1, static_cast<int>(inch * dpi));
}

QString FRuler::UnitText(const QString& label, int exponent) {
  if (exponent == 0) return label;
  return label + QStringLiteral("*") + QString::number(exponent);
}

// One decimal is enough, because the steps CalcTicks chooses are not below 0.1 in scaled units.
// For example 250 with exponent 2 gives "2.5".
QString FRuler::TickLabel(double value, int exponent) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value * std::pow(10.0, -exponent));
  return QString::fromLatin1(text);
}

QFont FRuler::RulerFont(const QPaintDevice* device, bool horizontal) const {
  QFont font = this->font();
  // The lower bound of 1 in InchToPixels matters here, since a pixel size must be positive.
  font.setPixelSize(InchToPixels(device, kFontInch, horizontal));
  return font;
}

void FRuler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Draw(painter, rect());
}

// Horizontal ruler.

int FHRuler::GetThickness(const QPaintDevice* device) const { return InchToPixels(device, kThicknessInch, false); }

// The wanted count is the number of sample labels that fit, rounded up: a width of 416 with
// thickness 16 and a sample of 30 pixels gives 400 / 30, so 14. CalcTicks treats it as a wish, not
// a promise.
int FHRuler::GetTickCount(const QPaintDevice* device, const QRect& rectangle) const {
  const QFontMetrics metrics(RulerFont(device, false), const_cast<QPaintDevice*>(device));
  const int sample = std::max(1, metrics.horizontalAdvance(kSample));
  const int room = rectangle.width() - GetThickness(device);
  return room <= 0 ? 0 : static_cast<int>(std::ceil(static_cast<double>(room) / sample));
}

void FHRuler::Draw(QPainter& painter, const QRect& rectangle) {
  const QPaintDevice* device = painter.device();
  const int t = GetThickness(device);
  int left = rectangle.left(), top = rectangle.top();
  int right = left + rectangle.width(), bottom = top + rectangle.height();
  painter.save();
  painter.fillRect(QRect(left, top, right - left + 1, bottom - top + 1), kRulerGrey);
  // From here on right and bottom are the last pixels inside the rectangle, no longer one past it.
  --right;
  --bottom;
  painter.setPen(Qt::black);
  painter.drawLine(left + t, bottom, right, bottom);
  painter.drawLine(right, bottom, right, top);
  painter.setPen(Qt::white);
  painter.drawLine(right, top, left + t, top);
  painter.drawLine(left + t, top, left + t, bottom);
  // A ruler thinner than its nominal thickness, or hardly longer than it, gets the edge but no
  // ticks. Each return must restore the painter saved above.
  if (bottom < top + t - 1 || t + 5 >= right - left) {
    painter.restore();
    return;
  }
  const QFont font = RulerFont(device, false);
  painter.setFont(font);
  const QFontMetrics metrics(font, const_cast<QPaintDevice*>(device));
  // The exponent is unknown until CalcTicks has run, so the unit's strip is measured with a fixed
  // "-10" after the label.
  const int unitWidth =
      metrics.horizontalAdvance(m_Label + QStringLiteral("-10")) + InchToPixels(device, kUnitGapInch, false);
  const GraphAxisScale scale(left + t, right, m_Start, m_End);
  const GraphTicks ticks = scale.CalcTicks(GetTickCount(device, rectangle));
  const int tick = InchToPixels(device, kTickInch, false);
  const int textHeight = metrics.height();
  const int textTop = bottom - static_cast<int>(1.1 * textHeight);
  const double s0 = scale.S0(), s1 = scale.S1();
  // Dividing a world value by this power gives scaled units, in which ticks.step is expressed.
  const double power = std::pow(10.0, ticks.exponent);
  painter.setPen(Qt::black);
  for (int i = 0; i < ticks.Count(); ++i) {
    const int x = static_cast<int>(ticks.positions[i]);
    painter.drawLine(x, bottom, x, bottom - tick);
    const QString text = TickLabel(ticks.values[i], ticks.exponent);
    const int width = metrics.horizontalAdvance(text);
    const int textLeft = x - width / 2;
    // The label is centred on its tick and left out where it would cross the start of the scale or
    // the unit's strip; the tick line stays. If start equals end, the ticks all fall on the start
    // and none gets a label.
    if (textLeft > left + t && textLeft + width < right - unitWidth)
      painter.drawText(QRect(textLeft, textTop, width, textHeight), Qt::AlignLeft | Qt::AlignTop, text);
    const double scaled = ticks.values[i] / power;
    // Half steps are tried on both sides of each tick, so that they also appear before the first
    // tick and after the last. Those outside the scale are dropped.
    for (double half : {-ticks.step / 2, ticks.step / 2}) {
      const int minor = static_cast<int>(scale.ToPixel((scaled + half) * power));
      if (minor >= std::min(s0, s1) && minor <= std::max(s0, s1)) painter.drawLine(minor, bottom, minor, bottom - tick);
    }
  }
  const QString unit = UnitText(m_Label, ticks.exponent);
  painter.drawText(QRect(right - unitWidth - 1, textTop, unitWidth, textHeight), Qt::AlignLeft | Qt::AlignTop, unit);
  painter.restore();
}

// Vertical ruler.

int FVRuler::GetThickness(const QPaintDevice* device) const { return InchToPixels(device, kThicknessInch, true); }

// Labels run along the height here, so their width is compared with the height of the rectangle.
int FVRuler::GetTickCount(const QPaintDevice* device, const QRect& rectangle) const {
  const QFontMetrics metrics(RulerFont(device, true), const_cast<QPaintDevice*>(device));
  const int sample = std::max(1, metrics.horizontalAdvance(kSample));
  const int room = rectangle.height() - GetThickness(device);
  return room <= 0 ? 0 : static_cast<int>(std::ceil(static_cast<double>(room) / sample));
}

void FVRuler::Draw(QPainter& painter, const QRect& rectangle) {
  const QPaintDevice* device = painter.device();
  const int t = GetThickness(device);
  int left = rectangle.left(), top = rectangle.top();
  int right = left + rectangle.width(), bottom = top + rectangle.height();
  painter.save();
  painter.fillRect(QRect(left, top, right - left + 1, bottom - top + 1), kRulerGrey);
  --right;
  --bottom;
  painter.setPen(Qt::black);
  painter.drawLine(left, bottom, right, bottom);
  painter.drawLine(right, bottom, right, top + t);
  painter.setPen(Qt::white);
  painter.drawLine(right, top + t, left, top + t);
  painter.drawLine(left, top + t, left, bottom);
  // Same rule as in FHRuler::Draw with the directions swapped: too short or too narrow means edge
  // only.
  if (t + 5 >= bottom - top || right < left + t - 1) {
    painter.restore();
    return;
  }
  const QFont font = RulerFont(device, true);
  painter.setFont(font);
  const QFontMetrics metrics(font, const_cast<QPaintDevice*>(device));
  const int unitWidth =
      metrics.horizontalAdvance(m_Label + QStringLiteral("-10")) + InchToPixels(device, kUnitGapInch, true);
  // The pixel range runs from bottom to top, so larger world values lie higher. S0 is therefore
  // greater than S1, which is why the half-step test below uses min and max.
  const GraphAxisScale scale(bottom, top + t, m_Start, m_End);
  const GraphTicks ticks = scale.CalcTicks(GetTickCount(device, rectangle));
  const int tick = InchToPixels(device, kTickInch, true);
  const int textHeight = metrics.height();
  const double s0 = scale.S0(), s1 = scale.S1();
  const double power = std::pow(10.0, ticks.exponent);
  // Text running upward from (x, y): its top edge at x.
  auto drawUpward = [&](int x, int y, const QString& text, int width) {
    painter.save();
    painter.translate(x, y);
    // After the turn the local x axis points up the screen and the local y axis to the right, so
    // the text starts at y and its height extends rightward from x. The inner save and restore
    // keep the turn from affecting later lines.
    painter.rotate(-90);
    painter.drawText(QRect(0, 0, width, textHeight), Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
  };
  painter.setPen(Qt::black);
  for (int i = 0; i < ticks.Count(); ++i) {
    const int y = static_cast<int>(ticks.positions[i]);
    painter.drawLine(right, y, right - tick, y);
    const QString text = TickLabel(ticks.values[i], ticks.exponent);
    const int width = metrics.horizontalAdvance(text);
    // A label 20 pixels wide at y = 100 starts at 110 and ends at 90. It is skipped if it would
    // reach the bottom or the unit's strip at the top.
    if (y + width / 2 < bottom && y - width / 2 > top + unitWidth + t)
      drawUpward(right - textHeight, y + width / 2, text, width);
    const double scaled = ticks.values[i] / power;
    for (double half : {-ticks.step / 2, ticks.step / 2}) {
      const int minor = static_cast<int>(scale.ToPixel((scaled + half) * power));
      if (minor >= std::min(s0, s1) && minor <= std::max(s0, s1)) painter.drawLine(right, minor, right - tick, minor);
    }
  }
  const QString unit = UnitText(m_Label, ticks.exponent);
  // The unit starts at the lower end of its strip and runs up towards the free corner.
  drawUpward(right - textHeight, top + t + unitWidth + 1, unit, metrics.horizontalAdvance(unit));
  painter.restore();
}
