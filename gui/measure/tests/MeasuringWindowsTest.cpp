// The measuring window, the coordinate edit, the point measurement with its
// column format, the measurement log and the renumber dialog.

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/VxMeasureControl.h"
#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "core/geometry/VxPlane.h"
#include "core/model/VxLogItem.h"
#include "gui/common/CHistoryCombo.h"
#include "gui/common/VxPrompts.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/CDlgFormatPointmeasure.h"
#include "gui/measure/CDlgMeasLog.h"
#include "gui/measure/CDlgMeasureControl.h"
#include "gui/measure/CDlgPointMeasure.h"
#include "gui/measure/CDlgRenumber.h"
#include "gui/measure/CDlgRenumberWrapper.h"
#include "gui/measure/CVxCoordEdit.h"
#include "gui/measure/tests/MeasureScene.h"
#include "mfcutil/labels/CGradientStatic.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <fstream>

namespace {

// The scripted prompts while a test runs.
struct ScriptedPrompts {
  // Remembers the mode before switching, and clears the script so that answers left over from an
  // earlier test cannot be consumed by this one.
  ScriptedPrompts() {
    previous = VxPrompts::GetMode();
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
  }
  // Clears unused answers before the former mode returns, so nothing queued here reaches the next
  // test.
  ~ScriptedPrompts() {
    VxPrompts::ClearScript();
    VxPrompts::SetMode(previous);
  }
  VxPrompts::Mode previous;
};

// Objects released with deleteLater() are destroyed when an event loop gets to them, and the tests
// run none of their own. Sending the posted DeferredDelete events by hand, with nullptr for every
// receiver, makes the destruction happen at a known point.
void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// ---------------------------------------------------------------------------
// Coordinate edit

struct EditRow {
  // Chooses both the fields and the layout: 0 is X and Y, 1 is X, Y and Z, 2 is Dx, Dy and Dz
  // followed by the length in parentheses.
  int mode;
  double x, y, z;
  const char* text;
  double rx, ry, rz;  // what reading the text gives
};

// Writes a point, compares the text, then reads that text back into a second point. It is a
// function of its own so that the same table can run again under a German locale, where a decimal
// comma would collide with the comma between the numbers.
void ExpectEditTable() {
  const EditRow rows[] = {
      {0, 1.0, 2.0, 3.0, "1.0000, 2.0000  [m]", 1.0, 2.0, 0.0},
      {1, 1.0, 2.0, 3.0, "1.0000, 2.0000, 3.0000 [m]", 1.0, 2.0, 3.0},
      {1, -12.5, 0.25, 1e3, "-12.5000, 0.2500, 1000.0000 [m]", -12.5, 0.25, 1000.0},
      {2, 3.0, 4.0, 12.0, "3.0000, 4.0000, 12.0000 (13.0000) [m]", 3.0, 4.0, 12.0},
  };
  for (const EditRow& row : rows) {
    CVxCoordEdit edit;
    edit.m_strUnit = QStringLiteral("[m]");
    edit.m_nMode = row.mode;
    VxPoint point;
    // Mode 2 works on the difference fields. For 3, 4, 12 the length in parentheses is sqrt(9 + 16
    // + 144) = 13.
    if (row.mode == 2) {
      point.Dx = row.x;
      point.Dy = row.y;
      point.Dz = row.z;
    } else {
      point.X = row.x;
      point.Y = row.y;
      point.Z = row.z;
    }
    edit.Write(point);
    EXPECT_EQ(edit.text().toStdString(), row.text) << row.mode;
    VxPoint read;
    // A start value that occurs in no row shows which fields Read sets. In mode 0 the text has no
    // third number, yet Z must change from 99 to 0.
    read.X = read.Y = read.Z = 99.0;
    edit.Read(read);
    const double got[3] = {row.mode == 2 ? read.Dx : read.X, row.mode == 2 ? read.Dy : read.Y,
                           row.mode == 2 ? read.Dz : read.Z};
    EXPECT_DOUBLE_EQ(got[0], row.rx) << row.text;
    EXPECT_DOUBLE_EQ(got[1], row.ry) << row.text;
    EXPECT_DOUBLE_EQ(got[2], row.rz) << row.text;
  }
}

TEST(CoordEdit, WritesAndReadsEachMode) { ExpectEditTable(); }

TEST(CoordEdit, ReadsShortAndBrokenTextsAndOtherModes) {
  VxPoint point;
  CVxCoordEdit::ReadText(QStringLiteral("4.5, 6.5"), 1, point);  // two numbers: Z is 0
  EXPECT_DOUBLE_EQ(point.X, 4.5);
  EXPECT_DOUBLE_EQ(point.Y, 6.5);
  EXPECT_DOUBLE_EQ(point.Z, 0.0);
  // An unreadable number counts as 0 but keeps its place, so 7.25 still lands in Y. Extra blanks
  // around a number do no harm.
  CVxCoordEdit::ReadText(QStringLiteral("abc,   7.25,  x"), 1, point);
  EXPECT_DOUBLE_EQ(point.X, 0.0);
  EXPECT_DOUBLE_EQ(point.Y, 7.25);
  EXPECT_DOUBLE_EQ(point.Z, 0.0);
  // Mode 2 ignores the length and the unit and leaves the coordinates.
  point.X = 1.0;
  CVxCoordEdit::ReadText(QStringLiteral("0.1, 0.2, 0.3 (9.0) [mm]"), 2, point);
  EXPECT_DOUBLE_EQ(point.Dx, 0.1);
  EXPECT_DOUBLE_EQ(point.Dz, 0.3);
  EXPECT_DOUBLE_EQ(point.X, 1.0);
  // Another mode writes and reads nothing.
  CVxCoordEdit edit;
  edit.setText(QStringLiteral("keep"));
  edit.m_nMode = 3;
  edit.Write(point);
  EXPECT_EQ(edit.text(), QStringLiteral("keep"));
  VxPoint untouched;
  untouched.X = 5.0;
  edit.setText(QStringLiteral("1, 2, 3"));
  edit.Read(untouched);
  EXPECT_DOUBLE_EQ(untouched.X, 5.0);
}

// QLineEdit::setText moves the caret to the end, so Write has to put it back. Otherwise a refresh
// during typing would throw the user out of the number being edited.
TEST(CoordEdit, RewriteKeepsTheCaret) {
  CVxCoordEdit edit;
  VxPoint point;
  point.X = 1.0;
  point.Y = 22.0;
  point.Z = 3.0;
  edit.Write(point);
  // "1.0000, " takes eight characters, so position 9 lies just behind the first digit of 22.0000.
  // The new text has the same length, which leaves the position valid.
  edit.setCursorPosition(9);  // inside the second number
  point.Y = 23.0;
  edit.Write(point);
  EXPECT_EQ(edit.text(), QStringLiteral("1.0000, 23.0000, 3.0000 "));
  EXPECT_EQ(edit.cursorPosition(), 9);
}

// The C library and Qt each have a locale setting, and the test changes both, since number
// formatting may go through either one.
TEST(CoordEdit, SameTextUnderAGermanLocale) {
  // Copied into a string because the buffer behind the returned pointer may be overwritten by the
  // next setlocale call.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
  const QLocale qtPrevious;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ExpectEditTable();
  // Both settings are put back, as they are global to the process and would carry over into later
  // tests. LC_NUMERIC is set to "C" last, so numbers use the decimal point afterwards whatever the
  // restored locale says.
  QLocale::setDefault(qtPrevious);
  std::setlocale(LC_ALL, previous.c_str());
  std::setlocale(LC_NUMERIC, "C");
}

// ---------------------------------------------------------------------------
// Measuring window

// A measuring object on the two-photo scene, with a scripted on-screen
// digitizer.
struct MeasuringWindow : ::testing::Test {
  // The project is set first, then the digitizer is attached to the measuring object, and only
  // then is digitizing enabled.
  MeasuringWindow() {
    measure.SetProject(&scene.Project());
    digitizer = new measure_test::ScriptedDigitizer(&measure, VxDigitizer::CapsScreen, &devices);
    measure.EnableDigitizer();
  }
  // Pops the contexts a test has left, down to the bottom one, and then detaches the project. Both
  // happen while the scene still exists, because the members are destroyed after this body.
  ~MeasuringWindow() override {
    while (measure.VxMeasureControlStack::Count() > 1) measure.PopControl(false);
    measure.SetProject(nullptr);
  }
  // Takes the VxMeasureControl setter that selects the mode, for example SetModeSip, applies it to
  // a fresh control and puts that on the context stack. PopControl(false) is its counterpart in
  // the tests.
  void Push(void (VxMeasureControl::*mode)()) {
    VxMeasureControl control;
    (control.*mode)();
    measure.SetControl(control, true);
  }
  // Clicks at the place where the target's object coordinates show in the photo, so no pixel
  // values are needed. The tests expect false from it even though the measurement is stored, so
  // false does not mean a failed click here.
  bool Click(unsigned photo, int target) {
    const auto& X = MeasureScene::kTargets[target];
    return digitizer->Click(*scene.Photo(photo), X[0], X[1], X[2]);
  }
  // StartMeasureControl comes first because the window pointer is dereferenced without a check.
  CDlgMeasureControl& Window() {
    measure.StartMeasureControl();
    return *measure.GetMeasureControl();
  }
  // Returns the plane held by the project's list, not the local one it was filled from.
  VxPlane* AddPlane(unsigned id, const char* name, bool active) {
    VxPlane plane;
    plane.SetId(id);
    plane.SetName(String(name));
    plane.SetActive(active);
    return scene.Project().GetSipList()->Add(plane);
  }

