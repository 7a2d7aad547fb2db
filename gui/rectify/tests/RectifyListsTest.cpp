// The rectification plane, definition-line, constraint and spatial plane
// lists and their combo boxes as widgets (offscreen): columns by format,
// filters, decimals from the real font, check-box clicks, edits committed
// in place, row deletions, and what the lists tell the other observers of
// their model lists (renames, removals before the element is gone).

#include "core/base/VxFilter.h"
#include "core/geometry/VxPlane.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"
#include "core/model/VxVxspParallelDef.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/rectify/CSipListComboBox.h"
#include "gui/rectify/CSipListCtrl.h"
#include "gui/rectify/CVxspConstraintCtrl.h"
#include "gui/rectify/CVxspDefLineCtrl.h"
#include "gui/rectify/CVxspListCtrl.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

template <class Ctrl>
class Shown : public Ctrl {
 public:
  using Ctrl::InplaceEditEnd;
  using Ctrl::NotifyCheckboxClicked;
  using Ctrl::NotifyInplaceEditStart;
  using Ctrl::SortColumn;
  void Start() {
    this->resize(900, 300);
    this->show();
    this->DoInitialUpdate();
    QApplication::processEvents();
  }
  std::string Text(int row, int column) {
    std::string text;
    this->GetItemTextEx(row, column, text);
    return text;
  }
  QStringList Headers() const {
    QStringList headers;
    for (int c = 0; c < this->model()->columnCount(); ++c)
      headers << this->model()->headerData(c, Qt::Horizontal).toString();
    return headers;
  }
  QPoint Cell(int row, int column) const { return this->visualRect(this->model()->index(row, column)).center(); }
  // A click that is never taken as the second half of a double click.
  void Click(int row, int column) {
    QTest::mouseClick(this->viewport(), Qt::LeftButton, {}, Cell(row, column),
                      QApplication::doubleClickInterval() + 10);
  }
  // Two clicks on a cell open its editor; the text replaces its content.
  bool Edit(int row, int column, const char* text) {
    Click(row, column);
    Click(row, column);
    auto* edit = qobject_cast<QLineEdit*>(this->GetInplaceEditor());
    if (edit == nullptr) return false;
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    return true;
  }
  // Selects the row and deletes it with the Delete key, without a question.
  void DeleteRow(int row) {
    this->SetDeleteMode(CListCtrlEx::eDelete);
    Click(row, 0);
    QTest::keyClick(this, Qt::Key_Delete);
    QApplication::processEvents();
  }
};

// What a list tells its other observers.
class Recorder : public VxObserver {
 public:
  explicit Recorder(VxStandardNotifier* notifier) : VxObserver(notifier) {}
  std::vector<std::pair<int, void*>> events;
  int Count(int kind) const {
    int n = 0;
    for (const auto& e : events) n += e.first == kind;
    return n;
  }

 protected:
  void Notify(VxNotifyEvent* event) override { events.emplace_back(event->GetKind(), event->GetObject()); }
};

// A dialog holding an element: on its removal it reads the element (a
// sanitizer build fails when it is already deleted) and lets go of it.
template <class Element>
class Holder : public VxObserver {
 public:
  Holder(VxStandardNotifier* notifier, Element* held) : VxObserver(notifier), m_pHeld(held) {}
  Element* m_pHeld;
  std::string m_LastName;

 protected:
  void Notify(VxNotifyEvent* event) override {
    if (event->GetKind() != eVxNotifySubtracted || event->GetObject() != m_pHeld) return;
    m_LastName = static_cast<const char*>(m_pHeld->GetName());
    m_pHeld = nullptr;
  }
};

class RefuseAll : public VxFilter {
 public:
  unsigned int Test(const VxObject*) const override { return 0; }
};

VxVxspTrafo* AddPlane(VxVxspTrafoList& planes, unsigned id, const char* name, bool active) {
  auto* plane = new VxVxspTrafo;
  plane->SetId(id);
  plane->SetName(name);
  plane->SetActive(active);
  const double xy[4][2] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
  for (int i = 0; i < 4; ++i) plane->GetRegion().AddPoint(VxPoint(i + 1, xy[i][0], xy[i][1], 0));
  return planes.Add(plane);
}

