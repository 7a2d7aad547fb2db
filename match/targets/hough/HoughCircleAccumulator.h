#pragma once
// The vote accumulator of the circle transform, one diameter (plane) at a
// time, and the comparison of candidates across diameters.
//
// Planes are independent until their candidates are compared, so one
// plane's buffers serve every diameter in turn: the memory is that of one
// plane whatever the number of diameters.

#include <cstddef>
#include <cstdint>
#include <vector>

struct HoughEdgePixel {
  int row = 0;
  int col = 0;
};

// A candidate centre: the vote sum of a region at its centroid.
struct HoughCircleCandidate {
  int row = 0;
  int col = 0;
  std::uint16_t count = 0;

  friend bool operator==(const HoughCircleCandidate&, const HoughCircleCandidate&) = default;
};

class HoughCircleAccumulator {
 public:
  HoughCircleAccumulator(int width, int height);

  // The candidates of one diameter in row-major order: Vote, Threshold and
  // CollapseRegions on a cleared plane.
  std::vector<HoughCircleCandidate> Find(const std::vector<HoughEdgePixel>& edgePixels, int diameter, int threshold);

  void Clear();
  // Every edge pixel (row, col) votes, for each column o within r = D / 2
  // (integer division) of col inside the plane, at rows trunc(row + t) (when
  // below the height) and trunc(row - t) (when not negative), t =
  // sqrt(r^2 - (o - col)^2) in single precision.
  void Vote(const std::vector<HoughEdgePixel>& edgePixels, int diameter);
  // Clears every count that does not exceed the threshold; returns the
  // indices (row x width + column) of the others.
  std::vector<std::size_t> Threshold(int threshold);
  // Marks the 11 x 11 squares (clipped to the plane) around the given
  // cells; every connected (4-neighbour) marked area is one region, visited
  // in row-major order of its first cell: its counts are summed (16 bits,
  // held at the largest value) and cleared, and the sum is stored at the
  // truncated mean row and column of its cells. Returns where sums went.
  std::vector<std::size_t> CollapseRegions(const std::vector<std::size_t>& cells);
  // The non-zero counts among the given cells, in row-major order.
  std::vector<HoughCircleCandidate> Candidates(std::vector<std::size_t> cells) const;

  std::uint16_t GetCount(int row, int col) const { return m_Count[Index(row, col)]; }

 private:
  std::size_t Index(int row, int col) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_Width) + static_cast<std::size_t>(col);
  }

  int m_Width;
  int m_Height;
  std::vector<std::uint16_t> m_Count;
  std::vector<std::uint8_t> m_Label;
};

// Of two candidates of different planes within 20 rows and 20 columns the
// one with the smaller count is cleared, on equal counts the one of the
// later plane. Planes are taken in order, the candidates of a plane in
// row-major order, the later plane's candidates in the window in row-major
// order; the candidates of each plane must be in row-major order.
void HoughSuppressAcrossDiameters(std::vector<std::vector<HoughCircleCandidate>>& planes);
