// Cached shapes under a real context: replayed lists, compile mode, NaN
// sizes, separate entries, the axis symbol, and letters and shapes after a
// reparenting.
#include <GL/gl.h>

#include <QVBoxLayout>

#include <limits>

#include "opengl/COpenGlGlyphs.h"
#include "opengl/tests/GlCtrlTestSupport.h"

using gltest::TestCtrl;

namespace {

// The bounds run from -1 to 1 on each axis, so the origin lands in the middle of the window. A
// shape drawn around the origin covers the pixel that CentreDrawn reads.
std::unique_ptr<TestCtrl> ShapeCtrl() { return gltest::ShowWindow<TestCtrl>(160, 160, {-1, -1, -1}, {1, 1, 1}, 0); }

// Unlit white shapes.
void White() {
  // With lighting off the colour reaches the framebuffer unchanged, which the exact comparison in
  // CentreDrawn needs. The switch is context state that outlives the frame, so each painter
  // calling this turns lighting on again at its end.
  glDisable(GL_LIGHTING);
  glColor3f(1.0f, 1.0f, 1.0f);
}

// Each call grabs a new frame and so runs m_Draw once more. The tests count on this: two calls in
// a row are two requests for the same shape.
bool CentreDrawn(TestCtrl& ctrl) {
  const QImage image = gltest::Grab(ctrl);
  return gltest::Rgb(image, image.width() / 2, image.height() / 2) == QColor(255, 255, 255);
}

}  // namespace

TEST(CtxShapes, RepeatsReplayTheList) {
  auto ctrl = ShapeCtrl();
  ctrl->m_Draw = [](auto& s, int) {
    White();
    s.AuxSolidCube(0.5);
    glEnable(GL_LIGHTING);
  };
  EXPECT_TRUE(CentreDrawn(*ctrl));
  // The reference shows the live buffer, so the counts read through it below follow the cache from
  // 1 to 0 and back to 1 without being fetched again.
  const GlAuxObjectBuffer& buffer = ctrl->GetObjectBuffer();
  ASSERT_EQ(buffer.Count(eGlAuxSolidCube), 1);
  // The list name is kept to show that the second frame found this entry: a recompiled shape would
  // show up as another name or a higher count.
  const unsigned int name = buffer.Objects(eGlAuxSolidCube)[0]->GetName();
  EXPECT_TRUE(CentreDrawn(*ctrl));
  EXPECT_EQ(buffer.Count(eGlAuxSolidCube), 1);
  EXPECT_EQ(buffer.FindObject(eGlAuxSolidCube, GlAuxParameter(0.5)), name);

  // Deleting the kind compiles a new list on the next request.
  ctrl->GlMakeCurrent();
  // Deleting display lists acts on the current context, so the context is made current around a
  // call that comes from outside a frame.
  ctrl->DeleteObjects(eGlAuxSolidCube);
  ctrl->GlLeaveCurrent();
  EXPECT_EQ(buffer.Count(eGlAuxSolidCube), 0);
  EXPECT_TRUE(CentreDrawn(*ctrl));
  EXPECT_EQ(buffer.Count(eGlAuxSolidCube), 1);
}

TEST(CtxShapes, CompileModeDrawsFromTheSecondCall) {
  auto ctrl = ShapeCtrl();
  // In this mode the first request only records the list without executing it, so frame one leaves
  // the centre empty. The second request finds the list and replays it.
  ctrl->AuxModeCompile();
  ctrl->m_Draw = [](auto& s, int) {
    White();
    s.AuxSolidSphere(0.4, 12);
    glEnable(GL_LIGHTING);
  };
  EXPECT_FALSE(CentreDrawn(*ctrl));
  EXPECT_TRUE(CentreDrawn(*ctrl));
  ctrl->AuxModeExecute();
  // A box is used here because the sphere already has its list and would appear in either mode.
  // Only a shape not yet cached shows that execute mode draws on the first request.
  ctrl->m_Draw = [](auto& s, int) {
    White();
    s.AuxSolidBox(0.5, 0.5, 0.5);
    glEnable(GL_LIGHTING);
  };
  EXPECT_TRUE(CentreDrawn(*ctrl));
}

