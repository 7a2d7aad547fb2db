#pragma once
// Test support for scenes: one QApplication per test program, a scene widget
// whose drawing a test supplies, and pixel read-back. Suites that need an
// OpenGL context are named Ctx* and run on a virtual X server; the others
// run on the offscreen platform, where no context exists.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTest>

#include <functional>
#include <memory>

#include "opengl/COpenGlSurface.h"
#include "opengl/COpenGlWidget.h"

namespace gltest {

// A window without a context that counts redraw requests.
class CountingSurface : public COpenGlSurface {
 public:
  bool SurfaceHasContext() const override { return false; }
  bool SurfaceIsCurrent() const override { return false; }
  bool SurfaceMakeCurrent() override { return false; }
  void SurfaceDoneCurrent() override {}
  void SurfaceRepaint() override { ++m_Repaints; }
  void SurfaceUpdate() override { ++m_Updates; }
  void SurfaceSetCursor(int cursorId) override { m_Cursor = cursorId; }
  QOpenGLContext* SurfaceContext() const override { return nullptr; }
  std::string SurfaceFailure() const override { return "test"; }

  int m_Repaints = 0;
  int m_Updates = 0;
  int m_Cursor = 0;
};

// The application object, created on first use and kept to the end.
inline QApplication& App() {
  static int argc = 1;
  static char name[] = "VexaOpenGLTests";
  static char* argv[] = {name, nullptr};
  static QApplication* app =
      QApplication::instance() ? static_cast<QApplication*>(QApplication::instance()) : new QApplication(argc, argv);
  return *app;
}

// A scene widget that draws what the test gives it, in drawing coordinates
// (the scene's centre already subtracted), inside the frame hooks.
class SceneWidget : public COpenGlWidget {
 public:
  using DrawFn = std::function<void(SceneWidget& scene, int mode)>;

  explicit SceneWidget(QWidget* parent = nullptr) : COpenGlWidget(parent) {}

  int GlRender(int mode) override {
    ++m_Frames;
    if (m_Draw) m_Draw(*this, mode);
    return 1;
  }
  int GlOnSelect() override {
    ++m_OnSelectCalls;
    return 1;
  }

  DrawFn m_Draw;
  int m_Frames = 0;
  int m_OnSelectCalls = 0;
};

// Shows a scene of w x h pixels and waits until it has a context.
inline std::unique_ptr<SceneWidget> ShowScene(int w, int h) {
  App();
  auto scene = std::make_unique<SceneWidget>();
  scene->resize(w, h);
  scene->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(scene.get()));
  QApplication::processEvents();
  return scene;
}

// Shows a scene of w x h pixels whose box spans lo to hi, zoomed to it in
// the given projection.
inline std::unique_ptr<SceneWidget> ShowZoomedScene(int w, int h, const VxPoint3d& lo, const VxPoint3d& hi,
                                                    int perspective) {
  auto scene = ShowScene(w, h);
  scene->GlAddCenterBound(lo.x, lo.y, lo.z);
  scene->GlAddCenterBound(hi.x, hi.y, hi.z);
  scene->GlMakeCurrent();
  scene->GlSetPerspective(perspective, 0);
  scene->GlZoomAll();
  scene->GlLeaveCurrent();
  return scene;
}

// Draws a frame and reads the raw pixels back (x right, y down). The clear
// colour has alpha 0, so the pixels are taken as they are, never
// un-premultiplied.
inline QImage Grab(COpenGlWidget& scene) {
  scene.GlGrabFramebuffer();
  scene.GlMakeCurrent();
  const int w = scene.GetWidth();
  const int h = scene.GetHeight();
  QImage image(w, h, QImage::Format_RGBA8888);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  for (int row = 0; row < h; ++row) glReadPixels(0, h - 1 - row, w, 1, GL_RGBA, GL_UNSIGNED_BYTE, image.scanLine(row));
  scene.GlLeaveCurrent();
  return image;
}

// The colour channels of a pixel, alpha ignored.
inline QColor Rgb(const QImage& image, int x, int y) {
  const uchar* p = image.constScanLine(y) + 4 * x;
  return QColor(p[0], p[1], p[2]);
}

// Whether the pixel at (x, y) or one of its neighbours has each channel
// within one level of the expected colour.
inline bool NearPixel(const QImage& image, int x, int y, QColor expected) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = x + dx;
      const int py = y + dy;
      if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
      const QColor c = Rgb(image, px, py);
      if (std::abs(c.red() - expected.red()) <= 1 && std::abs(c.green() - expected.green()) <= 1 &&
          std::abs(c.blue() - expected.blue()) <= 1)
        return true;
    }
  return false;
}

}  // namespace gltest
