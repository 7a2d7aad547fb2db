// The one table of command ids: no id or name twice, the reserved ranges
// free, every id list of a window in the table, and every command of the
// menus, tool bars and context menus with a text.

#include "FrameworkTestSupport.h"

#include "core/model/VxPhoto.h"
#include "gui/common/VxCommandIds.h"
#include "gui/framework/app/VxCommandTexts.h"
#include "gui/framework/mainframe/VxMainMenus.h"
#include "gui/framework/mainframe/VxMainToolBars.h"
#include "gui/framework/mainframe/VxPopupMenus.h"
#include "gui/framework/views/CThumbnailView.h"
#include "gui/images/CImageView.h"
#include "gui/images/VxImageFrameCommands.h"
#include "gui/images/opengl/VxGlCoordCommands.h"
#include "mfcutil/coordlist/CCoordListCtrlBase.h"
#include "mfcutil/lists/VxListMenu.h"
#include "mfcutil/logbox/CXListBox.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <map>
#include <memory>
#include <set>

using namespace framework_test;

namespace {

using CommandIdTable = FrameworkTest;
namespace ids = vx_command_ids;

// Every command of a menu and its submenus with its text.
void Collect(const QMenu* menu, std::map<unsigned, QString>& commands) {
  // An entry that opens a submenu is not recorded itself, only the commands below it. If an id
  // turns up again, the later text replaces the earlier one.
  for (QAction* action : menu->actions()) {
    if (QMenu* sub = action->menu())
      Collect(sub, commands);
    else if (!action->isSeparator())
      commands[VxMenuCommand(action)] = action->text();
  }
}

TEST_F(CommandIdTable, NoIdOrNameTwiceAndTheReservedRangesFree) {
  std::set<unsigned> seen;
  std::set<std::string_view> names;
  for (const VxCommandId& command : ids::kCommands) {
    // insert gives false in second when the value is already in the set, so the message names the
    // entry that repeats an earlier one, and the loop goes on to find further ones.
    EXPECT_TRUE(seen.insert(command.id).second) << "id used twice: " << command.id;
    EXPECT_TRUE(names.insert(command.symbol).second) << "name used twice: " << command.symbol;
    EXPECT_GT(command.id, 0u);
    // Both ends of a range belong to it, so a command id equal to first or last is reported too.
    for (const VxCommandIdRange& range : ids::kReservedRanges)
      EXPECT_FALSE(command.id >= range.first && command.id <= range.last)
          << command.symbol << " lies in the range kept for " << range.library;
  }
  for (std::size_t i = 0; i < ids::kReservedRanges.size(); ++i) {
    const VxCommandIdRange& a = ids::kReservedRanges[i];
    EXPECT_LT(a.first, a.last);
    // Starting at i + 1 compares each pair once. Two ranges are apart only if one ends before the
    // other begins: 100 to 200 and 200 to 300 would fail, since both contain 200.
    for (std::size_t j = i + 1; j < ids::kReservedRanges.size(); ++j) {
      const VxCommandIdRange& b = ids::kReservedRanges[j];
      EXPECT_TRUE(a.last < b.first || b.last < a.first) << a.library << " / " << b.library;
    }
  }
  // Samples for both directions of the lookup. An unknown name gives 0, which cannot be mistaken
  // for a command because the loop above requires ids greater than 0; an unknown id gives a null
  // pointer.
  EXPECT_EQ(VxCommandIdOf("FileSave"), 57603u);
  EXPECT_EQ(VxCommandIdOf("NoSuchCommand"), 0u);
  EXPECT_EQ(VxFindCommandId(36508)->symbol, "DensePointCloud");
  EXPECT_EQ(VxFindCommandId(1), nullptr);
}

TEST_F(CommandIdTable, EveryIdListOfAWindowIsInTheTable) {
  // These ids are listed by hand, so a new command of one of these windows is checked here only
  // after it has been added to its list.
  const std::vector<unsigned> lists[] = {
      // Image view and window.
      {CImageViewBase::kCopy,
       CImageViewBase::kZoom400,
       CImageViewBase::kZoom200,
       CImageViewBase::kZoom100,
       CImageViewBase::kZoom50,
       CImageViewBase::kZoom25,
       CImageViewBase::kZoom10,
       CImageViewBase::kZoom5,
       CImageViewBase::kZoom2,
       CImageViewBase::kZoom1,
       CImageViewBase::kMagnifierFloating,
       CImageViewBase::kMagnifierStatic,
       CImageViewBase::kImageProcessing,
       CImageViewBase::kRotate,
       CImageViewBase::kMirrorVertical,
       CImageViewBase::kMirrorHorizontal,
       CImageView::kProperties,
       CImageView::kPrintOverview,
       CImageView::kPrintOverviewRectified,
       CImageView::kPrint,
       CImageView::kSaveAs},
      // Project window.
      {CThumbnailView::kOpen, CThumbnailView::kPrintOverviewRectified, CThumbnailView::kPrintOverview,
       CThumbnailView::kProperties, CThumbnailView::kSort, CThumbnailView::kDelete, CThumbnailView::kReseauMeasure,
       CThumbnailView::kRotate, CThumbnailView::kSizeSmall, CThumbnailView::kSizeMedium, CThumbnailView::kSizeLarge},
      // List controls.
      {ID_LIST_EXCEL, ID_LIST_PRINT, ID_LIST_DELETE, ID_LIST_SORT_DOWN, ID_LIST_SORT_UP, ID_LIST_DESELECT_ALL,
       ID_LIST_COPY, CXListBox::ID_EDIT_CLEAR, CXListBox::ID_EDIT_COPY, CXListBox::ID_EDIT_SELECT_ALL,
       CCoordListCtrlBase::ID_UNIT_MICROMETER, CCoordListCtrlBase::ID_UNIT_FOOT},
  };
  for (const auto& list : lists)
    for (unsigned id : list) EXPECT_NE(VxFindCommandId(id), nullptr) << id;
  // This table and the next one are walked from end to end, so their new entries are covered
  // without a change to the test.
  for (const VxImageFrameCommand& command : VxImageFrameCommands::Table())
    EXPECT_NE(VxFindCommandId(command.id), nullptr) << command.id << " " << command.text;
  for (const VxGlCoordCommand& command : VxGlCoordCommands())
    EXPECT_NE(VxFindCommandId(command.id), nullptr) << command.id << " " << command.text;
}

TEST_F(CommandIdTable, EveryMenuToolBarAndContextMenuCommandIsInTheTableWithAText) {
  // Gathers the commands from all sources first and checks them together at the end. There is one
  // text per id, so for a command found in several places the text of the source read last is the
  // one checked.
  std::map<unsigned, QString> commands;
  for (int menu : {100, 669, 672})
    for (const VxMenuDef& def : VxMainMenuTable(menu))
      for (unsigned id : VxMenuCommandIds(def)) commands[id] = VxCommandMenuText(id);
  // A 0 in a tool bar is not a command, as no id in the table is 0. The id of the overlay combo
  // box is left out as well; the commands of the overlay items are added below.
  for (unsigned bar : {kMainToolBarId, kToolsBarId})
    for (unsigned id : VxToolBarCommands(bar))
      if (id != 0 && id != kOverlayComboCommand) commands[id] = VxCommandMenuText(id);
  // Each overlay item has one command for ticking and one for unticking, and both are entered with
  // the item's text.
  for (const VxOverlayItem& item : VxOverlayItems()) {
    commands[item.onCheck] = QString::fromUtf8(item.text);
    commands[item.onUncheck] = QString::fromUtf8(item.text);
  }
  // Declared before the menus, so it is destroyed after them: each unique_ptr deletes its menu
  // first, which takes it off the owner's list of children, and the owner does not delete it a
  // second time.
  QWidget owner;
  VxPhoto photo(1);
  photo.SetPhototype(Digital);
  ImagePopupMenuInfo info;
  info.photo = &photo;
  info.zoomPercent = 100;
  const std::unique_ptr<QMenu> menus[] = {
      std::unique_ptr<QMenu>(CPopupMenuImage::Create(info, false, &owner)),
      std::unique_ptr<QMenu>(CPopupMenuMeasure::Create(&owner)),
      std::unique_ptr<QMenu>(CPopupMenuPhoto::Create(&photo, 1, &owner)),
      std::unique_ptr<QMenu>(CPopupMenuProjectTree::Create(&owner)),
  };
  for (const auto& menu : menus) {
    // An assertion that ends the test, because Collect would go on to dereference a null menu.
    ASSERT_NE(menu, nullptr);
    Collect(menu.get(), commands);
  }
  for (const VxImageFrameCommand& command : VxImageFrameCommands::Table())
    commands[command.id] = QString::fromUtf8(command.text);
  // The loop below would pass on an empty map, so more than 60 different ids must have been
  // gathered before its result means anything.
  ASSERT_GT(commands.size(), 60u);
  for (const auto& [id, text] : commands) {
    EXPECT_NE(VxFindCommandId(id), nullptr) << "not in the table: " << id << " " << text.toStdString();
    // Trimmed first, so a text made of spaces alone counts as missing.
    EXPECT_FALSE(text.trimmed().isEmpty()) << "no text: " << id;
  }
}

}  // namespace
