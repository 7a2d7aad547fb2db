/*
 * Translates the overlay's device drawing calls into QPainter calls. The constructor sets an empty
 * brush and no antialiasing, and the figures rely on both; methods that need another brush or font
 * save the painter and restore it. The pen is shared state: SetPen stays in force for the figures
 * that follow. The painter is only borrowed, and its settings are not put back at the end.
 */
#include "gui/images/overlays/QtOverlayPainter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {
// The label font of small symbols, made once for the life of the process.
const QFont& SmallLabelFont() {
  static const QFont font = [] {
    QFont f(QStringLiteral("arial"));
    f.setPixelSize(12);
    f.setWeight(QFont::Normal);
    return f;
  }();
  return font;
}
}  // namespace

QtOverlayPainter::QtOverlayPainter(QPainter& painter, bool printing) : m_Painter(painter), m_bPrinting(printing) {
  m_Painter.setBrush(Qt::NoBrush);
  m_Painter.setRenderHint(QPainter::Antialiasing, false);
}

QtOverlayPainter::~QtOverlayPainter() = default;

void QtOverlayPainter::SetPen(COLORREF colour, int width) {
  // A width of 0 or less becomes 1, so there is always a visible pen.
  QPen pen(VxColor(colour), std::max(1, width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  m_Painter.setPen(pen);
}

void QtOverlayPainter::Line(VxDevicePoint a, VxDevicePoint b) {
  // A device line leaves out its end point.
  const int dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
  // Equal points draw nothing here; Dot is the call for a single point. Otherwise the end moves
  // back one pixel on each axis that changes: (0, 0) to (5, 0) is drawn up to (4, 0).
  if (dx == 0 && dy == 0) return;
  m_Painter.drawLine(a.x, a.y, b.x - dx, b.y - dy);
}

void QtOverlayPainter::Polyline(const std::vector<VxDevicePoint>& points) {
  if (points.size() < 2) return;
  QPolygon polygon;
  polygon.reserve(static_cast<int>(points.size()));
  for (const VxDevicePoint& p : points) polygon << QPoint(p.x, p.y);
  m_Painter.drawPolyline(polygon);
}

void QtOverlayPainter::Polygon(const std::vector<VxDevicePoint>& points, COLORREF fill) {
  if (points.empty()) return;
  QPolygon polygon;
  polygon.reserve(static_cast<int>(points.size()));
  for (const VxDevicePoint& p : points) polygon << QPoint(p.x, p.y);
  // Without the restore, the fill brush would also fill later ellipses and rectangles.
  m_Painter.save();
  m_Painter.setBrush(VxColor(fill));
  m_Painter.drawPolygon(polygon);
  m_Painter.restore();
}

void QtOverlayPainter::Ellipse(int left, int top, int right, int bottom) {
  m_Painter.drawEllipse(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void QtOverlayPainter::Rectangle(int left, int top, int right, int bottom) {
  m_Painter.drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void QtOverlayPainter::Dot(VxDevicePoint p) {
  // What a round pen leaves for a line of length zero: a disc as wide as
  // the pen; a one-pixel pen sets the pixel.
  const QPen pen = m_Painter.pen();
  const double width = pen.widthF();
  if (width <= 1.0) {
    m_Painter.drawPoint(p.x, p.y);
    return;
  }
  m_Painter.save();
  m_Painter.setPen(Qt::NoPen);
  m_Painter.setBrush(pen.color());
  // The disc is centred on the middle of the pixel, hence the 0.5. With width 3 and p.x = 10 it
  // runs from 9 to 12, which covers pixels 9, 10 and 11.
  m_Painter.drawEllipse(QRectF(p.x + 0.5 - width / 2.0, p.y + 0.5 - width / 2.0, width, width));
  m_Painter.restore();
}

void QtOverlayPainter::Text(VxDevicePoint p, const std::string& text, COLORREF colour, bool smallFont) {
  m_Painter.save();
  if (smallFont) m_Painter.setFont(SmallLabelFont());
  m_Painter.setPen(VxColor(colour));
  const QFontMetrics metrics(m_Painter.font());
  // p is the top left of the text, but drawText expects the baseline, so the ascent is added: with
  // an ascent of 11, p.y = 40 puts the baseline at 51. The metrics are taken after the font is
  // chosen, so they fit the small font too.
  m_Painter.drawText(QPoint(p.x, p.y + metrics.ascent()), QString::fromUtf8(text.data(), qsizetype(text.size())));
  m_Painter.restore();
}

int QtOverlayPainter::TextHeight(const std::string& text) const {
  // Measures with the painter's own font; Text restores that font after a small label, so the
  // small font does not count here.
  const QFontMetrics metrics(m_Painter.font());
  return metrics.boundingRect(QString::fromUtf8(text.data(), qsizetype(text.size()))).height();
}
