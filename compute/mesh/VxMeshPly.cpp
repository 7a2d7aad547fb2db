// Mesh PLY files: writing, reading, the offset comment.

#include "compute/mesh/VxMeshPly.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <string>

#include "core/base/TextConversion.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxCLocale.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxProfiler.h"

namespace {

constexpr const char* kVertexNames[] = {"x", "y", "z", "value", "red", "green", "blue"};

// A box coordinate of this magnitude or more, in a file without an offset
// comment, makes the reader keep the coordinates relative to an offset: a
// float holds only 0.25 m at 2.6e6.
constexpr double kWorldCoordinates = 1e4;

VxPlyElement VertexElement(size_t count) {
  VxPlyElement e{"vertex", count, {}};
  for (int i = 0; i < 7; ++i)
    e.properties.push_back(VxPlyProperty{kVertexNames[i], i < 4 ? VxPlyType::Float32 : VxPlyType::UInt8});
  return e;
}

VxPlyElement FaceElement(size_t count) {
  return VxPlyElement{"face", count, {VxPlyProperty{"vertex_indices", VxPlyType::Int32, true, VxPlyType::UInt8}}};
}

// The words of a text, separated by runs of blanks and tabs.
std::vector<std::string> Words(const char* text) {
  std::vector<std::string> words;
  std::string word;
  for (const char* p = text;; ++p) {
    if (*p == ' ' || *p == '\t' || *p == '\0') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
  return words;
}

// The offset an offset comment gives: words 2, 3 and 4 as decimal numbers
// (a word that is no number reads as 0); none for other comments.
std::optional<VxMeshOffset> OffsetOfComment(const char* comment) {
  if (!std::strstr(comment, "offset")) return std::nullopt;
  const std::vector<std::string> words = Words(comment);
  if (words.size() <= 3) return std::nullopt;
  VxCLocale c;
  return VxMeshOffset{std::strtod(words[1].c_str(), nullptr), std::strtod(words[2].c_str(), nullptr),
                      std::strtod(words[3].c_str(), nullptr)};
}

bool IsWide(VxPlyType type) {
  return type == VxPlyType::Int32 || type == VxPlyType::UInt32 || type == VxPlyType::Float64;
}

// Coordinates of a file without an offset comment. Float coordinates are
// read into the vertices; wider ones (doubles, 32-bit integers) into xyz
// first, so that the offset can be taken off before they are narrowed.
struct WorldCoordinates {
  std::vector<double> xyz;

  // The box minimum rounded down when the box reaches world coordinates;
  // the vertices then hold the coordinates relative to it.
  std::optional<VxMeshOffset> Settle(std::vector<VxMeshVertex>& vertices) {
    const bool wide = !xyz.empty();
    auto coordinate = [&](size_t i, int axis) -> double {
      if (wide) return xyz[3 * i + axis];
      return axis == 0 ? vertices[i].x : axis == 1 ? vertices[i].y : vertices[i].z;
    };
    double low[3], high[3];
    for (int a = 0; a < 3; ++a) {
      low[a] = std::numeric_limits<double>::infinity();
      high[a] = -std::numeric_limits<double>::infinity();
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
      for (int a = 0; a < 3; ++a) {
        const double c = coordinate(i, a);
        if (std::isfinite(c)) {
          low[a] = std::min(low[a], c);
          high[a] = std::max(high[a], c);
        }
      }
    }
    bool world = false;
    for (int a = 0; a < 3; ++a)
      world = world || (low[a] <= high[a] && std::max(std::fabs(low[a]), std::fabs(high[a])) >= kWorldCoordinates);
    std::optional<VxMeshOffset> offset;
    double shift[3] = {0.0, 0.0, 0.0};
    if (world) {
      for (int a = 0; a < 3; ++a) shift[a] = low[a] <= high[a] ? std::floor(low[a]) : 0.0;
      offset = VxMeshOffset{shift[0], shift[1], shift[2]};
    }
    if (world || wide) {
      for (size_t i = 0; i < vertices.size(); ++i) {
        const double x = coordinate(i, 0), y = coordinate(i, 1), z = coordinate(i, 2);
        vertices[i].x = static_cast<float>(x - shift[0]);
        vertices[i].y = static_cast<float>(y - shift[1]);
        vertices[i].z = static_cast<float>(z - shift[2]);
      }
    }
    return offset;
  }
};

// Everything a file gives, read whole before the mesh is touched.
struct FileContent {
  std::vector<std::string> comments;
  std::optional<std::vector<VxMeshVertex>> vertices;
  std::vector<VxPlyPolygon> polygons;
  std::optional<VxMeshOffset> offset;  // set when world coordinates were made relative
};

bool ReadVertices(VxPlyReader& reader, const VxPlyElement& e, bool hasOffsetComment, FileContent& content,
                  std::string& fault) {
  if (e.count > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    fault = "more vertices than a mesh can index";
    return false;
  }
  std::vector<VxMeshVertex>& vertices = content.vertices.emplace(e.count, VxMeshVertex{0, 0, 0, 0, 0, 0, 0});
  if (vertices.empty()) {
    // The file of an empty mesh (as a project saves one): no vertex to
    // read into.
    if (!reader.SkipElement()) {
      fault = reader.GetError();
      return false;
    }
    return true;
  }
  std::vector<VxPlyField> fields = VxMeshVertexFields(vertices.data());
  WorldCoordinates world;
  bool wide = false;
  for (const char* axis : {"x", "y", "z"}) {
    const int p = e.FindProperty(axis, false);
    wide = wide || (p >= 0 && IsWide(e.properties[p].type));
  }
  if (!hasOffsetComment && wide) {
    world.xyz.assign(3 * e.count, 0.0);
    for (int a = 0; a < 3; ++a)
      fields[a] = VxPlyField{kVertexNames[a], VxPlyType::Float64, world.xyz.data() + a, 3 * sizeof(double)};
  }
  if (!reader.ReadElement(fields.data(), fields.size())) {
    fault = reader.GetError();
    return false;
  }
  if (!hasOffsetComment) content.offset = world.Settle(vertices);
  return true;
}

bool ReadContent(const std::string& path, const std::vector<String>& earlierComments, FileContent& content,
                 std::string& fault) {
  VxPlyReader reader;
  if (!reader.Open(path)) {
    fault = reader.GetError();
    return false;
  }
  const VxPlyHeader& header = reader.GetHeader();
  content.comments = header.comments;
  bool hasOffsetComment = false;
  for (const String& c : earlierComments) hasOffsetComment = hasOffsetComment || OffsetOfComment(c.chars()).has_value();
  for (const std::string& c : header.comments)
    hasOffsetComment = hasOffsetComment || OffsetOfComment(c.c_str()).has_value();

  for (const VxPlyElement& e : header.elements) {
    bool ok = true;
    if (e.name == "vertex") {
      if (!ReadVertices(reader, e, hasOffsetComment, content, fault)) return false;
      continue;
    }
    if (e.name == "face") {
      int list = e.FindProperty("vertex_indices", true);
      if (list < 0) list = e.FindProperty("vertex_index", true);
      content.polygons.clear();
      if (list < 0) {
        ok = reader.SkipElement();
      } else if (e.count > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        fault = "more faces than a mesh can hold";
        return false;
      } else {
        ok = reader.ReadPolygons(list, content.polygons);
      }
    } else {
      ok = reader.SkipElement();
    }
    if (!ok) {
      fault = reader.GetError();
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<VxPlyField> VxMeshVertexFields(VxMeshVertex* vertices) {
  constexpr size_t stride = sizeof(VxMeshVertex);
  // No vertices (an empty vector's data()): the fields point nowhere, as a
  // member of no vertex has no address.
  const auto at = [vertices](auto member) -> void* {
    return vertices ? static_cast<void*>(&(vertices->*member)) : nullptr;
  };
  return {
      {kVertexNames[0], VxPlyType::Float32, at(&VxMeshVertex::x), stride},
      {kVertexNames[1], VxPlyType::Float32, at(&VxMeshVertex::y), stride},
      {kVertexNames[2], VxPlyType::Float32, at(&VxMeshVertex::z), stride},
      {kVertexNames[3], VxPlyType::Float32, at(&VxMeshVertex::value), stride},
      {kVertexNames[4], VxPlyType::UInt8, at(&VxMeshVertex::red), stride},
      {kVertexNames[5], VxPlyType::UInt8, at(&VxMeshVertex::green), stride},
      {kVertexNames[6], VxPlyType::UInt8, at(&VxMeshVertex::blue), stride},
  };
}

VxMeshPlyWriter::VxMeshPlyWriter(std::ostream& os, size_t vertexCount, size_t triangleCount,
                                 const std::vector<String>& comments)
    : m_Writer(os, VxPlyFormat::BinaryLittleEndian) {
  for (const String& c : comments) m_Header.comments.emplace_back(c.chars());
  m_Header.elements = {VertexElement(vertexCount), FaceElement(triangleCount)};
  m_Writer.WriteHeader(m_Header);
}

void VxMeshPlyWriter::WriteVertices(const VxMeshVertex* vertices, size_t count) {
  if (count == 0) return;
  const std::vector<VxPlyField> fields = VxMeshVertexFields(const_cast<VxMeshVertex*>(vertices));
  m_Writer.WriteRecords(m_Header.elements[0], fields.data(), count);
}

void VxMeshPlyWriter::WriteTriangles(const VxMeshTriangle* triangles, size_t count, int32_t shift) {
  if (count == 0) return;
  m_Writer.WriteTriangles(m_Header.elements[1], &triangles->vertexA, sizeof(VxMeshTriangle), count, shift);
}

int VxMesh::WritePlyFile(const wchar_t* path) {
  VxProfiler profiler("VxMesh::WritePlyFile");
  const std::string target = path ? std::string(UniToAnsi(path)()) : std::string(GetName().chars());
  if (target.empty()) return 0;
  VxAtomicFileWriter file(target, std::ios::out | std::ios::binary);
  if (!file.IsOpen()) return 0;
  VxMeshPlyWriter writer(file.Stream(), m_vertices.size(), m_triangles.size(), m_comments);
  writer.WriteVertices(m_vertices.data(), m_vertices.size());
  writer.WriteTriangles(m_triangles.data(), m_triangles.size(), 0);
  if (!writer.Finish() || !file.Commit()) return 0;
  // Only a file that is complete on the disk counts as the saved mesh.
  m_changeCount = 0;
  return 1;
}

int VxMesh::ReadPlyFile(const wchar_t* path) {
  VxProfiler profiler("VxMesh::ReadPlyFile");
  if (!path) return 0;
  const std::string file = UniToAnsi(path)();
  FileContent content;
  std::string fault;
  bool ok = false;
  try {
    ok = ReadContent(file, m_comments, content, fault);
    if (ok)
      TakeOver(content.vertices ? &*content.vertices : nullptr, content.polygons, content.comments,
               content.offset ? &*content.offset : nullptr, file.c_str());
  } catch (const std::bad_alloc&) {
    fault = "not enough memory";
    ok = false;
  }
  if (!ok) {
    VxApplicationLogger::Log(2, "PLY file %s could not be read: %s", file.c_str(), fault.c_str());
    return 0;
  }
  return 1;
}

void VxMesh::TakeOver(std::vector<VxMeshVertex>* vertices, std::vector<VxPlyPolygon>& polygons,
                      const std::vector<std::string>& comments, const VxMeshOffset* offset, const char* path) {
  // The result is built beside the mesh and swapped in, so that running
  // out of memory on the way leaves the mesh as it was.
  VxMesh staged;
  staged.m_vertices = vertices ? std::move(*vertices) : m_vertices;
  staged.m_triangles = m_triangles;
  staged.m_selection = m_selection;
  staged.m_comments = m_comments;
  for (const std::string& c : comments) staged.m_comments.emplace_back(c.c_str());
  staged.m_coordOffset = m_coordOffset;
  {
    // CheckPolygonsAndComputeNormals, with the polygons freed before the
    // normals take their room.
    VxProfiler checks("VxMesh::CheckPolygonsAndComputeNormals");
    checks.SetProfilerEntry("VxMesh::CheckPolygonsAndComputeNormals");
    staged.AppendPolygons(polygons);
    std::vector<VxPlyPolygon>().swap(polygons);
    staged.ComputeNormals();
  }
  if (offset) {
    staged.m_coordOffset = *offset;
    staged.MakeOffsetComment(nullptr);
  }
  for (const String& c : staged.m_comments) {
    if (const std::optional<VxMeshOffset> o = OffsetOfComment(c.chars())) staged.m_coordOffset = *o;
  }
  staged.SetCenterAndBoundingBox();
  const String name(path);

  m_vertices.swap(staged.m_vertices);
  m_triangles.swap(staged.m_triangles);
  m_normals.swap(staged.m_normals);
  m_comments.swap(staged.m_comments);
  m_coordOffset = staged.m_coordOffset;
  m_boundingBox = staged.m_boundingBox;
  m_selectionBox = staged.m_selectionBox;
  m_centerPoint = staged.m_centerPoint;
  m_selectionCenter = staged.m_selectionCenter;
  m_changeCount = 0;
  SetName(name);
}

int VxMesh::ReadPly() {
  if (!m_vertices.empty() || !VxExistFile(GetName())) return 0;
  return ReadPlyFile(AnsiToUni(GetName().chars())());
}

void VxMesh::MakeOffsetComment(const char* text) {
  if (text) m_comments.emplace_back(text);
  m_comments.push_back(VxMeshOffsetComment(m_coordOffset));
}

String VxMeshOffsetComment(const VxMeshOffset& offset) {
  char buffer[1100];  // room for three of the longest %f numbers
  VxCLocale c;
  std::snprintf(buffer, sizeof buffer, "offset %f %f %f", offset.x, offset.y, offset.z);
  return String(buffer);
}
