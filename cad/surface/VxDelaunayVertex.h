#pragma once
// The point set of the 2.5D modeller: points in the plane of the
// triangulation (x, y) with their heights (z).
//
// The set is ordered by x, then y, compared exactly. A point whose x and y
// are already present is not taken again: the first one sampled wins, with
// its height. Points with a coordinate that is not finite are not taken.
//
// Insertion only appends; the order and the removal of repeats are made
// when the set is next read, so filling a large set costs one sort.
// Everything runs on one thread.

#include <vector>

struct VxDelaunayVertex {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  // Running number given after the triangulation, for building faces.
  int index = 0;
};

class VxDelaunayVertexSet {
 public:
  void Insert(double x, double y, double z);
  // The number of distinct (x, y).
  int Count() const;
  bool IsEmpty() const { return Count() == 0; }
  // The vertices in set order; valid until the next Insert or Clear.
  const std::vector<VxDelaunayVertex>& Vertices() const;
  std::vector<VxDelaunayVertex>& Vertices();
  void Clear() noexcept;

 private:
  void Normalize() const;

  mutable std::vector<VxDelaunayVertex> m_Vertices;
  mutable std::size_t m_Normalized = 0;  // leading elements already in set order
};
