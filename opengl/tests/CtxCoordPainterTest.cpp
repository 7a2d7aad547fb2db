// The coordinate painter under a real context, on the sample project: where
// points, stations, the box and clouds land and in which colours, large
// coordinates, picks, and the self-tuning of ellipsoids and clouds.
#include <GL/gl.h>

#include <QDir>
#include <QImage>
#include <QTransform>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "core/geometry/VxMatrix.h"
#include "opengl/tests/GlCoordTestSupport.h"

using gltest::CoordCtrl;
using gltest::Grab;
using gltest::Rgb;

namespace {

const QColor kWhite(255, 255, 255);

QPoint PixelOf(const GlCoordPainter& painter, double x, double y, double z) {
  const VxPoint3d c = painter.GlGetCenterPoint().Point();
  return gltest::WidgetPos(painter, x - c.x, y - c.y, z - c.z);
}

// Pixels in rect that differ from colour by more than tolerance.
int CountOther(const QImage& image, QColor colour, QRect rect, int tolerance = 3) {
  rect = rect.intersected(image.rect());
  return rect.width() * rect.height() - gltest::CountNear(image, colour, tolerance, rect);
}

QRect Around(QPoint p, int r) { return QRect(p.x() - r, p.y() - r, 2 * r + 1, 2 * r + 1); }

// An orthographic standard view fitted to the scene, with a frame drawn
// in it (so projections use its matrix): from above (x right, y up) or
// from the front (x right, z up).
void StandardView(CoordCtrl& ctrl, bool top) {
  Grab(ctrl);
  ctrl.GlMakeCurrent();
  ctrl.GlSetPerspective(0, 0);
  ctrl.GlLeaveCurrent();
  if (top)
    ctrl.Gl_XY_View(0, 0);
  else
    ctrl.Gl_XZ_View(0, 0);
  ctrl.Gl_ZoomAll(0, 0);
  Grab(ctrl);
}
void TopView(CoordCtrl& ctrl) { StandardView(ctrl, true); }

bool SameImage(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<size_t>(4 * a.width())) != 0) return false;
  return true;
}

// Copies of the sample's points, photos and clouds, moved by (dx, dy, dz).
struct MovedScene {
  MovedScene(VxProject& project, double dx, double dy, double dz)
      : points(*project.GetCooList()), photos(*project.GetPhotoList()) {
    for (VxPoint* p = points.First(); p; p = p->Next()) {
      p->X += dx;
      p->Y += dy;
      p->Z += dz;
    }
    for (VxPhoto* photo = photos.First(); photo; photo = photo->Next()) {
      double x = 0.0, y = 0.0, z = 0.0;
      photo->GetPosAOR(&x, &y, &z);
      photo->SetPosAOR(x + dx, y + dy, z + dz);
    }
    for (const VxPointCloud* source = project.GetPointCloudContainer().First(); source;
         source = static_cast<const VxPointCloud*>(source->Next())) {
      VxPointCloud* cloud = clouds.AddCloud();
      for (VxScanPoint3d p : source->Points()) {
        p.x += dx;
        p.y += dy;
        p.z += dz;
        cloud->AddPoint(p);
      }
      clouds.UpdateCenterAndBox(cloud);
    }
  }
  void Show(GlCoordPainter& painter) {
    painter.SetCooList(&points);
    painter.SetAorList(&photos);
    painter.SetPointCloud(&clouds);
  }

  VxPointList points;
  VxPhotoList photos;
  VxPointCloudContainer clouds;
};

}  // namespace

