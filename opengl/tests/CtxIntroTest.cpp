// The intro under a real context: the logo in both phases, the clicks that
// start the credits, a credits frame, the pacing of frames and the place in
// the about box.
#include <GL/gl.h>

#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "core/base/VxClock.h"
#include "mfcutil/gdi/VxDialogUnits.h"
#include "opengl/COpenGlVexaIntroCtrl.h"
#include "opengl/VxMidiPlayer.h"
#include "opengl/tests/GlCtrlTestSupport.h"

using gltest::Rgb;

namespace {

// Counts the frames and when each began and ended.
class TimedIntro : public COpenGlVexaIntroCtrl {
 public:
  int GlRender(int pick) override {
    const qint64 begin = m_Clock.nsecsElapsed();
    const int result = COpenGlVexaIntroCtrl::GlRender(pick);
    if (pick == 0) m_Frames.push_back({begin, m_Clock.nsecsElapsed(), IsNextFrameScheduled(), GetFrameTimerInterval()});
    return result;
  }
  struct Frame {
    qint64 begin, end;
    bool scheduled;
    int interval;
  };
  std::vector<Frame> m_Frames;
  QElapsedTimer m_Clock;
};

std::unique_ptr<TimedIntro> ShowIntro(const QString& text) {
  gltest::App();
  auto intro = std::make_unique<TimedIntro>();
  intro->m_Clock.start();
  intro->SetTextLine(text);
  intro->resize(420, 350);
  intro->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(intro.get()));
  QApplication::processEvents();
  return intro;
}

int CountRed(const QImage& image, QRect region = QRect()) {
  if (region.isNull()) region = image.rect();
  int red = 0;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) {
      const QColor c = Rgb(image, x, y);
      red += c.red() > 120 && c.green() < c.red() / 3 && c.blue() < c.red() / 3;
    }
  return red;
}

// The first pixel near p (within r) that satisfies test; p itself when none.
template <class Test>
QPoint FindNear(const QImage& image, QPoint p, int r, Test test) {
  for (int d = 0; d <= r; ++d)
    for (int y = p.y() - d; y <= p.y() + d; ++y)
      for (int x = p.x() - d; x <= p.x() + d; ++x)
        if (image.rect().contains(x, y) && test(Rgb(image, x, y))) return {x, y};
  return p;
}

}  // namespace