  // Built without images, since the clicks are given in object coordinates and do not look at the
  // picture. It is declared before the measuring object and therefore outlives it.
  MeasureScene scene{false};
  VxMeasureGUI measure;
  measure_test::CallLog devices;
  measure_test::ScriptedDigitizer* digitizer = nullptr;
};

// Walks through the context types on one window and checks that the caption and the visibility
// follow the top of the stack after each push and pop.
TEST_F(MeasuringWindow, TitlePerContextType) {
  CDlgMeasureControl& window = Window();
  const QString base = window.BaseCaption();
  EXPECT_EQ(base, QStringLiteral("Messfenster"));

  // With exactly one active plane the caption can give its number and name.
  AddPlane(3, "Fassade", true);
  Push(&VxMeasureControl::SetModeSip);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), base + QStringLiteral(" - Einbildmessung: 3 - Fassade"));
  EXPECT_EQ(window.StatusText(), QStringLiteral("-"));
  measure.PopControl(false);

  AddPlane(4, "Giebel", true);
  Push(&VxMeasureControl::SetModeSip);
  EXPECT_EQ(window.windowTitle(), base + QStringLiteral(" - Einbildmessung: ???"));
  measure.PopControl(false);
  EXPECT_FALSE(window.isVisible());  // mode 0

  Push(&VxMeasureControl::SetModeSipMesh);
  EXPECT_EQ(window.windowTitle(), base + QStringLiteral(" - Einbildmessung Vermaschung: ???"));
  measure.PopControl(false);

  Push(&VxMeasureControl::SetModeNPic);
  EXPECT_EQ(window.windowTitle(), base + QStringLiteral(" - Mehrbildmessung"));
  // The orientation measurement (mode 5) hides the window.
  VxMeasureControl orient;
  orient.SetOrientMeasMode(7);
  measure.SetControl(orient, true);
  EXPECT_FALSE(window.isVisible());
  measure.PopControl(false);
  // The pop uncovers the multi-photo context again, and with it the window returns.
  EXPECT_TRUE(window.isVisible());
}

TEST(MeasuringWindowRules, ErrorStatusAtBelowAndAboveTheThreshold) {
  struct Row {
    int type;
    double error, threshold;
    bool red;
    double marker;
    bool barOn;
  };
  const Row rows[] = {
      {MeasModeNPic, 0.01, 0.01, false, 1.0, true},   // equal: black, marker at the end
      {MeasModeNPic, 0.005, 0.01, false, 0.5, true},  // below
      {MeasMode2Pic, 0.0101, 0.01, true, 1.0, true},  // above: red
      {MeasModeErgmess, 2e-6, 0.0, true, 1.0, true},  // a threshold of 0 counts as 1e-6
      {MeasModeErgmess, 5e-7, 0.0, false, 0.5, true},
      {MeasModeSip, 5.0, 0.01, false, -1.0, false},  // other types: "--", bar off
  };
  for (const Row& row : rows) {
    // The expected marker is error / threshold, limited to 1: 0.005 / 0.01 gives 0.5 and 5e-7 /
    // 1e-6 gives 0.5, while 2e-6 / 1e-6 = 2 ends at 1 and turns red. Red needs an error strictly
    // above the threshold. With the bar off the marker is -1 and the given text is replaced by
    // "--".
    const VxMeasureErrorStatus status = VxMeasureErrorStatusOf(row.type, row.error, row.threshold, QStringLiteral("t"));
    EXPECT_EQ(status.red, row.red) << row.type << " " << row.error;
    EXPECT_NEAR(status.marker, row.marker, 1e-12) << row.type << " " << row.error;
    EXPECT_EQ(status.barOn, row.barOn) << row.type;
    EXPECT_EQ(status.text, row.barOn ? QStringLiteral("t") : QStringLiteral("--"));
  }
  // sigma0 in metres shown in millimetres, the accuracies too.
  EXPECT_EQ(VxMeasureErrorText(0.0012, 0.0, 0.0, 0.0, VxUnitMeter, VxUnitMillimeter), QStringLiteral("1.20000 [mm]"));
  // One accuracy other than 0 is enough to bring all three lines, so dy appears as 0.0000. In the
  // call above all three are 0 and the text stays on one line. Sigma0 has five decimals, the
  // accuracies four.
  EXPECT_EQ(VxMeasureErrorText(0.001, 0.002, 0.0, 0.0005, VxUnitMeter, VxUnitMillimeter),
            QStringLiteral("1.00000 [mm]\ndx 2.0000\ndy 0.0000\ndz 0.5000"));
}

