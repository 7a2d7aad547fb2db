// The photo painter under a real context: the plane, crosses by mode,
// numbers, réseau vectors, rectifications, the scale bar, the info text and
// a pick per mode.
#include <GL/gl.h>

#include <QDir>

#include <cmath>
#include <memory>

#include "opengl/tests/GlCtrlTestSupport.h"
#include "opengl/tests/GlPhotoTestSupport.h"

using gltest::PhotoCtrl;
using gltest::PhotoScene;
using gltest::Rgb;

namespace {

const QColor kBackground(20, 50, 30);
const QColor kVector(128, 128, 255);

std::unique_ptr<PhotoCtrl> ShowPhoto(PhotoScene& scene, int mode) {
  gltest::App();
  auto ctrl = std::make_unique<PhotoCtrl>();
  ctrl->SetReseauList(&scene.reseaus);
  ctrl->SetPhoto(scene.photo.get());
  ctrl->m_Mode = mode;
  ctrl->resize(480, 360);
  ctrl->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
  QApplication::processEvents();
  gltest::Grab(*ctrl);
  return ctrl;
}

// Where image coordinates land in the widget (y down).
QPoint PixelOf(const PhotoCtrl& ctrl, double x, double y, double z = 0.0) {
  const VxPoint3d c = ctrl.GlGetCenterPoint().Point();
  return gltest::WidgetPos(ctrl, x - c.x, y - c.y, z - c.z);
}

QRect Around(QPoint p, int r) { return QRect(p.x() - r, p.y() - r, 2 * r + 1, 2 * r + 1); }

bool IsRedDominant(QColor c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; }

bool IsDark(QColor c) { return c.red() < 70 && c.green() < 70 && c.blue() < 70; }

}  // namespace

TEST(CtxPhotoPainter, PlaneOutlineCommentBoxAndText) {
  PhotoScene scene;
  auto ctrl = ShowPhoto(scene, GlPhotoPainter::ModeReseauEditor);
  const QImage image = gltest::Grab(*ctrl);
  image.save(QDir::tempPath() + "/photo-plane.png");
  // White inside (lit from above), background outside the plane.
  for (const QPointF p : {QPointF(1.5, 1.5), QPointF(-9, -6), QPointF(9, 4)}) {
    const QPoint at = PixelOf(*ctrl, p.x(), p.y());
    const QColor c = Rgb(image, at.x(), at.y());
    EXPECT_GT(c.red(), 230);
    EXPECT_GT(c.green(), 230);
    EXPECT_GT(c.blue(), 230);
  }
  const QPoint outside = PixelOf(*ctrl, -12.2, 0.0);
  EXPECT_TRUE(gltest::NearPixel(image, outside.x(), outside.y(), kBackground));
  // The black outline at the plane's corners and edges.
  for (const QPointF p : {QPointF(-12, -9), QPointF(12, 9), QPointF(0, 9), QPointF(-12, 0)}) {
    const QPoint at = PixelOf(*ctrl, p.x(), p.y());
    int dark = 0;
    const QRect r = Around(at, 1);
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) dark += IsDark(Rgb(image, x, y));
    EXPECT_GT(dark, 0) << p.x() << " " << p.y();
  }
  // No crosses in mode 2.
  const QPoint cross = PixelOf(*ctrl, 0.0, -2.5);
  EXPECT_GT(Rgb(image, cross.x(), cross.y()).red(), 230);
  // The comment box in the neutral grey, the info text inside it.
  const QPoint edge = PixelOf(*ctrl, -6.0, 8.0);
  bool grey = false;
  for (int dy = -1; dy <= 1; ++dy) {
    const QColor c = Rgb(image, edge.x(), edge.y() + dy);
    grey = grey || (std::abs(c.red() - 84) < 25 && std::abs(c.green() - 84) < 25);
  }
  EXPECT_TRUE(grey);
  const QPoint boxLow = PixelOf(*ctrl, -11, 5);
  const QPoint boxHigh = PixelOf(*ctrl, -1, 8);
  const QRect box(QPoint(boxLow.x() + 2, boxHigh.y() + 2), QPoint(boxHigh.x() - 2, boxLow.y() - 2));
  int inside = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) inside += IsDark(Rgb(image, x, y));
  EXPECT_GT(inside, 30);
  // Nothing of it to the right of the box.
  const QRect right(boxHigh.x() + 3, boxHigh.y(), 20, boxLow.y() - boxHigh.y());
  int beside = 0;
  for (int y = right.top(); y <= right.bottom(); ++y)
    for (int x = right.left(); x <= right.right(); ++x) beside += IsDark(Rgb(image, x, y));
  EXPECT_EQ(beside, 0);
}

