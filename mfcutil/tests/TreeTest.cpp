// The tree control: its rules (drop targets, drag start, auto-scroll,
// text matching), copying branches, walking, finding, dragging and its
// context menu.

#include "core/base/VxClock.h"
#include "mfcutil/resources/VxMenuResource.h"
#include "mfcutil/testsupport/VxTestSupport.h"
#include "mfcutil/tree/CTreeCtrlEx.h"
#include "mfcutil/tree/VxTreeRules.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(TreeRules, DropsDragStartScrollingAndMatching) {
  const std::vector<int> source = {1, 2};
  // A target is refused when its path begins with the source path: {1, 2, 0, 3} starts with {1, 2}
  // and lies inside the dragged branch, while {1, 3} does not. The parent {1} is an allowed
  // target.
  const std::vector<int> self = {1, 2}, grandchild = {1, 2, 0, 3}, sibling = {1, 3}, parent = {1}, other = {0, 2, 5};
  EXPECT_FALSE(VxTreeDropMoves(source, &self));
  EXPECT_FALSE(VxTreeDropMoves(source, &grandchild));
  EXPECT_TRUE(VxTreeDropMoves(source, &sibling));
  EXPECT_TRUE(VxTreeDropMoves(source, &parent));
  EXPECT_TRUE(VxTreeDropMoves(source, &other));
  EXPECT_TRUE(VxTreeDropMoves(source, nullptr));  // the top level

  // The first number must reach the second: 79 of 80 is too early, 80 is enough. The third
  // argument is required in any case, and when the fourth is set the fifth must be set as well.
  EXPECT_FALSE(VxTreeDragMayStart(79, 80, true, false, false));
  EXPECT_TRUE(VxTreeDragMayStart(80, 80, true, false, false));
  EXPECT_FALSE(VxTreeDragMayStart(200, 80, false, false, false));
  EXPECT_FALSE(VxTreeDragMayStart(200, 80, true, true, false));
  EXPECT_TRUE(VxTreeDragMayStart(200, 80, true, true, true));

  struct Row {
    int y, direction, every;
  };
  // The range runs from 100 to 300. Scrolling already starts slightly inside an edge (105 and
  // 295), and "every" shrinks as the pointer goes further out: 6 at the edge, 5 at 89, 1 at 0 or
  // 400. In the middle both values are 0.
  const Row rows[] = {{105, -1, 6}, {100, -1, 6}, {89, -1, 5}, {0, -1, 1}, {150, 0, 0}, {295, 1, 6}, {400, 1, 1}};
  for (const Row& r : rows) {
    const VxTreeAutoScroll scroll = VxTreeAutoScrollAt(r.y, 100, 300);
    EXPECT_EQ(scroll.direction, r.direction) << r.y;
    EXPECT_EQ(scroll.every, r.every) << r.y;
  }

  EXPECT_TRUE(VxTreeTextMatches("Kamera 2", "kamera", false, false));
  EXPECT_FALSE(VxTreeTextMatches("Kamera 2", "kamera", true, false));
  // For whole words the neighbouring characters decide: the "t" after "Kamera" rules the match
  // out, and so does an underscore, but brackets do not.
  EXPECT_FALSE(VxTreeTextMatches("Kameraträger", "Kamera", true, true));
  EXPECT_TRUE(VxTreeTextMatches("Kameraträger und Kamera", "Kamera", true, true));  // the second counts
  EXPECT_FALSE(VxTreeTextMatches("_Kamera", "Kamera", true, true));
  EXPECT_TRUE(VxTreeTextMatches("(Kamera)", "Kamera", true, true));
  // An empty search text matches nothing, although every string contains it.
  EXPECT_FALSE(VxTreeTextMatches("Kamera", "", false, false));
}

// Counts the calls of the copy hook, so a test can tell that it runs for each item of a copied
// branch.
class CountingTree : public CTreeCtrlEx {
 public:
  int m_nCopied = 0;

 protected:
  void OnItemCopied(QTreeWidgetItem*, QTreeWidgetItem*) override { ++m_nCopied; }
};

