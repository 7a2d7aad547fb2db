// Draw items: symbol sizes, pens, labels and the centre rule at several
// zoom levels and in print; lists; the "drawitem" attribute's order, snap
// offers and observer effects; the Show functions.

#include "OverlayFixtures.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/images/overlays/VxOverlayTransform.h"
#include "gui/testsupport/VxRecordingPainter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace overlay_test;

namespace {

// The thresholds are static and outlive a test, so each test that draws with them holds one of
// these. The destructor also runs when an ASSERT leaves the test early. Zero switches a threshold
// off: id 600 keeps its label below once noLabelFromId is back at 0.
struct ThresholdReset {
  ~ThresholdReset() {
    VxDrawItemThresholds::smallFromId = 0;
    VxDrawItemThresholds::noLabelFromId = 0;
  }
};

}  // namespace

TEST(OverlayDrawItem, SymbolCentreAndPenFollowTheZoom) {
  // Type 5 (circle with label) of size 3 at pixel (10.3, 20.6) of an image
  // 100 rows high; device = (z·x, z·(100 − y)), centre floor(p + z/2).
  struct Case {
    // The matrix scales by z = 2^level, so -2, 0 and 2 stand for 0.25, 1 and 4.
    int level;
    // Pen and radius grow with z only above 1: at z = 4 they are 1 · 4 and 3 · 4, while at z =
    // 0.25 they stay at 1 and 3 so that the symbol remains readable.
    int pen, radius;
    // At level 2, x is floor(4 · 10.3 + 2) = floor(43.2) = 43 and y is floor(4 · 79.4 + 2) =
    // floor(319.6) = 319. Adding z/2 moves the centre to the middle of the magnified pixel.
    VxDevicePoint centre;
  } cases[] = {
      {-2,
       1,
       3,
       {static_cast<int>(std::floor(0.25 * 10.3 + 0.125)), static_cast<int>(std::floor(0.25 * 79.4 + 0.125))}},
      {0, 1, 3, {10, 79}},
      {2, 4, 12, {43, 319}},
  };
  ThresholdReset reset;
  for (const Case& c : cases) {
    VxRecordingPainter painter;
    VxDrawItemSymbol symbol(12, 10.3, 20.6, VxDrawStyles::ImageMeasurement());
    symbol.Draw(painter, VxOverlayMatrix(c.level, 100));
    const auto ellipses = painter.Of(VxRecordedFigure::Ellipse);
    // Must stop the test on failure, because the lines below index the first ellipse.
    ASSERT_EQ(ellipses.size(), 1u) << c.level;
    EXPECT_EQ(ellipses[0].width, c.pen) << c.level;
    EXPECT_EQ(ellipses[0].colour, RGB(0, 255, 0));
    // An ellipse is recorded by two opposite corners of its box, not by centre and radius. At
    // level 2 they are (31, 307) and (55, 331).
    EXPECT_EQ(ellipses[0].points[0], (VxDevicePoint{c.centre.x - c.radius, c.centre.y - c.radius})) << c.level;
    EXPECT_EQ(ellipses[0].points[1], (VxDevicePoint{c.centre.x + c.radius, c.centre.y + c.radius})) << c.level;
    const auto labels = painter.Of(VxRecordedFigure::Text);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "12");
    EXPECT_EQ(labels[0].colour, RGB(255, 0, 0));
    // The label starts one device pixel right of and above the box's upper right corner. At level
    // 0 that is (10 + 3 + 1, 79 - 3 - 1) = (14, 75).
    EXPECT_EQ(labels[0].points[0], (VxDevicePoint{c.centre.x + c.radius + 1, c.centre.y - c.radius - 1}));
  }
}

