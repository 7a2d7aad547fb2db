// The extended list control through a recording list: building, clicks and
// selection notifications, check boxes, sorting, in-place editing, keys,
// deleting, the menu, column tools and row drawing.

#include "RecordingList.h"

#include "mfcutil/helpers/VxBeep.h"
#include "mfcutil/lists/CInPlaceEdit.h"
#include "mfcutil/lists/CInPlaceList.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace {

// Drives a list of eight points with simulated clicks and keys, and checks both the visible result
// and what the list told its owner. SetUp shows and fills the list and lets Qt lay it out, because
// Cell needs settled geometry to turn a row and column into a point for Click. The list's
// callbacks leave text lines in m_Log and selection changes in m_Selects; TakeSelects hands the
// latter out and empties them, so a check sees just what happened since the last take. Tests that
// need an unshown list, another row count or a parent dialog stand outside the fixture and build
// their own list.
class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_List.show();
    m_List.DoInitialUpdate();
    QApplication::processEvents();
  }
  QPoint Cell(int row, int column) const { return m_List.visualRect(m_List.model()->index(row, column)).center(); }
  // A click that is never taken as the second half of a double click.
  void Click(int row, int column, Qt::KeyboardModifiers modifiers = {}) {
    // The last argument is a delay in milliseconds before the click. Being longer than the double
    // click interval, it keeps two clicks on one cell apart, which the editing test depends on.
    QTest::mouseClick(m_List.viewport(), Qt::LeftButton, modifiers, Cell(row, column),
                      QApplication::doubleClickInterval() + 10);
  }
  std::vector<VxSelectNotification> TakeSelects() { return std::exchange(m_List.m_Selects, {}); }

  RecordingList m_List{8};
};

// Rows are addressed by index and by the pointer of their object. With eight points the valid rows
// are 0 to 7, so row 8 gives a null pointer.
TEST_F(ListTest, BuildsHeaderAndRowsFromTheProtocol) {
  EXPECT_EQ(m_List.GetColumnCount(), 4);
  EXPECT_EQ(m_List.GetItemCount(), 8);
  EXPECT_EQ(m_List.model()->headerData(1, Qt::Horizontal).toString(), "Wert");
  EXPECT_EQ(m_List.header()->sectionSize(0), 100);
  EXPECT_EQ(m_List.model()->index(3, 0).data().toString(), "P3");
  EXPECT_EQ(m_List.GetItemData(3), m_List.Point(3));
  EXPECT_EQ(m_List.GetItemData(8), nullptr);
  EXPECT_EQ(m_List.FindItem(m_List.Point(5)), 5);
  std::string text;
  m_List.GetItemTextEx(0, 2, text);
  EXPECT_EQ(text, "1");  // P0 is checked
  m_List.GetItemTextEx(1, 2, text);
  EXPECT_EQ(text, "0");
  // The text still holds "0" from the call before, so the empty result shows that the call clears
  // it even when it returns 0.
  EXPECT_EQ(m_List.GetItemTextEx(1, 3, text), 0);
  EXPECT_EQ(text, "");

  // The list refers to this local object by its address: after the name changes, ChangeUserData
  // finds the row by the pointer and the model shows "Y". The object has to leave the list again
  // before it goes out of scope.
  TestPoint extra{"X", 9};
  EXPECT_EQ(m_List.AddUserData(&extra), 1);
  // A null pointer is refused with 0 and adds no row, so the count goes from 8 to 9 and not to 10.
  EXPECT_EQ(m_List.AddUserData(nullptr), 0);
  EXPECT_EQ(m_List.GetItemCount(), 9);
  EXPECT_EQ(m_List.model()->rowCount(), 9);
  extra.name = "Y";
  EXPECT_EQ(m_List.ChangeUserData(&extra), 1);
  EXPECT_EQ(m_List.model()->index(8, 0).data().toString(), "Y");
  EXPECT_EQ(m_List.DeleteUserData(&extra), 1);
  // The pointer is no longer in the list, so the second deletion finds nothing and returns 0.
  EXPECT_EQ(m_List.DeleteUserData(&extra), 0);
  EXPECT_EQ(m_List.GetItemCount(), 8);
  EXPECT_EQ(m_List.MakeItemVisible(nullptr), 0);
  EXPECT_EQ(m_List.MakeItemVisible(m_List.Point(7)), 1);
}