// Checks the same rule through the whole window: the threshold comes from the project settings,
// the error from the measure result. 0.004 / 0.01 puts the marker at 0.4, and 0.0125 is over the
// limit, so the text is red and the marker stays at the end.
TEST_F(MeasuringWindow, ErrorTextColourAndMarkerFollowTheProjectThreshold) {
  scene.Project().GetProjectSettings().m_dMeasureError = 0.01;
  Push(&VxMeasureControl::SetModeNPic);
  CDlgMeasureControl& window = Window();
  struct Row {
    double error;
    COLORREF colour;
    double marker;
  };
  for (const Row& row :
       {Row{0.01, RGB(0, 0, 0), 1.0}, Row{0.004, RGB(0, 0, 0), 0.4}, Row{0.0125, RGB(255, 0, 0), 1.0}}) {
    // The result is stored first and then displayed, because the checks below read what
    // MCDisplay3D has put into the window.
    measure.GetMeasureResult().SetSigma0(row.error, 0.0, 0.0, 0.0);
    measure.MCDisplay3D();
    EXPECT_EQ(window.StatusTextColor(), row.colour) << row.error;
    EXPECT_NEAR(window.QualityBar()->GetMarkerPos(), row.marker, 1e-9) << row.error;
    // The bar keeps its darkened green in every row, also when the error is too large. Just the
    // text changes its colour.
    EXPECT_EQ(window.QualityBar()->GetColor(), DarkenColor(RGB(0, 255, 0), 0.08));
    EXPECT_TRUE(window.StatusText().endsWith(QStringLiteral("[mm]"))) << window.StatusText().toStdString();
  }
}

TEST(MeasuringWindowRules, RoundingSpinSteps) {
  struct Row {
    double step;
    bool up;
    double next;
  };
  // The increment grows with the value: 0.001 at 0.05, 0.01 at 0.5, 0.1 at 5 and 10 at 100. Going
  // down from 0.001 ends at 0. Going up from 0 gives 0.002, and a negative step is treated like 0,
  // so -3 gives 0.002 as well.
  const Row rows[] = {{0.009, true, 0.01}, {0.001, false, 0.0},  {0.0, true, 0.002},  {0.5, true, 0.51},
                      {5.0, false, 4.9},   {100.0, true, 110.0}, {0.05, true, 0.051}, {-3.0, true, 0.002}};
  for (const Row& row : rows) EXPECT_NEAR(VxRoundStepAfterSpin(row.step, row.up), row.next, 1e-12) << row.step;
}

TEST_F(MeasuringWindow, RoundingEditsSpinsAndAllTheSame) {
  Push(&VxMeasureControl::SetModeNPic);
  CDlgMeasureControl& window = Window();
  // The panel starts collapsed with its rounding controls disabled, so it has to be opened before
  // the spins can be used.
  window.TogglePanel();
  VxMeasureResult& result = measure.GetMeasureResult();
  // Set directly in the result, so RefreshModeControls must follow to bring the controls into line
  // with it.
  result.SetRoundingMode(1);
  window.RefreshModeControls();
  ASSERT_TRUE(window.RoundSpin(0)->isEnabled());

  // Ticked: typing in X shows the same step in Y and Z after the keystroke.
  ASSERT_TRUE(window.AllSameCheck()->isChecked());
  QLineEdit* x = window.RoundSpin(0)->Edit();
  // With the old text selected, the first key replaces it instead of adding to it.
  x->selectAll();
  QTest::keyClicks(x, QStringLiteral("0.25"));
  EXPECT_DOUBLE_EQ(result.GetRoundY(), 0.25);
  // The other fields are rewritten with four decimals, but the field being typed in keeps "0.25".
  // Reformatting it after every key would disturb the typing.
  EXPECT_EQ(window.RoundSpin(2)->Edit()->text(), QStringLiteral("0.2500"));
  EXPECT_EQ(x->text(), QStringLiteral("0.25"));

  // Not ticked: a negative step is stored positive, the others stay.
  window.AllSameCheck()->setChecked(false);
  QLineEdit* y = window.RoundSpin(1)->Edit();
  y->selectAll();
  QTest::keyClicks(y, QStringLiteral("-0.5"));
  EXPECT_DOUBLE_EQ(result.GetRoundY(), 0.5);
  EXPECT_DOUBLE_EQ(result.GetRoundX(), 0.25);

  // The arrows: X from 0.009 up, Z from 0.001 down.
  result.SetRoundX(0.009);
  result.SetRoundZ(0.001);
  // The steps were changed behind the window's back. The arrows start from the shown values, so
  // the fields are refreshed before stepping.
  window.RefreshModeControls();
  window.RoundSpin(0)->stepBy(1);
  window.RoundSpin(2)->stepBy(-1);
  EXPECT_NEAR(result.GetRoundX(), 0.01, 1e-12);
  EXPECT_DOUBLE_EQ(result.GetRoundZ(), 0.0);
  EXPECT_EQ(window.RoundSpin(0)->Edit()->text(), QStringLiteral("0.0100"));
  // Ticked, one arrow sets all three.
  window.AllSameCheck()->setChecked(true);
  // Z went down to 0 above, so one step up gives 0.002, which is then copied to X and Y.
  window.RoundSpin(2)->stepBy(1);
  EXPECT_NEAR(result.GetRoundX(), 0.002, 1e-12);
  EXPECT_NEAR(result.GetRoundY(), 0.002, 1e-12);
}

TEST_F(MeasuringWindow, PanelCollapsesAndExpands) {
  CDlgMeasureControl& window = Window();
  // Shown explicitly because no measuring mode has been pushed, and because a child such as the
  // panel counts as visible only when its window is.
  window.show();
  EXPECT_FALSE(window.IsPanelShown());
  EXPECT_FALSE(window.Panel()->isVisible());
  EXPECT_FALSE(window.RoundingCheck()->isEnabled());
  EXPECT_EQ(window.PanelButton()->text(), QStringLiteral(">>"));
  // Kept so that the last width check can prove that opening and closing the panel leaves no extra
  // width behind.
  const int collapsed = window.width();
  QTest::mouseClick(window.PanelButton(), Qt::LeftButton);
  EXPECT_TRUE(window.IsPanelShown());
  EXPECT_TRUE(window.Panel()->isVisible());
  EXPECT_TRUE(window.RoundingCheck()->isEnabled());
  EXPECT_EQ(window.PanelButton()->text(), QStringLiteral("<<"));
  EXPECT_GT(window.width(), collapsed);
  QTest::mouseClick(window.PanelButton(), Qt::LeftButton);
  EXPECT_FALSE(window.Panel()->isVisible());
  EXPECT_EQ(window.width(), collapsed);
  // Escape and the close request leave the window open.
  QTest::keyClick(&window, Qt::Key_Escape);
  window.close();
  EXPECT_TRUE(window.isVisible());
}