TEST(CtxCoordPainter, PointsAtTheirPixelsAndLabelsOnSelectedOnes) {
  auto project = gltest::LoadSample();
  auto ctrl = gltest::ShowCoordCtrl(400, 300);
  ctrl->SetCooList(project->GetCooList());
  TopView(*ctrl);
  const QImage plain = Grab(*ctrl);
  VxPointList& points = *project->GetCooList();
  for (const VxPoint* p = points.First(); p; p = p->Next()) {
    const QPoint at = PixelOf(*ctrl, p->X, p->Y, p->Z);
    SCOPED_TRACE(p->GetId());
    ASSERT_TRUE(plain.rect().contains(at));
    // A green cube or cross at the point (lit: green dominates).
    const QColor c = Rgb(plain, at.x(), at.y());
    EXPECT_NE(c, kWhite);
    EXPECT_GE(c.green(), c.red());
    EXPECT_GE(c.green(), c.blue());
  }
  // Background elsewhere: the corners of the window, away from the axis
  // symbol.
  EXPECT_EQ(CountOther(plain, kWhite, QRect(300, 0, 100, 20)), 0);

  // Selected points turn magenta and get their names, to the right of
  // and above the point.
  points.Find(4u)->SetFlag(1);
  points.Find(12u)->SetFlag(4);
  const QImage marked = Grab(*ctrl);
  const QPoint p4 = PixelOf(*ctrl, points.Find(4u)->X, points.Find(4u)->Y, points.Find(4u)->Z);
  const QColor c4 = Rgb(marked, p4.x(), p4.y());
  EXPECT_GT(c4.red(), c4.green());
  EXPECT_GT(c4.blue(), c4.green());
  auto labelPixels = [&](const QImage& image, const VxPoint& p) {
    const QPoint at = PixelOf(*ctrl, p.X, p.Y, p.Z);
    return gltest::CountNear(image, QColor(0, 0, 0), 0, QRect(at.x() + 1, at.y() - 14, 60, 13));
  };
  for (unsigned int id : {4u, 12u}) {
    SCOPED_TRACE(id);
    EXPECT_GT(labelPixels(marked, *points.Find(id)), labelPixels(plain, *points.Find(id)) + 10);
  }
  // Numbering labels every point.
  points.Find(4u)->ClearFlag(1);
  points.Find(12u)->ClearFlag(4);
  ctrl->NumberCoord(1);
  const QImage numbered = Grab(*ctrl);
  EXPECT_GT(labelPixels(numbered, *points.Find(9u)), labelPixels(plain, *points.Find(9u)) + 10);
}

TEST(CtxCoordPainter, StationsAsBoxes) {
  auto project = gltest::LoadSample();
  auto ctrl = gltest::ShowCoordCtrl(400, 300, [&](CoordCtrl& c) { gltest::ShowProject(c, *project); });
  const QImage image = Grab(*ctrl);
  image.save(QDir::tempPath() + "/stations.png");
  int stations = 0;
  for (const VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next(), ++stations) {
    double x, y, z;
    photo->GetPosAOR(&x, &y, &z);
    const QPoint at = PixelOf(*ctrl, x, y, z);
    SCOPED_TRACE(photo->GetId());
    // A red box around the projection centre.
    int red = 0;
    const QRect around = Around(at, 3).intersected(image.rect());
    for (int py = around.top(); py <= around.bottom(); ++py)
      for (int px = around.left(); px <= around.right(); ++px) {
        const QColor c = Rgb(image, px, py);
        red += c.red() > 40 && c.green() < c.red() / 2 && c.blue() < c.red() / 2;
      }
    EXPECT_GT(red, 5);
  }
  EXPECT_EQ(stations, 4);
  // Only selected photos: none selected, no station.
  ctrl->DisplayOnlySelAor(1);
  ctrl->SetPointCloud(nullptr);
  ctrl->SetCooList(nullptr);
  const QImage none = Grab(*ctrl);
  EXPECT_EQ(CountOther(none, kWhite, QRect(100, 0, 300, 240)), 0);
}

namespace {

// A thumbnail with four coloured quadrants, as its photo's view shows it.
QImage Quadrants() {
  QImage image(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool left = x < 32;
      const bool top = y < 24;
      image.setPixelColor(x, y, top ? (left ? Qt::red : Qt::green) : (left ? Qt::blue : Qt::yellow));
    }
  return image;
}

// turns counter-clockwise quarter turns.
QImage TurnCounterClockwise(const QImage& image, int turns) {
  return image.transformed(QTransform().rotate(-90.0 * turns));
}

// The colour a quadrant of the station shows: the quad's corner region
// (dx, dy = -1 or 1, y up) around the projection centre.
QColor QuadrantOf(const QImage& image, QPoint centre, int dx, int dy, int reach) {
  return Rgb(image, centre.x() + dx * reach, centre.y() - dy * reach);
}

}  // namespace

