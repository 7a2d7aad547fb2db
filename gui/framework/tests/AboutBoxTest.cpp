// The about box: its texts, its frame, links that open and clicks that close.

#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/dialogs/CAboutVexa.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Takes the URLs the desktop would open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // Tests the about box by showing it without a blocking loop, inspecting its controls and sending
  // it mouse clicks. This helper registers itself as the handler for two URL schemes, so a clicked
  // link is recorded in a list instead of starting a browser or mail program; its destructor
  // unregisters it. The slot for the intro control and the prompt mode are shared state, which the
  // tests using them put back at the end.
  UrlCatcher() {
    QDesktopServices::setUrlHandler("https", this, "Open");
    QDesktopServices::setUrlHandler("mailto", this, "Open");
  }
  ~UrlCatcher() override {
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("mailto");
  }
  QStringList opened;
 public slots:
  void Open(const QUrl& url) { opened << url.toString(); }
};

TEST(AboutBox, ShowsVersionMakerAndLinksWithoutFrame) {
  CAboutVexa box;
  box.SetIntroText("Orientierung");
  box.show();
  EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(box.isModal());
  EXPECT_EQ(box.VersionLine()->text(), "VEXAMETRIC 10 Version 8.205 Lumo (.NET4) 64 Bit");
  // 400 is the normal weight in a LOGFONT, so the line must use another one.
  EXPECT_NE(box.VersionLine()->GetLogFont().lfWeight, 400);
  // Two line breaks mean three lines of text.
  EXPECT_EQ(box.MakerBlock()->text().count('\n'), 2);
  EXPECT_TRUE(box.WebLink()->text().startsWith("https://"));
  EXPECT_TRUE(box.MailLink()->text().startsWith("mailto:"));
  EXPECT_EQ(box.WebLink()->GetTextColor(), 0xFF0000u);
  EXPECT_TRUE(box.WebLink()->GetLogFont().lfUnderline);
  // Without an intro control the text stands in a label.
  auto* intro = qobject_cast<QLabel*>(box.Intro());
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->text(), "Orientierung");
  EXPECT_EQ(box.CloseMark()->text(), "x");
}

TEST(AboutBox, LinksOpenAndAnyOtherClickCloses) {
  UrlCatcher catcher;
  const struct {
    const char* name;
    std::function<QWidget*(CAboutVexa&)> target;
    bool closes;
  } cases[] = {
      {"web link", [](CAboutVexa& b) -> QWidget* { return b.WebLink(); }, false},
      {"mail link", [](CAboutVexa& b) -> QWidget* { return b.MailLink(); }, false},
      {"version", [](CAboutVexa& b) -> QWidget* { return b.VersionLine(); }, true},
      {"maker", [](CAboutVexa& b) -> QWidget* { return b.MakerBlock(); }, true},
      {"intro", [](CAboutVexa& b) -> QWidget* { return b.Intro(); }, true},
      {"x", [](CAboutVexa& b) -> QWidget* { return b.CloseMark(); }, true},
      {"box", [](CAboutVexa& b) -> QWidget* { return &b; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CAboutVexa box;
    // A new QDialog already has the result 0. Presetting -1 makes the check for 0 below prove that
    // the click set it.
    box.setResult(-1);
    box.show();
    QTest::mouseClick(c.target(box), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(box.isVisible(), !c.closes);
    if (c.closes) {
      EXPECT_EQ(box.result(), 0);
    }
  }
  // The catcher lives across all cases, so this also shows that each link opened once, in table
  // order, and that the closing clicks opened nothing.
  EXPECT_EQ(catcher.opened, (QStringList{"https://www.example.com/vexametric", "mailto:info@example.com"}));
}

TEST(AboutBox, IntroControlComesFromItsSlot) {
  QString handed;
  // The lambda refers to a local variable, so the slot must be reset before this test ends.
  VxLaunch::CreateAboutIntro.Set([&](QWidget* parent, const QString& text) -> QWidget* {
    handed = text;
    auto* intro = new QWidget(parent);
    return intro;
  });
  CAboutVexa box;
  box.SetIntroText("Intro");
  box.show();
  EXPECT_EQ(handed, "Intro");
  // The slot's widget was created without a name, so the box must have assigned this one.
  EXPECT_EQ(box.Intro()->objectName(), "1713");
  // The widget is no QLabel, which rules out the fallback label.
  EXPECT_EQ(qobject_cast<QLabel*>(box.Intro()), nullptr);
  VxLaunch::CreateAboutIntro.Reset();
}

TEST(AboutBox, UnattendedRunsShowNoBox) {
  // The prompt mode outlives the test, so the old one is kept and set again afterwards.
  const VxPrompts::Mode old = VxPrompts::GetMode();
  VxPrompts::SetMode(VxPrompts::Mode::Unattended);
  RunDlgAboutVexaBox("x");  // returns at once instead of waiting for a click
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  VxPrompts::SetMode(old);
}

}  // namespace

#include "AboutBoxTest.moc"
