/*
 * Projects a drawing's shown entities to pixels once and answers painting, snapping and picking
 * from the result. The constructor runs an EntityProjector over each of them, which breaks it down
 * into paths, points, texts, images and snap vertices; then it takes the bounds and batches lines
 * and point crosses by colour. A pixel path and its world path share index and length, which lets
 * hitTest turn a pixel into a world point. Text boxes come last among an entity's paths, so that
 * batch can leave them out. The free functions at the end only read the finished scene.
 */
#include "cadhost/ui/DrawingScene.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/editor/Picking.h"
#include "cadhost/solid/SolidForms.h"

namespace cadhost {

namespace {

// A chord may stray this far (pixels) from its curve at its middle.
constexpr double kChordError = 0.5;
// Halvings of each of the first intervals at most: deep zooms into long
// curves stay bounded.
constexpr int kMaxDepth = 12;
// Starting with eight intervals makes it less likely that a curve such as an S, whose middle lies
// on its chord, passes for straight. With kMaxDepth halvings a curve gives at most 8 * 4096 =
// 32768 chords.
constexpr int kFirstIntervals = 8;
// Blocks inside blocks deeper than this are not drawn (a block that
// holds itself would never end).
constexpr int kMaxNesting = 16;

template <class T>
const T* objectOf(AcDbObjectId id) {
  // Null when the object is of another class than T; the callers test for that.
  return T::cast(ObjectAccess::find(static_cast<std::uint64_t>(id.asOldId())));
}

QRgb rgbOf(const AcCmColor& colour) { return qRgb(colour.red(), colour.green(), colour.blue()); }

double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
  const QPointF d = b - a;
  const double len2 = QPointF::dotProduct(d, d);
  // The foot of the perpendicular as a share of the segment, held to 0..1 so that a point beyond
  // an end is measured to that end. With a = (0, 0), b = (10, 0) and p = (13, 4), 1.3 becomes 1
  // and the distance is 5. A segment seen end-on has no length in pixels and would divide by zero,
  // so it counts as its start point.
  const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
  const QPointF q = a + d * t;
  return std::hypot(p.x() - q.x(), p.y() - q.y());
}

// Builds the scene entry of one top-level entity from it and its pieces.
class EntityProjector {
 public:
  EntityProjector(const ViewProjection& projection, SceneEntity& out) : mProjection(projection), mOut(out) {}

  // The first matching class wins, so the order matters: polylines are curves too and must be
  // caught before AcDbCurve, to be exploded into their segments and not sampled across their
  // corners. Classes without a branch of their own, block references for example, are exploded as
  // well.
  void add(const AcDbEntity& entity, int nesting = 0) {
    if (const auto* line = AcDbLine::cast(&entity))
      addLine(*line);
    else if (const auto* point = AcDbPoint::cast(&entity))
      addPoint(point->position());
    else if (const auto* face = AcDbFace::cast(&entity))
      addFace(*face);
    else if (const auto* text = AcDbText::cast(&entity))
      addText(*text);
    else if (const auto* mtext = AcDbMText::cast(&entity))
      addMText(*mtext);
    else if (const auto* image = AcDbRasterImage::cast(&entity))
      addImage(*image);
    else if (AcDbPolyline::cast(&entity) || AcDb2dPolyline::cast(&entity) || AcDb3dPolyline::cast(&entity))
      addPieces(entity, nesting);
    else if (const auto* curve = AcDbCurve::cast(&entity))
      addCurve(*curve);
    else if (const auto* solid = AcDb3dSolid::cast(&entity))
      addSolid(*solid);
    else
      addPieces(entity, nesting);
  }

 private:
  void addPath(std::vector<AcGePoint3d> world) {
    // A path too short to form a segment is left out of both lists, so their indices stay in step.
    if (world.size() < 2) return;
    QPolygonF pixels;
    pixels.reserve(static_cast<int>(world.size()));
    for (const AcGePoint3d& p : world) pixels << mProjection.toScreen(p);
    mOut.paths.push_back(std::move(pixels));
    mOut.worldPaths.push_back(std::move(world));
  }

