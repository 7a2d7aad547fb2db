// The automatic model orientation on whole blocks joined by tie
// measurements only: a ring round a column, a long strip and a grid of a
// facade grow pair by pair into one block.

#include "compute/autoorient/VxAutoModelOrientation.h"
#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/tests/support/TieBlocks.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "compute/project/VxProject.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using autoorient_test::TieBlock;
using autoorient_test::TieScene;

const double kNoisePixels = 0.3;
const double kPixel = 0.004;  // mm, the kit camera's

}  // namespace

TEST(VxAutoOrientBlockGrowth, EveryLayoutGrowsIntoOneBlock) {
  struct Case {
    const char* name;
    std::function<TieScene()> scene;
  };
  const Case cases[] = {
      {"ring of 12 at 30 degrees", [] { return autoorient_test::Ring(12, 30.0, 600, 3); }},
      {"strip of 20", [] { return autoorient_test::Strip(20, 800, 4); }},
      {"grid of 6 x 4", [] { return autoorient_test::Grid(6, 4, 700, 5); }},
  };
  for (const Case& c : cases) {
    TieBlock block(c.scene());
    VxAutoMeasureComm comm;
    VxAutoOrientContext context(orient_test::InProcessEngine(), &comm);
    VxAutoModelOrientation orientation(&block.Project(), &context);
    VxAutoRelorModel model(block.Pairs(30));
    const int photos = block.Project().GetPhotoList()->Count();
    ASSERT_EQ(static_cast<int>(model.m_NbrModelPhotos), photos) << c.name;
    ASSERT_TRUE(orientation.DoAutoOrientation(model));
    EXPECT_EQ(block.CountOriented(), photos) << c.name;
    EXPECT_EQ(orientation.m_NbrOriented, static_cast<unsigned>(photos)) << c.name;
    EXPECT_FALSE(orientation.WasBestRestored()) << c.name;
    const double rmse = block.CentreRmse();
    EXPECT_GE(rmse, 0.0) << c.name;
    EXPECT_LE(rmse, block.Extent() / 5000.0) << c.name;
    EXPECT_LE(orientation.m_Sigma0, 1.5 * kNoisePixels * kPixel) << c.name;
    EXPECT_EQ(block.WrongLeft(), 0) << c.name << " of " << block.Wrong().size();
  }
}
