#pragma once
// The docking bar "Points" of a chart: a combo box of the chart's graphs and
// a table of the selected graph's points (x and y in the axes' number
// formats). The table keeps no copy of the points: its row count follows
// the graph and every cell is formatted when it is shown. The bar mirrors
// the chart's graphs from the notifications it receives; a change made
// without redraw leaves the bar unpainted until the chart is redrawn.

#include "gui/chart/CGraphBaseClass.h"
#include "gui/chart/GraphData.h"

#include <QAbstractTableModel>
#include <QDockWidget>
#include <QTableView>

class CGraphComboBox;
class C3DListCtrl;

// The rows of the list: a count that the bar sets, cells from the chart.
class CPointListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit CPointListModel(C3DListCtrl* list);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void SetCount(int count);
  void InsertRow(int row);
  void RemoveRow(int row);
  void RedrawRows(int first, int last);

 private:
  C3DListCtrl* m_pList;
  int m_Count = 0;
};

class C3DListCtrl : public QTableView, public CGraphBaseClass {
  Q_OBJECT
 public:
  explicit C3DListCtrl(QWidget* parent = nullptr);
  CPointListModel* Model() const { return m_pModel; }
  bool IsPointDisplay() const { return m_PointDisplay; }
  void SetPointDisplay(bool on) { m_PointDisplay = on; }
  // The graph whose points are listed (set by the bar), -1 for none.
  void SetGraph(int graph) { m_Graph = graph; }
  int GetGraph() const { return m_Graph; }
  // The cell text: x (column 0) or y (column 1) of the point at row.
  QString CellText(int row, int column) const;
  int PaintCount() const { return m_PaintCount; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  CPointListModel* m_pModel;
  bool m_PointDisplay = true;
  int m_Graph = -1;
  int m_PaintCount = 0;
};

class CPointViewBar : public QDockWidget, public CGraphBaseClass, public GraphNoticeReceiver {
  Q_OBJECT
 public:
  explicit CPointViewBar(QWidget* parent = nullptr);
  CGraphComboBox* Combo() const { return m_pCombo; }
  C3DListCtrl* List() const { return m_pList; }
  // The item data of the selected entry, -1 without one.
  int GetSelectedGraph() const;
  // Brings the list up to the selected graph (nothing while the point
  // display is off).
  void RefreshList(CGraphWnd* chart = nullptr);
  // Painting is held back after a change without redraw.
  bool IsHeldBack() const { return m_HeldBack; }

  void OnGraphNotice(const GraphNotice& notice) override;
  void AppendMenuItems(QMenu* menu) override;
  void OnGraphCommand(int command) override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void HoldBack(bool hold);

  CGraphComboBox* m_pCombo;
  C3DListCtrl* m_pList;
  bool m_HeldBack = false;
};