  void addVertex(const AcGePoint3d& p) { mOut.vertices.push_back({p, mProjection.toScreen(p)}); }

  void addLine(const AcDbLine& line) {
    addPath({line.startPoint(), line.endPoint()});
    addVertex(line.startPoint());
    addVertex(line.endPoint());
    addVertex(line.startPoint() + (line.endPoint() - line.startPoint()) * 0.5);
  }

  void addPoint(const AcGePoint3d& p) {
    mOut.points.push_back(mProjection.toScreen(p));
    mOut.worldPoints.push_back(p);
    addVertex(p);
  }

  void addFace(const AcDbFace& face) {
    AcGePoint3d corner[4];
    for (Adesk::UInt16 i = 0; i < 4; ++i) face.getVertexAt(i, corner[i]);
    for (Adesk::UInt16 i = 0; i < 4; ++i) {
      Adesk::Boolean visible = Adesk::kTrue;
      face.isEdgeVisibleAt(i, visible);
      // A triangular face repeats a corner, which gives an edge without length; it is skipped like
      // a hidden one. The corners become snap points either way.
      if (visible && !corner[i].isEqualTo(corner[(i + 1) % 4])) addPath({corner[i], corner[(i + 1) % 4]});
      addVertex(corner[i]);
    }
  }

  // Samples the curve between its parameters, halving each interval until
  // its chord stays within kChordError pixels of the curve's middle.
  void addCurve(const AcDbCurve& curve) {
    double start = 0, end = 0;
    AcGePoint3d first;
    if (curve.getStartParam(start) != Acad::eOk || curve.getEndParam(end) != Acad::eOk || !(end > start) ||
        curve.getPointAtParam(start, first) != Acad::eOk)
      return;
    std::vector<AcGePoint3d> world{first};
    double t0 = start;
    AcGePoint3d p0 = first;
    for (int i = 1; i <= kFirstIntervals; ++i) {
      // The last step uses end itself and not a computed sum, so rounding cannot make the path
      // stop short of the curve's end.
      const double t1 = i == kFirstIntervals ? end : start + (end - start) * i / kFirstIntervals;
      AcGePoint3d p1;
      // One failed sample drops the whole curve, including the points collected so far.
      if (curve.getPointAtParam(t1, p1) != Acad::eOk) return;
      refine(curve, t0, p0, t1, p1, 0, world);
      t0 = t1, p0 = p1;
    }
    addPath(std::move(world));
    addCurveVertices(curve, start, end);
  }

  // Appends the points after p0 up to and including p1; p0 is already in out, so nothing is
  // doubled where intervals meet. The first half is refined first to keep the points in parameter
  // order. For a circle of radius 100 pixels seen face on, the middle of a first interval is 7.6
  // pixels off its chord, after one halving 1.9 and after two 0.48, which is within kChordError: 8
  // * 4 = 32 chords.
  void refine(const AcDbCurve& curve, double t0, const AcGePoint3d& p0, double t1, const AcGePoint3d& p1, int depth,
              std::vector<AcGePoint3d>& out) {
    const double tm = (t0 + t1) / 2;
    AcGePoint3d pm;
    if (depth < kMaxDepth && curve.getPointAtParam(tm, pm) == Acad::eOk &&
        distanceToSegment(mProjection.toScreen(pm), mProjection.toScreen(p0), mProjection.toScreen(p1)) > kChordError) {
      refine(curve, t0, p0, tm, pm, depth + 1, out);
      refine(curve, tm, pm, t1, p1, depth + 1, out);
      return;
    }
    out.push_back(p1);
  }