// Clicks the same target in both photos, which yields two image measurements and an intersected
// point, and then removes one of them through the window.
TEST_F(MeasuringWindow, DeleteRemovesTheSelectedImageMeasurementAndRecomputes) {
  Push(&VxMeasureControl::SetModeNPic);
  ASSERT_FALSE(Click(1, 0));
  ASSERT_FALSE(Click(2, 0));
  CDlgMeasureControl& window = Window();
  ASSERT_EQ(measure.GetVwsBikoList().Count(), 2);
  EXPECT_EQ(window.ImageList()->GetItemCount(), 2);
  // The raw value is the intersected target.
  EXPECT_NEAR(measure.GetMeasureResult().GetRawValue().X, MeasureScene::kTargets[0][0], 0.05);
  // The text is compared only up to the first decimal, "-1.0", because the intersection comes from
  // simulated clicks and need not match to all four decimals.
  EXPECT_TRUE(window.RawEdit()->text().startsWith(QString::asprintf("%.1f", MeasureScene::kTargets[0][0])))
      << window.RawEdit()->text().toStdString();

  // Nothing selected: nothing happens.
  QTest::mouseClick(window.DeleteButton(), Qt::LeftButton);
  EXPECT_EQ(measure.GetVwsBikoList().Count(), 2);

  // Read before deleting. Afterwards row 0 belongs to the remaining measurement, and the check
  // would look at the wrong photo.
  const unsigned photo = window.ImageList()->GetItemCoord(0)->PhotoId;
  window.ImageList()->SelectLine(0, true);
  // SelectLine marks the row, and GetSelectedInfo is then called by hand so that the selection is
  // taken over before the button uses it. The log tests do the same.
  window.ImageList()->GetSelectedInfo();
  QTest::mouseClick(window.DeleteButton(), Qt::LeftButton);
  EXPECT_EQ(scene.Photo(photo)->FindMeasure(VxMeasure::CurrentMeasId), nullptr);
  EXPECT_EQ(window.ImageList()->GetItemCount(), 1);
}

TEST_F(MeasuringWindow, RawEditStoresTheTypedPointAndAcceptSends) {
  Push(&VxMeasureControl::SetModeNPic);
  CDlgMeasureControl& window = Window();
  // Setting the text is enough to store the point in the result. No Enter key or change of focus
  // is needed.
  window.RawEdit()->setText(QStringLiteral("1.5, -2.25, 3.0 [m]"));
  EXPECT_DOUBLE_EQ(measure.GetMeasureResult().GetRawValue().Y, -2.25);
  // Compared with the count before the click, so the test asks for exactly one new entry whatever
  // the log held already.
  const int logged = scene.Project().GetMeasureLog()->Count();
  QTest::mouseClick(window.AcceptButton(), Qt::LeftButton);
  EXPECT_EQ(scene.Project().GetMeasureLog()->Count(), logged + 1);
}

// ---------------------------------------------------------------------------
// Point measurement

// A task below the point measurement that counts how often it is uncovered.
struct CountingTask : LinkHdl {
  int LnkPopped(void*) { return ++popped; }
  int popped = 0;
};

struct PointMeasure : MeasuringWindow {
  // Pushes a context whose pop link calls the counting task, so the task sees when the dialog's
  // own context has gone. The depth is taken after this push and is therefore the level to which
  // the stack must return.
  PointMeasure() {
    VxMeasureControl below;
    below.SetModeProgrammButton();
    below.SetPopLink(Link(&task, &CountingTask::LnkPopped));
    measure.SetControl(below, true);
    depth = measure.VxMeasureControlStack::Count();
  }
  // Opens the dialog modelessly and returns it. It deletes itself when it ends, so the QPointer,
  // which turns null at that moment, is what tells the other methods whether it still exists.
  CDlgPointMeasure* Open() {
    auto* dialog = new CDlgPointMeasure;
    dialog->SetMeasGui(&measure);
    dialog->DoModeless();
    alive = dialog;
    return dialog;
  }
  // A result as the measuring object sends it.
  void Send(double x, double y, double z) {
    measure.GetMeasureResult().SetRawValue(VxPoint(0, x, y, z));
    measure.SendResult();
  }
  // Together these checks rule out a context left on the stack, a second pop that would take the
  // task's own context away, and a measuring mode that stays switched on after the dialog.
  void ExpectEndedOnce() {
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
    EXPECT_EQ(task.popped, 1);
    EXPECT_FALSE(measure.IsHLMeasureModeEnabled());
  }
  ~PointMeasure() override {
    // A test may leave the dialog open. It has to go before the base class pops the contexts and
    // detaches the project. Deleting a null pointer does nothing, so a dialog that has already
    // ended is no problem.
    delete alive.data();
    RunDeferredDeletes();
  }
  CountingTask task;
  int depth = 0;
  QPointer<CDlgPointMeasure> alive;
};

