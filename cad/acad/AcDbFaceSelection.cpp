/*
 * Walks a selection set and breaks entities down to 3D faces for callbacks. Each entity is open
 * for read only while its callback runs, so a callback must copy what it wants to keep.
 */
#include "cad/acad/AcDbFaceSelection.h"

#include "cad/common/AcDbSymbolTables.h"
#include "cadhost/arx/acdb.h"
#include "cadhost/arx/dbpolyline.h"

namespace vexaacad {

int AcDbForEachSelectedEntity(const ads_name set, const std::function<void(const AcDbEntity&)>& fn) {
  Adesk::Int32 length = 0;
  if (acedSSLength(set, &length) != RTNORM || length <= 0) return 0;
  int handed = 0;
  for (Adesk::Int32 i = 0; i < length; ++i) {
    ads_name name{};
    AcDbObjectId id;
    AcDbEntity* entity = nullptr;
    // The three calls depend on each other from left to right; an entity that fails one of them is
    // passed over and not counted.
    if (acedSSName(set, i, name) != RTNORM || acdbGetObjectId(id, name) != Acad::eOk ||
        acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
      continue;
    if (!AcDbIsFrozenOrInInvisibleLayer(entity)) {
      fn(*entity);
      ++handed;
    }
    entity->close();
  }
  return handed;
}

bool AcDbForEachFaceOfMesh(const AcDbEntity& mesh, const std::function<void(const AcDbFace&)>& fn) {
  if (!AcDbPolygonMesh::cast(&mesh) && !AcDbPolyFaceMesh::cast(&mesh)) return false;
  AcDbVoidPtrArray pieces;
  if (mesh.explode(pieces) == Acad::eOk)
    for (int k = 0; k < pieces.length(); ++k) {
      auto* piece = static_cast<AcDbEntity*>(pieces[k]);
      if (const auto* face = AcDbFace::cast(piece)) fn(*face);
      // Exploded pieces are new objects outside the drawing, so they are freed here, whether they
      // were faces or not.
      delete piece;
    }
  return true;
}

bool AcDbForEachFace(const AcDbEntity& entity, const std::function<void(const AcDbFace&)>& fn) {
  if (const auto* face = AcDbFace::cast(&entity)) {
    fn(*face);
    return true;
  }
  return AcDbForEachFaceOfMesh(entity, fn);
}

}  // namespace vexaacad
