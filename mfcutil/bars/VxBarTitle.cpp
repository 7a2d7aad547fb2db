/*
 * Paints the parent widget's window title on a button-coloured strip and sizes the strip from the
 * same text. Both read the title afresh through parentWidget(), so the strip needs a parent
 * whenever it is measured or painted.
 */
#include "mfcutil/bars/VxBarTitle.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kHeight = 16;

}  // namespace

VxBarTitle::VxBarTitle(QWidget* bar) : QWidget(bar) {}

VxBarTitle::~VxBarTitle() = default;

QSize VxBarTitle::sizeHint() const {
  // The 12 spare pixels cover the 6 left and 2 right that painting keeps free.
  return QSize(fontMetrics().horizontalAdvance(parentWidget()->windowTitle()) + 12,
               std::max(kHeight, fontMetrics().height() + 2));
}

QSize VxBarTitle::minimumSizeHint() const { return QSize(16, sizeHint().height()); }

void VxBarTitle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().button());
  painter.setPen(palette().buttonText().color());
  painter.drawText(rect().adjusted(6, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   parentWidget()->windowTitle());
}

// Qt passes an ignored mouse event to the parent widget.
void VxBarTitle::mousePressEvent(QMouseEvent* event) { event->ignore(); }
void VxBarTitle::mouseMoveEvent(QMouseEvent* event) { event->ignore(); }
void VxBarTitle::mouseReleaseEvent(QMouseEvent* event) { event->ignore(); }
void VxBarTitle::mouseDoubleClickEvent(QMouseEvent* event) { event->ignore(); }
