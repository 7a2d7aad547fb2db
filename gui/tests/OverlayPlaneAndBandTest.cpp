// Plane outlines ("VxspDrawItem") with their rebuilds, and the rubber band's
// states and repaint rectangles.

#include "OverlayFixtures.h"
#include "gui/images/overlays/VxAttributeDrawVxspItem.h"
#include "gui/images/overlays/VxAttributeImageRubberband.h"
#include "gui/images/overlays/VxOverlayTransform.h"
#include "gui/images/overlays/VxPhotoOverlays.h"
#include "gui/testsupport/VxRecordingPainter.h"

#include <gtest/gtest.h>

using namespace overlay_test;

namespace {

// A plane whose pass points and boundary are given in image millimetres:
// the photo's pixels (10, 10), (60, 10), (60, 40), (10, 40).
VxVxspTrafo MakePlane(bool active) {
  VxVxspTrafo plane;
  plane.SetActive(active);
  const double corners[4][2] = {{-9, -4}, {-4, -4}, {-4, -1}, {-9, -1}};
  for (int i = 0; i < 4; ++i) {
    plane.GetBikoList().AddPoint(VxPoint(unsigned(i + 1), corners[i][0], corners[i][1]));
    VxPoint boundary(unsigned(i + 1), corners[i][0], corners[i][1]);
    if (i == 2) boundary.SetFlag(2);
    plane.GetRegion().AddPoint(boundary);
  }
  return plane;
}

}  // namespace

TEST(OverlayPlanes, ItemsFollowThePlaneList) {
  auto photo = MakeTestPhoto();
  int redraws = 0;
  CountRedraws(*photo, &redraws);
  VxAttributeDrawVxspItem* planes = VxAttributeDrawVxspItem::FindOrCreate(photo.get());
  EXPECT_FALSE(planes->IsShown());
  VxVxspTrafo* plane = photo->AddVxspTrafo(MakePlane(true), true);
  ASSERT_NE(plane, nullptr);
  ASSERT_EQ(planes->GetItems().Count(), 1);
  EXPECT_EQ(redraws, 0);  // hidden: nothing to repaint

  VxRecordingPainter hidden;
  DrawPhotoAttributes(hidden, photo.get(), VxOverlayMatrix(0, 100));
  EXPECT_TRUE(hidden.figures.empty());

  planes->Show(true);
  EXPECT_EQ(redraws, 1);
  VxRecordingPainter painter;
  planes->Draw(painter, VxOverlayMatrix(0, 100));
  // Pass points (squares), outline, its start point (circle), no definition lines.
  const auto squares = painter.Of(VxRecordedFigure::Rectangle);
  ASSERT_EQ(squares.size(), 4u);
  EXPECT_EQ(squares[0].colour, RGB(64, 255, 64));
  EXPECT_EQ(squares[0].points[0], (VxDevicePoint{10 - 4, 90 - 4}));
  const auto outline = painter.Of(VxRecordedFigure::Polyline);
  ASSERT_EQ(outline.size(), 1u);
  EXPECT_EQ(outline[0].colour, RGB(240, 32, 32));
  EXPECT_EQ(outline[0].points, (std::vector<VxDevicePoint>{{10, 90}, {60, 90}, {60, 60}, {10, 60}, {10, 90}}));
  const auto start = painter.Of(VxRecordedFigure::Ellipse);
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].points[0], (VxDevicePoint{60 - 4, 60 - 4}));

  // A boundary point more rebuilds the item.
  plane->GetRegion().GetPointList().Add(VxPoint(5, -6, 0));
  EXPECT_EQ(redraws, 2);
  VxDrawItemVxsp* item = planes->GetItems().First();
  EXPECT_EQ(static_cast<VxDrawItemLine*>(item->Outline().GetItems().First())->points.Count(), 6);

  // Definition lines and their constraint.
  VxVxspParallelDef& def = plane->GetParallelDef();
  def.MakeDefLine(1, 2);
  def.MakeDefLine(4, 3);
  def.GetConstraints().Add(new VxVxspDefLineConstraint(1, 2, VxVxspDefLineConstraint::Parallel, 0));
  EXPECT_EQ(item->DefinitionLines().Count(), 2);
  EXPECT_EQ(item->ConstraintLines().Count(), 1);

  // An inactive plane is not drawn.
  plane->SetActive(false);
  VxRecordingPainter inactive;
  planes->Draw(inactive, VxOverlayMatrix(0, 100));
  EXPECT_TRUE(inactive.figures.empty());

  // A second plane adds an item, removing the first deletes its item.
  photo->AddVxspTrafo(MakePlane(true), true);
  EXPECT_EQ(planes->GetItems().Count(), 2);
  const unsigned int firstId = plane->GetId();
  delete photo->SubtractVxspTrafo(firstId);
  ASSERT_EQ(planes->GetItems().Count(), 1);
  EXPECT_NE(planes->GetItems().First()->GetId(), firstId);

  // The planes going away while shown: nothing of them is read again.
  photo->GetVxspList()->Destroy();
  EXPECT_EQ(planes->GetItems().Count(), 0);
  HideVxspPlanes(nullptr);
}

