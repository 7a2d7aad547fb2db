// The colour picker, its pop-up and the colour ramp button.

#include "mfcutil/colour/CColorButton.h"
#include "mfcutil/colour/CColourPicker.h"
#include "mfcutil/colour/CColourPopup.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QColorDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Short names for the two text entries, which stand apart from the numbered colour cells, so that
// the tables below stay readable.
constexpr int D = kColourCellDefault, C = kColourCellCustom;

TEST(ColourPopupRules, TableAndChosenCell) {
  EXPECT_EQ(VxColourTable()[9].crColour, RGB(255, 104, 32));
  EXPECT_EQ(VxColourTable()[39].nNameId, 447u);
  EXPECT_EQ(CColourPopup::ColourName(0), "Schwarz");
  EXPECT_EQ(CColourPopup::ColourName(28), "Türkis");
  struct Row {
    COLORREF colour;
    bool hasDefault, hasCustom;
    int cell;
  };
  const Row rows[] = {
      {RGB(1, 2, 3), true, true, C},  // not in the table: the custom entry
      {RGB(1, 2, 3), true, false, kColourCellNone},
      {CLR_DEFAULT, true, true, D},
      {CLR_DEFAULT, false, false, kColourCellNone},
      {RGB(255, 0, 0), true, true, 16},
  };
  // A special entry can only be chosen when the pop-up has it. Without it, an unknown colour or
  // CLR_DEFAULT marks no cell.
  for (const Row& r : rows) EXPECT_EQ(VxChosenColourCell(r.colour, r.hasDefault, r.hasCustom), r.cell);
}

// The keys walk a ring: default entry, cells 0 to 39, custom entry, and back to the default.
// Missing entries are skipped, so without both Down from 39 goes to 0. Up and Down move by a row
// of 8, as from 3 to 11.
TEST(ColourPopupRules, KeyboardNavigation) {
  using K = VxColourKey;
  struct Row {
    K key;
    int from;
    bool hasDefault, hasCustom;
    int to;
  };
  const Row rows[] = {
      {K::Down, 39, true, true, C},  {K::Down, C, true, true, D},    {K::Down, D, true, true, 0},
      {K::Down, 39, true, false, D}, {K::Down, 39, false, false, 0}, {K::Down, C, false, true, 0},
      {K::Down, 3, true, true, 11},  {K::Up, D, true, true, C},      {K::Up, D, true, false, 39},
      {K::Up, C, true, true, 39},    {K::Up, 5, true, true, D},      {K::Up, 5, false, true, C},
      {K::Up, 5, false, false, 39},  {K::Up, 13, true, true, 5},     {K::Right, 7, true, true, 8},
      {K::Right, 39, true, true, C}, {K::Right, D, true, true, 0},   {K::Right, C, true, true, D},
      {K::Left, 8, true, true, 7},   {K::Left, 0, true, true, D},    {K::Left, 0, false, false, 39},
      {K::Left, C, true, true, 39},  {K::Left, D, false, false, 39},
  };
  for (const Row& r : rows)
    EXPECT_EQ(VxColourPopupMove(r.key, r.from, r.hasDefault, r.hasCustom), r.to) << int(r.key) << " from " << r.from;
}

