/*
 * Shows a report list over objects owned elsewhere: m_Rows holds their pointers in display order,
 * and hooks such as FirstUserData and GetUserDataText supply objects and cell texts on demand.
 * Changes to m_Rows and m_Columns must be announced to the model, by begin and end calls or by a
 * reset. m_Selection is the selection as last taken over from Qt; UpdateSelectDataInfo compares
 * the two and notifies. Mouse, keys and menu lead to the same methods for sorting, editing,
 * deleting, copying and printing, which mostly work on the current cell or on m_Selection.
 */
#include "mfcutil/lists/CListCtrlEx.h"

#include "core/base/VxAtomicSave.h"
#include "mfcutil/helpers/CClipboard.h"
#include "mfcutil/helpers/VxBeep.h"
#include "mfcutil/lists/CInPlaceEdit.h"
#include "mfcutil/lists/CInPlaceList.h"
#include "mfcutil/lists/CListCtrlPrintJob.h"
#include "mfcutil/lists/VxListMenu.h"
#include "mfcutil/lists/VxListModel.h"
#include "mfcutil/lists/VxListText.h"
#include "mfcutil/resources/VxLanguagePack.h"
#include "mfcutil/resources/VxMessageSink.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

// These texts are markers, recognised by DrawCell only when they are the whole cell text; "@Cx" is
// printed as it stands.
const char* const CHECKBOX = "@C";
const char* const USERDRAWNITEM = "@U";

CListCtrlEx::CListCtrlEx(QWidget* parent)
    : QTreeView(parent), m_pModel(new VxListModel(this)), m_pHeader(new CHeaderCtrlEx(this)) {
  setHeader(m_pHeader);
  setModel(m_pModel);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  // Qt's sorting stays off because SortColumn reorders m_Rows itself and sets the arrow
  // afterwards.
  setSortingEnabled(false);
  m_pHeader->setSectionsClickable(true);  // the list sorts itself on header clicks
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  connect(m_pHeader, &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
}

CListCtrlEx::~CListCtrlEx() {
  if (m_pWatchedWindow != nullptr) m_pWatchedWindow->removeEventFilter(this);
}

// ---------------------------------------------------------------- filling

void CListCtrlEx::DoInitialUpdate() {
  if (m_bInitialUpdateDone) return;
  // Must be set before BuildList, which calls DoInitialUpdate itself; otherwise the two would call
  // each other without end.
  m_bInitialUpdateDone = 1;
  WatchWindow();
  BuildHeader();
  BuildList();
}

// Asks for columns 0, 1, 2 and so on until GetUserHeaderText answers false. New columns are
// appended to m_Columns while m_nColumnCount counts from zero again, so old columns have to be
// removed first, as RebuildList does.
int CListCtrlEx::BuildHeader() {
  m_nColumnCount = 0;
  PreBuildHeader();
  for (int column = 0;; ++column) {
    std::string text;
    int format = 0;
    int width = 0;
    if (!GetUserHeaderText(text, format, width, column)) break;
    const int at = static_cast<int>(m_Columns.size());
    m_pModel->BeginAppendColumn(at);
    m_Columns.push_back({QString::fromStdString(text), format});
    m_pModel->EndAppendColumn();
    // The section exists only after the model has announced the new column, so the width cannot be
    // set earlier.
    m_pHeader->resizeSection(at, width);
    ++m_nColumnCount;
  }
  return m_nColumnCount;
}

// Refills the rows from the FirstUserData and GetNextUserData chain, which a null pointer ends.
// m_Selection is emptied without any NotifySelectInfo call, so an owner that tracks the selection
// must expect it to be gone.
int CListCtrlEx::BuildList() {
  DoInitialUpdate();
  PreBuildList();
  m_Selection.Clear();
  m_Rows.Clear();
  for (void* object = FirstUserData(); object != nullptr; object = GetNextUserData(object))
    m_Rows.Add(CListCtrlExDataReference(object));
  // The rows were exchanged without begin and end calls; the reset makes the view drop everything
  // it knew about the old ones.
  m_pModel->Reset();
  // Once, when there is something to measure: later widths are the user's.
  if (!m_bFittedToContent && m_Rows.Size() > 0) {
    m_bFittedToContent = true;
    FitColumnsToContent();
  }
  return m_Rows.Size();
}

// Only widens, and looks at the first kFitRows rows at most. With a padding of 16, a heading of 40
// and a widest text of 90, wanted becomes 106: a column of 80 grows to 106 and one of 120 stays.
void CListCtrlEx::FitColumnsToContent() {
  const QFontMetrics metrics = fontMetrics();
  const int padding = metrics.horizontalAdvance(QStringLiteral("XX"));
  const int rows = std::min(m_Rows.Size(), kFitRows);
  for (int column = 0; column < m_nColumnCount && column < static_cast<int>(m_Columns.size()); ++column) {
    int wanted = metrics.horizontalAdvance(m_Columns[static_cast<std::size_t>(column)].text) + padding;
    for (int row = 0; row < rows; ++row) {
      const QString text = CellText(row, column);
      if (text.startsWith(QLatin1Char('@'))) continue;  // drawn cells (check boxes) keep their width
      wanted = std::max(wanted, metrics.horizontalAdvance(text.left(511)) + padding);
    }
    if (m_pHeader->sectionSize(column) < wanted) m_pHeader->resizeSection(column, wanted);
  }
}

void CListCtrlEx::RebuildList(int withHeader) {
  SetRedraw(0);
  if (withHeader) {
    // The removed range names its last column inclusively, so an empty list would ask for columns
    // 0 to -1.
    if (!m_Columns.empty()) {
      m_pModel->BeginRemoveColumns(0, static_cast<int>(m_Columns.size()) - 1);
      m_Columns.clear();
      m_pModel->EndRemoveColumns();
    }
    BuildHeader();
  }
  BuildList();
  SetRedraw(1);
}

// Appends at the end whatever the sort order, and does not look for duplicates; ChangeUserData is
// the call that searches first. The row must be added between the begin and end calls, as the view
// updates its row count from them.
int CListCtrlEx::AddUserData(const void* object) {
  if (object == nullptr) return 0;
  const int row = m_Rows.Size();
  m_pModel->BeginAppend(row);
  m_Rows.Add(CListCtrlExDataReference(object));
  m_pModel->EndAppend();
  return 1;
}

// Refreshes the row of a known object and adds an unknown one. The list stores no cell texts, so
// announcing the change is enough to show new data.
int CListCtrlEx::ChangeUserData(const void* object) {
  const int row = FindItem(object);
  if (row < 0) return AddUserData(object);
  m_pModel->RowChanged(row);
  return 1;
}

int CListCtrlEx::DeleteUserData(const void* object) {
  const int row = FindItem(object);
  if (row < 0) return 0;
  m_pModel->BeginRemove(row);
  m_Rows.Remove(row);
  m_pModel->EndRemove();
  // The stored selection holds plain pointers, so the object has to leave it too; a later
  // comparison or copy would otherwise use an object that is no longer in the list.
  const int stored = m_Selection.Search(object, 0);
  if (stored >= 0) m_Selection.Remove(stored);
  return 1;
}

// Compares pointers, not contents, in a linear search. The result is valid only until rows are
// sorted, added or removed, which is why callers look rows up again.
int CListCtrlEx::FindItem(const void* object) const {
  for (int row = 0; row < m_Rows.Size(); ++row)
    if (m_Rows[row].Object() == object) return row;
  return -1;
}

const void* CListCtrlEx::GetItemData(int row) const {
  return row >= 0 && row < m_Rows.Size() ? m_Rows[row].Object() : nullptr;
}

void* CListCtrlEx::GetUserDataPtr(int row) const { return const_cast<void*>(GetItemData(row)); }

int CListCtrlEx::MakeItemVisible(const void* object) {
  const int row = object != nullptr ? FindItem(object) : -1;
  if (row < 0) return 0;
  scrollTo(m_pModel->index(row, 0), QAbstractItemView::EnsureVisible);
  return 1;
}

// ---------------------------------------------------------------- selection

std::vector<const void*> CListCtrlEx::CurrentSelection() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  // Qt does not promise selected rows in row order. Sorting them puts m_Selection in display
  // order, on which FinishNavigation and the copied lines rely.
  std::sort(rows.begin(), rows.end());
  std::vector<const void*> objects;
  objects.reserve(rows.size());
  for (int row : rows) objects.push_back(GetItemData(row));
  return objects;
}

