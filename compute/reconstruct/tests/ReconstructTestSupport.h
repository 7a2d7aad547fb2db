#pragma once
// Helpers of the reconstruction tests: oriented points on spheres made in
// code, small PLY surfaces written and read back field by field.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compute/mesh/VxPlyFile.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "compute/reconstruct/Vx3DPoissonTriangluation.h"

namespace reconstructtest {

using projecttest::CaptureLog;
using projecttest::TempFolder;
using VexaTempl::Point3D_norm;

inline std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// n points on a sphere of the radius around centre, spread evenly on a
// spiral (equal steps in height cover equal areas), with outward unit
// normals; from height zFrom to zTo in units of the radius (-1 ... 1 is the
// whole sphere, 0 ... 1 the upper half).
inline std::vector<Point3D_norm> SpherePoints(int n, double radius, const double centre[3], double zFrom = -1.0,
                                              double zTo = 1.0) {
  const double golden = M_PI * (3.0 - std::sqrt(5.0));
  std::vector<Point3D_norm> points;
  for (int i = 0; i < n; ++i) {
    const double z = zFrom + (zTo - zFrom) * (i + 0.5) / n;
    const double r = std::sqrt(std::max(0.0, 1.0 - z * z));
    const double phi = golden * i;
    const double d[3] = {r * std::cos(phi), r * std::sin(phi), z};
    points.push_back(Point3D_norm{static_cast<float>(centre[0] + radius * d[0]),
                                  static_cast<float>(centre[1] + radius * d[1]),
                                  static_cast<float>(centre[2] + radius * d[2]), static_cast<float>(d[0]),
                                  static_cast<float>(d[1]), static_cast<float>(d[2])});
  }
  return points;
}

// A surface as the trimming reads and writes it.
struct Surface {
  struct Vertex {
    float x, y, z, value;
  };
  std::vector<Vertex> vertices;
  std::vector<std::vector<int32_t>> polygons;
  std::vector<std::string> comments;
  VxPlyFormat format = VxPlyFormat::BinaryLittleEndian;

  // Sum of the polygon areas (fans).
  double Area() const {
    double area = 0.0;
    for (const auto& p : polygons) {
      for (size_t k = 1; k + 1 < p.size(); ++k) {
        const Vertex& a = vertices[p[0]];
        const Vertex& b = vertices[p[k]];
        const Vertex& c = vertices[p[k + 1]];
        const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
        const double v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      }
    }
    return area;
  }
};

inline void WriteSurface(const std::string& path, const Surface& s, bool withValue = true) {
  VxPlyHeader header;
  header.comments = s.comments;
  VxPlyElement vertex{"vertex", s.vertices.size(), {VxPlyProperty{"x"}, VxPlyProperty{"y"}, VxPlyProperty{"z"}}};
  if (withValue) vertex.properties.push_back(VxPlyProperty{"value"});
  header.elements = {
      vertex, VxPlyElement{"face", s.polygons.size(), {VxPlyProperty{"vertex_indices", VxPlyType::Int32, true}}}};
  std::ofstream os(path, std::ios::binary);
  VxPlyWriter writer(os, s.format);
  writer.WriteHeader(header);
  if (!s.vertices.empty()) {
    const size_t stride = sizeof(Surface::Vertex);
    auto* base = const_cast<Surface::Vertex*>(s.vertices.data());
    const VxPlyField fields[] = {{"x", VxPlyType::Float32, &base->x, stride},
                                 {"y", VxPlyType::Float32, &base->y, stride},
                                 {"z", VxPlyType::Float32, &base->z, stride},
                                 {"value", VxPlyType::Float32, &base->value, stride}};
    writer.WriteRecords(header.elements[0], fields, s.vertices.size());
  }
  for (const auto& p : s.polygons) writer.WritePolygon(header.elements[1], p.data(), p.size());
  ASSERT_TRUE(writer.Finish()) << path;
}

// Reads a surface file; false when it cannot be read.
inline bool ReadSurface(const std::string& path, Surface& s) {
  s = Surface();
  VxPlyReader reader;
  if (!reader.Open(path)) return false;
  s.comments = reader.GetHeader().comments;
  s.format = reader.GetHeader().format;
  for (const VxPlyElement& e : reader.GetHeader().elements) {
    if (e.name == "vertex") {
      s.vertices.assign(e.count, Surface::Vertex{0, 0, 0, 0});
      if (s.vertices.empty()) {
        if (!reader.SkipElement()) return false;
        continue;
      }
      const size_t stride = sizeof(Surface::Vertex);
      Surface::Vertex* base = s.vertices.data();
      const VxPlyField fields[] = {{"x", VxPlyType::Float32, &base->x, stride},
                                   {"y", VxPlyType::Float32, &base->y, stride},
                                   {"z", VxPlyType::Float32, &base->z, stride},
                                   {"value", VxPlyType::Float32, &base->value, stride}};
      if (!reader.ReadElement(fields, 4)) return false;
    } else if (e.name == "face") {
      std::vector<int32_t> corners;
      std::vector<uint32_t> starts;
      if (!reader.ReadPolygonLists(e.FindProperty("vertex_indices", true), corners, starts)) return false;
      for (size_t i = 0; i + 1 < starts.size(); ++i)
        s.polygons.emplace_back(corners.begin() + starts[i], corners.begin() + starts[i + 1]);
    } else if (!reader.SkipElement()) {
      return false;
    }
  }
  return true;
}

// A grid of columns x rows unit squares in the plane z = 0, each cut into
// two triangles along the same diagonal; value(x, y) gives the values.
template <class Value>
Surface Grid(int columns, int rows, Value value) {
  Surface s;
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= columns; ++i) s.vertices.push_back({float(i), float(j), 0.0f, float(value(i, j))});
  auto at = [&](int i, int j) { return j * (columns + 1) + i; };
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      s.polygons.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      s.polygons.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  }
  return s;
}

}  // namespace reconstructtest