TEST(CtxIntro, LogoClicksAndCredits) {
  // A fixed time gives a fixed scattering (and holds the pause after the
  // credits start until the clock moves).
  std::tm start{};
  start.tm_year = 124;
  start.tm_mday = 1;
  VxManualClock clock(start);
  VxClock* previous = VxSetClock(&clock);
  COpenGlVexaIntroCtrl::SetPreviousPick(0);
  auto intro = ShowIntro("Version 10 for tests");
  EXPECT_EQ(intro->GetPhase(), 1);

  // Phase 1: the pieces fly in; near the end they are almost in place.
  while (intro->GetValue() > 0.02) intro->Step();
  const QImage flying = gltest::Grab(*intro);
  flying.save(QDir::tempPath() + "/intro-phase1.png");
  EXPECT_EQ(intro->GetPhase(), 1);
  EXPECT_GT(CountRed(flying), 300);
  // The pieces land exactly at 0, and the logo turns from then on.
  for (int i = 0; i < 200 && intro->GetPhase() == 1; ++i) gltest::Grab(*intro);
  ASSERT_EQ(intro->GetPhase(), 2);
  EXPECT_EQ(intro->GetMode(), AnimateHelper::Linear);
  EXPECT_EQ(intro->GetSteps(), 100);
  const QImage turning = gltest::Grab(*intro);
  turning.save(QDir::tempPath() + "/intro-phase2.png");
  const int h = turning.height();
  // The triangles in the middle, the red title above them.
  EXPECT_GT(CountRed(turning, QRect(0, h / 3, turning.width(), h / 3)), 300);
  EXPECT_GT(CountRed(turning, QRect(0, 0, turning.width(), h / 4)), 100);

  // The title's pixel, then the text line's: the credits start.
  double win[3];
  ASSERT_TRUE(intro->GlProject(-3.4 + 0.6, 1.9 + 0.35, -1.5, win));
  const QPoint title = FindNear(turning, QPoint(int(win[0]), h - int(win[1])), 30,
                                [](QColor c) { return c.red() > 120 && c.green() < 40; });
  ASSERT_TRUE(intro->GlProject(-3.4 + 0.6, -2.3 + 0.35, -1.5, win));
  const QPoint text = FindNear(turning, QPoint(int(win[0]), h - int(win[1])), 30,
                               [](QColor c) { return c.blue() > 120 && c.red() < c.blue() && c.green() < c.blue(); });
  QTest::mouseClick(intro.get(), Qt::LeftButton, {}, text);
  EXPECT_TRUE(intro->IsIntroShown());
  QTest::mouseClick(intro.get(), Qt::LeftButton, {}, title);
  EXPECT_TRUE(intro->IsIntroShown());
  EXPECT_EQ(COpenGlVexaIntroCtrl::GetPreviousPick(), COpenGlVexaIntroCtrl::kTitleName);
  QTest::mouseClick(intro.get(), Qt::LeftButton, {}, text);
  ASSERT_FALSE(intro->IsIntroShown());
  EXPECT_TRUE(intro->IsCreditsScrolling());
  ASSERT_NE(intro->GetPlayer(), nullptr);
  EXPECT_TRUE(intro->GetPlayer()->IsLoaded());

  // The pause, then a credits frame with yellow lines in view.
  clock.Advance(std::chrono::seconds(1));
  while (intro->GetValue() > 0.88) intro->Step();
  const QImage credits = gltest::Grab(*intro);
  credits.save(QDir::tempPath() + "/intro-credits.png");
  EXPECT_GT(gltest::CountNear(credits, QColor(255, 255, 0), 60), 100);
  EXPECT_EQ(intro->AktView().GlGetRotX(), -47.0);
  // Nothing carries a name during the credits: clicks pick nothing.
  intro->m_SelectedIds.clear();
  EXPECT_EQ(intro->GlDoSelect(text, false), 0);
  // At the end the credits stay, the view straight again.
  while (!intro->Step()) {}
  gltest::Grab(*intro);
  EXPECT_FALSE(intro->IsCreditsScrolling());
  EXPECT_EQ(intro->AktView().GlGetRotX(), 0.0);
  const QImage stays = gltest::Grab(*intro);
  EXPECT_GT(CountRed(stays), 100);
  COpenGlVexaIntroCtrl::SetPreviousPick(0);
  VxSetClock(previous);
}

TEST(CtxIntro, FramesFollowWithoutLongWaits) {
  auto intro = ShowIntro("pacing");
  QElapsedTimer run;
  run.start();
  while (run.elapsed() < 1500) QApplication::processEvents(QEventLoop::AllEvents, 5);
  const auto& frames = intro->m_Frames;
  ASSERT_GE(frames.size(), 10u);
  // Every frame asks for the next one 40 ms after its end; nothing sleeps.
  for (const auto& f : frames) {
    EXPECT_TRUE(f.scheduled);
    EXPECT_EQ(f.interval, 40);
  }
  std::vector<qint64> gaps;
  for (size_t i = 1; i < frames.size(); ++i) gaps.push_back(frames[i].begin - frames[i - 1].end);
  std::sort(gaps.begin(), gaps.end());
  const qint64 median = gaps[gaps.size() / 2];
  EXPECT_GE(median, 35'000'000);
  EXPECT_LE(median, 100'000'000);
}

TEST(CtxIntro, PlacedInTheAboutBox) {
  gltest::App();
  // The box: any click on it outside the intro closes it.
  class AboutBox : public QWidget {
   public:
    void mousePressEvent(QMouseEvent*) override { ++m_Clicks; }
    int m_Clicks = 0;
  };
  AboutBox box;
  box.resize(VxMapDialogSize(QSize(418, 187), VxDialogBaseUnitsOf(VxDialogFont())));
  COpenGlVexaIntroCtrl* intro = GlCreateAboutIntro(&box, "Text line");
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->parentWidget(), &box);
  EXPECT_EQ(intro->geometry(), VxMapDialogRect(QRect(5, 5, 210, 175), VxDialogBaseUnitsOf(VxDialogFont())));
  EXPECT_EQ(intro->GetTextLine(), "Text line");
  EXPECT_EQ(intro->GetDlgCtrlID(), 1713);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  QTest::mouseClick(intro, Qt::LeftButton, {}, intro->rect().center());
  EXPECT_EQ(box.m_Clicks, 0);
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 5, box.height() - 5));
  EXPECT_EQ(box.m_Clicks, 1);
  COpenGlVexaIntroCtrl::SetPreviousPick(0);
}
