// Letters under a real context: bitmap text at the raster position, letters
// made once, codes beyond the table, formatted and long texts, outline text
// that renders and can be picked.
#include <GL/gl.h>

#include "opengl/COpenGlGlyphs.h"
#include "opengl/tests/GlCtrlTestSupport.h"

using gltest::TestCtrl;

namespace {

const QColor kLabel(255, 255, 0);

std::unique_ptr<TestCtrl> FontCtrl() {
  auto ctrl = gltest::ShowWindow<TestCtrl>(200, 120, {-1, -1, 0}, {1, 1, 0}, 0);
  const QFont font = GlCreatePointFont(120, "Arial");
  EXPECT_EQ(ctrl->GlCreateBitmapFont(1, &font), 1);
  return ctrl;
}

// Draws text in bitmap font 1 at (x, y, 0) in the label colour; keeps what
// Glputs returned.
void Label(COpenGlSceneWindow& s, double x, double y, const char* text, int* drawn) {
  s.GlSetFontRendermode(1);
  glColor3f(1.0f, 1.0f, 0.0f);
  glRasterPos3d(x, y, 0.0);
  const int n = s.GlSelectFont(1) ? s.Glputs(text) : 0;
  if (drawn) *drawn = n;
  s.GlRestoreOrgRendermode();
}

}  // namespace

TEST(CtxFont, BitmapTextAtTheRasterPosition) {
  auto ctrl = FontCtrl();
  int drawn = -1;
  ctrl->m_Draw = [&](auto& s, int) { Label(s, -0.5, -0.2, "12", &drawn); };
  const QImage image = gltest::Grab(*ctrl);
  EXPECT_EQ(drawn, 2);
  const QPoint origin = gltest::WidgetPos(*ctrl, -0.5, -0.2, 0);
  int pixels = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (gltest::Rgb(image, x, y) == kLabel) {
        ++pixels;
        // Right of the origin and above the baseline.
        EXPECT_GE(x, origin.x() - 1);
        EXPECT_LE(y, origin.y() + 1);
      }
  EXPECT_GT(pixels, 20);
  // Two digits of a 16-pixel font: wider than one, not far beyond.
  int right = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (gltest::Rgb(image, x, y) == kLabel) right = std::max(right, x);
  EXPECT_GT(right - origin.x(), 12);
  EXPECT_LT(right - origin.x(), 30);

  // A raster position outside the window: nothing.
  ctrl->m_Draw = [&](auto& s, int) { Label(s, -2.5, 0.0, "12", &drawn); };
  EXPECT_EQ(gltest::CountNear(gltest::Grab(*ctrl), kLabel, 0), 0);
}

TEST(CtxFont, LettersAreMadeOnce) {
  auto ctrl = FontCtrl();
  ctrl->m_Draw = [&](auto& s, int) {
    Label(s, -0.5, 0.0, "12", nullptr);
    Label(s, -0.5, -0.5, "21", nullptr);
  };
  gltest::Grab(*ctrl);
  COpenGlLetters* set = ctrl->GlGetCurrentFont();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->LetterCount(), 2);
  const unsigned int one = set->GetGlLetter(U'1');
  EXPECT_NE(one, 0u);
  gltest::Grab(*ctrl);
  EXPECT_EQ(set->LetterCount(), 2);
  EXPECT_EQ(set->GetGlLetter(U'1'), one);
}

TEST(CtxFont, CodesBeyondTheTableFormattedAndLongTexts) {
  auto ctrl = FontCtrl();
  int drawn = -1;
  ctrl->m_Draw = [&](auto& s, int) { Label(s, -0.5, -0.2, "€", &drawn); };
  EXPECT_GT(gltest::CountNear(gltest::Grab(*ctrl), kLabel, 0), 10);
  EXPECT_EQ(drawn, 1);
  EXPECT_NE(ctrl->GlGetCurrentFont()->GetGlLetter(U'€'), 0u);
  // The same sign in code page 1252 (not UTF-8).
  ctrl->m_Draw = [&](auto& s, int) { Label(s, -0.5, -0.2, "\x80", &drawn); };
  EXPECT_GT(gltest::CountNear(gltest::Grab(*ctrl), kLabel, 0), 10);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(ctrl->GlGetCurrentFont()->LetterCount(), 1);

  int printed = -1;
  std::string longText;
  for (int i = 0; i < 300; ++i) longText += static_cast<char>('0' + i % 10);
  ctrl->m_Draw = [&](auto& s, int) {
    s.GlSelectFont(1);
    glRasterPos3d(-0.9, 0.0, 0.0);
    printed = s.Glprintf("%.2f", 1.5);
    glRasterPos3d(-0.9, -0.5, 0.0);
    drawn = s.Glprintf("%s", longText.c_str());
  };
  gltest::Grab(*ctrl);
  EXPECT_EQ(printed, 4);
  EXPECT_EQ(drawn, 300);

  // No font selected: nothing, 0.
  ctrl->m_Draw = [&](auto& s, int) {
    EXPECT_EQ(s.GlSelectFont(99), 0);
    glRasterPos3d(-0.5, 0.0, 0.0);
    drawn = s.Glputs("12");
  };
  const QImage none = gltest::Grab(*ctrl);
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(gltest::CountForeground(none), 0);
  // An empty text draws nothing.
  EXPECT_EQ(ctrl->Glputs(""), 0);
}

TEST(CtxFont, OutlineTextRendersAndIsPicked) {
  auto ctrl = gltest::ShowWindow<TestCtrl>(200, 120, {-1, -1, 0}, {1, 1, 0}, 0);
  QFont bold(GlFontFamily("arial"));
  bold.setBold(true);
  ASSERT_EQ(ctrl->GlCreateFontOutline(2, &bold, 0.2f, 0.0f), 1);
  int drawn = -1;
  ctrl->m_Draw = [&](auto& s, int) {
    glPushMatrix();
    glTranslated(-0.8, -0.3, 0.0);
    glScaled(0.8, 0.8, 0.8);
    glLoadName(42);
    s.GlSelectFont(2);
    drawn = s.Glputs("IH");
    glPopMatrix();
  };
  const QImage image = gltest::Grab(*ctrl);
  EXPECT_EQ(drawn, 2);
  // The lit front faces: pixels inside the text's box, none far right of it.
  const QPoint lowLeft = gltest::WidgetPos(*ctrl, -0.8, -0.3, 0);
  const QPoint highRight = gltest::WidgetPos(*ctrl, -0.8 + 0.8 * 1.6, -0.3 + 0.8 * 0.75, 0);
  const QRect box(QPoint(lowLeft.x(), highRight.y()), QPoint(highRight.x(), lowLeft.y()));
  EXPECT_GT(gltest::CountForeground(image, box), 200);
  EXPECT_EQ(gltest::CountForeground(image, QRect(box.right() + 5, 0, 10, image.height())), 0);

  // Picking at an inked pixel selects the text's name.
  QPoint ink(-1, -1);
  for (int y = box.top(); y <= box.bottom() && ink.x() < 0; ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (gltest::CountForeground(image, QRect(x - 2, y - 2, 5, 5)) == 25) {
        ink = QPoint(x, y);
        break;
      }
  ASSERT_GE(ink.x(), 0);
  EXPECT_EQ(ctrl->GlDoSelect(ink, false), 1);
  EXPECT_EQ(ctrl->m_Picked, (std::set<unsigned int>{42}));
}
