// The coordinate list: its column texts, sort keys and edit rules as tables,
// and the list widget over a real point list (edits, check boxes, selection
// notifications seen by another observer, following the list, decimals by
// the font, units).

#include "core/base/VxFilter.h"
#include "core/model/VxPointList.h"
#include "mfcutil/coordlist/CCoordListCtrlBase.h"
#include "mfcutil/coordlist/VxCoordListColumns.h"
#include "mfcutil/helpers/VxBeep.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the point whose fields the first cell table reads back. The fifth constructor argument is
// the control flag mask: 3 shows as "XY " under code 5. Changing a value here means changing the
// matching row of that table.
VxPoint NamedPoint() {
  VxPoint p(17, 1.5, -2.25, 3, 3);
  p.SetName("Ecke");
  p.PhotoId = 4;
  p.CameraId = 2;
  // Dx and Dy, like Redu1 and Redu2 below, are legs of a 3-4-5 triangle, so the derived lengths
  // come out round: code 16 gives sqrt(0.003² + 0.004²) = 0.005 and code 108 gives sqrt(3² + 4²) =
  // 5.000.
  p.Dx = 0.003;
  p.Dy = 0.004;
  p.Redu1 = 3;
  p.Redu2 = 4;
  // Red sits in the lowest byte. Code 20 shows the whole number in decimal: 48 * 65536 + 32 * 256
  // + 26 = 3153946.
  p.Color = 0x30201A;  // red 26, green 32, blue 48
  p.NImo = 5;
  p.DirX = 0.25f;
  p.Mark = 2;
  p.SetFlag(VxCoordFlagAkkzept);
  return p;
}

std::string Cell(const VxPoint& p, int code, int decimals = 3) {
  VxCoordCellContext context;
  context.decimals = decimals;
  std::string text = "unchanged";
  if (!VxCoordCellText(p, code, context, text)) return "<none>";
  return text;
}

