// Title-bar toggle buttons: numbering, the sent click, activity and edges.

#include "gui/common/CCaptionButton.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

// One message as the receiver got it: number is that of the button, and state is 1 if the click
// left it checked, 0 if not.
struct Click {
  unsigned int msg;
  VxWParam number;
  VxLParam state;
};

// A bar with three buttons of the given kind, shown and active, that keeps
// every click it is sent.
struct CaptionFixture {
  explicit CaptionFixture(int kind = 0) {
    window.resize(200, 40);
    bar = new CCaptionBar(&window);
    bar->setGeometry(0, 0, 200, 30);
    // The receiver captures this fixture, so the fixture must stay at its address while the bar
    // can send; the tests keep it as a local variable.
    bar->SetReceiver([this](unsigned int msg, VxWParam w, VxLParam l) { clicks.push_back({msg, w, l}); });
    for (int number = 1; number <= 3; ++number) {
      auto* button = new CCaptionButton;
      button->AttachFrame(bar);
      button->Register(number, QIcon(), QIcon(), kind);
      button->setFixedSize(18, 18);
    }
    window.show();
    // Sets the activity directly instead of waiting for the window system to activate the window.
    // Buttons in an inactive frame ignore clicks, so without this call the click tests would
    // record nothing.
    bar->NcActivate(true);
  }

  QWidget window;
  CCaptionBar* bar = nullptr;
  std::vector<Click> clicks;
};

// Renders the widget and reads one pixel, in widget coordinates as long as the device pixel ratio
// is 1. On the 18 x 18 buttons 0 is the first and 17 the last column or row.
QColor Pixel(QWidget* widget, QPoint at) { return widget->grab().toImage().pixelColor(at); }

}  // namespace

TEST(CaptionButton, NumbersRunFromTheRightAndClicksAreSentWithTheNewState) {
  CaptionFixture f;
  ASSERT_EQ(f.bar->Count(), 3);
  // Lets pending show and layout events run, so that the positions are settled before they are
  // compared.
  QApplication::processEvents();
  EXPECT_GT(f.bar->Button(1)->x(), f.bar->Button(2)->x());
  EXPECT_GT(f.bar->Button(2)->x(), f.bar->Button(3)->x());

  // Two clicks on button 2 give the states 1 and 0, and the one on button 3 gives 1, so three
  // records are expected and button 2 ends unchecked.
  QTest::mouseClick(f.bar->Button(2), Qt::LeftButton);
  QTest::mouseClick(f.bar->Button(2), Qt::LeftButton);
  f.bar->Button(3)->click();  // a programmatic click acts the same
  ASSERT_EQ(f.clicks.size(), 3u);
  EXPECT_EQ(f.clicks[2].number, 3u);
  EXPECT_EQ(f.clicks[2].state, 1);
  // The message number is derived from this text, so it must agree character for character with
  // the text the sender registers.
  EXPECT_EQ(f.clicks[0].msg, VxRegisterMessage("WMU_HITCAPBUTTON--{46CB2AA1-EB38-48ab-A4EC-D7C1D5D15648}"));
  EXPECT_EQ(f.clicks[0].number, 2u);
  EXPECT_EQ(f.clicks[0].state, 1);
  EXPECT_EQ(f.clicks[1].number, 2u);
  EXPECT_EQ(f.clicks[1].state, 0);
  EXPECT_FALSE(f.bar->Button(2)->IsChecked());
}

TEST(CaptionButton, InactiveFrameDisabledButtonAndOtherMouseButtonsDoNotToggle) {
  CaptionFixture f;
  // The result tells whether the activity changed: going from active to inactive gives true, and
  // the repeated call gives false.
  EXPECT_TRUE(f.bar->NcActivate(false));
  EXPECT_FALSE(f.bar->NcActivate(false));  // the same state again: nothing to repaint
  QTest::mouseClick(f.bar->Button(1), Qt::LeftButton);
  EXPECT_TRUE(f.clicks.empty());
  EXPECT_FALSE(f.bar->Button(1)->IsChecked());

  f.bar->NcActivate(true);
  f.bar->Button(1)->setEnabled(false);
  QTest::mouseClick(f.bar->Button(1), Qt::LeftButton);
  // Enabled again before the right and middle clicks, so that only the mouse button can be the
  // reason why they are ignored.
  f.bar->Button(1)->setEnabled(true);
  QTest::mouseClick(f.bar->Button(1), Qt::RightButton);
  QTest::mouseClick(f.bar->Button(1), Qt::MiddleButton);
  EXPECT_TRUE(f.clicks.empty());

  // A window that stays active keeps its buttons usable; a disabled one not.
  f.bar->SetStayActive(true);
  // The frame is still active from the step above. With SetStayActive on, the request to
  // deactivate is not taken up, so nothing changes and the result is false.
  EXPECT_FALSE(f.bar->NcActivate(false));
  EXPECT_TRUE(f.bar->IsFrameActive());
  f.bar->SetStayActive(false);
  // Only the window is disabled; Qt passes that state on to its children, and through it the bar
  // stops counting as active.
  f.window.setEnabled(false);
  EXPECT_FALSE(f.bar->IsFrameActive());
}