TEST(RectifyLists, PlaneListColumnsByFormatAndFilter) {
  VxVxspTrafoList planes;
  AddPlane(planes, 1, "Nord", true);
  AddPlane(planes, 2, "Süd", false);
  Shown<CVxspListCtrl> list;
  list.Start();
  EXPECT_EQ(list.GetColumnCount(), 0);  // no format: no columns
  const eVxVxspDispFormat copyBorder[] = {VxVxspDispId, VxVxspDispComment, VxVxspDispEnd};
  list.SetFormat(copyBorder);
  list.SetVxspList(&planes);
  list.RebuildList(1);
  EXPECT_EQ(list.Headers(), QStringList({"Nr.", "Kommentar"}));
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.Text(1, 1), "Süd");
  // The bounds dialog's format shows with the next rebuild of the header.
  const eVxVxspDispFormat bounds[] = {VxVxspDispId, VxVxspDispActive, VxVxspDispComment, VxVxspDispEnd};
  list.SetFormat(bounds);
  EXPECT_EQ(list.Headers(), QStringList({"Nr.", "Kommentar"}));
  list.RebuildList(1);
  EXPECT_EQ(list.Headers(), QStringList({"Nr.", "Aktiv", "Kommentar"}));
  EXPECT_EQ(list.Text(0, 1), "1");  // the check box of an active plane
  EXPECT_EQ(list.Text(1, 1), "0");

  // A filter refusing every plane empties the list; none shows all again.
  list.SetFilter(new RefuseAll);
  EXPECT_EQ(list.GetItemCount(), 0);
  AddPlane(planes, 3, "Ost", true);  // an addition the filter refuses gets no row
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(planes.Count(), 3);
  list.SetFilter(nullptr);
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(list.GetItemVxspTrafo(2)->GetId(), 3u);
  EXPECT_EQ(list.GetItemVxspTrafo(3), nullptr);
}

TEST(RectifyLists, AreaDecimalsFollowTheColumnWidthInTheListFont) {
  VxVxspTrafoList planes;
  AddPlane(planes, 1, "Nord", true);
  const eVxVxspDispFormat columns[] = {VxVxspDispId, VxVxspDispArea, VxVxspDispEnd};
  Shown<CVxspListCtrl> list;
  list.SetFormat(columns);
  list.SetVxspList(&planes);
  list.Start();
  const int average = list.fontMetrics().averageCharWidth();
  ASSERT_GT(average, 0);
  for (int characters : {9, 15}) {
    list.header()->resizeSection(1, characters * average + average / 2);
    list.RebuildList(0);
    const int decimals = characters - 3;
    EXPECT_EQ(list.Text(0, 1), "50." + std::string(static_cast<std::size_t>(decimals), '0')) << characters;
  }
}

TEST(RectifyLists, PlaneCheckBoxEditAndRenameReachTheOtherObservers) {
  VxVxspTrafoList planes;
  VxVxspTrafo* north = AddPlane(planes, 1, "Nord", false);
  const eVxVxspDispFormat columns[] = {VxVxspDispId,      VxVxspDispActive, VxVxspDispRegion,
                                       VxVxspDispComment, VxVxspDispArea,   VxVxspDispEnd};
  Shown<CVxspListCtrl> list;
  list.SetFormat(columns);
  list.SetVxspList(&planes);
  list.Start();
  Recorder dialog(&planes);

  // Selecting a plane sets its flag bit 1 and tells the dialog.
  list.Click(0, 0);
  EXPECT_EQ(list.GetSelVxspTrafo(), north);
  EXPECT_TRUE(north->IsFlagSet(1));
  ASSERT_EQ(dialog.Count(eVxNotifyChanged), 1);

  list.Click(0, 1);  // "Aktiv"
  EXPECT_TRUE(north->IsActive());
  list.Click(0, 2);  // "Begrenzung"
  EXPECT_TRUE(north->IsRegionActive());
  EXPECT_EQ(list.Text(0, 2), "1");
  EXPECT_EQ(dialog.Count(eVxNotifyChanged), 3);

  // The comment is committed in place and announced.
  dialog.events.clear();
  ASSERT_TRUE(list.Edit(0, 3, "Nordwand"));
  EXPECT_STREQ(static_cast<const char*>(north->GetName()), "Nordwand");
  EXPECT_EQ(list.Text(0, 3), "Nordwand");
  ASSERT_EQ(dialog.Count(eVxNotifyChanged), 1);
  EXPECT_EQ(dialog.events.back().second, north);
  // Text typed into the area cell is discarded.
  const std::string area = list.Text(0, 4);
  ASSERT_TRUE(list.Edit(0, 4, "7"));
  EXPECT_DOUBLE_EQ(north->Area(), 50);
  EXPECT_EQ(list.Text(0, 4), area);
  EXPECT_EQ(dialog.Count(eVxNotifyChanged), 1);
}

TEST(RectifyLists, DeletingAPlaneRowAnnouncesTheRemovalBeforeDeleting) {
  VxVxspTrafoList planes;
  AddPlane(planes, 1, "Nord", true);
  VxVxspTrafo* south = AddPlane(planes, 2, "Süd", true);
  const eVxVxspDispFormat columns[] = {VxVxspDispId, VxVxspDispComment, VxVxspDispEnd};
  Shown<CVxspListCtrl> list;
  list.SetFormat(columns);
  list.SetVxspList(&planes);
  list.Start();
  Holder<VxVxspTrafo> dialog(&planes, south);
  list.DeleteRow(1);
  EXPECT_EQ(dialog.m_pHeld, nullptr);
  EXPECT_EQ(dialog.m_LastName, "Süd");
  EXPECT_EQ(planes.Count(), 1);
  EXPECT_EQ(list.GetItemCount(), 1);
  EXPECT_EQ(list.GetItemVxspTrafo(0)->GetId(), 1u);
}

