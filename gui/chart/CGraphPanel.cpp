/*
 * Draws the graphs of a chart into an off-screen image and copies that image to the screen. The
 * world range and the flags decide what is drawn; notices, mouse tools, menu commands and the
 * property page change them, and a change renders the image anew when asked to. A point added at
 * an end of a series can be drawn straight into the existing image instead. The zoom rectangle is
 * painted over the copy and not into the image, so dragging it costs no rendering. The rulers are
 * handed each new range, so that they and the plot agree.
 */
#include "gui/chart/CGraphPanel.h"

#include "gui/chart/CGraphPropertyPages.h"
#include "gui/chart/CGraphWnd.h"
#include "gui/chart/FRuler.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Pixel of a world value; far-off and non-finite values stay on a bounded
// coordinate that the painter can take.
int ToInt(double pixel) {
  // The negated comparison also catches NaN, which fails every comparison and so ends at the lower
  // bound. Converting such a value, or one beyond the range of int, would be undefined.
  if (!(pixel > -1e7)) return -10000000;
  if (pixel > 1e7) return 10000000;
  return static_cast<int>(pixel);
}

// The rectangle from a to b with right and bottom outside it.
QRect Span(const QPoint& a, const QPoint& b) {
  // Built from a size rather than two corners, because QRect counts its bottom right corner as
  // inside. From (10, 10) to (30, 20) this gives 20 by 10 pixels, and two equal points give an
  // empty rectangle.
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QSize(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
}

// Side of the squares at the zoom rectangle's corners, and also the distance within which a press
// grabs a corner and the margin added when the rectangle is repainted.
constexpr int kHandle = 6;

}  // namespace

// Off-screen image.

DibBuffer::DibBuffer(int width, int height) { SetSize(width, height, true, 0); }

// A change of size allocates a new image and fills it whatever clear says, since fresh QImage
// memory is uninitialised. At the same size the picture survives unless clear is set. An extent of
// zero leaves a null image, which Clear and Draw skip.
void DibBuffer::SetSize(int width, int height, bool clear, int fill) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (m_Image.isNull() || m_Image.width() != width || m_Image.height() != height) {
    m_Image = width > 0 && height > 0 ? QImage(width, height, QImage::Format_RGB32) : QImage();
    if (!m_Image.isNull()) Clear(fill);
    m_Rendered = false;
    return;
  }
  if (clear) {
    Clear(fill);
    m_Rendered = false;
  }
}

void DibBuffer::Clear(int fill) {
  // The fill goes into each byte, so only shades of grey can result: 128 sets red, green and blue
  // to 128 alike.
  if (!m_Image.isNull()) std::fill_n(m_Image.bits(), m_Image.sizeInBytes(), static_cast<uchar>(fill));
}

void DibBuffer::Draw(QPainter& target, const QRect& rectangle) const {
  if (m_Image.isNull()) return;
  // One rectangle serves as target and source, because image and widget share the same pixel
  // coordinates.
  target.drawImage(rectangle.topLeft(), m_Image, rectangle);
}

// Panel.

CGraphPanel::CGraphPanel(FVRuler* yRuler, FHRuler* xRuler, QWidget* parent)
    : QWidget(parent), m_pBuffer(std::make_unique<DibBuffer>(0, 0)), m_pYRuler(yRuler), m_pXRuler(xRuler) {
  // Qt then leaves out erasing the background before a paint event, as the copied image covers the
  // exposed area anyway.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves would arrive only while a button is held, and the coordinate tip needs
  // them all the time.
  setMouseTracking(true);
  setObjectName(QStringLiteral("GraphPanel"));
  m_pBuffer->SetSize(width(), height(), true, 0);
}

// Covers a page that was appended but not yet released when the panel goes away.
CGraphPanel::~CGraphPanel() { delete m_pPage; }

GraphAxisScale CGraphPanel::XScale() const { return GraphAxisScale(0, width(), m_x1, m_x2); }
// The pixel ends are passed bottom first, since pixels count downward while m_y1 belongs at the
// lower edge.
GraphAxisScale CGraphPanel::YScale() const { return GraphAxisScale(height(), 0, m_y1, m_y2); }