TEST(CtxCoordPainter, ThumbnailsShowTurnedPhotosUpright) {
  const QString shots = QDir::tempPath() + "/station-thumbnails";
  QDir().mkpath(shots);
  for (int rotation = 0; rotation < 4; ++rotation) {
    SCOPED_TRACE(rotation);
    // A camera held turned by rotation quarter turns about its axis,
    // looking straight down; the user turned its photo's view by the
    // same amount, so the view (and its thumbnail) shows the scene
    // upright.
    VxPhotoList photos;
    VxPhoto* photo = gltest::AddPhoto(photos, 5, 0, 0, 10, 24, 16);
    photo->SetRotation(rotation);
    VxMatrix r(3, 3);
    const double a = rotation * M_PI / 2.0;
    r[1][1] = std::cos(a);
    r[1][2] = -std::sin(a);
    r[2][1] = std::sin(a);
    r[2][2] = std::cos(a);
    r[3][3] = 1.0;
    photo->SetRotAOR(r);
    VxPointList points;
    gltest::AddPoint(points, 1, -10, -10, 0);
    gltest::AddPoint(points, 2, 10, 10, 0);
    auto ctrl = gltest::ShowCoordCtrl(300, 300);
    ctrl->SetAorList(&photos);
    ctrl->SetCooList(&points);
    ctrl->GetCoordDisplay().m_Show = 0;
    TopView(*ctrl);
    ctrl->GetAorDisplay().m_Size = 1.0;

    auto render = [&](int turns) {
      ctrl->GlMakeCurrent();
      ctrl->GetTextureManager().ClearTextures();
      ctrl->GetTextureManager().AddTextureAsMipmap(5, TurnCounterClockwise(Quadrants(), turns));
      ctrl->GlLeaveCurrent();
      return Grab(*ctrl);
    };
    const QImage image = render(GlCoordPainter::ThumbnailQuarterTurns(rotation));
    image.save(QString("%1/rotation-%2.png").arg(shots).arg(rotation));
    // The quad is 2L x 2K = 9.6 x 6.4 units (turned with the camera);
    // its quadrants at 2 units from the centre.
    const QPoint centre = PixelOf(*ctrl, 0, 0, 10);
    const int reach = static_cast<int>(std::lround(ctrl->GlGetNumberOfPixel(2.0)));
    ASSERT_GT(reach, 10);
    EXPECT_EQ(QuadrantOf(image, centre, -1, 1, reach), QColor(Qt::red));
    EXPECT_EQ(QuadrantOf(image, centre, 1, 1, reach), QColor(Qt::green));
    EXPECT_EQ(QuadrantOf(image, centre, -1, -1, reach), QColor(Qt::blue));
    EXPECT_EQ(QuadrantOf(image, centre, 1, -1, reach), QColor(Qt::yellow));
    // No dark seam along the edges of an image whose sides are not
    // powers of two.
    EXPECT_EQ(gltest::CountNear(image, QColor(0, 0, 0), 60, QRect(0, 0, 300, 200)), 0);

    // The rule n = 0 for r = 0, else (r + 2) mod 4 agrees except for a
    // half turn, which it shows upside down.
    const int older = rotation == 0 ? 0 : (rotation + 2) % 4;
    const QImage byOlderRule = render(older);
    const bool upright = QuadrantOf(byOlderRule, centre, -1, 1, reach) == QColor(Qt::red);
    EXPECT_EQ(upright, rotation != 2);
  }
}

