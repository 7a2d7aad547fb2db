// The forward-intersection check of a project's measurements: the logic on
// the sample project (examples/small-block: four oriented photos, exact
// measurements) and its window.

#include "compute/project/VxProject.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui2/VxRegisterGui2.h"
#include "gui2/check/CDlgFixVWS.h"
#include "gui2/check/VxFixVwsCheck.h"
#include "gui2/tests/Gui2TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One image measurement: photo, point, image coordinates.
using ImoRow = std::tuple<unsigned int, unsigned int, double, double>;

// Rows come out in photo order, then list order, with exact coordinates. Comparing two results
// with == therefore notices a reordered list or a slightly moved point as well as a lost or added
// one.
std::vector<ImoRow> Measurements(VxProject& project) {
  std::vector<ImoRow> rows;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next())
    for (const VxPoint* p = photo->FirstImo(); p; p = p->Next())
      rows.emplace_back(photo->GetId(), p->GetId(), p->X, p->Y);
  return rows;
}

// The set drops order and duplicates, for checks that only ask which numbers a photo holds.
std::set<unsigned int> IdsOf(VxPhoto* photo) {
  std::set<unsigned int> ids;
  for (const VxPoint* p = photo->FirstImo(); p; p = p->Next()) ids.insert(p->GetId());
  return ids;
}

// Stands for the target detection: two coded targets per photo, seen in
// that photo only (150 and 2000 plus the photo's id).
void AddTwoTargets(VxPhoto* photo) {
  // Photo 1 gets 151 and 2001. The two bases lie far apart so that an upper bound such as 1000
  // keeps the first target and drops the second.
  for (unsigned int id : {150u + photo->GetId(), 2000u + photo->GetId()}) {
    VxPoint target(id, 1.0, 2.0, 0.0);
    target.SetPhotoId(photo->GetId());
    photo->GetImoList()->Add(target);
  }
}

class FixVwsCheck : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests may use the first photo
  // and its measurements without checking again.
  void SetUp() override {
    ASSERT_GT(m_Project.Read(VEXA_SOURCE_DIR "/examples/small-block/small-block.pro"), 0);
    ASSERT_GE(m_Project.GetPhotoList()->Count(), 4);
    ASSERT_GT(m_Project.FirstPhoto()->CountImo(), 0);
  }
  // Moves point id's measurement in the first photo by 50 pixels.
  void Corrupt(unsigned int id) {
    VxPhoto* photo = m_Project.FirstPhoto();
    VxPoint* p = photo->FindImo(id);
    // This leaves only Corrupt when it fails; the calling test goes on, with the measurement
    // unchanged.
    ASSERT_NE(p, nullptr);
    p->X += 50 * photo->GetPixelSize();
  }
  // Each test gets a new fixture and reads the project again, so a test may damage it freely.
  VxProject m_Project;
};

TEST_F(FixVwsCheck, RemovesTheBadMeasurementAndCountsTheRest) {
  Corrupt(3);
  VxFixVwsCheck check(&m_Project);
  const VxFixVwsCheck::Counts counts = check.Run({});
  // Losing one ray does not cost the point: point 3 is still intersected from its other photos and
  // counts as working.
  EXPECT_EQ(counts.working, m_Project.GetCooList()->Count());
  EXPECT_EQ(counts.failed, 0);
  EXPECT_EQ(counts.removed, 1);
  EXPECT_EQ(check.RemovedImos().Count(), 1);
  EXPECT_EQ(m_Project.FirstPhoto()->FindImo(3), nullptr);
  EXPECT_EQ(check.NewPoints().Count(), counts.working);
}

