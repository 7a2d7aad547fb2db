#pragma once
// Triangles as triples of point indices, three ints per triangle in one
// array: the result form of the polygon triangulation and the triangle
// subdivision.

#include <cstddef>
#include <vector>

class VxIndexTriples {
 public:
  int Count() const noexcept { return static_cast<int>(m_Indices.size() / 3); }
  void Reserve(std::size_t triangles) { m_Indices.reserve(3 * triangles); }
  void Add(int a, int b, int c) { m_Indices.insert(m_Indices.end(), {a, b, c}); }
  // The indices of a triangle; false for an index out of range.
  bool Get(int index, int& a, int& b, int& c) const noexcept {
    if (index < 0 || index >= Count()) return false;
    a = m_Indices[3 * index];
    b = m_Indices[3 * index + 1];
    c = m_Indices[3 * index + 2];
    return true;
  }
  // Appends the three points of a triangle; false (nothing appended) for an
  // index out of range.
  template <class Point>
  bool AppendPoints(std::vector<Point>& out, const std::vector<Point>& points, int index) const {
    int a, b, c;
    if (!Get(index, a, b, c)) return false;
    out.insert(out.end(), {points[a], points[b], points[c]});
    return true;
  }

 private:
  std::vector<int> m_Indices;
};
