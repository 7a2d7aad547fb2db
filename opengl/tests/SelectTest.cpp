// Pick state without a context: buffer size, corners, hit records and the
// rectangle's selection volume in both projections.
#include <gtest/gtest.h>

#include <cmath>

#include "opengl/COpenGl.h"

namespace {

// A scene of 400 x 300 pixels with a turned view, for volume tests.
class PickScene : public COpenGl {
 public:
  explicit PickScene(int perspective) {
    GlOnSize(0, 400, 300);
    GlAddCenterBound(-1, -1, -1);
    GlAddCenterBound(1, 1, 1);
    AktView().GlRotate(-30, 20, 10);
    AktView().m_Scale = 0.4;
    AktView().m_PanX = 0.05;
    GlSetPerspective(perspective, 0);
    GlBuildViewMatrix(1, 1);
  }
  using COpenGlSelect::WindowViewport;
};

}  // namespace

TEST(Select, BufferSizeAndCorners) {
  COpenGl scene;
  EXPECT_EQ(scene.GetSelectBuffSize(), 1000);
  for (auto [n, expected] : {std::pair{5, 10}, {20, 20}, {1000, 50}, {-3, 10}}) {
    scene.SetSelectBuffSize(n);
    EXPECT_EQ(scene.GetSelectBuffSize(), expected);
  }

  scene.GlOnSize(0, 200, 100);
  scene.GlSetPickRect(QPoint(50, 100 - 80));
  EXPECT_TRUE(scene.IsRectanglePending());
  scene.GlSetPickRect(QPoint(10, 100 - 20));
  EXPECT_FALSE(scene.IsRectanglePending());
  const COpenGlMatrixd identity;
  EXPECT_TRUE(scene.GluPickMatrix(identity, identity) == identity);
  EXPECT_EQ(scene.m_RectSelect, 1);
  EXPECT_TRUE(scene.m_PickRect.empty());
  // The volume spans x 10..50, y 20..80 (y up): with identity matrices the
  // window maps linearly onto [-1, 1].
  const auto inside = [&](double wx, double wy) {
    return scene.m_SelectVolume.IsInSelectRange(wx / 100 - 1, wy / 50 - 1, 0);
  };
  EXPECT_TRUE(inside(11, 21));
  EXPECT_TRUE(inside(49, 79));
  EXPECT_FALSE(inside(9, 50));
  EXPECT_FALSE(inside(30, 81));

  // A point pick drops the corners and builds no volume.
  scene.GlSetPickRect(QPoint(1, 1));
  scene.GlSetPickPos(QPoint(40, 30));
  EXPECT_TRUE(scene.m_PickRect.empty());
  EXPECT_EQ(scene.m_PickPos, QPoint(40, 70));
  scene.m_SelectVolume.Stop();
  const COpenGlMatrixd pick = scene.GluPickMatrix(identity, identity);
  EXPECT_EQ(scene.m_RectSelect, 0);
  EXPECT_FALSE(scene.m_SelectVolume.IsRunning());
  // The 5 x 5 region around (40, 70) fills clip space.
  double in[4] = {40 / 100.0 - 1 + 2.5 / 100, 70 / 50.0 - 1, 0, 1}, out[4];
  pick.Transform(in, out);
  EXPECT_NEAR(out[0], 1, 1e-12);
  EXPECT_NEAR(out[1], 0, 1e-12);
}

TEST(Select, HitRecords) {
  COpenGl scene;
  // Records: name count, depth min, depth max, names.
  const unsigned int buffer[] = {1, 5, 9, 7, 1, 2, 3, 3, 1, 0, 0, 0, 1, 4, 4, 0xFFFFFFFFu, 1, 1, 1, 7};
  EXPECT_EQ(scene.ParseSelectHits(buffer, 20, 5), 2);
  EXPECT_EQ(scene.GetSelectedIds(), (std::set<unsigned int>{3, 7}));
  EXPECT_EQ(scene.GetFirstSelectedId(), 3u);

  // Names above 2^31 stay positive.
  const unsigned int big[] = {1, 0, 0, 0x80000001u};
  EXPECT_EQ(scene.ParseSelectHits(big, 4, 1), 1);
  EXPECT_EQ(scene.GetFirstSelectedId(), 0x80000001u);

  // Overflow (-1) and no hit select nothing; a record cut off by the
  // buffer's end is ignored.
  EXPECT_EQ(scene.ParseSelectHits(buffer, 20, -1), 0);
  EXPECT_EQ(scene.GetFirstSelectedId(), 0u);
  EXPECT_EQ(scene.ParseSelectHits(buffer, 20, 0), 0);
  const unsigned int cut[] = {1, 0, 0, 5, 3, 0, 0, 6};
  EXPECT_EQ(scene.ParseSelectHits(cut, 8, 2), 1);
  EXPECT_EQ(scene.GetFirstSelectedId(), 5u);
}

TEST(Select, RectangleVolumeHoldsExactlyThePointsInside) {
  for (int perspective : {1, 0}) {
    SCOPED_TRACE(perspective ? "perspective" : "orthographic");
    PickScene scene(perspective);
    const int x0 = 130, y0 = 90, x1 = 260, y1 = 200;
    ASSERT_TRUE(scene.BuildSelectVolume(x0, y0, x1, y1, scene.GlGetModelView(), scene.GlGetProjection()));
    int in = 0, out = 0;
    for (int i = -10; i <= 10; ++i)
      for (int j = -10; j <= 10; ++j)
        for (int k = -10; k <= 10; ++k) {
          const double x = 0.13 * i + 0.01, y = 0.13 * j + 0.02, z = 0.13 * k;
          double win[3];
          ASSERT_TRUE(scene.GlProject(x, y, z, win));
          // Only points in front of the eye and inside the depth range.
          if (win[2] <= 0 || win[2] >= 1) continue;
          const double margin = 1e-6;
          const bool clearlyIn =
              win[0] > x0 + margin && win[0] < x1 - margin && win[1] > y0 + margin && win[1] < y1 - margin;
          const bool clearlyOut =
              win[0] < x0 - margin || win[0] > x1 + margin || win[1] < y0 - margin || win[1] > y1 + margin;
          const bool selected = scene.m_SelectVolume.IsInSelectRange(x, y, z);
          if (clearlyIn) {
            EXPECT_TRUE(selected) << x << " " << y << " " << z;
            ++in;
          } else if (clearlyOut) {
            EXPECT_FALSE(selected) << x << " " << y << " " << z;
            ++out;
          }
        }
    EXPECT_GT(in, 100);
    EXPECT_GT(out, 100);
  }
}

TEST(Select, DegenerateRectangleSelectsNothing) {
  PickScene scene(1);
  EXPECT_FALSE(scene.BuildSelectVolume(100, 100, 100, 200, scene.GlGetModelView(), scene.GlGetProjection()));
  EXPECT_FALSE(scene.m_SelectVolume.IsRunning());
  EXPECT_FALSE(scene.BuildSelectVolume(100, 100, 300, 100, scene.GlGetModelView(), scene.GlGetProjection()));
  COpenGlMatrixd singular;
  singular.Clear();
  EXPECT_FALSE(scene.BuildSelectVolume(10, 10, 50, 50, singular, scene.GlGetProjection()));
}
