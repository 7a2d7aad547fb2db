/*
 * Prints elapsed times on stderr as the start-up reaches its phases and can end the program after
 * the last one. Begin resets a steady clock, Phase prints the time since then, and Watch hooks the
 * first paint and the first thumbnail pass. Two file-wide flags record which of the two has
 * happened; the second one to occur makes MaybeExit queue the exit.
 */
#include "app/VxStartupTrace.h"

#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/VxDocManager.h"
#include "gui/framework/documents/VxThumbnailLoader.h"
#include "gui/framework/mainframe/CVexaMainFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point& Start() {
  static Clock::time_point start = Clock::now();
  return start;
}

bool g_Painted = false;
bool g_Thumbnails = false;

bool ExitWhenDone() {
  const char* value = std::getenv("VEXA_STARTUP_TRACE");
  return value && std::strcmp(value, "exit") == 0;
}

void MaybeExit() {
  // Exit goes through a zero timer, so it runs from the event loop after the paint or signal being
  // handled now has finished.
  if (g_Painted && g_Thumbnails && ExitWhenDone())
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
}

class PaintWatcher : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !g_Painted) {
      g_Painted = true;
      VxStartupTrace::Phase("painted");
      watched->removeEventFilter(this);
      MaybeExit();
    }
    // False lets the window handle the paint as usual; the filter only observes.
    return false;
  }
};

}  // namespace

bool VxStartupTrace::Enabled() {
  const char* value = std::getenv("VEXA_STARTUP_TRACE");
  return value && *value;
}

void VxStartupTrace::Begin() { Start() = Clock::now(); }

void VxStartupTrace::Phase(const char* name) {
  if (!Enabled()) return;
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - Start()).count();
  std::fprintf(stderr, "startup %s %.1f\n", name, ms);
}

void VxStartupTrace::Watch(CVexaMainFrame* frame) {
  if (!Enabled() || !frame) return;
  frame->installEventFilter(new PaintWatcher(frame));
  VxDocManager* manager = VxDocManager::Current();
  CVexaDoc* doc = manager && !manager->GetDocuments().empty() ? manager->GetDocuments().front() : nullptr;
  VxThumbnailLoader* loader = doc ? doc->GetThumbnailLoader() : nullptr;
  if (!loader || loader->PassesEnded() > 0) {
    // Nothing to wait for: the phase counts as done at once. The filter installed above makes the
    // exit check at the first paint.
    g_Thumbnails = true;
    Phase("thumbnails");
    return;
  }
  QObject::connect(loader, &VxThumbnailLoader::PassEnded, frame, [](unsigned int, bool) {
    // Later passes emit the signal too; only the first is reported.
    if (g_Thumbnails) return;
    g_Thumbnails = true;
    Phase("thumbnails");
    MaybeExit();
  });
}