void CListCtrlEx::UpdateSelectDataInfo(bool notify) {
  std::vector<const void*> stored;
  for (int i = 0; i < m_Selection.Size(); ++i) stored.push_back(m_Selection[i]);
  const std::vector<const void*> current = CurrentSelection();
  // The notifications go out while m_Selection still holds the old state. With notify off, the new
  // selection is taken over silently.
  if (notify)
    for (const VxSelectNotification& call : VxSelectionChanges(stored, current))
      NotifySelectInfo(call.object, call.info, call.kind);
  m_Selection.Clear();
  for (const void* object : current) m_Selection.Add(object);
}

void CListCtrlEx::ApplySelection(int row, bool select, bool current) {
  const QModelIndex index = m_pModel->index(row, 0);
  // Callers pass the result of FindItem unchecked; -1 gives an invalid index and ends here.
  if (!index.isValid()) return;
  const auto flags = (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows;
  // setCurrentIndex also moves Qt's keyboard position to the row, while the other branch changes
  // just the selection. Neither touches m_Selection; that is left to UpdateSelectDataInfo.
  if (current && select)
    selectionModel()->setCurrentIndex(index, flags);
  else
    selectionModel()->select(index, flags);
}

void CListCtrlEx::SelectLine(int row, bool select) {
  if (row < 0 || row >= m_Rows.Size()) return;
  ApplySelection(row, select, true);
  m_nCurrentRow = select ? row : -1;
  scrollTo(m_pModel->index(row, 0), QAbstractItemView::EnsureVisible);
  UpdateSelectDataInfo(true);
}

void CListCtrlEx::SelectItem(const void* object, bool select) {
  const int row = FindItem(object);
  if (row >= 0) SelectLine(row, select);
}

// Selects or deselects several objects without UpdateSelectDataInfo, so no notifications go out
// here. The current row becomes that of the last element, or -1 if the array is empty or its last
// object is not in the list.
void CListCtrlEx::SelectItem(const TVxArray<const void*>& objects, bool select) {
  int last = -1;
  for (int i = 0; i < objects.Size(); ++i) {
    last = FindItem(objects[i]);
    if (last >= 0) ApplySelection(last, select, false);
  }
  m_nCurrentRow = last;
}

int CListCtrlEx::GetSelectedInfo(TVxArray<const void*>* objects) const {
  objects->Clear();
  for (const void* object : CurrentSelection()) objects->Add(object);
  return objects->Size();
}

// Moves the current cell to the one under the last mouse position. A position beside the cells
// leaves it alone, because HitTestEx does not write to its outputs on a miss.
void CListCtrlEx::GetSelectedInfo() {
  int row = m_nCurrentRow;
  int column = m_nCurrentColumn;
  HitTestEx(m_LastMouse, row, column);
  if (row >= 0) m_nCurrentRow = row;
  if (column >= 0) m_nCurrentColumn = column;
}

const void* CListCtrlEx::GetLastSelectedElement() const {
  return m_nCurrentRow >= 0 ? GetItemData(m_nCurrentRow) : nullptr;
}

void CListCtrlEx::RepaintSelectedItems() { viewport()->update(); }

// ---------------------------------------------------------------- columns

int CListCtrlEx::HitTestEx(const QPoint& point, int& row, int& column) const {
  const QModelIndex index = indexAt(point);
  if (!index.isValid()) return 0;
  row = index.row();
  column = index.column();
  return 1;
}

int CListCtrlEx::GetColumnWidthInCharUnits(int column, int minimum, int maximum) const {
  // The average comes from the last painted row, so 6 stands in before the first paint. With an
  // average of 12, a section of 100 gives 8 units; a minimum of 10 raises that to 10. A limit of 0
  // means none, and the maximum is applied last.
  const int average = m_nAvgCharWidth > 0 ? m_nAvgCharWidth : 6;
  int units = m_pHeader->sectionSize(column) / average;
  if (minimum != 0) units = std::max(units, minimum);
  if (maximum != 0) units = std::min(units, maximum);
  return units;
}

std::vector<int> CListCtrlEx::ColumnWidths() const {
  std::vector<int> widths;
  for (int c = 0; c < m_nColumnCount && c < static_cast<int>(m_Columns.size()); ++c)
    widths.push_back(m_pHeader->sectionSize(c));
  return widths;
}

void CListCtrlEx::OptimizeColumn(int column) {
  // Before its first show the list has no width of its own (a dialog's page
  // is filled before the dialog is laid out): the fit waits for the show.
  if (!isVisible()) {
    // A list refilled while hidden asks again and again: one request each.
    if (m_PendingOptimize.empty() || m_PendingOptimize.back() != column) m_PendingOptimize.push_back(column);
    return;
  }
  const std::vector<int> widths = ColumnWidths();
  const std::vector<int> fitted = VxOptimizeColumns(widths, viewport()->width(), column);
  // Equal widths end here, which spares the list a needless repaint.
  if (fitted == widths) return;
  SetRedraw(0);
  for (int c = 0; c < static_cast<int>(fitted.size()); ++c) m_pHeader->resizeSection(c, fitted[c]);
  SetRedraw(1);
}

void CListCtrlEx::MaximizeColumn(int column) {
  // Stays -1 when there are no objects, and the width is then left alone. Otherwise a widest text
  // of 84 pixels gives a column of 100.
  int widest = -1;
  int row = 0;
  for (void* object = FirstUserData(); object != nullptr; object = GetNextUserData(object), ++row) {
    std::string text;
    GetUserDataText(text, object, row, column);
    widest = std::max(widest, fontMetrics().horizontalAdvance(QString::fromStdString(text).left(511)));
  }
  if (widest >= 0) m_pHeader->resizeSection(column, widest + 16);
}

void CListCtrlEx::SetSortImage(int column, eSortImg image) { m_pHeader->SetSortImage(column, image); }

void CListCtrlEx::SetRedraw(int redraw) {
  if (!redraw) {
    if (m_Redraw.Off()) setUpdatesEnabled(false);
  } else if (m_Redraw.On()) {
    setUpdatesEnabled(true);
    viewport()->update();
  }
}

void CListCtrlEx::UpdateDisplay(bool /*keepBackground*/) { viewport()->repaint(); }

// Asks the hook on every call, since nothing is cached. A missing row and a text the hook refuses
// both come back as an empty string, so callers cannot tell them apart.
QString CListCtrlEx::CellText(int row, int column) const {
  void* object = GetUserDataPtr(row);
  if (object == nullptr) return QString();
  std::string text;
  if (!const_cast<CListCtrlEx*>(this)->GetUserDataText(text, object, row, column)) return QString();
  return QString::fromStdString(text);
}

int CListCtrlEx::GetItemTextEx(int row, int column, std::string& text) {
  const std::string raw = CellText(row, column).toStdString();
  // DisplayChecked is asked only for check box cells; the null item tells it that nothing is being
  // drawn. The length returned below is in bytes of UTF-8, so an "ä" counts as 2.
  const bool checked = raw == CHECKBOX && DisplayChecked(row, column, nullptr) != 0;
  text = VxPrintableCellText(raw, checked);
  return static_cast<int>(text.size());
}

// ---------------------------------------------------------------- modes

int CListCtrlEx::EnableInplaceEdit(int enable) { return m_bInplaceEdit = enable; }

// Returns the new mode, not the previous one.
CListCtrlEx::eDeleteMode CListCtrlEx::SetDeleteMode(eDeleteMode mode) { return m_eDeleteMode = mode; }

// ---------------------------------------------------------------- clicks

void CListCtrlEx::mousePressEvent(QMouseEvent* event) {
  m_LastMouse = event->position().toPoint();
  // The right button does not reach QTreeView, so the selection stays as it is. Only the current
  // cell moves under the mouse, and the menu's sort commands then act on that column.
  if (event->button() == Qt::RightButton) {
    GetSelectedInfo();
    ShowContextMenu(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  // Qt must change its selection first, because OnClick compares that new state with m_Selection.
  QTreeView::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) OnClick(m_LastMouse);
}

void CListCtrlEx::mouseReleaseEvent(QMouseEvent* event) {
  m_LastMouse = event->position().toPoint();
  QTreeView::mouseReleaseEvent(event);
}

void CListCtrlEx::OnClick(const QPoint& position) {
  // The old cell is kept for the test at the end: only a click on the cell that was already
  // current starts editing.
  const int previousRow = m_nCurrentRow;
  const int previousColumn = m_nCurrentColumn;
  int row = -1;
  int column = -1;
  const bool hit = HitTestEx(position, row, column) != 0;
  if (hit) {
    m_nCurrentRow = row;
    m_nCurrentColumn = column;
  }
  bool notify = true;
  if (hit && CellText(row, column) == QLatin1String(CHECKBOX)) {
    std::vector<int> selectedRows;
    // m_Selection still holds the selection from before this click, although Qt has already
    // changed its own. That lets one click on a check box act on several rows selected earlier.
    for (int i = 0; i < m_Selection.Size(); ++i) selectedRows.push_back(FindItem(m_Selection[i]));
    const std::vector<int> rows = VxCheckboxClickRows(row, selectedRows);
    bool toggled = false;
    // With fewer than two rows selected before, just the clicked row is offered. If it toggles,
    // notify goes off, so the click counts as a change of data and sends no selection
    // notifications.
    if (m_Selection.Size() < 2) {
      toggled = NotifyCheckboxClicked(row, column) != 0;
      if (toggled) notify = false;
      m_pModel->RowChanged(row);
    } else {
      for (int r : rows) {
        if (NotifyCheckboxClicked(r, column)) toggled = true;
        m_pModel->RowChanged(r);
      }
    }
    if (toggled) emit DataEdited();
  }
  // Must follow the check box part, which needs the old m_Selection that this call replaces.
  UpdateSelectDataInfo(notify);
  if (notify && m_Rows.Size() >= m_nCurrentRow) m_SelChangedLink.Call(this);
  // A second click on the same cell edits it; a click beside the cells
  // starts nothing.
  if (hit && previousRow != -1 && row == previousRow && column == previousColumn) StartInplaceEditMode();
}

void CListCtrlEx::OnColumnClick(int column) {
  if (!SupportSortAtColumn(column)) {
    m_pHeader->SetSortImage(column, eSortNone);
    VxMessageBeep();
    return;
  }
  // A column sorted ascending turns descending, and each other case starts ascending: clicks on
  // column 2, 2 and 5 sort 2 up, 2 down and 5 up.
  const bool ascending = !(m_pHeader->GetSortColumn() == column && m_pHeader->GetSortImg() == eSortAscending);
  SortColumn(column, ascending);
}

void CListCtrlEx::SortColumn(int column, bool ascending) {
  // Checked again because the menu commands call this method without going through OnColumnClick.
  if (!SupportSortAtColumn(column)) {
    m_pHeader->SetSortImage(column, eSortNone);
    VxMessageBeep();
    return;
  }
  // Kept as a pointer, since the row number means another object after the sort.
  const void* current = GetItemData(m_nCurrentRow);
  std::vector<CListCtrlExDataReference> rows;
  rows.reserve(m_Rows.Size());
  for (int i = 0; i < m_Rows.Size(); ++i) rows.push_back(m_Rows[i]);
  // The comparison receives only two rows, so the list, column and direction have to be set before
  // sorting. The stable sort leaves equal rows in their previous order: sorting by one column and
  // then by another keeps the first order within equal values.
  CListCtrlExDataReference::InitSort(this, column, ascending);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CListCtrlExDataReference& a, const CListCtrlExDataReference& b) { return a < b; });
  for (int i = 0; i < m_Rows.Size(); ++i) m_Rows[i] = rows[i];
  // The same objects stay selected in their new rows.
  const QSignalBlocker block(selectionModel());
  m_pModel->Reset();
  for (int i = 0; i < m_Selection.Size(); ++i) ApplySelection(FindItem(m_Selection[i]), true, false);
  if (current != nullptr) m_nCurrentRow = FindItem(current);
  // The selection model's signals are blocked, so the view is not told which rows to repaint and
  // all of them are painted again.
  viewport()->update();
  m_pHeader->SetSortImage(column, ascending ? eSortAscending : eSortDescending);
}