TEST(ListColumns, AFitAskedBeforeTheFirstShowWaitsForTheListsWidth) {
  // A dialog page fills its list before the dialog is laid out: fitted then,
  // the columns were squeezed into the unsized list and stayed cut.
  QWidget page;
  // The layout puts the list under the page, which deletes it; there is no delete here.
  auto* list = new RecordingList(3);
  (new QVBoxLayout(&page))->addWidget(list);
  list->DoInitialUpdate();
  const int first = list->header()->sectionSize(0);
  // -1 means all columns. The list has not been shown yet, so the widths must stay as they are and
  // the request must be kept until the real width is known.
  list->OptimizeColumn(-1);
  EXPECT_EQ(list->header()->sectionSize(0), first);
  page.resize(900, 300);
  page.show();
  QApplication::processEvents();
  int sum = 0;
  for (int c = 0; c < list->GetColumnCount(); ++c) sum += list->header()->sectionSize(c);
  // The sum has to match to the pixel, so the rest of the division among the columns must have
  // been handed out as well.
  EXPECT_EQ(sum, list->viewport()->width());
  EXPECT_GT(list->header()->sectionSize(0), first);
}

TEST(ListColumns, FirstFillingWidensColumnsToTheirContentOnly) {
  RecordingList list(3);
  // The long name has to be in place before DoInitialUpdate, since that first filling is what
  // measures the content.
  list.Point(1)->name = "...davon digital, ein Name länger als die Spalte";
  list.show();
  list.DoInitialUpdate();
  const QFontMetrics metrics(list.font());
  EXPECT_GE(list.header()->sectionSize(0), metrics.horizontalAdvance(QString::fromStdString(list.Point(1)->name)));
  EXPECT_EQ(list.header()->sectionSize(1), 70);  // the numbers fit: unchanged
  EXPECT_EQ(list.header()->sectionSize(2), 70);  // check boxes keep theirs
  // Later fillings keep what the user made of the widths.
  list.header()->resizeSection(0, 50);
  // The long name is still there and would ask for far more than 50 pixels; a rebuild must not
  // measure again.
  list.RebuildList(0);
  EXPECT_EQ(list.header()->sectionSize(0), 50);
}

// One deselected row is reported as eSingle, as the arrow key test shows. Several come as eBatch
// and are closed by an entry with a null pointer and eBatchEnd, so a receiver can put off its work
// until that entry. Deselections come before the new selection.
TEST_F(ListTest, ClicksNotifyDeselectionsFirstAndInBatches) {
  struct LinkCounter : LinkHdl {
    int calls = 0;
    int Count(void*) { return ++calls; }
  } counter;
  m_List.m_SelChangedLink = Link(&counter, &LinkCounter::Count);
  Click(0, 0);
  EXPECT_EQ(TakeSelects(), (std::vector<VxSelectNotification>{{m_List.Point(0), eSelected, eSingle}}));
  Click(2, 0, Qt::ControlModifier);
  EXPECT_EQ(TakeSelects(), (std::vector<VxSelectNotification>{{m_List.Point(2), eSelected, eSingle}}));
  // Shift extends from row 2, the last one clicked, to row 4. Row 0 stays selected, so just rows 3
  // and 4 are news; row 0 is given up by the plain click that follows.
  Click(4, 0, Qt::ShiftModifier);
  EXPECT_EQ(TakeSelects(), (std::vector<VxSelectNotification>{{m_List.Point(3), eSelected, eSingle},
                                                              {m_List.Point(4), eSelected, eSingle}}));
  Click(6, 1);
  EXPECT_EQ(TakeSelects(), (std::vector<VxSelectNotification>{{m_List.Point(0), eDeselected, eBatch},
                                                              {m_List.Point(2), eDeselected, eBatch},
                                                              {m_List.Point(3), eDeselected, eBatch},
                                                              {m_List.Point(4), eDeselected, eBatch},
                                                              {nullptr, eDeselected, eBatchEnd},
                                                              {m_List.Point(6), eSelected, eSingle}}));
  EXPECT_EQ(m_List.GetLastSelectedElement(), m_List.Point(6));
  EXPECT_EQ(m_List.GetCurrentColumn(), 1);
  // The link is called once per click and not once per notification: four clicks sent nine entries
  // in all but made four calls.
  EXPECT_EQ(counter.calls, 4);
  m_List.selectAll();
  // selectAll is not a click, so the comparison with the last reported selection is asked for
  // directly. Row 6 was already reported, which leaves seven rows.
  m_List.UpdateSelectDataInfo(true);
  EXPECT_EQ(TakeSelects().size(), 8u);  // seven selections and the end of the batch

  TVxArray<const void*> selected;
  EXPECT_EQ(m_List.GetSelectedInfo(&selected), 8);
  EXPECT_EQ(selected[0], m_List.Point(0));
}