// The threshold is inclusive: 9999 is still drawn in full, while 10000 already loses its label and
// half its radius.
TEST(OverlayDrawItem, IdThresholdsHalveAndDropLabels) {
  ThresholdReset reset;
  VxDrawItemThresholds::noLabelFromId = 10000;
  const VxMatrix zoom4 = VxOverlayMatrix(2, 100);
  struct Case {
    unsigned int id;
    int radius;
    bool label;
  } cases[] = {{9999, 12, true}, {10000, 6, false}};
  for (const Case& c : cases) {
    VxRecordingPainter painter;
    VxDrawItemSymbol(c.id, 10, 10, VxDrawStyles::ImageMeasurement()).Draw(painter, zoom4);
    const auto e = painter.Of(VxRecordedFigure::Ellipse).at(0);
    // The box width is twice the radius, so 24 for id 9999 and 12 for id 10000.
    EXPECT_EQ(e.points[1].x - e.points[0].x, 2 * c.radius) << c.id;
    // Only the radius is halved; the pen keeps the 4 pixels that the zoom gives it.
    EXPECT_EQ(e.width, 4);
    EXPECT_EQ(painter.Of(VxRecordedFigure::Text).size(), c.label ? 1u : 0u) << c.id;
  }
  // smallFromId halves again and picks the small label font.
  VxDrawItemThresholds::noLabelFromId = 0;
  // With the label threshold off, only this one acts on id 600. The radius drops from 3 · 4 = 12
  // to 6, which makes the expected box 12 wide, and the label stays.
  VxDrawItemThresholds::smallFromId = 500;
  VxRecordingPainter painter;
  VxDrawItemSymbol(600, 10, 10, VxDrawStyles::ImageMeasurement()).Draw(painter, zoom4);
  EXPECT_EQ(
      painter.Of(VxRecordedFigure::Ellipse).at(0).points[1].x - painter.Of(VxRecordedFigure::Ellipse).at(0).points[0].x,
      12);
  EXPECT_TRUE(painter.Of(VxRecordedFigure::Text).at(0).smallFont);
}

TEST(OverlayDrawItem, LabelsAndShapesByType) {
  ThresholdReset reset;
  const VxMatrix m = VxOverlayMatrix(0, 100);
  struct Case {
    unsigned int id;
    // The first value is the type, which alone decides between cross, circle, square, double
    // circle, bare label and nothing. The -1 gives no size of its own, so the type supplies it.
    VxDrawSymbolStyle style;
    int lines, ellipses, rectangles;
    // Id 0 is a real label, "0", but an id with the top bit set is drawn without one even though
    // its type has labels.
    const char* label;  // null: none
  } cases[] = {
      {0, {5, -1, 1, 2}, 0, 1, 0, "0"},     {0x80000000u, {5, -1, 1, 2}, 0, 1, 0, nullptr},
      {3, {0, -1, 1, 2}, 2, 0, 0, nullptr}, {3, {4, -1, 1, 2}, 2, 0, 0, "3"},
      {3, {6, -1, 1, 2}, 0, 0, 1, "3"},     {3, {3, -1, 1, 2}, 0, 2, 0, nullptr},
      {3, {7, -1, 1, 2}, 0, 0, 0, nullptr}, {3, {8, -1, 1, 2}, 0, 0, 0, "3"},
  };
  for (const Case& c : cases) {
    VxRecordingPainter painter;
    VxDrawItemSymbol(c.id, 50, 50, &c.style).Draw(painter, m);
    EXPECT_EQ(painter.Of(VxRecordedFigure::Line).size(), size_t(c.lines)) << c.style.type;
    EXPECT_EQ(painter.Of(VxRecordedFigure::Ellipse).size(), size_t(c.ellipses)) << c.style.type;
    EXPECT_EQ(painter.Of(VxRecordedFigure::Rectangle).size(), size_t(c.rectangles)) << c.style.type;
    const auto text = painter.Of(VxRecordedFigure::Text);
    // The message names the id as well, since several rows share a type. It has to be an ASSERT
    // because text[0] is read next.
    ASSERT_EQ(text.size(), c.label ? 1u : 0u) << c.style.type << " " << c.id;
    if (c.label) EXPECT_EQ(text[0].text, c.label);
  }
  // The cross reaches one pixel further right and down (device lines leave
  // out their end point); size 8 by type.
  VxRecordingPainter painter;
  const VxDrawSymbolStyle cross(0, -1, 1, 2);
  VxDrawItemSymbol(1, 50, 50, &cross).Draw(painter, m);
  const auto lines = painter.Of(VxRecordedFigure::Line);
  // The arms reach 8 pixels from (50, 50), so from 42 to 58; the recorded end is 58 + 1 = 59.
  EXPECT_EQ(lines[0].points, (std::vector<VxDevicePoint>{{42, 50}, {59, 50}}));
  EXPECT_EQ(lines[1].points, (std::vector<VxDevicePoint>{{50, 42}, {50, 59}}));
}

