/*
 * Reads 3D faces and polygon meshes from a selection, cuts them into triangles and either draws
 * contour sections through them or replaces them with smaller faces. For contours,
 * ReadSelectionSet stores the entity ids, the face count and the box, CollectTriangles reopens the
 * ids to load m_Sections, and ComputeSections hands each finished section to DrawSections. The
 * conversion works on ids already in m_EntityIds: SplitFace cuts a face into triangles,
 * AppendSplit divides these by m_MaxLength and appends them, and m_Failed tells Convert whether a
 * source has to stay. Meshes take the same path as single faces, one exploded piece at a time.
 */
#include "cad/tools/AcDbContourMap.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbMeshReader.h"
#include "cad/surface/AcGePoly2Triangle.h"
#include "cad/surface/AcGeSplitTriangle.h"
#include "cadhost/arx/arxHeaders.h"
#include "mfcutil/progress/CDlgTextProgressSingleton.h"

namespace vexatools {

namespace {

VxPoint3d ToVx(const AcGePoint3d& p) { return {p.x, p.y, p.z}; }
AcGePoint3d ToAcGe(const VxPoint3d& p) { return {p.x, p.y, p.z}; }

// Adds the corners whose edges are visible to the box.
void AddCorners(const AcDbFace* face, VxContourSections& sections) {
  if (!face) return;
  for (Adesk::UInt16 i = 0; i < 4; ++i) {
    // Preset to true, so a corner counts unless the face reports its edge as hidden.
    Adesk::Boolean visible = true;
    face->isEdgeVisibleAt(i, visible);
    if (!visible) continue;
    AcGePoint3d corner;
    face->getVertexAt(i, corner);
    sections.AddToBox(ToVx(corner));
  }
}

}  // namespace

unsigned AcDbContourMap::ReadSelectionSet(const ads_name selection) {
  // Whatever an earlier selection left behind goes first, so a selection that cannot be read ends
  // with a count of 0 and no ids.
  m_FaceCount = 0;
  m_EntityIds.clear();
  m_Sections.ClearSurface();
  Adesk::Int32 length = 0;
  if (acedSSLength(selection, &length) != RTNORM || length <= 0) return 0;
  for (Adesk::Int32 i = 0; i < length; ++i) {
    ads_name name = {0, 0};
    AcDbObjectId id;
    if (acedSSName(selection, i, name) != RTNORM || acdbGetObjectId(id, name) != Acad::eOk) continue;
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk || !entity) continue;
    if (const AcDbFace* face = AcDbFace::cast(entity)) {
      AddCorners(face, m_Sections);
      ++m_FaceCount;
      m_EntityIds.push_back(id);
    } else if (AcDbPolygonMesh::cast(entity)) {
      const AcDbExplodedFaces pieces(entity);
      for (int k = 0; k < pieces.Count(); ++k) AddCorners(pieces.Face(k), m_Sections);
      // A mesh counts with its number of pieces but leaves a single id, so m_FaceCount may exceed
      // the size of m_EntityIds.
      m_FaceCount += static_cast<unsigned>(pieces.Count());
      m_EntityIds.push_back(id);
    }
    // Reached for other kinds of entity as well, which are opened but neither counted nor kept.
    entity->close();
  }
  return m_FaceCount;
}

void AcDbContourMap::FaceTriangles(const AcDbFace* face, std::vector<std::array<AcGePoint3d, 3>>& triangles) {
  if (!face) return;
  AcGePoint3d points[4];
  bool allVisible = true;
  for (Adesk::UInt16 i = 0; i < 4; ++i) {
    face->getVertexAt(i, points[i]);
    Adesk::Boolean visible = true;
    face->isEdgeVisibleAt(i, visible);
    allVisible = allVisible && visible;
  }
  // One hidden edge is enough: the face then gives the single triangle of its first three corners.
  if (!allVisible) {
    triangles.push_back({points[0], points[1], points[2]});
    return;
  }
  AcGePoint3dArray corners;
  const int n = AcDbGetFaceCorners(face, corners);
  // With fewer than three distinct corners neither branch applies and the face adds no triangle.
  if (n == 3) {
    triangles.push_back({corners[0], corners[1], corners[2]});
  } else if (n == 4) {
    std::vector<VxPoint3d> polygon;
    for (int i = 0; i < 4; ++i) polygon.push_back(ToVx(corners[i]));
    const AcGePoly2Triangle split(polygon);
    for (int t = 0; t < split.GetTriangleCount(); ++t) {
      int a = 0, b = 0, c = 0;
      // The split returns indices into the polygon, so the triangles reuse the corners' original
      // coordinates.
      if (split.GetTriangle(t, a, b, c)) triangles.push_back({corners[a], corners[b], corners[c]});
    }
  }
}