  void addCurveVertices(const AcDbCurve& curve, double start, double end) {
    if (const auto* circle = AcDbCircle::cast(&curve))
      addVertex(circle->center());
    else if (const auto* arc = AcDbArc::cast(&curve))
      addVertex(arc->center());
    else if (const auto* ellipse = AcDbEllipse::cast(&curve))
      addVertex(ellipse->center());
    // A closed curve gets no start, end or middle, so a full circle offers only its centre for
    // snapping.
    if (curve.isClosed()) return;
    AcGePoint3d p;
    for (const double t : {start, end, (start + end) / 2})
      if (curve.getPointAtParam(t, p) == Acad::eOk) addVertex(p);
  }

  // The text's reading direction and up direction in its plane.
  static void textAxes(const AcGeVector3d& normal, double rotation, AcGeVector3d& reading, AcGeVector3d& up) {
    const AcGeVector3d n = normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal();
    const AcGeVector3d x = n.perpVector().normal();
    const AcGeVector3d y = n.crossProduct(x);
    // x and y span the plane across the normal: rotation 0 reads along x with y as up, a quarter
    // turn reads along y.
    reading = x * std::cos(rotation) + y * std::sin(rotation);
    up = n.crossProduct(reading);
  }

  // Text units (Qt's y down) to pixels: origin, one unit along the
  // reading direction, one unit down.
  QTransform textTransform(const AcGePoint3d& origin, const AcGeVector3d& across, const AcGeVector3d& down) const {
    const QPointF o = mProjection.toScreen(origin);
    const QPointF a = mProjection.toScreen(origin + across) - o;
    const QPointF d = mProjection.toScreen(origin + down) - o;
    // A text point (x, y) lands on o + x * a + y * d. That is why a and d are differences from the
    // projected origin; otherwise its position would count more than once.
    return QTransform(a.x(), a.y(), d.x(), d.y(), o.x(), o.y());
  }

  void addTextBox(const SceneText& text, double width) {
    // The box the text covers (its lines by a generous width) counts
    // as its geometry for picks and the bounds.
    const double lines = text.lines.size();
    // The first base line is y = 0 and a unit is the text height. One line gives a box from 1
    // above the base line to 0.667 below it, two lines reach 2.334 below. The least width of 0.5
    // keeps an empty text from having a box without area.
    QPolygonF box = text.toScreen.map(QPolygonF(QRectF(0, -1, std::max(width, 0.5), lines * 1.667)));
    // Exactly one box goes with each text, because batch and hitTest use texts.size() to tell how
    // many paths at the end are boxes.
    mOut.texts.push_back(text);
    mTextBoxes.push_back(box);
  }

  void addText(const AcDbText& text) {
    const double height = text.height() > 0 ? text.height() : 1;
    AcGeVector3d reading, up;
    textAxes(text.normal(), text.rotation(), reading, up);
    SceneText scene;
    scene.lines = QStringList{QString::fromUtf8(text.textStringConst())};
    scene.toScreen = textTransform(text.position(), reading * (height * text.widthFactor()), up * -height);
    scene.colour = mOut.colour;
    // Each character counts as 0.7 units wide: ten characters of height 2.5 with width factor 1
    // give a box 17.5 drawing units long.
    addTextBox(scene, 0.7 * scene.lines.front().size());
    addVertex(text.position());
  }

  void addMText(const AcDbMText& mtext) {
    const double height = mtext.textHeight() > 0 ? mtext.textHeight() : 1;
    const AcGeVector3d n = mtext.normal().isZeroLength() ? AcGeVector3d::kZAxis : mtext.normal().normal();
    const AcGeVector3d reading = mtext.direction().isZeroLength() ? n.perpVector() : mtext.direction().normal();
    const AcGeVector3d up = n.crossProduct(reading);
    // contents() hands out a copy that the caller must free, so the QString has to be made before
    // acutDelString.
    ACHAR* raw = mtext.contents();
    const QString contents = QString::fromUtf8(raw ? raw : "");
    acutDelString(raw);
    SceneText scene;
    // The characters \P are MText's paragraph break. Each part becomes a line of its own, and the
    // longest one sets the width of the box.
    scene.lines = contents.split(QStringLiteral("\\P"));
    // Attached at its top left: the first base line one height down.
    scene.toScreen = textTransform(mtext.location() - up * height, reading * height, up * -height);
    scene.colour = mOut.colour;
    qsizetype longest = 0;
    for (const QString& l : scene.lines) longest = std::max(longest, l.size());
    addTextBox(scene, 0.7 * static_cast<double>(longest));
    addVertex(mtext.location());
  }

