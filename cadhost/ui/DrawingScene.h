#pragma once
// The drawing as the window shows it: every visible model-space entity
// projected into pixels for one view, with its colour, its highlight, its
// pick geometry and its snap points. Built again when the view or the
// drawing changes, and reused between paints otherwise.
//
// Curves are sampled in pixels until no chord strays more than half a pixel
// from the curve; faces give their visible edges, meshes, polylines, block
// references and multilines the pieces they explode into; points are
// crosses, texts lie in their plane's projection, raster images are
// affine-mapped with their clip polygon.
//
// The snap, the hit test and the window selection work on the scene alone,
// so they are tested without a widget.

#include <QPolygonF>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "cadhost/arx/acdb.h"
#include "cadhost/arx/acge.h"
#include "cadhost/ui/ViewProjection.h"

class AcDbDatabase;

namespace cadhost {

// The colour of the window's background.
constexpr QRgb kDrawingBackground = 0xff21262e;

// A text: text units (one unit is the text height, x reading on, y down
// as Qt draws) to pixels; the first line's base line runs through 0,0.
struct SceneText {
  QTransform toScreen;
  QStringList lines;
  QRgb colour = 0;
};

// A raster image: image pixels (0,0 top left) to window pixels, and its
// clip polygon in image pixels (empty: the whole image).
struct SceneImage {
  QString file;
  QTransform toScreen;
  QPolygonF clip;
  QPolygonF outline;  // the shown part in window pixels
};

// A point to snap to: an end, middle or centre point.
struct SceneVertex {
  AcGePoint3d world;
  QPointF screen;
};

struct SceneEntity {
  AcDbObjectId id;
  QRgb colour = 0;
  bool highlighted = false;
  // Chains of pixels and the world points they were projected from.
  std::vector<QPolygonF> paths;
  std::vector<std::vector<AcGePoint3d>> worldPaths;
  // Point entities (drawn as crosses).
  std::vector<QPointF> points;
  std::vector<AcGePoint3d> worldPoints;
  std::vector<SceneText> texts;
  std::vector<SceneImage> images;
  std::vector<SceneVertex> vertices;
  QRectF bounds;  // of everything above, in pixels
};

class DrawingScene {
 public:
  DrawingScene() = default;
  // Projects the live model-space entities of the drawing.
  DrawingScene(const AcDbDatabase& drawing, const ViewProjection& projection);

  const std::vector<SceneEntity>& entities() const noexcept { return mEntities; }
  // The box of all entities in pixels (empty for an empty drawing).
  QRectF bounds() const noexcept { return mBounds; }

  // The line segments of all paths, one batch per colour and line style
  // (dashed for highlighted entities), and the pixels of the point
  // crosses, one batch per colour.
  struct LineBatch {
    QRgb colour;
    bool dashed;
    std::vector<QLineF> lines;
  };
  const std::vector<LineBatch>& lineBatches() const noexcept { return mLines; }
  const std::map<QRgb, std::vector<QPointF>>& pointBatches() const noexcept { return mPoints; }

 private:
  void batch();

  std::vector<SceneEntity> mEntities;
  QRectF mBounds;
  std::vector<LineBatch> mLines;
  std::map<QRgb, std::vector<QPointF>> mPoints;
};

// The snap point within tolerance pixels of the pixel nearest to it, in
// world coordinates; nothing when none is that near.
std::optional<AcGePoint3d> snapToVertex(const DrawingScene& scene, const QPointF& pixel, double tolerance);

// The entity whose drawn geometry passes nearest the pixel within
// tolerance pixels (the lower handle on a tie), and the world point of
// that geometry under the pixel.
struct SceneHit {
  AcDbObjectId id;
  AcGePoint3d world;
};
std::optional<SceneHit> hitTest(const DrawingScene& scene, const QPointF& pixel, double tolerance);

// The entities lying wholly inside the pixel rectangle, in drawing order.
std::vector<AcDbObjectId> windowSelection(const DrawingScene& scene, const QRectF& window);

}  // namespace cadhost
