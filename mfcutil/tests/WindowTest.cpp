// Window positions kept in the registry, default places without them, key strokes posted to widgets, and
// the virtual-key table.

#include "mfcutil/testsupport/VxTestSupport.h"
#include "mfcutil/window/CVirtualKey.h"
#include "mfcutil/window/CWinPosSize.h"
#include "mfcutil/window/VxDefaultPlace.h"
#include "platform/registry/CRegistry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests write their records here, in the test registry that main has set up.
const char* const kPositions = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Window Positions";

// At least 45 pixels of the frame must stay on a screen. Far left gives x = 45 - 500 = -455,
// beyond the right edge 1280 - 45 = 1235, above the top y = 45 - 300 = -255 and below the bottom
// 1024 - 45 = 979. On the second screen the right limit is 1280 + 1920 - 45 = 3155. The size never
// changes, and without screens the frame is returned as it is.
TEST(WinPosSize, CheckKeepsAStripOnTheScreenThatHoldsTheWindow) {
  const std::vector<QRect> one = {QRect(0, 0, 1280, 1024)};
  const std::vector<QRect> two = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
  struct Row {
    const char* what;
    QRect frame;
    std::vector<QRect> screens;
    QRect expected;
  };
  const Row rows[] = {
      {"far left", QRect(-2000, 100, 500, 300), one, QRect(-455, 100, 500, 300)},
      {"beyond the right edge", QRect(1500, 100, 400, 300), one, QRect(1235, 100, 400, 300)},
      {"above the top", QRect(100, -900, 400, 300), one, QRect(100, -255, 400, 300)},
      {"below the bottom", QRect(100, 2000, 400, 300), one, QRect(100, 979, 400, 300)},
      {"on the second screen", QRect(1500, 100, 400, 300), two, QRect(1500, 100, 400, 300)},
      {"beyond the second screen", QRect(3500, 100, 400, 300), two, QRect(3155, 100, 400, 300)},
      {"larger than the screen", QRect(-10, -10, 3000, 2000), one, QRect(-10, -10, 3000, 2000)},
      {"no screens", QRect(-5000, 0, 10, 10), {}, QRect(-5000, 0, 10, 10)},
  };
  for (const Row& r : rows) EXPECT_EQ(VxWpsCheckRect(r.frame, r.screens), r.expected) << r.what;
}

TEST(WinPosSize, SaveAndRestoreKeepPlaceAndSizeOverCycles) {
  // The first cycle must find no record, so any earlier one is removed.
  CRegistry().DeleteKey(kPositions, "CDlgCycle");
  QRect expected;
  // Each cycle builds a new window and a new position object, so the place passes from one to the
  // next only through the registry. Repeating it shows any drift, such as a frame margin added on
  // each save.
  for (int cycle = 0; cycle < 5; ++cycle) {
    QWidget window;
    CWinPosSize place(&window, "CDlgCycle");
    if (cycle == 0) {
      EXPECT_FALSE(place.IsValid());
      window.setGeometry(120, 80, 300, 200);
    } else {
      ASSERT_TRUE(place.IsValid());
      place.WpsSetPosSize();
    }
    window.show();
    // The frame's margins are known only once the window has been shown and its events handled.
    QApplication::processEvents();
    // The frame depends on the platform, so the first cycle supplies the expected value.
    if (cycle == 0) expected = window.frameGeometry();
    EXPECT_EQ(window.frameGeometry(), expected) << "cycle " << cycle;
    EXPECT_EQ(window.size(), QSize(300, 200)) << "cycle " << cycle;
    place.WpsSaveInfo();
  }
  std::string record;
  ASSERT_TRUE(CRegistry().LoadKey(kPositions, "CDlgCycle", record));
  // The record holds left, top, right and bottom. Right is x + width, one more than
  // QRect::right(), so a frame at 120 that is 300 wide ends at 420.
  EXPECT_EQ(record, std::to_string(expected.x()) + " " + std::to_string(expected.y()) + " " +
                        std::to_string(expected.x() + expected.width()) + " " +
                        std::to_string(expected.y() + expected.height()) + " 0 0");
}

