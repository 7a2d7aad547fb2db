#pragma once
// A triangle mesh of a project (VxMesh) and the list of a project's meshes
// (VxMeshList).
//
// Vertices are single-precision positions relative to a double offset
// (m_coordOffset), so a mesh in national grid coordinates keeps millimetres.
// The arrays are public and contiguous: the 3D view, the depth maps, the
// orthophotos and the CAD plug-in read and fill them in place. Invariants:
// one normal per triangle, in triangle order; every vertex index of a
// triangle below the number of vertices.
//
// Each mesh lives in a PLY file of its own whose path is the mesh's Name
// (VxMeshPly.cpp); the project file holds one PLYMESH block per mesh:
//   PLYMESH {
//       ID          {    1 "mesh/part.ply"}
//       FLAGS          2
//   }
// Flag bit 1 marks a mesh selected in the mesh list, bit 2 an active mesh:
// only active meshes are drawn, measured on and used for orthophotos.
//
// A mesh has no lock; it is used on the thread that owns the project.

#include <cstdint>
#include <iosfwd>
#include <set>
#include <vector>

#include "core/base/Link.h"
#include "core/base/String.h"
#include "core/base/TVxListHeader.h"
#include "core/base/VxObject.h"
#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxPoint3d.h"

class Vx3dSelectVolume;
class VxLine3d;
class VxPlane;
class VxReaderObject;
class VxTrinagle3d;
struct VxPlyPolygon;

// One vertex, field for field the vertex record of the PLY file.
struct VxMeshVertex {
  float x, y, z;  // relative to the mesh's offset
  float value;    // a scalar per vertex (density of a reconstruction)
  uint8_t red, green, blue;
};

struct VxMeshTriangle {
  int32_t vertexA, vertexB, vertexC;
  int16_t reserved;  // always written as 0, read by nothing
};

struct VxMeshNormal {
  float x, y, z;
};

struct VxMeshOffset {
  double x = 0.0, y = 0.0, z = 0.0;
};

static_assert(sizeof(VxMeshVertex) == 20 && sizeof(VxMeshTriangle) == 16 && sizeof(VxMeshNormal) == 12,
              "the mesh arrays are read in place");

class VxMesh : public VxListnode, public VxFlag {
 public:
  static constexpr int SelectedFlag = 1;
  static constexpr int ActiveFlag = 2;

  // An empty mesh: no flags, empty boxes, centres at the origin, offset 0.
  VxMesh() = default;
  // An empty mesh, then Read from the PLYMESH block.
  explicit VxMesh(VxReaderObject* reader);
  // Every member, id and name included; the copy is in no list and can be
  // undone and drawn like the original.
  VxMesh(const VxMesh& other) = default;
  VxMesh& operator=(const VxMesh& other) = default;
  ~VxMesh() override;

  // The mesh whose VxObject part is given; null for null.
  static VxMesh* cast(const VxObject* object);

  bool IsActive() const { return IsFlagSet(ActiveFlag) != 0; }
  // There is no clearing form: callers toggle the bit in the flag word.
  void SetActive() { SetFlag(ActiveFlag); }

  // List walking: the unmasked forms step to the neighbour; the masked
  // ones return the first mesh from there whose flags share a bit with
  // mask (First starts at this mesh), null at the end of the list.
  VxMesh* Next() const { return static_cast<VxMesh*>(VxListnode::Next()); }
  VxMesh* Previous() const { return static_cast<VxMesh*>(VxListnode::Previous()); }
  VxMesh* First(int mask) const;
  VxMesh* Next(int mask) const;
  VxMesh* Previous(int mask) const;

  // The world coordinates of the corners of triangle index
  // (0 <= index < number of triangles).
  void GetTriangle(VxTrinagle3d& triangle, int index) const;
  // Recomputes box and centre of all vertices and of the corners of the
  // selected triangles, in world coordinates; returns the vertex count.
  int SetCenterAndBoundingBox();
  // Smallest and largest vertex value (both 0 without vertices).
  void UpdateMinMaxValue();
  // Prism volumes between the triangles (the selected ones, or all when
  // nothing is selected) and the plane: above sums the positive ones,
  // below the magnitudes of the others, area the triangle areas. False
  // (sums 0) for a null or invalid plane.
  bool CalcConvexVolume(const VxPlane* plane, double& above, double& below, double& area) const;