TEST(RectifyLists, DefinitionLinesXAxisEditsAndDeletion) {
  VxPointList points;
  for (unsigned id = 1; id <= 4; ++id) points.Add(new VxPoint(id, id, 0, 0));
  VxVxspParallelDef definition(&points);
  VxVxspDefLine* first = definition.MakeDefLine(1, 2);
  VxVxspDefLine* second = definition.MakeDefLine(3, 4);
  ASSERT_NE(second, nullptr);
  first->xAxis = 1;
  Shown<CVxspDefLineCtrl> list;
  list.SetVxspDef(&definition);
  list.Start();
  Recorder dialog(&definition.GetDefLines());
  EXPECT_EQ(list.Headers(), QStringList({"Linie", "Von", "Nach", "Länge", "X Achse", "Abweichung"}));
  ASSERT_EQ(list.GetItemCount(), 2);

  // The x-axis box of line 2 takes the mark from line 1; a second click
  // leaves no line marked. Each click announces a change of all lines.
  list.Click(1, 4);
  EXPECT_EQ(first->xAxis, 0);
  EXPECT_EQ(second->xAxis, 1);
  EXPECT_EQ(list.Text(0, 4), "0");
  EXPECT_EQ(list.Text(1, 4), "1");
  list.Click(1, 4);
  EXPECT_EQ(second->xAxis, 0);
  ASSERT_GE(dialog.events.size(), 2u);
  EXPECT_EQ(dialog.events.back(), std::make_pair(static_cast<int>(eVxNotifyChanged), static_cast<void*>(nullptr)));

  // Lengths: the absolute value, "abc" as 0 shown as "-".
  dialog.events.clear();
  ASSERT_TRUE(list.Edit(0, 3, "-2.5"));
  EXPECT_DOUBLE_EQ(first->length, 2.5);
  EXPECT_EQ(dialog.events.back(), std::make_pair(static_cast<int>(eVxNotifyChanged), static_cast<void*>(first)));
  EXPECT_EQ(list.InplaceEditEnd(0, 3, "abc"), 1);
  EXPECT_EQ(first->length, 0.0);
  EXPECT_EQ(list.Text(0, 3), "-");
  EXPECT_EQ(list.NotifyInplaceEditStart(0, 0), CListCtrlEx::eNoEdit);
  EXPECT_EQ(list.InplaceEditEnd(0, 0, "9"), 0);
  EXPECT_EQ(first->GetId(), 1u);

  Holder<VxVxspDefLine> holder(&definition.GetDefLines(), second);
  list.DeleteRow(1);
  EXPECT_EQ(holder.m_pHeld, nullptr);
  EXPECT_EQ(definition.GetDefLines().Count(), 1);
  EXPECT_EQ(list.GetItemCount(), 1);
}

TEST(RectifyLists, ConstraintsEditAnInvalidLineNumberAndTheComboOffersThreeTypes) {
  VxPointList points;
  for (unsigned id = 1; id <= 4; ++id) points.Add(new VxPoint(id, id, id % 2, 0));
  VxVxspParallelDef definition(&points);
  definition.MakeDefLine(1, 2);
  definition.MakeDefLine(3, 4);
  VxVxspDefLineConstraint* parallel = definition.MakeConstraintDef(1, 2, VxVxspDefLineConstraint::Parallel);
  ASSERT_NE(parallel, nullptr);
  definition.GetConstraints().Add(
      new VxVxspDefLineConstraint(2, 1, static_cast<VxVxspDefLineConstraint::ConstraintType>(4), 0.5));
  Shown<CVxspConstraintCtrl> list;
  list.SetVxspDef(&definition);
  list.Start();
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.Headers(), QStringList({"Linie 1", "Linie 2", "Eigenschaft"}));
  EXPECT_EQ(list.Text(0, 2), "Die Linien sind parallel");
  EXPECT_EQ(list.Text(1, 2), "Die Linien umschließen einen Winkel von 28.6°");
  // A line number without a line is accepted; the dialog repairs it later.
  ASSERT_TRUE(list.Edit(0, 1, "7"));
  EXPECT_EQ(parallel->lineId2, 7u);
  EXPECT_EQ(list.Text(0, 1), "7");
  EXPECT_EQ(list.NotifyInplaceEditStart(0, 2), CListCtrlEx::eNoEdit);
  definition.CheckAndRepair();
  EXPECT_EQ(definition.GetConstraints().Count(), 1);
  EXPECT_EQ(list.GetItemCount(), 1);

  CVxspConstraintComboBox combo;
  EXPECT_EQ(combo.GetConstraintType(), 1);  // nothing selected
  combo.FillConstraintTypes();
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(1), "Die Linien stehen senkrecht aufeinander");
  combo.SelectConstraintType(3);
  EXPECT_EQ(combo.GetConstraintType(), 3);
  combo.SelectConstraintType(4);  // angles are not offered: the first entry
  EXPECT_EQ(combo.currentIndex(), 0);
  EXPECT_EQ(combo.GetConstraintType(), 1);
  combo.setCurrentIndex(-1);
  EXPECT_EQ(combo.GetConstraintType(), 1);
}

