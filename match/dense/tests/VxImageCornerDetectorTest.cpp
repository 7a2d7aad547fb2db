// Corners: the FAST-9 segment test, the sub-pixel refinement (against
// OpenCV's as an oracle), cell keys and the order of the list.
#include "match/dense/VxImageCornerDetector.h"

#include "VxDenseTestImages.h"
#include "core/base/VxDebugOutput.h"

#include <gtest/gtest.h>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <mutex>
#include <string>

using namespace vxdense;

namespace {

// Collects the texts of the debug channel while it lives.
class DebugCapture {
 public:
  DebugCapture() {
    VxSetDebugSink([this](const char* text) {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Text += text;
      m_Text += '\n';
    });
  }
  ~DebugCapture() { VxResetDebugSink(); }
  bool Saw(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Text.find(text) != std::string::npos;
  }

 private:
  std::mutex m_Mutex;
  std::string m_Text;
};

ImageMap<unsigned char> Grey(int w, int h, auto value) {
  ImageMap<unsigned char> image(w, h, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.At(x, y) = Byte(value(x, y));
  return image;
}

// A dark square of side 24 turned by angle around its corner at (cx, cy),
// grey 60 on 190, each pixel the mean of 16 x 16 samples of its area.
ImageMap<unsigned char> TurnedSquareCorner(int w, int h, double cx, double cy, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return Grey(w, h, [&](int x, int y) {
    int inside = 0;
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 16; ++j) {
        const double px = x - 0.5 + (i + 0.5) / 16 - cx, py = y - 0.5 + (j + 0.5) / 16 - cy;
        const double u = c * px + s * py, v = -s * px + c * py;  // square frame
        inside += u >= 0 && u <= 24 && v >= 0 && v <= 24;
      }
    return 190.0 - 130.0 * inside / 256.0;
  });
}

// A checkerboard junction turned by angle around (cx, cy): dark where the
// square frame's coordinates have equal signs; 16 x 16 samples per pixel.
ImageMap<unsigned char> TurnedJunction(int w, int h, double cx, double cy, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return Grey(w, h, [&](int x, int y) {
    int dark = 0;
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 16; ++j) {
        const double px = x - 0.5 + (i + 0.5) / 16 - cx, py = y - 0.5 + (j + 0.5) / 16 - cy;
        dark += (c * px + s * py >= 0) == (-s * px + c * py >= 0);
      }
    return 190.0 - 130.0 * dark / 256.0;
  });
}

cv::Mat AsMat(const ImageMap<unsigned char>& image) {
  return cv::Mat(image.GetHeight(), image.GetWidth(), CV_8UC1, const_cast<unsigned char*>(image.GetData()));
}

}  // namespace

TEST(VxImageCornerDetector, SegmentTestCases) {
  struct Case {
    const char* what;
    ImageMap<unsigned char> image;
    std::vector<VxIntPt2d> expected;
  };
  Case cases[] = {
      {"uniform", Uniform(40, 30, 120), {}},
      {"6 columns", Texture(6, 100, 3, 20), {}},
      {"single bright pixel", Grey(20, 20, [](int x, int y) { return x == 9 && y == 11 ? 200 : 0; }), {{9, 11}}},
      {"step edge", Grey(30, 30, [](int x, int) { return x < 15 ? 0 : 255; }), {}},
  };
  for (Case& c : cases) {
    const std::vector<VxIntPt2d> found =
        VxDetectFast9Corners(c.image.GetData(), c.image.GetWidth(), c.image.GetHeight(), c.image.GetWidth(), 25);
    EXPECT_EQ(found, c.expected) << c.what;
  }
  DebugCapture debug;
  std::vector<VexaImageCornerDescriptor> corners;
  EXPECT_TRUE(VxImageCornerDetector().Calc(Uniform(40, 30, 120), corners, 25));
  EXPECT_TRUE(corners.empty());
  EXPECT_TRUE(debug.Saw("Error: Null Pointer"));
}

