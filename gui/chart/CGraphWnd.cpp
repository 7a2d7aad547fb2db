/*
 * Holds the data of a chart, that is the graphs in a fixed number of slots and the two axes, and
 * tells the frame about every change by a notice. The changing methods alter the data first and
 * send afterwards, so receivers that read back find the new state. Graphs, points and axes can be
 * set before Create, when there is no frame and notices are dropped. The world range and the flags
 * live in the frame's panel, so their setters do nothing until then. For the property sheet it
 * creates two pages and takes their values back on OK.
 */
#include "gui/chart/CGraphWnd.h"

#include "gui/chart/CGraphFrame.h"
#include "gui/chart/CGraphPanel.h"
#include "gui/chart/CGraphPropertyPages.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

// A negative capacity counts as 0, which leaves a chart where AddGraph returns -1. The slots are
// allocated once here, and their numbers serve as graph ids.
CGraphWnd::CGraphWnd(long capacity, QWidget* parent)
    : QWidget(parent), m_Graphs(static_cast<size_t>(std::max(0l, capacity))), m_Capacity(std::max(0l, capacity)) {}

// ReleasePropertyPage nulls both pointers, so there is something to delete here just when pages
// were appended and not released.
CGraphWnd::~CGraphWnd() {
  delete m_pAxisPage;
  delete m_pGraphsPage;
}

// May be called again: title, geometry and parent are then updated and the existing frame is kept.
bool CGraphWnd::Create(const QString& title, const QRect& rectangle, QWidget* parent, unsigned id, bool timer) {
  m_Timer = timer;
  if (parent != nullptr && parent != parentWidget()) setParent(parent);
  setWindowTitle(title);
  setObjectName(QString::number(id));
  setGeometry(rectangle);
  if (m_pFrame == nullptr) {
    m_pFrame = new CGraphFrame(this);
    // The setGeometry above ran while there was no frame for resizeEvent to size, so the new frame
    // gets its size here.
    m_pFrame->setGeometry(0, 0, width(), height());
    // The frame reads the panel's range; the axes' labels go to the rulers.
    for (int axis : {1, 0}) {
      GraphAxisRecord record{axis, 0, this};
      GraphNotice notice;
      notice.code = eGraphAxis;
      notice.axis = &record;
      Send(notice);
    }
  }
  show();
  return true;
}

void CGraphWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_pFrame != nullptr) m_pFrame->setGeometry(0, 0, event->size().width(), event->size().height());
}

void CGraphWnd::Send(const GraphNotice& notice) {
  if (m_pFrame != nullptr) m_pFrame->Notify(notice);
}

// The record lives on this stack frame, so the pointer in the notice is valid only until Send
// returns; a receiver that needs the values later must copy them.
void CGraphWnd::SendChange(int code, int graph, int point, int redraw) {
  GraphChangeRecord record{graph, point, 0, redraw, this};
  GraphNotice notice;
  notice.code = code;
  notice.change = &record;
  Send(notice);
}

// Takes the lowest free slot, so a removed graph's number is used again: with slots 0 and 2
// occupied the new graph gets 1. Returns -1 when all slots are taken.
int CGraphWnd::AddGraph(const QColor& colour, const QString& title, int redraw, int sorted, int keepEqual) {
  for (long slot = 0; slot < m_Capacity; ++slot) {
    if (m_Graphs[static_cast<size_t>(slot)]) continue;
    m_Graphs[static_cast<size_t>(slot)] = std::make_unique<CGraphProps>(colour, title, sorted != 0, keepEqual != 0);
    ++m_Count;
    SendChange(eGraphAdded, static_cast<int>(slot), -1, redraw);
    return static_cast<int>(slot);
  }
  return -1;
}

int CGraphWnd::RemoveGraph(int graph, int redraw) {
  if (GetGraph(graph) == nullptr) return -1;
  m_Graphs[static_cast<size_t>(graph)].reset();
  --m_Count;
  // The graph is already gone when the notice goes out, so GetGraph returns null for this slot to
  // receivers.
  SendChange(eGraphRemoved, graph, -1, redraw);
  return graph;
}

// Null for a slot out of range as well as for an empty one; the methods taking a graph number rely
// on this check.
CGraphProps* CGraphWnd::GetGraph(int slot) const {
  if (slot < 0 || slot >= m_Capacity) return nullptr;
  return m_Graphs[static_cast<size_t>(slot)].get();
}

CGraphProps* CGraphWnd::GetFirstGraph(int* position) const {
  *position = -1;
  return GetNextGraph(position);
}

