#pragma once
// Trimming of a reconstructed surface at a threshold of its vertex values
// (the density of a Poisson reconstruction: the depth of the samples that
// support a vertex). The steps, in the order Run takes them:
//
//   Read           vertices with x, y, z and "value", polygons with every
//                  corner, the comments and the encoding of the file;
//   SmoothValues   each pass visits every polygon edge (v1, v2), adds v2's
//                  value to v1's sum and v1's to v2's and counts both; then
//                  value = (sum + value) / (count + 1);
//   Split          cuts every polygon at the iso-line value = threshold into
//                  a lower and an upper piece (upper: value > threshold);
//                  the vertex on a cut edge is interpolated linearly, has the
//                  threshold as value and is shared by both polygons of the
//                  edge, so the cut leaves no cracks;
//   ReassignIslands  connected pieces of each side (through shared edges)
//                  that touch the cut and hold less than ratio x the total
//                  area change side;
//   TriangulatePolygons  minimal-area triangulation of every polygon with
//                  more than three corners (skipped for a polygon mesh);
//   KeepUpperSide  drops the lower side and the vertices no polygon uses;
//   Write          x, y, z, "value" as floats, the faces, the comments and
//                  the encoding that were read, through a temporary file
//                  renamed over the target (the target may be the input).
//
// Memory: flat arrays (16 bytes a vertex, 4 bytes a corner and a polygon),
// sorted edge keys for the cut vertices, and an adjacency of vertices to
// polygons only while the islands are formed: well below four times the
// size of a binary input file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compute/mesh/VxPlyFile.h"

class VxSurfaceTrimmer {
 public:
  struct Vertex {
    float x, y, z, value;
  };

  struct Settings {
    float threshold = 6.0f;
    int smoothPasses = 5;
    float islandAreaRatio = 0.001f;
    bool polygonMesh = false;
  };

  // The whole trimming from input to output; false with GetError() when the
  // input cannot be used or the output cannot be written (output untouched).
  bool Run(const std::string& input, const std::string& output, const Settings& settings);

  bool Read(const std::string& path);
  void SmoothValues(int passes);
  void Split(float threshold);
  void ReassignIslands(float areaRatio);
  void TriangulatePolygons();
  void KeepUpperSide();
  bool Write(const std::string& path);

  const std::string& GetError() const { return m_error; }
  const std::vector<Vertex>& Vertices() const { return m_vertices; }
  size_t PolygonCount() const { return m_starts.empty() ? 0 : m_starts.size() - 1; }
  // Corner k of polygon i.
  const int32_t* Corners(size_t i) const { return m_corners.data() + m_starts[i]; }
  size_t CornerCount(size_t i) const { return m_starts[i + 1] - m_starts[i]; }
  // After Split: whether polygon i lies on the upper side (a polygon that
  // was cut or triangulated is neither: its pieces follow at the end).
  bool IsUpper(size_t i) const { return m_side[i] == kUpper; }
  // Polygons dropped by Read for an index outside the vertices or fewer
  // than three corners.
  size_t GetDroppedPolygons() const { return m_dropped; }

 private:
  // The side of a polygon; a replaced one waits for KeepUpperSide to go.
  static constexpr uint8_t kLower = 0, kUpper = 1, kReplaced = 2;

  bool Fail(std::string text);
  // Keeps the polygons p for which keep(p) holds, in order, in place, all
  // on the upper side; returns the number dropped.
  template <class Keep>
  size_t KeepPolygons(Keep keep);
  // Calls edge(p, a, b) for every edge of every polygon p not replaced,
  // from its last corner to its first, then along the polygon.
  template <class Edge>
  void ForEachEdge(Edge edge) const;
  // Appends a polygon (c must not point into m_corners).
  void AppendPolygon(const int32_t* c, size_t n, uint8_t side);
  // Replaces polygon p by its minimal-area triangles at the end.
  void ReplaceByTriangles(size_t p, std::vector<int32_t>& scratch);
  // Appends the minimal-area triangles of the polygon with the corners c.
  void AppendTriangles(const int32_t* c, size_t n, uint8_t side);
  // Room for extraCorners corners and extraPolygons polygons more.
  void Reserve(size_t extraCorners, size_t extraPolygons);
  size_t Crossings(size_t polygon, const std::vector<uint8_t>& above) const;
  // The vertex where the edge (a, b) meets the threshold: the end on the
  // threshold itself, else the shared new vertex of the edge.
  int32_t CutVertex(int32_t a, int32_t b, const std::vector<uint8_t>& above, const std::vector<uint64_t>& cutEdges,
                    int32_t firstNew) const;
  double Area(int32_t a, int32_t b, int32_t c) const;
  double PolygonArea(size_t polygon) const;

  std::vector<Vertex> m_vertices;
  std::vector<int32_t> m_corners;
  std::vector<uint32_t> m_starts;
  std::vector<uint8_t> m_side;  // per polygon
  std::vector<std::string> m_comments;
  VxPlyFormat m_format = VxPlyFormat::BinaryLittleEndian;
  float m_threshold = 0.0f;
  size_t m_dropped = 0;
  std::string m_error;
};
