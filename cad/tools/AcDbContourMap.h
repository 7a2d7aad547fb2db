#pragma once
// Contour lines and fine triangles of a surface drawn as 3D faces and
// polygon meshes.
//
// AcDbContourMap reads a selection (faces and meshes, their corners into the
// box), turns it into triangles and hands them with the options to
// VxContourSections; each plane's chains are drawn as open 3D polylines of
// the chosen kind and the segments left over as lines, each plane through
// its own model-space connection, so that an interrupted run keeps the
// planes drawn so far.
//
// AcDbConvertFacesToTriangles replaces faces by triangles whose edges are no
// longer than a maximum length (colour 6, all edges visible, the fourth
// corner equal to the third). A quadrilateral is always replaced, a triangle
// only when it needs a split (or when forced, as each face of an exploded
// mesh is). An input entity is deleted only when every new face made of it
// is in the drawing.
//
// Faces are read by the shared face-corner reader: a face stored as
// (A,B,C,C) or (A,B,C,A) is the triangle A, B, C.

#include <array>
#include <functional>
#include <vector>

#include "cad/surface/VxContourSections.h"
#include "cadhost/arx/adsdef.h"
#include "cadhost/arx/dbmain.h"

class AcDbConnector;
class AcDbEntity;
class AcDbFace;
class AcDbPolygonMesh;

namespace vexatools {

class AcDbContourMap {
 public:
  // Appends one new entity to model space and closes it; true when it is in
  // the drawing (a failed append erased it). Empty: the connector's append.
  using AppendFn = std::function<bool(AcDbConnector& connector, AcDbEntity* entity)>;

  AcDbContourMap() = default;
  virtual ~AcDbContourMap() = default;
  AcDbContourMap(const AcDbContourMap&) = delete;
  AcDbContourMap& operator=(const AcDbContourMap&) = delete;

  // The faces and polygon meshes of the selection into the entity ids, the
  // box (corners of visible edges) and the face count (each face of a mesh
  // counts once); other entities are ignored. Returns the face count.
  unsigned ReadSelectionSet(const ads_name selection);
  // The stored entities as triangles into the sections. False when no face
  // was read.
  bool CollectTriangles();
  // The triangles of one face: a face with all edges visible by its
  // distinct corners (three a triangle, four split as a polygon), one with
  // an invisible edge as the triangle of its first three corners.
  static void FaceTriangles(const AcDbFace* face, std::vector<std::array<AcGePoint3d, 3>>& triangles);

  // The chains of one section as 3D polylines of the polyline kind, the
  // rest as lines; returns the number appended.
  int DrawSections(const VxContourSection& section);
  // Reads the selection again, collects the triangles and draws every plane
  // of every chosen direction. Returns the number of planes of the last
  // direction (0 without triangles).
  int ComputeContours(const ads_name selection);

  unsigned GetFaceCount() const noexcept { return m_FaceCount; }
  const VxBoundingBox3d& GetBox() const noexcept { return m_Sections.GetBox(); }
  const std::vector<AcDbObjectId>& GetEntityIds() const noexcept { return m_EntityIds; }

  // The options and the section computation; its box is the selection's.
  VxContourSections m_Sections;
  // The append of every new entity (empty: the connector's).
  AppendFn m_Append;

 protected:
  bool Append(AcDbConnector& connector, AcDbEntity* entity) const;

  unsigned m_FaceCount = 0;
  std::vector<AcDbObjectId> m_EntityIds;
};

class AcDbConvertFacesToTriangles : public AcDbContourMap {
 public:
  static constexpr Adesk::UInt16 kColor = 6;

  // Splits the entities read by ReadSelectionSet (the selection is not read
  // again) and, with deleteInput, deletes each one all of whose new faces
  // were appended. Returns 0.
  int Convert(const ads_name selection, double maxLength, bool deleteInput);
  // The faces appended for one face.
  int SplitFace(const AcDbFace* face, bool force);
  int SplitPolygonMesh(const AcDbPolygonMesh* mesh);
  // The number of triangles a split of the stored entities at this width
  // would make, estimated per triangle as 4 to the power of the halvings of
  // its longest edge.
  double EstimateTriangles(double maxLength) const;

  // The triangles a face is split from: its distinct corners (edges
  // visible or not), three a triangle, four a quadrilateral as two.
  static std::vector<std::array<AcGePoint3d, 3>> SplitTriangles(const AcDbFace* face, bool& quadrilateral);

  unsigned GetCreatedCount() const noexcept { return m_CreatedCount; }
  double GetMaxLength() const noexcept { return m_MaxLength; }

 private:
  // Appends the split of one triangle; false when a face failed.
  bool AppendSplit(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, bool force, int& appended);

  double m_MaxLength = 1.0;
  unsigned m_CreatedCount = 0;
  bool m_Failed = false;  // a face of the current entity failed to append
};

}  // namespace vexatools
