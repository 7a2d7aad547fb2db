/*
 * Keeps the point table of a chart in step with the chart's graphs. OnGraphNotice is the entry
 * point: it first decides whether the bar may paint, then turns the change record into an
 * inserted, removed or repainted row, or into a refresh of the whole list. The model holds just a
 * row count; when the view asks for a cell, the request goes through CellText to the chart, which
 * supplies the point and its number format. Combo entries carry the graph's slot number as item
 * data, and that number, not the entry's position, selects the graph to list.
 */
#include "gui/chart/CPointViewBar.h"

#include "gui/chart/CGraphComboBox.h"
#include "gui/chart/CGraphWnd.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

// Model.

CPointListModel::CPointListModel(C3DListCtrl* list) : QAbstractTableModel(list), m_pList(list) {}

// The table is flat: a valid parent is a cell, and cells have no children.
int CPointListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_Count; }

int CPointListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant CPointListModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::DisplayRole) return m_pList->CellText(index.row(), index.column());
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  return QVariant();
}

QVariant CPointListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
    return section == 0 ? QStringLiteral("X") : QStringLiteral("Y");
  if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  return QAbstractTableModel::headerData(section, orientation, role);
}

// A reset drops the view's selection, so an unchanged count returns early.
void CPointListModel::SetCount(int count) {
  count = std::max(0, count);
  if (count == m_Count) return;
  beginResetModel();
  m_Count = count;
  endResetModel();
}

// The count has to change between the begin and end calls, which tell the view what moves. A row
// outside the table is clamped: with 5 rows, row 9 is inserted as row 5.
void CPointListModel::InsertRow(int row) {
  row = std::clamp(row, 0, m_Count);
  beginInsertRows(QModelIndex(), row, row);
  ++m_Count;
  endInsertRows();
}

void CPointListModel::RemoveRow(int row) {
  // Out of range is ignored here, not clamped, because clamping would remove the wrong row.
  if (row < 0 || row >= m_Count) return;
  beginRemoveRows(QModelIndex(), row, row);
  --m_Count;
  endRemoveRows();
}

void CPointListModel::RedrawRows(int first, int last) {
  // An empty table must leave here, since the clamps below need an upper bound of at least 0.
  if (m_Count == 0) return;
  first = std::clamp(first, 0, m_Count - 1);
  last = std::clamp(last, first, m_Count - 1);
  emit dataChanged(index(first, 0), index(last, 1), {Qt::DisplayRole});
}

// List.

C3DListCtrl::C3DListCtrl(QWidget* parent) : QTableView(parent), m_pModel(new CPointListModel(this)) {
  setObjectName(QStringLiteral("11006"));
  setModel(m_pModel);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setSortingEnabled(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setStretchLastSection(true);
}

// Graph and row are checked on each call, because the model's row count follows notices and can
// differ from the series, for example while the point display is off. A missing chart, graph or
// point gives an empty text.
QString C3DListCtrl::CellText(int row, int column) const {
  const CGraphWnd* chart = GetGraphWnd();
  if (chart == nullptr || column < 0 || column > 1) return QString();
  const CGraphProps* graph = chart->GetGraph(m_Graph);
  if (graph == nullptr || row < 0 || row >= graph->Series().GetCount()) return QString();
  const QPointF& p = graph->Series().GetAt(row);
  return column == 0 ? chart->FormatAxisOutput(p.x(), 1, 1) : chart->FormatAxisOutput(p.y(), 0, 1);
}

void C3DListCtrl::contextMenuEvent(QContextMenuEvent* event) { RunContextMenu(this, event->globalPos()); }

void C3DListCtrl::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  // The first column gets half the width; the stretched last section takes the rest.
  setColumnWidth(0, viewport()->width() / 2);
}

bool C3DListCtrl::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Paint) ++m_PaintCount;
  return QTableView::viewportEvent(event);
}

// Bar.

CPointViewBar::CPointViewBar(QWidget* parent)
    : QDockWidget(QStringLiteral("Points"), parent), m_pCombo(nullptr), m_pList(nullptr) {
  setObjectName(QStringLiteral("11003"));
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
  auto* inside = new QWidget(this);
  m_pCombo = new CGraphComboBox(inside);
  m_pCombo->setObjectName(QStringLiteral("11005"));
  m_pList = new C3DListCtrl(inside);
  auto* layout = new QVBoxLayout(inside);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  layout->addWidget(m_pCombo);
  layout->addWidget(m_pList, 1);
  setWidget(inside);
  // Connected last, because RefreshList works on m_pList, which must exist by then.
  connect(m_pCombo, &QComboBox::currentIndexChanged, this, [this] { RefreshList(); });
}

// Entry positions and slot numbers drift apart: once graph 0 is removed, position 0 can hold graph
// 1.
int CPointViewBar::GetSelectedGraph() const {
  if (m_pCombo->currentIndex() < 0) return -1;
  bool ok = false;
  const int graph = m_pCombo->currentData().toInt(&ok);
  return ok ? graph : -1;
}

