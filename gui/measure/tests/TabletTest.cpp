// Serial digitizer tablets: records by mask, the driver's records and
// pointer positions, the tablet list in the registry, and a tablet on a
// pseudo-terminal measuring into the measuring context.

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/VxDigitizerEvent.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/VxSerialTablet.h"
#include "gui/measure/VxTabletManager.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>
#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Puts the prompts into scripted mode for the object's lifetime and then restores the mode found
// before. The script is emptied at both ends, so answers and texts of one test cannot reach the
// next.
struct ScriptedPrompts {
  ScriptedPrompts() {
    previous = VxPrompts::GetMode();
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
  }
  ~ScriptedPrompts() {
    VxPrompts::ClearScript();
    VxPrompts::SetMode(previous);
  }
  VxPrompts::Mode previous;
};

struct Recorded {
  std::string x, y;
  int key;
};

struct RecordingInterpreter : SerialInterpreter {
  std::vector<Recorded> records;
  void OnRecord(const std::string& x, const std::string& y, int key) override { records.push_back({x, y, key}); }
  void FeedText(const std::string& text) {
    for (char c : text) Feed(static_cast<unsigned char>(c));
  }
};

TEST(TabletRecords, CalcompMaskAndEscapes) {
  const SerialTabletConfig calcomp = SerialTabletConfigList::BuiltIns()[0];
  EXPECT_EQ(VxTranslateTabletMask(calcomp.m_sMask), "X@Y@@b\r");
  // In a mask \l becomes the byte 0x0b and \r a carriage return; the other characters stay as they
  // are.
  EXPECT_EQ(VxTranslateTabletMask(R"(@@@bXY\l\r)"), "@@@bXY\x0b\r");
  // In an init string \e becomes ESC, \0 a space, and \p adds nothing. An unknown escape such as
  // \q keeps its backslash.
  EXPECT_EQ(VxTranslateTabletInit(R"(\e%V9\rA\0B\pC\q)"), "\x1b%V9\rA BC\\q");
  RecordingInterpreter r;
  // The mask has one @ between X and Y where the records have two commas, and two @ where they
  // have three: the character that ends a number needs no @ of its own.
  r.SetMask(VxTranslateTabletMask(calcomp.m_sMask));
  r.FeedText("12345,,6789,,,1\r");
  r.FeedText("1,,2,,,U\r");
  r.FeedText("7\r");  // cut at the terminator: missing digits give nothing
  // An assertion rather than an expectation, because the lines below index the records.
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.records[0].x, "12345");
  EXPECT_EQ(r.records[0].y, "6789");
  EXPECT_EQ(r.records[0].key, '1');
  EXPECT_EQ(r.records[1].key, 'U');
  EXPECT_EQ(r.records[2].x, "7");
  EXPECT_EQ(r.records[2].y, "");
}

// Keeps what the driver delivers. A record arrives as a heap object that the receiver must free,
// so it is copied first and then deleted.
struct Receiver : TabletReceiver {
  std::vector<TabletData> records;
  std::vector<std::vector<int>> pointer;
  void TabletRecord(TabletData* data) override {
    records.push_back(*data);
    delete data;
  }
  void TabletPointer(int x5, int y5, int buttons) override { pointer.push_back({x5, y5, buttons}); }
};

