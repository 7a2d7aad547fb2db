// Frames drawn under a real context: background, point placement against the
// CPU matrices, zoom-all, context handling.
#include <GL/gl.h>

#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

#include "opengl/tests/GlTestSupport.h"

using gltest::Grab;
using gltest::NearPixel;
using gltest::Rgb;
using gltest::SceneWidget;
using gltest::ShowScene;

namespace {

const QColor kBackground(20, 50, 30);

// Draws one unlit point of 3 pixels at p (drawing coordinates) in red.
void DrawPoint(const double p[3]) {
  glDisable(GL_LIGHTING);
  glPointSize(3.0f);
  glColor3f(1.0f, 0.0f, 0.0f);
  glBegin(GL_POINTS);
  glVertex3d(p[0], p[1], p[2]);
  glEnd();
  glEnable(GL_LIGHTING);
}

}  // namespace

// The pixel (x right, y down) where a point in drawing coordinates lands by
// the scene's own matrices.
QPoint PredictedPixel(const COpenGl& scene, const double p[3]) {
  double win[3];
  EXPECT_TRUE(scene.GlProject(p[0], p[1], p[2], win));
  return {static_cast<int>(std::floor(win[0])), scene.GetHeight() - 1 - static_cast<int>(std::floor(win[1]))};
}

void ExpectSameMatrix(const COpenGlMatrixd& gl, const COpenGlMatrixd& ours) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(gl.Data()[i], ours.Data()[i], 1e-6 * (1 + std::abs(ours.Data()[i])));
}

TEST(CtxFrame, DefaultAndWhiteBackground) {
  auto scene = ShowScene(120, 80);
  const QImage image = Grab(*scene);
  EXPECT_TRUE(NearPixel(image, 60, 40, kBackground)) << Rgb(image, 60, 40).name().toStdString();
  EXPECT_TRUE(NearPixel(image, 0, 0, kBackground));
  // The window on the screen shows the same colour although the clear
  // colour's alpha is 0.
  QTest::qWait(50);
  const QImage screen = scene->screen()->grabWindow(scene->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(screen.isNull());
  const QRgb onScreen = screen.pixel(screen.width() / 2, screen.height() / 2);
  EXPECT_NEAR(qRed(onScreen), 20, 1);
  EXPECT_NEAR(qGreen(onScreen), 50, 1);
  EXPECT_NEAR(qBlue(onScreen), 30, 1);

  scene->GlMakeCurrent();
  scene->GlClearColor(0x00FFFFFFu);
  scene->GlLeaveCurrent();
  const QImage white = Grab(*scene);
  // 255 / 256 of full intensity.
  EXPECT_TRUE(NearPixel(white, 60, 40, QColor(254, 254, 254))) << Rgb(white, 60, 40).name().toStdString();
}

TEST(CtxFrame, PointsLandOnPredictedPixels) {
  const QColor red(255, 0, 0);
  const double shift[3] = {5e6, 5e6, 300};
  struct Size {
    int w, h;
  };
  for (Size size : {Size{160, 160}, Size{240, 120}, Size{120, 240}})
    for (int perspective : {1, 0})
      for (bool shifted : {false, true}) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " perspective " << perspective << " shifted "
                                        << shifted);
        auto scene = ShowScene(size.w, size.h);
        const double base[3] = {shifted ? shift[0] : 0, shifted ? shift[1] : 0, shifted ? shift[2] : 0};
        // Scene points around base; the painter draws minus the centre.
        scene->GlAddCenterBound(base[0] - 1, base[1] - 1, base[2] - 0.5);
        scene->GlAddCenterBound(base[0] + 1, base[1] + 1, base[2] + 0.5);
        scene->AktView().GlRotate(-20, 15, 5);
        scene->GlMakeCurrent();
        scene->GlSetPerspective(perspective, 0);
        scene->GlZoomAll();
        scene->GlLeaveCurrent();
        const VxPoint3d c = scene->GlGetCenterPoint().Point();
        const double world[3] = {base[0] + 0.3, base[1] - 0.4, base[2] + 0.2};
        const double p[3] = {world[0] - c.x, world[1] - c.y, world[2] - c.z};
        scene->m_Draw = [&](SceneWidget&, int) { DrawPoint(p); };
        const QImage image = Grab(*scene);
        const QPoint expected = PredictedPixel(*scene, p);
        EXPECT_TRUE(NearPixel(image, expected.x(), expected.y(), red)) << expected.x() << "," << expected.y();

        // OpenGL holds exactly our matrices after the frame.
        scene->GlMakeCurrent();
        COpenGlMatrixd glModelView, glProjection;
        glModelView.GetCurrentOpenGlMatrix(GL_MODELVIEW_MATRIX);
        glProjection.GetCurrentOpenGlMatrix(GL_PROJECTION_MATRIX);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        scene->GlLeaveCurrent();
        ExpectSameMatrix(glModelView, scene->GlGetModelView());
        ExpectSameMatrix(glProjection, scene->GlGetProjection());
      }
}

