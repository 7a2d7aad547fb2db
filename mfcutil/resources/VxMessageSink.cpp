/*
 * Passes messages and yes/no questions to a replaceable function, or to a message box when none is
 * set. Without a QApplication the text goes to stderr and a question counts as no. Boxes open on
 * the application's thread while the calling thread waits.
 */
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
VxQuestionSink g_QuestionSink;

void ShowBox(const QString& text) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return;
  }
  auto show = [text] { QMessageBox::information(nullptr, QApplication::applicationName(), text); };
  // A blocking queued call to the thread's own event loop would deadlock, so on that thread the
  // box opens directly.
  if (QThread::currentThread() == app->thread())
    show();
  else
    QMetaObject::invokeMethod(app, show, Qt::BlockingQueuedConnection);
}

bool AskBox(const QString& text) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr) {
    std::fprintf(stderr, "%s (no)\n", text.toUtf8().constData());
    return false;
  }
  bool yes = false;
  // Capturing yes by reference works because the blocking call returns only after ask has run.
  auto ask = [text, &yes] {
    yes = QMessageBox::question(nullptr, QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No) ==
          QMessageBox::Yes;
  };
  if (QThread::currentThread() == app->thread())
    ask();
  else
    QMetaObject::invokeMethod(app, ask, Qt::BlockingQueuedConnection);
  return yes;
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
    // Copied so that the sink runs without the lock and may itself show a message or set another
    // sink.
    sink = g_Sink;
  }
  if (sink)
    sink(text);
  else
    ShowBox(text);
}

void VxSetQuestionSink(VxQuestionSink sink) {
  std::lock_guard<std::mutex> lock(g_SinkMutex);
  g_QuestionSink = std::move(sink);
}

bool VxAskYesNo(const QString& text) {
  VxQuestionSink sink;
  {
    std::lock_guard<std::mutex> lock(g_SinkMutex);
    sink = g_QuestionSink;
  }
  return sink ? sink(text) : AskBox(text);
}