TEST(CaptionButton, SetCheckedSendsNothingAndTheSameTitleIsKept) {
  CaptionFixture f;
  // Only a click sends a message, so a receiver can set the button from its own state without
  // getting a message back.
  f.bar->Button(3)->SetChecked(true);
  EXPECT_TRUE(f.bar->Button(3)->IsChecked());
  EXPECT_TRUE(f.clicks.empty());
  f.bar->SetTitle(QStringLiteral("Lupe"));
  f.bar->SetTitle(QStringLiteral("Lupe"));
  EXPECT_EQ(f.bar->Title(), QStringLiteral("Lupe"));
}

TEST(CaptionButton, EdgeColoursByKindStateAndActivity) {
  const QColor black(Qt::black), white(Qt::white);
  const QColor raisedLight(235, 235, 235), hotDark(155, 155, 150);
  const QColor inactive1(230, 230, 230), inactive2(233, 233, 233);
  // kind, checked, hot, active -> top-left, bottom-right
  const std::vector<std::tuple<int, bool, bool, bool, QColor, QColor>> table = {
      {0, true, false, true, black, white},        {0, true, false, false, inactive1, inactive2},
      {0, false, true, true, white, hotDark},      {0, false, true, false, white, hotDark},
      {0, false, false, true, raisedLight, black}, {0, false, false, false, inactive1, inactive2},
      {1, true, false, true, black, black},        {2, false, false, false, inactive1, inactive2},
  };
  // The rows show which input wins: a hot, unchecked button has the same colours in an active and
  // an inactive frame, while the inactive rows without hot give the two greys whatever the kind or
  // checked state.
  for (const auto& [kind, checked, hot, active, topLeft, bottomRight] : table) {
    const auto edges = CCaptionButton::EdgeColours(kind, checked, hot, active);
    EXPECT_EQ(edges.first, topLeft) << kind << checked << hot << active;
    EXPECT_EQ(edges.second, bottomRight) << kind << checked << hot << active;
  }
}

TEST(CaptionButton, PaintedEdgesFollowTheState) {
  CaptionFixture normal(0);
  CCaptionButton* button = normal.bar->Button(1);
  // Column 0 shows the top-left colour, column 17 and row 17 the bottom-right one; the other
  // coordinate is 5 to stay clear of the corners.
  EXPECT_EQ(Pixel(button, {0, 5}), QColor(235, 235, 235));  // raised
  EXPECT_EQ(Pixel(button, {17, 5}), QColor(Qt::black));
  button->SetChecked(true);
  EXPECT_EQ(Pixel(button, {0, 5}), QColor(Qt::black));  // sunken
  EXPECT_EQ(Pixel(button, {5, 17}), QColor(Qt::white));
  normal.bar->NcActivate(false);
  EXPECT_EQ(Pixel(button, {0, 5}), QColor(230, 230, 230));
  EXPECT_EQ(Pixel(button, {17, 5}), QColor(233, 233, 233));

  // Kind 1 is drawn with black on both sides even when unchecked, a case the colour table above
  // does not list.
  CaptionFixture plain(1);
  EXPECT_EQ(Pixel(plain.bar->Button(2), {0, 5}), QColor(Qt::black));
  EXPECT_EQ(Pixel(plain.bar->Button(2), {17, 5}), QColor(Qt::black));
}

TEST(CaptionButton, PictureIsDesaturatedWhileInactiveOrDisabled) {
  QPixmap red(16, 16);
  red.fill(Qt::red);
  CaptionFixture f;
  CCaptionButton* button = f.bar->Button(1);
  // Registering the attached button again under its number gives it a picture; the point (9, 9)
  // lies inside it, away from the edges.
  button->Register(1, QIcon(red));
  const QColor active = Pixel(button, {9, 9});
  EXPECT_EQ(active, QColor(Qt::red));
  f.bar->NcActivate(false);
  const QColor inactive = Pixel(button, {9, 9});
  // Pure red has an HSL saturation of 255, so the bound of 80 asks for a clear loss of colour
  // without fixing the exact shade. Lightness tells the two states apart: inactive is lighter than
  // the active picture, disabled is darker.
  EXPECT_LT(inactive.hslSaturation(), 80);
  EXPECT_GT(inactive.lightness(), active.lightness());
  // The frame is made active again so that the disabled state alone accounts for the next picture.
  f.bar->NcActivate(true);
  button->setEnabled(false);
  const QColor disabled = Pixel(button, {9, 9});
  EXPECT_LT(disabled.hslSaturation(), 80);
  EXPECT_LT(disabled.lightness(), active.lightness());
}
