// The list's rules without a widget: selection notifications, check-box
// rows, column fitting, keys, marker texts, editor placement, the drawing
// lock, the menu, CSV and clipboard lines, page columns and print lines.

#include "mfcutil/lists/CCSVListSeperator.h"
#include "mfcutil/lists/VxListMenu.h"
#include "mfcutil/lists/VxListRules.h"
#include "mfcutil/lists/VxListText.h"
#include "mfcutil/print/VxPrintLayout.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Only the addresses of these five matter. They serve as distinct row pointers, and their values
// are not read.
const int a = 1, b = 2, c = 3, d = 4, e = 5;
const void* const A = &a;
const void* const B = &b;
const void* const C = &c;
const void* const D = &d;
const void* const E = &e;

TEST(ListRules, SelectionNotifications) {
  using N = VxSelectNotification;
  // stored is the selection before the action and current the one after it. calls lists the
  // expected notifications in their exact order.
  struct Row {
    const char* what;
    std::vector<const void*> stored, current;
    std::vector<N> calls;
  };
  // Deselections come before selections. One or two changes of a kind are reported singly; the
  // rows with three and four use eBatch and close with a null pointer and eBatchEnd. Each kind is
  // counted for itself: "click elsewhere" has four deselections in a batch and then one single
  // selection. Rows present in both lists are not reported.
  const Row rows[] = {
      {"click", {}, {A}, {{A, eSelected, eSingle}}},
      {"ctrl-click adds", {A}, {A, C}, {{C, eSelected, eSingle}}},
      {"shift-click adds two", {C}, {C, D, E}, {{D, eSelected, eSingle}, {E, eSelected, eSingle}}},
      {"click elsewhere",
       {A, C, D, E},
       {B},
       {{A, eDeselected, eBatch},
        {C, eDeselected, eBatch},
        {D, eDeselected, eBatch},
        {E, eDeselected, eBatch},
        {nullptr, eDeselected, eBatchEnd},
        {B, eSelected, eSingle}}},
      {"two deselected", {A, B}, {}, {{A, eDeselected, eSingle}, {B, eDeselected, eSingle}}},
      {"select all",
       {B},
       {A, B, C, D},
       {{A, eSelected, eBatch}, {C, eSelected, eBatch}, {D, eSelected, eBatch}, {nullptr, eSelected, eBatchEnd}}},
      {"confirmed", {A}, {A}, {}},
  };
  for (const Row& r : rows) EXPECT_EQ(VxSelectionChanges(r.stored, r.current), r.calls) << r.what;
}