bool AcDbContourMap::CollectTriangles() {
  // The box stays the selection's.
  const VxBoundingBox3d box = m_Sections.GetBox();
  // ClearSurface discards the box together with the triangles, so the copy taken above is put back
  // through its two opposite corners. A box that is not valid has no corners to give and is left
  // out.
  m_Sections.ClearSurface();
  if (box.IsValid()) {
    VxPoint3d low, high;
    box.GetMinMaxPoints(low, high);
    m_Sections.AddToBox(low);
    m_Sections.AddToBox(high);
  }
  if (m_FaceCount == 0) return false;
  std::vector<std::array<AcGePoint3d, 3>> triangles;
  for (const AcDbObjectId& id : m_EntityIds) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk || !entity) continue;
    if (const AcDbFace* face = AcDbFace::cast(entity)) {
      FaceTriangles(face, triangles);
    } else if (AcDbPolygonMesh::cast(entity)) {
      const AcDbExplodedFaces pieces(entity);
      for (int k = 0; k < pieces.Count(); ++k) FaceTriangles(pieces.Face(k), triangles);
    }
    entity->close();
  }
  for (const auto& t : triangles) m_Sections.AddTriangle(ToVx(t[0]), ToVx(t[1]), ToVx(t[2]));
  // True says that there were faces, not that they gave triangles; ComputeContours checks the
  // triangle count itself.
  return true;
}

bool AcDbContourMap::Append(AcDbConnector& connector, AcDbEntity* entity) const {
  if (m_Append) return m_Append(connector, entity);
  return connector.AppendToModelSpace(entity, true);
}

// Draws one section, chains as open 3D polylines and leftover segments as lines. Returns how many
// of them reached the drawing.
int AcDbContourMap::DrawSections(const VxContourSection& section) {
  AcDbConnector connector(true);
  int appended = 0;
  for (const auto& chain : section.m_Chains) {
    AcGePoint3dArray points;
    for (const VxPoint3d& p : chain) points.append(ToAcGe(p));
    // The cast is unchecked, so m_PolylineKind must hold a valid Poly3dType value.
    auto* polyline = new AcDb3dPolyline(static_cast<AcDb::Poly3dType>(m_Sections.m_PolylineKind), points, false);
    if (Append(connector, polyline)) ++appended;
  }
  for (const VxSegment3d& segment : section.m_Remaining) {
    auto* line = new AcDbLine(ToAcGe(segment.start), ToAcGe(segment.end));
    if (Append(connector, line)) ++appended;
  }
  return appended;
}

int AcDbContourMap::ComputeContours(const ads_name selection) {
  // Has to come first: CollectTriangles works from the ids, count and box stored here.
  ReadSelectionSet(selection);
  if (!CollectTriangles() || m_Sections.GetTriangleCount() == 0) return 0;
  AcGeMatrix3d ucs;
  if (acdbUcsMatrix(ucs)) {
    const AcGePoint3d o = AcGePoint3d(0, 0, 0).transformBy(ucs);
    const AcGePoint3d z = AcGePoint3d(0, 0, 1).transformBy(ucs);
    // Subtracting the transformed origin leaves the direction alone. A UCS shifted to (10, 0, 0)
    // turns the two points into (10, 0, 0) and (10, 0, 1), which gives (0, 0, 1). Without a UCS
    // matrix the axis keeps its earlier value.
    m_Sections.m_UcsZAxis = VxVector3d(z.x - o.x, z.y - o.y, z.z - o.z);
  }
  // The result is that of ComputeSections; the number of entities drawn is not passed on.
  return m_Sections.ComputeSections([this](const VxContourSection& section) { DrawSections(section); });
}

// The selection argument is unused, so m_EntityIds must be filled beforehand. The return value is
// 0 in each case, and the number of new faces is found in m_CreatedCount.
int AcDbConvertFacesToTriangles::Convert(const ads_name, double maxLength, bool deleteInput) {
  m_MaxLength = maxLength;
  m_CreatedCount = 0;
  // Sources are erased in a second pass, since each is open for reading while its faces are built
  // and erasing needs it open for writing.
  std::vector<AcDbObjectId> toDelete;
  CDlgTextProgressSingleton::Show();
  CDlgTextProgressSingleton::SetTextInfo("|>");
  const int total = static_cast<int>(m_EntityIds.size());
  for (int k = 0; k < total; ++k) {
    const AcDbObjectId& id = m_EntityIds[k];
    CDlgTextProgressSingleton::SetProgressBar(k, total);
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk || !entity) continue;
    // Reset for each entity, so that a failed append keeps its own source and not those that
    // follow.
    m_Failed = false;
    int appended = 0;
    if (const AcDbFace* face = AcDbFace::cast(entity))
      appended = SplitFace(face, false);
    else if (const AcDbPolygonMesh* mesh = AcDbPolygonMesh::cast(entity))
      appended = SplitPolygonMesh(mesh);
    // A surface loses no part: the entity goes only when all of its new
    // faces are in the drawing.
    if (appended > 0 && !m_Failed && deleteInput) toDelete.push_back(id);
    entity->close();
  }
  for (const AcDbObjectId& id : toDelete) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForWrite) != Acad::eOk || !entity) continue;
    entity->erase();
    entity->close();
  }
  CDlgTextProgressSingleton::DestroyWindow();
  return 0;
}