// A log entry "check 1 2" stands for row 1, column 2. A click on a check box acts on the selected
// rows together if there are several, otherwise on the clicked row alone.
TEST_F(ListTest, CheckboxClicksReachTheClickedOrEverySelectedRow) {
  Click(1, 2);  // one row selected: only the clicked row, and no selection notification
  EXPECT_EQ(m_List.m_Log, (std::vector<std::string>{"check 1 2"}));
  EXPECT_TRUE(m_List.Point(1)->checked);
  EXPECT_TRUE(TakeSelects().empty());

  m_List.m_Log.clear();
  Click(5, 0, Qt::ControlModifier);
  Click(3, 0, Qt::ControlModifier);
  TakeSelects();
  // Row 1 belongs to the selection because the first check box click selected it, although that
  // click reported nothing. The four calls come in row order, not in the order of the clicks.
  Click(4, 2, Qt::ControlModifier);  // rows 1, 3, 5 stored, row 4 clicked
  EXPECT_EQ(m_List.m_Log, (std::vector<std::string>{"check 1 2", "check 3 2", "check 4 2", "check 5 2"}));
  EXPECT_FALSE(TakeSelects().empty());  // with a batch the selection is reported
}

TEST_F(ListTest, HeaderClicksSortAndKeepTheSelection) {
  // The point lies 10 pixels inside the section, away from the border, where a header takes the
  // mouse for resizing.
  auto clickHeader = [this](int column) {
    QHeaderView* header = m_List.header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2),
                      QApplication::doubleClickInterval() + 10);
  };
  Click(1, 0);                       // P1, value 2
  Click(3, 0, Qt::ControlModifier);  // P3, value 1
  clickHeader(1);
  EXPECT_EQ(m_List.GetHeaderCtrl()->GetSortColumn(), 1);
  EXPECT_EQ(m_List.GetHeaderCtrl()->GetSortImg(), eSortAscending);
  // is_sorted accepts equal neighbours in either order, so it can't tell a stable sort from
  // another one. The two checks after it do: points 0 and 5 tie for the smallest value and must
  // stay in that order.
  std::vector<int> values;
  for (int row = 0; row < 8; ++row) values.push_back(static_cast<const TestPoint*>(m_List.GetItemData(row))->value);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  // Equal values keep their order (a stable sort).
  EXPECT_EQ(m_List.GetItemData(0), m_List.Point(0));
  EXPECT_EQ(m_List.GetItemData(1), m_List.Point(5));
  // The same objects are still selected, in their new rows.
  TVxArray<const void*> selected;
  ASSERT_EQ(m_List.GetSelectedInfo(&selected), 2);
  // Search gives a negative result for a missing pointer. Only membership is checked, as sorting
  // has moved the rows.
  EXPECT_TRUE(selected.Search(m_List.Point(1), 0) >= 0 && selected.Search(m_List.Point(3), 0) >= 0);

  clickHeader(1);
  EXPECT_EQ(m_List.GetHeaderCtrl()->GetSortImg(), eSortDescending);
  EXPECT_EQ(static_cast<const TestPoint*>(m_List.GetItemData(0))->value, 4);
  // The third click returns to ascending; clicking does not lead back to an unsorted state.
  clickHeader(1);
  EXPECT_EQ(m_List.GetHeaderCtrl()->GetSortImg(), eSortAscending);

  // A column without sorting beeps and shows no arrow.
  int beeps = 0;
  VxSetBeepHook([&beeps] { ++beeps; });
  clickHeader(2);
  // The hook refers to the local counter, so it has to be removed before the test ends, or a later
  // beep would write to a variable that is gone.
  VxSetBeepHook(nullptr);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(m_List.GetHeaderCtrl()->GetSortImg(), eSortNone);
  EXPECT_FALSE(m_List.header()->isSortIndicatorShown());
}