// Each test gets a fresh, visible tree. The item pointers belong to the tree, and after a drop the
// tests look the moved branch up through the tree instead of using the stored pointers.
class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Tree.resize(300, 400);
    m_Tree.move(100, 100);
    // Projekt ─ Bilder ─ Bild 1, Bild 2 (checked) ; Kameras ─ Kamera 1 ; Punkte
    m_Project = m_Tree.AddTreeItem(nullptr, "Projekt", nullptr, 0, 1);
    m_Images = m_Tree.AddTreeItem(m_Project, "Bilder", nullptr, 2, 1);
    m_Image1 = m_Tree.AddTreeItem(m_Images, "Bild 1", nullptr, 4, 0);
    m_Image2 = m_Tree.AddTreeItem(m_Images, "Bild 2", nullptr, 4, 0);
    m_Cameras = m_Tree.AddTreeItem(m_Project, "Kameras", nullptr, 2, 1);
    m_Camera = m_Tree.AddTreeItem(m_Cameras, "Kamera 1", nullptr, 5, 0);
    m_Points = m_Tree.AddTreeItem(nullptr, "Punkte", nullptr, 6, 0);
    CTreeCtrlEx::SetItemData(m_Image1, 11);
    CTreeCtrlEx::SetItemData(m_Image2, 12);
    // The two check states differ so that a copy which loses or swaps them is noticed.
    m_Image1->setCheckState(0, Qt::Unchecked);
    m_Image2->setCheckState(0, Qt::Checked);
    // Items under a collapsed parent have no visible rectangle, so Centre() needs the branch open.
    m_Tree.ExpandBranch(m_Project);
    m_Tree.show();
    QApplication::processEvents();
  }
  // The manual clocks are locals of the tests, so the pointer must not stay set for the next test.
  void TearDown() override { VxSetClock(nullptr); }

  // The result is in viewport coordinates, as the mouse helpers below expect.
  QPoint Centre(QTreeWidgetItem* item) const { return m_Tree.visualItemRect(item).center(); }
  void Press(const QPoint& at) { QTest::mousePress(m_Tree.viewport(), Qt::LeftButton, {}, at); }
  // A move changes no button but reports the left one as held, which marks it as part of a drag.
  // sendEvent delivers it at once, so a test can check the tree's state right after the call.
  void MoveHeld(const QPoint& at) {
    QMouseEvent move(QEvent::MouseMove, at, m_Tree.viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(m_Tree.viewport(), &move);
  }
  void Release(const QPoint& at) { QTest::mouseRelease(m_Tree.viewport(), Qt::LeftButton, {}, at); }

  CountingTree m_Tree;
  QTreeWidgetItem *m_Project, *m_Images, *m_Image1, *m_Image2, *m_Cameras, *m_Camera, *m_Points;
};