TEST(CtxFrame, ZoomAllFillsTheLimitingSide) {
  // A flat square facing the eye, 2 x 1 units, in a 200 x 200 window: the
  // x extent limits and fills 95 % of the width in the orthographic view.
  auto scene = gltest::ShowZoomedScene(200, 200, {-1, -0.5, 0}, {1, 0.5, 0}, 0);
  scene->m_Draw = [](SceneWidget&, int) {
    glDisable(GL_LIGHTING);
    glColor3f(1, 1, 1);
    glRectd(-1, -0.5, 1, 0.5);
    glEnable(GL_LIGHTING);
  };
  const QImage image = Grab(*scene);
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    if (Rgb(image, x, 100) == QColor(255, 255, 255)) {
      if (first < 0) first = x;
      last = x;
    }
  EXPECT_NEAR(last - first + 1, 0.95 * 200, 1.5);
  EXPECT_NEAR(first, 5, 1);
}

TEST(CtxFrame, SizeAndContextHandling) {
  auto scene = ShowScene(100, 80);
  EXPECT_EQ(scene->GetWidth(), 100);
  EXPECT_EQ(scene->GetHeight(), 80);
  const COpenGlMatrixd projection = scene->GlGetProjection();
  scene->GlMakeCurrent();
  scene->GlOnSize(0, 0, 50);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  scene->GlLeaveCurrent();
  EXPECT_EQ(scene->GetWidth(), 100);
  EXPECT_EQ(viewport[2], 100);
  EXPECT_TRUE(scene->GlGetProjection() == projection);

  // Outside a frame the scene makes its own context current and leaves it.
  EXPECT_EQ(scene->GlMakeCurrent(), 1);
  EXPECT_TRUE(scene->GlIsCurrent());
  scene->GlLeaveCurrent();
  EXPECT_FALSE(scene->GlIsCurrent());

  // An empty scene just clears; no OpenGL error after a frame.
  scene->m_Draw = nullptr;
  const QImage image = Grab(*scene);
  EXPECT_TRUE(NearPixel(image, 50, 40, kBackground));
  scene->GlMakeCurrent();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  scene->GlLeaveCurrent();

  // Many redraw requests, one frame; GlOnDraw draws at once.
  const int frames = scene->m_Frames;
  for (int i = 0; i < 10; ++i) scene->GlRedraw();
  QApplication::processEvents();
  QTest::qWait(50);
  EXPECT_LE(scene->m_Frames - frames, 2);
  const int before = scene->m_Frames;
  scene->GlOnDraw();
  EXPECT_EQ(scene->m_Frames, before + 1);
}

TEST(CtxFrame, ReparentingKeepsTheImage) {
  gltest::App();
  QWidget first, second;
  for (QWidget* w : {&first, &second}) {
    w->resize(120, 100);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  auto* scene = new SceneWidget(&first);
  first.layout()->addWidget(scene);
  first.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
  scene->GlAddCenterBound(-1, -1, 0);
  scene->GlAddCenterBound(1, 1, 0);
  int released = 0;
  scene->GlAddReleaseHook([&](bool current) {
    EXPECT_TRUE(current);
    ++released;
  });
  scene->m_Draw = [](SceneWidget&, int) {
    glDisable(GL_LIGHTING);
    glColor3f(0, 0, 1);
    glRectd(-0.5, -0.5, 0.5, 0.5);
    glEnable(GL_LIGHTING);
  };
  const QImage before = Grab(*scene);

  second.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
  second.layout()->addWidget(scene);
  QApplication::processEvents();
  const QImage after = Grab(*scene);
  EXPECT_EQ(released, 1);
  ASSERT_EQ(before.size(), after.size());
  const QPoint centre(before.width() / 2, before.height() / 2);
  EXPECT_EQ(Rgb(after, centre.x(), centre.y()), QColor(0, 0, 255));
  EXPECT_EQ(Rgb(after, centre.x(), centre.y()), Rgb(before, centre.x(), centre.y()));
  EXPECT_TRUE(NearPixel(after, 2, 2, kBackground));

  // Destroying the widget releases once more, with its context current.
  delete scene;
  EXPECT_EQ(released, 2);
}
