/*
 * Finds the centres of circles of one given diameter by letting each edge pixel vote for the cells
 * a radius away from it. Cells above a threshold are grouped into regions, and each region shrinks
 * to one cell that carries its summed votes. All steps work in place on the same count array, so
 * they depend on running in the order that Find gives them. The results come out sorted by row,
 * which the closing free function relies on when it compares the lists of several diameters and
 * keeps the stronger of two nearby centres.
 */
#include "match/targets/hough/HoughCircleAccumulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Members are initialised in declaration order, so the class must declare the two sizes before
// m_Count, and m_Count before m_Label.
HoughCircleAccumulator::HoughCircleAccumulator(int width, int height)
    : m_Width(std::max(width, 0)),
      m_Height(std::max(height, 0)),
      m_Count(static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height)),
      m_Label(m_Count.size()) {}

std::vector<HoughCircleCandidate> HoughCircleAccumulator::Find(const std::vector<HoughEdgePixel>& edgePixels,
                                                               int diameter, int threshold) {
  Clear();
  Vote(edgePixels, diameter);
  return Candidates(CollapseRegions(Threshold(threshold)));
}

void HoughCircleAccumulator::Clear() { std::fill(m_Count.begin(), m_Count.end(), std::uint16_t{0}); }

// Walks the columns of the circle around each edge pixel and votes for the two rows where it
// crosses them. With diameter 10 and an edge at row 20, column 30, column 33 has an offset of 3
// and dt = 4, giving rows 24 and 16. An odd diameter loses its half: 21 votes with radius 10.
void HoughCircleAccumulator::Vote(const std::vector<HoughEdgePixel>& edgePixels, int diameter) {
  const int r = std::max(diameter / 2, 0);
  std::vector<float> t(static_cast<std::size_t>(2 * r + 1));
  for (int k = -r; k <= r; ++k) t[static_cast<std::size_t>(k + r)] = std::sqrt(static_cast<float>(r * r - k * k));
  for (const HoughEdgePixel& e : edgePixels) {
    // With the row inside the map, up cannot be negative and down cannot pass the last row, so
    // each needs only one bound test below.
    if (e.row < 0 || e.row >= m_Height) continue;
    const int o0 = std::max(0, e.col - r), o1 = std::min(e.col + r, m_Width - 1);
    for (int o = o0; o <= o1; ++o) {
      const float dt = t[static_cast<std::size_t>(o - e.col + r)];
      const int up = static_cast<int>(static_cast<float>(e.row) + dt);
      if (up < m_Height) ++m_Count[Index(up, o)];
      const int down = static_cast<int>(static_cast<float>(e.row) - dt);
      if (down >= 0) ++m_Count[Index(down, o)];
    }
  }
}

std::vector<std::size_t> HoughCircleAccumulator::Threshold(int threshold) {
  std::vector<std::size_t> above;
  for (std::size_t i = 0; i < m_Count.size(); ++i) {
    // A count equal to the threshold is dropped too. Zeroing matters because CollapseRegions sums
    // every marked cell, including those around the strong ones.
    if (m_Count[i] <= threshold)
      m_Count[i] = 0;
    else
      above.push_back(i);
  }
  return above;
}