// The first click on a cell only makes it current, and a further click on the same cell opens the
// editor. The end is logged with the text in quotes or with null for a cancelled edit, so an
// emptied field and Escape stay distinguishable.
TEST_F(ListTest, SecondClickOnACellEditsItAndEnterOrEscapeEnds) {
  Click(2, 0);
  EXPECT_EQ(m_List.GetInplaceEditor(), nullptr);
  // A click beside the rows starts nothing.
  QTest::mouseClick(m_List.viewport(), Qt::LeftButton, {}, QPoint(50, m_List.viewport()->height() - 5),
                    QApplication::doubleClickInterval() + 10);
  EXPECT_EQ(m_List.GetInplaceEditor(), nullptr);
  // The click beside the rows did not make the list forget its current cell, so this one counts as
  // the second click on it.
  Click(2, 0);
  auto* edit = qobject_cast<QLineEdit*>(m_List.GetInplaceEditor());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "P2");
  const QRect cell = m_List.visualRect(m_List.model()->index(2, 0));
  EXPECT_EQ(edit->x(), cell.left() + 4);
  EXPECT_EQ(edit->height(), cell.height());
  EXPECT_EQ(m_List.m_Log.back(), "start 2 0");
  edit->selectAll();
  QTest::keyClicks(edit, "Neu");
  QTest::keyClick(edit, Qt::Key_Return);
  // The end is reported during the key press itself. That the editor is gone is checked only after
  // the event loop has run.
  EXPECT_EQ(m_List.m_Log.back(), "end 2 0 \"Neu\"");
  QApplication::processEvents();
  EXPECT_EQ(m_List.GetInplaceEditor(), nullptr);

  // F2 edits the current cell; Escape cancels; Enter on an empty text gives "".
  QTest::keyClick(&m_List, Qt::Key_F2);
  edit = qobject_cast<QLineEdit*>(m_List.GetInplaceEditor());
  ASSERT_NE(edit, nullptr);
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(m_List.m_Log.back(), "end 2 0 null");
  // F2 follows Escape without a processEvents call between them, so an editor that has just ended
  // must not block the next one.
  QTest::keyClick(&m_List, Qt::Key_F2);
  edit = qobject_cast<QLineEdit*>(m_List.GetInplaceEditor());
  ASSERT_NE(edit, nullptr);
  edit->clear();
  QTest::keyClick(edit, Qt::Key_Enter);
  EXPECT_EQ(m_List.m_Log.back(), "end 2 0 \"\"");
  // Losing the focus ends with the text, once.
  QTest::keyClick(&m_List, Qt::Key_F2);
  edit = qobject_cast<QLineEdit*>(m_List.GetInplaceEditor());
  ASSERT_NE(edit, nullptr);
  QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
  QApplication::sendEvent(edit, &out);
  // The same event is sent a second time, as can happen while an editor is being closed; the count
  // below demands a single report. The event lives on the stack, as sendEvent does not take it
  // over.
  QApplication::sendEvent(edit, &out);
  // The field holds "P2" again although "Neu" and an empty text were entered before: the recording
  // list logs the result but does not store it in the point.
  EXPECT_EQ(m_List.m_Log.back(), "end 2 0 \"P2\"");
  EXPECT_EQ(std::count(m_List.m_Log.begin(), m_List.m_Log.end(), "end 2 0 \"P2\""), 1);

  m_List.EnableInplaceEdit(0);
  QTest::keyClick(&m_List, Qt::Key_F2);
  EXPECT_EQ(m_List.GetInplaceEditor(), nullptr);
}

