/*
 * Shows image errors as messages only on the application's thread, where Qt allows widgets;
 * elsewhere, or without an application object, the base class reports.
 */
#include "gui/images/VexaGuiImage.h"

#include "mfcutil/resources/VxMessageSink.h"

#include <QCoreApplication>
#include <QThread>

void VexaGuiImage::ReportErrorText(const std::string& text) {
  const QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() != app->thread()) {
    VexaGmImage::ReportErrorText(text);
    return;
  }
  VxShowMessage(QString::fromUtf8(text.data(), qsizetype(text.size())));
}