TEST_F(TreeTest, ItemsImagesAndWalking) {
  EXPECT_EQ(CTreeCtrlEx::GetItemImage(m_Images), 2);
  // The selected image is the normal one plus one here, 2 + 1 = 3.
  EXPECT_EQ(CTreeCtrlEx::GetItemSelectedImage(m_Images), 3);   // has children below the top level
  EXPECT_EQ(CTreeCtrlEx::GetItemSelectedImage(m_Project), 0);  // top level: the same image
  EXPECT_EQ(m_Images->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  EXPECT_EQ(CTreeCtrlEx::GetItemData(m_Cameras), 0u);
  auto* first = m_Tree.AddTreeItem(m_Images, "Bild 0", TVI_FIRST, 4, 0);
  EXPECT_EQ(m_Images->child(0), first);
  auto* after = m_Tree.AddTreeItem(m_Images, "Bild 1a", m_Image1, 4, 0);
  // With "Bild 0" in front the order is Bild 0, Bild 1, Bild 1a, which gives index 2.
  EXPECT_EQ(m_Images->indexOfChild(after), 2);
  // Deleting an item also takes it out of the tree, so the walk below sees the original seven
  // again.
  delete first;
  delete after;

  std::vector<QString> order;
  // The walk visits a parent before its children and ends with null after the last item.
  for (QTreeWidgetItem* item = m_Tree.topLevelItem(0); item != nullptr; item = m_Tree.GetNextItem(item))
    order.push_back(item->text(0));
  EXPECT_EQ(order, (std::vector<QString>{"Projekt", "Bilder", "Bild 1", "Bild 2", "Kameras", "Kamera 1", "Punkte"}));
  // Going back from "Kameras" leads to the deepest last item of the preceding branch, not to its
  // sibling "Bilder".
  EXPECT_EQ(m_Tree.GetPrevItem(m_Cameras), m_Image2);
  EXPECT_EQ(m_Tree.GetPrevItem(m_Image1), m_Images);
  EXPECT_EQ(m_Tree.GetPrevItem(m_Project), nullptr);
  EXPECT_EQ(m_Tree.GetLastItem(nullptr), m_Points);
  // The last item of a branch is its last descendant, so "Kamera 1" and not the direct child
  // "Kameras".
  EXPECT_EQ(m_Tree.GetLastItem(m_Project), m_Camera);

  m_Tree.CollapseAll();
  EXPECT_FALSE(m_Images->isExpanded());
  EXPECT_FALSE(m_Project->isExpanded());
  m_Tree.ExpandBranch(m_Project);
  EXPECT_TRUE(m_Images->isExpanded() && m_Cameras->isExpanded());

  m_Tree.setCurrentItem(m_Camera);
  EXPECT_EQ(m_Tree.GetSelectedIcon(), 5);
  m_Tree.SetSelectedIcon(7);
  EXPECT_EQ(CTreeCtrlEx::GetItemImage(m_Camera), 7);
}

TEST_F(TreeTest, CopiedBranchesKeepOrderDataAndChecks) {
  QTreeWidgetItem* copy = m_Tree.CopyBranch(m_Images, m_Points, TVI_LAST);
  ASSERT_EQ(copy->childCount(), 2);
  EXPECT_EQ(copy->child(0)->text(0), "Bild 1");
  EXPECT_EQ(copy->child(1)->text(0), "Bild 2");
  EXPECT_EQ(CTreeCtrlEx::GetItemData(copy->child(0)), 11u);
  EXPECT_EQ(CTreeCtrlEx::GetItemData(copy->child(1)), 12u);
  EXPECT_EQ(copy->child(0)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(copy->child(1)->checkState(0), Qt::Checked);
  // The copy lies below "Punkte" and has children, so it keeps the separate selected image.
  EXPECT_EQ(CTreeCtrlEx::GetItemSelectedImage(copy), 3);
  // Three calls: one for "Bilder" itself and one for each of its two children.
  EXPECT_EQ(m_Tree.m_nCopied, 3);
}

TEST_F(TreeTest, FindingWrapsAndKnowsWholeWords) {
  // The third argument gives the direction, 1 for down and 0 for up.
  EXPECT_EQ(m_Tree.FindItem("bild", 0, 1, 0, m_Points), m_Images);  // down from the last item wraps
  EXPECT_EQ(m_Tree.FindItem("bild", 0, 1, 0, m_Image1), m_Image2);
  // Upwards from "Bild 1" come Bilder and Projekt, then from the end Punkte, Kamera 1, Kameras and
  // finally Bild 2.
  EXPECT_EQ(m_Tree.FindItem("bild 2", 0, 0, 0, m_Image1), m_Image2);  // up wraps to the last item
  // "Bilder" comes first but contains "Bild" only as part of a longer word.
  EXPECT_EQ(m_Tree.FindItem("Bild", 1, 1, 1, m_Project), m_Image1);
  EXPECT_EQ(m_Tree.FindItem("Kamera", 1, 1, 1, m_Project), m_Camera);  // "Kameras" does not count
  EXPECT_EQ(m_Tree.FindItem("Kamer", 1, 1, 1, m_Project), nullptr);
  EXPECT_EQ(m_Tree.FindItem("Punkte", 1, 1, 0, m_Points), nullptr);  // the start item is never examined
  EXPECT_EQ(m_Tree.FindItem("", 0, 1, 0, nullptr), nullptr);
}

// The manual clock makes the waiting time exact: 50 ms after the press is too early, 100 ms is
// enough.
TEST_F(TreeTest, DragStartsOnlyAfterTheDelay) {
  VxManualClock clock;
  VxSetClock(&clock);
  m_Tree.EnableDragOperations(1);
  Press(Centre(m_Image1));
  clock.AdvanceSeconds(0.05);
  MoveHeld(Centre(m_Image1) + QPoint(0, 30));
  EXPECT_FALSE(m_Tree.IsDragging());
  MoveHeld(Centre(m_Image1) + QPoint(0, 60));  // later moves of the same press neither
  clock.AdvanceSeconds(0.1);
  // By now 150 ms have passed since the press, yet no drag starts, because the first early move
  // has settled it for this press.
  MoveHeld(Centre(m_Image1) + QPoint(0, 70));
  EXPECT_FALSE(m_Tree.IsDragging());
  Release(Centre(m_Image1));

  // A new press starts the wait afresh.
  Press(Centre(m_Image1));
  clock.AdvanceSeconds(0.1);
  MoveHeld(Centre(m_Image1) + QPoint(0, 30));
  EXPECT_TRUE(m_Tree.IsDragging());
  EXPECT_TRUE(m_Tree.IsDragTimerRunning());
  // The key goes to the tree itself, unlike the mouse events, which go to its viewport.
  QTest::keyClick(&m_Tree, Qt::Key_Escape);  // ends without moving anything
  EXPECT_FALSE(m_Tree.IsDragging());
  EXPECT_FALSE(m_Tree.IsDragTimerRunning());
  EXPECT_EQ(m_Image1->parent(), m_Images);

  // A parent item needs parent dragging.
  Press(Centre(m_Cameras));
  clock.AdvanceSeconds(0.1);
  MoveHeld(Centre(m_Cameras) + QPoint(0, 30));
  EXPECT_FALSE(m_Tree.IsDragging());
  Release(Centre(m_Cameras));
}

TEST_F(TreeTest, DroppingMovesBranchesButNeverIntoThemselves) {
  VxManualClock clock;
  VxSetClock(&clock);
  m_Tree.EnableDragOperations(1);
  // In spite of its name, the call with 1 lets items with children be dragged, as the drag of
  // "Projekt" below shows.
  m_Tree.DisableParentDragging(1);
  // Onto its own grandchild: nothing changes, no timer is left.
  Press(Centre(m_Project));
  clock.AdvanceSeconds(0.1);
  // Every drag here takes two steps: a short move after the delay starts it, and a later move or
  // the release picks the target.
  MoveHeld(Centre(m_Project) + QPoint(0, 20));
  ASSERT_TRUE(m_Tree.IsDragging());
  MoveHeld(Centre(m_Image2));
  EXPECT_EQ(m_Tree.DropTarget(), m_Image2);
  Release(Centre(m_Image2));
  EXPECT_FALSE(m_Tree.IsDragging());
  EXPECT_FALSE(m_Tree.IsDragTimerRunning());
  EXPECT_EQ(m_Tree.topLevelItem(0), m_Project);
  EXPECT_EQ(m_Image2->parent(), m_Images);

  // Onto another item: the branch moves there as its last child.
  Press(Centre(m_Cameras));
  clock.AdvanceSeconds(0.1);
  MoveHeld(Centre(m_Cameras) + QPoint(0, 20));
  MoveHeld(Centre(m_Points));
  Release(Centre(m_Points));
  ASSERT_EQ(m_Points->childCount(), 1);
  EXPECT_EQ(m_Points->child(0)->text(0), "Kameras");
  EXPECT_EQ(m_Points->child(0)->child(0)->text(0), "Kamera 1");
  // Only "Bilder" is left, so the branch was moved and not just copied.
  EXPECT_EQ(m_Project->childCount(), 1);
  EXPECT_EQ(m_Tree.currentItem(), m_Points->child(0));

  // Beside the items: to the top level, as the last top-level item.
  m_Tree.resize(300, 600);
  Press(Centre(m_Image1));
  clock.AdvanceSeconds(0.1);
  MoveHeld(Centre(m_Image1) + QPoint(0, 20));
  // No move goes to this point first, so the drop has to use the position of the release.
  Release(QPoint(20, m_Tree.viewport()->height() - 20));
  ASSERT_EQ(m_Tree.topLevelItemCount(), 3);
  EXPECT_EQ(m_Tree.topLevelItem(2)->text(0), "Bild 1");
  EXPECT_EQ(CTreeCtrlEx::GetItemData(m_Tree.topLevelItem(2)), 11u);
}

TEST_F(TreeTest, ContextMenuKeyOpensTheMenuInsideTheCorner) {
  // The point (-1, -1) means that the menu was opened from the keyboard, without a mouse position.
  EXPECT_EQ(m_Tree.ShowContextMenu(QPoint(-1, -1)), nullptr);  // no menu set
  VxRegisterMenuResource(7101, [](QWidget* owner) {
    auto* menu = new QMenu(owner);
    menu->addAction("Umbenennen");
    return menu;
  });
  m_Tree.SetPopupMenuID(7101);
  QMenu* menu = m_Tree.ShowContextMenu(QPoint(-1, -1));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->pos(), m_Tree.viewport()->mapToGlobal(QPoint(5, 5)));
  menu->close();
  // The registration outlasts the test, so the factory is taken out again.
  VxRegisterMenuResource(7101, nullptr);
}

}  // namespace
