#pragma once
// Test support for the OpenGL control and view: subclasses that draw what a
// test gives them and record what reaches their hooks, and pixel helpers.

#include <GL/gl.h>

#include <QApplication>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "opengl/COpenGlCtrl.h"
#include "opengl/COpenGlView.h"
#include "opengl/tests/GlTestSupport.h"

namespace gltest {

// The control or view with a drawing callback and counters of its hooks.
template <class Window>
class Recording : public Window {
 public:
  using DrawFn = std::function<void(Recording& scene, int mode)>;

  using Window::Window;

  int GlRender(int mode) override {
    ++m_Frames;
    if (m_Draw) m_Draw(*this, mode);
    return 1;
  }
  int GlOnSelect() override {
    ++m_OnSelect;
    m_Picked = this->m_SelectedIds;
    return 1;
  }
  int GlDeselect() override {
    ++m_Deselects;
    return 1;
  }
  int GlDoUserKey(CGlKeyParam* param) override {
    m_UserKeys.push_back(*param);
    return 0;
  }
  void GlPrepareFullRender() override { ++m_FullRenders; }

  DrawFn m_Draw;
  int m_Frames = 0;
  int m_OnSelect = 0;
  int m_Deselects = 0;
  int m_FullRenders = 0;
  std::set<unsigned int> m_Picked;
  std::vector<CGlKeyParam> m_UserKeys;
};

class TestCtrl : public Recording<COpenGlCtrl> {
 public:
  explicit TestCtrl(QWidget* parent = nullptr, int id = 0) : Recording<COpenGlCtrl>(parent, id) {}

  void OpenGlCtrlUserInit() override {
    ++m_UserInits;
    m_UserInitCurrent = GlIsCurrent();
    m_UserInitWidth = GetWidth();
  }

  int m_UserInits = 0;
  bool m_UserInitCurrent = false;
  int m_UserInitWidth = 0;
};

using TestView = Recording<COpenGlView>;

// Shows a window of w x h pixels, waits for its context, and zooms it onto
// the box lo..hi in the given projection.
template <class Window>
std::unique_ptr<Window> ShowWindow(int w, int h, const VxPoint3d& lo, const VxPoint3d& hi, int perspective) {
  App();
  auto window = std::make_unique<Window>();
  window->resize(w, h);
  window->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QApplication::processEvents();
  window->GlAddCenterBound(lo.x, lo.y, lo.z);
  window->GlAddCenterBound(hi.x, hi.y, hi.z);
  window->GlMakeCurrent();
  window->GlSetPerspective(perspective, 0);
  window->GlZoomAll();
  window->GlLeaveCurrent();
  window->GlGrabFramebuffer();
  return window;
}

// Where a point in drawing coordinates lands in the widget (y down).
inline QPoint WidgetPos(const COpenGl& scene, double x, double y, double z) {
  double win[3];
  EXPECT_TRUE(scene.GlProject(x, y, z, win));
  return {static_cast<int>(std::lround(win[0])), scene.GetHeight() - static_cast<int>(std::lround(win[1]))};
}

// A window position (y down) normalised as the drags take it.
inline void NormPos(const COpenGl& scene, const QPoint& p, double& x, double& y) {
  const double w = scene.GetWidth();
  const double h = scene.GetHeight();
  x = (2.0 * p.x() - w) / w;
  y = (2.0 * (h - p.y()) - h) / h;
}

// A flat unlit quad facing the eye, under name (0: no name).
inline void DrawQuad(unsigned int name, double x, double y, double half) {
  glDisable(GL_LIGHTING);
  if (name) glLoadName(name);
  glColor3f(1.0f, 1.0f, 1.0f);
  glBegin(GL_QUADS);
  glVertex3d(x - half, y - half, 0);
  glVertex3d(x + half, y - half, 0);
  glVertex3d(x + half, y + half, 0);
  glVertex3d(x - half, y + half, 0);
  glEnd();
  glEnable(GL_LIGHTING);
}

// Pixels of the image (optionally only inside region) near colour.
inline int CountNear(const QImage& image, QColor colour, int tolerance = 1, QRect region = QRect()) {
  if (region.isNull()) region = image.rect();
  int count = 0;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) {
      const QColor c = Rgb(image, x, y);
      if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
          std::abs(c.blue() - colour.blue()) <= tolerance)
        ++count;
    }
  return count;
}

// Pixels that differ from the background by more than a few levels.
inline int CountForeground(const QImage& image, QRect region = QRect()) {
  const QColor background(20, 50, 30);
  if (region.isNull()) region = image.rect();
  return region.width() * region.height() - CountNear(image, background, 3, region);
}

}  // namespace gltest