TEST(CtxCoordPainter, BoundingBoxWithItsDimensions) {
  auto project = gltest::LoadSample();
  auto ctrl = gltest::ShowCoordCtrl(400, 300);
  ctrl->SetCooList(project->GetCooList());
  ctrl->GetCoordDisplay().m_Show = 1;
  TopView(*ctrl);
  ctrl->AktView().m_Scale *= 0.7;
  const QImage without = Grab(*ctrl);
  ctrl->ToggleBoundingBox();
  const QImage with = Grab(*ctrl);
  const VxBoundingBox3d& box = ctrl->GetPointsBox();
  ASSERT_TRUE(box.IsValid());
  EXPECT_NEAR(box.GetXSize(), 10.0, 1e-9);
  EXPECT_NEAR(box.GetYSize(), 1.05, 1e-9);
  EXPECT_NEAR(box.GetZSize(), 6.8, 1e-9);
  const QColor boxColour(0, 128, 0);
  // The edges: the corners of the box in box colour.
  for (const VxPoint3d corner :
       {VxPoint3d(box.Xmin(), box.Ymin(), box.Zmax()), VxPoint3d(box.Xmax(), box.Ymax(), box.Zmax())}) {
    const QPoint at = PixelOf(*ctrl, corner.x, corner.y, corner.z);
    EXPECT_GT(gltest::CountNear(with, boxColour, 1, Around(at, 2)), 0);
  }
  // The three dimensions, "10.00", "1.05" and "6.80", in the label colour
  // to the right of and above their places.
  const double h = std::sqrt(10.0 * 10.0 + 1.05 * 1.05 + 6.8 * 6.8);
  const VxPoint3d places[] = {
      {(box.Xmin() + box.Xmax()) / 2, box.Ymin() - h / 50, box.Zmin()},
      {box.Xmax() + h / 50, (box.Ymin() + box.Ymax()) / 2, box.Zmin()},
      {box.Xmax() + h / 50, box.Ymax(), (box.Zmin() + box.Zmax()) / 2},
  };
  for (const VxPoint3d& place : places) {
    const QPoint at = PixelOf(*ctrl, place.x, place.y, place.z);
    const QRect text(at.x() + 1, at.y() - 13, 36, 12);
    EXPECT_GT(gltest::CountNear(with, boxColour, 1, text), gltest::CountNear(without, boxColour, 1, text) + 10);
  }
}

TEST(CtxCoordPainter, CloudPointsInTheirColours) {
  auto project = gltest::LoadSample();
  auto ctrl = gltest::ShowCoordCtrl(400, 300);
  VxPointCloudContainer& clouds = project->GetPointCloudContainer();
  ASSERT_EQ(clouds.Size(), 300u);
  ctrl->SetPointCloud(&clouds);
  StandardView(*ctrl, false);
  const QImage image = Grab(*ctrl);
  image.save(QDir::tempPath() + "/cloud.png");
  int matching = 0;
  int points = 0;
  for (const VxScanPoint3d& p : clouds.First()->Points()) {
    const QPoint at = PixelOf(*ctrl, p.x, p.y, p.z);
    const QColor expected(GlColorByte(p.GetRed()), GlColorByte(p.GetGreen()), GlColorByte(p.GetBlue()));
    matching += gltest::NearPixel(image, at.x(), at.y(), expected);
    ++points;
  }
  // Points hiding one another aside, each shows its colour.
  EXPECT_GT(matching, points * 9 / 10);
  EXPECT_EQ(ctrl->GetCloudBuffers().Vertices(clouds.First()), 300u);
  EXPECT_LE(ctrl->GetCloudBuffers().Bytes(), 16u * 300u);

  // A point of bytes (255, 128, 0) shows (254, 128, 0), as 255 / 256 does.
  VxPointCloudContainer one;
  VxPointCloud* cloud = one.AddCloud();
  VxScanPoint3d p(0, 0, 0, 0);
  p.SetColor(0x0080FF);
  cloud->AddPoint(p);
  cloud->AddPoint(VxScanPoint3d(10, 10, 0, 0x00FFFFFF));
  one.UpdateCenterAndBox(cloud);
  ctrl->SetPointCloud(&one);
  ctrl->CalcBoundingBoxCenterAndObjectSizes();
  ctrl->Gl_ZoomAll(0, 0);
  ctrl->GetCoordDisplay().m_Width = 3.0;
  const QImage single = Grab(*ctrl);
  const QPoint at = PixelOf(*ctrl, 0, 0, 0);
  EXPECT_EQ(Rgb(single, at.x(), at.y()), QColor(254, 128, 0));

  // Intensity and the per-cloud tint: the colour mode is the cloud's.
  p.SetIntensity(200);
  cloud->Points()[0] = p;
  cloud->SetColorMode(1);
  EXPECT_EQ(Rgb(Grab(*ctrl), at.x(), at.y()), QColor(199, 199, 199));
  cloud->SetColorMode(2);
  // Cloud id 1: (e, e, d) with e = 1/16, d = intensity / 256.
  EXPECT_EQ(Rgb(Grab(*ctrl), at.x(), at.y()), QColor(16, 16, 199));
}

