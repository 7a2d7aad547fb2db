// The drawers of regions of interest, feature points, targets and the dense
// measurement, the fixed order of a photo's overlays, and one render per
// overlay kind through the Qt painter.

#include "OverlayFixtures.h"
#include "gui/images/overlays/QtOverlayPainter.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/images/overlays/VxAttributeImageRubberband.h"
#include "gui/images/overlays/VxOverlayDrawers.h"
#include "gui/images/overlays/VxOverlayTransform.h"
#include "gui/images/overlays/VxPhotoOverlays.h"
#include "gui/testsupport/VxRecordingPainter.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/overlays/VxAttributeHoughElements.h"
#include "imaging/overlays/VxAttributeRegionsOfInterest.h"
#include "match/dense/VxAttributeHdMeasure.h"
#include "match/features/VxAttributeImgFeature.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

using namespace overlay_test;

namespace {

// Maps (x, y) to (z · x, z · (height - y)), turning rows upside down. It takes any factor, such as
// 3, whereas VxOverlayMatrix works from a zoom level. With z = 3 and height 100, (10.5, 20.5)
// becomes (31.5, 238.5).
VxMatrix ScaleMatrix(double z, int height) {
  const double v[9] = {z, 0, 0, 0, -z, z * height, 0, 0, 1};
  return VxMatrix(v, 3, 3);
}

// Dx and Dy hold the opposite corner as absolute image coordinates in millimetres, not a width and
// height. Flag 1 marks the region as selected.
VxPoint Region(unsigned int id, double x1, double y1, double x2, double y2, bool selected = false) {
  VxPoint r(id, x1, y1);
  r.Dx = x2;
  r.Dy = y2;
  if (selected) r.SetFlag(1);
  return r;
}

// Only the position is set; the other members keep their defaults, so a link has to be added by
// hand.
KeypointN Keypoint(double x, double y) {
  KeypointN kp;
  kp.m_X = x;
  kp.m_Y = y;
  return kp;
}

}  // namespace

TEST(OverlayRegions, OnlyCompleteRegionsAreDrawnSelectedInGreen) {
  auto photo = MakeTestPhoto();
  int redraws = 0;
  CountRedraws(*photo, &redraws);
  // The attribute is what watches the region list. Without it the additions below would cause no
  // repaints.
  ASSERT_NE(FindOrCreateAttributeRegionsOfInterest(photo.get()), nullptr);
  VxPointList* regions = photo->GetRegionsOfInterest();
  regions->Add(Region(1, 1, 2, 0, 0));  // first corner only
  regions->Add(Region(2, 1, 2, 5, 0));  // dy 0
  regions->Add(Region(3, 1, 2, 0, 5));  // dx 0
  regions->Add(Region(4, -9, -4, -4, -1, true));
  // The same rectangle as region 4 with its corners swapped: the order of the corners must not
  // matter.
  regions->Add(Region(5, -4, -1, -9, -4));
  EXPECT_EQ(redraws, 5);  // every change repaints the windows

  VxRecordingPainter painter;
  VxDrawRegionsOfInterest(painter, VxOverlayMatrix(0, 100), *photo);
  const auto figures = painter.Of(VxRecordedFigure::Polyline);
  // Regions 1 to 3 each have a zero in the second corner, which marks them as unfinished, so only
  // 4 and 5 remain.
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[0].colour, RGB(16, 255, 16));
  EXPECT_EQ(figures[1].colour, RGB(255, 16, 16));
  // Corner (-9, -4) mm is pixel (10, 10) and device row 100 - 10 = 90; (-4, -1) mm is pixel (60,
  // 40) and row 60. The first point is repeated to close the outline.
  EXPECT_EQ(figures[0].points, (std::vector<VxDevicePoint>{{10, 90}, {60, 90}, {60, 60}, {10, 60}, {10, 90}}));
  // Partly outside the image: drawn as it is, the painter clips.
  regions->Add(Region(6, -12, -6, 0, 0));

  DeleteAttributeRegionsOfInterest(photo.get());
  EXPECT_EQ(FindAttributeRegionsOfInterest(photo.get()), nullptr);
  // Deleting the attribute ends the watching only; the regions belong to the photo and stay.
  EXPECT_EQ(regions->Count(), 6);
  regions->Add(Region(7, 1, 1, 2, 2));
  // Five additions at first and region 6 make six; region 7 came after the attribute was gone.
  EXPECT_EQ(redraws, 6);  // no longer observed
}