// ---------------------------------------------------------------- editing

void CListCtrlEx::StartInplaceEditMode() {
  if (!m_bInplaceEdit || m_nCurrentRow < 0 || m_nCurrentRow >= m_Rows.Size()) return;
  // The hook chooses the editor for this cell, and an answer other than the two editors leaves the
  // cell closed to editing.
  switch (NotifyInplaceEditStart(m_nCurrentRow, m_nCurrentColumn)) {
    case eEditField: StartInplaceEditInEditField(); break;
    case eComboBox: StartInplaceEditInComboBox(); break;
    default: break;
  }
}

namespace {

// Opens the editor's place: scrolls the cell into view first.
VxEditorPlace PlaceEditor(CListCtrlEx* list, QHeaderView* header, int row, int column, int minimumWidth) {
  if (column < 0 || column >= header->count()) return {};
  const QRect rowRect = list->visualRect(list->model()->index(row, column));
  VxEditorPlace place = VxInplaceEditorPlace(header->sectionViewportPosition(column), header->sectionSize(column),
                                             rowRect.top(), rowRect.height(), list->viewport()->width(), minimumWidth);
  // Scrolling shifts the columns: a bar moved by 50 puts a section from position 250 to 200, so
  // the place is computed anew. The row's top and height still hold, as only the horizontal bar
  // moved.
  if (place.open && place.scroll != 0) {
    QScrollBar* bar = list->horizontalScrollBar();
    bar->setValue(bar->value() + place.scroll);
    place = VxInplaceEditorPlace(header->sectionViewportPosition(column), header->sectionSize(column), rowRect.top(),
                                 rowRect.height(), list->viewport()->width(), minimumWidth);
  }
  return place;
}

}  // namespace

