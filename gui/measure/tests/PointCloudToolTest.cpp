// The point cloud tool: spacing statistics, nearest neighbours on one and
// on several workers, the two removals with their undo, and the thinning
// dialog over it.

#include "core/base/VxParallelFor.h"
#include "core/model/VxPointList.h"
#include "gui/measure/CDlgCoordTools.h"
#include "gui/measure/CVxDeltaSpin.h"
#include "gui/measure/VxPointCloudTool.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

// Ids run from 1 with z changing fastest. With two or more points along some axis, each point's
// nearest neighbour is exactly one spacing away, which gives the tests exact expected values.
std::unique_ptr<VxPointList> Grid(int nx, int ny, int nz, double spacing = 1.0) {
  auto list = std::make_unique<VxPointList>();
  unsigned id = 1;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      for (int k = 0; k < nz; ++k) list->Add(new VxPoint(id++, i * spacing, j * spacing, k * spacing));
  return list;
}

// The fixed seed makes failures repeatable on one build. The order in which the three coordinates
// are drawn is left open by the language, so tests must compute their expectations from the list
// itself, not from stored numbers.
std::unique_ptr<VxPointList> RandomCloud(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
  auto list = std::make_unique<VxPointList>();
  for (int i = 0; i < n; ++i) list->Add(new VxPoint(i + 1, coordinate(random), coordinate(random), coordinate(random)));
  return list;
}

// Compares each point with all others, slow but independent of the tool's search. Entry i belongs
// to the i-th point in list order, the index GetNearestDistance takes; a point with no other stays
// at infinity.
std::vector<double> BruteForceNearest(const VxPointList& list) {
  std::vector<const VxPoint*> points;
  for (const VxPoint* p = list.First(); p; p = static_cast<const VxPoint*>(p->Next())) points.push_back(p);
  std::vector<double> nearest(points.size(), std::numeric_limits<double>::infinity());
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = 0; j < points.size(); ++j)
      if (i != j)
        nearest[i] = std::min(
            nearest[i], std::sqrt(std::pow(points[i]->X - points[j]->X, 2) + std::pow(points[i]->Y - points[j]->Y, 2) +
                                  std::pow(points[i]->Z - points[j]->Z, 2)));
  return nearest;
}

// Keeps list order, so a comparison checks where restored points end up as well as which ones
// remain.
std::vector<unsigned> Ids(const VxPointList& list) {
  std::vector<unsigned> ids;
  for (const VxPoint* p = list.First(); p; p = static_cast<const VxPoint*>(p->Next())) ids.push_back(p->GetId());
  return ids;
}

// Counts the cloud's announcements.
struct Announcements : VxObserver {
  explicit Announcements(VxPointList* list) : VxObserver(list) {}
  void Notify(VxNotifyEvent* event) override {
    // A change without an object concerns the list as a whole, one with an object just that point.
    if (event->GetKind() == eVxNotifyChanged && event->GetObject() == nullptr) ++wholeList;
    ++all;
  }
  int wholeList = 0;
  int all = 0;
};

}  // namespace

TEST(PointCloudTool, GridOfSpacingOneAndItsThresholds) {
  auto cloud = Grid(4, 4, 3);
  VxPointCloudTool tool(cloud.get());
  ASSERT_TRUE(tool.Analyze());
  EXPECT_EQ(tool.GetNbrPoints(), 48);
  EXPECT_DOUBLE_EQ(tool.GetMinDistance(), 1.0);
  EXPECT_DOUBLE_EQ(tool.GetMaxDistance(), 1.0);
  EXPECT_DOUBLE_EQ(tool.GetMeanDistance(), 1.0);
  // With all distances equal both proposals collapse: (mean - smallest) / 2 = 0 and (mean +
  // largest) / 2 = 1.
  EXPECT_DOUBLE_EQ(tool.GetCrowdedThreshold(), 0.0);
  EXPECT_DOUBLE_EQ(tool.GetIsolatedThreshold(), 1.0);
}