void CGraphPanel::SetWorldCoords(double x1, double x2, double y1, double y2, int redraw) {
  // An unchanged range returns before any drawing, even with redraw set. A caller that needs a
  // repaint regardless has to ask for it, as ApplyZoomRect does.
  if (x1 == m_x1 && x2 == m_x2 && y1 == m_y1 && y2 == m_y2) return;
  m_x1 = x1, m_x2 = x2, m_y1 = y1, m_y2 = y2;
  if (m_pYRuler) m_pYRuler->SetRange(y1, y2, false);
  if (m_pXRuler) m_pXRuler->SetRange(x1, x2, false);
  if (redraw) {
    PaintRulers();
    Render();
  }
}

void CGraphPanel::GetWorldCoords(double* x1, double* x2, double* y1, double* y2) const {
  *x1 = m_x1, *x2 = m_x2, *y1 = m_y1, *y2 = m_y2;
}

unsigned CGraphPanel::SetFlags(unsigned flags, int redraw) {
  const unsigned former = m_Flags;
  if (flags != m_Flags) {
    m_Flags = flags;
    if (redraw) Render();
  }
  return former;
}

void CGraphPanel::ToggleFlags(unsigned bits, int redraw) {
  // Several bits switch together: they are cleared only if all of them are set, otherwise all are
  // set. Flags 1 with bits 3 become 3, and a second call makes them 0.
  SetFlags((m_Flags & bits) == bits ? (m_Flags & ~bits) : (m_Flags | bits), redraw);
}

void CGraphPanel::UpdateRulerLabel(int axis, int redraw) {
  CGraphWnd* chart = GetGraphWnd();
  if (chart == nullptr) return;
  // Axis 0 is the vertical one and any other value the horizontal one, here and in the choice of
  // the ruler below.
  const CAxisProps* props = chart->GetAxisProps(axis != 0 ? 1 : 0);
  FRuler* ruler = axis != 0 ? static_cast<FRuler*>(m_pXRuler) : static_cast<FRuler*>(m_pYRuler);
  if (ruler == nullptr) return;
  ruler->SetLabel(props->GetUnit(), props->GetLabel());
  if (redraw) ruler->repaint();
}

void CGraphPanel::PaintRulers() {
  if (m_pXRuler) m_pXRuler->repaint();
  if (m_pYRuler) m_pYRuler->repaint();
}

void CGraphPanel::RenderBuffer() {
  if (!m_pBuffer->HasBits()) return;
  QPainter painter(&m_pBuffer->Image());
  DrawContent(painter, QRect(0, 0, m_pBuffer->Image().width(), m_pBuffer->Image().height()));
  m_pBuffer->SetRendered(true);
  ++m_RenderCount;
}

void CGraphPanel::Render(const QRect& rectangle) {
  if (!m_pBuffer->HasBits()) return;
  RenderBuffer();
  // The image has been rendered as a whole; the rectangle limits only what is copied to the
  // screen, and an empty one stands for the whole panel.
  update(rectangle.isEmpty() ? rect() : rectangle);
}

void CGraphPanel::DrawContent(QPainter& painter, const QRect& rectangle) {
  // The order matters: the background covers what was there, and the grid comes last so that it
  // lies over the graphs. The screen image and CGraphContainer::DrawToDC both use this method,
  // hence the painter and rectangle as parameters.
  painter.fillRect(rectangle, m_Background);
  DrawGraphs(painter, rectangle);
  if (m_Flags & eGraphGrid) DrawGrid(painter, rectangle);
}

int CGraphPanel::MarkSize(const QPaintDevice* device) const {
  const int dpi = device != nullptr ? device->logicalDpiY() : logicalDpiY();
  // The factor is 2/70 of an inch, cut to whole pixels, so marks keep about the same size on every
  // device. At 96 dpi it gives 2 and DrawMark fills a square of 5 pixels; at 600 dpi it gives 17
  // and 35.
  return static_cast<int>(dpi * 0.02857142857142857);
}

void CGraphPanel::DrawMark(QPainter& painter, const QPoint& p, int size) {
  // The colour is that of the painter's current brush, so callers set the graph's brush first.
  painter.fillRect(QRect(p.x() - size, p.y() - size, 2 * size + 1, 2 * size + 1), painter.brush());
}