// Check box columns such as 111 give the marker "@C" and not their state, while codes without a
// cell text must report failure and not an empty cell.
TEST(CoordListColumns, CellTextsOfAPointWithNameControlFlagsAndColour) {
  const VxPoint p = NamedPoint();
  struct Case {
    int code;
    const char* text;
  } const cases[] = {
      {1, "17"},
      {2, "Ecke"},
      {3, "Ecke"},
      {5, "XY "},
      {7, "Ecke"},
      {8, "4"},
      {9, "2"},
      {10, "1.500"},
      {11, "-2.250"},
      {12, "3.000"},
      {13, "0.003"},
      {15, "0.000"},
      {16, "0.005"},
      {17, "3.000"},
      {18, "4.000"},
      {19, "0.000"},
      {20, "3153946"},
      {21, "26"},
      {22, "32"},
      {23, "48"},
      {24, "5"},
      {25, "0.250"},
      {26, "0.000"},
      {29, "3.000"},
      {31, "0.000"},
      {105, "0.003"},
      {107, "0.000"},
      {108, "5.000"},
      {109, "Warning: Sigma0!"},
      {110, "2"},
      {111, "@C"},
      {114, "@C"},
      {4, "<none>"},
      {6, "<none>"},
      {28, "<none>"},
      {32, "<none>"},
      {115, "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cell(p, c.code), c.text) << "code " << c.code;
}

TEST(CoordListColumns, CellTextsOfAPlainPoint) {
  VxPoint p(8, 10, 20, 30);
  EXPECT_EQ(Cell(p, 3), "8");  // no name: the id
  EXPECT_EQ(Cell(p, 2), "");
  EXPECT_EQ(Cell(p, 5), " N ");
  EXPECT_EQ(Cell(p, 24), "");                                               // no image count
  for (int code : {29, 30, 31, 108}) EXPECT_EQ(Cell(p, code), "") << code;  // not a control point
  EXPECT_EQ(Cell(p, 10, 7), "10.0000000");
  EXPECT_EQ(Cell(p, 109), "");
  // The named point's mark 2 gives a warning under code 109; 6 lies past the last status with a
  // text and must give an empty cell.
  p.Mark = 6;
  EXPECT_EQ(Cell(p, 109), "");
  p.SetName("A1");
  EXPECT_EQ(Cell(p, 3), "A1");
  // Clearing the name brings the id back, so an empty name counts as no name.
  p.SetName("");
  EXPECT_EQ(Cell(p, 3), "8");
}

TEST(CoordListColumns, StatusTexts) {
  const char* const texts[] = {"",
                               "Warning: Imo < 2",
                               "Warning: Sigma0!",
                               "Error: Konvergenz",
                               "Warning: Invalid Photo",
                               "Error: Control Point gaping",
                               ""};
  // Runs one step past each end of the texts: 0 and 6 both give an empty string, 1 to 5 a message.
  for (int status = 0; status <= 6; ++status) EXPECT_EQ(GetVwsStatusTextBase(status), texts[status]);
}

TEST(CoordListColumns, DecimalsFollowTheWidthInCharacters) {
  struct Case {
    int width, charWidth, decimals;
  } const cases[] = {{70, 7, 7}, {210, 7, 16}, {35, 7, 3}, {0, 7, 3}, {400, 7, 16}, {63, 7, 6}};
  // Decimals are the whole characters that fit, less three, held between 3 and 16. Width 70 at 7
  // per character is 10 characters, so 7 decimals; 210 is 30 characters, where 27 is cut to 16; 35
  // is 5 characters, where 2 is raised to 3.
  for (const Case& c : cases) EXPECT_EQ(VxCoordDecimals(c.width, c.charWidth), c.decimals) << c.width;
}

// The result is the sign of a against b in the column's own key, so the same two points can change
// order from one code to the next.
TEST(CoordListColumns, SortKeys) {
  VxPoint a(1), b(2);
  a.Color = 0x00FF00;  // green 255
  b.Color = 0x0A00FF;  // green 0, but larger as a whole
  EXPECT_EQ(VxCoordSortCompare(22, &a, &b), 1);
  // As whole numbers 0x00FF00 is 65280 and 0x0A00FF is 655615, so the order is the reverse of the
  // one by green.
  EXPECT_EQ(VxCoordSortCompare(20, &a, &b), -1);
  EXPECT_EQ(VxCoordSortCompare(1, &a, &b), -1);
  // A missing point compares as equal and must not be dereferenced.
  EXPECT_EQ(VxCoordSortCompare(1, &a, nullptr), 0);
  a.SetName("b");
  b.SetName("a");
  EXPECT_EQ(VxCoordSortCompare(2, &a, &b), 1);
  // The values differ by less than one, so a comparison that cut the difference to an integer
  // would wrongly report them as equal.
  a.X = 0.1;
  b.X = 0.2;
  EXPECT_EQ(VxCoordSortCompare(10, &a, &b), -1);
  b.SetFlag(VxCoordFlagCancel);
  // A set flag sorts after a cleared one.
  EXPECT_EQ(VxCoordSortCompare(113, &a, &b), -1);
  // Code 4 has no sort key, so two different points compare as equal.
  EXPECT_EQ(VxCoordSortCompare(4, &a, &b), 0);
}

TEST(CoordListColumns, CheckBoxesKeepAtMostOneOfAcceptCancelMedian) {
  VxPoint p(1);
  p.SetFlag(VxCoordFlagAkkzept | VxCoordFlagAktiv);
  EXPECT_TRUE(VxCoordToggleCheck(p, 113));  // Cancel
  // Setting Cancel removed Akkzept from the same exclusive group, while Aktiv lies outside the
  // group and stays.
  EXPECT_EQ(p.GetFlag(), VxCoordFlagCancel | VxCoordFlagAktiv);
  EXPECT_TRUE(VxCoordToggleCheck(p, 113));
  // Clearing Cancel does not bring back the Akkzept it replaced; the group may be left with
  // nothing set.
  EXPECT_EQ(p.GetFlag(), VxCoordFlagAktiv);
  EXPECT_TRUE(VxCoordToggleCheck(p, 111));  // Aktiv leaves the others alone
  EXPECT_EQ(p.GetFlag(), 0);
  // Code 10 is a coordinate and not a check box, so the toggle is turned down.
  EXPECT_FALSE(VxCoordToggleCheck(p, 10));
}

// Gives the edit rules a list with gaps in its ids: 3, 7 and 12. The gaps show that the next free
// id is the highest plus one, 13, and not the first unused number.
class CoordEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    for (unsigned id : {3u, 7u, 12u}) m_List.Add(VxPoint(id));
  }
  // Gives null once the point has been renumbered, so look it up again after an edit that may
  // change the id.
  VxPoint* P(unsigned id) { return m_List.Find(id); }
  VxPointList m_List;
};

