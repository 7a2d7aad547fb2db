// The serial tablet configuration dialog and the tablet window (offscreen).

#include "compute/project/VxProject.h"
#include "compute/rectify/VxVirtualDigitizer.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxPrompts.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/framework/dialogs/CDlgSertabConfig.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Scope guard for the prompt mode: it notes the mode in force, switches to scripted prompts and
// puts the old mode back at the end. The script is cleared at both ends, so answers left by one
// test don't reach the next.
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

// Finds a control by its object name, which for most controls here is a number. The result is null
// when name or type doesn't match, and the tests use it unchecked, so a renamed control crashes
// the test instead of failing an expectation.
template <class T>
T* Child(QWidget* w, const char* name) {
  return w->findChild<T*>(QString::fromLatin1(name));
}

// Member order matters: the dialog works on the address of the list, so the list is declared
// before it and destroyed after it. The prompts come first and therefore stay scripted for the
// dialog's whole life.
struct SertabConfig : ::testing::Test {
  SertabConfig() {
    list.ReadFromRegistry();
    dialog.SetList(&list);
    dialog.show();
  }
  ~SertabConfig() override {
    // Accepting the dialog writes to the registry. Zeroing these two values lets the next test
    // start again with the expected three tablets and none chosen.
    const VxSettingsKey tablets("Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Settings\\Digitizer Tablets");
    tablets.Write("Serial Digitizer", 0);
    tablets.Write("Aktual Serial Digitizer", 0);
  }
  ScriptedPrompts prompts;
  SerialTabletConfigList list;
  CDlgSertabConfig dialog;
};

TEST_F(SertabConfig, NamesOnOk) {
  auto* name = Child<QComboBox>(&dialog, "1997");
  ASSERT_EQ(name->count(), 3);
  EXPECT_EQ(name->currentText(), "");  // no tablet chosen yet
  // An empty name: the message, and the dialog stays open.
  name->setEditText("");
  QTest::mouseClick(Child<QPushButton>(&dialog, "1"), Qt::LeftButton);
  // The texts are taken out of the record by this call, so a later check would see only newer
  // messages.
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(),
            QStringList{QString::fromUtf8("Sie müssen einen Namen für die Konfiguration vergeben!")});
  EXPECT_TRUE(dialog.isVisible());

  // An existing name updates that tablet and makes it current.
  dialog.LoadTablet("Altek Lite Line A2");
  EXPECT_EQ(Child<QLineEdit>(&dialog, "1666")->text(), "61400");
  auto* stop = Child<QComboBox>(&dialog, "2011");
  stop->setCurrentIndex(stop->findText("1.5 Stop"));
  Child<QComboBox>(&dialog, "1964")->setEditText("/dev/ttyUSB1");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(list.size(), 3u);
  // The active number counts from 1 while the list index counts from 0: number 2 is list[1], the
  // Altek tablet.
  EXPECT_EQ(list.m_nActive, 2);
  EXPECT_EQ(list[1].m_nStop, 1);
  EXPECT_EQ(list[1].m_sPort, "/dev/ttyUSB1");
  // A second list read afresh from the registry shows that accepting stored the change and didn't
  // just alter the list in memory.
  SerialTabletConfigList stored;
  stored.ReadFromRegistry();
  EXPECT_EQ(stored.m_nActive, 2);
  EXPECT_EQ(stored[1].m_sPort, "/dev/ttyUSB1");

  // A new name appends a tablet.
  name->setEditText("Mein Tablet");
  stop->setCurrentIndex(stop->findText("2 Stop"));
  // The dialog is already accepted at this point. A second accept must work on the same list
  // again, taking the changed name as a new entry.
  dialog.accept();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list.m_nActive, 4);
  EXPECT_EQ(list[3].m_sName, "Mein Tablet");
  EXPECT_EQ(list[3].m_nStop, 2);
}

TEST_F(SertabConfig, CodesAndDelete) {
  auto* first = Child<QLineEdit>(&dialog, "1644");
  first->setText("255");
  // The code runs in a ring from 1 to 255 and leaves out 0: one step up from 255 gives 1, and one
  // step down from 1 gives 255.
  dialog.StepCode(1814, 1);
  EXPECT_EQ(first->text(), "1");
  dialog.StepCode(1814, -1);
  EXPECT_EQ(first->text(), "255");
  auto* noKey = Child<QLineEdit>(&dialog, "1645");
  auto* noKeyLabel = Child<QLabel>(&dialog, "1536");
  noKey->setText("13");
  // 13 is a control character with nothing to print, so the label shows a dash and is disabled. 65
  // is printable and appears as 'A'.
  EXPECT_EQ(noKeyLabel->text(), "ASCII: '-'");
  EXPECT_FALSE(noKeyLabel->isEnabled());
  noKey->setText("65");
  EXPECT_EQ(noKeyLabel->text(), "ASCII: 'A'");
  EXPECT_TRUE(noKeyLabel->isEnabled());
  QTest::mouseClick(Child<QPushButton>(&dialog, "1812up"), Qt::LeftButton);
  EXPECT_EQ(noKey->text(), "66");

  Child<QComboBox>(&dialog, "1997")->setEditText("Calcomp 2500");
  // Deletion goes by the name in the combo box. One of three tablets goes, and the box must move
  // on to one that remains.
  QTest::mouseClick(Child<QPushButton>(&dialog, "1561"), Qt::LeftButton);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(Child<QComboBox>(&dialog, "1997")->currentText(), "Altek Lite Line A2");
}