// In print the zoom has no say in symbol sizes: level 2 would give radius 12 and pen 4 on screen,
// but the text height decides here.
TEST(OverlayDrawItem, PrintingTakesSizesFromThePrinterFont) {
  ThresholdReset reset;
  VxRecordingPainter painter(true, 45);  // "1234" is 45 device pixels high
  VxDrawItemSymbol(1, 10, 10, VxDrawStyles::ImageMeasurement()).Draw(painter, VxOverlayMatrix(2, 100));
  const auto e = painter.Of(VxRecordedFigure::Ellipse).at(0);
  // The radius is a fifth of the text height, 45 / 5 = 9.
  EXPECT_EQ(e.points[1].x - e.points[0].x, 2 * 9);
  EXPECT_EQ(e.width, 2);
  // The same list feeds the printed and the screen item, so building the first item must leave it
  // unchanged.
  VxPointList points;
  points.Add(VxPoint(1, 0, 0));
  points.Add(VxPoint(2, 5, 5));
  VxDrawItemLine(1, points, VxDrawStyles::PlaneDefinitionLine()).Draw(painter, VxOverlayMatrix(2, 100));
  // Lines get a heavier pen in print too: 4 here, against 2 for the same style and zoom on screen.
  EXPECT_EQ(painter.Of(VxRecordedFigure::Polyline).at(0).width, 4);
  // On screen the line pen does not grow with the zoom.
  VxRecordingPainter screen;
  VxDrawItemLine(1, points, VxDrawStyles::PlaneDefinitionLine()).Draw(screen, VxOverlayMatrix(2, 100));
  EXPECT_EQ(screen.Of(VxRecordedFigure::Polyline).at(0).width, 2);
}

TEST(OverlayDrawItem, VectorLineInTheVectorStyle) {
  VxRecordingPainter painter;
  VxDrawItemSymbol(1, 10, 10, 20, 10, VxDrawStyles::ImageMeasurement(), VxDrawStyles::Suggestion())
      .Draw(painter, VxOverlayMatrix(1, 100));
  // A type 5 symbol draws no lines itself, so the first recorded line is the vector from the
  // symbol to its second point.
  const auto line = painter.Of(VxRecordedFigure::Line).at(0);
  EXPECT_EQ(line.colour, VxDrawStyles::Suggestion()->colour);
  // Unlike the pen of a line item, the vector's pen follows the zoom: 1 · 2 at level 1.
  EXPECT_EQ(line.width, 2);
  // With z = 2 the start is (2 · 10 + 1, 2 · 90 + 1) = (21, 181), and the end at x = 20 gives 2 ·
  // 20 + 1 = 41. Both ends use the same half-pixel shift as symbol centres.
  EXPECT_EQ(line.points, (std::vector<VxDevicePoint>{{21, 181}, {41, 181}}));
}