TEST(ColourPopupRules, LayoutAndHitTest) {
  const VxColourPopupLayout plain = VxLayoutColourPopup(2, 18, std::nullopt, std::nullopt);
  // Eight columns and five rows of 18 pixels with a margin of 2 on each side make 148 × 94.
  EXPECT_EQ(plain.window, QSize(8 * 18 + 4, 5 * 18 + 4));
  // Cell 9 is row 1, column 1, so it begins one cell size plus the margin from both edges.
  EXPECT_EQ(plain.CellRect(9), QRect(18 + 2, 18 + 2, 18, 18));
  EXPECT_EQ(plain.CellAt(QPoint(2 + 18 + 5, 2 + 18 + 5)), 9);
  EXPECT_EQ(plain.CellAt(QPoint(0, 0)), kColourCellNone);

  const VxColourPopupLayout both = VxLayoutColourPopup(2, 18, QSize(80, 14), QSize(200, 14));
  ASSERT_TRUE(both.defaultRect && both.customRect);
  EXPECT_EQ(both.window.width(), 200 + 4);  // widened to the longer text
  // The entries span the whole inner width, not just that of their own text. The default entry
  // stands above the cells, the custom entry below them.
  EXPECT_EQ(both.defaultRect->width(), both.window.width() - 4);
  EXPECT_EQ(both.CellAt(both.defaultRect->center()), D);
  EXPECT_EQ(both.CellAt(both.customRect->center()), C);
  EXPECT_EQ(both.CellAt(both.CellRect(0).center()), 0);
  EXPECT_GT(both.CellRect(0).top(), both.defaultRect->bottom());
  EXPECT_GT(both.customRect->top(), both.CellRect(39).bottom());
  EXPECT_LE(both.customRect->bottom(), both.window.height());
}

TEST(ColourPopupRules, PlacementAtTheFourEdges) {
  const QRect screen(0, 0, 1000, 800);
  const QSize popup(150, 120);
  const int pickerHeight = 21;
  struct Row {
    QPoint opened;  // the picker's lower-left corner
    QPoint placed;
  };
  const Row rows[] = {
      {{100, 100}, {100, 100}},             // room everywhere
      {{900, 100}, {1000 - 150, 100}},      // right edge: shifted left
      {{-40, 100}, {0, 100}},               // left edge: shifted right
      {{100, 750}, {100, 750 - 21 - 120}},  // bottom: opens above the picker
      {{100, -50}, {100, 0}},               // a picker above the top: kept on the screen
  };
  // Opened at y 750, a pop-up 120 high would end at 870, below the screen. It moves above the
  // picker instead, to 750 − 21 − 120 = 609, so that it does not cover the picker.
  for (const Row& r : rows)
    EXPECT_EQ(VxPlaceColourPopup(QRect(r.opened, popup), screen, pickerHeight).topLeft(), r.placed);
  // A second screen to the right keeps its own edges.
  EXPECT_EQ(VxPlaceColourPopup(QRect(QPoint(1900, 100), popup), QRect(1000, 0, 1000, 800), 21).left(), 1850);
}

TEST(ColorButton, RampPixelsFromGrab) {
  CColorButton button;
  button.resize(100, 20);
  const QImage image = button.grab().toImage();
  // Green is half of red and blue a quarter, rounded down: 250, 125 and 62. The colour grows from
  // left to right, starting with black columns.
  EXPECT_EQ(image.pixelColor(99, 10), QColor(250, 125, 62));
  EXPECT_EQ(image.pixelColor(0, 5), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(1, 5), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(51, 19), QColor(128, 64, 32));
}