TEST(OverlayFeatures, DotsAndCirclesByLevelAndZoom) {
  VxImgFeatures features;
  // Level 2 is filled before level 0, yet the dots come out with level 0 first, so drawing goes by
  // level.
  features.GetLevel(2).push_back(Keypoint(30.5, 60.5));
  features.GetLevel(0).push_back(Keypoint(10.5, 20.5));
  features.GetLevel(0).push_back(Keypoint(30.5, 60.5));
  // The link points into the level's own storage, so it is set after the last push_back, which
  // could move the elements.
  features.GetLevel(0)[1].m_PowerPoint = &features.GetLevel(2)[0];
  struct Case {
    double z;
    // The base size is 2 · z but never less than 2: z = 3 gives 6, z = 0.5 still 2.
    int base;
  } cases[] = {{0.5, 2}, {1, 2}, {3, 6}};
  for (const Case& c : cases) {
    VxRecordingPainter painter;
    VxDrawImageFeatures(painter, ScaleMatrix(c.z, 100), features);
    const auto dots = painter.Of(VxRecordedFigure::Dot);
    ASSERT_EQ(dots.size(), 3u);
    // Level 0 dots are three times as wide as those of level 2, for example 6 against 2 at z = 1.
    EXPECT_EQ(dots[0].width, 3 * c.base);
    EXPECT_EQ(dots[0].colour, RGB(255, 0, 128));
    // The cast drops the fraction: at z = 3, 31.5 and 238.5 become 31 and 238.
    EXPECT_EQ(dots[0].points[0], (VxDevicePoint{int(10.5 * c.z), int((100 - 20.5) * c.z)}));
    EXPECT_EQ(dots[2].width, c.base);
    EXPECT_EQ(dots[2].colour, RGB(0, 255, 128));
    const auto circles = painter.Of(VxRecordedFigure::Ellipse);
    ASSERT_EQ(circles.size(), 1u);  // only the linked keypoint
    // The circle's radius is six base sizes, so its box is 24 wide at z = 1 and 72 at z = 3, while
    // its pen stays at 1.
    EXPECT_EQ(circles[0].points[1].x - circles[0].points[0].x, 2 * 6 * c.base);
    EXPECT_EQ(circles[0].width, 1);
  }
  VxImgFeatures_NoDesc plain;
  plain.GetLevel(1).push_back({});
  VxRecordingPainter painter;
  VxDrawImageFeatures(painter, ScaleMatrix(1, 100), plain);
  // A single figure means that the unlinked keypoint gets its dot and no circle.
  ASSERT_EQ(painter.figures.size(), 1u);
  EXPECT_EQ(painter.figures[0].colour, RGB(128, 128, 255));
}