QLineEdit* CListCtrlEx::StartInplaceEditInEditField() {
  const int row = m_nCurrentRow;
  const int column = m_nCurrentColumn;
  const VxEditorPlace place = PlaceEditor(this, m_pHeader, row, column, 5);
  if (!place.open) return nullptr;
  // The old editor has to go before m_pEditor takes the new one, because an ending editor clears
  // that pointer through EndInplaceEdit.
  if (m_pEditor != nullptr) m_pEditor->close();
  auto* edit = new CInPlaceEdit(this, row, column, CellText(row, column));
  // The field is aligned like the drawn cell: format 1 is right, 2 is centred and the rest left.
  const int format = column < static_cast<int>(m_Columns.size()) ? m_Columns[column].format : 0;
  edit->setAlignment((format == 1   ? Qt::AlignRight
                      : format == 2 ? Qt::AlignHCenter
                                    : Qt::AlignLeft) |
                     Qt::AlignVCenter);
  edit->setGeometry(place.rect);
  edit->show();
  edit->setFocus();
  edit->selectAll();
  m_pEditor = edit;
  return edit;
}

QComboBox* CListCtrlEx::StartInplaceEditInComboBox() {
  const int row = m_nCurrentRow;
  const int column = m_nCurrentColumn;
  const VxEditorPlace place = PlaceEditor(this, m_pHeader, row, column, 10);
  if (!place.open) return nullptr;
  if (m_pEditor != nullptr) m_pEditor->close();
  auto* combo = new CInPlaceList(this, row, column);
  combo->setGeometry(place.rect);
  combo->show();
  combo->setFocus();
  m_pEditor = combo;
  InplaceEditFillComboBox(row, column, combo);
  // If the hook filled the box but left no entry current, the first is taken so that ending has a
  // text. A box without entries ends with an empty text, not with a null pointer.
  if (combo->count() > 0 && combo->currentIndex() < 0) combo->setCurrentIndex(0);
  return combo;
}

