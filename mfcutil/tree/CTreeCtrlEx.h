#pragma once
// The tree control: a branch can be moved by dragging it onto another item
// (or beside the items, to the top level), with an image of the item at the
// cursor and scrolling at the edges; items and whole branches are copied
// with their data, image and check state; the tree is walked in display
// order, searched forwards or backwards (case and whole-word options),
// expanded or collapsed by branch, and shows a context menu by number.
//
// Items carry an image index (and a selected image), their data (a
// pointer-sized value) and a check state. Drag operations are off until
// EnableDragOperations(1).

#include "mfcutil/gdi/VxColorRef.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <cstdint>

class QLabel;

// Where AddTreeItem and the copies insert: first or last among the
// siblings, or after a given sibling.
QTreeWidgetItem* const TVI_FIRST = reinterpret_cast<QTreeWidgetItem*>(static_cast<std::uintptr_t>(0xFFFF0001));
QTreeWidgetItem* const TVI_LAST = reinterpret_cast<QTreeWidgetItem*>(static_cast<std::uintptr_t>(0xFFFF0002));

class CTreeCtrlEx : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CTreeCtrlEx(QWidget* parent = nullptr);
  ~CTreeCtrlEx() override;

  // TVS_HASBUTTONS 0x1, TVS_HASLINES 0x2, TVS_LINESATROOT 0x4, TVS_CHECKBOXES 0x100.
  void SetTreeStyle(unsigned styles);
  // The images from a strip of imageWidth-wide images; the mask colour is
  // transparent.
  void CreateImageList(const QImage& strip, int imageWidth, COLORREF maskColour);

  // A new item under parent (null: the top level) after insertAfter (null
  // or TVI_LAST: last). hasChildren shows an expand button before any child
  // exists, and such an item below the top level uses image + 1 when
  // selected. Its data is 0.
  QTreeWidgetItem* AddTreeItem(QTreeWidgetItem* parent, const QString& text, QTreeWidgetItem* insertAfter, int image,
                               int hasChildren);
  QTreeWidgetItem* CopyItem(QTreeWidgetItem* item, QTreeWidgetItem* newParent, QTreeWidgetItem* insertAfter);
  QTreeWidgetItem* CopyBranch(QTreeWidgetItem* item, QTreeWidgetItem* newParent, QTreeWidgetItem* insertAfter);

  // Walking in display order of the fully expanded tree.
  QTreeWidgetItem* GetNextItem(QTreeWidgetItem* item) const;
  QTreeWidgetItem* GetPrevItem(QTreeWidgetItem* item) const;
  QTreeWidgetItem* GetLastItem(QTreeWidgetItem* item) const;

  void ExpandBranch(QTreeWidgetItem* item);
  void CollapseBranch(QTreeWidgetItem* item);
  void CollapseAll();

  int GetSelectedIcon() const;
  void SetSelectedIcon(int image);

  // Item data and images.
  static std::uintptr_t GetItemData(const QTreeWidgetItem* item);
  static void SetItemData(QTreeWidgetItem* item, std::uintptr_t data);
  static int GetItemImage(const QTreeWidgetItem* item);
  static int GetItemSelectedImage(const QTreeWidgetItem* item);
  void SetItemImage(QTreeWidgetItem* item, int image, int selectedImage);

  void EnableDragOperations(int enable) { m_bDragEnabled = enable; }
  void DisableParentDragging(int value) { m_nParentDragging = value; }
  void SetPopupMenuID(unsigned menuId) { m_nMenuId = menuId; }
  void SetDragDelay(int milliseconds) { m_nDragDelay = milliseconds; }
  bool IsDragging() const { return m_bDragging; }
  QTreeWidgetItem* DropTarget() const { return m_pDropTarget; }
  // The drag timer runs (only while dragging).
  bool IsDragTimerRunning() const { return m_DragTimer.isActive(); }

  // The next (down) or previous item after start (null: the selected item)
  // whose text holds text, wrapping at the ends; the start item itself is
  // never examined. Null when none.
  virtual QTreeWidgetItem* FindItem(const QString& text, int matchCase, int down, int wholeWord,
                                    QTreeWidgetItem* start);

  // Shows the context menu at a point (global; (−1, −1): 5 pixels inside
  // the tree's top-left corner). Returns the menu, null without one.
  QMenu* ShowContextMenu(const QPoint& global);

 protected:
  // Whether FindItem may return an item.
  virtual int IsFindValid(QTreeWidgetItem* /*item*/) { return 1; }
  // After each copied item.
  virtual void OnItemCopied(QTreeWidgetItem* /*source*/, QTreeWidgetItem* /*copy*/) {}

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void BeginDrag(QTreeWidgetItem* item, const QPoint& global);
  void SetDropTarget(QTreeWidgetItem* item);
  void EndDrag();
  void Drop();
  void OnDragTimer();
  QIcon IconOf(int image, int selectedImage) const;
  QTreeWidgetItem* InsertItem(QTreeWidgetItem* parent, QTreeWidgetItem* insertAfter);

  QList<QPixmap> m_Images;
  int m_nDragDelay = 80;
  int m_bDragEnabled = 0;
  int m_nParentDragging = 0;
  unsigned m_nMenuId = 0;
  bool m_bDragging = false;
  bool m_bDragRefused = false;  // this press may no longer start a drag
  QTreeWidgetItem* m_pDragSource = nullptr;
  QTreeWidgetItem* m_pDropTarget = nullptr;
  QTreeWidgetItem* m_pPressItem = nullptr;
  QPoint m_PressPos;
  std::chrono::steady_clock::time_point m_ButtonDown;
  QTimer m_DragTimer;
  int m_nScrollTicks = 0;
  QLabel* m_pDragImage = nullptr;
};