TEST(OverlayDrawItem, ListOperations) {
  VxDrawItemSymbolList list;
  // The second argument is the item's visibility. The list counts as visible once it holds a
  // visible item, so this hidden one alone is not enough.
  list.Add(new VxDrawItemSymbol(1, 0, 0, VxDrawStyles::MeasuredPoint()), 0);
  EXPECT_FALSE(list.IsVisible());
  list.Replace(new VxDrawItemSymbol(2, 10, 0, VxDrawStyles::MeasuredPoint()));  // a new id is added
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.IsVisible());
  // Replacing drops the old item with this id and appends the new one, so the order becomes 2, 1.
  // The tie below depends on that order.
  list.Replace(new VxDrawItemSymbol(1, -10, 0, VxDrawStyles::MeasuredPoint()));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItems().Last()->GetId(), 1u);

  double distance = -1;
  VxDrawItemSymbol* nearest = list.FindNearest(0, 0, &distance);  // ids 2 and 1 both 10 away
  ASSERT_NE(nearest, nullptr);
  // On equal distances the item that comes first in the list wins, here id 2.
  EXPECT_EQ(nearest->GetId(), 2u);
  EXPECT_DOUBLE_EQ(distance, 10.0);
  // From x = -9 the distances are 1 to id 1 and 19 to id 2.
  EXPECT_EQ(list.FindNearest(-9, 0, &distance)->GetId(), 1u);

  // Remove hands the item back to the caller, who must delete it; its owner pointer is cleared so
  // that it no longer refers to the list.
  VxDrawItem* taken = list.Remove(list.GetItems().First());
  EXPECT_EQ(taken->GetOwner(), nullptr);
  delete taken;
  // Id 0 means all items: the one left has id 1 and goes too.
  list.Delete(0u);
  EXPECT_EQ(list.Count(), 0);
  distance = 5;
  EXPECT_EQ(list.FindNearest(0, 0, &distance), nullptr);
  // With nothing to find, the caller's distance is left untouched, so the null result is the only
  // sign of failure.
  EXPECT_EQ(distance, 5);
}

TEST(OverlayDrawItem, AttributeDrawsItsListsInOrderAndOffersToTheSnap) {
  ThresholdReset reset;
  auto photo = MakeTestPhoto();
  VxAttributeDrawItem* items = VxAttributeDrawItem::FindOrCreate(photo.get());
  ASSERT_NE(items, nullptr);
  // A second call must return the attribute already on the photo, otherwise its lists would be
  // split over two.
  EXPECT_EQ(VxAttributeDrawItem::FindOrCreate(photo.get()), items);
  // The lists are filled in nearly the reverse of the drawing order, so the sequence checked below
  // can come only from Draw and not from the order of insertion.
  items->PhotoIdLabel().Add(new VxDrawItemSymbol(70, 7, 7, VxDrawStyles::PhotoId()), 1);
  items->DistortionZero().Add(
      new VxDrawItemLine(80, VxPoint(0, 8, 8), VxPoint(0, 9, 9), VxDrawStyles::DistortionZero()), 1);
  items->PrincipalPoint().Add(new VxDrawItemSymbol(60, 6, 6, VxDrawStyles::PrincipalPoint()), 1);
  items->ImageAxes().Add(new VxDrawItemLine(50, VxPoint(0, 5, 5), VxPoint(0, 5, 6), VxDrawStyles::ImageAxes()), 1);
  items->EpipolarLines().Add(new VxDrawItemLine(40, VxPoint(0, 4, 4), VxPoint(0, 4, 5), VxDrawStyles::EpipolarLine()),
                             1);
  items->Suggestions().Add(new VxDrawItemSymbol(30, 3, 3, VxDrawStyles::Suggestion()), 1);
  items->MeasuredPoints().Add(new VxDrawItemSymbol(20, 2, 2, VxDrawStyles::MeasuredPoint()), 1);
  items->ImageMeasurements().Add(new VxDrawItemSymbol(10, 1, 1, VxDrawStyles::ImageMeasurement()), 1);

  // The sink installs itself on construction and restores the previous one on destruction, so it
  // has to exist before the first Draw.
  RecordingSnapSink sink;
  VxRecordingPainter painter;
  // The epipolar lines wait for the photo's show flag.
  EXPECT_FALSE(items->IsShowEpipolarLines());
  items->Draw(painter, VxOverlayMatrix(0, 100), true, 0, 0);
  // Four symbols (10, 20, 60, 70) give one offer each, and the axis and the distortion line two
  // vertices each: 4 + 2 + 2 = 8.
  EXPECT_EQ(sink.offers.size(), 8u);
  // Sink and painter both accumulate, so they are cleared before the second pass.
  sink.offers.clear();
  painter.figures.clear();
  items->SetShowEpipolarLines(true);
  items->Draw(painter, VxOverlayMatrix(0, 100), true, 0, 0);
  // Suggestions (type 3) are not offered; line vertices are offered with id 0.
  using Offer = std::tuple<unsigned int, double, double>;
  EXPECT_EQ(sink.offers, (std::vector<Offer>{{10, 1, 1},
                                             {20, 2, 2},
                                             {0, 4, 4},
                                             {0, 4, 5},
                                             {0, 5, 5},
                                             {0, 5, 6},
                                             {60, 6, 6},
                                             {0, 8, 8},
                                             {0, 9, 9},
                                             {70, 7, 7}}));
  std::vector<COLORREF> colours;
  for (const VxRecordedFigure& f : painter.figures) {
    // Labels have a colour of their own and would break up the sequence of figures.
    if (f.kind != VxRecordedFigure::Text) colours.push_back(f.colour);
  }
  // Seven items give these eight colours: the type 3 suggestion draws two circles and so appears
  // twice, while the photo id is text only and adds none.
  EXPECT_EQ(colours, (std::vector<COLORREF>{RGB(0, 255, 0), RGB(32, 32, 255), RGB(255, 48, 48), RGB(255, 48, 48),
                                            RGB(0, 255, 255), RGB(255, 255, 16), RGB(255, 0, 255), RGB(255, 255, 48)}));
  EXPECT_EQ(painter.figures.back().text, "70");  // the photo id comes last

  sink.offers.clear();
  // The show flag is still set, yet passing false here leaves out the epipolar line and its two
  // vertices: 10 - 2 = 8. The line needs both to be true.
  items->Draw(painter, VxOverlayMatrix(0, 100), false, 0, 0);
  EXPECT_EQ(sink.offers.size(), 8u);  // without the epipolar line
}

