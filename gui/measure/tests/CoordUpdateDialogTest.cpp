// The coordinate update dialog over a prepared update object.

#include "core/model/VxCooListUpdateHelper.h"
#include "core/model/VxPointList.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/CDlgCoordUpdate.h"
#include "mfcutil/coordlist/VxCoordListColumns.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Points 1 … 3 at the project; the import brings 2 and 3 elsewhere and a
// new point 4.
struct CoordUpdate : ::testing::Test {
  // Project point n lies at (n, 10n, 0) with accuracies 0.5. Number 2 moves from (2, 20, 0) to (4,
  // 20, 2) and number 3 from (3, 30, 0) to (7, 30, 4), hence two conflicts. The dialog is built
  // after the first step, because that step fills the list of conflicts it shows.
  CoordUpdate() {
    for (unsigned id = 1; id <= 3; ++id) {
      VxPoint* p = project.Add(new VxPoint(id, id, 10.0 * id, 0));
      p->Dx = p->Dy = p->Dz = 0.5;
    }
    helper.GetUpdateList()->Add(new VxPoint(2, 4, 20, 2));
    helper.GetUpdateList()->Add(new VxPoint(3, 7, 30, 4));
    helper.GetUpdateList()->Add(new VxPoint(4, 1, 1, 1));
    EXPECT_EQ(helper.UpdateCooStep1(0.0, 0), 2);
    dialog = std::make_unique<CDlgCoordUpdate>(&helper);
    dialog->OnInitDialog();
    dialog->show();
  }
  // Clicks the check box of the choice column code in the new list's row.
  void Tick(int row, int code) {
    CCoordListCtrl* list = dialog->NewList();
    // The column is looked up by its code, so the click does not depend on the order of the
    // columns. A failed assertion leaves only this helper; the calling test goes on.
    const int column = list->GetFormat().HasEntry(static_cast<eVxPointRWMask>(code));
    ASSERT_GE(column, 0);
    const QRect cell = list->visualRect(list->model()->index(row, column));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  }
  // The order matters: the helper holds a pointer to the project and the dialog one to the helper,
  // and destruction runs in reverse.
  VxPointList project;
  VxCooListUpdateHelper helper{&project};
  std::unique_ptr<CDlgCoordUpdate> dialog;
};

}  // namespace

TEST_F(CoordUpdate, ListsTheConflictsAndAnUntouchedOkKeepsEveryExistingPoint) {
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Bestehende Objektkoordinaten aktualisieren"));
  EXPECT_EQ(dialog->ExistingPoints().Count(), 2);
  EXPECT_EQ(dialog->ExistingList()->GetItemCount(), 2);
  EXPECT_EQ(dialog->NewList()->GetItemCount(), 2);
  // Cancel is the preset choice: of the three flags it alone is set, which is why an untouched OK
  // keeps the existing points.
  for (const VxPoint* p = helper.GetUpdateFailedList()->First(); p; p = static_cast<const VxPoint*>(p->Next()))
    EXPECT_EQ(p->GetFlag() & (VxCoordFlagAkkzept | VxCoordFlagCancel | VxCoordFlagMedian), VxCoordFlagCancel);
  EXPECT_EQ(project.Count(), 4);  // the new number went in with the first step
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(project.Find(2)->X, 2.0);
  EXPECT_DOUBLE_EQ(project.Find(3)->Y, 30.0);
  EXPECT_DOUBLE_EQ(project.Find(3)->Dx, 0.5);
  EXPECT_TRUE(helper.GetUpdateFailedList()->IsEmpty());
  // Points that were kept are recorded among the old values too.
  EXPECT_EQ(helper.GetOldValueList()->Count(), 2);
}

TEST_F(CoordUpdate, AkkzeptThenMedianLeavesMedianAndOkWritesTheMeanWithAccuraciesZero) {
  Tick(0, VxCoordColAkkzept);
  const VxPoint* first = dialog->NewList()->GetItemCoord(0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsFlagSet(VxCoordFlagAkkzept));
  EXPECT_FALSE(first->IsFlagSet(VxCoordFlagCancel));
  // The three choices exclude each other: ticking one clears the one set before.
  Tick(0, VxCoordColMedian);
  EXPECT_EQ(first->GetFlag() & (VxCoordFlagAkkzept | VxCoordFlagCancel | VxCoordFlagMedian), VxCoordFlagMedian);
  // The numbers are noted before OK, since the conflict list is emptied by it.
  const unsigned id = first->GetId();
  Tick(1, VxCoordColAkkzept);
  const unsigned other = dialog->NewList()->GetItemCoord(1)->GetId();
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  const VxPoint* mean = project.Find(id);
  ASSERT_NE(mean, nullptr);
  // The row order is not assumed. Number 2 gives (2 + 4) / 2 = 3, number 3 gives (3 + 7) / 2 = 5.
  const double importedX = id == 2 ? 4.0 : 7.0;
  EXPECT_DOUBLE_EQ(mean->X, (id + importedX) / 2.0);
  EXPECT_EQ(mean->Dx, 0.0);
  EXPECT_EQ(mean->Dz, 0.0);
  const VxPoint* accepted = project.Find(other);
  EXPECT_DOUBLE_EQ(accepted->X, other == 2 ? 4.0 : 7.0);
  EXPECT_EQ(accepted->Dy, 0.0);
  // Number 1 was not imported, so its accuracy stays.
  EXPECT_DOUBLE_EQ(project.Find(1)->Dx, 0.5);
}

TEST_F(CoordUpdate, CancelTouchesNothingAndSelectionsFollowTheNumber) {
  CCoordListCtrl* existing = dialog->ExistingList();
  CCoordListCtrl* incoming = dialog->NewList();
  for (int row = 0; row < 2; ++row) {
    const QRect cell = existing->visualRect(existing->model()->index(row, 0));
    QTest::mouseClick(existing->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_NE(incoming->GetSelCoord(), nullptr);
    EXPECT_EQ(incoming->GetSelCoord()->GetId(), existing->GetItemCoord(row)->GetId());
  }
  const QRect cell = incoming->visualRect(incoming->model()->index(0, 0));
  QTest::mouseClick(incoming->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(existing->GetSelCoord()->GetId(), incoming->GetItemCoord(0)->GetId());

  // A choice is made before cancelling, to show that ticking alone changes nothing in the project.
  Tick(0, VxCoordColAkkzept);
  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_DOUBLE_EQ(project.Find(2)->X, 2.0);
  EXPECT_DOUBLE_EQ(project.Find(3)->X, 3.0);
  EXPECT_EQ(helper.GetUpdateFailedList()->Count(), 2);
  EXPECT_TRUE(helper.GetNewValueList()->IsEmpty());
}