  // PLY file of the mesh (VxMeshPly.cpp).
  //
  // Writes vertices, triangles and m_comments as they stand to path, or to
  // Name when path is null; 1 when written (change count 0), else 0 with
  // the previous file and the change count kept.
  int WritePlyFile(const wchar_t* path);
  // Reads a PLY file into this (new, empty) mesh; false with the mesh
  // unchanged and one log line on any fault.
  int ReadPlyFile(const wchar_t* path);
  // ReadPlyFile of Name when that file exists and the mesh has no
  // vertices yet; otherwise 0.
  int ReadPly();
  // Appends text (when not null), then "offset %f %f %f" of m_coordOffset.
  void MakeOffsetComment(const char* text);

  // Normals (VxMeshNormals.cpp).
  //
  // Appends the first three corners of every polygon whose indices are all
  // valid and which has at least three, then ComputeNormals; returns the
  // number of polygons rejected for a bad index.
  int CheckPolygonsAndComputeNormals(const std::vector<VxPlyPolygon>& polygons);
  // One smoothed unit normal per triangle; returns their number.
  int ComputeNormals();

  // Selection, deletion and undo of triangles (VxMeshSelection.cpp), for
  // the 3D view's pick rectangle.
  //
  // Adds the triangles with a corner (world coordinates, tested A, B, C)
  // inside the volume to the selection; returns how many reached into it,
  // those selected before included.
  uint64_t Select(const Vx3dSelectVolume& volume);
  void Deselect();
  // Removes the selected triangles and their normals as one undoable step
  // (the others keep their order); returns the number removed.
  uint64_t DeleteSelected();
  // Appends the triangles and normals of the latest step again; false when
  // there is none.
  bool UndoDelete();
  bool HasUndoData() const { return !m_triangleUndo.empty(); }

  // The hit nearest to the ray's start (VxMeshIntersection.cpp); of equally
  // near hits the one of the lower triangle index. False, hit unchanged,
  // on a miss.
  bool NearestIntersection(const VxLine3d& ray, VxPoint3d& hit) const;

  // Registers ID (the id, then the quoted name) and FLAGS (an integer into
  // the flag word), processes the block; returns 1.
  virtual int Read(VxReaderObject* reader);
  // The block body: the ID line and the FLAGS line.
  virtual std::ostream& Write(std::ostream& os) const;

  VxBoundingBox3d m_boundingBox;   // all vertices, world coordinates
  VxBoundingBox3d m_selectionBox;  // corners of the selected triangles
  VxCenterPoint3d m_centerPoint;
  VxCenterPoint3d m_selectionCenter;
  int m_changeCount = 0;  // changes since the last read or write of the file
  uint32_t m_pointColorMode = 0;
  std::vector<VxMeshVertex> m_vertices;
  std::vector<VxMeshTriangle> m_triangles;
  std::vector<VxMeshNormal> m_normals;
  std::vector<std::vector<VxMeshTriangle>> m_triangleUndo;  // one entry per deletion step
  std::vector<std::vector<VxMeshNormal>> m_normalUndo;
  std::set<int> m_selection;       // selected triangle indices
  std::vector<String> m_comments;  // comment lines of the PLY header
  VxMeshOffset m_coordOffset;
  float m_minValue = 0.0f;
  float m_maxValue = 0.0f;
  // Owned by the 3D view: its cached drawings and their change flags.
  uint32_t m_glFaceList = 0;
  uint32_t m_glPointList = 0;
  uint32_t m_glEdgeList = 0;
  uint8_t m_geometryChanged = 0;
  uint32_t m_glSelectionList = 0;
  uint8_t m_selectionChanged = 0;

 protected:
  // One triangle of CalcConvexVolume.
  bool CalcConvexVolume(const VxPlane* plane, int index, double& volume, double& area) const;

 private:
  int LnkHdlReadId(void* reader);
  // The triangles of CheckPolygonsAndComputeNormals; returns the number of
  // polygons rejected for a bad index.
  int AppendPolygons(const std::vector<VxPlyPolygon>& polygons);
  // Vertices, polygons (consumed) and offset of a file that was read whole.
  void TakeOver(std::vector<VxMeshVertex>* vertices, std::vector<VxPlyPolygon>& polygons,
                const std::vector<std::string>& comments, const VxMeshOffset* offset, const char* path);
};

class VxMeshList : public TVxListHeader<VxMesh>, public LinkHdl {
 public:
  VxMeshList() = default;
  VxMeshList(const VxMeshList& other) = default;
  VxMeshList& operator=(const VxMeshList& other) = default;
  ~VxMeshList() override;

  // Reads one PLYMESH block into a new mesh, appends it (observers are
  // told) and returns it.
  VxMesh* AddMesh(VxReaderObject* reader);
  // Handler form for the keyword PLYMESH; returns 1.
  int LnkHdlAddMesh(void* reader);
};