// Column 3 decides by content: text with a letter becomes the name and the point gets a fresh id,
// anything else is read as an id and drops the name. Column 1 takes ids alone and keeps the name;
// columns 2 and 7 set the name and leave the id.
TEST_F(CoordEdits, NumberColumnsTakeNamesOrFreeIds) {
  struct Case {
    int code;
    const char* text;
    VxCoordEditResult result;
    unsigned id;
    const char* name;
  } const cases[] = {
      {3, "12", VxCoordEditResult::Refused, 3, "old"},    // another point has 12
      {3, "20", VxCoordEditResult::Changed, 20, ""},      // digits: the id, no name
      {3, "x20", VxCoordEditResult::Changed, 13, "x20"},  // a letter anywhere: the name, next free id
      {3, "20b", VxCoordEditResult::Changed, 13, "20b"},
      {3, "", VxCoordEditResult::Refused, 3, "old"},  // no digits: id 0
      {3, "0", VxCoordEditResult::Refused, 3, "old"},
      {3, "-4", VxCoordEditResult::Refused, 3, "old"},
      {3, "3", VxCoordEditResult::Changed, 3, ""},  // its own id
      {1, "7", VxCoordEditResult::Refused, 3, "old"},
      {1, "44", VxCoordEditResult::Changed, 44, "old"},
      {1, "abc", VxCoordEditResult::Refused, 3, "old"},
      {2, "Giebel", VxCoordEditResult::Changed, 3, "Giebel"},
      {7, "Traufe", VxCoordEditResult::Changed, 3, "Traufe"},
  };
  for (const Case& c : cases) {
    // An earlier case may have left the edited point with id 20, 13 or 44. It is then found as the
    // first in the list, which relies on a renumbered point keeping its place.
    VxPoint* p = P(3) != nullptr ? P(3) : m_List.First();
    // Puts the point back to id 3 and name "old", so that the cases do not depend on each other
    // and 13 is the next free id again.
    p->SetId(3);
    p->SetName("old");
    EXPECT_EQ(VxCoordApplyEdit(*p, c.code, c.text, &m_List), c.result) << c.code << " " << c.text;
    EXPECT_EQ(p->GetId(), c.id) << c.code << " " << c.text;
    EXPECT_STREQ(p->GetName().chars(), c.name) << c.code << " " << c.text;
  }
}

