// Where the magnifier's measurements go: image points of photos, tile
// points of panoramas, object points of orthophotos, deletions, the snap
// point, and nothing without photo or digitizer.

#include "gui/images/VxMagnifierGeometry.h"
#include "gui/images/VxMagnifierMeasure.h"
#include "gui/testsupport/VxRecordingDigitizer.h"

#include "compute/rectify/VxMagnifySnap.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxZarerUruzPano.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// 3 columns, 2 rows of 100 × 80 tiles with a frame of 1.
VxZarerUruzPano MakePano() {
  VxZarerUruzPano pano(50, String("pano/p.jpg"));
  VxIdTable2D table(3, 2);
  const unsigned id[2][3] = {{11, 12, 13}, {21, 22, 23}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) table.Set(c, r, id[r][c]);
  pano.SetPhotoIdTable(table);
  pano.SetTileWidth(100);
  pano.SetTileHeight(80);
  pano.SetFrame(1);
  return pano;
}

// An orthophoto whose one plane shifts x by 1000.
void AddShiftPlane(VxOrthoPhoto& photo) {
  auto* plane = new VxVxspPlaneInfo;
  plane->GetTransformation().SetElem(1, 4, 1000);
  for (auto [x, y] : {std::pair(0, 0), std::pair(10, 0), std::pair(10, 10), std::pair(0, 10)})
    plane->GetRange().AddPoint(VxPoint(0, x, y));
  photo.VxspPlaneList()->Add(plane);
}

class MagnifierMeasure : public ::testing::Test {
 protected:
  void TearDown() override {
    GetMagnifySnap().SetInvalid();
    GetMagnifySnap().Disable();
  }
  VxRecordingDigitizer digitizer;
};

TEST_F(MagnifierMeasure, RoutingByPhotoKindAndKey) {
  VxPhoto photo(7);
  EXPECT_EQ(VxMagnifierMeasure(&photo, {0, 12.5, 30, false, false}, &digitizer), VxMagnifierSent::Sent2D);
  EXPECT_EQ(VxMagnifierMeasure(&photo, {116, 1, 2, true, false}, &digitizer), VxMagnifierSent::Sent2D);  // F5
  EXPECT_EQ(VxMagnifierMeasure(&photo, {VxVk::kDelete, 3, 4, false, true}, &digitizer), VxMagnifierSent::Deleted);

  VxOrthoPhoto ortho(8);
  ortho.SetDigiRegion(VxRegion(0, 0, 100, 100));
  EXPECT_EQ(VxMagnifierMeasure(&ortho, {0, 5, 6, false, false}, &digitizer), VxMagnifierSent::Nothing);  // no plane
  AddShiftPlane(ortho);
  EXPECT_EQ(VxMagnifierMeasure(&ortho, {0, 5, 6, false, false}, &digitizer), VxMagnifierSent::Sent3D);

  VxZarerUruzPano pano = MakePano();
  EXPECT_EQ(VxMagnifierMeasure(&pano, {'A', 150, 20, false, false}, &digitizer), VxMagnifierSent::Sent2D);
  EXPECT_EQ(VxMagnifierMeasure(&pano, {'A', 100.5, 20, false, false}, &digitizer), VxMagnifierSent::Nothing);

  // Image points go with number 0, so that the measuring context numbers
  // them as its task says (it keeps a number the device sends).
  const Calls expected = {
      "2D 0 7 12.5 30 0 0",
      "2D 0 7 1 2 116 1",
      "DEL 7 7 3 4",
      "3D 8 1005 6 0",
  };
  ASSERT_EQ(digitizer.calls.size(), 5u);
  EXPECT_EQ(Calls(digitizer.calls.begin(), digitizer.calls.begin() + 4), expected);
  EXPECT_EQ(digitizer.calls[4].substr(0, 8), "2D 0 22 ");  // the tile photo under (150, 20)
}

TEST_F(MagnifierMeasure, SnapPointReplacesThePosition) {
  VxMagnifySnap& snap = GetMagnifySnap();
  snap.Enable();
  snap.SetCenter(10, 10);
  snap.SetCollecting(true);
  snap.Update(42, 11, 9);
  snap.SetCollecting(false);
  ASSERT_TRUE(snap.IsValid());

  VxPhoto photo(7);
  VxMagnifierMeasure(&photo, {0, 10, 10, false, false}, &digitizer);
  EXPECT_EQ(digitizer.calls, Calls{"2D 42 7 11 9 0 0"});
}

TEST_F(MagnifierMeasure, NothingWithoutPhotoOrDigitizer) {
  VxPhoto photo(7);
  EXPECT_EQ(VxMagnifierMeasure(nullptr, {}, &digitizer), VxMagnifierSent::Nothing);
  EXPECT_EQ(VxMagnifierMeasure(&photo, {}, nullptr), VxMagnifierSent::Nothing);
  EXPECT_TRUE(digitizer.calls.empty());
  EXPECT_EQ(VxGetDigitizerSink(), &digitizer);
}

}  // namespace
