#pragma once
// Host meshes and faces read back into point and id arrays.
//
// The face-corner reader is the one way every face consumer reads a 3D
// face: a corner counts when the edge that starts at it is visible; then
// consecutive corners equal within the host's tolerance are dropped, and a
// last corner equal to the first. A triangle stored either way, (A,B,C,C)
// as the hosts write it or (A,B,C,A) as the face factory does, gives the
// three corners A, B, C; a quadrilateral with all edges visible gives four.

#include "cadhost/arx/dbpolyline.h"

// Appends each face record's id to faceIds and each vertex position to
// vertices, in the mesh's order; objects that cannot be opened are skipped.
void AcDbReadPolyFaceMesh(const AcDbPolyFaceMesh* mesh, AcDbObjectIdArray& faceIds, AcGePoint3dArray& vertices);

// Appends the mesh's vertices row by row. m and n are the mesh's sizes, or
// its surface densities when it is smoothed and its vertices fill them;
// closed in n, each row's first vertex follows the row once more and n grows
// by one; closed in m, the first row follows once more and m grows by one.
// False when a vertex cannot be opened (the reading ends there).
bool AcDbReadPolygonMesh(const AcDbPolygonMesh* mesh, AcGePoint3dArray& vertices, int& m, int& n);

// The face's corners by the rule above (the array is replaced); returns
// their number.
int AcDbGetFaceCorners(const AcDbFace* face, AcGePoint3dArray& corners);
// The same rule on four corners and the visibility of the four edges (edge
// i starts at corner i).
int AcGeGetFaceCorners(const AcGePoint3d (&points)[4], const bool (&visible)[4], AcGePoint3dArray& corners);

// The faces a mesh explodes into, owned here and deleted with this object.
// A piece that is not a face reads as a null face.
class AcDbExplodedFaces {
 public:
  explicit AcDbExplodedFaces(const AcDbEntity* entity) {
    if (entity) entity->explode(m_Set);
  }
  ~AcDbExplodedFaces() {
    for (int i = 0; i < m_Set.length(); ++i) delete static_cast<AcDbEntity*>(m_Set[i]);
  }
  AcDbExplodedFaces(const AcDbExplodedFaces&) = delete;
  AcDbExplodedFaces& operator=(const AcDbExplodedFaces&) = delete;
  int Count() const { return m_Set.length(); }
  const AcDbFace* Face(int i) const { return AcDbFace::cast(static_cast<AcDbEntity*>(m_Set[i])); }

 private:
  AcDbVoidPtrArray m_Set;
};