TEST_F(CoordEdits, ValuesAreTakenAsTyped) {
  VxPoint& p = *P(7);
  EXPECT_EQ(VxCoordApplyEdit(p, 10, "12.5", &m_List), VxCoordEditResult::Changed);
  // A comma is accepted as the decimal separator, as well as the point.
  EXPECT_EQ(VxCoordApplyEdit(p, 11, "-0,25", &m_List), VxCoordEditResult::Changed);
  // Text that is not a number is not refused: the edit reports Changed and the value ends at 0.
  EXPECT_EQ(VxCoordApplyEdit(p, 12, "abc", &m_List), VxCoordEditResult::Changed);
  EXPECT_EQ(VxCoordApplyEdit(p, 13, " 1e-3", &m_List), VxCoordEditResult::Changed);
  EXPECT_EQ(VxCoordApplyEdit(p, 8, "9", &m_List), VxCoordEditResult::Changed);
  // The letters are bits, X = 1, Y = 2 and Z = 4, so "X Z" gives 1 + 4 = 5.
  EXPECT_EQ(VxCoordApplyEdit(p, 5, "X Z", &m_List), VxCoordEditResult::Changed);
  // Code 16 is worked out from other fields, so there is nothing to store a typed value in.
  EXPECT_EQ(VxCoordApplyEdit(p, 16, "1", &m_List), VxCoordEditResult::Refused);
  EXPECT_EQ(VxCoordApplyEdit(p, 18, "1", &m_List), VxCoordEditResult::Refused);
  // Unchanged differs from Refused: the entry is not rejected, yet Redu1 keeps its 0, as checked
  // below.
  EXPECT_EQ(VxCoordApplyEdit(p, 17, "1", &m_List), VxCoordEditResult::Unchanged);
  // Null text is refused before anything is written, so X keeps the 12.5 from above.
  EXPECT_EQ(VxCoordApplyEdit(p, 10, nullptr, &m_List), VxCoordEditResult::Refused);
  EXPECT_DOUBLE_EQ(p.X, 12.5);
  EXPECT_DOUBLE_EQ(p.Y, -0.25);
  EXPECT_DOUBLE_EQ(p.Z, 0);
  EXPECT_DOUBLE_EQ(p.Dx, 0.001);
  EXPECT_EQ(p.PhotoId, 9u);
  EXPECT_EQ(p.GetControlFlags(), 5);
  EXPECT_DOUBLE_EQ(p.Redu1, 0);
}

TEST(CoordListColumns, ControlCodeEntries) {
  VxPoint p(1);
  for (int flags = 0; flags < 8; ++flags) {
    p.SetControlFlags(static_cast<short>(flags));
    // The entry's index equals the flag mask for all eight values, which lets the drop-down use
    // the mask as its row.
    EXPECT_EQ(VxCoordControlEntryFor(p), flags);
  }
  EXPECT_STREQ(VxCoordControlEntry(3), "XY ");
}

// ---------------------------------------------------------------- the widget

// Counts what the point list tells its observers.
class CountingObserver : public VxObserver {
 public:
  explicit CountingObserver(VxStandardNotifier* notifier) : VxObserver(notifier) {}
  // Kind and object of each notification in order of arrival. A null object stands for a change
  // not tied to one point. The pointers are only compared, since a point may be deleted after its
  // event.
  std::vector<std::pair<int, void*>> m_Events;

 protected:
  void Notify(VxNotifyEvent* event) override { m_Events.emplace_back(event->GetKind(), event->GetObject()); }
};

// Makes the edit, check box and delete handlers of the base public, so the tests can call them
// directly without opening an editor in a cell.
class CoordList : public CCoordListCtrlBase {
 public:
  using CCoordListCtrlBase::CCoordListCtrlBase;
  using CCoordListCtrlBase::DeselectAll;
  using CCoordListCtrlBase::InplaceEditEnd;
  using CCoordListCtrlBase::InplaceEditFillComboBox;
  using CCoordListCtrlBase::NotifyCheckboxClicked;
  using CCoordListCtrlBase::NotifyInplaceEditStart;
  using CCoordListCtrlBase::NotifyRowDeleted;
  std::string Text(int row, int column) {
    std::string text;
    GetItemTextEx(row, column, text);
    return text;
  }
};

// The tests address columns by position in this array: 0 name or id, 1 X, 2 Dx, 3 the Cancel check
// box, 4 the control code. VxRWEnd ends the array and is not a column.
const eVxPointRWMask kColumns[] = {VxRWAlphaId,     VxRWX,  VxRWDx, static_cast<eVxPointRWMask>(113),
                                   VxRWControlText, VxRWEnd};

