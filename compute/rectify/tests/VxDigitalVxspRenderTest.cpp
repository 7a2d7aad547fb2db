// Rectified images end to end: two oriented photos of one checkered façade,
// each rectified by points, drawn into one mosaic by the test renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "compute/rectify/tests/RectifiedImageScene.h"
#include "core/model/VxOrthoPhoto.h"

namespace {

using namespace rectify_test;

// The convex border of a plane (output pixels): how far a point lies inside
// it (negative outside).
class ConvexBorder {
 public:
  // Adds up the cross products of neighbouring corners, twice the signed area, to learn which way
  // the border runs. The square (0,0), (1,0), (1,1), (0,1) gives 2 and a sign of +1, the same
  // corners reversed give -2 and -1, so Inside works for either direction.
  explicit ConvexBorder(const VxRectPlane& plane) {
    for (const VxPoint* p = plane.GetPointList().First(); p; p = p->Next()) m_Corners.push_back({p->X, p->Y});
    double area = 0.0;
    for (size_t i = 0; i < m_Corners.size(); ++i) {
      const auto& [x0, y0] = m_Corners[i];
      const auto& [x1, y1] = m_Corners[(i + 1) % m_Corners.size()];
      area += x0 * y1 - x1 * y0;
    }
    m_Sign = area > 0.0 ? 1.0 : -1.0;
  }

  // Takes the smallest signed distance to the lines through the edges, which is valid only for a
  // convex border. In a 10 x 10 square the point (3,5) gives 3 and (12,5) gives -2.
  double Inside(double x, double y) const {
    double nearest = 1e300;
    for (size_t i = 0; i < m_Corners.size(); ++i) {
      const auto& [x0, y0] = m_Corners[i];
      const auto& [x1, y1] = m_Corners[(i + 1) % m_Corners.size()];
      const double length = std::hypot(x1 - x0, y1 - y0);
      nearest = std::min(nearest, m_Sign * ((x1 - x0) * (y - y0) - (y1 - y0) * (x - x0)) / length);
    }
    return nearest;
  }

 private:
  std::vector<std::pair<double, double>> m_Corners;
  double m_Sign = 1.0;
};

TEST(VxDigitalVxspRender, TwoPhotosOfACheckeredFacade) {
  FacadePair pair;
  pair.RenderImages();
  ASSERT_TRUE(pair.digital.BuildPlaneMosaik());
  ASSERT_EQ(pair.digital.GetSelPlanes(), 2);
  // Must be taken before the photo is calculated, because that turns the plane borders into output
  // pixels.
  const MosaicFrame frame(*pair.digital.GetMosaik().First());

  std::unique_ptr<VxOrthoPhoto> ortho(pair.digital.CalcVxspPhoto(false));
  ASSERT_TRUE(ortho);
  const VxPixelBuffer* image = ImageOf(*ortho);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->Width(), pair.digital.GetDefaultBitmapX());
  ASSERT_EQ(image->Height(), pair.digital.GetDefaultBitmapY());
  // Without distortion compensation the borders are the photos' frames:
  // quadrangles.
  ASSERT_EQ(pair.digital.GetMosaik().First()->Count(), 4);
  // Read only after the drawing, when the borders are in output pixels. The first plane of the
  // mosaic lies on top, so it must win wherever both cover a pixel.
  const ConvexBorder top(*pair.digital.GetMosaik().First());
  const ConvexBorder below(*pair.digital.GetMosaik().Last());

  const double pixelsPerMetre = pair.digital.GetScale();
  int checked = 0, overlap = 0, wrongColour = 0, wrongPhoto = 0, uncovered = 0, wrongObject = 0;
  for (int row = 0; row < image->Height(); ++row)
    for (int col = 0; col < image->Width(); ++col) {
      // Image rows count downwards but y counts upwards: with 100 rows, row 0 has y = 99.
      const double x = col, y = image->Height() - 1 - row;
      // Pixels within 2 pixels of a border may come from either side.
      const double inTopBy = top.Inside(x, y);
      const bool inTop = inTopBy > 2.0, inBelow = below.Inside(x, y) > 2.0;
      // A pixel counts if it is well inside the top photo, or well inside the lower one and
      // clearly outside the top. With inTopBy = 1 it is skipped, however deep it lies in the lower
      // photo.
      if (!inTop && !(inBelow && inTopBy < -2.0)) continue;
      VxPoint mosaic(0, x, y);
      pair.digital.GetMatrix().PTrans2D(&mosaic);
      const VxPoint object = frame.Object(mosaic.X, mosaic.Y);
      double a, b;
      FacadeCoordinates(pair.scene, object, a, b);
      VxPixel got;
      image->GetPixelLKS(col, row, got);
      if (got == pair.digital.background) {
        ++uncovered;
        continue;
      }
      // The orthophoto places its pixels in the object (every 16th).
      VxPoint shown(0, x, y);
      if ((row * image->Width() + col) % 16 == 0 &&
          (!ortho->Transform(&shown) || std::hypot(shown.X - object.X, shown.Y - object.Y, shown.Z - object.Z) > 1e-9))
        ++wrongObject;
      // The distance is in object units, so the scale turns it into pixels: at 100 pixels per
      // metre, 0.01 from an edge is 1 pixel and is skipped.
      if (CheckerEdgeDistance(a, b, FacadePair::Side) * pixelsPerMetre <= 1.5) continue;
      ++checked;
      overlap += inTop && inBelow ? 1 : 0;
      // Red and blue tell the checker square, green tells the photo: 0 for the top one, 255 for
      // the lower.
      const VxPixel want = CheckerColour(a, b, FacadePair::Side, inTop ? 0 : 255);
      if (got.red != want.red || got.blue != want.blue) ++wrongColour;
      if (got.green != want.green) ++wrongPhoto;
    }
  // The zero counts below would also hold if every pixel had been skipped, so enough pixels must
  // have been compared, in the overlap too.
  EXPECT_GT(checked, image->Width() * image->Height() / 2);
  EXPECT_GT(overlap, image->Width() * image->Height() / 10);
  EXPECT_EQ(wrongColour, 0);
  EXPECT_EQ(wrongPhoto, 0);
  EXPECT_EQ(uncovered, 0);
  EXPECT_EQ(wrongObject, 0);

  // Statistics and progress of the drawing.
  EXPECT_GT(pair.digital.GetCalcPixel(), image->Width() * image->Height() / 2);
  EXPECT_EQ(ortho->GetStatPixel(), pair.digital.GetCalcPixel());
  EXPECT_GT(pair.digital.GetCalcTime(), 0.0);
  // The progress counts the image rows once for each of the two planes: 300 rows would give 600.
  EXPECT_EQ(pair.digital.statusTotal, 2 * image->Height());
  EXPECT_EQ(pair.digital.statusLast, 2 * image->Height());
  EXPECT_EQ(pair.digital.statusStops, 1);
  EXPECT_EQ(ortho->VxspPlaneList()->Count(), 2);
}

}  // namespace
