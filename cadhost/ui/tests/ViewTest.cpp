// The drawing window's plain parts (projection, view changes, scene, snap,
// hit test, window selection, click tokens) and the view's rendered pixels.
#include <QImage>

#include <cmath>

#include "cadhost/db/ObjectAccess.h"
#include "cadhost/tests/CadHostTestSupport.h"
#include "cadhost/ui/CCadDrawingView.h"
#include "cadhost/ui/DrawingScene.h"
#include "cadhost/ui/ViewInput.h"
#include "cadhost/ui/ViewProjection.h"
#include "mfcutil/testsupport/VxTestSupport.h"

using cadhost::ViewportRecord;
using cadhost::ViewProjection;

namespace {

constexpr double kPi = 3.14159265358979323846;
const QSizeF kSize(200, 100);

// 10 pixels per unit on a 200 x 100 widget, looking down at the origin.
ViewportRecord topView() {
  ViewportRecord v;
  v.position = {0, 0, 10};
  v.target = {0, 0, 0};
  v.up = {0, 1, 0};
  v.width = 20;
  v.height = 10;
  return v;
}

ViewportRecord viewFrom(const AcGeVector3d& direction, const AcGeVector3d& up, const AcGePoint3d& target = {}) {
  ViewportRecord v = topView();
  v.target = target;
  v.position = target + direction;
  v.up = up;
  return v;
}

void expectNear(const QPointF& actual, const QPointF& expected) {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
  EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

void expectNear(const AcGePoint3d& actual, const AcGePoint3d& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(ViewProjection, MapsWorldPointsToPixelsForEachViewDirection) {
  struct Case {
    const char* name;
    ViewportRecord view;
    QSizeF size;
    AcGePoint3d world;
    QPointF pixel;
  };
  const Case cases[] = {
      {"top, origin at the centre", topView(), kSize, {0, 0, 0}, {100, 50}},
      {"top, y up on the screen", topView(), kSize, {1, 2, 0}, {110, 30}},
      {"top, height does not move", topView(), kSize, {1, 2, 7}, {110, 30}},
      {"front: x right, z up", viewFrom({0, -5, 0}, {0, 0, 1}), kSize, {1, 9, 2}, {110, 30}},
      {"right: y right, z up", viewFrom({5, 0, 0}, {0, 0, 1}), kSize, {3, 1, 2}, {110, 30}},
      {"target at the centre", viewFrom({0, 0, 1}, {0, 1, 0}, {5, 5, 0}), kSize, {5, 5, 0}, {100, 50}},
      {"up vector turns the picture", viewFrom({0, 0, 1}, {1, 0, 0}), kSize, {1, 0, 0}, {100, 40}},
      {"a square field fits the smaller side",
       [] {
         auto v = topView();
         v.width = 10;
         return v;
       }(),
       kSize,
       {1, 1, 0},
       {110, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewProjection projection(c.view, c.size);
    expectNear(projection.toScreen(c.world), c.pixel);
    // Back into the plane through the target facing the camera.
    const AcGePoint3d back = projection.toWorld(c.pixel);
    expectNear(projection.toScreen(back), c.pixel);
    EXPECT_NEAR((back - c.view.target).dotProduct(projection.zAxis()), 0, 1e-9);
  }
}

TEST(ViewProjection, PixelsMeetTheUcsPlaneAlongTheLineOfSight) {
  const AcGeMatrix3d world;
  struct Case {
    const char* name;
    ViewportRecord view;
    QPointF pixel;
    AcGePoint3d expected;
  };
  const Case cases[] = {
      {"top view", topView(), {110, 30}, {1, 2, 0}},
      {"front view sees the plane edge-on: its nearest point", viewFrom({0, -5, 0}, {0, 0, 1}), {110, 30}, {1, 0, 0}},
      {"isometric", viewFrom({1, -1, 1}, {-1, 1, 2}), {100, 50}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewProjection projection(c.view, kSize);
    expectNear(cadhost::pointOnUcsPlane(projection, world, c.pixel), c.expected);
  }
  // In the isometric view the point lies on the plane and under the pixel.
  const ViewProjection iso(viewFrom({1, -1, 1}, {-1, 1, 2}), kSize);
  const AcGePoint3d p = cadhost::pointOnUcsPlane(iso, world, {130, 20});
  EXPECT_NEAR(p.z, 0, 1e-9);
  expectNear(iso.toScreen(p), {130, 20});
  // A UCS lifted to z = 3 is met there.
  AcGeMatrix3d lifted;
  lifted.setToTranslation({0, 0, 3});
  EXPECT_NEAR(cadhost::pointOnUcsPlane(iso, lifted, {130, 20}).z, 3, 1e-9);
}

TEST(ViewChanges, ZoomPanOrbitAndStandardViews) {
  // Zoom keeps the world point under the cursor.
  ViewportRecord v = topView();
  const QPointF cursor(150, 20);
  const AcGePoint3d under = ViewProjection(v, kSize).toWorld(cursor);
  cadhost::zoomAbout(v, kSize, cursor, 0.5);
  EXPECT_DOUBLE_EQ(v.width, 10);
  EXPECT_DOUBLE_EQ(v.height, 5);
  expectNear(ViewProjection(v, kSize).toWorld(cursor), under);

  // Pan moves the drawing with the mouse.
  v = topView();
  cadhost::pan(v, kSize, {20, -10});
  expectNear(ViewProjection(v, kSize).toScreen({0, 0, 0}), {120, 40});

  // A horizontal drag of half the widget's height turns a quarter about Z.
  v = viewFrom({0, -5, 0}, {0, 0, 1});
  cadhost::orbit(v, kSize, {50, 0});
  const AcGeVector3d direction = (v.position - v.target).normal();
  expectNear(direction.asPoint(), {-1, 0, 0});
  // A vertical drag tilts about the view's x axis; up stays perpendicular.
  cadhost::orbit(v, kSize, {0, 25});
  EXPECT_NEAR((v.position - v.target).normal().dotProduct(v.up), 0, 1e-9);
  EXPECT_NEAR((v.position - v.target).normal().angleTo(AcGeVector3d::kZAxis), kPi / 4, 1e-9);

  struct Standard {
    cadhost::StandardView which;
    AcGeVector3d direction, up;
  };
  const Standard standards[] = {
      {cadhost::StandardView::Top, {0, 0, 1}, {0, 1, 0}},
      {cadhost::StandardView::Front, {0, -1, 0}, {0, 0, 1}},
      {cadhost::StandardView::Right, {1, 0, 0}, {0, 0, 1}},
      {cadhost::StandardView::Isometric, AcGeVector3d(1, -1, 1).normal(), AcGeVector3d(-1, 1, 2).normal()},
  };
  for (const Standard& s : standards) {
    v = viewFrom({3, 4, 5}, {0, 0, 1}, {1, 1, 1});
    cadhost::setStandardView(v, s.which);
    expectNear((v.position - v.target).normal().asPoint(), s.direction.asPoint());
    expectNear(v.up.normal().asPoint(), s.up.asPoint());
    expectNear(v.target, {1, 1, 1});
    EXPECT_DOUBLE_EQ(v.width, 20);
  }

  // "Alles zeigen": the box fills the widget with a margin, centred.
  v = topView();
  cadhost::fitPixelBox(v, kSize, QRectF(QPointF(100, 50), QPointF(140, 30)));
  expectNear(v.target, {2, 1, 0});
  EXPECT_NEAR(v.width, 4.4, 1e-9);  // 4 by 2 units and a margin, the widget's shape
  EXPECT_NEAR(v.height, 2.2, 1e-9);
}

class SceneTest : public CadHostTest {
 protected:
  AcDbObjectId line(const AcGePoint3d& a, const AcGePoint3d& b, int colour = 1) {
    auto* l = new AcDbLine(a, b);
    l->setColorIndex(static_cast<Adesk::UInt16>(colour));
    return append(l);
  }
  AcDbObjectId circle(const AcGePoint3d& centre, double radius, int colour = 3) {
    auto* c = new AcDbCircle(centre, AcGeVector3d::kZAxis, radius);
    c->setColorIndex(static_cast<Adesk::UInt16>(colour));
    return append(c);
  }
  cadhost::DrawingScene scene(const ViewportRecord& view = topView()) {
    return cadhost::DrawingScene(db(), ViewProjection(view, kSize));
  }
};

TEST_F(SceneTest, SnapsToEndMiddleAndCentrePointsWithinTenPixels) {
  line({-5, 0, 0}, {5, 0, 0});
  circle({3, 3, 0}, 1);
  append(new AcDbPoint(AcGePoint3d(-6, 4, 2)));
  const cadhost::DrawingScene s = scene();
  struct Case {
    QPointF pixel;
    std::optional<AcGePoint3d> expected;
  };
  const Case cases[] = {
      {{57, 52}, AcGePoint3d(-5, 0, 0)},  // near the start
      {{149, 46}, AcGePoint3d(5, 0, 0)},  // near the end
      {{104, 53}, AcGePoint3d(0, 0, 0)},  // near the middle
      {{133, 22}, AcGePoint3d(3, 3, 0)},  // near the circle's centre
      {{42, 11}, AcGePoint3d(-6, 4, 2)},  // a point keeps its height
      {{75, 60}, std::nullopt},           // 27 pixels from the start and the middle
      {{100, 62}, std::nullopt},          // 12 below the middle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pixel.x() << "," << c.pixel.y());
    const std::optional<AcGePoint3d> snapped = cadhost::snapToVertex(s, c.pixel, cadhost::kSnapPixels);
    ASSERT_EQ(snapped.has_value(), c.expected.has_value());
    if (snapped) expectNear(*snapped, *c.expected);
  }
}

TEST_F(SceneTest, HitTestFindsTheNearestDrawnEntityAndWindowsTakeWholeOnes) {
  const AcDbObjectId l = line({-5, 0, 0}, {5, 0, 0});
  const AcDbObjectId c = circle({3, 3, 0}, 1);
  const AcDbObjectId twin = line({-5, 0, 0}, {5, 0, 0});  // on top of the first
  const AcDbObjectId p = append(new AcDbPoint(AcGePoint3d(-6, 4, 0)));
  const cadhost::DrawingScene s = scene();
  struct Case {
    QPointF pixel;
    AcDbObjectId expected;
    AcGePoint3d world;
  };
  const Case cases[] = {
      {{80, 53}, l, {-2, 0, 0}},             // on the line (and its twin: the lower handle)
      {{130, 13}, c, {3, 4, 0}},             // on the circle's top
      {{130, 20}, AcDbObjectId::kNull, {}},  // the circle's centre, 10 pixels from its edge
      {{41, 13}, p, {-6, 4, 0}},             // by the point
      {{20, 90}, AcDbObjectId::kNull, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.pixel.x() << "," << k.pixel.y());
    const std::optional<cadhost::SceneHit> hit = cadhost::hitTest(s, k.pixel, cadhost::kPickPixels);
    ASSERT_EQ(hit.has_value(), !k.expected.isNull());
    if (!hit) continue;
    EXPECT_EQ(hit->id, k.expected);
    expectNear(hit->world, k.world, 0.06);
  }

  using Ids = std::vector<AcDbObjectId>;
  EXPECT_EQ(cadhost::windowSelection(s, QRectF(QPointF(35, 35), QPointF(160, 60))), (Ids{l, twin}));
  EXPECT_EQ(cadhost::windowSelection(s, QRectF(QPointF(160, 60), QPointF(30, 0))), (Ids{l, c, twin, p}));
  EXPECT_EQ(cadhost::windowSelection(s, QRectF(QPointF(120, 15), QPointF(135, 35))), Ids{});  // cuts the circle
}

TEST_F(SceneTest, CurvesAreSampledWithinAPixelOfTheirTrueShape) {
  // A circle 400 pixels across, an arc and an ellipse, 10 pixels a unit.
  circle({0, 0, 0}, 20);
  append(new AcDbArc(AcGePoint3d(0, 0, 0), 15, 0.3, 2.9));
  auto* ellipse = new AcDbEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(18, 0, 0), 0.5);
  append(ellipse);
  const cadhost::DrawingScene s = scene([] {
    auto v = topView();
    v.width = 10;
    v.height = 10;
    return v;
  }());
  ASSERT_EQ(s.entities().size(), 3u);
  const double scale = 10;  // pixels per unit
  int chords = 0;
  for (const cadhost::SceneEntity& e : s.entities()) {
    ASSERT_EQ(e.worldPaths.size(), 1u);
    const std::vector<AcGePoint3d>& w = e.worldPaths.front();
    for (std::size_t i = 1; i < w.size(); ++i, ++chords) {
      // The curve's point nearest the chord's middle, in pixels.
      const AcGePoint3d mid = w[i - 1] + (w[i] - w[i - 1]) * 0.5;
      const auto* curve = AcDbCurve::cast(cadhost::ObjectAccess::find(static_cast<std::uint64_t>(e.id.asOldId())));
      AcGePoint3d onCurve;
      ASSERT_EQ(curve->getClosestPointTo(mid, onCurve), Acad::eOk);
      EXPECT_LE(onCurve.distanceTo(mid) * scale, 1.0);
    }
  }
  // Fine, but not absurdly so.
  EXPECT_GT(chords, 100);
  EXPECT_LT(chords, 1000);
}

TEST_F(SceneTest, ClickTokensFollowThePrompt) {
  line({-5, 0, 0}, {5, 0, 0});
  const cadhost::DrawingScene s = scene();
  const ViewProjection projection(topView(), kSize);
  AcGeMatrix3d ucs;
  ucs.setToTranslation({1, 0, 0});  // UCS origin at world 1,0,0
  using Kind = cadhost::InputRequest::Kind;
  struct Case {
    Kind kind;
    QPointF pixel;
    std::optional<std::string> token;
  };
  const Case cases[] = {
      {Kind::Point, {147, 52}, "4,0,0"},          // snapped to the end, in the UCS
      {Kind::Point, {120, 10}, "1,4,0"},          // free: on the UCS plane
      {Kind::Entity, {80, 52}, "@pick -3,0,0"},   // on the line
      {Kind::Entity, {80, 90}, "@pick -3,-4,0"},  // a miss still answers
      {Kind::Selection, {80, 52}, "@pick -3,0,0"}, {Kind::Selection, {80, 90}, std::nullopt},  // a miss adds nothing
      {Kind::Text, {80, 52}, std::nullopt},        {Kind::Command, {80, 52}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << c.pixel.x() << "," << c.pixel.y());
    EXPECT_EQ(cadhost::clickToken(cadhost::InputRequest(c.kind), s, projection, ucs, c.pixel), c.token);
  }
  const std::string handle = cadhost::ObjectAccess::hex(s.entities().front().id.handle().value());
  EXPECT_EQ(cadhost::windowToken(cadhost::InputRequest(Kind::Selection), s, QRectF(40, 40, 120, 20)),
            "@window " + handle);
  EXPECT_EQ(cadhost::windowToken(cadhost::InputRequest(Kind::Selection), s, QRectF(40, 0, 20, 20)), std::nullopt);
  EXPECT_EQ(cadhost::windowToken(cadhost::InputRequest(Kind::Point), s, QRectF(40, 40, 120, 20)), std::nullopt);
}

TEST_F(SceneTest, ViewRendersLinesCirclesAndPointsInTheirColours) {
  // A red line rising from the origin to 5,0,5, a green circle, a yellow
  // point (colour by layer).
  line({0, 0, 0}, {5, 0, 5}, 1);
  circle({0, 0, 0}, 4, 3);
  addLayer("gelb", 2);
  auto* point = new AcDbPoint(AcGePoint3d(-5, -3, 0));
  point->setLayer("gelb");
  append(point);
  host->editor().viewport() = topView();
  cadhost::CCadDrawingView view(host->editor());
  const QSize size(200, 100);
  const QColor red(255, 0, 0), green(0, 255, 0), yellow(255, 255, 0),
      background = QColor::fromRgb(cadhost::kDrawingBackground);

  QImage top = view.renderImage(size);
  EXPECT_TRUE(VxPixelIs(top, 125, 50, red));                        // seen from above the line runs along x
  EXPECT_TRUE(VxPixelIs(top, 100, 10, green));                      // the circle's top
  EXPECT_GE(VxCountPixels(top, green, 0, QRect(99, 89, 3, 3)), 2);  // its lowest point
  EXPECT_TRUE(VxPixelIs(top, 100, 70, background));                 // inside it
  EXPECT_TRUE(VxPixelIs(top, 125, 25, background));
  EXPECT_TRUE(VxPixelIs(top, 50, 80, yellow));  // the point's cross
  EXPECT_TRUE(VxPixelIs(top, 52, 80, yellow));
  EXPECT_TRUE(VxPixelIs(top, 50, 78, yellow));
  EXPECT_TRUE(VxPixelIs(top, 53, 83, background));

  view.showStandardView(cadhost::StandardView::Front);
  QImage front = view.renderImage(size);
  EXPECT_TRUE(VxPixelIs(front, 125, 25, red));    // from the front it rises
  EXPECT_TRUE(VxPixelIs(front, 125, 50, green));  // the circle is a line now
  EXPECT_TRUE(VxPixelIs(front, 125, 40, background));
  EXPECT_GE(VxCountPixels(front, red, 0, QRect(100, 0, 51, 51)), 45);
}

TEST_F(SceneTest, RasterImagesAreMappedOntoTheirCornersAndClipped) {
  // A 4 x 2 image, red above, blue below, on 4 x 2 units at the origin.
  const QString file = VxTestFolder() + QStringLiteral("/two-rows.png");
  QImage pixels(4, 2, QImage::Format_RGB32);
  pixels.fill(QColor(255, 0, 0));
  for (int x = 0; x < 4; ++x) pixels.setPixelColor(x, 1, QColor(0, 0, 255));
  ASSERT_TRUE(pixels.save(file));
  auto* def = new AcDbRasterImageDef();
  def->setSourceFileName(file.toUtf8().constData());
  ASSERT_EQ(def->load(), Acad::eOk);
  AcDbObjectId dictId, defId;
  ASSERT_EQ(AcDbRasterImageDef::createImageDictionary(&db(), dictId), Acad::eOk);
  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(dict->setAt("rows", def, defId), Acad::eOk);
  dict->close();
  def->close();
  auto* image = new AcDbRasterImage();
  ASSERT_EQ(image->setImageDefId(defId), Acad::eOk);
  image->setOrientation(AcGePoint3d(0, 0, 0), AcGeVector3d(4, 0, 0), AcGeVector3d(0, 2, 0));
  const AcDbObjectId id = append(image);

  host->editor().viewport() = topView();
  cadhost::CCadDrawingView view(host->editor());
  const QColor red(255, 0, 0), blue(0, 0, 255), background = QColor::fromRgb(cadhost::kDrawingBackground);
  QImage whole = view.renderImage(QSize(200, 100));
  EXPECT_TRUE(VxPixelIs(whole, 105, 32, red, 40));  // 10 pixels a unit: the image spans 100..140, 30..50
  EXPECT_TRUE(VxPixelIs(whole, 135, 47, blue, 40));
  EXPECT_TRUE(VxPixelIs(whole, 145, 35, background));

  // Clipped to its left half.
  AcGePoint2dArray clip;
  clip.append(AcGePoint2d(0, 0));
  clip.append(AcGePoint2d(2, 2));
  ASSERT_EQ(change<AcDbRasterImage>(id,
                                    [&](AcDbRasterImage& i) {
                                      i.setClipBoundary(AcDbRasterImage::kRect, clip);
                                      i.setClipped(true);
                                    }),
            Acad::eOk);
  view.drawingChanged();
  QImage clipped = view.renderImage(QSize(200, 100));
  EXPECT_TRUE(VxPixelIs(clipped, 105, 32, red, 40));
  EXPECT_TRUE(VxPixelIs(clipped, 115, 47, blue, 40));
  EXPECT_TRUE(VxPixelIs(clipped, 135, 45, background));
  // The clip's outline picks it.
  const cadhost::DrawingScene s = scene();
  ASSERT_TRUE(cadhost::hitTest(s, QPointF(110, 40), cadhost::kPickPixels).has_value());
  EXPECT_FALSE(cadhost::hitTest(s, QPointF(135, 40), cadhost::kPickPixels).has_value());
}

TEST_F(SceneTest, FacesShowTheirVisibleEdgesHighlightsAreDashedAndGrDrawIsOnTop) {
  auto* face = new AcDbFace(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0), AcGePoint3d(4, 3, 0), AcGePoint3d(0, 3, 0),
                            true, false, true, true);  // the right edge hidden
  face->setColorIndex(1);
  const AcDbObjectId f = append(face);
  const AcDbObjectId l = line({-5, -2, 0}, {-1, -2, 0}, 3);
  ASSERT_EQ(change<AcDbLine>(l, [](AcDbLine& e) { e.highlight(); }), Acad::eOk);
  const cadhost::DrawingScene s = scene();
  ASSERT_EQ(s.entities().size(), 2u);
  EXPECT_EQ(s.entities()[0].id, f);
  EXPECT_EQ(s.entities()[0].paths.size(), 3u);
  EXPECT_FALSE(s.entities()[0].highlighted);
  EXPECT_TRUE(s.entities()[1].highlighted);
  ASSERT_EQ(s.lineBatches().size(), 2u);
  EXPECT_FALSE(s.lineBatches()[0].dashed);
  EXPECT_TRUE(s.lineBatches()[1].dashed);

  host->editor().viewport() = topView();
  cadhost::CCadDrawingView view(host->editor());
  const QColor red(255, 0, 0), blue(0, 0, 255), background = QColor::fromRgb(cadhost::kDrawingBackground);
  QImage drawn = view.renderImage(QSize(200, 100));
  EXPECT_TRUE(VxPixelIs(drawn, 120, 50, red));         // bottom edge
  EXPECT_TRUE(VxPixelIs(drawn, 140, 40, background));  // the hidden right edge
  EXPECT_TRUE(VxPixelIs(drawn, 100, 40, red));         // left edge
  // A dashed line leaves gaps.
  const int green = VxCountPixels(drawn, QColor(0, 255, 0), 0, QRect(50, 70, 41, 1));
  EXPECT_GT(green, 5);
  EXPECT_LT(green, 40);

  // acedGrDraw's vector is drawn over the drawing until a full redraw.
  const ads_point from = {-8, 4, 0}, to = {8, 4, 0};
  ASSERT_EQ(acedGrDraw(from, to, 5, 0), RTNORM);
  drawn = view.renderImage(QSize(200, 100));
  EXPECT_TRUE(VxPixelIs(drawn, 100, 10, blue));
  ASSERT_EQ(acedRedraw(nullptr, 1), RTNORM);
  drawn = view.renderImage(QSize(200, 100));
  EXPECT_TRUE(VxPixelIs(drawn, 100, 10, background));
}

TEST_F(SceneTest, SolidsShowTheEdgesOfTheirBody) {
  // A 4 x 2 x 2 box on the ground and a sphere: the box's 12 edges (not
  // the diagonals of its faces' triangles), the sphere's mesh edges.
  auto* box = new AcDb3dSolid();
  ASSERT_EQ(box->createBox(4, 2, 2), Acad::eOk);
  box->setColorIndex(1);
  const AcDbObjectId b = append(box);
  auto* sphere = new AcDb3dSolid();
  ASSERT_EQ(sphere->createSphere(1), Acad::eOk);
  ASSERT_EQ(sphere->transformBy(AcGeMatrix3d::translation(AcGeVector3d(6, 0, 0))), Acad::eOk);
  append(sphere);
  const cadhost::DrawingScene s = scene();
  ASSERT_EQ(s.entities().size(), 2u);
  EXPECT_EQ(s.entities()[0].id, b);
  EXPECT_EQ(s.entities()[0].paths.size(), 12u);
  EXPECT_EQ(s.entities()[0].vertices.size(), 8u);
  EXPECT_GT(s.entities()[1].paths.size(), 2u);
  // A corner snaps.
  const std::optional<AcGePoint3d> corner =
      cadhost::snapToVertex(s, s.entities()[0].vertices[0].screen + QPointF(2, 2), cadhost::kSnapPixels);
  ASSERT_TRUE(corner.has_value());
  EXPECT_NEAR(std::fabs(corner->x), 2, 1e-9);

  host->editor().viewport() = topView();
  cadhost::CCadDrawingView view(host->editor());
  const QImage drawn = view.renderImage(QSize(200, 100));
  // The box's outline in red, its inside left empty (top view).
  EXPECT_GT(VxCountPixels(drawn, QColor(255, 0, 0), 0, QRect(0, 0, 200, 100)), 20);
  const QColor background = QColor::fromRgb(cadhost::kDrawingBackground);
  const QPointF inside = s.entities()[0].bounds.center() + QPointF(5, 3);
  EXPECT_TRUE(VxPixelIs(drawn, static_cast<int>(inside.x()), static_cast<int>(inside.y()), background));
}
