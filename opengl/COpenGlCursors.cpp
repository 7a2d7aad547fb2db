/*
 * Draws the view cursors in code instead of loading images. MakeCursor lets a symbol function
 * paint the lower right part of a transparent pixmap and then adds the common arrow; GlGetCursor
 * keeps the results in function statics, so the references it returns stay valid while the process
 * runs.
 */
#include "opengl/COpenGlCursors.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 32;

// The common arrow in the upper left corner, tip at (0, 0).
void DrawArrow(QPainter& p) {
  const QPointF arrow[] = {{0, 0}, {0, 15}, {4, 11}, {7, 18}, {9, 17}, {6, 10}, {11, 10}};
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawPolygon(arrow, 7);
}

void DrawRotate(QPainter& p) {
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(Qt::NoBrush);
  const QRectF circle(14, 14, 14, 14);
  // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock: this arc runs
  // from 30 to 150 degrees, the next from 210 to 330, leaving gaps at both sides for the arrow
  // heads.
  p.drawArc(circle, 30 * 16, 120 * 16);
  p.drawArc(circle, 210 * 16, 120 * 16);
  p.setBrush(Qt::black);
  const QPointF head1[] = {{13, 17}, {17, 17}, {14, 22}};
  const QPointF head2[] = {{29, 25}, {25, 25}, {28, 20}};
  p.drawPolygon(head1, 3);
  p.drawPolygon(head2, 3);
}

void DrawMove(QPainter& p) {
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(QPointF(14, 22), QPointF(30, 22));
  p.drawLine(QPointF(22, 14), QPointF(22, 30));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  const QPointF left[] = {{12, 22}, {16, 19}, {16, 25}};
  const QPointF right[] = {{32, 22}, {28, 19}, {28, 25}};
  const QPointF up[] = {{22, 12}, {19, 16}, {25, 16}};
  const QPointF down[] = {{22, 32}, {19, 28}, {25, 28}};
  p.drawPolygon(left, 3);
  p.drawPolygon(right, 3);
  p.drawPolygon(up, 3);
  p.drawPolygon(down, 3);
}

void DrawSelect(QPainter& p) {
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(13.5, 15.5, 16, 12));
}

QCursor MakeCursor(void (*symbol)(QPainter&)) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is handed to QCursor.
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    symbol(p);
    // The arrow is painted last, so it covers the symbol where they meet. Its tip at (0, 0) is
    // also the hot spot passed to QCursor.
    DrawArrow(p);
  }
  return QCursor(pixmap, 0, 0);
}

}  // namespace

const QCursor& GlGetCursor(int cursorId) {
  // The first call builds all the cursors, whichever id it asks for.
  static const QCursor rotate = MakeCursor(DrawRotate);
  static const QCursor pan = MakeCursor(DrawMove);
  static const QCursor select = MakeCursor(DrawSelect);
  static const QCursor arrow(Qt::ArrowCursor);
  switch (cursorId) {
    case GlCursorRotate: return rotate;
    case GlCursorPan: return pan;
    case GlCursorSelect: return select;
    default: return arrow;
  }
}