void CListCtrlEx::EndInplaceEdit(int row, int column, const char* text) {
  // Cleared before the hook runs, so code called from InplaceEditEnd no longer finds the finished
  // editor. A null text means cancelled, an empty one that the user emptied the cell; the pointer
  // is the editor's buffer and is valid only during this call.
  m_pEditor = nullptr;
  if (InplaceEditEnd(row, column, text)) emit DataEdited();
}

void CListCtrlEx::scrollContentsBy(int dx, int dy) {
  // Scrolling ends an open editor first, as taking the focus would.
  if (auto* edit = qobject_cast<CInPlaceEdit*>(m_pEditor.data()))
    edit->End(false);
  else if (auto* combo = qobject_cast<CInPlaceList*>(m_pEditor.data()))
    combo->End(false);
  QTreeView::scrollContentsBy(dx, dy);
}

// ---------------------------------------------------------------- deleting

void CListCtrlEx::DoDelete() {
  // Works in steps: confirm, copy the selected pointers, deselect, offer each row to
  // NotifyRowDeleted, and rebuild only if one of the answers was yes.
  if (m_eDeleteMode == eNoDelete) return;
  if (m_eDeleteMode == eAskDelete) {
    const QString question = ReadLanguageCode().empty() ? QStringLiteral("Selektierte Daten löschen?")
                                                        : QStringLiteral("Delete Selected Data?");
    if (!VxAskYesNo(question)) return;
  }
  // A copy is needed because NotifyRowDeleted may lead to DeleteUserData, which removes entries
  // from m_Selection.
  std::vector<const void*> objects;
  for (int i = 0; i < m_Selection.Size(); ++i) objects.push_back(m_Selection[i]);
  for (const void* object : objects) ApplySelection(FindItem(object), false, false);
  bool deleted = false;
  for (const void* object : objects) {
    // Looked up again for each object, as earlier deletions can shift the rows: with rows 2 and 5
    // selected, the second is at row 4 once the first has gone.
    const int row = FindItem(object);
    if (row >= 0 && NotifyRowDeleted(row)) deleted = true;
  }
  if (deleted) RebuildList(0);
  // A list that deletes through its data's own notification answers 0 but
  // has lost the rows all the same; only the pointers are compared here.
  bool removed = deleted;
  for (const void* object : objects)
    if (FindItem(object) < 0) removed = true;
  m_Selection.Clear();
  m_nCurrentRow = -1;
  if (removed) emit DataEdited();
}

// ---------------------------------------------------------------- keys and menu

void CListCtrlEx::showEvent(QShowEvent* event) {
  QTreeView::showEvent(event);
  if (m_PendingOptimize.empty()) return;
  // The layout places the list only after the show event.
  QTimer::singleShot(0, this, [this] {
    // The queue is emptied before the loop starts, so a request that OptimizeColumn puts back
    // because the list is hidden again is kept for the next show.
    for (const int column : std::exchange(m_PendingOptimize, {})) OptimizeColumn(column);
  });
}

