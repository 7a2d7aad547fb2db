#pragma once
// The meshes of one project: an observable list (the mesh list of the user
// interface watches it), the box and centre of all meshes, and the mesh
// files beside the project file.
//
// Mesh ids are unique within the container: a mesh added here gets the
// largest id plus one. The container is used on the thread that owns the
// project; nothing is locked.

#include <vector>

#include "compute/mesh/VxMesh.h"
#include "core/base/String.h"
#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxPoint3d.h"

class VxMeshContainer {
 public:
  // No meshes, an empty box, the centre at the origin.
  VxMeshContainer() = default;
  // Deep copies of the meshes, box, centre and delete count.
  VxMeshContainer(const VxMeshContainer& other) = default;
  VxMeshContainer& operator=(const VxMeshContainer& other) = default;
  virtual ~VxMeshContainer();

  VxMeshList& GetList() { return m_meshList; }
  const VxMeshList& GetList() const { return m_meshList; }
  VxMesh* First() const { return m_meshList.First(); }
  int Count() const { return m_meshList.Count(); }
  const VxCenterPoint3d& GetCenter() const { return m_centerPoint; }
  const VxBoundingBox3d& GetBoundingBox() const { return m_boundingBox; }
  // Meshes removed through Delete since construction.
  int GetDeleteCount() const { return m_deleteCount; }

  // A new empty mesh with the free id, active and counted as changed,
  // appended (observers are told).
  VxMesh* AddMesh();
  // The same, but not active, and named name when that is not null.
  VxMesh* AddMesh(const char* name);
  // Unlinks (observers are told) and deletes the mesh; false for null.
  bool Delete(VxMesh* mesh);

  // A file name for a new mesh beside path (normally the project file):
  // its folder, its name without extension and the local time as
  // "_%Y-%m-%d__%H_%M_%S.ply"; "_2", "_3", ... goes before ".ply" while
  // that file exists or another mesh has that name. Empty for an empty path.
  String SuggestName(const String& path) const;

  // Reads the PLY file into a new mesh; only a readable file is added
  // (free id, active, unchanged; observers are told). Null, and nothing
  // added, when the file cannot be read.
  VxMesh* ReadPlyFile(const wchar_t* path);
  VxMesh* ReadPlyFile(const char* path);
  // Loads the file of every mesh without vertices: under its name, else
  // the file of that name in folder (the mesh is then renamed to it).
  // Then SetCenterAndBoundingBox(false). Returns the number loaded.
  int ReadPlyFiles(const String& folder);
  // Writes every mesh (changedOnly: every changed one) to its name;
  // returns the number of meshes it tried, whatever their results.
  int WritePlyFiles(bool changedOnly);
  // Writes the changed meshes at a project save: an unnamed one is first
  // named with SuggestName(projectFile). A mesh that cannot be written is
  // logged at level 1; false when any could not.
  bool WriteChangedPlyFiles(const String& projectFile);
  // Writes all meshes into one file, in list order: the offset of the first
  // mesh with vertices, the others' vertices moved onto it, their indices
  // shifted, one offset comment. Returns the number of meshes written; 0 and no
  // file when there is no vertex or the file cannot be written.
  int MergeAndWritePlyFile(const wchar_t* path) const;

  // Box and centre of all meshes (recomputing each mesh's own first when
  // meshesToo is set); returns the number of meshes.
  int SetCenterAndBoundingBox(bool meshesToo);
  // The number of active meshes; their ids are appended to ids when given.
  int CountActiveMeshes(std::vector<unsigned int>* ids) const;
  // The hit nearest to the ray's start on the active meshes, with the id of
  // the mesh hit (VxMeshIntersection.cpp). False (meshId 0, hit unchanged)
  // on a miss; a hit on a mesh with id 0 is a hit.
  bool NearestIntersection(const VxLine3d& ray, VxPoint3d& hit, unsigned int& meshId) const;

 private:
  VxMeshList m_meshList;
  VxBoundingBox3d m_boundingBox;
  VxCenterPoint3d m_centerPoint;
  int m_deleteCount = 0;
};
