// Rectified images end to end: two oriented photos of one checkered façade,
// each rectified by points, drawn into one mosaic by the test renderer.
#include <gtest/gtest.h>

#include <memory>

#include "compute/rectify/tests/RectifiedImageScene.h"
#include "core/model/VxOrthoPhoto.h"

namespace {

using namespace rectify_test;

// How many of the four points margin away diagonally lie inside the border.
int InsideCorners(const VxRectPlane& border, double x, double y, double margin)
{
    int inside = 0;
    for (double dx : {-margin, margin})
        for (double dy : {-margin, margin})
            inside += border.Overlap(VxPoint(0, x + dx, y + dy)) ? 1 : 0;
    return inside;
}

TEST(VxDigitalVxspRender, TwoPhotosOfACheckeredFacade)
{
    FacadePair pair;
    ASSERT_TRUE(pair.digital.BuildPlaneMosaik());
    ASSERT_EQ(pair.digital.GetSelPlanes(), 2);
    VxRectPlane* first = pair.digital.GetMosaik().First();
    VxPoint origin(0, 0.0, 0.0, 0.0);
    first->GetVxspTrafo()->GetTransMat().PTrans3D(&origin);
    VxVector ex(3), ey(3);
    CalcArbitaryAlg(&ex, &ey, first->GetNormal());

    pair.digital.BitmapScale() = 50.0;
    std::unique_ptr<VxOrthoPhoto> ortho(pair.digital.CalcVxspPhoto(false));
    ASSERT_TRUE(ortho);
    const VxPixelBuffer* image = ImageOf(*ortho);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Width(), pair.digital.GetDefaultBitmapX() / 2);
    ASSERT_EQ(image->Height(), pair.digital.GetDefaultBitmapY() / 2);
    const VxRectPlane& top = *pair.digital.GetMosaik().First();
    const VxRectPlane& below = *top.Next();

    const double pixelsPerMetre = pair.digital.GetScale();
    int checked = 0, overlap = 0, wrongColour = 0, wrongPhoto = 0, uncovered = 0, wrongObject = 0;
    for (int row = 0; row < image->Height(); ++row)
        for (int col = 0; col < image->Width(); ++col) {
            const double x = col, y = image->Height() - 1 - row;
            // Pixels within 2 pixels of a border may come from either side.
            const int top4 = InsideCorners(top, x, y, 2.0), below4 = InsideCorners(below, x, y, 2.0);
            const bool inTop = top4 == 4, inBelow = below4 == 4;
            if (!inTop && !(inBelow && top4 == 0))
                continue;
            VxPoint mosaic(0, x, y);
            pair.digital.GetMatrix().PTrans2D(&mosaic);
            const VxPoint object(0, origin.X + mosaic.X * ex[1] + mosaic.Y * ey[1],
                                 origin.Y + mosaic.X * ex[2] + mosaic.Y * ey[2],
                                 origin.Z + mosaic.X * ex[3] + mosaic.Y * ey[3]);
            double a, b;
            FacadeCoordinates(pair.scene, object, a, b);
            VxPixel got;
            image->GetPixelLKS(col, row, got);
            if (got == pair.digital.background) {
                ++uncovered;
                continue;
            }
            // The orthophoto places its pixels in the object.
            VxPoint shown(0, x, y);
            if (!ortho->Transform(&shown) || std::hypot(shown.X - object.X, shown.Y - object.Y, shown.Z - object.Z) > 1e-9)
                ++wrongObject;
            if (CheckerEdgeDistance(a, b, FacadePair::Side) * pixelsPerMetre <= 1.5)
                continue;
            ++checked;
            overlap += inTop && inBelow ? 1 : 0;
            const VxPixel want = CheckerColour(a, b, FacadePair::Side, inTop ? 0 : 255);
            if (got.red != want.red || got.blue != want.blue)
                ++wrongColour;
            if (got.green != want.green)
                ++wrongPhoto;
        }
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
    EXPECT_EQ(pair.digital.statusTotal, 2 * image->Height());
    EXPECT_EQ(pair.digital.statusLast, 2 * image->Height());
    EXPECT_EQ(pair.digital.statusStops, 1);
    EXPECT_EQ(ortho->VxspPlaneList()->Count(), 2);
}

}  // namespace