class CoordListWidget : public ::testing::Test {
 protected:
  // The format is set before the first fill. The counting observer is attached after it, so
  // notifications from building the list do not enter the counts.
  void SetUp() override {
    m_pPoints = std::make_unique<VxPointList>();
    // Row r holds id r + 1 with X = 1.5 * id, so the first row shows 1.5 and the next free id is
    // 7.
    for (unsigned id = 1; id <= 6; ++id) m_pPoints->Add(VxPoint(id, id * 1.5, 0, 0));
    m_pList = std::make_unique<CoordList>(m_pPoints.get());
    m_pList->SetFormat(kColumns);
    m_pList->resize(500, 300);
    m_pList->show();
    m_pList->DoInitialUpdate();
    m_pObserver = std::make_unique<CountingObserver>(m_pPoints.get());
    // The hook captures this fixture, so TearDown must put the old one back before the fixture is
    // destroyed.
    m_OldBeep = VxSetBeepHook([this] { ++m_nBeeps; });
  }
  void TearDown() override { VxSetBeepHook(m_OldBeep); }

  // Members are destroyed in reverse order, so the observer and the widget go before the point
  // list they are attached to. Keep the points declared first.
  std::unique_ptr<VxPointList> m_pPoints;
  std::unique_ptr<CoordList> m_pList;
  std::unique_ptr<CountingObserver> m_pObserver;
  std::function<void()> m_OldBeep;
  int m_nBeeps = 0;
};

TEST_F(CoordListWidget, ShowsThePointsInTheChosenColumns) {
  EXPECT_EQ(m_pList->GetColumnCount(), 5);
  EXPECT_EQ(m_pList->GetItemCount(), 6);
  EXPECT_EQ(m_pList->model()->headerData(3, Qt::Horizontal).toString(), "Cancel");
  EXPECT_EQ(m_pList->Text(2, 0), "3");
  EXPECT_EQ(m_pList->Text(0, 3), "0");  // the check box as text
}

TEST_F(CoordListWidget, DecimalsComeFromTheFontAtTwoWidths) {
  const QFontMetrics metrics(m_pList->font());
  // Takes the wider of the average character and the digit 0, the same measure the widget must
  // report as its character unit; the section widths below are multiples of it.
  const int charWidth = std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
  ASSERT_GT(charWidth, 0);
  EXPECT_EQ(m_pList->GetCharUnit(), charWidth);
  m_pList->header()->resizeSection(1, 10 * charWidth);
  EXPECT_EQ(m_pList->GetColumnDecimals(1), 7);
  EXPECT_EQ(m_pList->Text(0, 1), "1.5000000");
  // 30 characters would allow 27 decimals, but the limit of 16 applies. 1.5 is exact in binary, so
  // the added digits are all zeros.
  m_pList->header()->resizeSection(1, 30 * charWidth);
  EXPECT_EQ(m_pList->GetColumnDecimals(1), 16);
  EXPECT_EQ(m_pList->Text(0, 1), "1.5000000000000000");
}

TEST_F(CoordListWidget, ABatchOfSelectionsIsAnnouncedOnceAtTheEndAndNotToTheListItself) {
  m_pList->selectAll();
  // After this call the six selections must have led to a single event. Its null object tells
  // observers to look at the whole list instead of one point.
  m_pList->UpdateSelectDataInfo(true);
  ASSERT_EQ(m_pObserver->m_Events.size(), 1u);
  EXPECT_EQ(m_pObserver->m_Events[0], std::make_pair(int(eVxNotifyChanged), static_cast<void*>(nullptr)));
  for (VxPoint* p = m_pPoints->First(); p; p = p->Next()) EXPECT_TRUE(p->IsFlagSet(VxCoordFlagSelected));
  EXPECT_EQ(m_pList->GetItemCount(), 6);  // the list did not rebuild (that would have dropped the selection)
  EXPECT_EQ(m_pList->selectionModel()->selectedRows().size(), 6);

  // Drops the selection event, so the count below covers the deselection alone.
  m_pObserver->m_Events.clear();
  m_pList->selectionModel()->clearSelection();
  m_pList->UpdateSelectDataInfo(true);  // a batch of six deselections
  ASSERT_EQ(m_pObserver->m_Events.size(), 1u);
  EXPECT_EQ(m_pObserver->m_Events.back().second, nullptr);
  EXPECT_FALSE(m_pPoints->Find(1)->IsFlagSet(VxCoordFlagSelected));
}