bool CListCtrlEx::event(QEvent* event) {
  // The list's keys are its own, never the dialog's shortcuts.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    const VxListKey action = VxListKeyOf(key->key(), key->modifiers(), m_bEmbedded != 0);
    // An accepted override comes back as an ordinary key press for keyPressEvent. The two focus
    // moves are not claimed, so a shortcut may still take those keys.
    if (action != VxListKey::None && action != VxListKey::FocusNext && action != VxListKey::FocusPrevious) {
      event->accept();
      return true;
    }
  }
  return QTreeView::event(event);
}

void CListCtrlEx::FinishNavigation(bool upwards) {
  UpdateSelectDataInfo(true);
  // m_Selection is in row order after the update. With rows 3 to 6 selected, moving up makes row 3
  // current and moving down row 6.
  if (m_Selection.Size() > 0) m_nCurrentRow = FindItem(m_Selection[upwards ? 0 : m_Selection.Size() - 1]);
}

void CListCtrlEx::keyPressEvent(QKeyEvent* event) {
  switch (VxListKeyOf(event->key(), event->modifiers(), m_bEmbedded != 0)) {
    case VxListKey::FocusNext:
    case VxListKey::FocusPrevious: {
      // The next (previous) tab stop of the dialog.
      const bool next = VxListKeyOf(event->key(), event->modifiers(), false) == VxListKey::FocusNext;
      QWidget* target = this;
      // The focus chain is a ring, so the search ends at the list itself when no other widget is
      // visible, enabled and reachable by Tab; the focus then stays.
      do {
        target = next ? target->nextInFocusChain() : target->previousInFocusChain();
      } while (target != this &&
               !(target->isVisible() && target->isEnabled() && (target->focusPolicy() & Qt::TabFocus)));
      if (target != this) target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      event->accept();
      return;
    }
    case VxListKey::NavigateUp:
    case VxListKey::NavigateDown: {
      const bool up = VxListKeyOf(event->key(), event->modifiers(), false) == VxListKey::NavigateUp;
      // Qt moves the selection first; FinishNavigation then reads the result and sends the
      // notifications.
      QTreeView::keyPressEvent(event);
      FinishNavigation(up);
      return;
    }
    case VxListKey::Delete: DoDelete(); break;
    case VxListKey::Copy: CopySelectedLinesToClipBoard(); break;
    case VxListKey::OptimizeAll: OptimizeColumn(-1); break;
    case VxListKey::Print: PrintList(); break;
    case VxListKey::OptimizeCurrent: OptimizeColumn(m_nCurrentColumn); break;
    case VxListKey::Edit: StartInplaceEditMode(); break;
    case VxListKey::None: QTreeView::keyPressEvent(event); return;
  }
  // Reached by the keys that run a command of the list; the other cases have returned before.
  event->accept();
}

// Built anew for each menu from the current column and the stored selection, so the current cell
// must be updated before the menu is created.
VxListMenuState CListCtrlEx::MenuState() {
  VxListMenuState state;
  state.sortable = SupportSortAtColumn(m_nCurrentColumn) != 0;
  state.deleteAllowed = m_eDeleteMode != eNoDelete;
  state.selectionEmpty = m_Selection.Size() == 0;
  state.hasDeselectAll = HasDeselectAll() != 0;
  return state;
}

QMenu* CListCtrlEx::CreateContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("VxListMenu450"));
  for (const VxListMenuEntry& entry : VxListMenuEntries(MenuState())) {
    // Command 0 stands for a separator.
    if (entry.command == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(entry.text);
    action->setData(entry.command);
    action->setEnabled(entry.enabled);
    const unsigned command = entry.command;
    // The command is captured by value, because entry is gone when the action is triggered.
    connect(action, &QAction::triggered, this, [this, command] { OnListCommand(command); });
  }
  // Called last, so the hook sees the finished menu and can change the entries made above.
  ModifyPopupMenu(menu);
  return menu;
}

void CListCtrlEx::ShowContextMenu(const QPoint& global) {
  QMenu* menu = CreateContextMenu();
  // popup() returns at once, so the menu has to live on the heap and deletes itself when it
  // closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(global);
}

void CListCtrlEx::contextMenuEvent(QContextMenuEvent* event) {
  // A right click has already opened the menu in mousePressEvent, so only the keyboard opens one
  // here. Without a current cell the first one is used, and in an empty list the point (5, 5).
  if (event->reason() == QContextMenuEvent::Keyboard) {
    const QRect cell = visualRect(m_pModel->index(std::max(0, m_nCurrentRow), std::max(0, m_nCurrentColumn)));
    ShowContextMenu(viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint(5, 5)));
  }
  event->accept();
}

void CListCtrlEx::OnListCommand(unsigned command) {
  switch (command) {
    case ID_LIST_SORT_UP: SortColumn(m_nCurrentColumn, true); break;
    case ID_LIST_SORT_DOWN: SortColumn(m_nCurrentColumn, false); break;
    case ID_LIST_EXCEL: ExportToSpreadsheet(); break;
    case ID_LIST_COPY: CopySelectedLinesToClipBoard(); break;
    case ID_LIST_PRINT: PrintList(); break;
    case ID_LIST_DESELECT_ALL: DeselectAll(); break;
    case ID_LIST_DELETE: DoDelete(); break;
    default: break;
  }
}

