#pragma once
// The chart window: numbered graphs of (x, y) points in world coordinates,
// plotted by a panel between a ruler along the top and one along the left,
// with a docking bar "Points" that lists the points of one graph. The chart
// owns the graphs and the two axes and announces every change of the data to
// its panel and its bar; the data operations work before the window exists.
// Axis number 1 means X, every other number Y.

#include "gui/chart/CGraphBaseClass.h"
#include "gui/chart/GraphData.h"

#include <QWidget>

#include <memory>
#include <vector>

class CAxisPropertyPage;
class CGraphFrame;
class CGraphicsPropertyPage;
class QPainter;

class CGraphWnd : public QWidget, public CGraphBaseClass {
  Q_OBJECT

 public:
  explicit CGraphWnd(long capacity, QWidget* parent = nullptr);
  ~CGraphWnd() override;

  // Creates the window (title, place in the parent, object name = the id)
  // and its frame. The timer flag is kept for the owners that ask for it.
  bool Create(const QString& title, const QRect& rectangle, QWidget* parent, unsigned id, bool timer);
  CGraphFrame* GetFrame() const { return m_pFrame; }

  // The first free slot, -1 when every slot is taken.
  virtual int AddGraph(const QColor& colour, const QString& title, int redraw, int sorted, int keepEqual);
  virtual int RemoveGraph(int graph, int redraw);
  // Null for a free slot and for a slot outside the table.
  virtual CGraphProps* GetGraph(int slot) const;
  virtual int GetGraphCount() const { return m_Count; }
  virtual CGraphProps* GetFirstGraph(int* position) const;
  virtual CGraphProps* GetNextGraph(int* position) const;
  // index -1 adds (in x order for a sorted graph); the point's index, -1
  // for a graph that does not exist.
  virtual int AddPoint(int graph, double x, double y, int redraw, int index = -1);
  virtual int EditPoint(int graph, int index, double x, double y, int redraw);
  virtual int RemovePoint(int graph, int index, int redraw);
  // graph -1 clears every graph.
  virtual void ClearGraph(int graph, int redraw);
  virtual void SetGraphFlags(unsigned long flags, int redraw);
  virtual unsigned long GetGraphFlags() const;
  virtual void SetGraphWorldCoords(double x1, double x2, double y1, double y2, int redraw);
  virtual void GetGraphWorldCoords(double* x1, double* x2, double* y1, double* y2) const;
  // The union of the bounds of the visible graphs with points; 0 without.
  virtual int GetBoundRect(double* xMin, double* xMax, double* yMin, double* yMax) const;
  virtual CAxisProps* GetAxisProps(unsigned long axis);
  virtual void SetAxisProps(const QString& title, const QString& unit, int precision, int axis, int redraw);
  virtual void FormatAxisOutput(double value, int axis, int kind, QString& output) const;
  QString FormatAxisOutput(double value, int axis, int kind) const;
  virtual void UpdateWindows(unsigned long flags);
  // Bit 1 shows the point bar, 2 hides it, 4 switches its point display
  // off, 8 on.
  virtual void OperateWithPointView(unsigned long flags);
  // The whole chart (plot and rulers) into any paint device within the
  // rectangle, sized for that device.
  void DrawGraphToDC(QPainter& painter, const QRect& rectangle);

  long GetCapacity() const { return m_Capacity; }
  bool HasTimer() const { return m_Timer; }

  void AppendPropertyPage(CGraphPropertySheet* sheet) override;
  void ReleasePropertyPage(int result) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Send(const GraphNotice& notice);
  void SendChange(int code, int graph, int point, int redraw);

  CGraphFrame* m_pFrame = nullptr;
  std::vector<std::unique_ptr<CGraphProps>> m_Graphs;
  int m_Count = 0;
  long m_Capacity;
  CAxisProps m_YAxis;
  CAxisProps m_XAxis;
  CAxisPropertyPage* m_pAxisPage = nullptr;
  CGraphicsPropertyPage* m_pGraphsPage = nullptr;
  bool m_Timer = false;
};
