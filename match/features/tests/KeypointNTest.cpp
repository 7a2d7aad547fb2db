// Keypoint records, the descriptor quantisation and the orientation peaks.
#include "match/features/KeypointN.h"
#include "match/features/VxScaleSpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(KeypointN, CopyDropsTheLinkAssignmentKeepsIt) {
  KeypointN full;
  KeypointN k;
  k.m_Descriptor = {1, 2, 3};
  k.m_Id = 7;
  k.m_Color = VxBgra{1, 2, 3, 4};
  k.m_X = 1.5;
  k.m_Y = 2.5;
  k.m_Scale = 3.0;
  k.m_Angle = 0.5;
  k.m_PowerPoint = &full;
  k.m_Valid = true;

  const KeypointN copy(k);
  EXPECT_EQ(copy.m_PowerPoint, nullptr);
  EXPECT_EQ(copy.m_Descriptor, k.m_Descriptor);
  EXPECT_EQ(copy.m_Id, 7);
  EXPECT_EQ(copy.m_Color, k.m_Color);
  EXPECT_EQ(copy.m_Y, 2.5);
  EXPECT_TRUE(copy.m_Valid);

  KeypointN assigned;
  assigned = k;
  EXPECT_EQ(assigned.m_PowerPoint, &full);
  EXPECT_EQ(assigned.m_Angle, 0.5);

  // A growing list loses its links.
  std::vector<KeypointN> list(1, k);
  list[0] = k;
  list.reserve(100);
  EXPECT_EQ(list[0].m_PowerPoint, nullptr);

  const KeypointN blank;
  EXPECT_EQ(blank.m_Id, 0);
  EXPECT_TRUE(blank.m_Descriptor.empty());
  EXPECT_FALSE(blank.m_Valid);
  EXPECT_EQ(KeypointN_NoDesc().m_Color, VxBgra{});
}

TEST(KeypointN, DescriptorElementsFitInAByte) {
  struct Case {
    float value;
    int element;
  };
  const Case cases[] = {{0.5f, 255}, {0.49f, 250}, {0.2f, 102}, {0.001f, 0}, {0.0f, 0}, {1.0f, 255}};
  for (const Case& c : cases) EXPECT_EQ(VxQuantizeDescriptorElement(c.value), c.element) << c.value;
}

TEST(VxOrientationPeaks, AtMostFourInBinOrder) {
  float h[36] = {};
  // Five equal peaks: the first four count.
  for (int bin : {3, 9, 15, 21, 27}) h[bin] = 10.0f;
  double angles[4] = {};
  ASSERT_EQ(VxOrientationPeaks(h, angles), 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(angles[i], 2 * M_PI * (3 + 6 * i + 0.5) / 36, 1e-6);

  // Only peaks above 0.8 of the largest; a plateau is no peak; the parabola
  // moves the angle towards the larger neighbour.
  float g[36] = {};
  g[5] = 10.0f;
  g[6] = 5.0f;
  g[20] = 7.0f;  // below 0.8 x 10
  g[30] = 9.0f;
  g[31] = 9.0f;
  ASSERT_EQ(VxOrientationPeaks(g, angles), 1);
  const double d = -(5.0 - 0.0) / (2 * (5.0 + 0.0 - 20.0));
  EXPECT_NEAR(angles[0], 2 * M_PI * (5 + d + 0.5) / 36, 1e-6);

  // Bins wrap around: bin 35 is a neighbour of bin 0.
  float w[36] = {};
  w[0] = 4.0f;
  w[35] = 6.0f;
  ASSERT_EQ(VxOrientationPeaks(w, angles), 1);
  EXPECT_GT(angles[0], 2 * M_PI * 35 / 36);
}