TEST(CtxCoordPainter, LargeCoordinatesNaNPointsAndTheEmptyPainter) {
  auto project = gltest::LoadSample();
  auto render = [&](double dx, double dy, double dz, bool nanPoint) {
    MovedScene scene(*project, dx, dy, dz);
    if (nanPoint) {
      auto* p = new VxPoint(99, std::numeric_limits<double>::quiet_NaN(), 2000, 400);
      scene.points.Insert(scene.points.Find(6u), p);
      p->SetFlag(1);
    }
    auto ctrl = gltest::ShowCoordCtrl(400, 300, [&](CoordCtrl& c) { scene.Show(c); });
    ctrl->ToggleBoundingBox();
    ctrl->NumberCoord(1);
    return Grab(*ctrl);
  };
  const QImage here = render(0, 0, 0, false);
  const QImage far = render(5e6, 5e6, 300, false);
  EXPECT_TRUE(SameImage(here, far));
  EXPECT_TRUE(SameImage(here, render(0, 0, 0, true)));

  auto empty = gltest::ShowCoordCtrl(400, 300);
  const QImage image = Grab(*empty);
  // The axis symbol in the lower left fifth, nothing else.
  const QRect corner(0, 300 - 60, 80, 60);
  EXPECT_GT(CountOther(image, kWhite, corner), 20);
  EXPECT_EQ(CountOther(image, kWhite, image.rect()), CountOther(image, kWhite, corner));
}

