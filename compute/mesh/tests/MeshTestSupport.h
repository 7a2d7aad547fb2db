#pragma once
// Helpers of the mesh tests: meshes built in code, PLY files typed into the
// test (text headers, binary bodies assembled value by value), and the
// temporary folder and log capture of the project tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "compute/mesh/VxMesh.h"
#include "compute/mesh/VxMeshContainer.h"
#include "compute/project/tests/ProjectTestSupport.h"

namespace meshtest {

using projecttest::CaptureLog;
using projecttest::TempFolder;

struct V {
  float x, y, z;
};

// A mesh with the given vertices (value 0, black) and triangles, its normals
// computed, box and centre set.
inline VxMesh MakeMesh(std::initializer_list<V> vertices, std::initializer_list<std::array<int, 3>> triangles,
                       VxMeshOffset offset = {}) {
  VxMesh mesh;
  for (const V& v : vertices) mesh.m_vertices.push_back(VxMeshVertex{v.x, v.y, v.z, 0.0f, 0, 0, 0});
  for (const auto& t : triangles) mesh.m_triangles.push_back(VxMeshTriangle{t[0], t[1], t[2], 0});
  mesh.m_coordOffset = offset;
  mesh.ComputeNormals();
  mesh.SetCenterAndBoundingBox();
  return mesh;
}

inline std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes over the file's bytes and cuts it to their length: truncating to
// zero first makes ext4 flush the file on close, a few milliseconds each.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size())) << path;
  EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(bytes.size())), 0) << path;
  ::close(fd);
}

// A binary body assembled value by value in either byte order.
class Bytes {
 public:
  explicit Bytes(bool bigEndian = false) : m_big(bigEndian) {}
  template <class T>
  Bytes& operator<<(T value) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    if (m_big) std::reverse(b, b + sizeof(T));
    text.append(reinterpret_cast<const char*>(b), sizeof(T));
    return *this;
  }
  std::string text;

 private:
  bool m_big;
};

inline VxMesh ReadMesh(const std::string& path, bool* ok = nullptr) {
  VxMesh mesh;
  const int result = mesh.ReadPlyFile(Wide(path).c_str());
  if (ok) *ok = result != 0;
  return mesh;
}

inline VxPoint3d World(const VxMesh& mesh, size_t i) {
  const VxMeshVertex& v = mesh.m_vertices[i];
  return VxPoint3d(v.x + mesh.m_coordOffset.x, v.y + mesh.m_coordOffset.y, v.z + mesh.m_coordOffset.z);
}

inline std::vector<std::string> Comments(const VxMesh& mesh) {
  std::vector<std::string> out;
  for (const String& c : mesh.m_comments) out.emplace_back(c.chars());
  return out;
}

// Largest single allocation since the last reset (LargestAllocation.cpp).
size_t LargestAllocation();
void ResetLargestAllocation();

}  // namespace meshtest
