// The photo grid editor: its table model (sizes, column letters, strips,
// widening, reading cells, building and loading grids, copy and paste) as
// plain cases, then the dialog driven offscreen by its object names.

#include "compute/orient/VxPhotoGrid.h"
#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "gui2/grid/CDlgAutoOrientGridDefine.h"
#include "gui2/grid/VxPhotoGridTable.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Shows a table row as one string with "-" for an empty cell, for instance "11 - -". Gaps stay
// visible, and one comparison covers the contents as well as the number of columns.
std::string Row(const VxPhotoGridTable& table, unsigned row) {
  std::string text;
  for (unsigned column = 0; column < table.Length(); ++column)
    text += (column ? " " : "") + (table.Cell(row, column).empty() ? std::string("-") : table.Cell(row, column));
  return text;
}

TEST(PhotoGridTable, SizesLettersAndCells) {
  const struct {
    std::size_t photos;
    unsigned side;
  } sizes[] = {{30, 4}, {100, 9}, {3, 4}, {0, 4}, {35, 4}, {36, 5}};
  // The expected sides fit the whole part of the square root less one, with four as the least: 35
  // gives 5 - 1 = 4, 36 gives 6 - 1 = 5, 100 gives 9, and an empty project still gets 4.
  for (const auto& s : sizes) EXPECT_EQ(VxPhotoGridTable::InitialSide(s.photos), s.side) << s.photos;

  const struct {
    unsigned column;
    const char* letters;
  } letters[] = {{1, "A"},   {26, "Z"},   {27, "AA"},   {30, "AD"}, {52, "AZ"},
                 {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {0, ""}};
  // Columns count from 1 and the letters have no zero, so Z is followed by AA: 27 is 26 + 1, 702
  // is 26 x 26 + 26 = ZZ. Column 0 has no letters.
  for (const auto& l : letters) EXPECT_EQ(VxPhotoGridTable::ColumnLetters(l.column), l.letters) << l.column;

  const struct {
    const char* text;
    unsigned id;
  } cells[] = {{"12", 12}, {" 7", 7}, {"15abc", 15}, {"", 0}, {"abc", 0}, {"-3", 0}, {"99999999999", 0}};
  // Leading blanks are skipped and reading stops at the first character that is no digit, so
  // "15abc" is 15. Without a usable number the result is 0, the value of an empty cell; this
  // includes negative numbers and those too large for an id.
  for (const auto& c : cells) EXPECT_EQ(VxPhotoGridTable::ReadCell(c.text), c.id) << c.text;
}

TEST(PhotoGridTable, StripsAndWidening) {
  const std::vector<unsigned> list = {1, 2, 3, 4, 5, 6};
  const struct {
    const char* name;
    int from, to;
    bool ring;
    int overlap;
    std::vector<unsigned> ids;
  } strips[] = {
      {"1 to 6", 0, 5, false, 4, {1, 2, 3, 4, 5, 6}},
      {"6 to 1", 5, 0, false, 4, {6, 5, 4, 3, 2, 1}},
      {"ring, overlap 4", 0, 5, true, 4, {1, 2, 3, 4, 5, 6, 1, 2, 3, 4}},
      {"ring, overlap beyond the strip", 1, 3, true, 9, {2, 3, 4, 2, 3, 4}},
      {"ring without overlap", 0, 2, true, 0, {1, 2, 3}},
      {"the same photo twice: nothing", 2, 2, false, 4, {}},
      {"outside the list: nothing", 0, 6, false, 4, {}},
  };
  // From and to are indexes into the list, counted from 0, and from may be the larger one. A ring
  // repeats ids from the strip's start, as many as the overlap but no more than the strip has:
  // three ids with overlap 9 give six. Index 6 lies just past the six entries.
  for (const auto& s : strips)
    EXPECT_EQ(VxPhotoGridTable::StripIds(list, s.from, s.to, s.ring, s.overlap), s.ids) << s.name;

  VxPhotoGridTable table;
  table.Resize(4, 4);
  // The result tells whether the table had to grow. Three ids fit into four columns, so nothing
  // changes in size.
  EXPECT_FALSE(table.PlaceStrip(0, 0, {1, 2, 3}));
  EXPECT_TRUE(table.PlaceStrip(1, 2, list)) << "column C of four, six ids";
  // Start column 2 plus six ids needs 8 columns. The rows above keep their cells and get empty
  // ones at the end.
  EXPECT_EQ(table.Length(), 8u);
  EXPECT_EQ(Row(table, 0), "1 2 3 - - - - -");
  EXPECT_EQ(Row(table, 1), "- - 1 2 3 4 5 6");
  table.SetLength(0);
  EXPECT_EQ(table.Length(), 1u) << "Länge 0 gives one column";
  EXPECT_EQ(Row(table, 0), "1");
}

TEST(PhotoGridTable, GridsBothWaysAndCopyPaste) {
  VxPhotoGrid grid;
  grid.SetXOverlap(3);
  grid.SetYOverlap(5);
  grid.CreateGrid(3, 2);
  // The grid takes the column first and then the row, while the table's Cell and SetCell take the
  // row first. So Set(2, 1, 23) appears in row 1 as "- - 23".
  grid.Set(0, 0, 11);
  grid.Set(2, 1, 23);
  VxPhotoGridTable table;
  table.Load(grid);
  EXPECT_EQ(table.XOverlap(), 3);
  EXPECT_EQ(table.Length(), 3u);
  EXPECT_EQ(Row(table, 0), "11 - -");
  EXPECT_EQ(Row(table, 1), "- - 23");
  // The cell keeps the text as typed. It is turned into a number only when the grid is built,
  // where 12x becomes 12; the copy further down still has 12x.
  table.SetCell(0, 1, "12x");
  VxPhotoGrid built;
  table.Build(built);
  EXPECT_EQ(built.GetXDim(), 3);
  EXPECT_EQ(built.GetYOverlap(), 5);
  EXPECT_EQ(built.Get(1, 0), 12u);
  EXPECT_EQ(built.Get(2, 1), 23u);
  EXPECT_EQ(built.Get(1, 1), 0u);

  // An unset grid changes only the overlaps.
  VxPhotoGrid unset;
  // The overlap goes from 3 back to the grid's initial 2, while the cells and the length stay.
  table.Load(unset);
  EXPECT_EQ(table.XOverlap(), 2);
  EXPECT_EQ(table.Length(), 3u);

  // Both corners are included. Cells are parted by tabs and each row ends with a line feed, so an
  // empty last cell shows as a tab right before it.
  EXPECT_EQ(table.Copy(0, 0, 1, 2), "11\t12x\t\n\t\t23\n");
  table.Resize(4, 3);
  // Accepts both kinds of line end and a last line without one, as text from other programs may
  // have either.
  table.Paste(1, 1, "1\t2\t3\r\n4\t5\t6");
  EXPECT_EQ(Row(table, 1), "- 1 2 3");
  EXPECT_EQ(Row(table, 2), "- 4 5 6");
  // Pasting never widens the table, unlike placing a strip. From row 2, column 3 only the 7 fits:
  // the 8 would be right of the edge and the 9 below it.
  table.Paste(2, 3, "7\t8\n9\n");
  EXPECT_EQ(Row(table, 2), "- 4 5 7") << "what falls outside is dropped";

  table.SetKnownIds({11, 23});
  EXPECT_FALSE(table.IsUnknown(0, 0));
  // The text 12x is judged by its number 12, which is not among the known ids.
  EXPECT_TRUE(table.IsUnknown(0, 1));
  EXPECT_FALSE(table.IsUnknown(0, 2)) << "empty cells are never red";
}

// ---- the dialog

std::unique_ptr<VxProject> ProjectWithPhotos(unsigned count) {
  // Ids run from 1 without gaps, so in the photo lists of the dialog the entry at index n is photo
  // n + 1.
  auto project = std::make_unique<VxProject>();
  for (unsigned id = 1; id <= count; ++id) {
    VxPhoto photo;
    photo.SetId(id);
    project->AddPhoto(photo);
  }
  return project;
}

template <class T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

QStringList Headers(QTableWidget* table) {
  QStringList labels;
  for (int column = 0; column < table->columnCount(); ++column) labels << table->horizontalHeaderItem(column)->text();
  return labels;
}

// A cell never filled may have no item at all; it reads as empty text, so the tests need not tell
// the two apart.
QString CellText(QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text() : QString();
}

TEST(PhotoGridEditor, OpensSizedFromThePhotoCount) {
  for (const auto& [photos, side] : {std::pair{30u, 4}, std::pair{100u, 9}, std::pair{3u, 4}}) {
    auto user = ProjectWithPhotos(photos);
    CDlgAutoOrientGridDefine dialog;
    dialog.SetProjects(user.get(), user.get());
    QTableWidget* grid = Child<QTableWidget>(&dialog, "grid");
    EXPECT_EQ(grid->rowCount(), side) << photos;
    EXPECT_EQ(grid->columnCount(), side) << photos;
    EXPECT_EQ(Child<QSpinBox>(&dialog, "length")->value(), side);
    // The strip's end is preset to the last photo, so adding a strip right after opening takes all
    // of them.
    EXPECT_EQ(Child<QComboBox>(&dialog, "toPhoto")->currentIndex(), static_cast<int>(photos) - 1);
  }
  // 30 columns end with AA ... AD; "Länge" 0 gives one column.
  auto user = ProjectWithPhotos(30);
  CDlgAutoOrientGridDefine dialog;
  dialog.SetProjects(user.get(), user.get());
  QSpinBox* length = Child<QSpinBox>(&dialog, "length");
  length->setValue(30);
  // Skips A to Z; of the 30 columns four are left.
  EXPECT_EQ(Headers(dialog.Grid()).mid(26), (QStringList{"AA", "AB", "AC", "AD"}));
  EXPECT_EQ(dialog.Grid()->verticalHeaderItem(3)->text(), "4");
  length->setValue(0);
  EXPECT_EQ(dialog.Grid()->columnCount(), 1);
  // The spin box is corrected along with the table and does not go on showing 0.
  EXPECT_EQ(length->value(), 1);
}

TEST(PhotoGridEditor, StripsFromTheFocusCellWidenTheTable) {
  auto user = ProjectWithPhotos(6);
  CDlgAutoOrientGridDefine dialog;
  dialog.SetProjects(user.get(), user.get());
  QTableWidget* grid = dialog.Grid();
  QPushButton* add = Child<QPushButton>(&dialog, "addStrip");
  add->click();  // no focus cell: row 1, column A
  QStringList first;
  for (int column = 0; column < 6; ++column) first << CellText(grid, 0, column);
  EXPECT_EQ(first, (QStringList{"1", "2", "3", "4", "5", "6"}));

  // Ring with overlap 4, from 6 back to 1, at column C of row 2: 8 columns.
  auto user2 = ProjectWithPhotos(6);
  CDlgAutoOrientGridDefine widen;
  widen.SetProjects(user2.get(), user2.get());
  // The start lies after the end, so the strip runs backwards from photo 6 to photo 1.
  Child<QComboBox>(&widen, "fromPhoto")->setCurrentIndex(5);
  Child<QComboBox>(&widen, "toPhoto")->setCurrentIndex(0);
  widen.Grid()->setCurrentCell(1, 2);
  Child<QPushButton>(&widen, "addStrip")->click();
  // The focus cell is in column index 2, and six ids from there need 2 + 6 = 8 columns; the length
  // box follows.
  EXPECT_EQ(widen.Grid()->columnCount(), 8);
  EXPECT_EQ(Child<QSpinBox>(&widen, "length")->value(), 8);
  EXPECT_EQ(CellText(widen.Grid(), 1, 2), "6");
  EXPECT_EQ(CellText(widen.Grid(), 1, 7), "1");

  Child<QCheckBox>(&widen, "ring")->setChecked(true);
  Child<QSpinBox>(&widen, "xOverlap")->setValue(4);
  Child<QComboBox>(&widen, "fromPhoto")->setCurrentIndex(0);
  Child<QComboBox>(&widen, "toPhoto")->setCurrentIndex(5);
  widen.Grid()->setCurrentCell(2, 0);
  Child<QPushButton>(&widen, "addStrip")->click();
  // The ring adds four to the six ids, so a strip from column A needs ten columns. The last of
  // them repeats photo 4.
  EXPECT_EQ(widen.Grid()->columnCount(), 10);
  EXPECT_EQ(CellText(widen.Grid(), 2, 9), "4");
}

TEST(PhotoGridEditor, UnknownIdsRedOkWritesTheUsersGridOnly) {
  auto user = ProjectWithPhotos(30);
  auto working = ProjectWithPhotos(5);  // the run takes five of them
  CDlgAutoOrientGridDefine dialog;
  // The first project supplies and receives the grid; the second decides which ids are known. They
  // differ here so that a mix-up would show.
  dialog.SetProjects(user.get(), working.get());
  QTableWidget* grid = dialog.Grid();
  grid->item(0, 0)->setText("5");
  grid->item(0, 1)->setText("17");
  const QColor red(239, 16, 16);
  EXPECT_NE(grid->item(0, 0)->foreground().color(), red);
  EXPECT_EQ(grid->item(0, 1)->foreground().color(), red) << "17 is no photo of the run, yet it stays";
  // The colour must be worked out again at each change: 4 is among the five working photos, so the
  // red goes away.
  grid->item(0, 1)->setText("4");
  EXPECT_NE(grid->item(0, 1)->foreground().color(), red);

  // Cancel leaves the user's grid; OK writes it, the working one stays.
  dialog.reject();
  // Cancel writes nothing, but the dialog object keeps its cells, so the accept that follows still
  // has something to write.
  EXPECT_FALSE(user->GetAutoOrientPhotoGrid().IsSet());
  dialog.accept();
  const VxPhotoGrid& written = user->GetAutoOrientPhotoGrid();
  ASSERT_EQ(written.GetXDim(), 4);
  // Column first, then row: the two cells side by side in the top row are (0, 0) and (1, 0).
  EXPECT_EQ(written.Get(0, 0), 5u);
  EXPECT_EQ(written.Get(1, 0), 4u);
  EXPECT_FALSE(working->GetAutoOrientPhotoGrid().IsSet());

  // The next opening starts from it.
  CDlgAutoOrientGridDefine again;
  again.SetProjects(user.get(), working.get());
  EXPECT_EQ(CellText(again.Grid(), 0, 0), "5");
}

TEST(PhotoGridEditor, DraggedRowsAreReadInTheirOrderShown) {
  auto user = ProjectWithPhotos(30);
  CDlgAutoOrientGridDefine dialog;
  dialog.SetProjects(user.get(), user.get());
  dialog.Grid()->item(0, 0)->setText("1");
  dialog.Grid()->item(2, 0)->setText("3");
  // moveSection changes only the order shown; the items keep their row numbers. Accept has to go
  // through the rows as shown, so 3 comes first and 1 second.
  dialog.Grid()->verticalHeader()->moveSection(2, 0);  // row 3 dragged to the top
  dialog.accept();
  EXPECT_EQ(user->GetAutoOrientPhotoGrid().Get(0, 0), 3u);
  EXPECT_EQ(user->GetAutoOrientPhotoGrid().Get(0, 1), 1u);
}

TEST(PhotoGridEditor, GridFilesRoundTripShortAndBroken) {
  QTemporaryDir folder;
  auto user = ProjectWithPhotos(30);
  CDlgAutoOrientGridDefine dialog;
  dialog.SetProjects(user.get(), user.get());
  dialog.Grid()->item(1, 2)->setText("12");
  Child<QSpinBox>(&dialog, "yOverlap")->setValue(3);
  const QString path = folder.filePath("strips.grid");
  ASSERT_TRUE(dialog.SaveGridFile(path));

  CDlgAutoOrientGridDefine other;
  other.SetProjects(user.get(), user.get());
  // Narrowed to two columns first, so the four expected after loading can only come from the file.
  Child<QSpinBox>(&other, "length")->setValue(2);
  ASSERT_TRUE(other.LoadGridFile(path));
  EXPECT_EQ(other.Grid()->columnCount(), 4);
  EXPECT_EQ(CellText(other.Grid(), 1, 2), "12");
  EXPECT_EQ(Child<QSpinBox>(&other, "yOverlap")->value(), 3);

  // A short list of values: the rest are empty cells.
  QFile shortFile(folder.filePath("short.grid"));
  ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
  // The second pair of numbers gives 3 columns and 2 rows, and the ids follow row by row. Only two
  // of the six are present, so 7 and 8 fill the start of row 1 and the other four cells stay
  // empty.
  shortFile.write("AUTOORIENTGRID\n{\n 2 2\n 3 2\n 7 8\n}\n");
  shortFile.close();
  ASSERT_TRUE(other.LoadGridFile(shortFile.fileName()));
  EXPECT_EQ(other.Grid()->columnCount(), 3);
  EXPECT_EQ(CellText(other.Grid(), 0, 1), "8");
  EXPECT_EQ(CellText(other.Grid(), 1, 2), "");

  // A file that cannot be read, and one that cannot be written, say so and
  // leave the table as it was.
  VxCapturedMessages messages;
  EXPECT_FALSE(other.LoadGridFile(folder.filePath("missing.grid")));
  EXPECT_EQ(other.Grid()->columnCount(), 3);
  EXPECT_EQ(CellText(other.Grid(), 0, 1), "8");
  EXPECT_FALSE(other.SaveGridFile(folder.filePath("no/such/folder.grid")));
  // One message for the failed load and one for the failed save; the capture starts after the
  // successful calls.
  EXPECT_EQ(messages.Texts().size(), 2);
}

TEST(PhotoGridEditor, PasteOfABlockAndEnterInACell) {
  auto user = ProjectWithPhotos(30);
  CDlgAutoOrientGridDefine dialog;
  dialog.SetProjects(user.get(), user.get());
  dialog.show();
  // Key events and focus need a window that is really shown, which also holds offscreen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTableWidget* grid = dialog.Grid();

  QGuiApplication::clipboard()->setText("1\t2\t3\n4\t5\t6\n");
  grid->setFocus();
  grid->setCurrentCell(1, 1);
  QTest::keySequence(grid, QKeySequence::Paste);
  // Joins the four corners of the pasted block: 1 and 3 from the first line, 4 and 6 from the
  // second.
  EXPECT_EQ(CellText(grid, 1, 1) + CellText(grid, 1, 3) + CellText(grid, 2, 1) + CellText(grid, 2, 3), "1346");

  // Copy of a selected block gives tab-separated lines back.
  grid->clearSelection();
  grid->setRangeSelected(QTableWidgetSelectionRange(1, 1, 2, 2), true);
  // Emptied first, because the text pasted before is still there and could hide a copy that did
  // nothing.
  QGuiApplication::clipboard()->clear();
  QTest::keySequence(grid, QKeySequence::Copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "1\t2\n4\t5\n");

  // Enter ends the edit and keeps the dialog open; so does Escape.
  grid->setCurrentCell(0, 0);
  grid->editItem(grid->item(0, 0));
  // The table creates the cell editor as a child of its viewport only while a cell is being
  // edited, so it has to be looked up again for each edit.
  QLineEdit* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("21");
  QTest::keyClick(editor, Qt::Key_Return);
  // The editor may close only after further events, so the check is repeated until it holds or
  // times out.
  QTRY_VERIFY(!dialog.IsEditing());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(CellText(grid, 0, 0), "21");
  grid->editItem(grid->item(0, 1));
  editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
  // A result of 0 shows that neither key reached the dialog as an OK.
  EXPECT_EQ(dialog.result(), 0);
}

}  // namespace