TEST(CtxShapes, NanSizesCompileNothing) {
  auto ctrl = ShapeCtrl();
  // NaN is unequal even to itself, so a cache that looks entries up by size would never find one
  // stored under NaN. Each frame would then compile a further list.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ctrl->m_Draw = [&](auto& s, int) {
    EXPECT_EQ(s.AuxSolidCube(nan), 1);
    s.AuxWireCylinder(0.2, nan, 8, 1);
  };
  ctrl->GlMakeCurrent();
  // Reserving a name and freeing it at once probes which list name the context hands out next. The
  // same probe after the frames tells whether any were taken in between.
  const GLuint before = glGenLists(1);
  glDeleteLists(before, 1);
  ctrl->GlLeaveCurrent();
  // A hundred frames with two NaN shapes each would use up 200 names if each request compiled a
  // list, far beyond the tolerance of one in the final comparison.
  for (int frame = 0; frame < 100; ++frame) ctrl->GlGrabFramebuffer();
  EXPECT_EQ(ctrl->GetObjectBuffer().Count(eGlAuxSolidCube), 0);
  EXPECT_EQ(ctrl->GetObjectBuffer().Count(eGlAuxWireCylinder), 0);
  // No list names were used up.
  ctrl->GlMakeCurrent();
  const GLuint after = glGenLists(1);
  glDeleteLists(after, 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ctrl->GlLeaveCurrent();
  // Names are handed out above every name used so far: none was taken.
  EXPECT_LE(after, before + 1);
}

TEST(CtxShapes, SeparateEntries) {
  auto ctrl = ShapeCtrl();
  ctrl->m_Draw = [](auto& s, int) {
    s.AuxWireSphere(1.0, 8);
    s.AuxWireSphere(1.0, 9);
    // This repeats the first call, so three wire spheres must leave two entries. The solid sphere
    // that follows has the same numbers but is another kind and gets its own entry.
    s.AuxWireSphere(1.0, 8);
    s.AuxSolidSphere(1.0, 8);
    s.AuxWireTorus(0.1, 0.5, 6, 12);
    s.AuxSolidCross3d(0.3);
    s.AuxCross2d(0.3);
    s.AuxSolidCone(0.2, 0.5, 8, 2);
    s.AuxSolidPartialDisk(0.1, 0.3, 0, 90, 4, 2);
  };
  gltest::Grab(*ctrl);
  const GlAuxObjectBuffer& buffer = ctrl->GetObjectBuffer();
  EXPECT_EQ(buffer.Count(eGlAuxWireSphere), 2);
  EXPECT_EQ(buffer.Count(eGlAuxSolidSphere), 1);
  EXPECT_NE(buffer.FindObject(eGlAuxWireSphere, GlAuxParameter(1.0, 8)),
            buffer.FindObject(eGlAuxWireSphere, GlAuxParameter(1.0, 9)));
  for (eGlAuxObject kind :
       {eGlAuxWireTorus, eGlAuxSolidCross3d, eGlAuxCross2d, eGlAuxSolidCone, eGlAuxSolidPartialDisk})
    EXPECT_EQ(buffer.Count(kind), 1) << kind;
  ctrl->GlMakeCurrent();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ctrl->GlLeaveCurrent();
}

