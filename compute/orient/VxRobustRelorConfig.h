#pragma once
// The subset sizes of the robust relative orientation's random search: the
// large size when there are more common points than the threshold, else the
// small size.

class VxRobustRelorConfig {
 public:
  VxRobustRelorConfig() = default;
  VxRobustRelorConfig(const VxRobustRelorConfig&) = default;
  VxRobustRelorConfig& operator=(const VxRobustRelorConfig&) = default;

  // Sizes that grow with the number of points: above 60 points the
  // threshold becomes n/2 and both sizes n/4; otherwise nothing changes.
  void CalcParams(int points) {
    if (points > 60) {
      m_nThreshold = points / 2;
      m_nLargeSize = points / 4;
      m_nSmallSize = points / 4;
    }
  }
  // The subset size for n common points.
  int SubsetSize(int points) const { return points > m_nThreshold ? m_nLargeSize : m_nSmallSize; }

  int m_nThreshold = 30;
  int m_nLargeSize = 8;
  int m_nSmallSize = 6;
};