TEST_F(ListTest, EditorsWidenScrollAndRespectNarrowColumns) {
  Click(1, 1);
  // At 40 pixels the column is certain to be too narrow for the typed sentence. The field then
  // grows beyond its cell, but no further than the right edge of the viewport.
  m_List.header()->resizeSection(1, 40);
  QTest::keyClick(&m_List, Qt::Key_F2);
  auto* edit = qobject_cast<QLineEdit*>(m_List.GetInplaceEditor());
  ASSERT_NE(edit, nullptr);
  const int before = edit->width();
  QTest::keyClicks(edit, "eine ziemlich lange Eingabe, die nicht in die Spalte passt und weiter geht");
  EXPECT_GT(edit->width(), before);
  EXPECT_LE(edit->x() + edit->width(), m_List.viewport()->width());
  QTest::keyClick(edit, Qt::Key_Escape);

  m_List.header()->resizeSection(1, 4);  // narrower than 5: no edit field
  QTest::keyClick(&m_List, Qt::Key_F2);
  EXPECT_EQ(m_List.GetInplaceEditor(), nullptr);
  m_List.header()->resizeSection(1, 8);
  m_List.m_eEditKind = CListCtrlEx::eComboBox;  // narrower than 10: no drop-down list
  QTest::keyClick(&m_List, Qt::Key_F2);
  EXPECT_EQ(m_List.GetInplaceEditor(), nullptr);

  // A cell scrolled out at the left is scrolled into view first.
  m_List.header()->resizeSection(0, 600);
  m_List.header()->resizeSection(1, 70);
  // Columns of 600, 70 and 400 pixels are meant to exceed the viewport, as without a scroll range
  // the values set below would have no effect.
  m_List.header()->resizeSection(3, 400);
  m_List.m_eEditKind = CListCtrlEx::eEditField;
  m_List.horizontalScrollBar()->setValue(m_List.horizontalScrollBar()->maximum());
  QApplication::processEvents();
  Click(1, 1);
  // At 620 column 1 begins 20 pixels left of the viewport. Opening the editor must scroll back to
  // 600, so the column starts at 0 and the field at 0 + 4.
  m_List.horizontalScrollBar()->setValue(620);  // column 1 starts at 600: scrolled out at the left
  QApplication::processEvents();
  QTest::keyClick(&m_List, Qt::Key_F2);
  edit = qobject_cast<QLineEdit*>(m_List.GetInplaceEditor());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(m_List.header()->sectionViewportPosition(1), 0);
  EXPECT_EQ(edit->x(), 4);
  QTest::keyClick(edit, Qt::Key_Escape);
}