// The picker is a child of the window, which deletes it. The window must be exposed before mouse
// and key events are sent, hence the wait.
struct PickerFixture : ::testing::Test {
  QWidget window;
  CColourPicker* picker = new CColourPicker(&window);
  void SetUp() override {
    window.resize(300, 200);
    picker->setGeometry(20, 20, 80, 22);
    picker->SetDlgCtrlID(1234);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // Opens the pop-up the way a user does, by a click. The pointer stays valid only until the
  // pop-up has closed and its deferred deletion has run.
  CColourPopup* Open() {
    QTest::mouseClick(picker, Qt::LeftButton);
    return picker->GetPopup();
  }
};

TEST_F(PickerFixture, KeyboardBrowsingReportsAndEscapeCancels) {
  picker->SetDefaultText("Standardfarbe");
  picker->SetCustomText("Eigene Farbe...");
  picker->SetColour(RGB(255, 255, 255));  // cell 39
  QSignalSpy dropDown(picker, &CColourPicker::COLOURPICK_DROPDOWN);
  QSignalSpy change(picker, &CColourPicker::COLOURPICK_SELCHANGE);
  QSignalSpy cancel(picker, &CColourPicker::COLOURPICK_SELENDCANCEL);
  QSignalSpy closeUp(picker, &CColourPicker::COLOURPICK_CLOSEUP);
  CColourPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(dropDown.count(), 1);
  // The second signal argument is the control ID of the picker.
  EXPECT_EQ(dropDown.at(0).at(1).toInt(), 1234);
  EXPECT_EQ(popup->GetChosenCell(), 39);
  // From the last cell, Down visits the custom entry, the default entry and then cell 0, reporting
  // each move.
  QTest::keyClick(popup, Qt::Key_Down);
  EXPECT_EQ(popup->GetHotCell(), C);
  QTest::keyClick(popup, Qt::Key_Down);
  EXPECT_EQ(popup->GetHotCell(), D);
  QTest::keyClick(popup, Qt::Key_Down);
  EXPECT_EQ(popup->GetHotCell(), 0);
  ASSERT_EQ(change.count(), 3);
  EXPECT_EQ(change.at(0).at(0).value<COLORREF>(), RGB(255, 255, 255));  // custom: the initial colour
  EXPECT_EQ(change.at(1).at(0).value<COLORREF>(), CLR_DEFAULT);
  EXPECT_EQ(change.at(2).at(0).value<COLORREF>(), RGB(0, 0, 0));
  // Browsing is reported through the signals only. The picker's own colour stays as it was unless
  // tracking is on, so Escape has nothing to undo.
  EXPECT_EQ(picker->GetColour(), RGB(255, 255, 255));  // no tracking
  QTest::keyClick(popup, Qt::Key_Escape);
  ASSERT_EQ(cancel.count(), 1);
  EXPECT_EQ(cancel.at(0).at(0).value<COLORREF>(), RGB(255, 255, 255));
  EXPECT_EQ(closeUp.count(), 1);
  EXPECT_FALSE(picker->IsPopupActive());
  QPointer<CColourPopup> ended = popup;
  // The test runs no event loop at this point, so the deletion requested by the pop-up must be
  // delivered by hand. The QPointer turns null once the object is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(ended.isNull());  // deleted itself
  EXPECT_EQ(picker->GetPopup(), nullptr);
}

TEST_F(PickerFixture, ReturnAcceptsAndTrackingTakesColoursAtOnce) {
  picker->SetColour(RGB(0, 0, 0));
  picker->SetTrackSelection(true);
  QSignalSpy ok(picker, &CColourPicker::COLOURPICK_SELENDOK);
  CColourPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  QTest::keyClick(popup, Qt::Key_Right);
  // Black is cell 0, so Right leads to cell 1. With tracking on the picker takes its colour before
  // anything is accepted.
  EXPECT_EQ(picker->GetColour(), RGB(165, 42, 0));
  QTest::keyClick(popup, Qt::Key_Right);
  QTest::keyClick(popup, Qt::Key_Return);
  ASSERT_EQ(ok.count(), 1);
  // Return accepts the hot cell, here cell 2 after the second Right.
  EXPECT_EQ(ok.at(0).at(0).value<COLORREF>(), RGB(0, 64, 64));
  EXPECT_EQ(picker->GetColour(), RGB(0, 64, 64));
}

TEST_F(PickerFixture, MouseClickOnACellAccepts) {
  QSignalSpy ok(picker, &CColourPicker::COLOURPICK_SELENDOK);
  CColourPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  const QPoint cell = popup->Layout().CellRect(16).center();
  // Moving the mouse alone makes the cell hot, and the click then accepts it.
  QTest::mouseMove(popup, cell);
  EXPECT_EQ(popup->GetHotCell(), 16);
  QTest::mouseClick(popup, Qt::LeftButton, {}, cell);
  ASSERT_EQ(ok.count(), 1);
  EXPECT_EQ(picker->GetBkColour(), RGB(255, 0, 0));
}

TEST_F(PickerFixture, CustomEntryCancelledInTheColourDialogReportsTheInitialColour) {
  picker->SetCustomText("Eigene Farbe...");
  picker->SetColour(RGB(1, 2, 3));
  QSignalSpy ok(picker, &CColourPicker::COLOURPICK_SELENDOK);
  QSignalSpy cancel(picker, &CColourPicker::COLOURPICK_SELENDCANCEL);
  CColourPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  // The colour (1, 2, 3) is not in the table, so the custom entry is the chosen one from the
  // start.
  EXPECT_EQ(popup->GetChosenCell(), C);
  bool sawDialog = false;
  // The answer must be arranged before the key press, because the modal dialog holds keyClick
  // until it is closed.
  VxAnswerNextModal([&](QWidget* dialog) {
    sawDialog = qobject_cast<QColorDialog*>(dialog) != nullptr;
    static_cast<QDialog*>(dialog)->reject();
  });
  QTest::keyClick(popup, Qt::Key_Return);  // the hot cell is the chosen custom entry
  EXPECT_TRUE(sawDialog);
  EXPECT_EQ(ok.count(), 0);
  // Rejecting the dialog ends the whole selection as cancelled, with the colour the pop-up was
  // opened with.
  ASSERT_EQ(cancel.count(), 1);
  EXPECT_EQ(cancel.at(0).at(0).value<COLORREF>(), RGB(1, 2, 3));

  // Accepted, the dialog's colour is taken.
  CColourPopup* again = Open();
  ASSERT_NE(again, nullptr);
  VxAnswerNextModal([](QWidget* dialog) {
    auto* colours = static_cast<QColorDialog*>(dialog);
    colours->setCurrentColor(QColor(10, 20, 30));
    colours->accept();
  });
  QTest::keyClick(again, Qt::Key_Space);
  // The spy has run since before the first attempt, so a count of 1 also confirms that the
  // rejected dialog sent nothing.
  ASSERT_EQ(ok.count(), 1);
  EXPECT_EQ(picker->GetColour(), RGB(10, 20, 30));
}

TEST(ColourPicker, ModesAndDefaults) {
  CColourPicker picker;
  EXPECT_EQ(picker.GetSelectionMode(), CColourPicker::CP_MODE_BK);
  EXPECT_EQ(picker.GetDefaultText(), "Automatic");
  EXPECT_EQ(picker.GetCustomText(), "More Colours...");
  // The mode decides which pair SetColour and SetDefaultColour write. In text mode the background
  // keeps its system colour.
  picker.SetSelectionMode(CColourPicker::CP_MODE_TEXT);
  picker.SetColour(RGB(1, 1, 1));
  picker.SetDefaultColour(RGB(2, 2, 2));
  EXPECT_EQ(picker.GetTextColour(), RGB(1, 1, 1));
  EXPECT_EQ(picker.GetDefaultTextColour(), RGB(2, 2, 2));
  EXPECT_EQ(picker.GetBkColour(), GetSysColor(COLOR_BTNFACE));
  picker.SetTextColour(CLR_DEFAULT);
  EXPECT_EQ(picker.GetColour(), RGB(2, 2, 2));  // the default while CLR_DEFAULT
  // Height: the arrow's side and the margins.
  picker.resize(picker.sizeHint());
  // The arrow's rectangle follows the widget's current size, so the picker is first resized to its
  // hint. The height is then the arrow plus its upper margin twice.
  EXPECT_EQ(picker.sizeHint().height(), picker.ArrowRect().height() + 2 * picker.ArrowRect().top());
}

TEST(ColourPicker, PopupMarksTheDefaultEntryForTheDefaultColour) {
  QWidget owner;
  owner.show();
  // Allocated with new because the pop-up deletes itself after closing. No picker is involved,
  // only an owner window.
  auto* popup = new CColourPopup(QPoint(10, 10), CLR_DEFAULT, &owner, "Standardfarbe", "");
  EXPECT_EQ(popup->GetChosenCell(), D);
  EXPECT_FALSE(popup->Layout().customRect.has_value());
  // Closing by Escape requests the deletion, and the posted event carries it out while the owner
  // still exists.
  QTest::keyClick(popup, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
