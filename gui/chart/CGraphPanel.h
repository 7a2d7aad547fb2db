#pragma once
// The plotting area of a chart: it keeps the world range and the chart
// flags, renders the graphs into an off-screen image (DibBuffer) that paint
// events only copy, draws the dotted grid at the rulers' ticks, draws a
// point appended at either end of a series as one segment, shows the world
// coordinates under the mouse, and zooms (rubber band, zoom rectangle,
// fitting to the data) and pans (SHIFT-drag).

#include "gui/chart/CGraphBaseClass.h"
#include "gui/chart/GraphAxisScale.h"
#include "gui/chart/GraphData.h"

#include <QImage>
#include <QRect>
#include <QWidget>

class CGraphPropertyPage;
class FHRuler;
class FVRuler;
class QPainter;

// The off-screen image of the plot (RGB32), drawn into and copied from.
class DibBuffer {
 public:
  DibBuffer(int width, int height);
  // A different size re-creates the image (not rendered yet); the same
  // size only clears it when asked.
  void SetSize(int width, int height, bool clear, int fill);
  void Clear(int fill);
  bool HasBits() const { return !m_Image.isNull(); }
  QImage& Image() { return m_Image; }
  const QImage& Image() const { return m_Image; }
  // Copies the rectangle to the same place of the target.
  void Draw(QPainter& target, const QRect& rectangle) const;
  bool IsRendered() const { return m_Rendered; }
  void SetRendered(bool rendered) { m_Rendered = rendered; }

 private:
  QImage m_Image;
  bool m_Rendered = false;
};

class CGraphPanel : public QWidget, public CGraphBaseClass, public GraphNoticeReceiver {
  Q_OBJECT

 public:
  CGraphPanel(FVRuler* yRuler, FHRuler* xRuler, QWidget* parent = nullptr);
  ~CGraphPanel() override;

  void SetWorldCoords(double x1, double x2, double y1, double y2, int redraw);
  void GetWorldCoords(double* x1, double* x2, double* y1, double* y2) const;
  unsigned SetFlags(unsigned flags, int redraw);
  void ToggleFlags(unsigned bits, int redraw);
  unsigned GetFlags() const { return m_Flags; }
  void UpdateRulerLabel(int axis, int redraw);
  // Draws everything into the buffer, then copies the rectangle (all when
  // empty) to the window.
  void Render(const QRect& rectangle = QRect());
  // Background, graphs and (flag 8) grid into any painter and rectangle.
  void DrawContent(QPainter& painter, const QRect& rectangle);
  void ApplyZoomRect();
  // Commands 4103 (width), 4104 (height) and 4105 (both). An axis on which
  // all points share one value gets a range of 10 % of it on either side
  // (-1 to 1 around 0).
  void FitToData(int command);
  // The non-empty range fitted around [lo, hi].
  static void WidenEmptyRange(double& lo, double& hi);

  bool IsZoomTool() const { return m_ZoomTool; }
  const QRect& ZoomRect() const { return m_ZoomRect; }
  const QString& CursorTip() const { return m_CursorTip; }
  bool IsCursorTipActive() const { return m_TipActive; }
  DibBuffer* Buffer() const { return m_pBuffer.get(); }
  // Counters the tests read: full renders and drawn single segments, and
  // the rectangle the last segment updated.
  int RenderCount() const { return m_RenderCount; }
  int SegmentCount() const { return m_SegmentCount; }
  const QRect& LastSegmentRect() const { return m_LastSegmentRect; }
  GraphAxisScale XScale() const;
  GraphAxisScale YScale() const;
  int MarkSize(const QPaintDevice* device) const;

  void OnGraphNotice(const GraphNotice& notice) override;
  void AppendMenuItems(QMenu* menu) override;
  void OnGraphCommand(int command) override;
  void AppendPropertyPage(CGraphPropertySheet* sheet) override;
  void ReleasePropertyPage(int result) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void OnPointAdded(const GraphChangeRecord& record);
  void DrawGraphs(QPainter& painter, const QRect& rectangle);
  void DrawGrid(QPainter& painter, const QRect& rectangle);
  void DrawMark(QPainter& painter, const QPoint& point, int size);
  void RenderBuffer();
  void PaintRulers();
  void UpdateTip(const QPoint& point);
  void Pan(const QPoint& from, const QPoint& to);

  std::unique_ptr<DibBuffer> m_pBuffer;
  FVRuler* m_pYRuler;
  FHRuler* m_pXRuler;
  double m_x1 = 0, m_x2 = 10, m_y1 = 0, m_y2 = 10;
  QColor m_Background = Qt::white;
  unsigned m_Flags = eGraphDefaultFlags;
  bool m_ZoomTool = false;
  QRect m_ZoomRect{QPoint(10, 10), QPoint(49, 49)};
  bool m_RubberBand = false;
  QPoint m_BandStart, m_BandCurrent;
  bool m_Panning = false;
  QPoint m_PanPrevious, m_PanCurrent;
  // Moving the zoom rectangle: where the drag started and the rectangle then.
  bool m_TrackingZoom = false;
  int m_TrackHandle = 0;
  QPoint m_TrackStart;
  QRect m_TrackRect;
  int m_TipCountdown = 0;
  bool m_TipActive = false;
  QString m_CursorTip;
  CGraphPropertyPage* m_pPage = nullptr;
  int m_RenderCount = 0;
  int m_SegmentCount = 0;
  QRect m_LastSegmentRect;
};