TEST(ListRules, CheckboxRowsColumnsKeysAndMarkers) {
  // A click on a check box acts on the whole selection only if the clicked row belongs to it. With
  // 4 clicked and 2 selected, just 4 changes. With 6, 2, 4 and -1 selected, the result is sorted
  // and the -1 dropped.
  EXPECT_EQ(VxCheckboxClickRows(4, {}), std::vector<int>({4}));
  EXPECT_EQ(VxCheckboxClickRows(4, {2}), std::vector<int>({4}));
  EXPECT_EQ(VxCheckboxClickRows(4, {6, 2, 4, -1}), std::vector<int>({2, 4, 6}));

  // column -1 spreads the difference over all columns; any other value changes that column alone.
  struct Fit {
    std::vector<int> widths;
    int client, column;
    std::vector<int> expected;
  };
  // Narrowing works like widening: 290 - 300 is -10, so -3 each and -1 more for the last, giving
  // 97, 97, 96. In the 190 case -22 gives -7 each and -1 more for the last; the 12 would drop to 5
  // and is kept, so the sum stays above the client width. For a single column, 100 - 50 leaves 50,
  // but 40 - 40 leaves 0 and changes nothing.
  const Fit fits[] = {
      {{100, 100, 100}, 310, -1, {103, 103, 104}},  // 10 spare: 3 each, 1 more for the last
      {{100, 100, 100}, 310, 1, {100, 110, 100}},  {{100, 100, 100}, 290, -1, {97, 97, 96}},
      {{100, 12, 100}, 190, -1, {93, 12, 92}},                                                // not at or below 10
      {{100, 100, 100}, 250, 2, {100, 100, 50}},   {{100, 100, 40}, 200, 2, {100, 100, 40}},  // would not stay above 0
      {{100, 100}, 200, -1, {100, 100}},           {{}, 100, -1, {}},
  };
  for (const Fit& f : fits) EXPECT_EQ(VxOptimizeColumns(f.widths, f.client, f.column), f.expected);

  EXPECT_EQ(VxListKeyOf(Qt::Key_Tab, {}, false), VxListKey::FocusNext);
  EXPECT_EQ(VxListKeyOf(Qt::Key_Tab, Qt::ShiftModifier, false), VxListKey::FocusPrevious);
  EXPECT_EQ(VxListKeyOf(Qt::Key_Tab, {}, true), VxListKey::None);  // embedded: the control's
  EXPECT_EQ(VxListKeyOf(Qt::Key_PageUp, {}, false), VxListKey::NavigateUp);
  EXPECT_EQ(VxListKeyOf(Qt::Key_Down, {}, false), VxListKey::NavigateDown);
  EXPECT_EQ(VxListKeyOf(Qt::Key_Delete, {}, false), VxListKey::Delete);
  EXPECT_EQ(VxListKeyOf(Qt::Key_C, Qt::ControlModifier, false), VxListKey::Copy);
  EXPECT_EQ(VxListKeyOf(Qt::Key_C, {}, false), VxListKey::None);
  EXPECT_EQ(VxListKeyOf(Qt::Key_O, {}, false), VxListKey::OptimizeAll);
  // Modifiers decide between commands on the same key: P prints with Ctrl and fits the current
  // column without it, while C does nothing without Ctrl.
  EXPECT_EQ(VxListKeyOf(Qt::Key_P, Qt::ControlModifier, false), VxListKey::Print);
  EXPECT_EQ(VxListKeyOf(Qt::Key_P, {}, false), VxListKey::OptimizeCurrent);
  EXPECT_EQ(VxListKeyOf(Qt::Key_F2, {}, false), VxListKey::Edit);
  EXPECT_EQ(VxListKeyOf(Qt::Key_A, {}, false), VxListKey::None);

  // Only the @C marker looks at the checked flag. Other texts starting with @ print as nothing,
  // and ordinary text passes through whatever the flag says.
  EXPECT_EQ(VxPrintableCellText("@C", true), "1");
  EXPECT_EQ(VxPrintableCellText("@C", false), "0");
  EXPECT_EQ(VxPrintableCellText("@U", true), "");
  EXPECT_EQ(VxPrintableCellText("@irgendwas", true), "");
  EXPECT_EQ(VxPrintableCellText("Punkt 7", true), "Punkt 7");

  // The lock counts. Off() returns true only for the call that really stops drawing and On() only
  // for the one that resumes it, so nested pairs do not switch drawing back on too early.
  VxRedrawLock lock;
  EXPECT_TRUE(lock.Off());
  EXPECT_FALSE(lock.Off());
  EXPECT_FALSE(lock.On());
  EXPECT_FALSE(lock.Drawing());  // off twice, on once: still off
  EXPECT_TRUE(lock.On());
  EXPECT_TRUE(lock.Drawing());
}

TEST(ListRules, EditorPlacement) {
  // A visible cell: 4 pixels in, 3 pixels short of its right edge.
  VxEditorPlace place = VxInplaceEditorPlace(100, 80, 20, 18, 400, 5);
  ASSERT_TRUE(place.open);
  EXPECT_EQ(place.scroll, 0);
  // The cell spans 100 to 180. The editor starts at 104 and ends at 177, which makes it 73 wide.
  EXPECT_EQ(place.rect, QRect(104, 20, 73, 18));
  // Scrolled out at the left: scroll first, then place at the left edge.
  place = VxInplaceEditorPlace(-30, 80, 20, 18, 400, 5);
  // Scrolling by -30 brings the cell's left edge to 0, and the usual 4 pixels are then added.
  EXPECT_EQ(place.scroll, -30);
  EXPECT_EQ(place.rect.left(), 4);
  // Cut at the client's right edge.
  place = VxInplaceEditorPlace(350, 80, 0, 18, 400, 5);
  // The cell would reach 430 but the client is 400 wide. QRect::right() names the last pixel
  // inside, hence 399.
  EXPECT_EQ(place.rect.right(), 399);
  // The last argument is the smallest cell width that may be edited. A width equal to it still
  // opens: 5 does with limit 5, while 4 does not, nor does 9 with limit 10.
  EXPECT_FALSE(VxInplaceEditorPlace(0, 4, 0, 18, 400, 5).open);
  EXPECT_TRUE(VxInplaceEditorPlace(0, 5, 0, 18, 400, 5).open);
  EXPECT_FALSE(VxInplaceEditorPlace(0, 9, 0, 18, 400, 10).open);
  // Widening: to the text + 5, never past the right edge, never narrower.
  EXPECT_EQ(VxInplaceEditWidth(100, 80, 60, 400), 80);
  // 120 + 5 gives 125. A text of 500 would need 505, but only 400 - 100 = 300 pixels are left. In
  // the check above, 60 + 5 is less than the present 80, so the width stays.
  EXPECT_EQ(VxInplaceEditWidth(100, 80, 120, 400), 125);
  EXPECT_EQ(VxInplaceEditWidth(100, 80, 500, 400), 300);
}