void CGraphPanel::DrawGraphs(QPainter& painter, const QRect& rectangle) {
  CGraphWnd* chart = GetGraphWnd();
  if (chart == nullptr) return;
  painter.save();
  painter.setClipRect(rectangle);
  // The scale ends at left + width, not at right(), which is one pixel less. For the image this
  // equals XScale(), so a segment added by OnPointAdded lands on the pixels a full rendering would
  // use.
  const GraphAxisScale xs(rectangle.left(), rectangle.left() + rectangle.width(), m_x1, m_x2);
  const GraphAxisScale ys(rectangle.top() + rectangle.height(), rectangle.top(), m_y1, m_y2);
  const int mark = MarkSize(painter.device());
  int position = -1;
  for (CGraphProps* graph = chart->GetFirstGraph(&position); graph != nullptr; graph = chart->GetNextGraph(&position)) {
    const GraphPointSeries& series = graph->Series();
    // The check for an empty series also protects the access to point 0 below.
    if (!graph->IsVisible() || series.GetCount() == 0) continue;
    painter.setPen(graph->GetPen());
    painter.setBrush(graph->GetBrush());
    auto map = [&](const QPointF& p) { return QPoint(ToInt(xs.ToPixel(p.x())), ToInt(ys.ToPixel(p.y()))); };
    QPoint last = map(series.GetAt(0));
    if (m_Flags & eGraphMarkPoints) DrawMark(painter, last, mark);
    for (int i = 1; i < series.GetCount(); ++i) {
      const QPoint p = map(series.GetAt(i));
      // Points that fall on the pixel of the last drawn one add nothing visible, so dense series
      // cost far fewer drawing calls.
      if (p == last) continue;
      if (m_Flags & eGraphMarkPoints) DrawMark(painter, p, mark);
      if (!(m_Flags & eGraphPointsOnly)) painter.drawLine(last, p);
      last = p;
    }
  }
  painter.restore();
}

void CGraphPanel::DrawGrid(QPainter& painter, const QRect& rectangle) {
  painter.save();
  const GraphAxisScale xs(rectangle.left(), rectangle.left() + rectangle.width(), m_x1, m_x2);
  const GraphAxisScale ys(rectangle.top() + rectangle.height(), rectangle.top(), m_y1, m_y2);
  painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
  painter.setBackgroundMode(Qt::TransparentMode);
  const QPaintDevice* device = painter.device();
  // The count of a ruler whose scale spans this rectangle (a ruler's own
  // scale starts after its corner), so grid and ticks coincide.
  const int xCount =
      m_pXRuler ? m_pXRuler->GetTickCount(device, rectangle.adjusted(0, 0, m_pXRuler->GetThickness(device), 0)) : 1;
  const int yCount =
      m_pYRuler ? m_pYRuler->GetTickCount(device, rectangle.adjusted(0, 0, 0, m_pYRuler->GetThickness(device))) : 1;
  const int bottom = rectangle.top() + rectangle.height(), right = rectangle.left() + rectangle.width();
  // The tick positions come from the same kind of scale as the graphs and are already pixels, so
  // they need only rounding to int. Without a ruler the count falls back to 1.
  const GraphTicks xt = xs.CalcTicks(xCount);
  for (double p : xt.positions) painter.drawLine(ToInt(p), bottom, ToInt(p), rectangle.top());
  const GraphTicks yt = ys.CalcTicks(yCount);
  for (double p : yt.positions) painter.drawLine(right, ToInt(p), rectangle.left(), ToInt(p));
  painter.restore();
}