TEST(TabletDriver, RecordsPointerAndIdle) {
  TabletDriver driver;
  Receiver receiver;
  driver.SetReceiver(&receiver);
  TabletDriver::SetScreenSize(1920, 1080);
  driver.SetRanges(46000, 31000);
  // The pointer is reported only while this global mode is on.
  g_nVxTabletMouseMode = 1;
  driver.TakePosition(46000, 0, -1);
  driver.TakePosition(46000, 0, -1);  // the same again: nothing
  driver.TakePosition(23000, 15500, 2);
  ASSERT_EQ(receiver.records.size(), 2u);
  EXPECT_EQ(receiver.records[1].m_nKey, 2);
  ASSERT_EQ(receiver.pointer.size(), 2u);
  // Pointer positions are in fifths of a pixel: the full range of 46000 on a screen 1920 wide
  // gives 1920 * 5 = 9600. Key -1 presses no button.
  EXPECT_EQ(receiver.pointer[0], (std::vector<int>{9600, 0, 0}));
  // Half of each range: 23000 / 46000 * 1920 * 5 = 4800 and 15500 / 31000 * 1080 * 5 = 2700.
  EXPECT_EQ(receiver.pointer[1], (std::vector<int>{4800, 2700, 1}));  // an even key is the left button
  // The idle record repeats the last position taken, so X is still 23000.
  driver.ReportIdle();
  ASSERT_EQ(receiver.records.size(), 3u);
  EXPECT_EQ(receiver.records[2].m_nState, TabletData::kIdle);
  EXPECT_EQ(receiver.records[2].m_dX, 23000);
  g_nVxTabletMouseMode = 0;
  driver.TakePosition(1, 1, 3);
  EXPECT_EQ(receiver.pointer.size(), 2u);
  // The mode is global and outlives this test, so it is switched on again for the tests that
  // follow.
  g_nVxTabletMouseMode = 1;
}

// Mouse mode's GUI half with the desktop replaced: where the pointer goes and
// which buttons are pressed and released.
struct RecordingPointer : TabletMousePointer {
  std::vector<QPoint> placed;
  std::vector<std::string> buttons;
  // Returning true says that the pointer arrived. Move sends buttons only then.
  bool PlaceAt(const QPoint& pos) override {
    placed.push_back(pos);
    return true;
  }
  void SendButton(const QPoint& pos, Qt::MouseButton button, bool press) override {
    buttons.push_back(std::string(button == Qt::LeftButton ? "left" : "right") + (press ? " down" : " up") + " " +
                      std::to_string(pos.x()) + "," + std::to_string(pos.y()));
  }
};

// One pointer object runs through all rows in order, so each row starts with the buttons the
// previous row left held. Only changes are sent: going from button bits 2 to 1 releases the right
// button before it presses the left.
TEST(TabletMouseMode, KeysBecomeClicks) {
  const QRect area = QGuiApplication::primaryScreen()->geometry();
  const int bottom = area.bottom();
  // Tablet y grows upwards and screen y downwards, so y5 = 300 lies 300 / 5 = 60 pixels above the
  // bottom row, and x5 = 500 lies 100 pixels from the left edge.
  const std::string at = std::to_string(area.left() + 100) + "," + std::to_string(bottom - 60);
  const struct {
    int x5, y5, buttons;
    QPoint placed;
    std::vector<std::string> sent;
  } moves[] = {
      {500, 300, 0, {area.left() + 100, bottom - 60}, {}},
      {500, 300, 2, {area.left() + 100, bottom - 60}, {"right down " + at}},  // an odd key: right
      {505, 300, 2, {area.left() + 101, bottom - 60}, {}},                    // held while moving
      {500, 300, 1, {area.left() + 100, bottom - 60}, {"right up " + at, "left down " + at}},
      {500, 300, 0, {area.left() + 100, bottom - 60}, {"left up " + at}},
      {99999999, -500, 0, {area.right(), bottom}, {}},  // kept on the screen
      {-500, 99999999, 0, {area.left(), area.top()}, {}},
  };
  RecordingPointer pointer;
  for (const auto& move : moves) {
    // Emptied for each move, so that a row lists only its own events. The positions accumulate,
    // and the check takes the last one.
    pointer.buttons.clear();
    pointer.Move(move.x5, move.y5, move.buttons);
    ASSERT_FALSE(pointer.placed.empty());
    EXPECT_EQ(pointer.placed.back(), move.placed) << move.x5 << " " << move.y5;
    EXPECT_EQ(pointer.buttons, move.sent) << move.x5 << " " << move.y5;
  }
}