TEST(OverlayTargets, CirclesAndEllipses) {
  auto photo = MakeTestPhoto();
  VxAttributeHoughElements* targets = VxAttributeHoughElements::FindOrCreate(photo.get());
  VxPoint target(3, 50, 50);
  // Dx and Dy are full axis lengths and Dz the rotation in degrees. Turned by 90, the long axis
  // stands upright, so the outline is 10 wide and 20 high.
  target.Dx = 20;
  target.Dy = 10;
  target.Dz = 90;
  targets->GetUnidentified().Add(target);
  targets->GetIdentified().Add(VxPoint(4, 20, 20));

  RecordingSnapSink sink;
  VxRecordingPainter painter;
  VxDrawHoughElements(painter, ScaleMatrix(1, 100), *targets, true, true);
  EXPECT_EQ(sink.offers.size(), 2u);
  // The unidentified target was added first, so the order comes from the drawer and not from
  // insertion.
  EXPECT_EQ(std::get<0>(sink.offers[0]), 4u);  // identified targets first
  const auto circles = painter.Of(VxRecordedFigure::Ellipse);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[0].colour, RGB(255, 215, 0));
  EXPECT_EQ(circles[1].colour, RGB(255, 135, 128));
  // The circle form ignores the target's axes of 20 and 10 and uses a fixed radius of 4.
  EXPECT_EQ(circles[1].points[1].x - circles[1].points[0].x, 8);

  // Width and height of a figure, taken from its extreme points because an outline's samples have
  // no fixed corner order.
  auto extent = [](const VxRecordedFigure& f) {
    auto [xmin, xmax] = std::minmax_element(f.points.begin(), f.points.end(), [](auto a, auto b) { return a.x < b.x; });
    auto [ymin, ymax] = std::minmax_element(f.points.begin(), f.points.end(), [](auto a, auto b) { return a.y < b.y; });
    return std::pair(xmax->x - xmin->x, ymax->y - ymin->y);
  };
  struct Case {
    int fine;
    double z;
    std::size_t samples;
    // Fine outlines shrink with the zoom, to 5 × 10 at z = 0.5, while coarse ones keep their full
    // size there. The sample counts are 36 or 120 steps plus the closing point.
    std::pair<int, int> size;
  } cases[] = {{0, 1, 37, {10, 20}}, {1, 1, 121, {10, 20}}, {1, 0.5, 121, {5, 10}}, {0, 0.5, 37, {10, 20}}};
  for (const Case& c : cases) {
    targets->SetFine(c.fine);
    VxRecordingPainter p;
    VxDrawHoughElements(p, ScaleMatrix(c.z, 100), *targets, false, true);
    const auto outlines = p.Of(VxRecordedFigure::Polyline);
    ASSERT_EQ(outlines.size(), 2u);
    // Index 1 is the unidentified target, the one that was given axes; identified targets are
    // drawn ahead of it.
    EXPECT_EQ(outlines[1].points.size(), c.samples);
    EXPECT_EQ(outlines[1].points.front(), outlines[1].points.back());
    EXPECT_EQ(extent(outlines[1]), c.size) << c.fine << " " << c.z;
    // The fine setting also switches the colour, not just the sampling.
    EXPECT_EQ(outlines[1].colour, c.fine ? RGB(235, 16, 31) : RGB(255, 135, 128));
  }
}

TEST(OverlayDense, MarksWithRowsFromTheTop) {
  VxAttributeHdMeasure dense;
  VexaDenseDescriptors& d = dense.GetDescriptors();
  // The first two moments are coordinate sums over the pixels, so the centre is 40 / 4 = 10 and
  // 120 / 4 = 30.
  const double moments4[5] = {4 * 10.0, 4 * 30.0, 0, 0, 0};  // centre (10, 30), 4 pixels
  d.GetMSR4().emplace_back(1, 4, moments4, 0.0);
  d.GetMSR4().emplace_back(1, 0, moments4, 0.0);  // no pixels: no centre
  // Here the centre is 100 / 2 = 50 and 40 / 2 = 20.
  const double moments8[5] = {2 * 50.0, 2 * 20.0, 0, 0, 0};
  d.GetMSR8().emplace_back(1, 2, moments8, 0.0);
  d.GetCorners().emplace_back(70.0, 80.0);
  VxRecordingPainter painter;
  // Image of 100 rows: a mark at row 30 from the top lies at y = 70.
  VxDrawHdMeasure(painter, ScaleMatrix(1, 100), dense, 100);
  const auto dots = painter.Of(VxRecordedFigure::Dot);
  ASSERT_EQ(dots.size(), 2u);
  // The rows are flipped twice: row 30 becomes y = 100 - 30 = 70, and the matrix turns that back
  // into device row 30. A mark therefore appears at its stored row.
  EXPECT_EQ(dots[0].points[0], (VxDevicePoint{10, 30}));
  EXPECT_EQ(dots[0].colour, RGB(255, 255, 16));
  EXPECT_EQ(dots[0].width, 2);
  EXPECT_EQ(dots[1].points[0], (VxDevicePoint{50, 20}));
  EXPECT_EQ(dots[1].colour, RGB(255, 153, 51));
  const auto squares = painter.Of(VxRecordedFigure::Rectangle);
  ASSERT_EQ(squares.size(), 1u);
  // The square reaches 2 pixels to each side of the corner at (70, 80).
  EXPECT_EQ(squares[0].points, (std::vector<VxDevicePoint>{{68, 78}, {72, 82}}));
  EXPECT_EQ(squares[0].colour, RGB(221, 0, 0));
}

