// The drawing window with a transferred point cloud: 100000 point
// entities in seven colours, drawn into a 1200 x 900 image. Prints the time
// of the first paint (projection and drawing), of a repaint of the same
// view (projection cached) and of a paint after a zoom. Run by hand:
//     QT_QPA_PLATFORM=offscreen build/release/bin/cadhost_ui_bench [points]
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/db/Host.h"
#include "cadhost/ui/CCadDrawingView.h"
#include "cadhost/ui/ViewProjection.h"

namespace {

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  cadhost::Host host;
  {
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, host.drawing().modelSpaceId(), AcDb::kForWrite);
    unsigned seed = 1;
    for (int i = 0; i < count; ++i) {
      seed = seed * 214013 + 2531011;
      const double x = (seed >> 16) % 1000, y = (seed >> 3) % 1000 * 0.8;
      auto* point = new AcDbPoint(AcGePoint3d(x, y, (seed >> 8) % 100));
      point->setColorIndex(static_cast<Adesk::UInt16>(1 + i % 7));
      AcDbObjectId id;
      space->appendAcDbEntity(id, point);
      point->close();
    }
    space->close();
  }
  cadhost::CCadDrawingView view(host.editor());
  const QSize size(1200, 900);
  view.resize(size);
  cadhost::ViewportRecord& record = host.editor().viewport();
  record.target = {500, 400, 0};
  record.position = {500, 400, 10};
  record.width = 1100;
  record.height = 900;
  QImage image(size, QImage::Format_RGB32);
  auto paint = [&] {
    QPainter painter(&image);
    view.render(painter, size);
  };
  const double first = secondsOf(paint);
  const double again = secondsOf(paint);
  cadhost::zoomAbout(record, QSizeF(size), QPointF(600, 450), 0.8);
  const double zoomed = secondsOf(paint);
  std::printf(
      "%d points: first paint %.3f s, repaint of the same view %.3f s, after a zoom %.3f s "
      "(target: under 1 s each)\n",
      count, first, again, zoomed);
  return 0;
}