TEST(TabletMouseMode, ReaderPositionsReachThePointer) {
  VxMeasureGUI measure;
  TabletDigitizerManager manager(&measure);
  auto recording = std::make_unique<RecordingPointer>();
  // The manager takes over the object; this plain pointer still reaches it while the manager
  // lives.
  RecordingPointer* pointer = recording.get();
  manager.SetPointer(std::move(recording));
  manager.StartWintabTabletDriver();  // the message target
  // The position comes from another thread, as from a tablet's reader. The join happens while this
  // thread processes no events, so TabletPointer must not wait for the GUI thread, or both would
  // hang.
  std::thread reader([&] { manager.TabletPointer(500, 300, 1); });
  reader.join();
  // The position takes effect only when events are processed here. The time limit turns a lost
  // position into a failure instead of an endless loop.
  const auto end = Clock::now() + std::chrono::seconds(3);
  while (pointer->buttons.empty() && Clock::now() < end) QCoreApplication::processEvents();
  const QRect area = QGuiApplication::primaryScreen()->geometry();
  ASSERT_EQ(pointer->placed.size(), 1u);
  EXPECT_EQ(pointer->placed[0], QPoint(area.left() + 100, area.bottom() - 60));
  EXPECT_EQ(pointer->buttons.size(), 1u);
}

TEST(TabletMouseMode, ClicksGoToTheWidgetUnderThePointer) {
  // The desktop does not let the pointer move here: no click either.
  struct Unmoved : RecordingPointer {
    // Goes past the recording version, which reports success every time, to the real placing; the
    // buttons are still recorded.
    bool PlaceAt(const QPoint& pos) override { return TabletMousePointer::PlaceAt(pos); }
  } unmoved;
  unmoved.Move(500, 300, 1);
  EXPECT_TRUE(unmoved.buttons.empty());

  // The pointer placed (as a desktop would): a key pressed and released
  // clicks the button under it.
  struct Placed : TabletMousePointer {
    // Reports success without moving anything, so that the inherited SendButton delivers the click
    // to the widget at that position.
    bool PlaceAt(const QPoint&) override { return true; }
  } placed;
  QPushButton button("OK");
  button.setGeometry(120, 140, 100, 40);
  button.show();
  // The window must be on the screen before its global position is taken and clicks are aimed at
  // it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  QSignalSpy clicked(&button, &QPushButton::clicked);
  const QPoint centre = button.mapToGlobal(button.rect().center());
  const QRect area = QGuiApplication::primaryScreen()->geometry();
  // The reverse of Move's conversion: pixels times five, with y measured from the bottom. Whole
  // pixels come back without rounding.
  const int x5 = (centre.x() - area.left()) * 5, y5 = (area.bottom() - centre.y()) * 5;
  // The press alone leaves the button down; the click is counted only after the release.
  placed.Move(x5, y5, 1);
  EXPECT_TRUE(button.isDown());
  placed.Move(x5, y5, 0);
  EXPECT_EQ(clicked.count(), 1);
}

// Tests of the tablet list keep their own registry values.
struct TabletList : ::testing::Test {
  // Cleared before the test as well, in case an earlier run ended without its TearDown.
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    const VxSettingsKey tablets("Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Settings\\Digitizer Tablets");
    tablets.Write("Serial Digitizer", 0);
    tablets.Write("Aktual Serial Digitizer", 0);
  }
  // A member, so scripted mode covers SetUp, the test body and TearDown.
  ScriptedPrompts prompts;
};

