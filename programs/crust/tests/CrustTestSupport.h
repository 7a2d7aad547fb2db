#pragma once
// Small generated inputs of the reconstruction tests: samples of a sphere, a
// cube, a plane and a terrain in the working space of the vertex file (a
// cube of about 1000 units), the base rectangle the caller adds below open
// surfaces, the side file, and measures of a mesh.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/surface/VxTriFile.h"
#include "core/base/VxRand.h"
#include "programs/crust/VxCrustEdges.h"
#include "programs/crust/VxCrustMesh.h"

namespace crusttest {

// A fresh folder, removed with what it holds.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "crust-XXXXXX").string();
    m_path = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  bool Has(const std::string& name) const { return std::filesystem::exists(File(name)); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(File(name)) << text; }

 private:
  std::string m_path;
};

// A number in [-0.5, 0.5) from the project generator.
inline double Jitter() { return VxRand() / 32768.0 - 0.5; }

// n points spread evenly over a sphere (a golden-angle spiral).
inline std::vector<VxCrustPoint> SpherePoints(int n, double radius) {
  std::vector<VxCrustPoint> points;
  const double golden = M_PI * (3.0 - std::sqrt(5.0));
  for (int i = 0; i < n; ++i) {
    const double z = 1.0 - 2.0 * (i + 0.5) / n;
    const double r = std::sqrt(1.0 - z * z);
    points.push_back({radius * r * std::cos(golden * i), radius * r * std::sin(golden * i), radius * z});
  }
  return points;
}

// A grid of k x k points on each face of the cube [-h, h]^3 (edges and
// corners once).
inline std::vector<VxCrustPoint> CubePoints(int k, double h) {
  std::vector<VxCrustPoint> points;
  for (int i = 0; i <= k; ++i)
    for (int j = 0; j <= k; ++j)
      for (int l = 0; l <= k; ++l) {
        if (i != 0 && i != k && j != 0 && j != k && l != 0 && l != k) continue;
        points.push_back({-h + 2 * h * i / k, -h + 2 * h * j / k, -h + 2 * h * l / k});
      }
  return points;
}

// A jittered grid of n x n points over [-400, 400]^2 with z = height(x, y).
template <class Height>
std::vector<VxCrustPoint> GridPoints(int n, Height height) {
  VxSrand(7);
  std::vector<VxCrustPoint> points;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double x = -400.0 + 800.0 * (i + 0.5 + 0.3 * Jitter()) / n;
      const double y = -400.0 + 800.0 * (j + 0.5 + 0.3 * Jitter()) / n;
      points.push_back({x, y, height(x, y)});
    }
  return points;
}

inline double Terrain(double x, double y) { return 60.0 * std::sin(x / 150.0) * std::cos(y / 200.0); }

inline VxBoundingBox3d BoxOf(const std::vector<VxCrustPoint>& points) {
  VxBoundingBox3d box;
  for (const VxCrustPoint& p : points) box.Update(p[0], p[1], p[2]);
  return box;
}

// The base rectangle below the points (in the plane z = zmin - G/2, its
// edges sampled every `step`), as the caller appends it for open surfaces.
inline std::vector<VxCrustPoint> BaseRectangle(const VxBoundingBox3d& box, double step) {
  const double z = box.Zmin() - box.GetMax() / 2.0;
  const double corners[4][2] = {
      {box.Xmin(), box.Ymin()}, {box.Xmax(), box.Ymin()}, {box.Xmax(), box.Ymax()}, {box.Xmin(), box.Ymax()}};
  std::vector<VxCrustPoint> points;
  for (int k = 0; k < 4; ++k) {
    const double* a = corners[k];
    const double* b = corners[(k + 1) % 4];
    const int m = std::max(1, static_cast<int>(std::hypot(b[0] - a[0], b[1] - a[1]) / step));
    for (int t = 0; t < m; ++t) points.push_back({a[0] + (b[0] - a[0]) * t / m, a[1] + (b[1] - a[1]) * t / m, z});
  }
  return points;
}

// The vertex file (18-character fields with 16 significant digits) and its
// side file, whose scale matrix is the identity.
inline void WriteVertexFiles(const TempFolder& folder, const std::vector<VxCrustPoint>& surface, bool closed,
                             const std::string& name = "vertex.txt") {
  std::vector<VxCrustPoint> all = surface;
  const VxBoundingBox3d box = BoxOf(surface);
  if (!closed) {
    const std::vector<VxCrustPoint> base = BaseRectangle(box, 40.0);
    all.insert(all.end(), base.begin(), base.end());
  }
  FILE* f = std::fopen(folder.File(name).c_str(), "w");
  ASSERT_NE(f, nullptr);
  for (const VxCrustPoint& p : all) std::fprintf(f, "%18.16g  %18.16g  %18.16g\n", p[0], p[1], p[2]);
  std::fclose(f);
  VxTriFile tri;
  tri.m_ClosedSurface = closed;
  tri.m_PointBox = box;
  ASSERT_TRUE(tri.Write(folder.File("vertex.tri")));
}

