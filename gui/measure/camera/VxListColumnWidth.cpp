/*
 * Uses the list's font as it is at the call, so a later font change isn't covered.
 */
#include "gui/measure/camera/VxListColumnWidth.h"

#include <QFontMetrics>

int VxListColumnWidth(const QWidget& list, const std::string& sample) {
  const QFontMetrics metrics = list.fontMetrics();
  return metrics.horizontalAdvance(QString::fromStdString(sample)) + metrics.horizontalAdvance(QStringLiteral("XXX"));
}
