/*
 * Compares the calling thread with the application object's thread and counts failed checks. The
 * counter is atomic because failing callers can run on several threads at once.
 */
#include "mfcutil/progress/VxGuiThread.h"

#include <QApplication>
#include <QThread>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<int> g_nViolations{0};

}  // namespace

bool VxHasGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

bool VxIsGuiThread() {
  // Without an application object no thread qualifies, so a check then counts as failed.
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

void VxCheckGuiThread(const char* where) {
  if (VxIsGuiThread()) return;
  ++g_nViolations;
  std::fprintf(stderr, "VexaMFC: %s called off the GUI thread\n", where);
  Q_ASSERT_X(false, where, "widget used off the GUI thread");
}

int VxGuiThreadViolations() { return g_nViolations.load(); }
