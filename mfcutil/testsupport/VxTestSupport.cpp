#include "mfcutil/testsupport/VxTestSupport.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace {

QString g_Folder;

}  // namespace

void VxSetTestFolder(const QString& folder) { g_Folder = folder; }

QString VxTestFolder() { return g_Folder; }
QString VxTestRegistryFolder() { return g_Folder + "/registry"; }
QString VxTestTranslationsFolder() { return g_Folder + "/translations"; }

VxCapturedMessages::VxCapturedMessages() {
  VxSetMessageSink([this](const QString& text) { m_Texts << text; });
}

VxCapturedMessages::~VxCapturedMessages() { VxSetMessageSink(nullptr); }

void VxAnswerNextModal(std::function<void(QWidget* dialog)> answer, int timeoutMs) {
  auto timer = std::make_shared<QElapsedTimer>();
  timer->start();
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [answer, timeoutMs, timer, poll] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      answer(dialog);
      *poll = nullptr;  // ends the cycle of the shared function
      return;
    }
    if (timer->elapsed() < timeoutMs)
      QTimer::singleShot(10, [poll] {
        if (*poll) (*poll)();
      });
    else
      *poll = nullptr;
  };
  QTimer::singleShot(0, [poll] {
    if (*poll) (*poll)();
  });
}

QImage VxRenderWidget(QWidget* widget) {
  QImage image(widget->size(), QImage::Format_ARGB32);
  image.setDevicePixelRatio(1);
  image.fill(Qt::transparent);
  widget->render(&image);
  return image;
}

bool VxPixelIs(const QImage& image, int x, int y, const QColor& colour, int tolerance) {
  if (!image.valid(x, y)) return false;
  const QColor p = image.pixelColor(x, y);
  return std::abs(p.red() - colour.red()) <= tolerance && std::abs(p.green() - colour.green()) <= tolerance &&
         std::abs(p.blue() - colour.blue()) <= tolerance && std::abs(p.alpha() - colour.alpha()) <= tolerance;
}

int VxCountPixels(const QImage& image, const QColor& colour, int tolerance, const QRect& region) {
  const QRect area = region.isEmpty() ? image.rect() : region.intersected(image.rect());
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) count += VxPixelIs(image, x, y, colour, tolerance) ? 1 : 0;
  return count;
}
