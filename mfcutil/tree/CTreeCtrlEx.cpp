/*
 * Gives a tree widget its own branch dragging, per-item images and data, walking, searching and a
 * context menu. A left press records the time, place and item; a later move may turn it into a
 * drag, which holds the mouse and runs a timer until the button is released or Escape is pressed.
 * A drop is a copy of the branch followed by deletion of the original, so item pointers do not
 * survive a move. The walking methods supply the order for searching and for adding check boxes,
 * and the decisions that need no widget come from the tree rules.
 */
#include "mfcutil/tree/CTreeCtrlEx.h"

#include "core/base/VxClock.h"
#include "mfcutil/resources/VxMenuResource.h"
#include "mfcutil/tree/VxTreeRules.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// Keys under which column 0 of an item keeps its image index, selected image index and data. They
// start well above Qt::UserRole and follow one another.
enum Role { ImageRole = Qt::UserRole + 100, SelectedImageRole, DataRole };

// Climbs from the item to the top level and puts each index at the front, so the path reads
// downwards: the second child of the first top-level item gives {0, 1}. The item must be in a
// tree, because a top-level item gets its index from its widget.
std::vector<int> PathOf(const QTreeWidgetItem* item) {
  std::vector<int> path;
  for (const QTreeWidgetItem* at = item; at != nullptr; at = at->parent()) {
    const QTreeWidgetItem* parent = at->parent();
    path.insert(path.begin(), parent != nullptr
                                  ? parent->indexOfChild(const_cast<QTreeWidgetItem*>(at))
                                  : at->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(at)));
  }
  return path;
}

}  // namespace

CTreeCtrlEx::CTreeCtrlEx(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  // Qt's own drag and drop stays off, since the mouse handlers here do the dragging themselves.
  setDragEnabled(false);
  // The period also sets the scrolling speed: OnDragTimer counts these ticks.
  m_DragTimer.setInterval(75);
  connect(&m_DragTimer, &QTimer::timeout, this, [this] { OnDragTimer(); });
}

// The label has no parent widget, so nothing else would delete it if the tree goes away during a
// drag.
CTreeCtrlEx::~CTreeCtrlEx() { delete m_pDragImage; }

void CTreeCtrlEx::SetTreeStyle(unsigned styles) {
  if (styles & 0x4) setRootIsDecorated(true);
  if (styles & 0x100) {
    // Walks the whole tree, collapsed branches included. Items that already have a check state
    // keep it; an item added later gets no check box from this call.
    for (QTreeWidgetItem* item = topLevelItem(0); item != nullptr; item = GetNextItem(item))
      if (item->data(0, Qt::CheckStateRole).isNull()) item->setCheckState(0, Qt::Unchecked);
  }
}

void CTreeCtrlEx::CreateImageList(const QImage& strip, int imageWidth, COLORREF maskColour) {
  // Icons already set on items stay as they are; the new images take effect with the next
  // SetItemImage. A width of 0 or less leaves the list empty.
  m_Images.clear();
  if (imageWidth <= 0) return;
  // Cuts whole images only: a strip 50 wide with images 16 wide gives three, at 0, 16 and 32, and
  // drops the last two columns.
  for (int x = 0; x + imageWidth <= strip.width(); x += imageWidth) {
    QImage image = strip.copy(x, 0, imageWidth, strip.height()).convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = VxColor(maskColour).rgb();
    // Compares red, green and blue without alpha, and makes each matching pixel fully transparent.
    // The ARGB32 format above provides the alpha channel this needs.
    for (int y = 0; y < image.height(); ++y)
      for (int i = 0; i < image.width(); ++i)
        if ((image.pixel(i, y) & 0xFFFFFF) == (mask & 0xFFFFFF)) image.setPixel(i, y, qRgba(0, 0, 0, 0));
    m_Images.push_back(QPixmap::fromImage(image));
  }
}