TEST(WinPosSize, RecordsAndTheirEdgeCases) {
  CRegistry reg;
  // A window saved minimised comes back minimised.
  ASSERT_TRUE(reg.SaveKey(kPositions, "CDlgIcon", "10 20 310 220 1 0"));
  QWidget window;
  CWinPosSize place(&window, "CDlgIcon");
  ASSERT_TRUE(place.IsValid());
  EXPECT_EQ(place.IsIconic(), 1);
  EXPECT_EQ(place.GetRect(), QRect(10, 20, 300, 200));
  place.WpsSetMinMax();
  EXPECT_TRUE(window.windowState() & Qt::WindowMinimized);
  // The same record can also be put into the creation data, before a window exists.
  VxWindowCreateInfo info;
  place.WpsPreCreateMinMax(info);
  // Filling in the place must leave the state set by the call before it.
  place.WpsPreCreateSetPosSize(info, 0);
  EXPECT_TRUE(info.states & Qt::WindowMinimized);
  EXPECT_EQ(QRect(info.x, info.y, info.cx, info.cy), QRect(10, 20, 300, 200));

  // Fields the text lacks keep the values they had (the default rectangle).
  ASSERT_TRUE(reg.SaveKey(kPositions, "CDlgShort", "30 40"));
  CWinPosSize partial(QRect(0, 0, 100, 50), "CDlgShort");
  // The default has the edges 0, 0, 100, 50. The text replaces only left and top, which leaves 100
  // - 30 = 70 by 50 - 40 = 10.
  EXPECT_EQ(partial.GetRect(), QRect(30, 40, 70, 10));

  // Without a record nothing moves; with an empty key nothing is written.
  QWidget unplaced;
  unplaced.setGeometry(50, 60, 200, 100);
  CWinPosSize none(&unplaced, "CDlgNeverSaved");
  none.WpsSetPosition();
  none.WpsSetPosSize();
  EXPECT_EQ(unplaced.pos(), QPoint(50, 60));
  // The number of entries is compared because a record without a name could not be looked up by
  // one.
  int before = 0;
  reg.HasEntries(kPositions, nullptr, &before);
  CWinPosSize nameless(&unplaced, "");
  nameless.WpsSaveInfo();
  int after = 0;
  reg.HasEntries(kPositions, nullptr, &after);
  EXPECT_EQ(after, before);

  // A move far to the left keeps a strip of the frame on the screen.
  unplaced.show();
  // An object that found no record can still move its window. With a frame 200 wide on a screen
  // starting at 0, the left edge would end at 45 - 200 = -155.
  none.WpsMove(-5000, 60, 0);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(none.GetRect().x() + none.GetRect().width(), screen.x() + 45);
  EXPECT_EQ(unplaced.frameGeometry().topLeft(), none.GetRect().topLeft());
}

// Records the key events a widget receives.
struct KeyRecorder : QObject {
  // One entry per event, such as "down 65 'a'": direction, Qt key code and text.
  std::vector<std::string> events;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      events.push_back(std::string(event->type() == QEvent::KeyPress ? "down " : "up ") + std::to_string(key->key()) +
                       " '" + key->text().toStdString() + "'");
    }
    // False lets the event go on to the widget, so recording does not change what it receives.
    return false;
  }
};

TEST(DefaultPlace, MainWindowAndDocumentWindowsTakeMostOfTheirSpace) {
  QWidget main;
  VxPlaceMainWindowByDefault(&main);
  const QRect screen = main.screen()->availableGeometry();
  // Multiplying comes first, since 3 / 4 alone is 0 in whole numbers.
  EXPECT_EQ(main.size(), QSize(screen.width() * 3 / 4, screen.height() * 3 / 4));
  // Halving odd sizes can shift the centre by a pixel in each direction.
  EXPECT_LE((main.geometry().center() - screen.center()).manhattanLength(), 2);

  QMdiArea area;
  area.resize(800, 600);
  area.show();
  auto* fresh = new QMdiSubWindow;
  fresh->setWidget(new QWidget);
  VxAddMdiChildSizedByDefault(&area, fresh);
  EXPECT_EQ(fresh->mdiArea(), &area);
  // The viewport counts, not the area, whose own frame takes up some of the space.
  const QSize visible = area.viewport()->size();
  EXPECT_EQ(fresh->size(), QSize(visible.width() * 3 / 4, visible.height() * 3 / 4));
  // Added before its area is shown (a project opened at start-up), a child
  // is sized when the area has its real size.
  QMdiArea hidden;
  hidden.resize(640, 480);
  auto* early = new QMdiSubWindow;
  early->setWidget(new QWidget);
  VxAddMdiChildSizedByDefault(&hidden, early);
  hidden.show();
  const QSize shown = hidden.viewport()->size();
  // The child gets its size only while events run after show(), so the test waits up to two
  // seconds for it.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return early->size() == QSize(shown.width() * 3 / 4, shown.height() * 3 / 4); }, 2000))
      << early->width() << "x" << early->height();
  // A child placed from a stored position keeps it.
  auto* restored = new QMdiSubWindow;
  restored->setWidget(new QWidget);
  restored->setGeometry(10, 20, 300, 200);
  VxAddMdiChildSizedByDefault(&area, restored);
  EXPECT_EQ(restored->size(), QSize(300, 200));
}