// Continues behind *position and skips empty slots: from 0, with slot 1 empty, it returns slot 2
// and stores 2. At the end it stores -1, so a further call would start again from the first graph.
CGraphProps* CGraphWnd::GetNextGraph(int* position) const {
  for (long slot = std::max(-1, *position) + 1; slot < m_Capacity; ++slot) {
    if (m_Graphs[static_cast<size_t>(slot)]) {
      *position = static_cast<int>(slot);
      return m_Graphs[static_cast<size_t>(slot)].get();
    }
  }
  *position = -1;
  return nullptr;
}

int CGraphWnd::AddPoint(int graph, double x, double y, int redraw, int index) {
  CGraphProps* props = GetGraph(graph);
  if (props == nullptr) return -1;
  // Index -1 leaves the place to Add, other values ask for a given place. The index the series
  // returns goes into the notice, and a negative one means that no point was stored and nothing is
  // sent.
  const int result = index == -1 ? props->Series().Add(x, y, true) : props->Series().InsertAt(index, x, y, true);
  if (result < 0) return -1;
  SendChange(eGraphPointAdded, graph, result, redraw);
  return result;
}

int CGraphWnd::EditPoint(int graph, int index, double x, double y, int redraw) {
  CGraphProps* props = GetGraph(graph);
  if (props == nullptr) return -1;
  const int result = props->Series().SetAt(index, x, y, true);
  if (result >= 0) SendChange(eGraphPointChanged, graph, index, redraw);
  return result;
}

int CGraphWnd::RemovePoint(int graph, int index, int redraw) {
  CGraphProps* props = GetGraph(graph);
  if (props == nullptr) return -1;
  // The range is checked here, before RemoveAt. The notice follows the removal, so its index tells
  // where the point was, not a point that still exists.
  if (index < 0 || index >= props->Series().GetCount()) return -1;
  props->Series().RemoveAt(index, true);
  SendChange(eGraphPointRemoved, graph, index, redraw);
  return index;
}

// Graph -1 empties all series but keeps the graphs in their slots; the notice then carries -1 as
// well.
void CGraphWnd::ClearGraph(int graph, int redraw) {
  if (graph == -1) {
    for (auto& props : m_Graphs) {
      if (props) props->Series().Clear();
    }
  } else {
    CGraphProps* props = GetGraph(graph);
    if (props == nullptr) return;
    props->Series().Clear();
  }
  SendChange(eGraphCleared, graph, -1, redraw);
}

void CGraphWnd::SetGraphFlags(unsigned long flags, int redraw) {
  if (m_pFrame == nullptr) return;
  GraphWorldRecord record;
  // A world notice carries range and flags together, so the current range is filled in to keep it
  // unchanged. SetGraphWorldCoords does the same with the current flags.
  GetGraphWorldCoords(&record.x1, &record.x2, &record.y1, &record.y2);
  record.flags = static_cast<unsigned>(flags);
  record.redraw = redraw;
  record.wnd = this;
  GraphNotice notice;
  notice.code = eGraphWorld;
  notice.world = &record;
  Send(notice);
}

unsigned long CGraphWnd::GetGraphFlags() const { return m_pFrame != nullptr ? m_pFrame->Panel()->GetFlags() : 0; }

void CGraphWnd::SetGraphWorldCoords(double x1, double x2, double y1, double y2, int redraw) {
  if (m_pFrame == nullptr) return;
  GraphWorldRecord record{x1, x2, y1, y2, m_pFrame->Panel()->GetFlags(), redraw, this};
  GraphNotice notice;
  notice.code = eGraphWorld;
  notice.world = &record;
  Send(notice);
}

void CGraphWnd::GetGraphWorldCoords(double* x1, double* x2, double* y1, double* y2) const {
  if (m_pFrame == nullptr) return;
  m_pFrame->Panel()->GetWorldCoords(x1, x2, y1, y2);
}

// Joins the bounds of the visible graphs that have points; x from 0 to 5 and from 3 to 9 gives 0
// to 9. With no such graph it returns 0 and leaves the outputs untouched, so callers must test the
// result.
int CGraphWnd::GetBoundRect(double* xMin, double* xMax, double* yMin, double* yMax) const {
  if (m_Count == 0) return 0;
  bool any = false;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  for (const auto& props : m_Graphs) {
    if (!props || !props->IsVisible() || props->Series().GetCount() == 0) continue;
    const GraphPointSeries& s = props->Series();
    // The first graph sets the bounds outright; merging with the initial zeros would pull 0 into a
    // range such as 5 to 8.
    if (!any) {
      x0 = s.MinX(), x1 = s.MaxX(), y0 = s.MinY(), y1 = s.MaxY();
      any = true;
    } else {
      x0 = std::min(x0, s.MinX()), x1 = std::max(x1, s.MaxX());
      y0 = std::min(y0, s.MinY()), y1 = std::max(y1, s.MaxY());
    }
  }
  if (!any) return 0;
  *xMin = x0, *xMax = x1, *yMin = y0, *yMax = y1;
  return 1;
}

