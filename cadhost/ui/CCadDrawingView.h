#pragma once
// The drawing window's view: an orthographic wireframe of the document's
// viewport record, ACI colours on a dark background, the transient
// graphics of acedGrDraw as an overlay and the rubber band of a point
// prompt. The projected drawing is kept between paints while neither the
// view nor the drawing changed (drawingChanged() says it did).
//
// Mouse: the wheel zooms about the cursor, the middle button pans, with
// shift it orbits, a middle double click shows everything. The left button
// clicks (clicked) or drags a window (windowDragged); the frame turns them
// into tokens. Keys typed here go to the command line (typed).

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <map>
#include <optional>

#include "cadhost/editor/Editor.h"
#include "cadhost/ui/DrawingScene.h"
#include "cadhost/ui/ViewProjection.h"

class QImage;

namespace cadhost {

class CCadDrawingView : public QWidget {
  Q_OBJECT

 public:
  explicit CCadDrawingView(Editor& editor, QWidget* parent = nullptr);
  ~CCadDrawingView() override;

  Editor& editor() noexcept { return mEditor; }
  ViewProjection projection() const;
  // The projected drawing for the current view and size.
  const DrawingScene& scene();
  // The drawing changed: project it again at the next paint.
  void drawingChanged();
  // Paints the view as it would appear at the size.
  void render(QPainter& painter, const QSize& size);
  QImage renderImage(const QSize& size);

  // The "Ansicht" menu.
  void showStandardView(StandardView which);
  void showAll();
  // Shows everything when nothing of the drawing lies in the window (a
  // drawing opened without a view of its own, or one far off).
  void showAllWhenNothingShown();

 signals:
  void clicked(QPointF pixel);
  void windowDragged(QRectF window);
  void typed(QString text);
  void cursorMoved(QPointF pixel);
  void viewChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct CacheKey {
    AcGePoint3d position, target;
    AcGeVector3d up;
    double width = 0, height = 0;
    QSize size;
    long generation = -1;
    bool operator==(const CacheKey& other) const;
  };
  const DrawingScene& sceneFor(const QSize& size);
  void drawImages(QPainter& painter, const DrawingScene& scene);
  void drawTexts(QPainter& painter, const DrawingScene& scene);
  void drawOverlay(QPainter& painter, const ViewProjection& projection);
  const QImage* image(const QString& file);
  void changeView(const ViewportRecord& view);

  Editor& mEditor;
  DrawingScene mScene;
  CacheKey mKey;
  long mGeneration = 0;
  std::map<QString, QImage> mImages;  // raster image files by path (null when unreadable)

  enum class Drag { None, Pan, Orbit, Window };
  Drag mDrag = Drag::None;
  QPointF mPressed, mLast;
  std::optional<QPointF> mCursor;
};

}  // namespace cadhost
