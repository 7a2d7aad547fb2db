#include "cad/common/AcDbMeshReader.h"

namespace {

// Runs f on each sub-entity of the owner, opened for read (or, while the
// owner is non-resident, as it is); false when one could not be opened and
// f was not called for it.
template <class F>
bool eachSubentity(const AcDbSubentityOwner& owner, F f, bool stopOnFailure) {
  AcDbObjectIterator* iterator = owner.vertexIterator();
  if (!iterator) return false;
  bool all = true;
  for (iterator->start(); !iterator->done(); iterator->step()) {
    const AcDbObjectId id = iterator->objectId();
    if (id.isNull()) {
      if (AcDbEntity* entity = iterator->entity()) f(id, *entity);
      continue;
    }
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk || !entity) {
      all = false;
      if (stopOnFailure) break;
      continue;
    }
    f(id, *entity);
    entity->close();
  }
  delete iterator;
  return all;
}

}  // namespace

void AcDbReadPolyFaceMesh(const AcDbPolyFaceMesh* mesh, AcDbObjectIdArray& faceIds, AcGePoint3dArray& vertices) {
  if (!mesh) return;
  eachSubentity(
      *mesh,
      [&](AcDbObjectId id, const AcDbEntity& entity) {
        if (AcDbFaceRecord::cast(&entity))
          faceIds.append(id);
        else if (const AcDbPolyFaceMeshVertex* vertex = AcDbPolyFaceMeshVertex::cast(&entity))
          vertices.append(vertex->position());
      },
      false);
}

bool AcDbReadPolygonMesh(const AcDbPolygonMesh* mesh, AcGePoint3dArray& vertices, int& m, int& n) {
  m = n = 0;
  if (!mesh) return false;
  AcGePoint3dArray read;
  const bool complete = eachSubentity(
      *mesh,
      [&](AcDbObjectId, const AcDbEntity& entity) {
        if (const AcDbPolygonMeshVertex* vertex = AcDbPolygonMeshVertex::cast(&entity)) read.append(vertex->position());
      },
      true);
  // A smoothed mesh is read in its surface densities when its vertices
  // are the smoothed surface's; this host keeps only the control
  // vertices, which are read in the mesh's sizes.
  m = mesh->mSize();
  n = mesh->nSize();
  if (mesh->polyMeshType() != AcDb::kSimpleMesh && read.length() == mesh->mSurfaceDensity() * mesh->nSurfaceDensity()) {
    m = mesh->mSurfaceDensity();
    n = mesh->nSurfaceDensity();
  }
  const int start = vertices.length();
  for (int i = 0; i < read.length(); ++i) {
    vertices.append(read[i]);
    if (mesh->isNClosed() && n > 0 && (i + 1) % n == 0) vertices.append(read[i + 1 - n]);
  }
  if (!complete) return false;
  if (mesh->isNClosed()) ++n;
  if (mesh->isMClosed()) {
    ++m;
    for (int j = 0; j < n && start + j < vertices.length(); ++j) vertices.append(vertices[start + j]);
  }
  return true;
}

int AcGeGetFaceCorners(const AcGePoint3d (&points)[4], const bool (&visible)[4], AcGePoint3dArray& corners) {
  corners.removeAll();
  for (int i = 0; i < 4; ++i) {
    if (!visible[i]) continue;
    if (!corners.isEmpty() && corners.last().isEqualTo(points[i])) continue;
    corners.append(points[i]);
  }
  while (corners.length() > 1 && corners.last().isEqualTo(corners.first())) corners.removeAt(corners.length() - 1);
  return corners.length();
}

int AcDbGetFaceCorners(const AcDbFace* face, AcGePoint3dArray& corners) {
  corners.removeAll();
  if (!face) return 0;
  AcGePoint3d points[4];
  bool visible[4];
  for (Adesk::UInt16 i = 0; i < 4; ++i) {
    face->getVertexAt(i, points[i]);
    Adesk::Boolean edge = true;
    face->isEdgeVisibleAt(i, edge);
    visible[i] = edge;
  }
  return AcGeGetFaceCorners(points, visible, corners);
}