std::vector<std::size_t> HoughCircleAccumulator::CollapseRegions(const std::vector<std::size_t>& cells) {
  enum : std::uint8_t { kFree = 0, kMarked = 1, kVisited = 2 };
  std::fill(m_Label.begin(), m_Label.end(), std::uint8_t{kFree});
  for (std::size_t at : cells) {
    const int row = static_cast<int>(at / static_cast<std::size_t>(m_Width));
    const int col = static_cast<int>(at % static_cast<std::size_t>(m_Width));
    // Each strong cell marks an 11 x 11 square, clipped to the map, and squares that touch become
    // one region. In one row, columns 10 and 21 mark 5 ... 15 and 16 ... 26 and merge; columns 10
    // and 22 stay apart.
    const int c0 = std::max(0, col - 5), c1 = std::min(col + 5, m_Width - 1);
    for (int r = std::max(0, row - 5); r <= std::min(row + 5, m_Height - 1); ++r)
      std::fill(m_Label.begin() + static_cast<std::ptrdiff_t>(Index(r, c0)),
                m_Label.begin() + static_cast<std::ptrdiff_t>(Index(r, c1)) + 1, std::uint8_t{kMarked});
  }
  std::vector<std::size_t> sums, work;
  for (std::size_t start = 0; start < m_Label.size(); ++start) {
    if (m_Label[start] != kMarked) continue;
    std::uint32_t sum = 0;
    std::uint64_t rowSum = 0, colSum = 0, n = 0;
    m_Label[start] = kVisited;
    work.push_back(start);
    while (!work.empty()) {
      const std::size_t at = work.back();
      work.pop_back();
      const int row = static_cast<int>(at / static_cast<std::size_t>(m_Width));
      const int col = static_cast<int>(at % static_cast<std::size_t>(m_Width));
      // Saturates at 65535, so the later cast back to 16 bits loses nothing.
      sum = std::min<std::uint32_t>(sum + m_Count[at], std::numeric_limits<std::uint16_t>::max());
      // Emptied once read, so that the region's votes remain only in the centre cell written after
      // the fill.
      m_Count[at] = 0;
      rowSum += static_cast<std::uint64_t>(row);
      colSum += static_cast<std::uint64_t>(col);
      ++n;
      auto visit = [&](int r, int c) {
        if (r < 0 || r >= m_Height || c < 0 || c >= m_Width) return;
        const std::size_t next = Index(r, c);
        if (m_Label[next] != kMarked) return;
        // Labelled when pushed rather than when popped, so a cell enters the work list once and is
        // counted once.
        m_Label[next] = kVisited;
        work.push_back(next);
      };
      visit(row - 1, col);
      visit(row + 1, col);
      visit(row, col - 1);
      visit(row, col + 1);
    }
    // The means of whole numbers, exact: the order of the visit does not matter.
    const std::size_t centre = Index(static_cast<int>(rowSum / n), static_cast<int>(colSum / n));
    m_Count[centre] = static_cast<std::uint16_t>(sum);
    sums.push_back(centre);
  }
  return sums;
}

std::vector<HoughCircleCandidate> HoughCircleAccumulator::Candidates(std::vector<std::size_t> cells) const {
  // A centre is a mean and may lie outside its own region. Two regions can therefore name the same
  // cell, which unique reduces to one entry, and a region filled later can absorb an earlier
  // centre and leave it 0, which the count test skips. Ascending indices also give ascending rows.
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  std::vector<HoughCircleCandidate> candidates;
  for (std::size_t at : cells)
    if (m_Count[at] != 0)
      candidates.push_back({static_cast<int>(at / static_cast<std::size_t>(m_Width)),
                            static_cast<int>(at % static_cast<std::size_t>(m_Width)), m_Count[at]});
  return candidates;
}

// Compares each candidate with those of later planes only, within 20 rows and 20 columns. The
// weaker one gets count 0 but stays in its list; on a tie the earlier plane wins, so 40 against 40
// clears the later one. A candidate that has lost stops suppressing others.
void HoughSuppressAcrossDiameters(std::vector<std::vector<HoughCircleCandidate>>& planes) {
  for (std::size_t p = 0; p < planes.size(); ++p)
    for (HoughCircleCandidate& a : planes[p])
      for (std::size_t q = p + 1; q < planes.size() && a.count != 0; ++q) {
        std::vector<HoughCircleCandidate>& later = planes[q];
        // The binary search needs each plane sorted by row, as Candidates returns it.
        auto it = std::lower_bound(later.begin(), later.end(), a.row - 20,
                                   [](const HoughCircleCandidate& c, int row) { return c.row < row; });
        for (; it != later.end() && it->row <= a.row + 20 && a.count != 0; ++it) {
          if (it->col < a.col - 20 || it->col > a.col + 20 || it->count == 0) continue;
          if (a.count < it->count)
            a.count = 0;
          else
            it->count = 0;
        }
      }
}