TEST_F(ListTest, DropDownListShowsFiveRowsAndEndsWithTheChosenEntry) {
  m_List.m_eEditKind = CListCtrlEx::eComboBox;
  Click(3, 1);
  QTest::keyClick(&m_List, Qt::Key_F2);
  auto* combo = qobject_cast<QComboBox*>(m_List.GetInplaceEditor());
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 7);
  EXPECT_EQ(combo->maxVisibleItems(), 5);
  EXPECT_EQ(combo->currentIndex(), 0);
  // Choosing an entry from code does not end the edit; closing the popup does. The end may arrive
  // later through the event loop, hence the wait of up to two seconds.
  combo->showPopup();
  combo->setCurrentIndex(2);
  combo->hidePopup();  // closing the drop-down part ends editing
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_List.m_Log.back() == "end 3 1 \"drei\""; }, 2000));
  QTest::keyClick(&m_List, Qt::Key_F2);
  combo = qobject_cast<QComboBox*>(m_List.GetInplaceEditor());
  ASSERT_NE(combo, nullptr);
  // An entry is current in the list at this point, yet Escape must report null and not that
  // entry's text.
  QTest::keyClick(combo, Qt::Key_Escape);
  EXPECT_EQ(m_List.m_Log.back(), "end 3 1 null");
}

TEST_F(ListTest, DeletingAsksAndTheMenuFollowsTheMode) {
  Click(1, 0);
  Click(2, 0, Qt::ControlModifier);
  {
    // The guard answers the list's questions with no while it lives and records them. The braces
    // matter: the next guard may take over only after this one is gone.
    VxAnsweredQuestions no(false);
    QTest::keyClick(&m_List, Qt::Key_Delete);
    ASSERT_EQ(no.Questions().size(), 1);
    EXPECT_EQ(no.Questions().first(), "Selektierte Daten löschen?");
  }
  EXPECT_EQ(m_List.GetItemCount(), 8);
  {
    VxAnsweredQuestions yes(true);
    QTest::keyClick(&m_List, Qt::Key_Delete);
  }
  EXPECT_EQ(m_List.GetItemCount(), 6);
  // After a deletion there is no current row, so the steps below click a row again before they
  // press Delete.
  EXPECT_EQ(m_List.GetCurrentRow(), -1);
  EXPECT_EQ(m_List.m_Log.back(), "delete 2");  // rows looked up again: P2 was still at row 2

  // Mode 2 deletes without asking; mode 0 neither deletes nor offers it.
  m_List.SetDeleteMode(CListCtrlEx::eDelete);
  Click(0, 0);
  {
    // The guard would answer no, so an unexpected question shows twice: in the recorded questions
    // and in a row count that stays at 6.
    VxAnsweredQuestions none(false);
    QTest::keyClick(&m_List, Qt::Key_Delete);
    EXPECT_TRUE(none.Questions().isEmpty());
  }
  EXPECT_EQ(m_List.GetItemCount(), 5);
  m_List.SetDeleteMode(CListCtrlEx::eNoDelete);
  Click(0, 0);
  QTest::keyClick(&m_List, Qt::Key_Delete);
  EXPECT_EQ(m_List.GetItemCount(), 5);
  // The menu belongs to the caller. Its actions die with it, so reset makes action pointers from
  // the previous menu invalid.
  std::unique_ptr<QMenu> menu(m_List.CreateContextMenu());
  QStringList texts;
  for (QAction* action : menu->actions()) texts << action->text();
  EXPECT_FALSE(texts.contains("Löschen"));
  EXPECT_FALSE(texts.contains("Alles Deselektieren"));
  m_List.m_nHasDeselectAll = 1;
  menu.reset(m_List.CreateContextMenu());
  // The entry is looked up by the command number in the action's data and not by its text. It is
  // absent until m_nHasDeselectAll is set.
  QAction* deselect = nullptr;
  for (QAction* action : menu->actions())
    if (action->data().toUInt() == 35208) deselect = action;
  ASSERT_NE(deselect, nullptr);
  deselect->trigger();
  EXPECT_EQ(m_List.m_Log.back(), "deselect all");
  // Sorting entries follow the current column.
  Click(0, 2);
  menu.reset(m_List.CreateContextMenu());
  // Column 2 is current now, the one that beeped in the sorting test; a column without sorting
  // leaves the first menu entry disabled.
  EXPECT_FALSE(menu->actions().at(0)->isEnabled());
}