// Chooses the cheapest way to show a point that is already in the series. If it widens the range,
// or lies between other points, the whole image is rendered; at either end of the series only the
// new segment is drawn into the image and that area updated.
void CGraphPanel::OnPointAdded(const GraphChangeRecord& record) {
  CGraphWnd* chart = record.wnd != nullptr ? record.wnd : GetGraphWnd();
  if (chart == nullptr) return;
  CGraphProps* graph = chart->GetGraph(record.graph);
  if (graph == nullptr || !graph->IsVisible()) return;
  const GraphPointSeries& series = graph->Series();
  if (record.point < 0 || record.point >= series.GetCount()) return;
  const QPointF point = series.GetAt(record.point);
  if (m_Flags & eGraphAutoExtend) {
    bool moved = false;
    auto extend = [&](double value, double& e1, double& e2) {
      // The references bind to whichever end is smaller, so an axis that runs backwards keeps its
      // direction. With m_x1 = 10 and m_x2 = 0, a value of 12 makes m_x1 12.
      double& low = e1 <= e2 ? e1 : e2;
      double& high = e1 <= e2 ? e2 : e1;
      if (value < low) {
        low = value;
        moved = true;
      } else if (value > high) {
        high = value;
        moved = true;
      }
    };
    extend(point.x(), m_x1, m_x2);
    extend(point.y(), m_y1, m_y2);
    // The new range is stored and given to the rulers even when no redraw is wanted; only the
    // drawing is left out then.
    if (moved) {
      if (m_pYRuler) m_pYRuler->SetRange(m_y1, m_y2, false);
      if (m_pXRuler) m_pXRuler->SetRange(m_x1, m_x2, false);
      if (record.redraw) {
        // The rulers follow the new range at the next paint.
        if (m_pXRuler) m_pXRuler->update();
        if (m_pYRuler) m_pYRuler->update();
        Render();
      }
      return;
    }
  }
  if (!record.redraw || !m_pBuffer->HasBits()) return;
  const int count = series.GetCount();
  // A point between two others replaces the line that joined them, and a line cannot be taken out
  // of the image, so everything is rendered again.
  if (record.point != 0 && record.point != count - 1) {
    Render();
    return;
  }
  // Nothing may be added to an image not yet rendered: paintEvent will render it completely, this
  // point included.
  if (!m_pBuffer->IsRendered()) {
    update();
    return;
  }
  QPainter painter(&m_pBuffer->Image());
  const GraphAxisScale xs = XScale(), ys = YScale();
  auto map = [&](const QPointF& p) { return QPoint(ToInt(xs.ToPixel(p.x())), ToInt(ys.ToPixel(p.y()))); };
  const int mark = MarkSize(&m_pBuffer->Image());
  // Widens the updated area beyond the end points so that the marks around them are copied too.
  const int margin = mark + 2;
  painter.setPen(graph->GetPen());
  painter.setBrush(graph->GetBrush());
  const QPoint p = map(point);
  QRect changed;
  if (count == 1) {
    if (m_Flags & eGraphMarkPoints) DrawMark(painter, p, mark);
    changed = QRect(p, p).adjusted(-margin, -margin, margin, margin);
  } else {
    // The neighbour is point 1 for a new first point and the last but one for a new last point:
    // with 5 points, index 4 joins index 3.
    const QPoint q = map(series.GetAt(record.point == 0 ? 1 : count - 2));
    if (p == q) return;
    if (!(m_Flags & eGraphPointsOnly)) painter.drawLine(q, p);
    if (m_Flags & eGraphMarkPoints) DrawMark(painter, p, mark);
    changed = QRect(QPoint(std::min(p.x(), q.x()), std::min(p.y(), q.y())),
                    QPoint(std::max(p.x(), q.x()), std::max(p.y(), q.y())))
                  .adjusted(-margin, -margin, margin, margin);
  }
  painter.end();
  ++m_SegmentCount;
  m_LastSegmentRect = changed;
  update(changed);
}

void CGraphPanel::OnGraphNotice(const GraphNotice& notice) {
  switch (notice.code) {
    case eGraphPointAdded:
      if (notice.change) OnPointAdded(*notice.change);
      break;
    case eGraphPointRemoved:
    case eGraphPointChanged:
    case eGraphRemoved:
    case eGraphCleared:
      // Only an added point has a shortcut; after these changes old lines may have to vanish,
      // which takes a full rendering.
      if (notice.change && notice.change->redraw) Render();
      break;
    case eGraphWorld:
      if (notice.world) {
        // Flags and range each render only if they differ from the present ones, so a notice that
        // repeats both draws nothing.
        SetFlags(notice.world->flags, notice.world->redraw);
        SetWorldCoords(notice.world->x1, notice.world->x2, notice.world->y1, notice.world->y2, notice.world->redraw);
      }
      break;
    case eGraphAxis:
      if (notice.axis) UpdateRulerLabel(notice.axis->axis, notice.axis->redraw);
      break;
    case eGraphRedraw:
      if (notice.flags & eGraphRenderPlot) Render();
      if (notice.flags & eGraphRepaintRulers) PaintRulers();
      break;
    default: break;
  }
}