// The distance from p to the triangle (a, b, c) (closest point by regions).
inline double PointTriangleDistance(const VxCrustPoint& p, const VxCrustPoint& a, const VxCrustPoint& b,
                                    const VxCrustPoint& c) {
  auto sub = [](const VxCrustPoint& u, const VxCrustPoint& v) {
    return VxCrustPoint{u[0] - v[0], u[1] - v[1], u[2] - v[2]};
  };
  auto dot = [](const VxCrustPoint& u, const VxCrustPoint& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  auto at = [&](double s, double t) {
    return VxCrustPoint{a[0] + s * (b[0] - a[0]) + t * (c[0] - a[0]), a[1] + s * (b[1] - a[1]) + t * (c[1] - a[1]),
                        a[2] + s * (b[2] - a[2]) + t * (c[2] - a[2])};
  };
  auto distance = [&](const VxCrustPoint& q) {
    const VxCrustPoint d = sub(p, q);
    return std::sqrt(dot(d, d));
  };
  const VxCrustPoint ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
  const double d1 = dot(ab, ap), d2 = dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return distance(a);
  const VxCrustPoint bp = sub(p, b);
  const double d3 = dot(ab, bp), d4 = dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return distance(b);
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return distance(at(d1 / (d1 - d3), 0));
  const VxCrustPoint cp = sub(p, c);
  const double d5 = dot(ab, cp), d6 = dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return distance(c);
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return distance(at(0, d2 / (d2 - d6)));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    return distance(at(1 - w, w));
  }
  const double denominator = 1.0 / (va + vb + vc);
  return distance(at(vb * denominator, vc * denominator));
}

// Distances from points to the triangles of a mesh, through a grid of cells
// at least as large as the longest edge.
class DistanceToMesh {
 public:
  DistanceToMesh(const VxCrustMesh& mesh, double cell) : m_mesh(mesh), m_cell(cell) {
    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
      const VxCrustPoint& a = mesh.vertices[static_cast<size_t>(mesh.triangles[t][0])];
      m_cells[Key(Cell(a[0]), Cell(a[1]), Cell(a[2]))].push_back(t);
    }
  }
  // The distance to the nearest triangle, or the cell size when none lies
  // in the cells around p (the tests only ask about smaller distances).
  double Distance(const VxCrustPoint& p) const {
    double best = m_cell;
    const long cx = Cell(p[0]), cy = Cell(p[1]), cz = Cell(p[2]);
    for (long dx = -1; dx <= 1; ++dx)
      for (long dy = -1; dy <= 1; ++dy)
        for (long dz = -1; dz <= 1; ++dz) {
          const auto it = m_cells.find(Key(cx + dx, cy + dy, cz + dz));
          if (it == m_cells.end()) continue;
          for (size_t t : it->second) {
            const VxCrustTriangle& c = m_mesh.triangles[t];
            best = std::min(best, PointTriangleDistance(p, m_mesh.vertices[static_cast<size_t>(c[0])],
                                                        m_mesh.vertices[static_cast<size_t>(c[1])],
                                                        m_mesh.vertices[static_cast<size_t>(c[2])]));
          }
        }
    return best;
  }

 private:
  long Cell(double c) const { return static_cast<long>(std::floor(c / m_cell)); }
  static long long Key(long x, long y, long z) { return ((x + 100000) * 200001LL + (y + 100000)) * 200001LL + z; }

  const VxCrustMesh& m_mesh;
  double m_cell;
  std::unordered_map<long long, std::vector<size_t>> m_cells;
};

// Edges by the number of triangles that share them: [0] one, [1] two,
// [2] more.
inline std::array<size_t, 3> EdgeSharing(const VxCrustMesh& mesh) {
  std::array<size_t, 3> counts{0, 0, 0};
  const VxCrustEdgeTable edges(mesh.triangles);
  for (const VxCrustEdgeTable::Edge& e : edges.Edges()) ++counts[std::min<size_t>(e.count, 3) - 1];
  return counts;
}

// Whether every edge that two triangles share is run through in opposite
// directions by them.
inline bool IsConsistentlyOriented(const VxCrustMesh& mesh) {
  std::unordered_map<long long, int> directed;
  for (const VxCrustTriangle& t : mesh.triangles)
    for (int k = 0; k < 3; ++k)
      if (++directed[static_cast<long long>(t[k]) * 4000000000LL + t[(k + 1) % 3]] > 1) return false;
  return true;
}

inline double Area(const VxCrustMesh& mesh) {
  double area = 0.0;
  for (const VxCrustTriangle& t : mesh.triangles) {
    const VxCrustPoint& a = mesh.vertices[static_cast<size_t>(t[0])];
    const VxCrustPoint& b = mesh.vertices[static_cast<size_t>(t[1])];
    const VxCrustPoint& c = mesh.vertices[static_cast<size_t>(t[2])];
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    area += 0.5 * std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
  }
  return area;
}

inline double LongestEdge(const VxCrustMesh& mesh) {
  double longest = 0.0;
  for (const VxCrustTriangle& t : mesh.triangles)
    for (int k = 0; k < 3; ++k) {
      const VxCrustPoint& a = mesh.vertices[static_cast<size_t>(t[k])];
      const VxCrustPoint& b = mesh.vertices[static_cast<size_t>(t[(k + 1) % 3])];
      longest = std::max(longest, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
    }
  return longest;
}

// A flat grid of n x n squares in z = 0, each split into two triangles
// running anticlockwise seen from above.
inline VxCrustMesh FlatGrid(int n, double size) {
  VxCrustMesh mesh;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) mesh.vertices.push_back({size * i / n, size * j / n, 0.0});
  auto at = [n](int i, int j) { return static_cast<int32_t>(i * (n + 1) + j); };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      mesh.triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      mesh.triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return mesh;
}

}  // namespace crusttest