TEST_F(CoordListWidget, ASingleSelectionIsAnnouncedWithItsPoint) {
  // Row 1 is the point with id 2. One changed point is named in the event, unlike the null object
  // of a batch.
  m_pList->SelectLine(1, true);
  ASSERT_EQ(m_pObserver->m_Events.size(), 1u);
  EXPECT_EQ(m_pObserver->m_Events[0].second, m_pPoints->Find(2));
  EXPECT_EQ(m_pList->GetSelCoord(), m_pPoints->Find(2));
}

TEST_F(CoordListWidget, EditsRefuseTakenIdsWithOneBeep) {
  EXPECT_EQ(m_pList->NotifyInplaceEditStart(0, 0), CListCtrlEx::eEditField);
  EXPECT_EQ(m_pList->NotifyInplaceEditStart(0, 4), CListCtrlEx::eComboBox);
  EXPECT_EQ(m_pList->NotifyInplaceEditStart(0, 3), CListCtrlEx::eNoEdit);
  // Id 4 belongs to another point, so the edit returns 0 and beeps once. The refused edits must
  // leave both the cell and the observers untouched.
  EXPECT_EQ(m_pList->InplaceEditEnd(0, 0, "4"), 0);
  EXPECT_EQ(m_nBeeps, 1);
  EXPECT_EQ(m_pList->InplaceEditEnd(0, 0, "0"), 0);
  EXPECT_EQ(m_nBeeps, 2);
  EXPECT_EQ(m_pList->Text(0, 0), "1");
  EXPECT_TRUE(m_pObserver->m_Events.empty());
  EXPECT_EQ(m_pList->InplaceEditEnd(0, 0, "Nordost"), 1);
  EXPECT_EQ(m_pList->Text(0, 0), "Nordost");
  // A name typed into column 0 also gives the point a new id: the highest is 6, so it becomes 7.
  EXPECT_EQ(m_pPoints->First()->GetId(), 7u);
  ASSERT_EQ(m_pObserver->m_Events.size(), 1u);
  EXPECT_EQ(m_pObserver->m_Events[0].second, m_pPoints->First());
  // Null text changes nothing and, unlike a refused entry, makes no sound: the count stays at 2.
  EXPECT_EQ(m_pList->InplaceEditEnd(0, 0, nullptr), 0);
  EXPECT_EQ(m_nBeeps, 2);
}

TEST_F(CoordListWidget, ControlCodeDropDownSelectsTheCurrentCode) {
  // 6 is Y (2) plus Z (4), and the drop-down must preselect the row with that same index.
  m_pPoints->Find(2)->SetControlFlags(6);
  QComboBox combo;
  EXPECT_EQ(m_pList->InplaceEditFillComboBox(1, 4, &combo), 1);
  EXPECT_EQ(combo.count(), 8);
  EXPECT_EQ(combo.currentIndex(), 6);
  // Column 0 is edited as text, so there are no entries to offer and the call returns 0.
  EXPECT_EQ(m_pList->InplaceEditFillComboBox(1, 0, &combo), 0);
  EXPECT_EQ(m_pList->InplaceEditEnd(1, 4, "XYZ"), 1);
  EXPECT_EQ(m_pPoints->Find(2)->GetControlFlags(), 7);
}

TEST_F(CoordListWidget, CheckBoxClicksTellTheOthers) {
  // Returns 1 when the cell is a check box and was toggled; the X column below returns 0. The
  // click sends one event to the other observers.
  EXPECT_EQ(m_pList->NotifyCheckboxClicked(0, 3), 1);
  EXPECT_TRUE(m_pPoints->First()->IsFlagSet(VxCoordFlagCancel));
  EXPECT_EQ(m_pList->Text(0, 3), "1");
  EXPECT_EQ(m_pObserver->m_Events.size(), 1u);
  EXPECT_EQ(m_pList->NotifyCheckboxClicked(0, 1), 0);
}