TEST(PointCloudTool, NeighboursEqualABruteForceSearchOnOneAndFourWorkers) {
  auto cloud = RandomCloud(700, 17);
  const std::vector<double> expected = BruteForceNearest(*cloud);
  for (int workers : {1, 4}) {
    VxPointCloudTool tool(cloud.get());
    tool.SetWorkerCount(workers);
    ASSERT_TRUE(tool.Analyze());
    // The small tolerance allows for rounding, since the two searches may form the root
    // differently. ASSERT stops at the first wrong point instead of reporting hundreds.
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_NEAR(tool.GetNearestDistance(i), expected[i], 1e-12) << "point " << i << " on " << workers;
    EXPECT_EQ(tool.GetRunSizes().size(), workers == 1 ? 1u : 4u);
  }
}

TEST(PointCloudTool, RunsOfAtLeastFiftyAndTheWorkerCountRestored) {
  auto cloud = RandomCloud(120, 3);
  // A count different from the tool's 4, so that a missing restore would show up afterwards.
  VxSetParallelCount(3);
  VxPointCloudTool tool(cloud.get());
  tool.SetWorkerCount(4);
  ASSERT_TRUE(tool.Analyze());
  // Four runs would get 30 points each, below the minimum of 50; 120 points allow only two runs,
  // of 60.
  EXPECT_EQ(tool.GetRunSizes(), (std::vector<std::size_t>{60, 60}));
  EXPECT_EQ(VxGetParallelCount(), 3);
  // The count is shared by the process, so it must not stay at 3 for later tests.
  VxSetParallelCount(0);
}