TEST(CtxCoordPainter, ClicksAndRectanglesSelect) {
  auto project = gltest::LoadSample();
  MovedScene scene(*project, 0, 0, 0);
  // A second, inactive copy of the scan.
  VxPointCloud* inactive = scene.clouds.AddCloud();
  inactive->Insert(scene.clouds.First());
  inactive->ClearFlag(2);
  auto ctrl = gltest::ShowCoordCtrl(400, 300);
  ctrl->SetCooList(&scene.points);
  ctrl->SetPointCloud(&scene.clouds);
  TopView(*ctrl);
  Grab(*ctrl);
  VxPoint* balcony = scene.points.Find(9u);
  const QPoint at = PixelOf(*ctrl, balcony->X, balcony->Y, balcony->Z);
  QTest::mouseClick(ctrl.get(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(balcony->IsFlagSet(1));
  EXPECT_EQ(ctrl->m_Hooks.cooClicked, std::vector<unsigned int>{9});
  QTest::mouseClick(ctrl.get(), Qt::LeftButton, {}, at);
  EXPECT_FALSE(balcony->IsFlagSet(1));
  // Clicking cloud points picks nothing.
  for (const VxScanPoint3d& p : scene.clouds.First()->Points()) EXPECT_FALSE(p.IsSelected());

  // A rectangle over the left half of the façade.
  Grab(*ctrl);
  const QPoint a = PixelOf(*ctrl, 999.5, 2001, 0);
  const QPoint b = PixelOf(*ctrl, 1005.2, 1999, 0);
  QTest::mouseClick(ctrl.get(), Qt::LeftButton, Qt::ShiftModifier, a);
  QTest::mouseClick(ctrl.get(), Qt::LeftButton, {}, b);
  for (const VxPoint* p = scene.points.First(); p; p = p->Next())
    EXPECT_EQ(p->IsFlagSet(1) != 0, p->X < 1005.2) << p->GetId();
  int selected = 0;
  for (const VxScanPoint3d& p : scene.clouds.First()->Points()) {
    EXPECT_EQ(p.IsSelected(), p.x > 999.5 && p.x < 1005.2 && p.y > 1999 && p.y < 2001);
    selected += p.IsSelected();
  }
  EXPECT_GT(selected, 10);
  for (const VxScanPoint3d& p : inactive->Points()) EXPECT_FALSE(p.IsSelected());
  // Selected cloud points show the selected colour.
  const VxScanPoint3d* chosen = nullptr;
  for (const VxScanPoint3d& p : scene.clouds.First()->Points())
    if (p.IsSelected()) chosen = &p;
  ASSERT_NE(chosen, nullptr);
  const QImage image = Grab(*ctrl);
  const QPoint c = PixelOf(*ctrl, chosen->x, chosen->y, chosen->z);
  EXPECT_TRUE(gltest::NearPixel(image, c.x(), c.y(), QColor(255, 0, 255)));
}

TEST(CtxCoordPainter, EllipsoidSegmentsFollowTheTime) {
  VxPointList points;
  for (int i = 0; i < 3; ++i) {
    VxPoint* p = gltest::AddPoint(points, i + 1, i, 0, 0);
    p->Dx = p->Dy = p->Dz = 0.01;
  }
  auto ctrl = gltest::ShowCoordCtrl(200, 150);
  ctrl->SetCooList(&points);
  ctrl->SetShowVectors(1);
  struct Case {
    double step;
    int before;
    int after;
  };
  for (const Case& c : {Case{0.1, 12, 11}, Case{0.1, 3, 3}, Case{0.001, 24, 24}, Case{0.001, 12, 13}}) {
    gltest::SteppingClock clock(c.step);
    ctrl->SetEllipseSegments(c.before);
    Grab(*ctrl);
    EXPECT_EQ(ctrl->GetEllipseSegments(), c.after) << c.step << " " << c.before;
  }
}

TEST(CtxCoordPainter, DisplacementLinesAgainstEllipsoids) {
  VxPointList points;
  VxPoint* p = gltest::AddPoint(points, 1, 0, 0, 0);
  gltest::AddPoint(points, 2, -10, -10, 0);
  gltest::AddPoint(points, 3, 10, 10, 0);
  p->Dx = 0.2;
  auto ctrl = gltest::ShowCoordCtrl(300, 300);
  ctrl->SetCooList(&points);
  ctrl->SetShowVectors(1);
  TopView(*ctrl);
  const QColor vector(128, 128, 255);
  const QPoint at = PixelOf(*ctrl, 0, 0, 0);
  const int size = static_cast<int>(ctrl->GlGetNumberOfPixel(ctrl->GetCoordDisplay().m_Size));
  auto sides = [&](const QImage& image) {
    const QRect right(at.x() + size, at.y() - 2, 40, 5);
    const QRect left(at.x() - size - 40, at.y() - 2, 40, 5);
    return std::pair{gltest::CountNear(image, vector, 1, left), gltest::CountNear(image, vector, 1, right)};
  };
  // Accuracies: an ellipse around the point, on both sides (dx is the
  // largest component, so the glyph reaches 2.5 marker sizes).
  gltest::SteppingClock clock(0.001);
  auto [left, right] = sides(Grab(*ctrl));
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  // One negative component anywhere: displacement lines, only towards +x
  // (ten marker sizes long).
  points.Find(2u)->Dz = -0.001;
  std::tie(left, right) = sides(Grab(*ctrl));
  EXPECT_EQ(left, 0);
  EXPECT_GT(right, 20);
}

TEST(CtxCoordPainter, CloudDecimation) {
  VxPointCloudContainer clouds;
  VxPointCloud* cloud = clouds.AddCloud();
  for (int i = 0; i < 10; ++i) cloud->AddPoint(VxScanPoint3d(i, 0, 0, 0x0000FF));
  clouds.UpdateCenterAndBox(cloud);
  auto ctrl = gltest::ShowCoordCtrl(300, 200);
  ctrl->SetPointCloud(&clouds);
  ctrl->GetCoordDisplay().m_Width = 3.0;
  gltest::SteppingClock fast(0.001);
  TopView(*ctrl);
  ctrl->SetCloudDecimation(2);
  const QImage image = Grab(*ctrl);
  std::vector<int> drawn;
  for (int i = 0; i < 10; ++i) {
    const QPoint at = PixelOf(*ctrl, i, 0, 0);
    if (Rgb(image, at.x(), at.y()) == QColor(254, 0, 0)) drawn.push_back(i);
  }
  EXPECT_EQ(drawn, (std::vector<int>{2, 5, 8}));
  EXPECT_EQ(ctrl->GetCloudDecimation(), 2);
  EXPECT_EQ(ctrl->m_FullRenderRequest, 0);

  // A slow frame thins out and asks for a full frame; preparing one
  // brings every point back.
  {
    gltest::SteppingClock slow(0.5);
    ctrl->SetCloudDecimation(0);
    Grab(*ctrl);
  }
  EXPECT_GT(ctrl->GetCloudDecimation(), 0);
  EXPECT_EQ(ctrl->m_FullRenderRequest, 1);
  ctrl->GlPrepareFullRender();
  EXPECT_EQ(ctrl->GetCloudDecimation(), 0);
}

TEST(CtxCoordPainter, ThinnedCloudGetsEveryPointBackWhenIdle) {
  VxPointCloudContainer clouds;
  VxPointCloud* cloud = clouds.AddCloud();
  for (int i = 0; i < 10; ++i) cloud->AddPoint(VxScanPoint3d(i, 0, 0, 0x0000FF));
  clouds.UpdateCenterAndBox(cloud);
  auto ctrl = gltest::ShowCoordCtrl(300, 200);
  ctrl->SetPointCloud(&clouds);
  ctrl->GetCoordDisplay().m_Width = 3.0;
  gltest::SteppingClock fast(0.001);
  TopView(*ctrl);
  const auto drawn = [&](const QImage& image) {
    int n = 0;
    for (int i = 0; i < 10; ++i) {
      const QPoint at = PixelOf(*ctrl, i, 0, 0);
      n += Rgb(image, at.x(), at.y()) == QColor(254, 0, 0) ? 1 : 0;
    }
    return n;
  };
  const auto slowFrames = [&](int count) {
    gltest::SteppingClock slow(0.5);
    for (int i = 0; i < count; ++i) Grab(*ctrl);
  };
  // After slow frames, an idle frame of the control draws every point
  // again, also after twenty of them.
  slowFrames(1);
  EXPECT_GT(ctrl->GetCloudDecimation(), 0);
  EXPECT_EQ(drawn(Grab(*ctrl)), 10);
  slowFrames(20);
  EXPECT_EQ(drawn(Grab(*ctrl)), 10);
  EXPECT_EQ(ctrl->GetCloudDecimation(), 0);
  // A copy to the clipboard holds every point.
  slowFrames(3);
  const QImage copy = ctrl->GlFrameImage();
  int copied = 0;
  for (int i = 0; i < 10; ++i) {
    const QPoint at = PixelOf(*ctrl, i, 0, 0);
    copied += QColor(copy.pixel(at)) == QColor(254, 0, 0) ? 1 : 0;
  }
  EXPECT_EQ(copied, 10);
}

TEST(CtxCoordPainter, ListDestroyedWithAnUpdatePending) {
  auto ctrl = gltest::ShowCoordCtrl(200, 150);
  auto points = std::make_unique<VxPointList>();
  auto clouds = std::make_unique<VxPointCloudContainer>();
  gltest::AddPoint(*points, 1, 0, 0, 0);
  gltest::AddPoint(*points, 2, 1, 1, 1);
  clouds->AddCloud()->AddPoint(VxScanPoint3d(0, 0, 0, 0xFF));
  ctrl->SetCooList(points.get());
  ctrl->SetPointCloud(clouds.get());
  Grab(*ctrl);
  EXPECT_EQ(ctrl->GetCloudBuffers().Vertices(clouds->First()), 1u);
  // A change asks for a frame; the lists die before it comes.
  gltest::AddPoint(*points, 3, 2, 2, 2);
  clouds->First()->NotifyChanged(nullptr, nullptr);
  points.reset();
  clouds.reset();
  QApplication::processEvents();
  Grab(*ctrl);
  EXPECT_EQ(ctrl->GetCooList(), nullptr);
  EXPECT_EQ(ctrl->GetPointCloud(), nullptr);
  EXPECT_EQ(ctrl->GetCloudBuffers().Bytes(), 0u);
}