// Runs the same fixture through six ways of closing the dialog. Each round opens a new one, and
// after the deferred deletes the stack and the counter must look the same, whichever way was
// taken.
TEST_F(PointMeasure, EachWayOfEndingPopsTheContextOnce) {
  ScriptedPrompts prompts;
  enum Way { Ok, Escape, Terminate, Unsaved, Deleted, ProgramEnd };
  for (Way way : {Ok, Escape, Terminate, Unsaved, Deleted, ProgramEnd}) {
    // The counter is reset for every round, so that ExpectEndedOnce can ask for exactly 1.
    task.popped = 0;
    CDlgPointMeasure* dialog = Open();
    EXPECT_EQ(measure.GetControl().GetMode(), MeasModeNPic) << way;
    EXPECT_TRUE(measure.IsHLMeasureModeEnabled());
    EXPECT_TRUE(measure.IsDigitizerEnabled());
    switch (way) {
      case Ok: QTest::mouseClick(dialog->OkButton(), Qt::LeftButton); break;
      case Escape:
        Send(1, 2, 3);  // unsaved, yet Escape does not ask
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
      case Terminate:
        // The notification reaches the dialog while the measuring object is still going through
        // its listeners. The pop is therefore put off and happens in RunDeferredDeletes below.
        measure.NotifyTerminate();
        EXPECT_EQ(task.popped, 0);  // not inside the walk
        break;
      case Unsaved:
        Send(1, 2, 3);
        // Queued before the click, because the question is asked and answered while the click is
        // being processed.
        VxPrompts::QueueAnswer(QStringLiteral("no"));
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        // Would carry out a deletion wrongly requested by "No", so that the next check can notice
        // it.
        RunDeferredDeletes();
        EXPECT_FALSE(alive.isNull());  // "No" keeps measuring
        EXPECT_EQ(measure.GetControl().GetMode(), MeasModeNPic);
        VxPrompts::QueueAnswer(QStringLiteral("yes"));
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        break;
      // Deleted from outside, without any closing step, so the destructor itself has to pop the
      // context.
      case Deleted: delete dialog; break;
      case ProgramEnd:
        Send(1, 2, 3);
        dialog->OnProgramEnd();
        EXPECT_EQ(task.popped, 1);  // at once: the event loop is ending
        break;
    }
    RunDeferredDeletes();
    ExpectEndedOnce();
  }
  // Two questions in all, "no" and then "yes" in the Unsaved round. Escape and ProgramEnd also had
  // an unsaved point, so a third text would mean that one of them had asked.
  const QStringList asked = VxPrompts::TakeRecordedTexts();
  EXPECT_EQ(asked.count(QStringLiteral("Die Messungen wurden noch nicht gespeichert. Wollen Sie die Messung trotzdem "
                                       "beenden?")),
            2);
}

TEST_F(PointMeasure, PointsAreNumberedNamedAndReplaced) {
  CDlgPointMeasure* dialog = Open();
  EXPECT_EQ(dialog->NumberSpin()->value(), 1);
  // The quotes are there to be removed: the stored name is Ecke Nord.
  dialog->NameCombo()->setEditText(QStringLiteral("Ecke \"Nord\""));
  Send(1, 2, 3);
  Send(4, 5, 6);
  VxPointList& points = dialog->Points();
  ASSERT_EQ(points.Count(), 2);
  EXPECT_EQ(points.First()->GetName(), String("Ecke Nord"));
  EXPECT_EQ(points.Last()->GetId(), 2u);
  EXPECT_EQ(dialog->NumberSpin()->value(), 3);
  EXPECT_TRUE(dialog->IsUnsaved());
  EXPECT_EQ(dialog->List()->GetItemCount(), 2);

  // An existing number: that point is replaced in place.
  dialog->NumberSpin()->setValue(1);
  Send(7, 8, 9);
  ASSERT_EQ(points.Count(), 2);
  EXPECT_EQ(points.First()->GetId(), 1u);
  EXPECT_DOUBLE_EQ(points.First()->X, 7.0);
  // After replacing point 1 the field jumps to 3, the number after the last point, and not to 2,
  // which is in use.
  EXPECT_EQ(dialog->NumberSpin()->value(), 3);

  // The arrows never go below 1.
  dialog->NumberSpin()->setValue(1);
  dialog->NumberSpin()->stepBy(-1);
  EXPECT_EQ(dialog->NumberSpin()->value(), 1);
  dialog->NumberSpin()->stepBy(1);
  EXPECT_EQ(dialog->NumberSpin()->value(), 2);
}

// The start is the next full thousand above the first free number, and the dialog's own number is
// added to it. For 2344 the free number is 2345, the thousand is 3000 and point 1 becomes 3001.
// For 999 the free number is already 1000, so the next thousand is 2000 and the point becomes
// 2001.
TEST_F(PointMeasure, MergeNumbersFromTheNextThousand) {
  struct Row {
    unsigned largest;  // the project's largest object point number (0: none)
    unsigned first;    // the number the dialog's point 1 gets
  };
  for (const Row& row : {Row{0, 1001}, Row{16, 1001}, Row{999, 2001}, Row{2344, 3001}}) {
    VxPointList* objects = scene.Project().GetCooList();
    // Every round starts from an emptied object list, since the merge of the round before has
    // added points to it.
    objects->Destroy();
    if (row.largest) objects->Add(VxPoint(row.largest, 0, 0, 0));
    CDlgPointMeasure* dialog = Open();
    // Fixes the dialog's first point at number 1, on which the expected numbers in the table rest.
    dialog->NumberSpin()->setValue(1);
    Send(1, 2, 3);
    Send(4, 5, 6);
    QTest::mouseClick(dialog->MergeButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->Points().Count(), 0);
    EXPECT_FALSE(dialog->IsUnsaved());
    ASSERT_NE(objects->Find(row.first), nullptr) << row.largest;
    EXPECT_DOUBLE_EQ(objects->Find(row.first + 1)->X, 4.0);
    // The number field keeps its value; the next point takes it.
    EXPECT_EQ(dialog->NumberSpin()->value(), 3);
    Send(7, 8, 9);
    EXPECT_EQ(dialog->Points().First()->GetId(), 3u);
    EXPECT_EQ(dialog->NumberSpin()->value(), 4);
    // The dialog goes before the next round opens another, so there is never more than one point
    // measurement on the stack.
    delete dialog;
    RunDeferredDeletes();
  }
}

TEST_F(PointMeasure, SavedFileReadsBack) {
  ScriptedPrompts prompts;
  QTemporaryDir folder;
  CDlgPointMeasure* dialog = Open();
  dialog->NameCombo()->setEditText(QStringLiteral("A"));
  Send(1.25, 2.5, 3.75);
  Send(4, 5, 6);
  // Given without an extension. The file is read back as points.coo, so saving must have added it.
  const QString path = folder.filePath(QStringLiteral("points"));
  VxPrompts::QueueAnswer(path);
  QTest::mouseClick(dialog->SaveButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog->IsUnsaved());
  VxPointList back;
  // The file holds the columns of the dialog's mask, so the same mask is needed to read it back.
  ASSERT_EQ(back.ReadFile((path + QStringLiteral(".coo")).toUtf8().constData(), dialog->Points().GetMask()), 2);
  EXPECT_DOUBLE_EQ(back.First()->Z, 3.75);
  EXPECT_EQ(back.First()->GetName(), String("A"));
  // An existing file: "No" keeps it.
  Send(9, 9, 9);
  // The answers are used in the order they are queued: first the file name, then "no" to the
  // question about overwriting. The file must still hold two points, although the dialog has three
  // by now.
  VxPrompts::QueueAnswer(path);
  VxPrompts::QueueAnswer(QStringLiteral("no"));
  EXPECT_FALSE(dialog->SaveAs());
  VxPointList again;
  EXPECT_EQ(again.ReadFile((path + QStringLiteral(".coo")).toUtf8().constData(), dialog->Points().GetMask()), 2);
}

