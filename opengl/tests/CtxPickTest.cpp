// Selection passes under a real context: named quads under the cursor,
// overflowing buffers, rectangles in both projections.
#include <GL/gl.h>

#include <cmath>

#include "opengl/tests/GlTestSupport.h"

using gltest::SceneWidget;

namespace {

struct Quad {
  unsigned int name;  // 0: drawn without a name
  double x, y, z, half;
};

// Draws the quads, each under its name, facing the eye.
void DrawQuads(const std::vector<Quad>& quads) {
  glDisable(GL_LIGHTING);
  for (const Quad& q : quads) {
    if (q.name != 0) glLoadName(q.name);
    glBegin(GL_QUADS);
    glVertex3d(q.x - q.half, q.y - q.half, q.z);
    glVertex3d(q.x + q.half, q.y - q.half, q.z);
    glVertex3d(q.x + q.half, q.y + q.half, q.z);
    glVertex3d(q.x - q.half, q.y + q.half, q.z);
    glEnd();
  }
  glEnable(GL_LIGHTING);
}

// The widget position (y down) where the point lands.
QPoint WidgetPos(const COpenGl& scene, double x, double y, double z) {
  double win[3];
  EXPECT_TRUE(scene.GlProject(x, y, z, win));
  return {static_cast<int>(std::lround(win[0])), scene.GetHeight() - static_cast<int>(std::lround(win[1]))};
}

std::unique_ptr<SceneWidget> QuadScene(int perspective) {
  auto scene = gltest::ShowZoomedScene(200, 160, {-1, -1, -0.2}, {1, 1, 0.2}, perspective);
  scene->GlGrabFramebuffer();
  return scene;
}

}  // namespace

TEST(CtxPick, NamedObjectsUnderTheCursor) {
  auto scene = QuadScene(1);
  // An unnamed quad (drawn before any name is loaded) on top of
  // everything, 7 in front of 3 at the same place (both are reported), 9
  // elsewhere.
  const std::vector<Quad> quads = {
      {0, 0, 0, 0.15, 0.05}, {7, 0, 0, 0.1, 0.2}, {3, 0, 0, -0.1, 0.2}, {9, 0.7, 0.7, 0, 0.1}};
  scene->m_Draw = [&](SceneWidget&, int) { DrawQuads(quads); };
  const QPoint at = WidgetPos(*scene, 0, 0, 0);
  EXPECT_EQ(scene->GlDoSelect(at, false), 1);
  EXPECT_EQ(scene->GetSelectedIds(), (std::set<unsigned int>{3, 7}));
  EXPECT_EQ(scene->GetFirstSelectedId(), 3u);
  EXPECT_EQ(scene->m_OnSelectCalls, 1);
  EXPECT_EQ(scene->m_RectSelect, 0);

  // Nothing under the cursor.
  EXPECT_EQ(scene->GlDoSelect(WidgetPos(*scene, -0.8, 0.8, 0), false), 0);
  EXPECT_EQ(scene->GetFirstSelectedId(), 0u);
  EXPECT_EQ(scene->m_OnSelectCalls, 1);

  scene->GlMakeCurrent();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  scene->GlLeaveCurrent();
}

TEST(CtxPick, OverflowingBufferGrows) {
  auto scene = QuadScene(0);
  scene->SetSelectBuffSize(20);  // five records
  std::vector<Quad> quads;
  for (unsigned int i = 1; i <= 30; ++i) quads.push_back({i, 0, 0, 0.01 * i - 0.15, 0.3});
  scene->m_Draw = [&](SceneWidget&, int) { DrawQuads(quads); };
  EXPECT_EQ(scene->GlDoSelect(WidgetPos(*scene, 0, 0, 0), false), 1);
  EXPECT_EQ(scene->GetSelectedIds().size(), 30u);
  EXPECT_EQ(scene->GetFirstSelectedId(), 1u);
  EXPECT_EQ(scene->GetSelectBuffSize(), 20);
}

TEST(CtxPick, RectanglesInBothProjections) {
  for (int perspective : {1, 0}) {
    SCOPED_TRACE(perspective ? "perspective" : "orthographic");
    auto scene = QuadScene(perspective);
    scene->AktView().GlRotate(-25, 10, 0);
    scene->GlGrabFramebuffer();
    // Points tested by the painter against the volume during the pass.
    const double points[3][3] = {{0.1, 0.1, 0.1}, {-0.2, 0.05, -0.15}, {0.9, -0.9, 0.2}};
    std::vector<int> selected;
    scene->m_Draw = [&](SceneWidget& s, int mode) {
      if (mode != 1 || !s.m_SelectVolume.IsModePyramid()) return;
      for (int i = 0; i < 3; ++i)
        if (s.m_SelectVolume.IsInSelectRange(points[i][0], points[i][1], points[i][2])) selected.push_back(i);
    };
    const QPoint a = WidgetPos(*scene, -0.4, 0.4, 0);
    const QPoint b = WidgetPos(*scene, 0.4, -0.4, 0);
    // The first corner only starts the rectangle: no pass, no pick at a
    // stale position.
    const int frames = scene->m_Frames;
    EXPECT_EQ(scene->GlDoSelect(a, true), 1);
    EXPECT_TRUE(scene->IsRectanglePending());
    EXPECT_EQ(scene->m_Frames, frames);
    // The second corner (rectangle pending, flag not needed) runs the pass.
    EXPECT_EQ(scene->GlDoSelect(b, false), 1);
    EXPECT_EQ(selected, (std::vector<int>{0, 1}));
    EXPECT_FALSE(scene->m_SelectVolume.IsRunning());
    EXPECT_EQ(scene->m_RectSelect, 1);
    EXPECT_FALSE(scene->IsRectanglePending());

    // A rectangle without area selects nothing and runs no pass.
    selected.clear();
    EXPECT_EQ(scene->GlDoSelect(a, true), 1);
    EXPECT_EQ(scene->GlDoSelect(QPoint(a.x(), b.y()), true), 0);
    EXPECT_TRUE(selected.empty());
  }
}

TEST(CtxPick, RubberBandOfAPendingRectangle) {
  auto scene = QuadScene(0);
  scene->m_Draw = nullptr;
  EXPECT_EQ(scene->GlDoSelect(QPoint(40, 30), true), 1);
  // The mouse-move handler keeps the moving corner, window pixels y up.
  scene->m_RectEnd = QPoint(150, scene->GetHeight() - 120);
  const QImage image = gltest::Grab(*scene);
  const QColor band(255, 128, 128);
  EXPECT_TRUE(gltest::NearPixel(image, 95, 30, band));   // top side
  EXPECT_TRUE(gltest::NearPixel(image, 150, 75, band));  // right side
  EXPECT_FALSE(gltest::NearPixel(image, 95, 75, band));  // inside
  // Mode 1 (a selection pass) draws no band.
  EXPECT_EQ(scene->GlRenderSelectRectangle(1), 0);
}
