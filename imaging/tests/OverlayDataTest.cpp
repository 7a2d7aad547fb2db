// The overlay data of photos: the target lists read from the photo's target
// file and converted into pixels, and the regions-of-interest attribute.

#include "compute/matching/VxDetectSignalizedTargets.h"
#include "core/geometry/VxTrafo2d.h"
#include "core/model/VxPhoto.h"
#include "imaging/overlays/VxAttributeHoughElements.h"
#include "imaging/overlays/VxAttributeRegionsOfInterest.h"
#include "imaging/overlays/VxPhotoRedrawPort.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pixel (x, y) ↔ image (0.1 x − 10, 0.1 y − 5) mm.
void MakePixelGeometry(VxPhoto& photo) {
  photo.SetPhototype(Digital);
  photo.SetDigiRegion(VxRegion(0, 0, 199, 99));
  // The matrix takes pixels to millimetres, for instance pixel (110, 70) to (0.1 * 110 - 10, 0.1 *
  // 70 - 5) = (1, 2).
  const double h[9] = {0.1, 0, -10, 0, 0.1, -5, 0, 0, 1};
  VxTrafo2d pre;
  pre.SetFromMatrix(VxMatrix(h, 3, 3), VxTrafo2DHelmert);
  photo.SetReseauPreTrafo(pre);
  // Comes last, since it works from the pixel region and the transformation set above.
  photo.CalcBikoRegionFromDigiRegion();
}

// The redraw hook is a plain function without a context argument, so the calls are collected in a
// global, which each test clears first.
std::vector<VxPhoto*> g_redrawn;
void RecordRedraw(VxPhoto* photo) { g_redrawn.push_back(photo); }

}  // namespace

TEST(OverlayData, TargetListsFromTheTargetFileInPixels) {
  VxScratchFolder folder;
  VxPhoto photo(4, String(folder.File("board.jpg").c_str()));
  MakePixelGeometry(photo);
  {
    // The object that writes the file ends with this block, so the lists checked below can only
    // come from the file.
    VxDetectSignalizedTargets file;
    file.m_photo = &photo;
    VxPoint coded(17, 1.0, 2.0);  // image millimetres
    coded.Dx = 8;
    coded.Dy = 12;
    coded.Dz = 30;
    file.m_codedTargets.Add(coded);
    file.m_uncodedTargets.Add(VxPoint(0, -5.0, -2.5));
    ASSERT_TRUE(file.SaveTargets());
  }
  VxSetPhotoRedraw(&RecordRedraw);
  g_redrawn.clear();
  VxAttributeHoughElements* targets = VxAttributeHoughElements::FindOrLoad(&photo);
  ASSERT_NE(targets, nullptr);
  // Loading asks for one redraw of this photo, not one for each target.
  EXPECT_EQ(g_redrawn, std::vector<VxPhoto*>{&photo});
  ASSERT_EQ(targets->GetIdentified().Count(), 1);
  ASSERT_EQ(targets->GetUnidentified().Count(), 1);
  const VxPoint* c = targets->GetIdentified().First();
  EXPECT_EQ(c->GetId(), 17u);
  // The inverse of the pixel geometry: (1 + 10) / 0.1 = 110 and (2 + 5) / 0.1 = 70. Dx and Dz stay
  // as they were stored.
  EXPECT_NEAR(c->X, 110, 1e-9);
  EXPECT_NEAR(c->Y, 70, 1e-9);
  EXPECT_EQ(c->Dx, 8);
  EXPECT_EQ(c->Dz, 30);
  EXPECT_NEAR(targets->GetUnidentified().First()->X, 50, 1e-9);
  EXPECT_EQ(targets->GetFine(), 0);
  EXPECT_EQ(targets->OnAdd(), 1);

  // Load replaces; without a file the lists stay empty.
  targets->SetFine(1);
  EXPECT_EQ(VxAttributeHoughElements::FindOrLoad(&photo), targets);  // found, not read again
  VxPhoto other(5, String(folder.File("none.jpg").c_str()));
  VxAttributeHoughElements* empty = VxAttributeHoughElements::Load(&other);
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(empty->LoadFromFile());
  EXPECT_TRUE(empty->GetIdentified().IsEmpty());
  // The hook is global, so it is taken out again before other tests run.
  VxSetPhotoRedraw(nullptr);
}

TEST(OverlayData, RegionListChangesAskForARedraw) {
  VxPhoto photo(6);
  VxSetPhotoRedraw(&RecordRedraw);
  g_redrawn.clear();
  FindOrCreateAttributeRegionsOfInterest(&photo);
  photo.GetRegionsOfInterest()->Add(VxPoint(1, 1, 2));
  EXPECT_EQ(g_redrawn.size(), 1u);
  // Without the attribute the list still accepts points, but a change no longer asks for a redraw,
  // so the count stays at one.
  DeleteAttributeRegionsOfInterest(&photo);
  photo.GetRegionsOfInterest()->Add(VxPoint(2, 1, 2));
  EXPECT_EQ(g_redrawn.size(), 1u);
  EXPECT_EQ(photo.GetRegionsOfInterest()->Count(), 2);
  VxSetPhotoRedraw(nullptr);
}