TEST_F(ListTest, ColumnsRedrawAndKeys) {
  m_List.header()->resizeSection(0, 100);
  for (int c = 1; c < 4; ++c) m_List.header()->resizeSection(c, 70);
  // The four widths add up to 310. OptimizeColumn gives each column a quarter of the spare width
  // and the last one the remainder too: a 640 pixel viewport leaves 330, so columns 0 to 2 gain 82
  // and column 3 gains 84.
  const int spare = m_List.viewport()->width() - 310;
  m_List.OptimizeColumn(-1);
  EXPECT_EQ(m_List.header()->sectionSize(0), 100 + spare / 4);
  EXPECT_EQ(m_List.header()->sectionSize(3), 70 + spare / 4 + spare % 4);
  m_List.MaximizeColumn(0);
  // The width is that of the content plus 16 pixels. "P0" can stand for all names, as they differ
  // in one digit only.
  EXPECT_EQ(m_List.header()->sectionSize(0), m_List.fontMetrics().horizontalAdvance("P0") + 16);
  VxRenderWidget(m_List.viewport());  // drawing measures the average character width
  const int average = 3 * m_List.fontMetrics().horizontalAdvance(' ');
  // The unit is three times the width of a space, and the division drops the fraction: with a 4
  // pixel space, 152 pixels give 152 / 12 = 12 units.
  EXPECT_EQ(m_List.GetColumnWidthInCharUnits(1, 0, 0), m_List.header()->sectionSize(1) / average);
  EXPECT_EQ(m_List.GetColumnWidthInCharUnits(1, 50, 0), 50);

  // The calls nest. Two calls with 0 need two with 1, so after the first of these the list must
  // still not repaint.
  m_List.SetRedraw(0);
  m_List.SetRedraw(0);
  m_List.SetRedraw(1);
  EXPECT_FALSE(m_List.updatesEnabled());
  m_List.SetRedraw(1);
  EXPECT_TRUE(m_List.updatesEnabled());

  // Arrow keys move the selection and report it at once.
  Click(2, 0);
  TakeSelects();
  QTest::keyClick(&m_List, Qt::Key_Down);
  EXPECT_EQ(TakeSelects(), (std::vector<VxSelectNotification>{{m_List.Point(2), eDeselected, eSingle},
                                                              {m_List.Point(3), eSelected, eSingle}}));
  EXPECT_EQ(m_List.GetCurrentRow(), 3);
}

int CountColour(const QImage& image, const QColor& colour, const QRect& area) {
  return VxCountPixels(image, colour, 0, area);
}

TEST_F(ListTest, RowDrawingCheckBoxesUserCellsAndHighlightModes) {
  // Fixed colours make the pixel checks independent of the desktop theme.
  QPalette colours = m_List.palette();
  colours.setColor(QPalette::Highlight, QColor(0, 0, 200));
  colours.setColor(QPalette::Base, QColor(255, 255, 255));
  m_List.setPalette(colours);
  m_List.m_Log.clear();
  const QRect check0 = m_List.visualRect(m_List.model()->index(0, 2));
  const QRect check1 = m_List.visualRect(m_List.model()->index(1, 2));
  QImage image = VxRenderWidget(m_List.viewport());
  EXPECT_NE(image.copy(check0), image.copy(check1));  // P0 checked, P1 not
  EXPECT_GT(CountColour(image, QColor(255, 0, 255), m_List.visualRect(m_List.model()->index(0, 3))), 0);

  Click(1, 0);
  const QRect row1 = m_List.visualRect(m_List.model()->index(1, 0));
  const int y = row1.center().y();
  // This is the right end of the last column. The four probes on the selected row go from left to
  // right: before the text, behind the short text in column 0, in column 2 beside the check box,
  // and 3 pixels past the last column. Mode 0 colours the first only, mode 1 all but the last,
  // mode 2 all four.
  const int rowRight = m_List.header()->sectionViewportPosition(3) + m_List.header()->sectionSize(3);
  for (int mode : {0, 1, 2}) {
    m_List.m_nHighlightMode = mode;
    image = VxRenderWidget(m_List.viewport());
    const bool inColumn2 = VxPixelIs(image, m_List.header()->sectionViewportPosition(2) + 3, y, QColor(0, 0, 200));
    const bool beyondRows = VxPixelIs(image, rowRight + 3, y, QColor(0, 0, 200));
    const bool afterText = VxPixelIs(image, row1.right() - 3, y, QColor(0, 0, 200));
    EXPECT_TRUE(VxPixelIs(image, row1.left() + 1, y, QColor(0, 0, 200))) << mode;
    EXPECT_EQ(afterText, mode != 0) << mode;  // mode 0: the text width and its margin only
    EXPECT_EQ(inColumn2, mode != 0) << mode;
    EXPECT_EQ(beyondRows, mode == 2) << mode;
  }
}