  void addImage(const AcDbRasterImage& image) {
    const AcGeVector2d size = image.imageSize();
    const auto* def = objectOf<AcDbRasterImageDef>(image.imageDefId());
    AcGePoint3d origin;
    AcGeVector3d u, v;
    image.getOrientation(origin, u, v);
    // Both are divisors below, so a missing size is replaced by 1.
    const double w = size.x > 0 ? size.x : 1, h = size.y > 0 ? size.y : 1;
    SceneImage scene;
    if (def) scene.file = QString::fromUtf8(*def->activeFileName() ? def->activeFileName() : def->sourceFileName());
    // Image pixels from the top left: x along u, y down along -v.
    const QPointF o = mProjection.toScreen(origin + v);
    // u and v span the whole image; divided by w and h they give the step of a single image pixel.
    const QPointF a = mProjection.toScreen(origin + v + u / w) - o;
    const QPointF d = mProjection.toScreen(origin + v - v / h) - o;
    scene.toScreen = QTransform(a.x(), a.y(), d.x(), d.y(), o.x(), o.y());
    QPolygonF whole(QRectF(0, 0, w, h));
    if (image.isClipped() && image.clipBoundaryType() != AcDbRasterImage::kInvalid) {
      const AcGePoint2dArray& clip = image.clipBoundary();
      if (image.clipBoundaryType() == AcDbRasterImage::kRect && clip.length() >= 2)
        scene.clip = QPolygonF(QRectF(QPointF(clip[0].x, clip[0].y), QPointF(clip[1].x, clip[1].y)).normalized());
      else
        for (int i = 0; i < clip.length(); ++i) scene.clip << QPointF(clip[i].x, clip[i].y);
    }
    // Its outline is what picks and selects it.
    const QPolygonF outline = scene.toScreen.map(scene.clip.isEmpty() ? whole : scene.clip);
    scene.outline = outline;
    std::vector<AcGePoint3d> world;
    const QTransform back = scene.toScreen.inverted();
    for (const QPointF& pixel : outline) {
      const QPointF ip = back.map(pixel);
      // The way back from image pixels to the world: (0, 0) gives origin + v, the top left corner,
      // and (w, h) gives origin + u, the bottom right.
      world.push_back(origin + u * (ip.x() / w) + v * ((h - ip.y()) / h));
    }
    if (!world.empty()) world.push_back(world.front());
    addPath(std::move(world));
    mOut.images.push_back(std::move(scene));
  }

  // The edges of the body as its cached mesh has them (each once, though
  // two faces share it), their ends as snap points.
  void addSolid(const AcDb3dSolid& solid) {
    const SolidMesh& mesh = solidMesh(solid);
    std::set<std::pair<int, int>> edges;
    std::set<int> ends;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
      for (std::size_t k = 0; k < 3; ++k) {
        const int a = mesh.triangles[t][k], b = mesh.triangles[t][(k + 1) % 3];
        // minmax puts the smaller index first, so edge 3-7 of one triangle and 7-3 of its
        // neighbour are the same key and the second insert reports false. Visibility is tested
        // before the insert, so a hidden edge does not block the same edge where another triangle
        // shows it.
        if (mesh.edgeVisible[t][k] && edges.insert(std::minmax(a, b)).second) {
          addPath({mesh.vertices[static_cast<std::size_t>(a)], mesh.vertices[static_cast<std::size_t>(b)]});
          ends.insert(a);
          ends.insert(b);
        }
      }
    for (const int i : ends) addVertex(mesh.vertices[static_cast<std::size_t>(i)]);
  }

