/*
 * Holds the log's rows in a deque and tells attached views of each change through Qt's begin and
 * end calls or dataChanged. Row numbers are checked here, so callers may pass any index.
 */
#include "mfcutil/logbox/VxLogListModel.h"

#include "mfcutil/logbox/VxLogRules.h"

VxLogListModel::VxLogListModel(QObject* parent) : QAbstractListModel(parent) {}

VxLogListModel::~VxLogListModel() = default;

int VxLogListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_Lines.size());
}

QVariant VxLogListModel::data(const QModelIndex& index, int role) const {
  // An invalid index has row -1, for which At returns null.
  const Line* line = At(index.row());
  if (line == nullptr) return QVariant();
  switch (role) {
    case Qt::DisplayRole: return line->text;
    case Qt::ForegroundRole: return VxLogColour(line->textColour);
    case Qt::BackgroundRole: return VxLogColour(line->backColour);
    case TextColourIndexRole: return line->textColour;
    case BackColourIndexRole: return line->backColour;
    default: return QVariant();
  }
}

const VxLogListModel::Line* VxLogListModel::At(int row) const {
  // The pointer leads into the deque, so use it before the next insertion or removal.
  return row >= 0 && row < static_cast<int>(m_Lines.size()) ? &m_Lines[row] : nullptr;
}

int VxLogListModel::Insert(int row, const Line& line) {
  // Settled before beginInsertRows, which must announce the real row: -1 with 5 rows becomes 5.
  if (row < 0 || row > static_cast<int>(m_Lines.size())) row = static_cast<int>(m_Lines.size());
  beginInsertRows(QModelIndex(), row, row);
  m_Lines.insert(m_Lines.begin() + row, line);
  endInsertRows();
  return row;
}

void VxLogListModel::Remove(int first, int count) {
  // A range that does not fit is refused whole, not shortened.
  if (count <= 0 || first < 0 || first + count > static_cast<int>(m_Lines.size())) return;
  // Qt wants the last row inclusive, while erase takes the end exclusive.
  beginRemoveRows(QModelIndex(), first, first + count - 1);
  m_Lines.erase(m_Lines.begin() + first, m_Lines.begin() + first + count);
  endRemoveRows();
}

void VxLogListModel::Replace(int row, const Line& line) {
  if (At(row) == nullptr) return;
  m_Lines[row] = line;
  emit dataChanged(index(row), index(row));
}

void VxLogListModel::Clear() {
  beginResetModel();
  m_Lines.clear();
  endResetModel();
}