TEST(VirtualKey, SendKeyToWindowPostsTheTableSequence) {
  QWidget target;
  KeyRecorder recorder;
  target.installEventFilter(&recorder);
  // The literal is split because a hex escape takes in every hex digit that follows, and "a" would
  // become part of it.
  CVirtualKey::SendKeyToWindow(&target,
                               "\x10"
                               "a\x09");
  // The keys are only posted, so nothing is recorded until the queue is delivered.
  QCoreApplication::sendPostedEvents(&target);
  // Return arrives as a press and a release, but "a" and Tab only as a press.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                 "down " + std::to_string(Qt::Key_Return) + " ''",
                                 "up " + std::to_string(Qt::Key_Return) + " ''",
                                 "down " + std::to_string(Qt::Key_A) + " 'a'",
                                 "down " + std::to_string(Qt::Key_Tab) + " '\t'",
                             }));
}

TEST(VirtualKey, SendKeyMessageTypesIntoTheFocusWidget) {
  QLineEdit edit;
  edit.show();
  // The keys go to the focus widget, and a widget gets the focus only in an active window.
  QApplication::setActiveWindow(&edit);
  edit.setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), &edit);
  CVirtualKey::SendKeyMessage(
      "12x\x05"
      "3\x01\x01"
      "0");
  QApplication::processEvents();
  // The text goes from "12x" to "12" and "123", then the caret moves back behind the "1", where
  // the "0" is inserted.
  EXPECT_EQ(edit.text(), "1023");  // "12x", backspace, "3", two steps left, "0"
}

TEST(VirtualKey, TableOfVirtualKeys) {
  struct Row {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 native;
    int vk;
  };
  // Keypad digits count up from 96, so 9 gives 105, and function keys from 112, so F12 gives 123.
  // The keypad's comma and period share 110. "!" is found only through the native code of its key,
  // here '1'; without one the result is 0.
  const Row rows[] = {
      {Qt::Key_A, Qt::NoModifier, 0, 'A'},
      {Qt::Key_7, Qt::NoModifier, 0, '7'},
      {Qt::Key_0, Qt::KeypadModifier, 0, 96},
      {Qt::Key_9, Qt::KeypadModifier, 0, 105},
      {Qt::Key_Asterisk, Qt::KeypadModifier, 0, 106},
      {Qt::Key_Plus, Qt::KeypadModifier, 0, 107},
      {Qt::Key_Minus, Qt::KeypadModifier, 0, 109},
      {Qt::Key_Comma, Qt::KeypadModifier, 0, 110},
      {Qt::Key_Period, Qt::KeypadModifier, 0, 110},
      {Qt::Key_Slash, Qt::KeypadModifier, 0, 111},
      {Qt::Key_F1, Qt::NoModifier, 0, 112},
      {Qt::Key_F12, Qt::NoModifier, 0, 123},
      {Qt::Key_Exclam, Qt::ShiftModifier, '1', '1'},
      {Qt::Key_Left, Qt::NoModifier, 0, 0x25},
      {Qt::Key_Enter, Qt::KeypadModifier, 0, 0x0D},
      {Qt::Key_Escape, Qt::NoModifier, 0, 0x1B},
      {Qt::Key_Delete, Qt::NoModifier, 0, 0x2E},
      {Qt::Key_Exclam, Qt::NoModifier, 0, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(VxVirtualKeyOf(r.key, r.modifiers, r.native), r.vk) << r.key;
}

}  // namespace