  // The pieces go into the same SceneEntity, so a hit on one of them yields the id of the
  // top-level entity, and they are drawn in its colour. When explode fails, nothing is added.
  void addPieces(const AcDbEntity& entity, int nesting) {
    if (nesting >= kMaxNesting) return;
    AcDbVoidPtrArray pieces;
    if (entity.explode(pieces) != Acad::eOk) return;
    // Exploded pieces belong to the caller. They are freed on return, by which time add has copied
    // their geometry into mOut.
    std::vector<std::unique_ptr<AcDbEntity>> owned;
    for (int i = 0; i < pieces.length(); ++i) owned.emplace_back(static_cast<AcDbEntity*>(pieces[i]));
    for (const auto& piece : owned)
      if (piece && piece->visibility() == AcDb::kVisible) add(*piece, nesting + 1);
  }

 public:
  // The boxes of the texts added, in pixels (their pick geometry).
  const std::vector<QPolygonF>& textBoxes() const noexcept { return mTextBoxes; }

 private:
  const ViewProjection& mProjection;
  SceneEntity& mOut;
  // Kept apart from mOut.paths until the projector is done: in a block, texts and lines come in
  // mixed order, but the boxes have to be the last paths.
  std::vector<QPolygonF> mTextBoxes;
};

bool layerShown(const AcDbEntity& entity) {
  const auto* layer = objectOf<AcDbLayerTableRecord>(entity.layerId());
  // An entity whose layer is not found counts as shown.
  return !layer || (!layer->isOff() && !layer->isFrozen());
}

QRgb entityColour(const AcDbEntity& entity) {
  const AcCmColor colour = entity.color();
  if (colour.isByLayer()) {
    const auto* layer = objectOf<AcDbLayerTableRecord>(entity.layerId());
    return layer ? rgbOf(layer->color()) : qRgb(255, 255, 255);
  }
  return rgbOf(colour);  // by block outside a block: white
}

// The box of everything drawn; unlike QRectF::united it keeps boxes
// without area (a horizontal line, a point).
class PixelBox {
 public:
  void add(const QPointF& p) {
    mMinX = std::min(mMinX, p.x()), mMinY = std::min(mMinY, p.y());
    mMaxX = std::max(mMaxX, p.x()), mMaxY = std::max(mMaxY, p.y());
  }
  void add(const QPolygonF& polygon) {
    for (const QPointF& p : polygon) add(p);
  }
  bool empty() const noexcept { return mMinX > mMaxX; }
  QRectF rect() const { return empty() ? QRectF() : QRectF(QPointF(mMinX, mMinY), QPointF(mMaxX, mMaxY)); }

 private:
  // Starts inside out, so the first point sets all four limits and an untouched box is recognised
  // by its minimum lying above its maximum. mMinY and mMaxY copy the member declared before them,
  // so the order of declaration matters.
  double mMinX = std::numeric_limits<double>::infinity(), mMinY = mMinX;
  double mMaxX = -std::numeric_limits<double>::infinity(), mMaxY = mMaxX;
};

bool near(const QRectF& box, const QPointF& p, double tolerance) {
  // Compared by hand because the box of a horizontal line or a point has no area, and
  // QRectF::contains finds nothing in such a box.
  return p.x() >= box.left() - tolerance && p.x() <= box.right() + tolerance && p.y() >= box.top() - tolerance &&
         p.y() <= box.bottom() + tolerance;
}

}  // namespace

