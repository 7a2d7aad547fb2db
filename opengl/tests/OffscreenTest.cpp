// A scene widget on a platform without OpenGL (the offscreen platform of the
// plain test run): no context, nothing drawn, nothing breaks.
#include "opengl/COpenGlReport.h"
#include "opengl/COpenGlSurface.h"
#include "opengl/tests/GlTestSupport.h"

TEST(Offscreen, NoContextNoDrawing) {
  gltest::App();
  std::vector<std::string> shown;
  GlSetErrorHook([&](const std::string& caption, const std::string& text) { shown.push_back(caption + ": " + text); });
  {
    gltest::SceneWidget scene;
    // Safe before the widget is shown.
    scene.GlRedraw();
    EXPECT_EQ(scene.GlMakeCurrent(), 0);
    scene.resize(100, 80);
    scene.show();
    QApplication::processEvents();
    scene.GlRedraw();
    scene.GlOnDraw();
    QApplication::processEvents();
    EXPECT_EQ(scene.GlMakeCurrent(), 0);
    EXPECT_FALSE(scene.GlIsCurrent());
    EXPECT_EQ(scene.m_Frames, 0);
    EXPECT_EQ(scene.GlDoSelect(QPoint(10, 10), false), 0);
    EXPECT_EQ(scene.GlGetShadeModel(), 0);
    scene.GlShadeModelSmooth();
    scene.GlEnable2D();
    scene.GlDisable2D();
    scene.GlPositionObject(1, 2, 3, true);
    EXPECT_EQ(scene.GlGetCenterPoint().GetCount(), 1);
    scene.GlOnDestroy();
    // After destruction redraw requests do nothing.
    scene.GlRedraw();
    EXPECT_EQ(scene.GlMakeCurrent(), 0);
  }
  GlSetErrorHook(nullptr);
  // Whether the platform tried a context or not, a failure reaches the
  // user at most once.
  EXPECT_LE(shown.size(), 1u);
}

TEST(Offscreen, InsideAWindow) {
  gltest::App();
  {
    QWidget window;
    auto* scene = new gltest::SceneWidget(&window);
    scene->resize(60, 40);
    window.resize(100, 80);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(scene->GlMakeCurrent(), 0);
    EXPECT_EQ(scene->m_Frames, 0);
  }
}

TEST(Offscreen, ErrorTexts) {
  EXPECT_STREQ(GlErrorText(0), "GL_NO_ERROR\nNo error has been recorded |!??");
  EXPECT_STREQ(GlErrorText(0x502),
               "GL_INVALID_OPERATION\nThe specified operation is not allowed in the current "
               "state.");
  EXPECT_STREQ(GlErrorText(0x505), "GL_OUT_OF_MEMORY\nThere is not enough memory left to execute the function.");
  EXPECT_STREQ(GlErrorText(0x1234), "Unknown OpenGl Error");
}

namespace {

// A window whose context is missing or belongs to someone else.
class FakeSurface : public COpenGlSurface {
 public:
  bool SurfaceHasContext() const override { return m_HasContext; }
  bool SurfaceIsCurrent() const override { return false; }
  bool SurfaceMakeCurrent() override {
    ++m_MakeCurrentCalls;
    return false;
  }
  void SurfaceDoneCurrent() override {}
  void SurfaceRepaint() override {}
  void SurfaceUpdate() override { ++m_Updates; }
  void SurfaceSetCursor(int) override {}
  QOpenGLContext* SurfaceContext() const override { return nullptr; }
  std::string SurfaceFailure() const override { return "core profile"; }

  bool m_HasContext = false;
  int m_MakeCurrentCalls = 0;
  int m_Updates = 0;
};

}  // namespace

TEST(Offscreen, UnusableContextReportedOnceAndNeverUsed) {
  std::vector<std::string> shown;
  GlSetErrorHook([&](const std::string& caption, const std::string& text) { shown.push_back(caption + ": " + text); });
  FakeSurface surface;
  COpenGl scene;
  EXPECT_EQ(scene.GlInitializeOpenGL(&surface), 0);
  EXPECT_EQ(scene.GlInitializeOpenGL(&surface), 0);
  GlSetErrorHook(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            "OpenGl: OpenGL: wglCreateContext() failed (0)\n"
            "GL_NO_ERROR\nNo error has been recorded |!??\ncore profile");
  EXPECT_EQ(scene.GlMakeCurrent(), 0);
  EXPECT_EQ(surface.m_MakeCurrentCalls, 0);

  // A context that cannot be made current is not drawn into.
  surface.m_HasContext = true;
  EXPECT_EQ(scene.GlMakeCurrent(), 0);
  EXPECT_EQ(surface.m_MakeCurrentCalls, 1);
  EXPECT_EQ(scene.GlDoSelect(QPoint(1, 1), false), 0);
  scene.GlRedraw();
  scene.GlRedraw();
  EXPECT_EQ(surface.m_Updates, 2);
  scene.GlOnDestroy();
  scene.GlRedraw();
  EXPECT_EQ(surface.m_Updates, 2);
}