TEST(OverlayOrder, PhotoOverlaysInTheViewsOrder) {
  auto photo = MakeTestPhoto();
  // One overlay of each kind is put on the photo, each with its own colour, so that the colour
  // sequence shows the drawing order.
  VxAttributeDrawItem::FindOrCreate(photo.get())
      ->ImageMeasurements()
      .Add(new VxDrawItemSymbol(1, 5, 5, VxDrawStyles::ImageMeasurement()), 1);
  photo->AddAttribute(new VxAttributeImgFeature());
  VxAttributeImgFeature::Find(photo.get())->GetFeatures().GetLevel(2).push_back(Keypoint(1, 1));
  VxAttributeHoughElements::FindOrCreate(photo.get())->GetIdentified().Add(VxPoint(1, 5, 5));
  FindOrCreateAttributeRegionsOfInterest(photo.get());
  photo->GetRegionsOfInterest()->Add(Region(1, -9, -4, -4, -1));
  VxAttributeHdMeasure::Create(photo.get())->GetDescriptors().GetCorners().emplace_back(3.0, 3.0);
  auto* band = new VxAttributeImageRubberband();
  photo->AddAttribute(band);
  band->SetStart(VxPoint(0, -9, -4));

  std::vector<COLORREF> cad;
  VxPhotoOverlayOptions options;
  // The hook draws one dot in a colour that no other overlay here uses, which marks its place in
  // the sequence.
  options.drawCadSuperimposition = [](VxOverlayPainter& p, const VxMatrix&, VxPhoto&) {
    p.SetPen(RGB(1, 2, 3), 1);
    p.Dot({0, 0});
  };
  VxRecordingPainter painter;
  DrawPhotoAttributes(painter, photo.get(), VxOverlayMatrix(0, 100), options);
  std::vector<COLORREF> order;
  for (const VxRecordedFigure& f : painter.figures) {
    // Runs of one colour are merged and labels skipped, so that a kind drawn with several figures
    // counts once.
    if (f.kind != VxRecordedFigure::Text && (order.empty() || order.back() != f.colour)) order.push_back(f.colour);
  }
  // Without a decoded image the dense measurement is not drawn.
  EXPECT_EQ(order,
            (std::vector<COLORREF>{RGB(0, 255, 0), RGB(1, 2, 3), RGB(0, 255, 128), RGB(255, 215, 0), RGB(255, 16, 16),
                                   VxAttributeImageRubberband::kOutlineColour, VxAttributeImageRubberband::kColour}));

  // The photo now gets a 200 × 100 image, which is what the dense measurement was waiting for.
  auto* image = new VxAttributeImage();
  image->SetImage(new VexaGmImage(GearRect(0, 0, 200, 100)));
  photo->GetAttributeList()->Add2(image);
  VxRecordingPainter withImage;
  DrawPhotoAttributes(withImage, photo.get(), VxOverlayMatrix(0, 100));
  // The region is recorded as a polyline, so the only rectangle is the square of the dense corner.
  EXPECT_EQ(withImage.Of(VxRecordedFigure::Rectangle).size(), 1u);
  VxRecordingPainter none;
  // A null photo is accepted and draws nothing.
  DrawPhotoAttributes(none, nullptr, VxOverlayMatrix(0, 100));
  EXPECT_TRUE(none.figures.empty());
}