// The order of steps for an entity matters. Its colour is set before projector.add, because the
// texts copy it from there. The text boxes are appended before the bounds are taken; otherwise an
// entity made of text alone would have an empty box and be dropped as nothing to draw.
DrawingScene::DrawingScene(const AcDbDatabase& drawing, const ViewProjection& projection) {
  const std::vector<AcDbObjectId> ids = drawingEntities(drawing, false);
  mEntities.reserve(ids.size());
  PixelBox all;
  for (const AcDbObjectId id : ids) {
    const auto* entity = objectOf<AcDbEntity>(id);
    if (!entity || entity->visibility() != AcDb::kVisible || !layerShown(*entity)) continue;
    SceneEntity scene;
    scene.id = id;
    scene.colour = entityColour(*entity);
    scene.highlighted = entity->isHighlighted();
    EntityProjector projector(projection, scene);
    projector.add(*entity);
    // A text's pick geometry is its box.
    for (const QPolygonF& box : projector.textBoxes()) {
      QPolygonF closed = box;
      closed << box.front();
      scene.paths.push_back(closed);
      std::vector<AcGePoint3d> world;
      // The boxes exist only in pixels, but hitTest reads a world point for each pixel point, so
      // they are projected back.
      for (const QPointF& p : closed) world.push_back(projection.toWorld(p));
      scene.worldPaths.push_back(std::move(world));
    }
    PixelBox box;
    for (const QPolygonF& path : scene.paths) box.add(path);
    for (const QPointF& p : scene.points) box.add(p);
    if (box.empty()) continue;  // nothing to draw
    scene.bounds = box.rect();
    all.add(scene.bounds.topLeft());
    all.add(scene.bounds.bottomRight());
    mEntities.push_back(std::move(scene));
  }
  mBounds = all.rect();
  batch();
}

void DrawingScene::batch() {
  std::map<std::pair<QRgb, bool>, std::size_t> index;
  for (const SceneEntity& e : mEntities) {
    // Text boxes are pick geometry, not drawn: they follow the texts'
    // own paths, which are the last ones of the entity.
    const std::size_t drawn = e.paths.size() - e.texts.size();
    if (drawn > 0) {
      const auto key = std::make_pair(e.colour, e.highlighted);
      // The stored index is the place a new batch is about to take, 0 for the first pair of colour
      // and highlight. For a pair already known, try_emplace changes nothing and returns the place
      // of its batch.
      auto [it, added] = index.try_emplace(key, mLines.size());
      if (added) mLines.push_back({e.colour, e.highlighted, {}});
      std::vector<QLineF>& lines = mLines[it->second].lines;
      for (std::size_t i = 0; i < drawn; ++i)
        for (qsizetype k = 1; k < e.paths[i].size(); ++k) lines.emplace_back(e.paths[i][k - 1], e.paths[i][k]);
    }
    if (!e.points.empty()) {
      // A cross of five pixels each way.
      std::vector<QPointF>& pixels = mPoints[e.colour];
      for (const QPointF& p : e.points) {
        // Rounding puts the centre and its arms on whole pixels: a point at (10.4, 20.6) becomes
        // (10, 21), with arms from 8 to 12 across and 19 to 23 down, nine pixels in all.
        const QPointF c(std::round(p.x()), std::round(p.y()));
        pixels.push_back(c);
        for (int k = 1; k <= 2; ++k) {
          pixels.emplace_back(c.x() - k, c.y());
          pixels.emplace_back(c.x() + k, c.y());
          pixels.emplace_back(c.x(), c.y() - k);
          pixels.emplace_back(c.x(), c.y() + k);
        }
      }
    }
  }
}