void CGraphPanel::paintEvent(QPaintEvent* event) {
  if (!m_pBuffer->HasBits() || event->rect().isEmpty()) return;
  // Rendering is put off until here after a resize, so several resizes before the next paint cost
  // one rendering.
  if (!m_pBuffer->IsRendered()) RenderBuffer();
  QPainter painter(this);
  m_pBuffer->Draw(painter, event->rect());
  if (m_ZoomTool || m_RubberBand) {
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.setBrush(QBrush(Qt::black, Qt::BDiagPattern));
    // A one-pixel outline reaches one pixel past the given width and height, so the rectangle is
    // reduced to keep it on the edge.
    painter.drawRect(m_ZoomRect.adjusted(0, 0, -1, -1));
    if (m_ZoomTool) {
      painter.setBrush(Qt::black);
      for (const QPoint& c :
           {m_ZoomRect.topLeft(), m_ZoomRect.topRight(), m_ZoomRect.bottomLeft(), m_ZoomRect.bottomRight()})
        painter.drawRect(QRect(c - QPoint(kHandle / 2, kHandle / 2), QSize(kHandle, kHandle)));
    }
  }
}

void CGraphPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_pBuffer->SetSize(width(), height(), true, 0);
}

void CGraphPanel::UpdateTip(const QPoint& point) {
  // Only one call in four goes on, which keeps the tip from being rebuilt at each mouse move. A
  // tip switched off in the menu therefore disappears a few moves later.
  if (--m_TipCountdown > 0) return;
  m_TipCountdown = 4;
  const bool wasActive = m_TipActive;
  m_TipActive = (m_Flags & eGraphCursorTip) != 0;
  if (!m_TipActive) {
    if (wasActive) QToolTip::hideText();
    return;
  }
  CGraphWnd* chart = GetGraphWnd();
  if (chart == nullptr) return;
  m_CursorTip = QStringLiteral("x=%1, y=%2")
                    .arg(chart->FormatAxisOutput(XScale().ToWorld(point.x()), 1, 1),
                         chart->FormatAxisOutput(YScale().ToWorld(point.y()), 0, 1));
  if (isVisible()) QToolTip::showText(mapToGlobal(point), m_CursorTip, this);
}

void CGraphPanel::Pan(const QPoint& from, const QPoint& to) {
  const GraphAxisScale xs = XScale(), ys = YScale();
  // The range moves against the mouse, so that the world point under it stays there. On a linear
  // scale with x from 0 to 10 over 100 pixels, a drag from 20 to 30 gives dx = 2 - 3 = -1 and the
  // range -1 to 9.
  const double dx = xs.ToWorld(from.x()) - xs.ToWorld(to.x());
  const double dy = ys.ToWorld(from.y()) - ys.ToWorld(to.y());
  if (dx == 0.0 && dy == 0.0) return;
  SetWorldCoords(m_x1 + dx, m_x2 + dx, m_y1 + dy, m_y2 + dy, 1);
}

void CGraphPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const QPoint pos = event->position().toPoint();
  // Shift takes precedence over the zoom tool, and a rubber band starts only when neither applies.
  if (event->modifiers() & Qt::ShiftModifier) {
    m_Panning = true;
    m_PanPrevious = m_PanCurrent = pos;
    return;
  }
  if (m_ZoomTool) {
    // Corners resize (1 to 4), the inside moves (5), outside nothing.
    const QPoint corners[] = {m_ZoomRect.topLeft(), m_ZoomRect.topRight(), m_ZoomRect.bottomLeft(),
                              m_ZoomRect.bottomRight()};
    m_TrackHandle = 0;
    for (int i = 0; i < 4; ++i) {
      // The distance is the sum of both offsets: (3, 3) still grabs the corner, (4, 3) does not.
      // Where corners of a small rectangle are both in reach, the later one wins.
      if ((pos - corners[i]).manhattanLength() <= kHandle) m_TrackHandle = i + 1;
    }
    if (m_TrackHandle == 0 && m_ZoomRect.contains(pos)) m_TrackHandle = 5;
    m_TrackingZoom = m_TrackHandle != 0;
    m_TrackStart = pos;
    // Moves are computed from this starting rectangle and the total offset, so steps refused for
    // their size leave no drift behind.
    m_TrackRect = m_ZoomRect;
    return;
  }
  m_RubberBand = true;
  m_BandStart = m_BandCurrent = pos;
}

