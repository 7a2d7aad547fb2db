/*
 * Gives Qt views access to the list's rows and columns without keeping a copy: counts, texts and
 * formats are read from the list at each query. The list therefore has to report its own changes.
 * A Begin call comes before rows or columns change and the matching End call after it, while Reset
 * and RowChanged are called once the change is done.
 */
#include "mfcutil/lists/VxListModel.h"

#include "mfcutil/lists/CListCtrlEx.h"

VxListModel::VxListModel(CListCtrlEx* list) : QAbstractTableModel(list), m_pList(list) {}

VxListModel::~VxListModel() = default;

// A valid parent is a cell, and cells of a table have no child rows.
int VxListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_pList->m_Rows.Size(); }

int VxListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_pList->m_Columns.size());
}

QVariant VxListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  if (role == Qt::DisplayRole) return m_pList->CellText(index.row(), index.column());
  if (role == Qt::TextAlignmentRole) {
    // Column 0 is left-aligned whatever its format says; its heading does follow the format.
    const int format = index.column() == 0 ? 0 : m_pList->m_Columns[index.column()].format;
    const Qt::Alignment horizontal = format == 1 ? Qt::AlignRight : format == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    return QVariant::fromValue(horizontal | Qt::AlignVCenter);
  }
  return QVariant();
}

QVariant VxListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(m_pList->m_Columns.size()))
    return QVariant();
  if (role == Qt::DisplayRole) return m_pList->m_Columns[section].text;
  if (role == Qt::TextAlignmentRole) {
    const int format = m_pList->m_Columns[section].format;
    const Qt::Alignment horizontal = format == 1 ? Qt::AlignRight : format == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    return QVariant::fromValue(horizontal | Qt::AlignVCenter);
  }
  return QVariant();
}

Qt::ItemFlags VxListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// Nothing happens between the two calls, so the list must have changed already. Views drop their
// selection and current cell.
void VxListModel::Reset() {
  beginResetModel();
  endResetModel();
}

// The row is the index the new one will get: with 5 rows, an append passes 5.
void VxListModel::BeginAppend(int row) { beginInsertRows(QModelIndex(), row, row); }
void VxListModel::EndAppend() { endInsertRows(); }
void VxListModel::BeginRemove(int row) { beginRemoveRows(QModelIndex(), row, row); }
void VxListModel::EndRemove() { endRemoveRows(); }

// The max keeps the last column from becoming -1 when there are no columns.
void VxListModel::RowChanged(int row) { emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1))); }

void VxListModel::BeginAppendColumn(int column) { beginInsertColumns(QModelIndex(), column, column); }
void VxListModel::EndAppendColumn() { endInsertColumns(); }
void VxListModel::BeginRemoveColumns(int first, int last) { beginRemoveColumns(QModelIndex(), first, last); }
void VxListModel::EndRemoveColumns() { endRemoveColumns(); }