// One render per overlay kind: colours reach the pixels and the figures
// land where the matrix puts them.
TEST(OverlayRender, QtPainterPutsEachKindAtItsPixels) {
  QImage image(200, 100, QImage::Format_RGB32);
  // Every render starts from a black image, so a non-zero pixel can come only from the current
  // figure. The QPainter ends with the lambda, before any pixel is read.
  auto render = [&](const std::function<void(VxOverlayPainter&)>& draw, bool printing = false) {
    image.fill(Qt::black);
    QPainter qp(&image);
    QtOverlayPainter painter(qp, printing);
    draw(painter);
  };
  // The mask removes the alpha byte, which an RGB32 image reports as 255; the expected colours are
  // masked the same way.
  auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; };
  const QRgb green = qRgb(0, 255, 0) & 0xFFFFFFu;
  const VxMatrix m = VxOverlayMatrix(0, 100);

  // A symbol: circle of radius 3 around the pixel centre.
  render([&](VxOverlayPainter& p) { VxDrawItemSymbol(1, 50, 50, VxDrawStyles::ImageMeasurement()).Draw(p, m); });
  EXPECT_EQ(at(53, 50), green);
  EXPECT_EQ(at(47, 50), green);
  // none
  EXPECT_EQ(at(50, 50), 0u);

  // A line item: pixel (10, 10) → (60, 10) is device row 90.
  render([&](VxOverlayPainter& p) {
    VxDrawItemLine(1, VxPoint(0, 10, 10), VxPoint(0, 60, 10), VxDrawStyles::ImageAxes()).Draw(p, m);
  });
  EXPECT_EQ(at(30, 90), qRgb(255, 255, 16) & 0xFFFFFFu);
  // The row above stays black, so the line is one pixel thick and not shifted.
  EXPECT_EQ(at(30, 89), 0u);

  // A region of interest, a feature dot, a dense square, a target circle, the band.
  auto photo = MakeTestPhoto();
  // No attribute is created here: the drawer reads the photo's region list directly.
  photo->GetRegionsOfInterest()->Add(Region(1, -9, -4, -4, -1));
  render([&](VxOverlayPainter& p) { VxDrawRegionsOfInterest(p, m, *photo); });
  // The region covers columns 10 to 60 and rows 60 to 90, so this pixel is on its lower edge and
  // (60, 75) on its right one.
  EXPECT_EQ(at(30, 90), qRgb(255, 16, 16) & 0xFFFFFFu);
  EXPECT_EQ(at(60, 75), qRgb(255, 16, 16) & 0xFFFFFFu);

  VxImgFeatures features;
  features.GetLevel(0).push_back(Keypoint(100, 50));
  render([&](VxOverlayPainter& p) { VxDrawImageFeatures(p, m, features); });
  EXPECT_EQ(at(100, 50), qRgb(255, 0, 128) & 0xFFFFFFu);
  EXPECT_EQ(at(102, 50), qRgb(255, 0, 128) & 0xFFFFFFu);  // 6 pixels wide
  EXPECT_EQ(at(110, 50), 0u);

  VxAttributeHdMeasure dense;
  dense.GetDescriptors().GetCorners().emplace_back(100.0, 50.0);
  render([&](VxOverlayPainter& p) { VxDrawHdMeasure(p, m, dense, 100); });
  // The left edge of the square, 100 - 2 = 98.
  EXPECT_EQ(at(98, 50), qRgb(221, 0, 0) & 0xFFFFFFu);

  VxAttributeHoughElements targets;
  targets.GetIdentified().Add(VxPoint(1, 100, 50));
  render([&](VxOverlayPainter& p) { VxDrawHoughElements(p, m, targets, true, false); });
  // The right edge of the circle, 100 + 4.
  EXPECT_EQ(at(104, 50), qRgb(255, 215, 0) & 0xFFFFFFu);

  VxAttributeImageRubberband band;
  band.SetStart(VxPoint(0, 10, 50));
  band.SetEnd(VxPoint(0, 90, 50));
  render([&](VxOverlayPainter& p) { band.Draw(p, m); });
  // The light outline is painted first and the dark line over it, so the outline shows only beside
  // the line, as in row 49.
  EXPECT_EQ(at(50, 50), qRgb(32, 32, 32) & 0xFFFFFFu);
  EXPECT_EQ(at(50, 49), qRgb(235, 235, 235) & 0xFFFFFFu);

  // Printing: symbols take the printer font's size.
  int printed = 0;
  render(
      [&](VxOverlayPainter& p) {
        // The height is measured inside the callback because it needs the live printing painter.
        // The fifth is the same rule that gives radius 9 for height 45.
        printed = p.TextHeight("1234") / 5;
        VxDrawItemSymbol(1, 100, 50, VxDrawStyles::ImageMeasurement()).Draw(p, m);
      },
      true);
  // Below 2 the radius would be too small for the next check to mean anything.
  ASSERT_GT(printed, 1);
  // Tests only for a pixel that is not black, since the pen width depends on the font found on the
  // machine.
  EXPECT_NE(at(100 + printed, 50), 0u);
}