// Counts exact matches only, so a blended edge pixel is not counted. The row must lie inside the
// image.
int YellowPixels(const QImage& image, int row) {
  int n = 0;
  for (int x = 0; x < image.width(); ++x)
    if (image.pixelColor(x, row) == QColor(255, 255, 0)) ++n;
  return n;
}

TEST(TabletWindow, ScaleAndCross) {
  CDlgTabletWindow window;
  window.Layout(QSize(300, 200));  // wider area: the 10000 x 8000 tablet fills the height
  // The margin is 16 pixels on each side. The height of 168 gives a width of 168 * 10000 / 8000 =
  // 210, which fits into the 268 available.
  EXPECT_EQ(window.TabletRect().height(), 200 - 32);
  window.Layout(QSize(200, 300));  // higher area: the width
  EXPECT_EQ(window.TabletRect().width(), 200 - 32);
  // A tablet much wider than the area stays inside it.
  TabletInfo wide;
  wide.m_dLength = 46000;
  wide.m_dWidth = 31000;
  window.SetTabletInfo(&wide);
  // The free space is 368 x 288. Filling the height would need 288 * 46000 / 31000, about 427
  // pixels of width, so here the width has to set the scale although the area is wider than high.
  window.Layout(QSize(400, 320));
  EXPECT_LE(window.TabletRect().right(), 400 - 16);
  EXPECT_LE(window.TabletRect().bottom(), 320 - 16);
  // The tablet info is declared after the window and is destroyed before it, so it is taken out of
  // the window first.
  window.SetTabletInfo(nullptr);

  window.resize(300, 200);
  window.show();
  TabletData data;  // no valid position: the two diagonals
  data.m_nState = TabletData::kIdle;
  window.SetTabletData(data);
  QImage image = window.grab().toImage();
  const QRect r = window.TabletRect();
  EXPECT_EQ(image.pixelColor(r.center()), QColor(255, 255, 0));
  // Each diagonal crosses a row in a pixel or two, whereas the horizontal line of a cross would
  // fill the row.
  EXPECT_LE(YellowPixels(image, r.top() + 20), 3);

  data.m_nState = TabletData::kPosition;
  data.m_dX = 2000;
  data.m_dY = 2000;
  window.SetTabletData(data);
  data.m_dX = 6000;
  data.m_dY = 6000;
  window.SetTabletData(data);
  image = window.grab().toImage();
  const QPoint second = window.ToWindow(6000, 6000);
  const QPoint first = window.ToWindow(2000, 2000);
  // The horizontal line of the cross spans the tablet's whole width; two pixels are allowed for
  // the edges.
  EXPECT_GE(YellowPixels(image, second.y()), r.width() - 2);  // the second cross
  // In the row of the first position only the vertical line of the second cross may remain.
  EXPECT_LE(YellowPixels(image, first.y()), 2);               // the first one is gone
  window.SetTabletName(L"Calcomp 2500");
  EXPECT_EQ(window.windowTitle(), "Calcomp 2500");
}

// What the window shows on the screen (not a fresh paint as grab() makes).
QImage Shown(QWidget& window) {
  // Repaint requests are only queued, so they are processed before the screen is read. A change
  // that asks for no repaint leaves the old pixels and fails the test.
  QCoreApplication::processEvents();
  return window.screen()->grabWindow(window.winId()).toImage();
}

// The caller owns the new photo until it adds it to a project's list. Its region from 2000 to 6000
// covers the point 3000, 3000 at which the test looks for red.
VxPhoto* PaperPhoto(unsigned int id, const VxDigitizer& tablet) {
  auto* photo = new VxPhoto(id, "paper");
  photo->SetDigitizer(tablet.GetId());
  photo->SetActiveFlag(0);  // active: drawn red
  photo->SetDigiRegion(VxRegion(2000, 2000, 6000, 6000));
  return photo;
}

TEST(TabletWindow, FollowsTheProjectsPhotos) {
  VxProject first, second;
  VxVirtualDigitizer digitizers(&first);
  auto* tablet = new TabletDigitizer(nullptr, &digitizers, 0x100C4);  // owned by the set
  CDlgTabletWindow window;
  window.resize(300, 200);
  window.SetVxDigitizer(tablet);
  tablet->SetWindow(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QColor red(255, 0, 0);
  const auto photoPixel = [&] {
    window.Layout(window.size());
    return window.ToWindow(3000, 3000);
  };
  EXPECT_NE(Shown(window).pixelColor(photoPixel()), red);

  // A photo placed on the tablet is added, then taken out again.
  VxPhoto* photo = first.GetPhotoList()->Add(PaperPhoto(1, *tablet));
  EXPECT_EQ(Shown(window).pixelColor(photoPixel()), red);
  // Subtract hands the photo back to the caller, who deletes it.
  delete first.GetPhotoList()->Subtract(photo);
  EXPECT_NE(Shown(window).pixelColor(photoPixel()), red);

  // After a project switch the window follows the new project only.
  second.GetPhotoList()->Add(PaperPhoto(2, *tablet));
  // The photo was added before the switch, so the window has to pick up what the new project
  // already holds as well as later additions.
  digitizers.SetProject(&second);
  EXPECT_EQ(Shown(window).pixelColor(photoPixel()), red);
  EXPECT_EQ(first.GetPhotoList()->GetObserverCount(), 0);
  delete second.GetPhotoList()->SubtractFirst();
  EXPECT_NE(Shown(window).pixelColor(photoPixel()), red);

  digitizers.SetProject(nullptr);
  EXPECT_EQ(second.GetPhotoList()->GetObserverCount(), 0);
  // The tablet belongs to the digitizer set, which was declared before the window and outlives it.
  // Without this call the tablet would keep a pointer to a destroyed window.
  tablet->SetWindow(nullptr);
}

}  // namespace