std::optional<AcGePoint3d> snapToVertex(const DrawingScene& scene, const QPointF& pixel, double tolerance) {
  std::optional<AcGePoint3d> best;
  // Starts at the tolerance and shrinks with each better vertex, so a single comparison serves as
  // limit and as contest. A vertex exactly at the tolerance still counts, and of two equally near
  // ones the later wins.
  double bestDistance = tolerance;
  for (const SceneEntity& e : scene.entities()) {
    if (!near(e.bounds, pixel, tolerance)) continue;
    for (const SceneVertex& v : e.vertices) {
      const double d = std::hypot(v.screen.x() - pixel.x(), v.screen.y() - pixel.y());
      if (d <= bestDistance) {
        bestDistance = d;
        best = v.world;
      }
    }
  }
  return best;
}

std::optional<SceneHit> hitTest(const DrawingScene& scene, const QPointF& pixel, double tolerance) {
  std::optional<SceneHit> best;
  double bestDistance = std::numeric_limits<double>::infinity();
  auto consider = [&](const SceneEntity& e, double d, const AcGePoint3d& world) {
    if (d > tolerance) return;
    // Between entities at the same distance the lower handle wins, so the answer does not depend
    // on their order in the scene. Within one entity the first hit stays.
    if (d < bestDistance || (d == bestDistance && best && e.id.handle() < best->id.handle())) {
      bestDistance = d;
      best = SceneHit{e.id, world};
    }
  };
  for (const SceneEntity& e : scene.entities()) {
    if (!near(e.bounds, pixel, tolerance)) continue;
    for (std::size_t i = 0; i < e.paths.size(); ++i) {
      const QPolygonF& path = e.paths[i];
      const std::vector<AcGePoint3d>& world = e.worldPaths[i];
      for (qsizetype k = 1; k < path.size(); ++k) {
        const QPointF a = path[k - 1], b = path[k];
        const QPointF d = b - a;
        const double len2 = QPointF::dotProduct(d, d);
        // The share t found in pixels is applied to the world segment as well. For a segment from
        // (0, 0) to (10, 0) and a click at (4, 3), t is 0.4, the distance 3, and the world point
        // lies 40 percent of the way between the two world ends.
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(pixel - a, d) / len2, 0.0, 1.0) : 0.0;
        const QPointF q = a + d * t;
        const AcGePoint3d w = world[k - 1] + (world[k] - world[k - 1]) * t;
        consider(e, std::hypot(pixel.x() - q.x(), pixel.y() - q.y()), w);
      }
    }
    for (std::size_t i = 0; i < e.points.size(); ++i)
      consider(e, std::hypot(pixel.x() - e.points[i].x(), pixel.y() - e.points[i].y()), e.worldPoints[i]);
    // Inside a text's box or an image counts as on it.
    const AcGePoint3d anchor = e.vertices.empty() ? AcGePoint3d() : e.vertices.front().world;
    // Distance 0 makes a click inside a text box or an image win over a line two pixels away.
    // There is no nearest point on a curve to report here, so a text gives the entity's first snap
    // vertex and an image the start of the entity's first path.
    for (std::size_t i = e.paths.size() - e.texts.size(); i < e.paths.size(); ++i)
      if (e.paths[i].containsPoint(pixel, Qt::OddEvenFill)) consider(e, 0, anchor);
    for (const SceneImage& image : e.images)
      if (image.outline.containsPoint(pixel, Qt::OddEvenFill))
        consider(e, 0, e.worldPaths.empty() ? anchor : e.worldPaths.front().front());
  }
  return best;
}

std::vector<AcDbObjectId> windowSelection(const DrawingScene& scene, const QRectF& window) {
  std::vector<AcDbObjectId> ids;
  // Normalizing makes the direction in which the window was dragged irrelevant. An entity is taken
  // only when its whole box lies inside, where touching the border still counts; one that merely
  // crosses the window is left out.
  const QRectF w = window.normalized();
  for (const SceneEntity& e : scene.entities())
    if (w.left() <= e.bounds.left() && e.bounds.right() <= w.right() && w.top() <= e.bounds.top() &&
        e.bounds.bottom() <= w.bottom())
      ids.push_back(e.id);
  return ids;
}

}  // namespace cadhost