void CGraphPanel::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  UpdateTip(pos);
  if (m_Panning) {
    // Each pan shifts the range, so the next step has to start from the latest position and not
    // from the press.
    m_PanPrevious = m_PanCurrent;
    m_PanCurrent = pos;
    Pan(m_PanPrevious, m_PanCurrent);
  } else if (m_TrackingZoom) {
    const QRect old = m_ZoomRect;
    const QPoint d = pos - m_TrackStart;
    QRect r = m_TrackRect;
    switch (m_TrackHandle) {
      case 1: r.setTopLeft(r.topLeft() + d); break;
      case 2: r.setTopRight(r.topRight() + d); break;
      case 3: r.setBottomLeft(r.bottomLeft() + d); break;
      case 4: r.setBottomRight(r.bottomRight() + d); break;
      default: r.translate(d); break;
    }
    // A rectangle dragged down to one pixel or turned inside out is ignored, and the last usable
    // one stays.
    if (r.width() > 1 && r.height() > 1) m_ZoomRect = r;
    // Old and new position are repainted together, with room for the corner squares; otherwise
    // traces of the former frame would remain.
    if (m_ZoomRect != old) update(old.united(m_ZoomRect).adjusted(-kHandle, -kHandle, kHandle, kHandle));
  } else if (m_RubberBand) {
    const QRect old = m_ZoomRect;
    m_BandCurrent = pos;
    m_ZoomRect = Span(m_BandStart, pos);
    update(old.united(m_ZoomRect).adjusted(-2, -2, 2, 2));
  }
}

void CGraphPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  const QPoint pos = event->position().toPoint();
  if (m_Panning) {
    m_Panning = false;
    Pan(m_PanCurrent, pos);
  } else if (m_RubberBand) {
    m_RubberBand = false;
    const QRect old = m_ZoomRect;
    m_ZoomRect = Span(m_BandStart, pos);
    // A click without movement leaves an empty rectangle and switches no tool on.
    if (pos != m_BandStart) m_ZoomTool = true;
    update(old.united(m_ZoomRect).adjusted(-2, -2, 2, 2));
  } else if (m_TrackingZoom) {
    m_TrackingZoom = false;
  }
}

void CGraphPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_ZoomTool) ApplyZoomRect();
}

void CGraphPanel::contextMenuEvent(QContextMenuEvent* event) { RunContextMenu(this, event->globalPos()); }

void CGraphPanel::ApplyZoomRect() {
  if (!m_ZoomTool) return;
  m_ZoomTool = false;
  // Both scales are taken before SetWorldCoords changes the range they are built from. The lower
  // edge of the rectangle becomes the new y1, the upper one y2.
  const GraphAxisScale xs = XScale(), ys = YScale();
  const QRect& r = m_ZoomRect;
  SetWorldCoords(xs.ToWorld(r.left()), xs.ToWorld(r.left() + r.width()), ys.ToWorld(r.top() + r.height()),
                 ys.ToWorld(r.top()), 1);
  // Removes the frame even when the range came out unchanged and SetWorldCoords drew nothing.
  update();
}

void CGraphPanel::WidenEmptyRange(double& lo, double& hi) {
  if (lo != hi) return;
  // A range of no width could not be scaled. A value of 5 becomes 4.5 to 5.5 and -20 becomes -22
  // to -18; zero has no tenth to use and becomes -1 to 1.
  const double half = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
  lo -= half;
  hi += half;
}

void CGraphPanel::FitToData(int command) {
  CGraphWnd* chart = GetGraphWnd();
  if (chart == nullptr) return;
  double x0, x1, y0, y1;
  // Without bounds from the chart the present range stays.
  if (!chart->GetBoundRect(&x0, &x1, &y0, &y1)) return;
  WidenEmptyRange(x0, x1);
  WidenEmptyRange(y0, y1);
  switch (command) {
    case eGraphCmdFitWidth: SetWorldCoords(x0, x1, m_y1, m_y2, 1); break;
    case eGraphCmdFitHeight: SetWorldCoords(m_x1, m_x2, y0, y1, 1); break;
    default: SetWorldCoords(x0, x1, y0, y1, 1); break;
  }
}