// Cancel after two runs with targets and a number filter: every photo's
// measurement list is as it was, added targets and filtered ones alike.
TEST_F(FixVwsCheck, CancelAfterTwoRunsRestoresEveryList) {
  Corrupt(3);
  // Taken after Corrupt, so Cancel has to bring back the shifted coordinate too, not the one in
  // the sample file.
  const std::vector<ImoRow> before = Measurements(m_Project);
  VxFixVwsCheck check(&m_Project);
  check.SetTargetLoader(&AddTwoTargets);
  VxFixVwsCheck::Options options;
  options.loadTargets = true;
  // The bounds 2 to 1000 drop point 1 and the 2000 target but keep the 150 target, so the first
  // run both adds and removes measurements.
  options.lowestId = 2;
  options.highestId = 1000;
  check.Run(options);
  EXPECT_EQ(IdsOf(m_Project.FirstPhoto()).count(1), 0u);
  EXPECT_EQ(IdsOf(m_Project.FirstPhoto()).count(150 + m_Project.FirstPhoto()->GetId()), 1u);
  options.limit = 0.5;
  options.removeTwoPhotoPoints = true;
  check.Run(options);
  // Without this difference the comparison after Cancel would prove nothing.
  EXPECT_NE(Measurements(m_Project), before);
  // One call undoes both runs, back to the state before the first.
  check.Cancel();
  EXPECT_EQ(Measurements(m_Project), before);
  EXPECT_EQ(check.NewPoints().Count(), 0);
  // The photos' indexes follow the restored lists.
  VxPhoto* photo = m_Project.FirstPhoto();
  ASSERT_NE(photo->GetSortHelperImo()->GetList(), nullptr);
  // Comparing pointers shows that the index leads to the element now in the list, not to one from
  // before the restore.
  EXPECT_EQ(photo->FindSortedImo(1), photo->FindImo(1));
}

// The number filter: only with the targets, unsigned bounds, 0 for none.
TEST_F(FixVwsCheck, NumberFilterActsOnlyWithTheTargets) {
  // In the second row the targets stay although only one photo sees them, so a lone ray is no
  // reason for removal. With bounds 2 and 5, targets such as 151 and 2001 fall to the upper bound.
  const struct {
    bool targets;
    int lowest, highest;
    std::set<unsigned int> expected;  // of the first photo after the run; 150, 2000: its targets
  } cases[] = {
      {true, 100, 0, {150, 2000}},
      {true, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 150, 2000}},
      {false, 2, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {true, 2, 5, {2, 3, 4, 5}},
      {true, 0, 1000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 150}},
      {true, -1, 0, {}},  // unsigned: every number is below it
  };
  for (const auto& c : cases) {
    // Run changes the measurements, so each case reads its own project.
    VxProject project;
    ASSERT_GT(project.Read(VEXA_SOURCE_DIR "/examples/small-block/small-block.pro"), 0);
    // Must be read before Run, which may remove some of these numbers.
    std::set<unsigned int> present = IdsOf(project.FirstPhoto());
    VxFixVwsCheck check(&project);
    check.SetTargetLoader(&AddTwoTargets);
    VxFixVwsCheck::Options options;
    options.loadTargets = c.targets;
    options.lowestId = c.lowest;
    options.highestId = c.highest;
    check.Run(options);
    const unsigned int photoId = project.FirstPhoto()->GetId();
    std::set<unsigned int> expected;
    for (unsigned int id : c.expected)
      if (id >= 150)
        expected.insert(id + photoId);
      else if (present.count(id))
        expected.insert(id);
    EXPECT_EQ(IdsOf(project.FirstPhoto()), expected) << c.lowest << " " << c.highest;
  }
}

TEST_F(FixVwsCheck, AcceptAddsOnlyNewPoints) {
  VxPointList* coo = m_Project.GetCooList();
  const int count = coo->Count();
  VxPoint* five = coo->Find(5u);
  VxPoint* six = coo->Find(6u);
  ASSERT_TRUE(five && six);
  // A copy, because the element itself is deleted next.
  const VxPoint original5 = *five;
  delete coo->Subtract(five);
  delete coo->Subtract(six);
  VxPoint* one = coo->Find(1u);
  // A value no intersection would give, so an overwritten point would show.
  one->X = 12345.0;
  VxFixVwsCheck check(&m_Project);
  check.Run({});
  EXPECT_EQ(check.Accept(), 2);
  EXPECT_EQ(coo->Count(), count);
  EXPECT_EQ(coo->Find(1u)->X, 12345.0);  // existing points keep their coordinates
  ASSERT_NE(coo->Find(5u), nullptr);
  EXPECT_NEAR(coo->Find(5u)->X, original5.X, 1e-3);
  // Sorted by id.
  unsigned int last = 0;
  // Strictly rising numbers also rule out duplicates. Points 5 and 6 appended at the end would
  // fail here.
  for (const VxPoint* p = coo->First(); p; p = p->Next()) {
    EXPECT_GT(p->GetId(), last);
    last = p->GetId();
  }
}

class FixVwsWindow : public FixVwsCheck {};