TEST_F(PointMeasure, ColumnsDialogChangesTheColumns) {
  CDlgPointMeasure* dialog = Open();
  Send(1, 2, 3);
  const int before = dialog->List()->GetColumnCount();
  // ChooseColumns runs a modal loop and returns only after the dialog is closed. The timer is
  // therefore started before the call, and its function runs inside that loop, where it edits the
  // text and presses OK.
  QTimer::singleShot(0, [] {
    auto* format = qobject_cast<CDlgFormatPointmeasure*>(QApplication::activeModalWidget());
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->Text(), QStringLiteral("Nr. Name X Y Z Sx Sy Sz "));
    format->Edit()->setText(QStringLiteral("Nr. X Y"));
    format->OkButton()->click();
  });
  dialog->ChooseColumns();
  EXPECT_EQ(dialog->Points().GetMask().Size(), 3);
  EXPECT_EQ(dialog->List()->GetColumnCount(), 3);
  EXPECT_GT(before, 3);
}

// ---------------------------------------------------------------------------
// Column format

TEST(ColumnFormat, TextToColumns) {
  struct Row {
    const char* text;
    std::vector<int> codes;
    int tokens;
  };
  // The return value counts the words found, while the mask takes up just the known ones, so "foo
  // bar" gives 2 words and no columns. Upper and lower case are equal, blanks, tabs, commas and
  // semicolons separate, several in a row count as one, and a repeated column stays repeated.
  const Row rows[] = {
      {"nr., name;x y z", {1, 2, 10, 11, 12}, 5},
      {"X X Z", {10, 10, 12}, 3},
      {"Nr.\tCODE,,kamera  sxyz", {1, 5, 9, 16}, 4},
      {"foo bar", {}, 2},
      {"", {}, 0},
  };
  CooFormatNameParser parser;
  for (const Row& row : rows) {
    EXPECT_EQ(parser.TextToMask(QString::fromUtf8(row.text)), row.tokens) << row.text;
    std::vector<int> got;
    for (int i = 0; i < parser.Result().Size(); ++i) got.push_back(parser.Result()[i]);
    EXPECT_EQ(got, row.codes) << row.text;
  }
  // At most 40 words: the 41st is not read.
  QString many;
  for (int i = 0; i < 40; ++i) many += QStringLiteral("X ");
  many += QStringLiteral("Z");
  EXPECT_EQ(parser.TextToMask(many), 40);
  EXPECT_EQ(parser.Result().Size(), 40);
  // -1 stands for not found. Z was the 41st word, so finding it would mean that the limit had not
  // been kept.
  EXPECT_EQ(parser.Result().HasEntry(VxRWZ), -1);
  EXPECT_EQ(parser.MaskToText(CooFormatNameParser::StandardCooMask()), QStringLiteral("Nr. Code X Y Z "));
}

TEST(ColumnFormat, DialogKeepsDropsAndCancels) {
  // Dx is a valid column code but has no word in the dialog, which makes it the code that gets
  // lost on OK.
  const eVxPointRWMask withDx[] = {VxRWId, VxRWDx, VxRWX, static_cast<eVxPointRWMask>(0)};
  VxPointList list{VxPointList::Mask(withDx)};
  {
    // A code outside the table is not shown, and OK drops it.
    CDlgFormatPointmeasure dialog;
    dialog.SetPointList(&list);
    EXPECT_EQ(dialog.Text(), QStringLiteral("Nr. X "));
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(list.GetMask().Size(), 2);
    EXPECT_EQ(list.GetMask()[1], VxRWX);
  }
  {
    // Cancel leaves the list; an empty text keeps the mask.
    CDlgFormatPointmeasure dialog;
    dialog.SetPointList(&list);
    dialog.Edit()->setText(QStringLiteral("Z"));
    dialog.reject();
    EXPECT_EQ(list.GetMask().Size(), 2);
    // The same dialog is used again after the cancel. Its text is now empty, and OK takes that as
    // no change, so the two columns stay.
    dialog.ClearButton()->click();
    EXPECT_EQ(dialog.Text(), QString());
    dialog.OkButton()->click();
    EXPECT_EQ(list.GetMask().Size(), 2);
  }
  {
    // Unmatched words give an empty mask; "Einfügen" types at the caret.
    CDlgFormatPointmeasure dialog;
    dialog.SetPointList(&list);
    dialog.CooButton()->click();
    EXPECT_EQ(dialog.Text(), QStringLiteral("Nr. Code X Y Z "));
    dialog.Edit()->setText(QStringLiteral("X Z"));
    // Position 2 is just before the Z. The insertion must bring its own blank, or the result would
    // be "X YZ".
    dialog.Edit()->setCursorPosition(2);
    dialog.NameCombo()->setCurrentIndex(6);  // "Y"
    dialog.InsertButton()->click();
    EXPECT_EQ(dialog.Text(), QStringLiteral("X Y Z"));
    // Not a column word. Unlike an empty text, a text without any match does replace the mask and
    // leaves it with no columns.
    dialog.Edit()->setText(QStringLiteral("Breite"));
    dialog.OkButton()->click();
    EXPECT_EQ(list.GetMask().Size(), 0);
  }
}

// ---------------------------------------------------------------------------
// Measurement log

VxLogItem LogItem(unsigned time, eVxMeasureMode mode, unsigned plane, double x, double dx) {
  VxPoint point(time, x, 2.0, 3.0);
  point.Dx = dx;
  point.Dy = dx;
  point.Dz = dx;
  VxLogItem item(point, nullptr, mode, plane);
  // Set again on the finished item, so the entry carries the wanted time whatever its construction
  // has put there.
  item.GetPoint().SetId(time);
  return item;
}

struct MeasureLog : MeasuringWindow {
  // The log gets a file in the temporary folder before a test adds entries, because the added
  // entries are also written to that file.
  MeasureLog() {
    logFile = folder.filePath(QStringLiteral("test.mlg"));
    log().SetFilename(String(logFile.toUtf8().constData()));
  }
  ~MeasureLog() override {
    // The dialog works on the measuring object and the project, so it is removed before the base
    // class detaches them.
    delete dialog.data();
    RunDeferredDeletes();
  }
  VxLogItemList& log() { return *scene.Project().GetMeasureLog(); }
  QTemporaryDir folder;
  QString logFile;
  QPointer<CDlgMeasLog> dialog;
};