TEST_F(CoordListWidget, FollowsTheListAndForgetsItWhenDestroyed) {
  m_pPoints->Add(VxPoint(30));
  EXPECT_EQ(m_pList->GetItemCount(), 7);
  VxPoint* p = m_pPoints->Find(3);
  p->X = 99;
  // Writing X directly tells nobody. The row is brought up to date by this notification, so code
  // that changes a point's fields must send it.
  m_pPoints->NotifyChanged(p, nullptr);
  EXPECT_EQ(m_pList->Text(2, 1).substr(0, 3), "99.");
  // Subtract hands the point back to the caller, who must delete it; the row disappears without a
  // call to the widget.
  delete m_pPoints->Subtract(p);
  EXPECT_EQ(m_pList->GetItemCount(), 6);
  EXPECT_EQ(m_pList->NotifyRowDeleted(0), 0);  // takes the point out of the list and deletes it
  EXPECT_EQ(m_pPoints->Find(1u), nullptr);
  EXPECT_EQ(m_pList->GetItemCount(), 5);
  // The observer is attached to the point list, so it goes first. The widget stays alive on
  // purpose, to show that it drops its pointer when the list is destroyed and that a later rebuild
  // just leaves it empty.
  m_pObserver.reset();
  m_pPoints.reset();
  EXPECT_EQ(m_pList->GetCoordList(), nullptr);
  EXPECT_EQ(m_pList->GetItemCount(), 0);
  m_pList->RebuildList(0);
  EXPECT_EQ(m_pList->GetItemCount(), 0);
}

TEST_F(CoordListWidget, FilterAndSelectCoord) {
  // A result of 0 hides the point. Of the ids 1 to 6 the even ones stay, which leaves three rows.
  m_pList->SetFilter(new VxTestFilter([](const VxObject* o) { return o->GetId() % 2 == 0 ? 1u : 0u; }));
  EXPECT_EQ(m_pList->GetItemCount(), 3);
  // Selecting a hidden point must leave no selection, rather than pick some other row.
  m_pList->SelectCoord(m_pPoints->Find(3));  // filtered out
  EXPECT_EQ(m_pList->GetSelCoord(), nullptr);
  m_pList->SelectCoord(m_pPoints->Find(4));
  EXPECT_EQ(m_pList->GetSelCoord(), m_pPoints->Find(4));
}

TEST_F(CoordListWidget, DeselectAllClearsSelectionAndActiveMarks) {
  for (VxPoint* p = m_pPoints->First(); p; p = p->Next()) p->SetFlag(VxCoordFlagAktiv | VxCoordFlagCancel);
  m_pList->SelectLine(0, true);
  // Removes the event from selecting row 0, so the single event counted below comes from
  // DeselectAll.
  m_pObserver->m_Events.clear();
  EXPECT_EQ(m_pList->DeselectAll(), 0);
  // Aktiv is gone from every point, and so is the selected mark of the first; Cancel is a user's
  // decision on the point and must survive.
  for (VxPoint* p = m_pPoints->First(); p; p = p->Next()) EXPECT_EQ(p->GetFlag(), VxCoordFlagCancel);
  EXPECT_TRUE(m_pList->selectionModel()->selectedRows().isEmpty());
  ASSERT_EQ(m_pObserver->m_Events.size(), 1u);
  EXPECT_EQ(m_pObserver->m_Events[0].second, nullptr);
}