// Divides one triangle by m_MaxLength and appends the parts. False means that an append failed;
// having nothing to do counts as success.
bool AcDbConvertFacesToTriangles::AppendSplit(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c,
                                              bool force, int& appended) {
  const AcGeSplitTriangle split(ToVx(a), ToVx(b), ToVx(c), m_MaxLength);
  const int n = split.GetTriangleCount();
  // A single part means that the triangle is already small enough. Unless force is set, no
  // duplicate is written and the existing face stays.
  if (n == 0 || (n == 1 && !force)) return true;
  bool ok = true;
  std::vector<VxPoint3d> points;
  for (int t = 0; t < n; ++t) {
    points.clear();
    if (!split.GetTrianglePoints(points, t)) continue;
    AcDbConnector connector(true);
    // The third corner is given twice, which is how a face with four corners represents a
    // triangle.
    auto* face = new AcDbFace(ToAcGe(points[0]), ToAcGe(points[1]), ToAcGe(points[2]), ToAcGe(points[2]), true, true,
                              true, true);
    face->setColorIndex(kColor);
    if (Append(connector, face)) {
      ++appended;
      ++m_CreatedCount;
    } else {
      // The loop goes on after a failure, so the remaining parts are still tried.
      ok = false;
    }
  }
  return ok;
}

int AcDbConvertFacesToTriangles::SplitFace(const AcDbFace* face, bool force) {
  bool quadrilateral = false;
  const std::vector<std::array<AcGePoint3d, 3>> triangles = SplitTriangles(face, quadrilateral);
  int appended = 0;
  // In the loop the call stands before the && ok, so a failed triangle does not keep the later
  // ones from being appended.
  bool ok = true;
  // A quadrilateral is always replaced.
  for (const auto& t : triangles) ok = AppendSplit(t[0], t[1], t[2], force || quadrilateral, appended) && ok;
  // Only set here and never cleared, so one bad piece of a mesh marks the whole mesh until Convert
  // moves on.
  if (!ok) m_Failed = true;
  return appended;
}

std::vector<std::array<AcGePoint3d, 3>> AcDbConvertFacesToTriangles::SplitTriangles(const AcDbFace* face,
                                                                                    bool& quadrilateral) {
  std::vector<std::array<AcGePoint3d, 3>> triangles;
  quadrilateral = false;
  if (!face) return triangles;
  AcGePoint3d points[4];
  // Hidden edges are ignored here, unlike in FaceTriangles: a face with four distinct corners is
  // treated as a quadrilateral whatever its edge flags say.
  const bool visible[4] = {true, true, true, true};
  for (Adesk::UInt16 i = 0; i < 4; ++i) face->getVertexAt(i, points[i]);
  AcGePoint3dArray corners;
  const int n = AcGeGetFaceCorners(points, visible, corners);
  if (n == 4) {
    quadrilateral = true;
    std::vector<VxPoint3d> polygon;
    for (int i = 0; i < 4; ++i) polygon.push_back(ToVx(corners[i]));
    const AcGePoly2Triangle split(polygon);
    for (int t = 0; t < split.GetTriangleCount(); ++t) {
      int a = 0, b = 0, c = 0;
      if (split.GetTriangle(t, a, b, c)) triangles.push_back({corners[a], corners[b], corners[c]});
    }
  } else if (n == 3) {
    triangles.push_back({corners[0], corners[1], corners[2]});
  }
  return triangles;
}

// Predicts the number of faces without creating any. The sum is a double because the powers of
// four soon outgrow an int.
double AcDbConvertFacesToTriangles::EstimateTriangles(double maxLength) const {
  double total = 0.0;
  const auto add = [&](const AcDbFace* face) {
    bool quadrilateral = false;
    for (const auto& t : SplitTriangles(face, quadrilateral)) {
      const double longest = std::max({t[0].distanceTo(t[1]), t[1].distanceTo(t[2]), t[2].distanceTo(t[0])});
      // Halving the edges makes four triangles out of one. A longest edge of 10 with maxLength 3
      // has a ratio of 3.33, needs two halvings and counts as 4 * 4 = 16; a triangle within the
      // limit counts as 1.
      total += longest > maxLength ? std::pow(4.0, std::ceil(std::log2(longest / maxLength))) : 1.0;
    }
  };
  for (const AcDbObjectId& id : m_EntityIds) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk || !entity) continue;
    if (const AcDbFace* face = AcDbFace::cast(entity)) {
      add(face);
    } else if (AcDbPolygonMesh::cast(entity)) {
      const AcDbExplodedFaces pieces(entity);
      for (int k = 0; k < pieces.Count(); ++k) add(pieces.Face(k));
    }
    entity->close();
  }
  return total;
}

int AcDbConvertFacesToTriangles::SplitPolygonMesh(const AcDbPolygonMesh* mesh) {
  const AcDbExplodedFaces pieces(mesh);
  int appended = 0;
  // Forced, because the mesh is erased as a whole: a piece that is already small enough needs a
  // new face too, or it would leave a hole.
  for (int k = 0; k < pieces.Count(); ++k) appended += SplitFace(pieces.Face(k), true);
  return appended;
}

}  // namespace vexatools