CAxisProps* CGraphWnd::GetAxisProps(unsigned long axis) { return axis == 1 ? &m_XAxis : &m_YAxis; }

void CGraphWnd::SetAxisProps(const QString& title, const QString& unit, int precision, int axis, int redraw) {
  (axis != 0 ? m_XAxis : m_YAxis).Set(title, unit, precision);
  // Any nonzero axis means X and is passed on as 1.
  GraphAxisRecord record{axis != 0 ? 1 : 0, redraw, this};
  GraphNotice notice;
  notice.code = eGraphAxis;
  notice.axis = &record;
  Send(notice);
}

void CGraphWnd::FormatAxisOutput(double value, int axis, int kind, QString& output) const {
  output = (axis != 0 ? m_XAxis : m_YAxis).Format(value, kind);
}

QString CGraphWnd::FormatAxisOutput(double value, int axis, int kind) const {
  QString output;
  FormatAxisOutput(value, axis, kind, output);
  return output;
}

void CGraphWnd::UpdateWindows(unsigned long flags) {
  GraphNotice notice;
  notice.code = eGraphRedraw;
  notice.flags = flags;
  Send(notice);
}

// The bits are handled in ascending order, so the later one of a pair has the last word: 12 sends
// the off notice and then the on notice.
void CGraphWnd::OperateWithPointView(unsigned long flags) {
  if (m_pFrame == nullptr) return;
  if (flags & 1) m_pFrame->ShowBar(true);
  if (flags & 2) m_pFrame->ShowBar(false);
  GraphNotice notice;
  if (flags & 4) {
    notice.code = eGraphPointViewOff;
    Send(notice);
  }
  if (flags & 8) {
    notice.code = eGraphPointViewOn;
    Send(notice);
  }
}

void CGraphWnd::DrawGraphToDC(QPainter& painter, const QRect& rectangle) {
  if (m_pFrame == nullptr) return;
  m_pFrame->Container()->DrawToDC(painter, rectangle);
}

// Pages left from an earlier sheet are deleted first, then new ones are filled from the present
// state, so the sheet shows current values.
void CGraphWnd::AppendPropertyPage(CGraphPropertySheet* sheet) {
  delete m_pAxisPage;
  delete m_pGraphsPage;
  m_pAxisPage = new CAxisPropertyPage();
  m_pAxisPage->SetAxis(1, m_XAxis.GetTitle(), m_XAxis.GetUnit(), m_XAxis.GetPrecision());
  m_pAxisPage->SetAxis(0, m_YAxis.GetTitle(), m_YAxis.GetUnit(), m_YAxis.GetPrecision());
  m_pGraphsPage = new CGraphicsPropertyPage(this);
  sheet->AddPage(m_pAxisPage);
  sheet->AddPage(m_pGraphsPage);
}

void CGraphWnd::ReleasePropertyPage(int result) {
  if (result == QDialog::Accepted && m_pAxisPage != nullptr && m_pGraphsPage != nullptr) {
    // The page getters return stored values, so the edits must be taken over before they are read.
    m_pAxisPage->UpdateData();
    SetAxisProps(m_pAxisPage->Title(1), m_pAxisPage->Unit(1), m_pAxisPage->Precision(1), 1, 0);
    SetAxisProps(m_pAxisPage->Title(0), m_pAxisPage->Unit(0), m_pAxisPage->Precision(0), 0, 0);
    for (const auto& copy : m_pGraphsPage->Copies()) {
      // The copy's index is its slot; if that slot is empty by now, the copy is skipped.
      if (CGraphProps* graph = GetGraph(copy->GetIndex())) graph->CopyFrom(*copy);
    }
  }
  delete m_pAxisPage;
  delete m_pGraphsPage;
  // Both results end here with the pages deleted. The pointers must be nulled, since the
  // destructor and the next AppendPropertyPage delete them again.
  m_pAxisPage = nullptr;
  m_pGraphsPage = nullptr;
}