TEST(VxImageCornerDetector, SegmentTestEqualsOpenCvFast) {
  const ImageMap<unsigned char> image = Texture(160, 120, 12, 300);
  for (int threshold : {10, 25, 60}) {
    std::vector<cv::KeyPoint> keypoints;
    cv::FAST(AsMat(image), keypoints, threshold, false, cv::FastFeatureDetector::TYPE_9_16);
    std::vector<VxIntPt2d> expected;
    for (const cv::KeyPoint& k : keypoints) expected.emplace_back(int(k.pt.x), int(k.pt.y));
    std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    const std::vector<VxIntPt2d> found = VxDetectFast9Corners(image.GetData(), 160, 120, 160, threshold);
    EXPECT_GT(found.size(), 5u) << threshold;
    EXPECT_EQ(found, expected) << threshold;
  }
}

TEST(VxImageCornerDetector, RefinementFindsAnAntiAliasedCorner) {
  // At a junction the gradient lines all pass through the corner: the
  // refinement finds it within a tenth of a pixel from every start nearby,
  // and the starts merge into its cell.
  const double cx = 30.37, cy = 27.81;
  const ImageMap<unsigned char> junction = TurnedJunction(64, 60, cx, cy, 0.35);
  std::vector<VexaImageCornerDescriptor> corners = {{30.0, 28.0}, {28.0, 26.0}, {32.0, 29.0}};
  VxRefineCornersSubPix(junction, corners);
  ASSERT_EQ(corners.size(), 1u);
  EXPECT_LT(std::hypot(corners[0].GetPosX() - cx, corners[0].GetPosY() - cy), 0.1);
  // At the corner of a square the gradient method lands a little inside,
  // along the bisector (a fifth of a pixel here, as OpenCV's).
  const ImageMap<unsigned char> square = TurnedSquareCorner(64, 60, cx, cy, 0.35);
  corners.clear();
  VxImageCornerDetector(square, corners, 25);
  int atCorner = 0;
  for (const VexaImageCornerDescriptor& c : corners) {
    const double d = std::hypot(c.GetPosX() - cx, c.GetPosY() - cy);
    if (d < 3.0) {
      EXPECT_LT(d, 0.3) << c.GetPosX() << " " << c.GetPosY();
      ++atCorner;
    }
  }
  EXPECT_EQ(atCorner, 1);
}

TEST(VxImageCornerDetector, RefinementEqualsOpenCvCornerSubPix) {
  const ImageMap<unsigned char> texture = Texture(120, 100, 44, 160);
  const ImageMap<unsigned char> corner = TurnedSquareCorner(64, 60, 30.37, 27.81, 0.35);
  // From (35.8, 28) the refinement runs to the junction at (30.37, 27.81),
  // more than 5 pixels away in x.
  const ImageMap<unsigned char> junction = TurnedJunction(64, 60, 30.37, 27.81, 0.35);
  for (const ImageMap<unsigned char>* image : {&texture, &corner, &junction}) {
    std::vector<cv::Point2f> starts;
    for (const VxIntPt2d& p :
         VxDetectFast9Corners(image->GetData(), image->GetWidth(), image->GetHeight(), image->GetWidth(), 20))
      starts.emplace_back(float(p.x), float(p.y));
    if (image == &junction) starts = {{35.8f, 28.0f}, {30.0f, 28.0f}, {4.0f, 4.0f}};
    ASSERT_FALSE(starts.empty());
    std::vector<cv::Point2f> expected = starts;
    cv::cornerSubPix(AsMat(*image), expected, cv::Size(5, 5), cv::Size(-1, -1),
                     cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03f));
    std::vector<float> points;
    for (const cv::Point2f& p : starts) {
      points.push_back(p.x);
      points.push_back(p.y);
    }
    ASSERT_TRUE(VxFindCornerSubPix(*image, points.data(), int(starts.size()), 5, -1, 20, 0.03f));
    for (std::size_t i = 0; i < starts.size(); ++i) {
      EXPECT_NEAR(points[2 * i], expected[i].x, 1e-3) << i << " from " << starts[i].x << " " << starts[i].y;
      EXPECT_NEAR(points[2 * i + 1], expected[i].y, 1e-3) << i;
    }
    if (image == &junction) {
      // The first start wandered too far and stays; the third sees a flat
      // neighbourhood and stays.
      EXPECT_EQ(points[0], 35.8f);
      EXPECT_EQ(points[1], 28.0f);
      EXPECT_EQ(points[4], 4.0f);
    }
  }
}