// An index outside the list adds no pixmap for its mode, so −1 simply means no image.
QIcon CTreeCtrlEx::IconOf(int image, int selectedImage) const {
  QIcon icon;
  if (image >= 0 && image < m_Images.size()) icon.addPixmap(m_Images[image], QIcon::Normal);
  if (selectedImage >= 0 && selectedImage < m_Images.size()) icon.addPixmap(m_Images[selectedImage], QIcon::Selected);
  return icon;
}

std::uintptr_t CTreeCtrlEx::GetItemData(const QTreeWidgetItem* item) {
  return item != nullptr ? static_cast<std::uintptr_t>(item->data(0, DataRole).toULongLong()) : 0;
}

void CTreeCtrlEx::SetItemData(QTreeWidgetItem* item, std::uintptr_t data) {
  if (item != nullptr) item->setData(0, DataRole, QVariant::fromValue<qulonglong>(data));
}

int CTreeCtrlEx::GetItemImage(const QTreeWidgetItem* item) {
  // The validity test keeps "never set" (−1) apart from image 0, because toInt() of an empty value
  // would also give 0.
  return item != nullptr && item->data(0, ImageRole).isValid() ? item->data(0, ImageRole).toInt() : -1;
}

int CTreeCtrlEx::GetItemSelectedImage(const QTreeWidgetItem* item) {
  return item != nullptr && item->data(0, SelectedImageRole).isValid() ? item->data(0, SelectedImageRole).toInt() : -1;
}

void CTreeCtrlEx::SetItemImage(QTreeWidgetItem* item, int image, int selectedImage) {
  if (item == nullptr) return;
  // The indexes are stored beside the icon because they cannot be read back from it; CopyItem
  // needs them.
  item->setData(0, ImageRole, image);
  item->setData(0, SelectedImageRole, selectedImage);
  item->setIcon(0, IconOf(image, selectedImage));
}

// Turns insertAfter into a position among the siblings: after the sibling at index 1 means
// position 2. The TVI_ values are markers, compared as addresses and not to be dereferenced. An
// insertAfter that is not a child of parent is not found, and the item goes last.
QTreeWidgetItem* CTreeCtrlEx::InsertItem(QTreeWidgetItem* parent, QTreeWidgetItem* insertAfter) {
  auto* item = new QTreeWidgetItem;
  const int count = parent != nullptr ? parent->childCount() : topLevelItemCount();
  int at = count;
  if (insertAfter == TVI_FIRST) {
    at = 0;
  } else if (insertAfter != nullptr && insertAfter != TVI_LAST) {
    const int index = parent != nullptr ? parent->indexOfChild(insertAfter) : indexOfTopLevelItem(insertAfter);
    if (index >= 0) at = index + 1;
  }
  // Inserting hands the new item to the parent or the tree, which deletes it from then on.
  if (parent != nullptr)
    parent->insertChild(at, item);
  else
    insertTopLevelItem(at, item);
  return item;
}

QTreeWidgetItem* CTreeCtrlEx::AddTreeItem(QTreeWidgetItem* parent, const QString& text, QTreeWidgetItem* insertAfter,
                                          int image, int hasChildren) {
  QTreeWidgetItem* item = InsertItem(parent, insertAfter);
  item->setText(0, text);
  int selected = image;
  if (hasChildren) {
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // A top-level item keeps the same image when selected, even with hasChildren set.
    if (parent != nullptr) selected = image + 1;
  }
  SetItemImage(item, image, selected);
  SetItemData(item, 0);
  return item;
}

// Copies one item without its children.
QTreeWidgetItem* CTreeCtrlEx::CopyItem(QTreeWidgetItem* item, QTreeWidgetItem* newParent,
                                       QTreeWidgetItem* insertAfter) {
  QTreeWidgetItem* copy = InsertItem(newParent, insertAfter);
  copy->setText(0, item->text(0));
  SetItemImage(copy, GetItemImage(item), GetItemSelectedImage(item));
  SetItemData(copy, GetItemData(item));
  // checkState() reports unchecked for an item without a check box, so copying it untested would
  // give the copy a box.
  if (!item->data(0, Qt::CheckStateRole).isNull()) copy->setCheckState(0, item->checkState(0));
  copy->setChildIndicatorPolicy(item->childIndicatorPolicy());
  // Called when the copy is in the tree and filled in, but before CopyBranch has added any
  // children to it.
  OnItemCopied(item, copy);
  return copy;
}