// ---------------------------------------------------------------- export

void CListCtrlEx::OverWriteSystemCSVSeperator(const QString& separator) { m_Separator.Overwrite(separator); }

// Writes the rows in display order, each as one line. The heading line is written only for a
// spreadsheet. Binary mode keeps the line ends as a single line feed on Windows too.
bool CListCtrlEx::WriteCSVFile(const QString& path, bool forSpreadsheet, bool quote) {
  VxAtomicFileWriter file(QFile::encodeName(path).toStdString(), std::ios::out | std::ios::binary);
  if (!file.IsOpen()) return false;
  std::ostream& out = file.Stream();
  const std::string separator = m_Separator.GetSeperator();
  const int columns = static_cast<int>(m_Columns.size());
  if (forSpreadsheet) {
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
    out << "\xEF\xBB\xBF";
    std::vector<std::string> headings;
    for (int c = 0; c < columns; ++c) headings.push_back(m_Columns[c].text.toStdString());
    out << VxCsvLine(headings, separator, quote) << '\n';
  }
  for (int row = 0; row < m_Rows.Size(); ++row) {
    std::vector<std::string> fields;
    for (int c = 0; c < columns; ++c) {
      std::string text;
      // A refused cell still adds an empty field, otherwise the later fields of the row would move
      // one column to the left.
      if (!GetUserDataText(text, GetUserDataPtr(row), row, c)) text.clear();
      fields.push_back(VxExportedCell(text));
    }
    out << VxCsvLine(fields, separator, quote) << '\n';
  }
  // The outcome of the whole export is known only here, so callers must check the result before
  // using the path.
  return file.Commit();
}

void CListCtrlEx::CopySelectedLinesToClipBoard() {
  if (m_Selection.Size() == 0) return;
  std::string text;
  const int columns = static_cast<int>(m_Columns.size());
  for (int i = 0; i < m_Selection.Size(); ++i) {
    void* object = const_cast<void*>(m_Selection[i]);
    if (object == nullptr) continue;
    std::vector<std::string> fields;
    for (int c = 0; c < columns; ++c) {
      std::string cell;
      // The row is passed as 0 for each object, so GetUserDataText must take the text from the
      // object and not from the row number.
      if (!GetUserDataText(cell, object, 0, c)) cell.clear();
      fields.push_back(cell);
    }
    text += VxClipboardLine(fields);
  }
  WriteToClipBoard(text, this);
}

