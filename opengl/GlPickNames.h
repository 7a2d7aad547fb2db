#pragma once
// GlPickNames: the OpenGL names under which the coordinate painter's
// selection pass draws its objects. Points of the coordinate list are named
// by their id (1 ... m1), points of the second list by m1 + id, photos by
// m1 + m2 + id, where m1, m2, m3 are the largest ids named so far in each
// range. Sums are formed in 64 bits: an object whose name would pass
// 0xFFFFFFFE (the largest name a pick keeps) gets none (name 0, which a pick
// ignores), and its id does not raise its bound.

#include <cstdint>

class GlPickNames {
 public:
  static constexpr uint64_t kLargestName = 0xFFFFFFFEu;

  // All three bounds 0 (at the start of every pass).
  void Reset() { m_Bound[0] = m_Bound[1] = m_Bound[2] = 0; }

  unsigned int CoordListName(unsigned int id) { return Name(0, id); }
  unsigned int CoordList2Name(unsigned int id) { return Name(1, id); }
  unsigned int PhotoName(unsigned int id) { return Name(2, id); }

  bool IsCoordListName(unsigned int n) const { return n <= m_Bound[0]; }
  bool IsCoordList2Name(unsigned int n) const { return InRange(1, n); }
  bool IsPhotoName(unsigned int n) const { return InRange(2, n); }
  unsigned int CoordListId(unsigned int n) const { return n; }
  unsigned int CoordList2Id(unsigned int n) const { return static_cast<unsigned int>(n - Offset(1)); }
  unsigned int PhotoId(unsigned int n) const { return static_cast<unsigned int>(n - Offset(2)); }

  unsigned int Bound(int range) const { return static_cast<unsigned int>(m_Bound[range]); }

 private:
  // Sum of the bounds before range.
  uint64_t Offset(int range) const {
    uint64_t sum = 0;
    for (int i = 0; i < range; ++i) sum += m_Bound[i];
    return sum;
  }
  bool InRange(int range, unsigned int n) const { return Offset(range) < n && n <= Offset(range) + m_Bound[range]; }
  unsigned int Name(int range, unsigned int id) {
    const uint64_t name = Offset(range) + id;
    if (id == 0 || name > kLargestName) return 0;
    if (id > m_Bound[range]) m_Bound[range] = id;
    return static_cast<unsigned int>(name);
  }

  uint64_t m_Bound[3] = {0, 0, 0};
};
