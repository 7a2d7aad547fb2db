// The meshes of a project and their files.

#include "compute/mesh/VxMeshContainer.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <memory>
#include <string>

#include "compute/mesh/VxMeshPly.h"
#include "core/base/TextConversion.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxClock.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"

// Keeps a project's meshes together with their PLY files: creates, names, loads, saves and merges
// them, and unites their boxes and centres. New meshes are built outside the list and handed over
// with release, after which the list holds them and Delete is the way to remove one. The change
// count of each mesh steers saving: non-zero means the file is due, and a count still non-zero
// after writing means the write failed. The overall box and centre are stored and follow the
// meshes only when SetCenterAndBoundingBox runs.
VxMeshContainer::~VxMeshContainer() = default;

VxMesh* VxMeshContainer::AddMesh() {
  VxMesh* mesh = AddMesh(nullptr);
  mesh->SetActive();
  return mesh;
}

VxMesh* VxMeshContainer::AddMesh(const char* name) {
  auto mesh = std::make_unique<VxMesh>();
  mesh->SetId(m_meshList.GetFreeId(0));
  if (name) mesh->SetName(name);
  // A count of 1 makes the next save of changed meshes include this one, even while it is empty.
  mesh->m_changeCount = 1;
  return m_meshList.Add(mesh.release());
}

bool VxMeshContainer::Delete(VxMesh* mesh) {
  // A mesh of another list would leave that list broken.
  if (!mesh || !m_meshList.Exist(mesh)) return false;
  // The mesh must leave the list before it is freed, or its neighbours would still link to it.
  m_meshList.Subtract(mesh);
  delete mesh;
  ++m_deleteCount;
  return true;
}

String VxMeshContainer::SuggestName(const String& path) const {
  if (path.empty()) return String();
  const std::tm local = VxLocalTimeNow();
  char stamp[64];
  // When strftime returns 0 the buffer's content is unspecified, so it is made an empty string
  // before being appended.
  if (std::strftime(stamp, sizeof stamp, "_%Y-%m-%d__%H_%M_%S", &local) == 0) stamp[0] = '\0';
  String stem = VxMakeFilename(VxGetPath(path), VxGetFilenameNoExt(path));
  stem += stamp;
  // The clock counts seconds: a second mesh in the same second must not
  // take the first one's file.
  String name = stem + ".ply";
  // Both tests are needed: a mesh that was named but not yet written has no file on disk, only its
  // name in the list.
  for (int n = 2; VxExistFile(name) || m_meshList.Find(name, true); ++n) name = stem + "_" + String(n) + ".ply";
  return name;
}

VxMesh* VxMeshContainer::ReadPlyFile(const wchar_t* path) {
  auto mesh = std::make_unique<VxMesh>();
  // The mesh is read before it joins the list; on failure the unique_ptr frees it and the list
  // stays untouched.
  if (!path || !mesh->ReadPlyFile(path)) return nullptr;
  mesh->SetId(m_meshList.GetFreeId(0));
  mesh->SetActive();
  VxMesh* added = m_meshList.Add(mesh.release());
  m_meshList.NotifyChanged(nullptr, nullptr);
  return added;
}

VxMesh* VxMeshContainer::ReadPlyFile(const char* path) {
  if (!path) return nullptr;
  // The converted string is a temporary that lives until the end of this statement, long enough
  // for the call.
  return ReadPlyFile(AnsiToUni(path)());
}

int VxMeshContainer::ReadPlyFiles(const String& folder) {
  int count = 0;
  for (VxMesh* mesh = m_meshList.First(); mesh; mesh = mesh->Next()) {
    int read = mesh->ReadPly();
    const String fileName = VxGetFilename(mesh->GetName());
    // ReadPly also returns 0 for a mesh that already has vertices; such a mesh passes through
    // here, gets 0 again and keeps its name.
    if (!read && !fileName.empty()) {
      // A moved project finds its meshes beside the project file.
      const String stored = mesh->GetName();
      mesh->SetName(VxMakeFilename(folder, fileName));
      read = mesh->ReadPly();
      // The old path is put back so that a failed search does not change where the mesh is saved.
      if (!read) mesh->SetName(stored);
    }
    count += read ? 1 : 0;
  }
  // Passing false unites the boxes and centres the meshes already hold, without recomputing them.
  SetCenterAndBoundingBox(false);
  return count;
}

int VxMeshContainer::WritePlyFiles(bool changedOnly) {
  int count = 0;
  for (VxMesh* mesh = m_meshList.First(); mesh; mesh = mesh->Next()) {
    if (changedOnly && mesh->m_changeCount == 0) continue;
    mesh->WritePlyFile(nullptr);
    ++count;
  }
  return count;
}