TEST(CoordListColumns, DecimalsFromTheAccuracyUnit) {
  struct Case {
    eVxUnit shown, accuracy;
    int decimals;
  };
  // The count is the power of ten between the two units plus one, but at least 2. Metre to
  // millimetre is 3 + 1 = 4; equal units would give 1 and are raised to 2. If either unit is
  // missing the result is -1, meaning no rule from the accuracy.
  for (const Case& c : {Case{VxUnitMeter, VxUnitMillimeter, 4}, Case{VxUnitMillimeter, VxUnitMillimeter, 2},
                        Case{VxUnitMeter, VxUnitMicrometer, 7}, Case{VxUnitMeter, VxUnitCentimeter, 3},
                        Case{VxUnitMillimeter, VxUnitMicrometer, 4}, Case{VxUnitMicrometer, VxUnitMeter, 2},
                        Case{VxUnitNone, VxUnitMillimeter, -1}, Case{VxUnitMeter, VxUnitNone, -1}})
    EXPECT_EQ(VxCoordDecimalsForAccuracy(c.shown, c.accuracy), c.decimals) << c.shown << " " << c.accuracy;
}

TEST_F(CoordListWidget, WithTheProjectsAccuracyNeitherWidthNorUnitTitleAddDigits) {
  // The second argument is the unit the values are stored in, the third the unit shown.
  m_pList->SetUnitFormat(VxRWX, VxUnitMeter, VxUnitMeter);
  m_pList->SetAccuracyUnit(VxUnitMillimeter);
  m_pList->RebuildList(1);
  EXPECT_EQ(m_pList->Text(0, 1), "1.5000");
  // Far wider than the text needs; by the width rule this would add digits, but metres at
  // millimetre accuracy stay at four.
  m_pList->header()->resizeSection(1, 600);
  EXPECT_EQ(m_pList->Text(0, 1), "1.5000");
  // A column without a unit keeps the width rule.
  EXPECT_EQ(m_pList->GetColumnDecimals(0), VxCoordDecimals(m_pList->header()->sectionSize(0), m_pList->GetCharUnit()));
}

TEST_F(CoordListWidget, UnitsInHeaderAndMenu) {
  m_pList->SetUnitFormat(VxRWX, VxUnitMeter, VxUnitMillimeter);
  m_pList->RebuildList(1);
  EXPECT_EQ(m_pList->model()->headerData(1, Qt::Horizontal).toString(), "X [mm]");
  // 1.5 m is shown as 1500 mm. Just the start is compared, because the number of decimals depends
  // on the column width.
  EXPECT_EQ(m_pList->Text(0, 1).substr(0, 7), "1500.00");
  m_pList->OnListCommand(0);  // nothing
  // Built while no unit column is current, as the baseline for counting the added actions. The
  // caller owns the returned menu.
  std::unique_ptr<QMenu> plain(m_pList->CreateContextMenu());
  const int plainCount = plain->actions().size();
  m_pList->SelectLine(0, true);
  // The current column is where the last click was; with column 1 current
  // the menu gains the six units.
  QPoint at = m_pList->visualRect(m_pList->model()->index(0, 1)).center();
  // A real press event is sent to the viewport because the current column comes from the click
  // position; SelectLine chooses a row but no column.
  QMouseEvent press(QEvent::MouseButtonPress, at, m_pList->viewport()->mapToGlobal(at), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(m_pList->viewport(), &press);
  ASSERT_EQ(m_pList->GetCurrentColumn(), 1);
  std::unique_ptr<QMenu> menu(m_pList->CreateContextMenu());
  // Seven more actions: the six units and one extra entry ahead of them, which puts mm at offset 2
  // and cm at offset 3.
  ASSERT_EQ(menu->actions().size(), plainCount + 7);
  QAction* cm = menu->actions()[plainCount + 3];
  EXPECT_EQ(cm->text(), "cm");
  EXPECT_TRUE(menu->actions()[plainCount + 2]->isChecked());  // mm
  // Triggering the action changes the shown unit at once, with no RebuildList call here: the
  // header turns to cm and 1.5 m reads 150.
  cm->trigger();
  EXPECT_EQ(m_pList->model()->headerData(1, Qt::Horizontal).toString(), "X [cm]");
  EXPECT_EQ(m_pList->Text(0, 1).substr(0, 6), "150.00");
}

}  // namespace
