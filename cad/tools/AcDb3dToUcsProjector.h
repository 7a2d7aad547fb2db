#pragma once
// Drawing entities projected orthogonally onto the XY plane of the current
// UCS: the whole model space or a selection, as new entities beside the
// sources (which go only when the user asks and only once their projection
// is in the drawing), optionally laid into the world XY orientation and
// onto the current layer. Points, lines, texts, multiline texts and splines
// are copied and moved; 3D polylines and polygon meshes are rebuilt; arcs
// and circles become 3D polylines of 31 and 51 points; lightweight
// polylines keep their kind with their arcs turned into 26 points each.

#include <vector>

#include "cad/common/AcDbConnector.h"
#include "cadhost/arx/acdb.h"
#include "cadhost/arx/acge.h"

class AcDbEntity;

namespace vexatools {

class AcDb3dToUcsProjector {
 public:
  AcDb3dToUcsProjector();
  virtual ~AcDb3dToUcsProjector();
  AcDb3dToUcsProjector(const AcDb3dToUcsProjector&) = delete;
  AcDb3dToUcsProjector& operator=(const AcDb3dToUcsProjector&) = delete;

  // The whole command: which entities, whether to delete the sources,
  // whether to lay the result into the world XY plane, which layer; then
  // the projection. A cancelled prompt ends it without changes.
  void Run();

  // Every model-space entity of a handled kind on a thawed, visible,
  // unlocked layer; prints the count. Returns it.
  int CollectAll();
  // The same of the user's selection.
  int CollectSelected();
  // The plane of the current UCS and the map into its own coordinates;
  // false (after "UCS Error!") when the UCS cannot be read.
  bool SetUcsPlane();
  // Sets the plane and projects every collected entity; false, with
  // nothing projected, when the UCS cannot be read.
  bool ProjectDataBase();
  // Erases the collected entities whose projection was appended.
  void DeleteOriginals();
  // The point projected onto the plane; with to2D (and the object's flag)
  // in the plane's own coordinates at the plane's elevation.
  AcGePoint3d ProjectPoint(const AcGePoint3d& point, bool to2D = true) const;

  void SetTo2D(bool to2D) noexcept { m_bTo2D = to2D; }
  void SetTargetLayer(AcDbObjectId layer) noexcept { m_TargetLayer = layer; }
  const std::vector<AcDbObjectId>& Collected() const noexcept { return m_Ids; }

 protected:
  // The current UCS; false when it cannot be read.
  virtual bool ReadUcs(AcGeMatrix3d& ucs);
  // Appends the new entity to model space and closes it; true when it is in
  // the drawing (a failed append erased it).
  virtual bool Append(AcDbEntity* entity);

 private:
  bool Collect(AcDbObjectId id);
  // The projection of one entity as a new entity, or null.
  AcDbEntity* Project(const AcDbEntity& entity) const;
  AcDbEntity* ProjectLightweightPolyline(const AcDbEntity& entity) const;

  AcDbConnector m_Connector;
  AcGeVector3d m_Normal{0, 0, 1};
  double m_dDist = 0.0;  // n . x + d = 0
  bool m_bTo2D = false;
  AcGeMatrix3d m_WorldToPlane;
  AcDbObjectId m_TargetLayer;
  std::vector<AcDbObjectId> m_Ids;
  std::vector<AcDbObjectId> m_Projected;
};

// "VxProjectDrawing".
void VxProjectDrawing();

}  // namespace vexatools