bool VxMeshContainer::WriteChangedPlyFiles(const String& projectFile) {
  for (VxMesh* mesh = m_meshList.First(); mesh; mesh = mesh->Next()) {
    // Naming goes mesh by mesh, so SuggestName sees the names just given: two unnamed meshes in
    // the same second get the plain name and the "_2" one.
    if (mesh->m_changeCount != 0 && mesh->GetName().empty()) mesh->SetName(SuggestName(projectFile));
  }
  WritePlyFiles(true);
  bool ok = true;
  for (const VxMesh* mesh = m_meshList.First(); mesh; mesh = mesh->Next()) {
    // A successful write sets the change count to 0, so whatever is still non-zero after
    // WritePlyFiles has failed.
    if (mesh->m_changeCount == 0) continue;
    VxApplicationLogger::Log(1, "Mesh %u could not be written to \"%s\"", mesh->GetId(), mesh->GetName().chars());
    ok = false;
  }
  return ok;
}

int VxMeshContainer::MergeAndWritePlyFile(const wchar_t* path) const {
  size_t vertexCount = 0;
  size_t triangleCount = 0;
  for (const VxMesh* m = m_meshList.First(); m; m = m->Next()) {
    vertexCount += m->m_vertices.size();
    triangleCount += m->m_triangles.size();
  }
  if (!path || vertexCount == 0) return 0;
  const std::string target = UniToAnsi(path)();
  // Triangle indices are int32_t and get shifted by the vertices before them, so the total must
  // fit that type.
  if (vertexCount > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    VxApplicationLogger::Log(1, "Mesh file %s could not be written: too many vertices", target.c_str());
    return 0;
  }

  VxAtomicFileWriter file(target, std::ios::out | std::ios::binary);
  if (!file.IsOpen()) {
    VxApplicationLogger::Log(1, "Mesh file %s could not be written", target.c_str());
    return 0;
  }
  // The offset of the first mesh that has vertices: an empty mesh's offset
  // says nothing about where the others lie.
  const VxMesh* first = m_meshList.First();
  while (first->m_vertices.empty()) first = first->Next();
  // The search above ends at a mesh, because vertexCount is known to be above 0.
  const VxMeshOffset base = first->m_coordOffset;
  // The PLY header states the element counts ahead of the data, which is why both totals were
  // summed first.
  VxMeshPlyWriter writer(file.Stream(), vertexCount, triangleCount, {VxMeshOffsetComment(base)});
  std::vector<VxMeshVertex> moved;
  for (const VxMesh* m = m_meshList.First(); m; m = m->Next()) {
    const VxMeshOffset& o = m->m_coordOffset;
    // With equal offsets the stored floats go out unchanged, without a copy or rounding.
    if (o.x == base.x && o.y == base.y && o.z == base.z) {
      writer.WriteVertices(m->m_vertices.data(), m->m_vertices.size());
      continue;
    }
    // World coordinates in double, then relative to the first offset.
    constexpr size_t kPiece = 1 << 16;
    // Pieces bound the size of the temporary copy: 150000 vertices go out as 65536, 65536 and
    // 18928.
    for (size_t start = 0; start < m->m_vertices.size(); start += kPiece) {
      const size_t n = std::min(kPiece, m->m_vertices.size() - start);
      moved.assign(m->m_vertices.begin() + start, m->m_vertices.begin() + start + n);
      for (VxMeshVertex& v : moved) {
        // A local x of 1.5 with offset 1000 and base 990 becomes 11.5.
        v.x = static_cast<float>((static_cast<double>(v.x) + o.x) - base.x);
        v.y = static_cast<float>((static_cast<double>(v.y) + o.y) - base.y);
        v.z = static_cast<float>((static_cast<double>(v.z) + o.z) - base.z);
      }
      writer.WriteVertices(moved.data(), n);
    }
  }
  int32_t shift = 0;
  for (const VxMesh* m = m_meshList.First(); m; m = m->Next()) {
    // The list order must match that of the vertex loop. For meshes of 100, 50 and 70 vertices the
    // shifts are 0, 100 and 150.
    writer.WriteTriangles(m->m_triangles.data(), m->m_triangles.size(), shift);
    shift += static_cast<int32_t>(m->m_vertices.size());
  }
  // Commit is reached only when Finish succeeded, so an incomplete stream is not committed.
  if (!writer.Finish() || !file.Commit()) {
    VxApplicationLogger::Log(1, "Mesh file %s could not be written", target.c_str());
    return 0;
  }
  return Count();
}

int VxMeshContainer::SetCenterAndBoundingBox(bool meshesToo) {
  m_boundingBox.Reset();
  m_centerPoint.Reset(0.0, 0.0, 0.0);
  for (VxMesh* mesh = m_meshList.First(); mesh; mesh = mesh->Next()) {
    // Each mesh's own box and centre must be renewed before they are merged below.
    if (meshesToo) mesh->SetCenterAndBoundingBox();
    m_boundingBox.Union(mesh->m_boundingBox);
    m_centerPoint.Add(mesh->m_centerPoint);
  }
  return Count();
}

int VxMeshContainer::CountActiveMeshes(std::vector<unsigned int>* ids) const {
  int count = 0;
  for (const VxMesh* mesh = m_meshList.First(); mesh; mesh = mesh->Next()) {
    if (!mesh->IsActive()) continue;
    ++count;
    // The vector is not cleared: with 2 ids in it and 3 active meshes it ends with 5, while the
    // result is 3.
    if (ids) ids->push_back(mesh->GetId());
  }
  return count;
}