QString CListCtrlEx::ExportToSpreadsheet() {
  QTemporaryFile file(QDir::tempPath() + QStringLiteral("/Vexa-XXXXXX.csv"));
  // The program that opens the file reads it after this method has returned, so the file must
  // outlive the QTemporaryFile object.
  file.setAutoRemove(false);
  if (!file.open()) return QString();
  const QString path = file.fileName();
  // The temporary file serves to reserve a unique name; it is closed so that WriteCSVFile can
  // write under that path.
  file.close();
  if (!WriteCSVFile(path, true, true)) {
    QFile::remove(path);
    return QString();
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  return path;
}

int CListCtrlEx::PrintList(const QString& pdfPath) {
  // Override cursors are stacked, so each needs its restore; a return added before the end would
  // leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CListCtrlPrintJob job(this, 1);
  if (!pdfPath.isEmpty()) job.SetOutputFile(pdfPath);
  const int result = job.Print();
  QApplication::restoreOverrideCursor();
  return result;
}

// ---------------------------------------------------------------- drawing

void CListCtrlEx::ModifyDrawTextCDC(QPainter* dc, const QRect& rect, int row, int column, const VxListDrawItem* item) {
  // Lets the caller's link adjust the painter just before a text is drawn. The record is a local
  // object and must not be kept after the call.
  if (!m_DrawTextLink.IsSet()) return;
  VxListDrawText record{dc, this, GetItemData(row), rect, row, column, item};
  m_DrawTextLink.Call(&record);
}

void CListCtrlEx::DrawCell(QPainter* painter, const QRect& cell, int row, int column, int alignment, int leftMargin,
                           int rightMargin, const VxListDrawItem& item) const {
  auto* self = const_cast<CListCtrlEx*>(this);
  const QString text = CellText(row, column);
  if (text.isEmpty()) return;
  if (text == QLatin1String(USERDRAWNITEM)) {
    self->DrawUserItem(painter, cell, row, column, &item);
    return;
  }
  if (text == QLatin1String(CHECKBOX)) {
    QStyleOptionButton box;
    box.initFrom(this);
    const int size = style()->pixelMetric(QStyle::PM_IndicatorWidth, &box, this);
    // Centres the box: in a cell 100 wide, a box of 16 starts 42 pixels from the left.
    box.rect = QRect(cell.left() + (cell.width() - size) / 2, cell.top() + (cell.height() - size) / 2, size, size);
    box.state =
        QStyle::State_Enabled | (self->DisplayChecked(row, column, &item) ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
    return;
  }
  const QRect textRect = cell.adjusted(leftMargin, 0, -rightMargin, 0);
  // Runs before the text is shortened, so a font set by the link is the one measured. A column
  // narrower than its margins, say 10 with 8 on each side, would give a width of -6, which is
  // raised to 0.
  self->ModifyDrawTextCDC(painter, textRect, row, column, &item);
  const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, textRect.width()));
  painter->drawText(textRect, alignment | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// Paints the complete row in place of Qt's delegate: highlight or background first, then column 0,
// then the other columns, and the focus frame last so that no cell covers it.
void CListCtrlEx::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int row = index.row();
  const int columns = static_cast<int>(m_Columns.size());
  if (columns == 0) return;
  painter->save();
  const bool selected = selectionModel()->isRowSelected(row, QModelIndex());
  const bool focused = currentIndex().isValid() && currentIndex().row() == row;
  // An open editor holds the focus itself; counting it keeps the row in its active colours during
  // editing.
  const bool hasFocus = this->hasFocus() || (m_pEditor != nullptr);
  const bool highlighted = selected && (hasFocus || m_bShowSelectionAlways || m_bEmbedded);
  const int blank = painter->fontMetrics().horizontalAdvance(QLatin1Char(' '));
  const int margin = 2 * blank;
  // Stored while painting for GetColumnWidthInCharUnits: a blank of 4 pixels gives margins of 8
  // and an average of 12.
  m_nAvgCharWidth = 3 * blank;

  const int top = option.rect.top();
  const int height = option.rect.height();
  const QRect label(m_pHeader->sectionViewportPosition(0), top, m_pHeader->sectionSize(0), height);
  const int rowRight = m_pHeader->sectionViewportPosition(columns - 1) + m_pHeader->sectionSize(columns - 1);
  // A QRect made from two points includes both, hence the -1 at the right and bottom.
  const QRect bounds(QPoint(label.left(), top), QPoint(rowRight - 1, top + height - 1));
  VxListDrawItem item{row, bounds, selected, focused, highlighted};

  QRect highlight = label;
  // Mode 0 marks the text of column 0 and at most that cell, mode 1 runs across all columns, and
  // mode 2 goes on to the viewport's edge. Another value marks the whole first cell.
  if (m_nHighlightMode == 0) {
    const int textWidth = painter->fontMetrics().horizontalAdvance(CellText(row, 0)) + margin;
    if (textWidth < label.width()) highlight.setWidth(textWidth);
  } else if (m_nHighlightMode == 1) {
    highlight = bounds;
  } else if (m_nHighlightMode == 2) {
    highlight = QRect(QPoint(label.left(), top), QPoint(viewport()->width() - 1, top + height - 1));
  }
  const QPalette& colours = palette();
  const QPalette::ColorGroup group = hasFocus ? QPalette::Active : QPalette::Inactive;
  if (highlighted) {
    painter->fillRect(highlight, colours.brush(group, QPalette::Highlight));
    painter->setPen(colours.color(group, QPalette::HighlightedText));
  } else {
    painter->fillRect(highlight, colours.brush(group, QPalette::Base));
    painter->setPen(colours.color(group, QPalette::Text));
  }

  // Column 0: always left-aligned.
  painter->save();
  // The clip keeps a cell's drawing inside its column. Together with the save and restore around
  // it, this also undoes a pen or font that a hook changed, so the next cell starts afresh.
  painter->setClipRect(label);
  DrawCell(painter, label, row, 0, Qt::AlignLeft, margin / 2, margin, item);
  painter->restore();
  // In mode 0 the highlight ends in column 0, so the other cells return to the normal text colour
  // and get their own background below.
  if (m_nHighlightMode == 0) painter->setPen(colours.color(group, QPalette::Text));

  for (int column = 1; column < columns; ++column) {
    const QRect cell(m_pHeader->sectionViewportPosition(column), top, m_pHeader->sectionSize(column), height);
    if (m_nHighlightMode == 0) painter->fillRect(cell, colours.brush(group, QPalette::Base));
    const int format = m_Columns[column].format;
    const int alignment = format == 1 ? Qt::AlignRight : format == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    painter->save();
    painter->setClipRect(cell);
    DrawCell(painter, cell, row, column, alignment, margin, margin, item);
    painter->restore();
  }
  if (focused && hasFocus) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = highlight;
    focus.backgroundColor = colours.color(group, highlighted ? QPalette::Highlight : QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
  }
  painter->restore();
}

// ---------------------------------------------------------------- the window's end

void CListCtrlEx::WatchWindow() {
  QWidget* top = window();
  // A list that is its own window is not watched. A repeated call for the same window stops here
  // too, which avoids a second connection to the dialog.
  if (top == this || top == m_pWatchedWindow) return;
  if (m_pWatchedWindow != nullptr) m_pWatchedWindow->removeEventFilter(this);
  m_pWatchedWindow = top;
  top->installEventFilter(this);
  // A dialog ended by accept or reject reports it through finished; DestroyWindow ignores the
  // second report if a Close event comes as well.
  if (auto* dialog = qobject_cast<QDialog*>(top))
    connect(dialog, &QDialog::finished, this, [this] { DestroyWindow(); });
}

bool CListCtrlEx::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the event before the window does and cannot know the outcome, so the queued
  // call looks later whether the window is really hidden.
  if (watched == m_pWatchedWindow && event->type() == QEvent::Close && event->isAccepted()) {
    // Closing is final unless someone ignores it later; a closed window's
    // lists are told once.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (m_pWatchedWindow != nullptr && !m_pWatchedWindow->isVisible()) DestroyWindow();
        },
        Qt::QueuedConnection);
  }
  return QTreeView::eventFilter(watched, event);
}

void CListCtrlEx::DestroyWindow() {
  if (m_bDestroyNotified) return;
  // Set before the hook, so a call that comes back here from NotifyDestroy ends at once.
  m_bDestroyNotified = true;
  NotifyDestroy();
}