TEST_F(TabletList, BuiltInsAndStoredOnes) {
  SerialTabletConfigList list;
  list.ReadFromRegistry();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.Active(), nullptr);
  EXPECT_EQ(list[2].m_sName, "Aristo Grid DIN A2");
  EXPECT_EQ(list[2].m_nFirstKeyCode, 65);

  // A stored "Calcomp 2500" takes the place of the built-in one.
  SerialTabletConfigList stored;
  stored.resize(1);
  stored[0].m_sName = "Calcomp 2500";
  stored[0].m_sPort = "/dev/ttyUSB3";
  stored[0].m_dLength = 1234;
  // The active index counts from 1: 1 means the entry at [0].
  stored.m_nActive = 1;
  stored.WriteToRegistry();
  list.ReadFromRegistry();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].m_sPort, "/dev/ttyUSB3");
  EXPECT_EQ(list[0].m_dLength, 1234);
  EXPECT_EQ(list[0].m_sMask, "\n");  // not stored as the built-in's
  EXPECT_EQ(list[1].m_sName, "Altek Lite Line A2");
  ASSERT_NE(list.Active(), nullptr);
  EXPECT_EQ(list.Active()->m_sName, "Calcomp 2500");
  // The index is checked against the size, so 7 in a list of three gives null instead of an access
  // past the end.
  list.m_nActive = 7;  // beyond the list (a deletion, then Cancel)
  EXPECT_EQ(list.Active(), nullptr);
}

// A measuring object that records the 2-D points its digitizers send.
struct RecordingMeasure : VxMeasureGUI {
  std::vector<VxDigitizerEvent> events;
  bool ReceiveDigitzer2DData(const VxDigitizerEvent& event) override {
    events.push_back(event);
    return true;
  }
};