TEST_F(MeasureLog, HeadersAndCells) {
  // Columns 3 to 5 are coordinates in the first unit, columns 6 to 8 accuracies in the second.
  // Without a unit the brackets are left out. Column 9 lies behind the last of the nine columns
  // and gives an empty text.
  EXPECT_EQ(VxMeasureLogHeaderText(3, VxUnitMeter, VxUnitMillimeter), QStringLiteral("X [m]"));
  EXPECT_EQ(VxMeasureLogHeaderText(6, VxUnitMeter, VxUnitMillimeter), QStringLiteral("dx [mm]"));
  EXPECT_EQ(VxMeasureLogHeaderText(8, VxUnitNone, VxUnitNone), QStringLiteral("dz"));
  EXPECT_EQ(VxMeasureLogHeaderText(2, VxUnitMeter, VxUnitMillimeter), QStringLiteral("Ebene"));
  EXPECT_EQ(VxMeasureLogHeaderText(9, VxUnitMeter, VxUnitMillimeter), QString());
  const VxLogItem twoPhoto = LogItem(1700000000, MeasMode2Pic, 0, 12.3456, 0.0012);
  const VxLogItem single = LogItem(1700000000, MeasModeSip, 4, 1.0, 0.0012);
  // 0.0012 m is 1.2 mm and is shown with three decimals, while X stays in metres and is rounded
  // from 12.3456 to 12.346.
  EXPECT_EQ(VxMeasureLogCellText(twoPhoto, 6, VxUnitMeter, VxUnitMillimeter), QStringLiteral("1.200"));
  EXPECT_EQ(VxMeasureLogCellText(twoPhoto, 3, VxUnitMeter, VxUnitMillimeter), QStringLiteral("12.346"));
  EXPECT_EQ(VxMeasureLogCellText(twoPhoto, 2, VxUnitMeter, VxUnitMillimeter), QStringLiteral("-"));
  EXPECT_EQ(VxMeasureLogCellText(twoPhoto, 1, VxUnitMeter, VxUnitMillimeter), QStringLiteral("Zweibildmessung"));
  // The item does have accuracies of 0.0012, but in single-photo mode they are not shown. The
  // plane number appears in this mode instead.
  for (int column : {6, 7, 8})
    EXPECT_EQ(VxMeasureLogCellText(single, column, VxUnitMeter, VxUnitMillimeter), QStringLiteral("-"));
  EXPECT_EQ(VxMeasureLogCellText(single, 2, VxUnitMeter, VxUnitMillimeter), QStringLiteral("4"));
  const QString stamp = VxMeasureLogCellText(twoPhoto, 0, VxUnitMeter, VxUnitMillimeter);
  // The expected text is made with Qt's local time as well, so the test does not depend on the
  // time zone. Its length is 10 for the date, 2 blanks and 8 for the time.
  EXPECT_EQ(stamp, QDateTime::fromSecsSinceEpoch(1700000000).toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss")));
  EXPECT_EQ(stamp.size(), 20);
}

TEST_F(MeasureLog, OneDialogTransfersSelectedPointsFromTheNextThousand) {
  for (unsigned t : {1u, 2u, 3u, 4u}) log().AddItem(LogItem(1700000000 + t, MeasModeNPic, 0, t, 0.0));
  scene.Project().GetCooList()->Destroy();
  scene.Project().GetCooList()->Add(VxPoint(2344, 0, 0, 0));  // free number 2345
  dialog = CDlgMeasLog::Open(&measure);
  ASSERT_NE(dialog.data(), nullptr);
  EXPECT_TRUE(dialog->windowTitle().startsWith(QStringLiteral("Messprotokoll - ")));
  EXPECT_EQ(CDlgMeasLog::Open(&measure), nullptr);  // a second open does nothing
  CMeasureLogListCtrl* list = dialog->List();
  ASSERT_EQ(list->GetItemCount(), 4);
  std::string header;
  EXPECT_EQ(list->GetColumnCount(), 9);
  // Row 1 is left out, so the entries with X = 1, 3 and 4 are transferred. They must get the
  // consecutive numbers 3000, 3001 and 3002, with no gap for the skipped row.
  for (int row : {0, 2, 3}) {
    list->SelectLine(row, true);
  }
  list->GetSelectedInfo();
  EXPECT_EQ(dialog->TransferSelected(), 3);
  VxPointList* objects = scene.Project().GetCooList();
  // The free number 2345 leads to the thousand 3000, and here the first point takes the thousand
  // itself. The point measurement adds its own number instead and would begin at 3001.
  ASSERT_NE(objects->Find(3000), nullptr);
  ASSERT_NE(objects->Find(3002), nullptr);
  EXPECT_EQ(objects->Find(3003), nullptr);
  EXPECT_DOUBLE_EQ(objects->Find(3001)->X, 3.0);
  EXPECT_DOUBLE_EQ(objects->Find(3002)->X, 4.0);
  dialog->close();
  // The closed dialog still counts as open until its deferred deletion has run. After that a new
  // one can be opened.
  RunDeferredDeletes();
  EXPECT_FALSE(CDlgMeasLog::IsOpen());
  dialog = CDlgMeasLog::Open(&measure);
  EXPECT_NE(dialog.data(), nullptr);
}

TEST_F(MeasureLog, FullLogOnceAndWithoutLossOnABrokenFile) {
  ScriptedPrompts prompts;
  // Two records in the file; only the last is in memory (as after opening).
  log().AddItem(LogItem(1700000001, MeasMode2Pic, 0, 1.0, 0.001));
  log().AddItem(LogItem(1700000002, MeasModeSip, 3, 2.0, 0.0));
  // Empties the list in memory but not the file. That is why the dialog starts with one entry and
  // the full log later shows three.
  log().Destroy();
  log().AddItem(LogItem(1700000003, MeasModeNPic, 0, 3.0, 0.0));
  dialog = CDlgMeasLog::Open(&measure);
  ASSERT_NE(dialog.data(), nullptr);
  ASSERT_EQ(dialog->List()->GetItemCount(), 1);

  // A broken file: a message, the entries stay, the switch stays.
  const QByteArray good = [&] {
    QFile file(logFile);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }();
  {
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // A record that breaks off after its opening brace. The good records before it must not be
    // loaded either, so the list stays at one entry.
    file.write("1700000009 1 2 {\n");
  }
  EXPECT_FALSE(dialog->ShowFullLog());
  EXPECT_EQ(log().Count(), 1);
  EXPECT_TRUE(dialog->FullLogCheck()->isEnabled());
  // Taking the texts also clears them, so the later check for an empty list sees just what came
  // after this point.
  EXPECT_EQ(VxPrompts::TakeRecordedTexts().size(), 1);

  {
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(good);
  }
  // This time the switch itself is clicked. After success it is disabled, because the full log is
  // already shown.
  dialog->FullLogCheck()->click();
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList()) << good.toStdString();
  EXPECT_EQ(log().Count(), 3);
  EXPECT_EQ(dialog->List()->GetItemCount(), 3);
  EXPECT_FALSE(dialog->FullLogCheck()->isEnabled());

  // A missing file: a message, nothing lost.
  QFile::remove(logFile);
  // Called directly, since the switch can no longer be clicked. The three entries must survive the
  // failed reading.
  EXPECT_FALSE(dialog->ShowFullLog());
  EXPECT_EQ(log().Count(), 3);
}