// Copies the item first, then its children in order, each appended last so that the order is kept.
// newParent must lie outside the branch of item: otherwise the loop, which reads childCount() anew
// each time, would meet its own copies. Drop makes sure of this with VxTreeDropMoves.
QTreeWidgetItem* CTreeCtrlEx::CopyBranch(QTreeWidgetItem* item, QTreeWidgetItem* newParent,
                                         QTreeWidgetItem* insertAfter) {
  QTreeWidgetItem* copy = CopyItem(item, newParent, insertAfter);
  for (int i = 0; i < item->childCount(); ++i) CopyBranch(item->child(i), copy, TVI_LAST);
  return copy;
}

// ---------------------------------------------------------------- walking

QTreeWidgetItem* CTreeCtrlEx::GetNextItem(QTreeWidgetItem* item) const {
  // Goes to the first child, else climbs until an ancestor has a next sibling. With A holding A1
  // and A2, followed by B, the item after A2 is found through A and is B; after B comes null.
  if (item == nullptr) return nullptr;
  if (item->childCount() > 0) return item->child(0);
  for (QTreeWidgetItem* at = item; at != nullptr; at = at->parent()) {
    QTreeWidgetItem* parent = at->parent();
    const int index = parent != nullptr ? parent->indexOfChild(at) : indexOfTopLevelItem(at);
    const int count = parent != nullptr ? parent->childCount() : topLevelItemCount();
    if (index + 1 < count) return parent != nullptr ? parent->child(index + 1) : topLevelItem(index + 1);
  }
  return nullptr;
}

// Follows the last child down to the deepest level. Null starts from the last top-level item, an
// item without children returns itself, and an empty tree gives null.
QTreeWidgetItem* CTreeCtrlEx::GetLastItem(QTreeWidgetItem* item) const {
  QTreeWidgetItem* at = item != nullptr ? item : topLevelItem(topLevelItemCount() - 1);
  while (at != nullptr && at->childCount() > 0) at = at->child(at->childCount() - 1);
  return at;
}

// The reverse of GetNextItem: the last descendant of the previous sibling, or the parent for a
// first child. In the same example B leads back to A2 and A1 to A; the first top-level item gives
// null.
QTreeWidgetItem* CTreeCtrlEx::GetPrevItem(QTreeWidgetItem* item) const {
  if (item == nullptr) return nullptr;
  QTreeWidgetItem* parent = item->parent();
  const int index = parent != nullptr ? parent->indexOfChild(item) : indexOfTopLevelItem(item);
  if (index > 0) return GetLastItem(parent != nullptr ? parent->child(index - 1) : topLevelItem(index - 1));
  return parent;
}

void CTreeCtrlEx::ExpandBranch(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  item->setExpanded(true);
  for (int i = 0; i < item->childCount(); ++i)
    if (item->child(i)->childCount() > 0) ExpandBranch(item->child(i));
  // Opening items above the current one pushes it down, so it is brought back into view.
  if (currentItem() != nullptr) scrollToItem(currentItem());
}

void CTreeCtrlEx::CollapseBranch(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  item->setExpanded(false);
  // The children are closed too, so opening the item again shows just one level.
  for (int i = 0; i < item->childCount(); ++i) CollapseBranch(item->child(i));
}

void CTreeCtrlEx::CollapseAll() {
  for (int i = 0; i < topLevelItemCount(); ++i) CollapseBranch(topLevelItem(i));
}

int CTreeCtrlEx::GetSelectedIcon() const { return currentItem() != nullptr ? GetItemImage(currentItem()) : -1; }

void CTreeCtrlEx::SetSelectedIcon(int image) {
  if (currentItem() != nullptr) SetItemImage(currentItem(), image, image);
}

// ---------------------------------------------------------------- finding