struct TabletOnPty : TabletList {
  void SetUp() override {
    TabletList::SetUp();
    char name[128];
    // The test plays the tablet on the master side, and the driver opens the slave by its path as
    // its port. The slave descriptor also stays open here, so the master remains usable while the
    // driver does not have the port open.
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    path = name;
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    VxLaunch::DlgSertabConfig.Reset();
    VxLaunch::CreateTabletWindow.Reset();
  }
  void TearDown() override {
    // A test may have set a handler that refers to its local variables; it must not survive into
    // the next test.
    VxLaunch::DlgSertabConfig.Reset();
    VxLaunch::CreateTabletWindow.Reset();
    ::close(master);
    ::close(slave);
    TabletList::TearDown();
  }
  // Processes GUI events until the condition holds, or gives false after three seconds. The
  // condition is tested first and runs on this thread in each round, so it may do work of its own,
  // such as reading from the terminal.
  static bool PumpUntil(const std::function<bool()>& done) {
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (!done()) {
      if (Clock::now() > end) return false;
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  void Store(const std::string& port) {
    VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
    settings.m_nConfigureSerialDigitizers = 0;  // no dialog at the start
    sVxGeneralVexaSettings.Set(settings);
    SerialTabletConfigList list;
    // Reading first fills in the built-in tablets, so entry 0 keeps its mask and init string and
    // only the port and handshake are replaced.
    list.ReadFromRegistry();
    list[0].m_sPort = port;
    list[0].m_nHandshake = 1;
    list.m_nActive = 1;
    list.WriteToRegistry();
  }
  int master = -1, slave = -1;
  std::string path;
};

TEST_F(TabletOnPty, EmptyStoreAsksForTheConfiguration) {
  RecordingMeasure measure;
  // Declared after the measuring object and therefore destroyed before it, while that object can
  // still be reached.
  TabletDigitizerManager manager(&measure);
  std::size_t offered = 0;
  VxLaunch::DlgSertabConfig.Set([&](SerialTabletConfigList& list) {
    offered = list.size();
    return false;  // cancelled
  });
  // Passes if either the start is refused or the digitizer is not running afterwards; which of the
  // two happens is left open.
  EXPECT_FALSE(measure.StartDigitizer(manager.SerialDigitizer()) && manager.SerialDigitizer()->IsStarted());
  EXPECT_EQ(offered, 3u);
  EXPECT_FALSE(manager.IsSerialTabletDriverRunning());
  // The Wintab tablet starts without a device and never runs.
  measure.StartDigitizer(manager.WintabDigitizer());
  EXPECT_FALSE(manager.WintabDigitizer()->IsStarted());
  EXPECT_EQ(manager.IsWinTabTabletDriverRunning(), 0);
}

TEST_F(TabletOnPty, UnopenablePortIsReported) {
  Store("/nonexistent/ttyS7");
  RecordingMeasure measure;
  TabletDigitizerManager manager(&measure);
  measure.StartDigitizer(manager.SerialDigitizer());
  EXPECT_FALSE(manager.SerialDigitizer()->IsStarted());
  // Scripted mode records the message instead of showing it. Exactly one must appear, naming the
  // port and the system's reason.
  const QStringList texts = VxPrompts::TakeRecordedTexts();
  ASSERT_EQ(texts.size(), 1);
  EXPECT_TRUE(texts[0].contains("/nonexistent/ttyS7")) << texts[0].toStdString();
  EXPECT_TRUE(texts[0].contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << texts[0].toStdString();
}

TEST_F(TabletOnPty, KeyPressOnAPhotoMeasuresOnce) {
  Store(path);
  RecordingMeasure measure;
  VxProject project;
  measure.SetProject(&project);
  // Held by pointer so that the test can destroy the manager while the measuring object still
  // exists.
  auto manager = std::make_unique<TabletDigitizerManager>(&measure);
  TabletDigitizer* tablet = manager->SerialDigitizer();
  auto* photo = new VxPhoto(3, "paper");
  photo->SetDigitizer(tablet->GetId());
  photo->SetActiveFlag(0);
  // Every position sent below lies inside this region, so a missing or extra event cannot come
  // from leaving the photo.
  photo->SetDigiRegion(VxRegion(10000, 5000, 20000, 15000));
  project.GetPhotoList()->Add(photo);
  measure.EnableDigitizer();
  measure.StartDigitizer(tablet);
  ASSERT_TRUE(tablet->IsStarted());
  ASSERT_TRUE(manager->IsSerialTabletDriverRunning());
  // The init string reaches the tablet.
  std::string init;
  ASSERT_TRUE(PumpUntil([&] {
    char buf[256];
    // The master does not block: without data the read gives -1 and the pumping goes on. The
    // string may arrive in pieces, so they are collected and searched for its ending.
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n > 0) init.append(buf, static_cast<std::size_t>(n));
    return init.find("%W10\r") != std::string::npos;
  }));
  // The puck: a move, key 1 pressed on the photo and held, released.
  const std::string records = "11000,,6000,,,U\r12345,,6789,,,1\r12345,,6789,,,1\r12400,,6800,,,1\r12400,,6800,,,U\r";
  ASSERT_EQ(::write(master, records.data(), records.size()), static_cast<ssize_t>(records.size()));
  ASSERT_TRUE(PumpUntil([&] { return !measure.events.empty(); }));
  // Extra events could still follow the first one, so the count is checked only after a pause.
  const auto settle = Clock::now() + std::chrono::milliseconds(300);
  PumpUntil([&] { return Clock::now() > settle; });  // the rest of the records
  ASSERT_EQ(measure.events.size(), 1u);
  // The point is where key 1 went down, not 12400, 6800, where it was still held.
  EXPECT_EQ(measure.events[0].GetPoint().X, 12345);
  EXPECT_EQ(measure.events[0].GetPoint().Y, 6789);
  EXPECT_EQ(measure.events[0].GetPoint().GetPhotoId(), 3u);
  EXPECT_EQ(measure.events[0].GetButtons(), 1);
  measure.StopDigitizer(tablet);
  // The reader may end later than StopDigitizer returns, so its end is awaited.
  EXPECT_TRUE(PumpUntil([&] { return !manager->IsSerialTabletDriverRunning(); }));
  // The reader is joined and the digitizers leave the measuring object.
  manager.reset();
  EXPECT_EQ(measure.FindDigitizer(0x100C4), nullptr);
  // The project is declared later and so destroyed first; the measuring object must let go of it
  // before that.
  measure.SetProject(nullptr);
}

}  // namespace
