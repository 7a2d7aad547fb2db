#include "mfcutil/resources/VxMessageSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <cstdio>
#include <mutex>

namespace {

std::mutex g_SinkMutex;
VxMessageSink g_Sink;

void ShowBox(const QString& text) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return;
  }
  auto show = [text] { QMessageBox::information(nullptr, QApplication::applicationName(), text); };
  if (QThread::currentThread() == app->thread())
    show();
  else
    QMetaObject::invokeMethod(app, show, Qt::BlockingQueuedConnection);
}

}  // namespace

void VxSetMessageSink(VxMessageSink sink) {
  std::lock_guard<std::mutex> lock(g_SinkMutex);
  g_Sink = std::move(sink);
}

void VxShowMessage(const QString& text) {
  VxMessageSink sink;
  {
    std::lock_guard<std::mutex> lock(g_SinkMutex);
    sink = g_Sink;
  }
  if (sink)
    sink(text);
  else
    ShowBox(text);
}
