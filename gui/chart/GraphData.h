#pragma once
// The data of a chart: the points of one graph (GraphPointSeries), one graph
// with its colour, title and visibility (CGraphProps), one axis with its
// title, unit and number format (CAxisProps), and the records with which
// the chart announces its changes to the windows that draw.

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QPointF>
#include <QString>

#include <vector>

class CGraphWnd;

// COLORREF-style colour values (0x00BBGGRR) as the chart's owners give them.
QColor VxColorFromRef(unsigned long colorRef);

class GraphPointSeries {
 public:
  GraphPointSeries(bool sorted = false, bool keepEqual = false) : m_Sorted(sorted), m_KeepEqual(keepEqual) {}

  int GetCount() const { return static_cast<int>(m_Points.size()); }
  const QPointF& GetAt(int index) const { return m_Points[static_cast<size_t>(index)]; }
  const std::vector<QPointF>& Points() const { return m_Points; }

  // Adds in x order for a sorted series, else appends; the new point's index.
  int Add(double x, double y, bool exact);
  // -1 for an index below 0 or above the count.
  int InsertAt(int index, double x, double y, bool exact);
  // Replaces a point; its new index, -1 for a bad index.
  int SetAt(int index, double x, double y, bool exact);
  void RemoveAt(int index, bool exact);
  void Clear();
  void RecalcBounds();

  double MaxX() const { return m_MaxX; }
  double MaxY() const { return m_MaxY; }
  double MinX() const { return m_MinX; }
  double MinY() const { return m_MinY; }
  bool IsSorted() const { return m_Sorted; }
  bool IsKeepEqual() const { return m_KeepEqual; }

 private:
  void Widen(double x, double y);

  std::vector<QPointF> m_Points;
  double m_MaxX = 0.0, m_MaxY = 0.0, m_MinX = 0.0, m_MinY = 0.0;
  bool m_Sorted;
  bool m_KeepEqual;
};

class CGraphProps {
 public:
  CGraphProps(const QColor& colour, const QString& title, bool sorted, bool keepEqual);
  // A copy of the other graph's properties with an empty series.
  explicit CGraphProps(const CGraphProps& other);
  CGraphProps& operator=(const CGraphProps&) = delete;
  virtual ~CGraphProps() = default;

  // Own-tools flag, colour, title, visibility and index; not the points.
  void CopyFrom(const CGraphProps& other);

  GraphPointSeries& Series() { return m_Series; }
  const GraphPointSeries& Series() const { return m_Series; }
  void SetColor(const QColor& colour);
  QColor GetColor() const { return m_Colour; }
  QPen GetPen() const { return QPen(m_Colour, 1, Qt::SolidLine); }
  QBrush GetBrush() const { return QBrush(m_Colour); }
  void SetTitle(const QString& title) { m_Title = title; }
  const QString& GetTitle() const { return m_Title; }
  void SetVisible(bool visible) { m_Visible = visible; }
  bool IsVisible() const { return m_Visible; }
  void SetIndex(int index) { m_Index = index; }
  int GetIndex() const { return m_Index; }
  void SetOwnTools(bool own) { m_OwnTools = own; }
  bool HasOwnTools() const { return m_OwnTools; }

 private:
  GraphPointSeries m_Series;
  bool m_OwnTools = true;
  QColor m_Colour;
  QString m_Title;
  bool m_Visible = true;
  int m_Index = -1;
};

class CAxisProps {
 public:
  CAxisProps() = default;
  void Set(const QString& title, const QString& unit, int precision);
  const QString& GetTitle() const { return m_Title; }
  const QString& GetUnit() const { return m_Unit; }
  int GetPrecision() const { return m_Precision; }
  // Kind 0 the number alone, 1 the number and the unit, 2 title, colon,
  // number and unit; any other kind gives an empty text.
  QString Format(double value, int kind) const;
  // Title, comma, blank and unit.
  QString GetLabel() const { return m_Title + QStringLiteral(", ") + m_Unit; }

 private:
  QString m_Title;
  QString m_Unit;
  int m_Precision = 3;
};

// Chart flags.
enum : unsigned {
  eGraphAutoExtend = 1,
  eGraphMarkPoints = 2,
  eGraphCursorTip = 4,
  eGraphGrid = 8,
  eGraphPointsOnly = 16,
  eGraphDefaultFlags = eGraphAutoExtend | eGraphMarkPoints | eGraphGrid,
};

// Change codes of the chart's notifications.
enum eGraphNotify {
  eGraphPointAdded = 1,
  eGraphPointRemoved = 2,
  eGraphPointChanged = 3,
  eGraphAdded = 4,
  eGraphRemoved = 5,
  eGraphCleared = 6,
  eGraphWorld = 8,
  eGraphAxis = 9,
  eGraphRedraw = 10,
  eGraphPointViewOn = 11,
  eGraphPointViewOff = 12,
};

// Redraw bits of code 10.
enum : unsigned long { eGraphRenderPlot = 1, eGraphRepaintRulers = 4 };

struct GraphChangeRecord {
  int graph = -1;
  int point = -1;
  int reserved = 0;
  int redraw = 0;
  CGraphWnd* wnd = nullptr;
};

struct GraphWorldRecord {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  unsigned flags = 0;
  int redraw = 0;
  CGraphWnd* wnd = nullptr;
};

struct GraphAxisRecord {
  int axis = 0;
  int redraw = 0;
  CGraphWnd* wnd = nullptr;
};

// One notification: the code and the record that belongs to it (code 10 and
// codes 11, 12 carry only the flags).
struct GraphNotice {
  int code = 0;
  const GraphChangeRecord* change = nullptr;
  const GraphWorldRecord* world = nullptr;
  const GraphAxisRecord* axis = nullptr;
  unsigned long flags = 0;
};

// Receives the chart's notifications (the plot panel, then the point bar).
class GraphNoticeReceiver {
 public:
  virtual ~GraphNoticeReceiver() = default;
  virtual void OnGraphNotice(const GraphNotice& notice) = 0;
};