TEST(CtxPhotoPainter, CrossColoursByMode) {
  PhotoScene scene;
  VxPointList& crosses = scene.Reseau()->GetCrossList();
  crosses.Find(8u)->SetFlag(1);
  struct Case {
    int mode;
    unsigned int id;
    const char* colour;  // "black", "red", "grey"
  };
  const Case cases[] = {
      {GlPhotoPainter::ModeSelectOneCross, 2, "black"},
      {GlPhotoPainter::ModeSelectOneCross, 8, "red"},
      {GlPhotoPainter::ModeSelectReseauCross, 8, "red"},
      // Mode 3: measured crosses (1 to 6) red, the others black.
      {GlPhotoPainter::ModeReseauMeasurement, 3, "red"},
      {GlPhotoPainter::ModeReseauMeasurement, 9, "black"},
      {GlPhotoPainter::ModeReseauMeasurement, 8, "black"},
      {GlPhotoPainter::ModeOrientMeasurement, 10, "grey"},
      {GlPhotoPainter::ModeVxspPlaneDef, 8, "grey"},
      {GlPhotoPainter::ModeMeasurement, 18, "grey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " cross " + std::to_string(c.id));
    crosses.Find(8u)->SetFlag(1);
    auto ctrl = ShowPhoto(scene, c.mode);
    const QImage image = gltest::Grab(*ctrl);
    const VxPoint* cross = crosses.Find(c.id);
    const QPoint at = PixelOf(*ctrl, cross->X, cross->Y, 0.2);
    const std::string colour = c.colour;
    auto matches = [&](QColor got) {
      if (colour == "red") return IsRedDominant(got);
      if (colour == "black") return IsDark(got);
      return std::abs(got.red() - 84) < 25 && std::abs(got.green() - got.red()) < 8;
    };
    // A pixel of the cross's lines next to its centre.
    int found = 0;
    const QRect r = Around(at, 2);
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) found += matches(Rgb(image, x, y));
    EXPECT_GT(found, 0);
  }
}

TEST(CtxPhotoPainter, NumbersBesideTheirCrosses) {
  PhotoScene scene;
  auto ctrl = ShowPhoto(scene, GlPhotoPainter::ModeSelectOneCross);
  const VxPoint* cross = scene.Reseau()->GetCrossList().Find(9u);
  auto numberPixels = [&](const QImage& image) {
    const QPoint at = PixelOf(*ctrl, cross->X + ctrl->m_MarkerSize / 2, cross->Y + ctrl->m_MarkerSize / 2, 0.2);
    return gltest::CountNear(image, QColor(0, 0, 0), 0, QRect(at.x(), at.y() - 14, 18, 14));
  };
  const int without = numberPixels(gltest::Grab(*ctrl));
  ctrl->SetNumberCross(1);
  const int all = numberPixels(gltest::Grab(*ctrl));
  EXPECT_GT(all, without + 5);
  // A selected cross is numbered without the switch.
  ctrl->SetNumberCross(0);
  scene.Reseau()->GetCrossList().Find(9u)->SetFlag(1);
  EXPECT_EQ(numberPixels(gltest::Grab(*ctrl)), all);
}

TEST(CtxPhotoPainter, ReseauVectorsWithAndWithoutALimit) {
  PhotoScene scene;
  auto ctrl = ShowPhoto(scene, GlPhotoPainter::ModeReseauMeasurement);
  // Residuals of crosses 1 to 6: (0.001 c, 0.002); lengths 0.0022 to 0.0063.
  const int all = gltest::CountNear(gltest::Grab(*ctrl), kVector, 1);
  EXPECT_GT(all, 20);
  ctrl->SetVectorLimit(0.004);
  const int some = gltest::CountNear(gltest::Grab(*ctrl), kVector, 1);
  EXPECT_GT(some, 0);
  EXPECT_LT(some, all);
  ctrl->SetVectorLimit(0.007);
  EXPECT_EQ(gltest::CountNear(gltest::Grab(*ctrl), kVector, 1), 0);
}

TEST(CtxPhotoPainter, ActiveRectificationsOverInactiveOnes) {
  PhotoScene scene;
  auto ctrl = ShowPhoto(scene, GlPhotoPainter::ModeMeasurement);
  ctrl->SetShowVxspPlanes(1);
  const QImage image = gltest::Grab(*ctrl);
  image.save(QDir::tempPath() + "/photo-rectifications.png");
  // Both bottom edges run along y = -6; from x = -5 to 0 they overlap.
  const QPoint both = PixelOf(*ctrl, -2.5, -6.0);
  EXPECT_TRUE(gltest::NearPixel(image, both.x(), both.y(), QColor(128, 0, 0)));
  const QPoint inactiveOnly = PixelOf(*ctrl, -6.5, -6.0);
  EXPECT_TRUE(gltest::NearPixel(image, inactiveOnly.x(), inactiveOnly.y(), QColor(217, 217, 217)));
  // The definition line's point numbers (" 1", " 2") beside its ends, in
  // the colour of the inactive rectification's lines.
  const QPoint end = PixelOf(*ctrl, -8.0 + ctrl->m_MarkerSize / 2, -6.0 + ctrl->m_MarkerSize / 2);
  EXPECT_GT(gltest::CountNear(image, QColor(217, 217, 217), 2, QRect(end.x(), end.y() - 14, 18, 14)), 3);
  // Hidden with the switch off.
  ctrl->SetShowVxspPlanes(0);
  const QImage off = gltest::Grab(*ctrl);
  EXPECT_FALSE(gltest::NearPixel(off, both.x(), both.y(), QColor(128, 0, 0)));
}