// Notices pass their own chart; with null the bar looks it up through GetGraphWnd.
void CPointViewBar::RefreshList(CGraphWnd* chart) {
  if (!m_pList->IsPointDisplay()) return;
  if (chart == nullptr) chart = GetGraphWnd();
  const int selected = GetSelectedGraph();
  m_pList->SetGraph(selected);
  const CGraphProps* graph = chart != nullptr ? chart->GetGraph(selected) : nullptr;
  if (selected < 0 || graph == nullptr) {
    m_pList->Model()->SetCount(0);
    return;
  }
  const int n = graph->Series().GetCount();
  // With an equal count the rows are merely repainted, which keeps the selection; a different
  // count needs a reset.
  if (m_pList->Model()->rowCount() == n) {
    if (n > 0) m_pList->Model()->RedrawRows(0, n - 1);
  } else {
    m_pList->Model()->SetCount(n);
  }
}

void CPointViewBar::HoldBack(bool hold) {
  if (hold == m_HeldBack) return;
  m_HeldBack = hold;
  // Disabling updates on the bar also stops the combo and the list inside it; enabling them again
  // schedules a repaint.
  setUpdatesEnabled(!hold);
}

void CPointViewBar::showEvent(QShowEvent* event) {
  // Shown again: paint what the hidden changes left.
  HoldBack(false);
  QDockWidget::showEvent(event);
}

void CPointViewBar::OnGraphNotice(const GraphNotice& notice) {
  const int code = notice.code;
  // The range test relies on the order of the enum: the codes from eGraphPointAdded to
  // eGraphCleared must stay contiguous.
  if (code >= eGraphPointAdded && code <= eGraphCleared && notice.change != nullptr) {
    // Without redraw a visible bar is not painted (until a redraw comes);
    // with redraw it paints again.
    if (notice.change->redraw == 0) {
      if (isVisible()) HoldBack(true);
    } else {
      HoldBack(false);
    }
  }
  const GraphChangeRecord* record = notice.change;
  // The test for 0 or more matters: without a combo entry GetSelectedGraph returns -1, which would
  // match a record that stands for all graphs.
  const bool selected = record != nullptr && record->graph == GetSelectedGraph() && record->graph >= 0;
  CPointListModel* model = m_pList->Model();
  switch (code) {
    case eGraphPointAdded:
      // While the point display is off, row changes are dropped; RefreshList makes up for them
      // when eGraphPointViewOn arrives.
      if (m_pList->IsPointDisplay() && selected) model->InsertRow(record->point);
      break;
    case eGraphPointRemoved:
      if (m_pList->IsPointDisplay() && selected) model->RemoveRow(record->point);
      break;
    case eGraphPointChanged:
      if (m_pList->IsPointDisplay() && selected) model->RedrawRows(record->point, record->point);
      break;
    case eGraphAdded:
      if (record != nullptr) {
        // Signals are blocked so that currentIndexChanged does not refresh without the notice's
        // chart; the refresh below passes it.
        const QSignalBlocker blocker(m_pCombo);
        m_pCombo->addItem(QString(), record->graph);
        if (m_pCombo->currentIndex() < 0) m_pCombo->setCurrentIndex(0);
      }
      if (m_pCombo->count() == 1) RefreshList(record != nullptr ? record->wnd : nullptr);
      break;
    case eGraphRemoved:
      if (record != nullptr) {
        // Must be read before removeItem, which can move the current entry.
        const bool wasSelected = record->graph == GetSelectedGraph();
        const int entry = m_pCombo->findData(record->graph);
        {
          const QSignalBlocker blocker(m_pCombo);
          if (entry >= 0) m_pCombo->removeItem(entry);
        }
        if (m_pCombo->count() == 0) {
          model->SetCount(0);
          m_pList->SetGraph(-1);
          m_pCombo->setCurrentIndex(-1);
        } else if (wasSelected) {
          const QSignalBlocker blocker(m_pCombo);
          m_pCombo->setCurrentIndex(0);
          RefreshList(record->wnd);
        }
      }
      break;
    case eGraphCleared:
      // Graph -1 means every graph was cleared, so the listed one is empty too.
      if (record != nullptr && (selected || record->graph == -1)) model->SetCount(0);
      break;
    case eGraphWorld: m_pCombo->update(); break;
    case eGraphAxis:
      if (notice.axis != nullptr && notice.axis->redraw) RefreshList(notice.axis->wnd);
      break;
    case eGraphRedraw:
      // The hold must end first, as repaint does nothing while updates are disabled.
      HoldBack(false);
      m_pCombo->repaint();
      RefreshList();
      break;
    case eGraphPointViewOn:
      // Switched on before RefreshList, which returns at once while the display is off.
      m_pList->SetPointDisplay(true);
      HoldBack(false);
      m_pCombo->repaint();
      RefreshList();
      break;
    case eGraphPointViewOff: m_pList->SetPointDisplay(false); break;
    default: break;
  }
}

void CPointViewBar::AppendMenuItems(QMenu* menu) {
  QAction* action = menu->addAction(QStringLiteral("Eigenschaften"));
  action->setData(static_cast<int>(eGraphCmdProperties));
}

void CPointViewBar::OnGraphCommand(int command) {
  if (command == eGraphCmdProperties) RunPropertySheet(this);
}

void CPointViewBar::contextMenuEvent(QContextMenuEvent* event) { RunContextMenu(this, event->globalPos()); }