QTreeWidgetItem* CTreeCtrlEx::FindItem(const QString& text, int matchCase, int down, int wholeWord,
                                       QTreeWidgetItem* start) {
  // An empty text finds nothing, whatever the items hold.
  if (text.isEmpty()) return nullptr;
  QTreeWidgetItem* from = start != nullptr ? start : currentItem();
  // Without a start or a current item the search begins at the far end, so that the first step
  // wraps to the first item when going down and to the last when going up.
  if (from == nullptr) from = down ? GetLastItem(nullptr) : topLevelItem(0);
  if (from == nullptr) return nullptr;
  auto step = [this, down](QTreeWidgetItem* item) {
    QTreeWidgetItem* next = down ? GetNextItem(item) : GetPrevItem(item);
    if (next == nullptr) next = down ? topLevelItem(0) : GetLastItem(nullptr);
    return next;
  };
  // Stops on coming back to the starting item, so the other items are visited once at most; a tree
  // with a single item returns null. IsFindValid is asked only about items whose text matches.
  for (QTreeWidgetItem* item = step(from); item != nullptr && item != from; item = step(item))
    if (VxTreeTextMatches(item->text(0), text, matchCase != 0, wholeWord != 0) && IsFindValid(item)) return item;
  return nullptr;
}

// ---------------------------------------------------------------- dragging

void CTreeCtrlEx::mousePressEvent(QMouseEvent* event) {
  // Notes what a later move needs to decide on a drag. A press beside the items leaves
  // m_pPressItem null, and no drag can start from it.
  if (event->button() == Qt::LeftButton) {
    m_ButtonDown = VxGetClock().SteadyNow();
    m_PressPos = event->position().toPoint();
    m_pPressItem = itemAt(m_PressPos);
    m_bDragRefused = false;
  }
  QTreeWidget::mousePressEvent(event);
}

void CTreeCtrlEx::mouseMoveEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  // During a drag, moves are kept from the base class, which could otherwise change the selection.
  if (m_bDragging) {
    if (m_pDragImage != nullptr) m_pDragImage->move(event->globalPosition().toPoint() + QPoint(15, 15));
    if (QTreeWidgetItem* under = itemAt(position)) SetDropTarget(under);
    return;
  }
  if ((event->buttons() & Qt::LeftButton) && !m_bDragRefused && m_pPressItem != nullptr &&
      (position - m_PressPos).manhattanLength() >= QApplication::startDragDistance()) {
    // The tree asks once per press whether a drag begins.
    m_bDragRefused = true;
    // The time counts at the moment the pointer has moved far enough. With a delay of 80 ms,
    // getting there after 50 ms rules out a drag until the next press, however long the button is
    // held.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(VxGetClock().SteadyNow() - m_ButtonDown).count();
    // An item that shows an expand button counts as a parent even before it has children.
    if (VxTreeDragMayStart(
            elapsed, m_nDragDelay, m_bDragEnabled != 0,
            m_pPressItem->childCount() > 0 || m_pPressItem->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator,
            m_nParentDragging != 0)) {
      BeginDrag(m_pPressItem, event->globalPosition().toPoint());
      return;
    }
  }
  QTreeWidget::mouseMoveEvent(event);
}