TEST(PointCloudTool, RepeatedRemovalRestoresFirstAndRestorePutsBackLast) {
  // A row at spacing 1, one point 3 away and one 10 away.
  auto cloud = std::make_unique<VxPointList>();
  for (unsigned i = 1; i <= 5; ++i) cloud->Add(new VxPoint(i, i, 0, 0));
  cloud->Add(new VxPoint(6, 8, 0, 0));
  cloud->Add(new VxPoint(7, 18, 0, 0));
  Announcements announcements(cloud.get());
  VxPointCloudTool tool(cloud.get());
  // Nearest distances are now 1 for points 1 to 5, 3 for point 6 (from 5 at x = 5) and 10 for
  // point 7 (from 6 at x = 8).
  ASSERT_TRUE(tool.Analyze());
  EXPECT_EQ(tool.RemoveIsolatedPoints(5.0), 1);  // point 7 (10 away)
  EXPECT_EQ(Ids(*cloud), (std::vector<unsigned>{1, 2, 3, 4, 5, 6}));
  // The 2 proves the restore: with point 7 still held from the first removal, only point 6 would
  // have been counted.
  EXPECT_EQ(tool.RemoveIsolatedPoints(2.5), 2);  // 7 back first, then 6 and 7
  EXPECT_EQ(Ids(*cloud), (std::vector<unsigned>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Ids(tool.GetIsolatedList()), (std::vector<unsigned>{6, 7}));
  // The second call puts a point back and takes two out, yet observers hear of it once.
  EXPECT_EQ(announcements.all, 2);  // one announcement per removal
  EXPECT_EQ(announcements.wholeList, 2);
  // Threshold 0 removes every point with a neighbour.
  EXPECT_EQ(tool.RemoveIsolatedPoints(0.0), 7);
  EXPECT_TRUE(cloud->IsEmpty());
  tool.Restore();
  EXPECT_EQ(cloud->Count(), 7);
  EXPECT_TRUE(tool.GetIsolatedList().IsEmpty());
}

TEST(PointCloudTool, CoincidentPairLeavesTheStatisticsAndGoesWithTheCrowded) {
  auto cloud = std::make_unique<VxPointList>();
  cloud->Add(new VxPoint(1, 0, 0, 0));
  cloud->Add(new VxPoint(2, 0, 0, 0));
  cloud->Add(new VxPoint(3, 5, 0, 0));
  VxPointCloudTool tool(cloud.get());
  ASSERT_TRUE(tool.Analyze());
  // The pair's distance of 0 is left out; only point 3, 5 away from both, enters the figures.
  EXPECT_DOUBLE_EQ(tool.GetMinDistance(), 5.0);
  EXPECT_DOUBLE_EQ(tool.GetMaxDistance(), 5.0);
  // The threshold itself counts: a distance of 0 is removed at threshold 0.
  EXPECT_EQ(tool.RemoveCrowdedPoints(0.0), 2);
  EXPECT_EQ(Ids(*cloud), (std::vector<unsigned>{3}));
  // A point the other removal holds stays where it is.
  EXPECT_EQ(tool.RemoveIsolatedPoints(0.0), 1);
  EXPECT_EQ(tool.GetCrowdedList().Count(), 2);
}

TEST(PointCloudTool, APointWithoutFiniteCoordinatesHasNoNeighbour) {
  auto cloud = Grid(3, 1, 1);
  cloud->Add(new VxPoint(9, std::nan(""), 0, 0));
  cloud->Add(new VxPoint(10, 0, HUGE_VAL, 0));
  VxPointCloudTool tool(cloud.get());
  ASSERT_TRUE(tool.Analyze());
  // Such points are counted, though they add nothing to the distances.
  EXPECT_EQ(tool.GetNbrPoints(), 5);
  EXPECT_DOUBLE_EQ(tool.GetMaxDistance(), 1.0);
  // Index 3 is point 9, the first after the grid's three. A negative distance marks a point
  // without a neighbour.
  EXPECT_LT(tool.GetNearestDistance(3), 0.0);
  // A negative distance lies below even threshold 0, so points 9 and 10 stay while the three grid
  // points go.
  EXPECT_EQ(tool.RemoveIsolatedPoints(0.0), 3);
  EXPECT_EQ(Ids(*cloud), (std::vector<unsigned>{9, 10}));
}

TEST(PointCloudTool, EmptySingleAndCoincidentCloudsGiveZerosNeverNaN) {
  VxPointCloudTool none(nullptr);
  EXPECT_FALSE(none.Analyze());
  EXPECT_EQ(none.RemoveCrowdedPoints(1.0), 0);
  VxPointList empty;
  VxPointCloudTool emptyTool(&empty);
  EXPECT_FALSE(emptyTool.Analyze());
  EXPECT_EQ(emptyTool.RemoveIsolatedPoints(0.0), 0);
  // One point has no neighbour and three coincident ones have only distances of 0. Either way no
  // distance is left to average, and the results must be 0, not 0 / 0. The comparison below would
  // catch a NaN, as it equals nothing.
  for (int n : {1, 3}) {
    VxPointList same;
    for (int i = 0; i < n; ++i) same.Add(new VxPoint(i + 1, 2, 2, 2));
    VxPointCloudTool tool(&same);
    ASSERT_TRUE(tool.Analyze());
    for (double value : {tool.GetMeanDistance(), tool.GetMinDistance(), tool.GetMaxDistance(),
                         tool.GetCrowdedThreshold(), tool.GetIsolatedThreshold()})
      EXPECT_EQ(value, 0.0) << n;
  }
}

// ---- the thinning dialog

namespace {

// The dialog exists once per process, so the destructor closes it and delivers its pending
// deletion before the next test. It runs after the test body's locals are gone, so a dialog left
// open has already lost its cloud by then.
struct CoordToolsDialog : ::testing::Test {
  ~CoordToolsDialog() override {
    CloseCoordToolsDialog();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A row of 10 at spacing 1 and two points 4 and 10 beyond.
  static std::unique_ptr<VxPointList> Row() {
    auto cloud = std::make_unique<VxPointList>();
    for (unsigned i = 1; i <= 10; ++i) cloud->Add(new VxPoint(i, i, 0, 0));
    cloud->Add(new VxPoint(11, 14, 0, 0));
    cloud->Add(new VxPoint(12, 24, 0, 0));
    return cloud;
  }
};

}  // namespace

TEST_F(CoordToolsDialog, ProposalsLabelsAndClampedSpins) {
  auto cloud = Row();
  CDlgCoordTools* dialog = ShowCoordToolsDialog(cloud.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ShowCoordToolsDialog(cloud.get()), dialog);  // one per process
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Punktwolke bearbeiten / ausdünnen"));
  EXPECT_EQ(dialog->CountText()->text(), QStringLiteral("12"));
  // Distances: ten times 1, 4 (twice: 10 to 11 and 11 to 10)... 11's nearest is 10 at 4, 12's is 11 at 10.
  EXPECT_EQ(dialog->MinText()->text(), QStringLiteral("1.0000"));
  EXPECT_EQ(dialog->MaxText()->text(), QStringLiteral("10.0000"));
  // 24 / 12 = 2, which makes the proposals (2 + 10) / 2 = 6 and (2 - 1) / 2 = 0.5. The fields show
  // them with three decimals, the labels with four.
  const double mean = (10.0 + 4.0 + 10.0) / 12.0;
  EXPECT_EQ(dialog->MeanText()->text(), QString::asprintf("%.4f", mean));
  EXPECT_EQ(dialog->IsolatedEdit()->text(), QString::asprintf("%.3f", (mean + 10.0) / 2.0));
  EXPECT_EQ(dialog->CrowdedEdit()->text(), QString::asprintf("%.3f", (mean - 1.0) / 2.0));
  EXPECT_EQ(dialog->IsolatedLabel()->text(),
            QStringLiteral("Punkte entfernen die weiter als %1 von anderen Punkten entfernt sind.")
                .arg(QString::asprintf("%.4f", (mean + 10.0) / 2.0)));
  EXPECT_TRUE(dialog->IsolatedResult()->text().isEmpty());

  // Typing rewrites the label; the arrows step by the mean within 0 … largest.
  dialog->IsolatedEdit()->setText(QStringLiteral("9.5"));
  // Qt does not treat setText as typing and sends no textEdited, so the handler is called
  // directly.
  dialog->OnIsolatedEdited();
  EXPECT_TRUE(dialog->IsolatedLabel()->text().contains(QStringLiteral("9.5000")));
  // A negative delta raises the value: 9.5 + 2 would be 11.5 and is held at the largest distance,
  // 10, where the further steps leave it.
  for (int i = 0; i < 3; ++i) emit dialog->IsolatedSpin()->deltaPos(-1);
  EXPECT_DOUBLE_EQ(dialog->IsolatedThreshold(), 10.0);
  EXPECT_EQ(dialog->IsolatedEdit()->text(), QStringLiteral("10.000"));
  // A positive delta lowers it: 0.5 - 2 is already below the range, so the first step ends at 0.
  for (int i = 0; i < 20; ++i) emit dialog->CrowdedSpin()->deltaPos(1);
  EXPECT_DOUBLE_EQ(dialog->CrowdedThreshold(), 0.0);
  EXPECT_TRUE(dialog->CrowdedLabel()->text().contains(QStringLiteral("0.0000")));
}

TEST_F(CoordToolsDialog, RemovalsThenCancelRestoreTheCountWithTheRestoredLast) {
  auto cloud = Row();
  CDlgCoordTools* dialog = ShowCoordToolsDialog(cloud.get());
  // No handler is called here: the removal reads its threshold from the field's text at the click.
  dialog->IsolatedEdit()->setText(QStringLiteral("4"));
  QTest::mouseClick(dialog->RemoveIsolatedButton(), Qt::LeftButton);
  // Point 11 is exactly 4 away and goes along with point 12, so a distance equal to the threshold
  // counts as isolated.
  EXPECT_EQ(dialog->IsolatedResult()->text(), QStringLiteral("Es wurden 2 Punkte entfernt."));
  EXPECT_EQ(cloud->Count(), 10);
  dialog->CrowdedEdit()->setText(QStringLiteral("1"));
  QTest::mouseClick(dialog->RemoveCrowdedButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->CrowdedResult()->text(), QStringLiteral("Es wurden 10 Punkte entfernt."));
  EXPECT_TRUE(cloud->IsEmpty());
  // The raw pointer must not be used after the deletion below; the QPointer can still be asked.
  QPointer<CDlgCoordTools> watch(dialog);
  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());
  EXPECT_EQ(cloud->Count(), 12);
  // The cloud was empty, so the order shows how Cancel restores: first the isolated points 11 and
  // 12, then the crowded ones, each group in its old order.
  EXPECT_EQ(Ids(*cloud), (std::vector<unsigned>{11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(CoordToolsDialog, OkKeepsTheRemovals) {
  auto cloud = Row();
  CDlgCoordTools* dialog = ShowCoordToolsDialog(cloud.get());
  // Only point 12 reaches 10, so one of the 12 points goes.
  dialog->IsolatedEdit()->setText(QStringLiteral("10"));
  dialog->OnRemoveIsolated();
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(GetCoordToolsDialog(), nullptr);
  EXPECT_EQ(cloud->Count(), 11);
}

TEST_F(CoordToolsDialog, AnEmptyListShowsDashesAndDisablesTheRemovals) {
  VxPointList empty;
  CDlgCoordTools* dialog = ShowCoordToolsDialog(&empty);
  for (QLabel* stat : {dialog->CountText(), dialog->MeanText(), dialog->MinText(), dialog->MaxText()})
    EXPECT_EQ(stat->text(), QStringLiteral("-"));
  EXPECT_TRUE(dialog->IsolatedLabel()->text().contains(QStringLiteral("als - von")));
  // The element type is spelled out because buttons, fields and spins have different pointer
  // types, from which none could be deduced.
  for (QWidget* control : std::initializer_list<QWidget*>{dialog->RemoveIsolatedButton(), dialog->RemoveCrowdedButton(),
                                                          dialog->IsolatedEdit(), dialog->CrowdedEdit(),
                                                          dialog->IsolatedSpin(), dialog->CrowdedSpin()})
    EXPECT_FALSE(control->isEnabled());
}

TEST_F(CoordToolsDialog, AChangeFromOutsideOrTheListsEndEndsTheDialog) {
  {
    auto cloud = Row();
    CDlgCoordTools* dialog = ShowCoordToolsDialog(cloud.get());
    dialog->IsolatedEdit()->setText(QStringLiteral("10"));
    dialog->OnRemoveIsolated();
    // A point selected elsewhere changes nothing of the make-up.
    cloud->NotifyChanged(cloud->First(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(GetCoordToolsDialog(), dialog);
    // Points deleted in a 3-D view: the dialog ends as OK does.
    cloud->SetNotify(false);
    // Subtract only unlinks the point and hands it back; deleting it is up to the caller.
    delete cloud->Subtract(cloud->First());
    cloud->SetNotify(true);
    cloud->NotifyChanged(nullptr, nullptr);
    // Lets the dialog react through the event loop; the deletion it then requests needs the
    // separate delivery below, as processEvents does not carry it out here.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(GetCoordToolsDialog(), nullptr);
    // 12 less point 12 removed by the dialog and one deleted outside. A restore, as on Cancel,
    // would have given 11.
    EXPECT_EQ(cloud->Count(), 10);
  }
  {
    auto cloud = Row();
    CDlgCoordTools* dialog = ShowCoordToolsDialog(cloud.get());
    dialog->CrowdedEdit()->setText(QStringLiteral("1"));
    dialog->OnRemoveCrowded();
    // Ten points are held by the removal at this moment, and there is no list left to restore them
    // to.
    cloud.reset();  // the list goes while the dialog is open
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(GetCoordToolsDialog(), nullptr);
  }
}

TEST_F(CoordToolsDialog, OpenedFromAModalDialogItBelongsToIt) {
  auto cloud = Row();
  // Declared after the cloud and so destroyed before it: the modal dialog takes the tool's dialog,
  // its child, with it while the list still exists.
  QDialog modal;
  QPointer<CDlgCoordTools> opened;
  QWidget* parent = nullptr;
  // exec blocks until the dialog ends, so the steps are queued to run inside its loop. They may
  // capture locals by reference because exec returns only after the reject at their end.
  QTimer::singleShot(0, &modal, [&] {
    opened = ShowCoordToolsDialog(cloud.get());
    parent = opened->parentWidget();
    opened->IsolatedEdit()->setText(QStringLiteral("4"));
    QTest::mouseClick(opened->RemoveIsolatedButton(), Qt::LeftButton);
    modal.reject();
  });
  modal.exec();
  EXPECT_EQ(parent, &modal);
  // Points 11 and 12 stay removed: rejecting the modal dialog does not cancel the one it owns.
  EXPECT_EQ(cloud->Count(), 10);
  // reject only hides the modal dialog, so its child lives on until the modal object itself is
  // destroyed.
  ASSERT_FALSE(opened.isNull());
  // Despite its parent it is a window of its own, not a widget embedded in the modal dialog.
  EXPECT_TRUE(opened->isWindow());
}