TEST(ListRules, MenuEntriesForTheListsState) {
  // Reduces the entries to their command numbers, so that order and presence can be compared in
  // one go.
  auto commands = [](const std::vector<VxListMenuEntry>& entries) {
    std::vector<unsigned> result;
    for (const auto& entry : entries) result.push_back(entry.command);
    return result;
  };
  // deleteAllowed is not set here, yet the delete entry appears last, so the state allows deleting
  // by default.
  VxListMenuState state;
  state.sortable = true;
  state.selectionEmpty = false;
  state.hasDeselectAll = true;
  auto entries = VxListMenuEntries(state);
  EXPECT_EQ(commands(entries), (std::vector<unsigned>{35205, 35203, 0, 35200, 35211, 35201, 0, 35208, 35202}));
  EXPECT_EQ(entries[0].text, "Spalte aufsteigend sortieren");
  EXPECT_EQ(entries.back().text, "Löschen");
  for (const auto& entry : entries) EXPECT_TRUE(entry.enabled);

  state = VxListMenuState{};  // not sortable, delete off, nothing selected, no "deselect all"
  state.deleteAllowed = false;
  entries = VxListMenuEntries(state);
  // Sorting and copying stay in the menu but are disabled, whereas "deselect all" and delete are
  // left out entirely. The positions of the first entries are therefore the same in both states.
  EXPECT_EQ(commands(entries), (std::vector<unsigned>{35205, 35203, 0, 35200, 35211, 35201, 0}));
  EXPECT_FALSE(entries[0].enabled);
  EXPECT_FALSE(entries[1].enabled);
  EXPECT_FALSE(entries[4].enabled);  // copy needs a selection
  EXPECT_TRUE(entries[5].enabled);
}

TEST(ListText, CsvClipboardAndSeparator) {
  // Without quoting, the comma inside 1,5 is written as it is, and the line reads as four cells
  // instead of three.
  EXPECT_EQ(VxCsvLine({"P1", "1,5", "x"}, ",", false), "P1,1,5,x");
  // Only cells that contain the separator, a quote or a line break are quoted, and inner quotes
  // are doubled. P1 stays bare, and with ";" as separator 1,5 does too.
  EXPECT_EQ(VxCsvLine({"P1", "1,5", "Sagt \"ja\"", "a\nb"}, ",", true), "P1,\"1,5\",\"Sagt \"\"ja\"\"\",\"a\nb\"");
  EXPECT_EQ(VxCsvLine({"P1", "1,5"}, ";", true), "P1;1,5");
  // A marker cell such as @C is copied as empty text but keeps its tab, so the later columns stay
  // in place.
  EXPECT_EQ(VxClipboardLine({"A", "B", "@C", "D"}), "A\tB\t\tD\t\n");
  EXPECT_EQ(CCSVListSeperator::ForDecimalPoint(","), ";");
  EXPECT_EQ(CCSVListSeperator::ForDecimalPoint("."), ",");
  CCSVListSeperator separator;
  // An overwritten separator is cut to five characters.
  separator.Overwrite("1234567");
  EXPECT_STREQ(separator.GetSeperator(), "12345");
  separator.Overwrite("\t");
  EXPECT_STREQ(separator.GetSeperator(), "\t");
}

TEST(PrintLayout, LinesBudgetAndPages) {
  // Character 31 starts the centre part and character 30 the right part.
  const QString line = QString("links") + QChar(31) + "Mitte" + QChar(30) + "rechts";
  VxPrintLineParts parts = VxSplitPrintLine(line);
  EXPECT_EQ(parts.left, "links");
  EXPECT_EQ(parts.centre, "Mitte");
  EXPECT_EQ(parts.right, "rechts");
  // A doubled character 30 stands for one literal character 30 in the text. Only the single one
  // before c splits the line, and without a character 31 the rest stays in the left part.
  parts = VxSplitPrintLine(QString("a") + QChar(30) + QChar(30) + "b" + QChar(30) + "c");
  EXPECT_EQ(parts.left, QString("a") + QChar(30) + "b");
  EXPECT_EQ(parts.right, "c");

  EXPECT_DOUBLE_EQ(VxPageBudget(4800, 37.8), 48 * 37.8 / 1.5);
  // Each page holds the first and last index of its columns, and column 0 is repeated on every
  // page in addition. A list with column 0 alone still gives one page, with the empty range {1,
  // 0}. A column of 500 exceeds the budget of 330 and still gets its page, and no columns at all
  // give no page.
  const std::vector<VxColumnPage> pages = VxPageColumns({100, 100, 100, 100, 100, 100}, 330);
  EXPECT_EQ(pages, (std::vector<VxColumnPage>{{1, 3}, {4, 5}}));  // {0,1,2,3} and {0,4,5}
  EXPECT_EQ(VxPageColumns({100}, 330), (std::vector<VxColumnPage>{{1, 0}}));
  EXPECT_EQ(VxPageColumns({100, 500, 100}, 330), (std::vector<VxColumnPage>{{1, 1}, {2, 2}}));
  EXPECT_TRUE(VxPageColumns({}, 330).empty());
}

}  // namespace