void CTreeCtrlEx::BeginDrag(QTreeWidgetItem* item, const QPoint& global) {
  m_pDragSource = item;
  m_pDropTarget = nullptr;
  m_bDragging = true;
  // Counting from 0 makes the scrolling rhythm the same for each drag.
  m_nScrollTicks = 0;
  // A separate frameless window, so the image can follow the cursor beyond the tree's edges.
  m_pDragImage = new QLabel(item->text(0), nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
  m_pDragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_pDragImage->move(global + QPoint(15, 15));
  m_pDragImage->show();
  // The timer, the mouse grab and the label are undone together by EndDrag, so a drag has to end
  // through it.
  m_DragTimer.start();
  grabMouse();
}

// Marks the target by its background and not by selecting it, so the current item stays unchanged
// during the drag. Null only removes the mark.
void CTreeCtrlEx::SetDropTarget(QTreeWidgetItem* item) {
  if (item == m_pDropTarget) return;
  if (m_pDropTarget != nullptr) m_pDropTarget->setBackground(0, QBrush());
  m_pDropTarget = item;
  if (item != nullptr) item->setBackground(0, palette().brush(QPalette::Highlight));
}

// Ends the drag on screen but leaves m_pDragSource and m_pDropTarget set; the callers clear them.
void CTreeCtrlEx::EndDrag() {
  m_bDragging = false;
  releaseMouse();
  delete m_pDragImage;
  m_pDragImage = nullptr;
  if (m_pDropTarget != nullptr) m_pDropTarget->setBackground(0, QBrush());
  m_DragTimer.stop();
}

void CTreeCtrlEx::Drop() {
  // Both pointers are taken before the members are cleared, and the drag is over before the tree
  // changes.
  QTreeWidgetItem* source = m_pDragSource;
  QTreeWidgetItem* target = m_pDropTarget;
  EndDrag();
  m_pDragSource = nullptr;
  m_pDropTarget = nullptr;
  if (source == nullptr) return;
  const std::vector<int> sourcePath = PathOf(source);
  const std::vector<int> targetPath = target != nullptr ? PathOf(target) : std::vector<int>();
  // A target equal to the source or inside its branch leaves the tree as it was.
  if (!VxTreeDropMoves(sourcePath, target != nullptr ? &targetPath : nullptr)) return;
  if (target != nullptr) target->setExpanded(true);
  // The copy must be complete before the source is deleted, as deleting an item deletes its
  // children too. Derived classes that keep item pointers can update them in OnItemCopied.
  QTreeWidgetItem* copy = CopyBranch(source, target, TVI_LAST);
  delete source;
  setCurrentItem(copy);
}

void CTreeCtrlEx::mouseReleaseEvent(QMouseEvent* event) {
  if (m_bDragging && event->button() == Qt::LeftButton) {
    Drop();
    event->accept();
  }
  QTreeWidget::mouseReleaseEvent(event);
}

void CTreeCtrlEx::keyPressEvent(QKeyEvent* event) {
  // Cancels the drag without moving anything.
  if (m_bDragging && event->key() == Qt::Key_Escape) {
    EndDrag();
    m_pDragSource = nullptr;
    m_pDropTarget = nullptr;
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

// Runs on the timer because scrolling must go on while the mouse rests at an edge and sends no
// moves.
void CTreeCtrlEx::OnDragTimer() {
  ++m_nScrollTicks;
  const QPoint cursor = QCursor::pos();
  if (m_pDragImage != nullptr) m_pDragImage->move(cursor + QPoint(15, 15));
  const QRect area(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
  const VxTreeAutoScroll scroll = VxTreeAutoScrollAt(cursor.y(), area.top(), area.bottom());
  // The direction is tested first: without scrolling, every is 0 and the remainder would divide by
  // zero. An every of 6 scrolls each 450 ms, an every of 1 each 75 ms.
  if (scroll.direction == 0 || m_nScrollTicks % scroll.every != 0) return;
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(bar->value() + scroll.direction * bar->singleStep());
  // Scrolling changes the item under a resting cursor, so the item at the edge being scrolled
  // towards becomes the target.
  const QPoint edge = scroll.direction < 0 ? QPoint(1, 1) : QPoint(1, viewport()->height() - 2);
  if (QTreeWidgetItem* item = itemAt(edge)) SetDropTarget(item);
}

// ---------------------------------------------------------------- menu

QMenu* CTreeCtrlEx::ShowContextMenu(const QPoint& global) {
  // Number 0 means that no menu has been set.
  if (m_nMenuId == 0) return nullptr;
  const QPoint at = global == QPoint(-1, -1) ? viewport()->mapToGlobal(QPoint(5, 5)) : global;
  QMenu* menu = VxLoadMenuResource(m_nMenuId, window());
  if (menu == nullptr) return nullptr;
  // The menu deletes itself on closing, and popup() returns at once, so the returned pointer is
  // good only while the menu is open.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(at);
  return menu;
}

void CTreeCtrlEx::contextMenuEvent(QContextMenuEvent* event) {
  // A menu opened by key has no useful mouse position, so it goes to the tree's corner.
  ShowContextMenu(event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->globalPos());
  event->accept();
}
