// VexaOpenGLBenchmarks: interactive rates of the coordinate painter, run by
// hand on a virtual X server with Mesa's software renderer (see README):
//   xvfb-run -a -s "-screen 0 1600x1200x24" env QT_QPA_PLATFORM=xcb
//       LIBGL_ALWAYS_SOFTWARE=1 build/release/bin/VexaOpenGLBenchmarks [points]
//
// A cloud of 5 million points (or the given count) in a 1280 x 800 OpenGL
// view: the first frame, a scripted drag of 60 frames with the left button
// (each frame drawn and timed), the release with its full frame, the memory
// the process needs for the cloud's buffers, and one frame with 10,000
// numbered object points. Fails when no OpenGL context can be made.

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/base/VxMemoryStatus.h"
#include "core/model/VxPointCloud.h"
#include "core/model/VxPointList.h"
#include "opengl/COpenGlView.h"
#include "opengl/GlCoordPainter.h"

namespace {

// The painter in an OpenGL view, as the GUI's coordinate view combines them.
class CoordView : public COpenGlView, public GlCoordPainter {
 public:
  int GlDoUserKey(CGlKeyParam* param) override { return GlCoordPainter::GlDoUserKey(param); }
  int GlRender(int mode) override {
    ++m_Frames;
    return GlCoordPainter::GlRender(mode);
  }
  int m_Frames = 0;
};

// A wavy surface of n points over 50 x 40 m with colours from the height.
void FillCloud(VxPointCloudContainer& clouds, size_t n) {
  VxPointCloud* cloud = clouds.AddCloud(n, "benchmark");
  const size_t columns = static_cast<size_t>(std::sqrt(n * 1.25));
  for (size_t i = 0; i < n; ++i) {
    const double x = 50.0 * static_cast<double>(i % columns) / static_cast<double>(columns);
    const double y = 40.0 * static_cast<double>(i / columns) * static_cast<double>(columns) / static_cast<double>(n);
    const double z = 2.0 * std::sin(x / 5.0) * std::cos(y / 7.0);
    const unsigned int red = static_cast<unsigned int>(127.0 + 60.0 * z);
    VxScanPoint3d p(2600000.0 + x, 1200000.0 + y, 400.0 + z, red | 0x8000u | (200u << 16));
    cloud->AddPoint(p);
  }
  clouds.UpdateCenterAndBox(cloud);
}

// One mouse event sent straight to the view.
void Send(QWidget& view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), view.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&view, &event);
}

// Draws one frame now and returns its time in milliseconds.
double TimedFrame(CoordView& view) {
  QElapsedTimer timer;
  timer.start();
  const int frames = view.m_Frames;
  view.GlOnDraw();
  // Qt may hold a frame back until the window asks for it.
  while (view.m_Frames == frames && timer.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
  return timer.nsecsElapsed() / 1e6;
}

std::unique_ptr<CoordView> ShowView(int w, int h) {
  auto view = std::make_unique<CoordView>();
  view->resize(w, h);
  return view;
}

bool Expose(CoordView& view) {
  view.show();
  QElapsedTimer waited;
  waited.start();
  while (!(view.windowHandle() && view.windowHandle()->isExposed()) && waited.elapsed() < 10000) {
    QApplication::processEvents();
    QThread::msleep(5);
  }
  QApplication::processEvents();
  return view.GlMakeCurrent() != 0 && (view.GlLeaveCurrent(), true);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const size_t points = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 5000000u;
  std::printf("VexaOpenGLBenchmarks: %zu cloud points in a 1280 x 800 view\n", points);

  // The renderer's own start-up (threads, compiled shaders, the first
  // frame buffers) costs the same for any scene: a small scene first, so
  // that the figures below are those of the cloud.
  {
    VxPointCloudContainer small;
    FillCloud(small, 1000);
    auto warmUp = ShowView(1280, 800);
    warmUp->SetPointCloud(&small);
    if (!Expose(*warmUp)) {
      std::fprintf(stderr, "VexaOpenGLBenchmarks: no OpenGL context (run it under xvfb-run)\n");
      return 1;
    }
    TimedFrame(*warmUp);
    std::printf("frame of 1,000 cloud points: %.1f ms\n", TimedFrame(*warmUp));
  }

  VxPointCloudContainer clouds;
  std::printf("making the cloud ...\n");
  std::fflush(stdout);
  FillCloud(clouds, points);
  auto view = ShowView(1280, 800);
  view->SetPointCloud(&clouds);
  const long rssBefore = ProcessStatusKiB("VmRSS");
  if (!Expose(*view)) return 1;
  // Qt may have drawn the first frame while exposing; this one counts.
  view->GlPrepareFullRender();
  const double first = TimedFrame(*view);
  const long rssFirst = ProcessStatusKiB("VmRSS");
  std::printf("first frame (buffers made, every point): %.1f ms, step after it %d\n", first,
              view->GetCloudDecimation());
  std::printf("buffers: %.1f bytes per point\n",
              static_cast<double>(view->GetCloudBuffers().Bytes()) / static_cast<double>(points));

  // A full frame with the buffers made, before the drag.
  view->GlPrepareFullRender();
  const double full = TimedFrame(*view);
  std::printf("full frame: %.1f ms, step after it %d\n", full, view->GetCloudDecimation());

  const QPoint start(640, 400);
  Send(*view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  double worst = 0.0;
  for (int i = 1; i <= 60; ++i) {
    const QPoint at = start + QPoint(4 * i, 2 * i);
    Send(*view, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    const double ms = TimedFrame(*view);
    if (i >= 3) worst = std::max(worst, ms);
    std::printf("drag frame %2d: %7.1f ms, step %d\n", i, ms, view->GetCloudDecimation());
  }
  Send(*view, QEvent::MouseButtonRelease, start + QPoint(240, 120), Qt::LeftButton, Qt::NoButton);
  const double release = TimedFrame(*view);
  std::printf("release, full frame: %.1f ms, step after it %d\n", release, view->GetCloudDecimation());
  const long rssPeak = ProcessStatusKiB("VmHWM");
  const long rssAfter = ProcessStatusKiB("VmRSS");
  std::printf("worst drag frame from the third on: %.1f ms (target 100 ms)\n", worst);
  std::printf(
      "resident: %ld MB before the first frame, %ld MB after it, %ld MB after the "
      "release, peak %ld MB\n",
      rssBefore / 1024, rssFirst / 1024, rssAfter / 1024, rssPeak / 1024);
  auto perPoint = [&](long kb) { return 1024.0 * static_cast<double>(kb - rssBefore) / static_cast<double>(points); };
  std::printf(
      "growth per point over the cloud: %.1f bytes by the first frame, %.1f after the "
      "release, %.1f at the peak (target 40)\n",
      perPoint(rssFirst), perPoint(rssAfter), perPoint(rssPeak));
  view.reset();

  // 10,000 numbered object points.
  VxPointList numbered;
  for (unsigned int id = 1; id <= 10000; ++id)
    numbered.Add(new VxPoint(id, (id % 100) * 0.5, (id / 100) * 0.5, 0.1 * (id % 7)));
  auto labelled = ShowView(1280, 800);
  labelled->SetCooList(&numbered);
  labelled->NumberCoord(1);
  if (!Expose(*labelled)) return 1;
  const double labels1 = TimedFrame(*labelled);
  const double labels2 = TimedFrame(*labelled);
  std::printf("10,000 numbered object points: %.1f ms (letters made), then %.1f ms\n", labels1, labels2);
  return 0;
}
