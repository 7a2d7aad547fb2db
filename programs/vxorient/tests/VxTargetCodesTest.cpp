// Coded targets read as printed: a board of targets made from the code
// lists (cells clockwise as the photo sees them), written as an image file
// and loaded through the image class (row 0 the photo's top row), is read
// entry by entry for both ring designs and four rotations of each ring.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "compute/matching/VxDetectSignalizedTargets.h"
#include "compute/matching/tests/support/TargetBoard.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/model/VxPhoto.h"
#include "imaging/attributes/VxPhotoImageServices.h"
#include "imaging/scenefiles/VxSceneFiles.h"

namespace {

// Registers image services over the image class while it lives.
class ScopedImageServices {
 public:
  ScopedImageServices() : m_pPrevious(VxMatchPhotoServices::Register(&m_Services)) {}
  ~ScopedImageServices() { VxMatchPhotoServices::Register(m_pPrevious); }
  ScopedImageServices(const ScopedImageServices&) = delete;
  ScopedImageServices& operator=(const ScopedImageServices&) = delete;

 private:
  VxPhotoImageServices m_Services;
  VxMatchPhotoServices* m_pPrevious;
};

TEST(TargetCodes, ReadAsPrintedForBothDesignsAndFourRotations) {
  projecttest::TempFolder folder;
  const ScopedImageServices services;
  // Four columns: the rotations; the upper row 16 cells, the lower 12.
  matching_test::TargetBoard board;
  const int codes16[] = {17, 333, 512, 800}, codes12[] = {23, 48, 2, 37};
  const double rotations[] = {0.0, 90.0, 180.0, 270.0};
  for (int i = 0; i < 4; ++i) {
    const double a = -0.9 + 0.6 * i;
    board.targets.push_back({a, 0.3, 16, codes16[i], rotations[i] + 7.0});
    board.targets.push_back({a, -0.3, 12, codes12[i], rotations[i] + 7.0});
  }
  std::unique_ptr<VxPhoto> photo = matching_test::BoardPhoto(1, folder.dir);
  const std::string file = folder.dir + "/board1.tif";
  photo->SetName(String(file.c_str()));
  std::string error;
  ASSERT_TRUE(VxWriteTiffWithExif(matching_test::RenderBoard(*photo, board), nullptr, file, error)) << error;

  const VxDetectSignalizedTargets targets(photo.get(), true);
  // Each target's code at its own place.
  for (const matching_test::BoardTarget& t : board.targets) {
    double u = 0, v = 0;
    ASSERT_TRUE(matching_test::DotEllipseCentre(*photo, board, t, u, v));
    const VxPoint* nearest = nullptr;
    for (const VxPoint* p = targets.m_codedTargets.First(); p; p = p->Next())
      if (!nearest || std::hypot(p->X - u, p->Y - v) < std::hypot(nearest->X - u, nearest->Y - v)) nearest = p;
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(nearest->GetId(), static_cast<unsigned int>(t.code)) << t.cells << " cells, " << t.rotation << " deg";
    EXPECT_LT(std::hypot(nearest->X - u, nearest->Y - v), 0.2 * matching_test::kBoardCamera.pixel);
  }
  EXPECT_EQ(targets.m_codedTargets.Count(), 8);
}

}  // namespace