TEST(CtxShapes, AxisSymbolInTheLowerLeftFifth) {
  auto ctrl = ShapeCtrl();
  ctrl->m_Draw = [](auto& s, int) {
    // Twenty percent of the 160 pixel window is a square of 32 pixels in the lower left corner.
    s.GlSubViewport(0, 0, 20);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The range is 0.8 wide, so 32 pixels give 40 per unit: the origin sits 4 pixels in from the
    // left and lower edges.
    glOrtho(-0.1, 0.7, -0.1, 0.7, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    s.AuxAxis(1, COpenGlColor(255, 255, 255), COpenGlColor(255, 0, 0));
    // Each pop acts on the stack of the matrix mode selected at that moment, so the modes have to
    // be switched in the reverse order of the pushes. The model view mode and the full viewport
    // are then restored for whatever the frame draws next.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    s.GlViewport();
  };
  const QImage image = gltest::Grab(*ctrl);
  const int fifth = image.width() / 5;
  // Image rows count downwards, so the lower left corner starts at row 160 - 32 = 128.
  const QRect corner(0, image.height() - fifth, fifth, fifth);
  const int white = gltest::CountNear(image, QColor(255, 255, 255), 1);
  const int red = gltest::CountNear(image, QColor(255, 0, 0), 1);
  EXPECT_GT(white, 10);
  EXPECT_GT(red, 10);
  // Equal counts for the whole image and for the corner mean that no pixel of that colour lies
  // outside it. The foreground count extends this to blended or other colours.
  EXPECT_EQ(gltest::CountNear(image, QColor(255, 255, 255), 1, corner), white);
  EXPECT_EQ(gltest::CountNear(image, QColor(255, 0, 0), 1, corner), red);
  EXPECT_EQ(gltest::CountForeground(image), gltest::CountForeground(image, corner));
}

TEST(CtxShapes, LettersAndShapesDrawAfterReparenting) {
  gltest::App();
  QWidget first, second;
  for (QWidget* w : {&first, &second}) {
    w->resize(160, 120);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  auto* ctrl = new TestCtrl(&first);
  first.layout()->addWidget(ctrl);
  first.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
  ctrl->GlAddCenterBound(-1, -1, 0);
  ctrl->GlAddCenterBound(1, 1, 0);
  const QFont font = GlCreatePointFont(120, "Arial");
  ctrl->GlCreateBitmapFont(1, &font);
  int drawn = 0;
  ctrl->m_Draw = [&](auto& s, int) {
    glDisable(GL_LIGHTING);
    glColor3f(1.0f, 1.0f, 1.0f);
    s.AuxSolidCube(0.4);
    glColor3f(1.0f, 1.0f, 0.0f);
    s.GlSetFontRendermode(1);
    // OpenGL stores the current colour together with the raster position, and bitmaps are drawn in
    // that stored colour. Setting yellow after this call would leave the letters white like the
    // cube, and the count of yellow pixels would fail.
    glRasterPos3d(0.25, 0.25, 0.0);
    s.GlSelectFont(1);
    drawn = s.Glputs("12");
    s.GlRestoreOrgRendermode();
  };
  const QImage before = gltest::Grab(*ctrl);
  const int letters = gltest::CountNear(before, QColor(255, 255, 0), 0);
  EXPECT_GT(letters, 10);

  second.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
  // Adding the control to this layout also moves it out of the first window and makes the second
  // its parent. The grab afterwards must give the same letters and cube although the font and the
  // shape were first used in the other window.
  second.layout()->addWidget(ctrl);
  QApplication::processEvents();
  const QImage after = gltest::Grab(*ctrl);
  EXPECT_EQ(drawn, 2);
  EXPECT_EQ(gltest::CountNear(after, QColor(255, 255, 0), 0), letters);
  EXPECT_EQ(gltest::Rgb(after, after.width() / 2, after.height() / 2), QColor(255, 255, 255));
  // The move may neither lose the cached cube nor add a second one, and the font still holds just
  // the letters 1 and 2.
  EXPECT_EQ(ctrl->GetObjectBuffer().Count(eGlAuxSolidCube), 1);
  EXPECT_EQ(ctrl->GlGetCurrentFont()->LetterCount(), 2);
  // Otherwise the second window would delete its child on leaving the test, after `drawn`, which
  // the painter holds by reference, has already gone.
  delete ctrl;
}