// The attribute watches the photo's point lists and drops symbols when points go or change. The
// two lists follow different rules for changes.
TEST(OverlayDrawItem, ObservedPointListsDropSymbols) {
  auto photo = MakeTestPhoto();
  int redraws = 0;
  CountRedraws(*photo, &redraws);
  VxAttributeDrawItem* items = VxAttributeDrawItem::FindOrCreate(photo.get());
  VxPointList* imo = photo->GetImoList();
  VxPointList* measured = photo->GetMeasureList();
  for (unsigned int id : {1u, 2u}) {
    imo->Add(VxPoint(id, id, id));
    measured->Add(VxPoint(id, id, id));
    items->ImageMeasurements().Add(new VxDrawItemSymbol(id, id, id, VxDrawStyles::ImageMeasurement()), 1);
    items->MeasuredPoints().Add(new VxDrawItemSymbol(id, id, id, VxDrawStyles::MeasuredPoint()), 1);
  }
  // Symbol 99 has no point in the photo's list, so no removal of a single point can match it.
  items->ImageMeasurements().Add(new VxDrawItemSymbol(99, 0, 0, VxDrawStyles::ImageMeasurement()), 1);
  EXPECT_EQ(redraws, 0);  // additions are the measurement GUI's business

  // A changed image measurement keeps its symbol; a changed measured point loses it.
  imo->NotifyChanged(imo->Find(1u), nullptr);
  measured->NotifyChanged(measured->Find(1u), nullptr);
  EXPECT_EQ(items->ImageMeasurements().Count(), 3);
  EXPECT_EQ(items->MeasuredPoints().Count(), 1);
  // Each notification repaints once, even the one that leaves its symbol in place.
  EXPECT_EQ(redraws, 2);

  // Subtract gives the point back to the caller, who deletes it. Symbol 1 goes with it, so the
  // count falls from 3 to 2.
  delete imo->Subtract(imo->Find(1u));
  EXPECT_EQ(items->ImageMeasurements().Count(), 2);
  // Removing the last image measurement empties the list, symbol 99 included.
  delete imo->Subtract(imo->Find(2u));
  EXPECT_EQ(items->ImageMeasurements().Count(), 0);
  // Two changes and two removals make four repaints; emptying the whole list still counts as one.
  EXPECT_EQ(redraws, 4);
}