VxPlane* AddSip(VxPlaneList& planes, unsigned id, const char* name, double d, bool active) {
  auto* plane = new VxPlane;
  plane->SetId(id);
  plane->SetName(name);
  plane->C() = 1;
  plane->D() = d;
  plane->SetActive(active);
  return planes.Add(plane);
}

TEST(RectifyLists, SpatialPlaneComboKeepsItsChoice) {
  VxPlaneList planes;
  CSipListComboBox combo;
  combo.SetSipList(&planes);
  EXPECT_EQ(combo.count(), 0);
  EXPECT_EQ(combo.GetSelId(), 0u);
  EXPECT_EQ(combo.GetSelPlane(), nullptr);

  VxPlane* one = AddSip(planes, 1, "Wand", 0, true);
  VxPlane* twelve = AddSip(planes, 12, "Dach", 0, false);
  ASSERT_EQ(combo.count(), 2);
  combo.SelectSipPlane(12);
  EXPECT_EQ(combo.GetSelPlane(), twelve);
  combo.SelectSipPlane(1);  // not "12 - Dach"
  EXPECT_EQ(combo.currentText(), "1 - Wand");
  EXPECT_EQ(combo.GetSelPlane(), one);
  combo.SelectSipPlane(5);  // no such plane: the choice stays
  EXPECT_EQ(combo.GetSelId(), 1u);

  // A rename elsewhere keeps the choice on the same number.
  AddSip(planes, 3, "Boden", 0, false);
  combo.SelectSipPlane(12);
  twelve->SetName("Giebel");
  planes.NotifyChanged(twelve, nullptr);
  EXPECT_EQ(combo.currentText(), "12 - Giebel");
  combo.SetSipList(nullptr);
  EXPECT_EQ(combo.count(), 0);
  EXPECT_EQ(combo.GetSelPlane(), nullptr);
}

TEST(RectifyLists, SpatialPlaneListActivatesRenamesSortsAndDeletes) {
  VxPlaneList planes;
  VxPlane* wall = AddSip(planes, 1, "Wand", 5, true);
  VxPlane* roof = AddSip(planes, 2, "Dach", -3, false);
  AddSip(planes, 3, "Boden", 0.5, false);
  const eVxSipDispFormat columns[] = {VxSipDispId, VxSipDispActive, VxSipDispName, VxSipDispParameters, VxSipDispEnd};
  Shown<CSipListCtrl> list;
  list.SetFormat(columns);
  list.SetSipList(&planes);
  list.Start();
  CSipListComboBox combo;
  combo.SetSipList(&planes);
  combo.SelectSipPlane(2);
  EXPECT_EQ(list.Headers(), QStringList({"Nr.", "Aktiv", "Name", "Ebenenparameter"}));
  ASSERT_EQ(list.GetItemCount(), 3);

  // A second plane becomes active beside the first.
  list.Click(1, 1);
  EXPECT_TRUE(roof->IsActive());
  EXPECT_TRUE(wall->IsActive());

  // A rename in place reaches the combo box, which keeps its choice.
  ASSERT_TRUE(list.Edit(1, 2, "Giebel"));
  EXPECT_STREQ(static_cast<const char*>(roof->GetName()), "Giebel");
  EXPECT_EQ(combo.currentText(), "2 - Giebel");
  EXPECT_EQ(combo.itemText(1), "2 - Giebel");

  // "Ebenenparameter" sorts by D.
  list.SortColumn(3, true);
  EXPECT_EQ(list.GetItemPlane(0), roof);
  EXPECT_EQ(list.GetItemPlane(2), wall);
  list.SortColumn(3, false);
  EXPECT_EQ(list.GetItemPlane(0), wall);

  // Deleting a row deletes the plane from the project's list.
  Holder<VxPlane> dialog(&planes, wall);
  list.DeleteRow(0);
  EXPECT_EQ(dialog.m_LastName, "Wand");
  EXPECT_EQ(planes.Count(), 2);
  EXPECT_EQ(planes.Find(1u), nullptr);
  EXPECT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.GetSelId(), 2u);
}

}  // namespace