TEST(VxImageCornerDetector, KeysOrderAndMerging) {
  const ImageMap<unsigned char> image = Texture(120, 100, 44, 160);
  // Two corners of one cell keep the first; the list comes out by row, then column.
  std::vector<VexaImageCornerDescriptor> corners = {{50.2, 40.3}, {7.0, 9.0}, {50.4, 40.1}, {90.0, 9.0}};
  corners[0].SetSortKey(-1.0);
  VxRefineCornersSubPix(Uniform(120, 100, 10), corners);  // flat: nothing moves
  ASSERT_EQ(corners.size(), 3u);
  EXPECT_EQ(corners[0].GetPosX(), 7.0);
  EXPECT_EQ(corners[1].GetPosX(), 90.0);
  EXPECT_NEAR(corners[2].GetPosX(), 50.2, 1e-6);
  EXPECT_EQ(corners[2].GetSortKey(), 40 * 120 + 50);
  EXPECT_EQ(corners[1].GetSortKey(), 9 * 120 + 90);
  // The column is x + 0.005 truncated.
  std::vector<VexaImageCornerDescriptor> edge = {{12.996, 3.0}, {11.994, 3.0}};
  VxRefineCornersSubPix(Uniform(120, 100, 10), edge);
  EXPECT_EQ(edge[0].GetSortKey(), 3 * 120 + 11);
  EXPECT_EQ(edge[1].GetSortKey(), 3 * 120 + 13);

  // A second Calc refines the old corners again and merges by cell.
  std::vector<VexaImageCornerDescriptor> list;
  VxImageCornerDetector(image, list, 25);
  ASSERT_GT(list.size(), 10u);
  const std::vector<VexaImageCornerDescriptor> first = list;
  VxImageCornerDetector(image, list, 25);
  // The new detections fall into the cells of the old corners (refined
  // once more) or next to them; one corner per cell.
  EXPECT_GE(list.size(), first.size());
  EXPECT_LT(list.size(), first.size() * 3 / 2);
  for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1].GetSortKey(), list[i].GetSortKey());
  for (const VexaImageCornerDescriptor& old : first) {
    bool near = false;
    for (const VexaImageCornerDescriptor& c : list)
      near = near || std::hypot(c.GetPosX() - old.GetPosX(), c.GetPosY() - old.GetPosY()) < 0.5;
    EXPECT_TRUE(near) << old.GetPosX() << " " << old.GetPosY();
  }
}

TEST(VxImageCornerDetector, SmallImagesKeepWholePixels) {
  DebugCapture debug;
  const ImageMap<unsigned char> image = Grey(10, 10, [](int x, int y) { return x == 5 && y == 5 ? 220 : 10; });
  std::vector<VexaImageCornerDescriptor> corners;
  EXPECT_TRUE(VxImageCornerDetector().Calc(image, corners, 25));
  ASSERT_EQ(corners.size(), 1u);
  EXPECT_EQ(corners[0].GetPosX(), 5.0);
  EXPECT_EQ(corners[0].GetPosY(), 5.0);
  EXPECT_EQ(corners[0].GetSortKey(), 55.0);
  EXPECT_TRUE(debug.Saw("Error Bad size"));
}