TEST_F(MeasureLog, SelectingAnEntryRestoresItAndSaveWritesTheCoordinates) {
  ScriptedPrompts prompts;
  Push(&VxMeasureControl::SetModeNPic);
  ASSERT_FALSE(Click(1, 1));
  ASSERT_FALSE(Click(2, 1));
  measure.SendResult();
  ASSERT_EQ(log().Count(), 1);
  // A copy, taken before the raw value is overwritten, so the comparison at the end does not
  // depend on the current result.
  const VxPoint logged = log().First()->GetPoint();
  // Sets the raw value to the origin. The X of the logged point can then come back only by
  // selecting the entry.
  measure.GetMeasureResult().SetRawValue(VxPoint(0, 0, 0, 0));
  dialog = CDlgMeasLog::Open(&measure);
  ASSERT_NE(dialog.data(), nullptr);
  dialog->List()->SelectLine(0, true);
  dialog->List()->GetSelectedInfo();
  EXPECT_NEAR(measure.GetMeasureResult().GetRawValue().X, logged.X, 1e-9);

  // This name already ends in .coo and the file is read back under exactly this name, so the
  // extension must not be added twice.
  const QString path = folder.filePath(QStringLiteral("log.coo"));
  VxPrompts::QueueAnswer(path);
  EXPECT_TRUE(dialog->SaveAs());
  VxPointList back;
  EXPECT_EQ(back.ReadFile(path.toUtf8().constData(), CooFormatNameParser::StandardCooMask()), 1);
}

// ---------------------------------------------------------------------------
// Renumber

VxPointList Numbers(std::initializer_list<unsigned> ids) {
  VxPointList list;
  for (unsigned id : ids) list.Add(VxPoint(id, id * 10.0, 0, 0));
  return list;
}

TEST(Renumber, ProposesFreeNumbersAndRefusesTakenOnes) {
  VxPointList one = Numbers({1, 2, 3});
  VxPointList two = Numbers({4});
  {
    CDlgRenumber dialog;
    dialog.SetList1(&one);
    dialog.Initialize();
    // Numbers 1 to 3 are taken, so 4 is proposed. With the second list, which holds 4, the
    // proposal becomes 5, because a number has to be free in both lists. Without any list it
    // starts at 1.
    EXPECT_EQ(dialog.GetNewId(), 4u);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    // A taken number can be entered, but it blocks OK and gives a message. The next free one must
    // take both back.
    dialog.NumberSpin()->setValue(2);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(dialog.StatusText(), QStringLiteral("Diese Punktnummer existiert schon."));
    dialog.NumberSpin()->setValue(9);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(dialog.StatusText(), QString());
  }
  {
    CDlgRenumber dialog;
    dialog.SetList1(&one);
    dialog.SetList2(&two);
    dialog.Initialize();
    EXPECT_EQ(dialog.GetNewId(), 5u);
  }
  {
    CDlgRenumber dialog;
    dialog.Initialize();
    EXPECT_EQ(dialog.GetNewId(), 1u);
  }
}

TEST(Renumber, MaximumAndSpin) {
  VxPointList one = Numbers({1, 2, 3});
  CDlgRenumber dialog;
  dialog.SetList1(&one);
  dialog.SetMaxId(100);
  dialog.Initialize();
  QLineEdit* edit = dialog.NumberSpin()->Edit();
  edit->selectAll();
  // Typed like a user would, not set by code, to show that the limit also applies while typing.
  // 500 becomes 100, and the arrow up stays there.
  QTest::keyClicks(edit, QStringLiteral("500"));
  EXPECT_EQ(dialog.NumberSpin()->value(), 100);
  EXPECT_EQ(dialog.GetNewId(), 100u);
  dialog.NumberSpin()->stepBy(1);
  EXPECT_EQ(dialog.GetNewId(), 100u);
  dialog.NumberSpin()->setValue(1);
  dialog.NumberSpin()->stepBy(-1);
  EXPECT_EQ(dialog.GetNewId(), 1u);
  EXPECT_FALSE(dialog.OkButton()->isEnabled());  // 1 is taken
}

TEST(Renumber, RenumberAndSwapInBothLists) {
  VxPointList images = Numbers({3, 7});
  VxPointList objects = Numbers({3});
  CDlgRenumberWrapper wrapper;
  // Point 3 exists in both lists and 7 among the images only, so a swap of 3 and 7 finds both
  // partners in just one of the lists.
  wrapper.SetOldId(3);
  wrapper.SetList1(&images);
  wrapper.SetList2(&objects);
  // The dialog is used without DoModal here, so it is initialised by hand after the old number and
  // the lists have been set.
  wrapper.Instance()->Initialize();
  wrapper.Instance()->NumberSpin()->setValue(7);
  // 7 is taken, so a plain renumbering is refused. The swap is still allowed, as it needs a number
  // that is in use.
  EXPECT_FALSE(wrapper.Instance()->OkButton()->isEnabled());
  QTest::mouseClick(wrapper.Instance()->SwapButton(), Qt::LeftButton);
  EXPECT_EQ(wrapper.Instance()->result(), QDialog::Accepted);
  // The points have changed numbers: the one with X = 30 is now 7 and the one with X = 70 is now
  // 3.
  EXPECT_DOUBLE_EQ(images.Find(7)->X, 30.0);
  EXPECT_DOUBLE_EQ(images.Find(3)->X, 70.0);
  EXPECT_NE(objects.Find(3), nullptr);  // one point only: nothing swapped
  EXPECT_EQ(objects.Find(7), nullptr);

  CDlgRenumberWrapper renumber;
  renumber.SetOldId(3);
  renumber.SetList1(&images);
  renumber.SetList2(&objects);
  renumber.DisableSwapButton();
  // Started before DoModal, which blocks until the dialog is closed. The function then runs in the
  // modal loop and finishes it with OK.
  QTimer::singleShot(0, [&renumber] {
    CDlgRenumber* dialog = renumber.Instance();
    EXPECT_FALSE(dialog->SwapButton()->isEnabled());
    // 7 is still in use among the images, so 8 is the first number free in both lists.
    EXPECT_EQ(dialog->GetNewId(), 8u);
    dialog->OkButton()->click();
  });
  EXPECT_EQ(renumber.DoModal(), QDialog::Accepted);
  EXPECT_EQ(renumber.GetNewId(), 8u);
  // One OK renumbers point 3 in both lists. Among the images that is the point with X = 70, which
  // got the number 3 in the swap above, and among the objects still the one with X = 30.
  EXPECT_DOUBLE_EQ(images.Find(8)->X, 70.0);
  EXPECT_DOUBLE_EQ(objects.Find(8)->X, 30.0);
  EXPECT_EQ(objects.Find(3), nullptr);
}

}  // namespace