void CGraphPanel::AppendMenuItems(QMenu* menu) {
  auto add = [](QMenu* to, int command, const QString& text, bool checked, bool checkable = true) {
    QAction* action = to->addAction(text);
    // RunContextMenu reads the command back from this data, so an entry without it would do
    // nothing.
    action->setData(command);
    action->setCheckable(checkable);
    action->setChecked(checked);
    return action;
  };
  add(menu, eGraphCmdMarkPoints, QStringLiteral("Punkte markieren"), m_Flags & eGraphMarkPoints);
  add(menu, eGraphCmdPointsOnly, QStringLiteral("Punktgrafik"), m_Flags & eGraphPointsOnly);
  add(menu, eGraphCmdCursorTip, QStringLiteral("Mauszeiger Koordinaten"), m_Flags & eGraphCursorTip);
  add(menu, eGraphCmdGrid, QStringLiteral("Achsen"), m_Flags & eGraphGrid);
  menu->addSeparator();
  QMenu* zoom = menu->addMenu(QStringLiteral("Zoom"));
  add(zoom, eGraphCmdZoomTool, QStringLiteral("Zoom Werkzeug"), m_ZoomTool);
  add(zoom, eGraphCmdZoomApply, QStringLiteral("Anwenden"), false, false)->setEnabled(m_ZoomTool);
  QMenu* fit = menu->addMenu(QStringLiteral("Einpassen..."));
  add(fit, eGraphCmdFitWidth, QStringLiteral("Breite"), false, false);
  add(fit, eGraphCmdFitHeight, QString::fromUtf8("Höhe"), false, false);
  add(fit, eGraphCmdFitPage, QStringLiteral("Seite"), false, false);
  menu->addSeparator();
  add(menu, eGraphCmdProperties, QStringLiteral("Eigenschaften"), false, false);
}

void CGraphPanel::OnGraphCommand(int command) {
  switch (command) {
    case eGraphCmdMarkPoints: ToggleFlags(eGraphMarkPoints, 1); break;
    case eGraphCmdPointsOnly: ToggleFlags(eGraphPointsOnly, 1); break;
    // The tip is no part of the image, so nothing is rendered; UpdateTip reads the flag on later
    // moves.
    case eGraphCmdCursorTip: ToggleFlags(eGraphCursorTip, 0); break;
    case eGraphCmdGrid: ToggleFlags(eGraphGrid, 1); break;
    case eGraphCmdZoomTool:
      m_ZoomTool = !m_ZoomTool;
      if (m_ZoomTool) m_ZoomRect = QRect(QPoint(5, 5), QPoint(49, 49));
      // Serves both directions: it shows the new starting rectangle, or wipes the one last used,
      // which m_ZoomRect still holds.
      update(m_ZoomRect.adjusted(-kHandle, -kHandle, kHandle, kHandle));
      break;
    case eGraphCmdZoomApply: ApplyZoomRect(); break;
    case eGraphCmdFitWidth:
    case eGraphCmdFitHeight:
    case eGraphCmdFitPage: FitToData(command); break;
    case eGraphCmdProperties: RunPropertySheet(this); break;
    default: break;
  }
}

void CGraphPanel::AppendPropertyPage(CGraphPropertySheet* sheet) {
  delete m_pPage;
  m_pPage = new CGraphPropertyPage();
  // The page gets copies of the values, so edits reach the panel only through ReleasePropertyPage.
  m_pPage->SetValues(m_x1, m_x2, m_y1, m_y2, m_Flags);
  sheet->AddPage(m_pPage);
}

void CGraphPanel::ReleasePropertyPage(int result) {
  if (result == QDialog::Accepted && m_pPage != nullptr) {
    double x1, x2, y1, y2;
    // Starts from the present flags, so bits that GetValues leaves alone are kept.
    unsigned flags = m_Flags;
    m_pPage->GetValues(x1, x2, y1, y2, flags);
    // No redraw here, because RunPropertySheet redraws the chart once after all members have taken
    // over their pages.
    SetWorldCoords(x1, x2, y1, y2, 0);
    SetFlags(flags, 0);
  }
  // Deleting the page also takes it out of the sheet, which still exists, so the sheet does not
  // delete it again.
  delete m_pPage;
  m_pPage = nullptr;
}