TEST_F(FixVwsWindow, LimitArrowsStopAtOneTenthButATypedLimitStays) {
  CDlgFixVWS dialog(&m_Project);
  EXPECT_EQ(dialog.LimitEdit()->text(), "1.0 Pixel");
  EXPECT_EQ(dialog.ResultText(0), "-");
  EXPECT_FALSE(dialog.ResultsEnabled());
  dialog.LimitEdit()->setText("0.05");
  dialog.RunButton()->click();
  // Compared exactly: the typed value is neither raised to 0.1 nor rounded.
  EXPECT_EQ(dialog.GetLimit(), 0.05);
  EXPECT_TRUE(dialog.ResultsEnabled());
  EXPECT_EQ(dialog.ResultText(0), QString::number(m_Project.GetCooList()->Count()));
  dialog.LimitEdit()->setText("0.05");
  // From 0.05 the down arrow goes up to 0.1, the floor for the arrows.
  dialog.LimitDown()->click();
  EXPECT_DOUBLE_EQ(dialog.GetLimit(), 0.1);
  dialog.LimitDown()->click();
  EXPECT_DOUBLE_EQ(dialog.GetLimit(), 0.1);
  dialog.LimitUp()->click();
  EXPECT_NEAR(dialog.GetLimit(), 0.2, 1e-12);
  EXPECT_EQ(dialog.LimitEdit()->text(), "0.2 Pixel");
  dialog.reject();
}

TEST_F(FixVwsWindow, BoundsStoredOnOkAsLastRead) {
  const VxSettingsKey key(kVexaUserKey);
  // These settings outlive the dialog, so known values are written first, whatever an earlier run
  // left.
  key.Write("VwsCheckMinId", 7);
  key.Write("VwsCheckMaxId", 90);
  {
    CDlgFixVWS dialog(&m_Project);
    EXPECT_EQ(dialog.LowestEdit()->text(), "7");
    EXPECT_EQ(dialog.HighestEdit()->text(), "90");
    dialog.LowestEdit()->setText("1");
    dialog.HighestEdit()->setText("2");
    dialog.accept();  // without a run: the values read at the opening
  }
  // Start values that differ from the expected ones, so a Read that fills nothing is noticed.
  int lowest = -1, highest = -1;
  key.Read("VwsCheckMinId", lowest);
  key.Read("VwsCheckMaxId", highest);
  EXPECT_EQ(lowest, 7);
  EXPECT_EQ(highest, 90);
  {
    CDlgFixVWS dialog(&m_Project);
    dialog.LowestEdit()->setText("3");
    dialog.HighestEdit()->setText("40");
    // The run is what takes over the typed bounds; accept then stores 3 and 40.
    dialog.RunButton()->click();
    dialog.accept();
  }
  key.Read("VwsCheckMinId", lowest);
  key.Read("VwsCheckMaxId", highest);
  EXPECT_EQ(lowest, 3);
  EXPECT_EQ(highest, 40);
}

TEST_F(FixVwsWindow, EscapeCancelsAndRestores) {
  Corrupt(3);
  const std::vector<ImoRow> before = Measurements(m_Project);
  CDlgFixVWS dialog(&m_Project);
  dialog.RunButton()->click();
  EXPECT_NE(Measurements(m_Project), before);
  // QDialog calls reject on Escape, so this takes the same path as the key.
  dialog.reject();
  EXPECT_EQ(Measurements(m_Project), before);
}

// The program reaches the window through the slot the library fills.
TEST_F(FixVwsWindow, RegisteredEntryOpensTheWindow) {
  VxRegisterGui2({});
  ASSERT_TRUE(VxLaunch::RunDlgFixImoUsingVWS.IsSet());
  VxMeasureGUI measure;
  measure.SetProject(&m_Project);
  QString title;
  // Set up before the launch, because that call blocks in the modal window's event loop. The timer
  // fires inside that loop, notes the title and closes the window, which lets the call return.
  QTimer::singleShot(100, [&] {
    if (QWidget* window = QApplication::activeModalWidget()) {
      title = window->windowTitle();
      window->close();
    }
  });
  // True although the window was closed and not accepted, so the result does not tell whether the
  // user confirmed.
  EXPECT_TRUE(VxLaunch::RunDlgFixImoUsingVWS(&measure));
  EXPECT_EQ(title, QString::fromUtf8("Messungen und Objektpunkte überprüfen"));
}

}  // namespace