TEST(OverlayRubberband, DirtyRectanglesFollowTheStates) {
  auto photo = MakeTestPhoto();
  auto* band = new VxAttributeImageRubberband();
  photo->AddAttribute(band);
  band->SetModeFence(true);
  band->TakeDirtyPixelRect();
  // Start at image (−9, −4) mm = pixel (10, 10).
  band->SetStart(VxPoint(0, -9, -4));
  EXPECT_EQ(band->TakeDirtyPixelRect(), (VxPixelRect{10, 10, 10, 10}));
  const VxMatrix m = VxOverlayMatrix(0, 100);
  VxRecordingPainter paint1;
  DrawPhotoAttributes(paint1, photo.get(), m);
  EXPECT_TRUE(band->IsVisible());

  band->SetEnd(VxPoint(0, 20, 30));
  EXPECT_EQ(band->TakeDirtyPixelRect(), (VxPixelRect{10, 10, 20, 30}));
  EXPECT_FALSE(band->TakeDirtyPixelRect().has_value());
  VxRecordingPainter paint2;
  DrawPhotoAttributes(paint2, photo.get(), m);
  // The fence: the outline pen, then the band's own pen, over the four corners.
  const auto figures = paint2.Of(VxRecordedFigure::Polyline);
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[0].width, VxAttributeImageRubberband::kOutlineWidth);
  EXPECT_EQ(figures[1].colour, VxAttributeImageRubberband::kColour);
  EXPECT_EQ(figures[1].points, (std::vector<VxDevicePoint>{{10, 90}, {20, 90}, {20, 70}, {10, 70}, {10, 90}}));

  band->SetEnd(VxPoint(0, 15, 12));  // the old figure and the new one
  EXPECT_EQ(band->TakeDirtyPixelRect(), (VxPixelRect{10, 10, 20, 30}));
  VxRecordingPainter paint3;
  DrawPhotoAttributes(paint3, photo.get(), m);
  EXPECT_EQ(band->GetDrawnEnd().X, 15);

  band->SetStart(nullptr);  // only marks the band for removal
  EXPECT_TRUE(band->IsRemove());
  EXPECT_FALSE(band->CanRemove());
  EXPECT_EQ(band->TakeDirtyPixelRect(), (VxPixelRect{10, 10, 15, 12}));
  EXPECT_EQ(VxRubberbandDeviceRect({10, 10, 15, 12}, m), (VxDeviceRect{7, 85, 18, 93}));
  VxRecordingPainter paint4;
  DrawPhotoAttributes(paint4, photo.get(), m);  // draws nothing and deletes the band
  EXPECT_TRUE(paint4.figures.empty());
  EXPECT_EQ(VxAttributeImageRubberband::Find(photo.get()), nullptr);
}

TEST(OverlayRubberband, LineModeAndTheMagnifierDraw) {
  VxAttributeImageRubberband band;  // without a photo the start stays as given
  band.SetStart(VxPoint(0, 10, 10));
  band.SetEnd(VxPoint(0, 20, 30));
  VxRecordingPainter painter;
  band.Draw(painter, VxOverlayMatrix(1, 100));
  EXPECT_EQ(painter.Of(VxRecordedFigure::Polyline).at(1).points, (std::vector<VxDevicePoint>{{20, 180}, {40, 140}}));
  EXPECT_FALSE(band.IsVisible());  // the magnifier's draw records nothing
  band.SetEnd(static_cast<const VxPoint*>(nullptr));
  EXPECT_EQ(band.GetEnd().Y, 30);
}