TEST(OverlayDrawItem, ShowFunctionsBuildTheirListsInPixels) {
  auto photo = MakeTestPhoto(31);
  int redraws = 0;
  CountRedraws(*photo, &redraws);
  VxCamera camera(1, 50.0, 1.0, -0.5, 0.0, 0.0, 2.0, "c");
  photo->SetCamera(camera);
  // Image (0, 0) mm is pixel (100, 50); 0.1 mm per pixel.
  ShowPhotoIdLabel(photo.get(), true);
  ShowPhotoPrincipalPoint(photo.get(), true);
  ShowPhotoDistortionZero(photo.get(), true);
  ShowPhotoImageAxes(photo.get(), true);
  EXPECT_EQ(redraws, 4);
  // Find does not create anything, so a result here shows that the Show calls made the attribute
  // themselves.
  VxAttributeDrawItem* items = VxAttributeDrawItem::Find(photo.get());
  ASSERT_NE(items, nullptr);

  auto* label = static_cast<VxDrawItemSymbol*>(items->PhotoIdLabel().GetItems().First());
  EXPECT_EQ(label->GetId(), 31u);
  EXPECT_NEAR(label->x, 100, 1e-9);
  EXPECT_NEAR(label->y, 50, 1e-9);

  const VxCamera& c = photo->GetCamera();
  auto* pp = static_cast<VxDrawItemSymbol*>(items->PrincipalPoint().GetItems().First());
  // One pixel is 0.1 mm, so millimetres are multiplied by 10 and added to the centre pixel.
  EXPECT_NEAR(pp->x, 100 + c.xh * 10, 1e-9);
  EXPECT_NEAR(pp->y, 50 + c.yh * 10, 1e-9);
  EXPECT_EQ(items->PrincipalPoint().Count(), 1);  // not the instrument camera

  auto* circle = static_cast<VxDrawItemLine*>(items->DistortionZero().GetItems().First());
  // 72 chords and a closing point. The first point lies straight above the principal point at
  // distance r0, and the last returns to the same height.
  ASSERT_EQ(circle->points.Count(), 73);
  EXPECT_NEAR(circle->points.First()->X, pp->x, 1e-9);
  EXPECT_NEAR(circle->points.First()->Y, pp->y + c.r0 * 10, 1e-9);
  EXPECT_NEAR(circle->points.Last()->Y, circle->points.First()->Y, 1e-9);

  // The axes: image region (−10 … 9.9, −5 … 4.9) mm.
  ASSERT_EQ(items->ImageAxes().Count(), 2);
  auto* horizontal = static_cast<VxDrawItemLine*>(items->ImageAxes().GetItems().First());
  // The axis runs from right to left and reaches 10 mm to both sides of the centre: 100 + 100 =
  // 200 and 100 - 100 = 0. The right end thus passes the region's own 9.9 mm, which is pixel 199.
  EXPECT_NEAR(horizontal->points.First()->X, 200, 1e-9);
  EXPECT_NEAR(horizontal->points.Last()->X, 0, 1e-9);
  EXPECT_NEAR(horizontal->points.First()->Y, 50, 1e-9);

  ShowPhotoImageAxes(photo.get(), false);
  // Hiding empties the list but keeps the attribute, so the items pointer stays usable.
  EXPECT_EQ(items->ImageAxes().Count(), 0);
  ShowPhotoIdLabel(photo.get(), true);  // rebuilt, not doubled
  EXPECT_EQ(items->PhotoIdLabel().Count(), 1);
}
