#pragma once
// The table model behind CListCtrlEx: one row per object of the list, the
// columns of the list's last header; every text is asked of the list's
// derived class when a view needs it.

#include <QAbstractTableModel>

class CListCtrlEx;

class VxListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit VxListModel(CListCtrlEx* list);
  ~VxListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The list's rows or columns changed.
  void Reset();
  void BeginAppend(int row);
  void EndAppend();
  void BeginRemove(int row);
  void EndRemove();
  void RowChanged(int row);
  void BeginAppendColumn(int column);
  void EndAppendColumn();
  void BeginRemoveColumns(int first, int last);
  void EndRemoveColumns();

 private:
  CListCtrlEx* m_pList;
};