TEST(CtxPhotoPainter, ScaleBarWithItsLabel) {
  PhotoScene scene;
  gltest::App();
  auto ctrl = std::make_unique<PhotoCtrl>();
  ctrl->SetReseauList(&scene.reseaus);
  ctrl->SetPhoto(scene.photo.get());
  ctrl->SetModeMeasurement();
  ctrl->m_ZoomFactor = 0.6;
  ctrl->m_ShowVectorScale = 1;
  ctrl->resize(480, 360);
  ctrl->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
  const QImage image = gltest::Grab(*ctrl);
  image.save(QDir::tempPath() + "/photo-scalebar.png");
  // The longest residual is (0.006, 0.002) with the largest components:
  // 0.00632 rounded up to 0.007, drawn upwards from (-16.8, -9).
  const double top = -9.0 + 0.007 * ctrl->m_VectorScale;
  for (double y : {-8.5, (top - 9.0) / 2.0, top - 0.3}) {
    const QPoint at = PixelOf(*ctrl, -16.8, y);
    EXPECT_TRUE(gltest::NearPixel(image, at.x(), at.y(), kVector)) << y;
  }
  const QPoint above = PixelOf(*ctrl, -16.8, top + 0.5);
  EXPECT_FALSE(gltest::NearPixel(image, above.x(), above.y(), kVector));
  // The label "  7.00 µm" to the right of the start.
  const QPoint start = PixelOf(*ctrl, -16.8, -9.0);
  EXPECT_GT(gltest::CountNear(image, kVector, 1, QRect(start.x() + 4, start.y() - 14, 60, 14)), 10);
}

TEST(CtxPhotoPainter, APickPerMode) {
  struct Case {
    int mode;
    QPointF at;           // image coordinates clicked
    unsigned int picked;  // 0: nothing
  };
  // Cross 8 at (0, -2.5), cross 3 at (0, -7.5) with its measurement;
  // image measurement 32 at (0, 1); measurement 2 moved onto cross 7 at
  // (-5, -2.5).
  const Case cases[] = {
      {GlPhotoPainter::ModeSelectOneCross, {0, -2.5}, 8},  {GlPhotoPainter::ModeSelectReseauCross, {0, -2.5}, 8},
      {GlPhotoPainter::ModeReseauEditor, {0, -2.5}, 0},    {GlPhotoPainter::ModeReseauMeasurement, {0, -7.5}, 3},
      {GlPhotoPainter::ModeOrientMeasurement, {0, 1}, 32}, {GlPhotoPainter::ModeOrientMeasurement, {-5, -2.5}, 0},
      {GlPhotoPainter::ModeVxspPlaneDef, {0, -2.5}, 8},    {GlPhotoPainter::ModeVxspPlaneDef, {-8, 2}, 0},
      {GlPhotoPainter::ModeMeasurement, {-5, -2.5}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(c.at.x()) + ", " + std::to_string(c.at.y()));
    PhotoScene scene;
    VxPoint* moved = scene.photo->FindMeasure(2);
    moved->X = -5;
    moved->Y = -2.5;
    auto ctrl = ShowPhoto(scene, c.mode);
    // Vectors carry the first measurement's name and are hit wherever
    // they pass (also with no area); they are picked below.
    ctrl->m_ShowVectors = 0;
    if (c.mode == GlPhotoPainter::ModeVxspPlaneDef) ctrl->SetModeVxspPlaneDef(scene.photo->FirstVxspTrafo());
    gltest::Grab(*ctrl);
    const int hit = ctrl->GlDoSelect(PixelOf(*ctrl, c.at.x(), c.at.y()), false);
    EXPECT_EQ(hit != 0, c.picked != 0);
    EXPECT_EQ(ctrl->GetFirstSelectedId(), c.picked);
    if (c.picked) {
      EXPECT_EQ(ctrl->m_LastPickedName, static_cast<int>(c.picked));
    }
  }
  // A measurement vector is picked as its rectangle, under the first
  // measurement's name: the vector of measurement 6 from (-10, -2.5).
  PhotoScene scene;
  auto ctrl = ShowPhoto(scene, GlPhotoPainter::ModeMeasurement);
  const double s = ctrl->m_VectorScale;
  const QPoint inside = PixelOf(*ctrl, -10 + 0.006 * s * 0.6, -2.5 + 0.002 * s * 0.5);
  EXPECT_EQ(ctrl->GlDoSelect(inside, false), 1);
  EXPECT_EQ(ctrl->GetFirstSelectedId(), 1u);
  EXPECT_TRUE(scene.photo->FindMeasure(1)->IsFlagSet(1));
}
