#pragma once
// The entities of a drawing exchange file as the host's entities: points,
// lines, circles, arcs, ellipses, 3D faces, texts, multiline texts,
// polylines (lightweight, and old-style with their vertices: 2D, 3D,
// polygon and polyface meshes), splines, multilines, block references and
// raster images, their counts checked against the data. Also the drawing
// being read and the file's handles, which entities and their vertices
// keep.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cadhost/arx/dbdatabase.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/dxf/DxfGroupReader.h"

class AcDbEntity;

namespace cadhost::dxf {

class DxfEntityReader : public DxfGroupReader {
 protected:
  explicit DxfEntityReader(std::string_view text);

  // The entity of the groups, not yet in the drawing; null (and true) for
  // a kind the host does not model. An old-style polyline reads its
  // vertices and end marker that follow.
  bool makeEntity(const Groups& gs, AcDbEntity*& e);
  // The entity made last has joined the drawing: its vertices are known
  // by their file handles, and what it names is linked at the end.
  void joined(AcDbEntity& e);

  // The id of the object the file knows by the handle, or 0.
  std::uint64_t idOf(std::uint64_t handle) const;

  std::unique_ptr<AcDbDatabase> mDb;
  DatabaseImpl& mImpl;
  std::unordered_map<std::uint64_t, std::uint64_t> mByHandle;  // file handle to id
  std::unordered_set<std::uint64_t> mUsedHandles;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> mLinks;  // entity id, handle of what it names

 private:
  bool makeText(const Groups& gs, AcDbEntity*& e);
  bool makeMText(const Groups& gs, AcDbEntity*& e);
  bool makeLwPolyline(const Groups& gs, AcDbEntity*& e);
  bool makeInsert(const Groups& gs, AcDbEntity*& e);
  bool makePolyline(const Groups& gs, AcDbEntity*& e);
  bool makePolyFaceMesh(const std::vector<Groups>& vertices, long long vertexCount, long long faceCount, int line,
                        AcDbEntity*& e);
  bool makeSpline(const Groups& gs, AcDbEntity*& e);
  bool makeMline(const Groups& gs, AcDbEntity*& e);
  bool makeImage(const Groups& gs, AcDbEntity*& e);

  // Whether the vertices ahead hold ones a fit generated (flags 1 or 8).
  bool hasGeneratedVertices() const;
  // The VERTEX objects after a polyline and its SEQEND.
  bool vertexGroups(std::vector<Groups>& vertices, int line);
  template <class Vertex, class Owner>
  bool positionVertices(const std::vector<Groups>& vertices, Owner& owner);
  // Hands the vertex to its non-resident owner with the file's handle,
  // which it takes when the owner joins the drawing.
  bool presetVertex(const Groups& v, AcDbEntity* vertex, AcDbEntity& owner);
  AcDbObjectId styleId(const std::string& name) const;

  std::vector<std::uint64_t> mPendingVertices;  // file handles of the vertices of the entity made last
  // The object the entity made last names (a multiline's style, an
  // image's definition).
  std::uint64_t mPendingLink = 0;
};

}  // namespace cadhost::dxf