TEST(ListWindow, ClosingTheDialogTellsTheListOnce) {
  QDialog dialog;
  auto* list = new RecordingList(2);
  // The dialog takes over the list and deletes it when it goes out of scope, so the list is still
  // alive for the checks after done.
  list->setParent(&dialog);
  dialog.show();
  list->DoInitialUpdate();
  dialog.done(QDialog::Accepted);
  QApplication::processEvents();
  EXPECT_EQ(std::count(list->m_Log.begin(), list->m_Log.end(), "destroy"), 1);
  // An explicit call after the dialog has closed must not send the notification a second time.
  list->DestroyWindow();
  EXPECT_EQ(std::count(list->m_Log.begin(), list->m_Log.end(), "destroy"), 1);
}

TEST(ListDrawing, ColumnZeroIsAlwaysLeftAligned) {
  RecordingList list(1);
  // This has to be set before DoInitialUpdate. Column 1 gets the same alignment and serves as the
  // counter-check.
  list.m_nFirstFormat = 1;  // right-aligned, as column 1
  list.show();
  list.DoInitialUpdate();
  list.header()->resizeSection(0, 200);
  list.header()->resizeSection(1, 200);
  QPalette colours = list.palette();
  colours.setColor(QPalette::Text, QColor(0, 0, 0));
  list.setPalette(colours);
  const QImage image = VxRenderWidget(list.viewport());
  const QRect first = list.visualRect(list.model()->index(0, 0));
  const QRect second = list.visualRect(list.model()->index(0, 1));
  // The tolerance of 120 also counts the softened edges of the letters, so a band with 0 dark
  // pixels holds no text. The bands are 60 pixels wide in columns of 200, so left and right can't
  // overlap.
  auto dark = [&image](const QRect& area) { return VxCountPixels(image, QColor(0, 0, 0), 120, area); };
  EXPECT_GT(dark(QRect(first.left(), first.top(), 60, first.height())), 0);  // "P0" at the left
  EXPECT_EQ(dark(QRect(first.right() - 60, first.top(), 60, first.height())), 0);
  EXPECT_EQ(dark(QRect(second.left(), second.top(), 60, second.height())), 0);  // "0" at the right
  EXPECT_GT(dark(QRect(second.right() - 60, second.top(), 60, second.height())), 0);
}

// The times are only printed, as they depend on the machine; the test fails on the row count
// alone.
TEST(ListSpeed, HundredThousandRows) {
  RecordingList list(100000);
  list.show();
  QElapsedTimer timer;
  timer.start();
  list.DoInitialUpdate();
  QApplication::processEvents();
  const qint64 build = timer.elapsed();
  timer.restart();
  for (int i = 0; i < 50; ++i) {
    list.verticalScrollBar()->setValue(i * 2000);
    // repaint draws at once, whereas update would merge the steps into one later painting and the
    // timer would miss them. The positions run from 0 to 98000.
    list.viewport()->repaint();
  }
  const qint64 scroll = timer.elapsed();
  std::printf("[ list speed ] 100000 rows: build %lld ms, 50 scroll steps %lld ms\n", static_cast<long long>(build),
              static_cast<long long>(scroll));
  EXPECT_EQ(list.GetItemCount(), 100000);
}

}  // namespace
