// The developer's drawing test of the ellipse detector: every drawn ellipse
// is found once and nothing else, and the three pictures are written into
// the diagnostics folder.
#include "match/targets/ellipse/VxEllipseSelftest.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

// Checks the ellipse self-test from two sides. The first test points the diagnostics folder at a
// temporary directory, runs the detector, matches its boxes against the list of drawn shapes and
// parses the pictures back as text. The second takes the same shape list but looks at the drawn
// map itself, so an error in the drawing shows apart from one in the detection.
TEST(EllipseSelftest, FindsEachDrawnEllipseOnceAndWritesThePictures) {
  const fs::path diag = fs::temp_directory_path() / ("vexa-ellipse-selftest-" + std::to_string(::getpid()));
  fs::remove_all(diag);
  ::setenv("VEXA_DIAG_DIR", diag.c_str(), 1);
  const std::vector<VxBox2D> found = DoSelftestVxEllipseMath();
  ::unsetenv("VEXA_DIAG_DIR");

  const std::vector<VxBox2D> drawn = VxEllipseSelftestShapes();
  ASSERT_EQ(drawn.size(), 23u);
  EXPECT_EQ(found.size(), drawn.size());
  for (const VxBox2D& d : drawn) {
    SCOPED_TRACE(testing::Message() << "drawn at " << d.cx << "," << d.cy);
    const auto near = [&](const VxBox2D& f) { return std::hypot(f.cx - d.cx, f.cy - d.cy) < 0.5; };
    // Must stop the test on failure: without a match, find_if below returns end(), which is then
    // dereferenced.
    ASSERT_EQ(std::count_if(found.begin(), found.end(), near), 1);
    const VxBox2D& f = *std::find_if(found.begin(), found.end(), near);
    // A found box may carry its axes in either order, so the sides are sorted first; this relies
    // on drawn shapes having width <= height.
    EXPECT_NEAR(std::min(f.width, f.height), d.width, 1.5);
    EXPECT_NEAR(std::max(f.width, f.height), d.height, 1.5);
  }

  for (const char* name : {"VxEllipseSelftest.pgm", "VxEllipseSelftestChains.pgm", "VxEllipseSelftestFound.pgm"}) {
    SCOPED_TRACE(name);
    std::ifstream in(diag / name);
    std::string magic, comment;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> std::ws;
    // The std::ws before this consumes the newline after the magic; otherwise getline would return
    // an empty string and width would be parsed from the comment.
    std::getline(in, comment);
    in >> width >> height >> maxValue;
    EXPECT_EQ(magic, "P2");
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 500);
    EXPECT_EQ(maxValue, 255);
    int values = 0, value = 0, bright = 0;
    while (in >> value) ++values, bright += value == 255;
    // Reading stops at the first failure, so both a truncated picture and surplus values miss this
    // count.
    EXPECT_EQ(values, 500 * 500);
    EXPECT_GT(bright, 3000);
  }
  fs::remove_all(diag);
}

TEST(EllipseSelftest, TheDrawingIsAnEdgeMapOfTheOutlinesAndDashes) {
  const ImageMap<unsigned char> map = VxDrawEllipseSelftestMap();
  int set = 0;
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 500; ++x) {
      ASSERT_TRUE(map.At(x, y) == 0 || map.At(x, y) == 255);
      set += map.At(x, y) == 255;
    }
  // A drawn outline passes through the pixel under each axis end.
  for (const VxBox2D& d : VxEllipseSelftestShapes()) {
    const VxEllipseBox e(d, false);
    for (int i = 0; i < 4; ++i) {
      const int x = static_cast<int>(std::floor(e.Vertex(i).x)), y = static_cast<int>(std::floor(e.Vertex(i).y));
      bool hit = false;
      // Allows one pixel of rounding: an end at x = 99.98 floors to 99, yet a pixel set in column
      // 100 still counts.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) hit = hit || map.At(x + dx, y + dy) == 255;
      EXPECT_TRUE(hit) << d.cx << "," << d.cy << " end " << i;
    }
  }
  EXPECT_GT(set, 3000);
}
