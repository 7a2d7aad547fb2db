#pragma once
// Volume solids from a surface drawn as 3D faces and polygon meshes.
//
// Every face becomes a vertical prism from the face down to a boundary
// plane parallel to the world XY, XZ or YZ plane; the prisms are then
// united pass by pass into as few solids as possible. In the concave model
// a prism that lies under a higher one is subtracted from it, so that the
// space under an overhang stays empty.
//
// The work runs in a turned frame in which the boundary plane is
// horizontal. The selected faces are never changed: their corners are read
// (meshes exploded in memory) and turned as copies; only the finished
// solids are turned back into the world.
//
// A record owns its solid. A solid taken into another one by a Boolean
// operation is deleted at once; the solids left at the end go to the
// drawing.

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "cadhost/arx/adsdef.h"
#include "cadhost/arx/dbmain.h"
#include "cadhost/solid/dbsol3d.h"
#include "core/geometry/VxBoundingBox3d.h"

class AcDbFace;

namespace vexatools {

class AcDbVolumeCreator;

class AcDbVolumeCreatorConfig {
 public:
  virtual ~AcDbVolumeCreatorConfig() = default;

  // 0 world XY, 1 world XZ, 2 world YZ, 3 user XY (offered, never chosen).
  int m_PlaneKind = 0;
  // Position of the plane on the axis normal to it (z, y or x).
  double m_Distance = 0.0;
  // 1: lower prisms are subtracted from higher ones; 0: plain union.
  int m_Concave = 1;
};

// One prism: its solid (null when there is none), the box of the face's
// corners with their feet on the plane, and the records with a higher or
// equal top whose solids interfere with this one.
class AcDbVolumeCreatorSolid {
 public:
  AcDbVolumeCreatorSolid();
  virtual ~AcDbVolumeCreatorSolid();
  AcDbVolumeCreatorSolid(AcDbVolumeCreatorSolid&&) noexcept;
  AcDbVolumeCreatorSolid& operator=(AcDbVolumeCreatorSolid&&) noexcept;

  // The prism of the face (in the working frame) down to the creator's
  // plane. Nothing when the record has a solid already; a failed extrusion
  // is printed and leaves the record without solid, as does a face with
  // nothing above the plane.
  void CreateSolid(const AcDbFace* face, const AcDbVolumeCreator& creator);
  // Unites (kBoolUnite) or subtracts (kBoolSubtract) the other record's
  // solid into this one. On success the other record loses its solid
  // (deleted), a union takes over its box and overlap set; false when
  // either has no solid or the operation fails (both unchanged then).
  bool SolidBooleanOperator(AcDbVolumeCreatorSolid& other, AcDb::BoolOperType operation);

  bool HasSolid() const noexcept { return m_pSolid != nullptr; }
  double Top() const noexcept { return m_Box.Zmax(); }

  std::unique_ptr<AcDb3dSolid> m_pSolid;
  VxBoundingBox3d m_Box;
  std::set<int> m_Overlap;
};

class AcDbVolumeCreatorSolidAssembler {
 public:
  // Advances the progress bar by the records eliminated so far of a total.
  using ProgressFn = std::function<void(int eliminated, int total)>;

  explicit AcDbVolumeCreatorSolidAssembler(std::vector<AcDbVolumeCreatorSolid>* records, ProgressFn progress = {});
  virtual ~AcDbVolumeCreatorSolidAssembler() = default;

  // Every pair of records whose boxes overlap or touch in XY; with the
  // interference test, the interfering ones (overlapping with a positive
  // area) fill the overlap sets. Returns the number of pairs.
  int FindNeighbourAndOverlappingSolids_Fast(bool testInterference);
  void SimpleUniteSingleSolids();
  void UniteSingleSolids();
  void ConsolidateTopMostSolids();
  void RemoveEmptySolids();

  const std::vector<std::pair<int, int>>& Pairs() const noexcept { return m_Pairs; }
  int InterferenceCount() const noexcept { return m_InterferenceCount; }

 private:
  void Advance(int eliminated, int total) const;
  // The passes of the plain union; eliminated counts on from its value.
  void SimpleUnitePasses(int& eliminated, int total);

  std::vector<AcDbVolumeCreatorSolid>* m_pRecords;
  std::vector<AcDbVolumeCreatorSolid> m_SideList;
  std::vector<std::pair<int, int>> m_Pairs;
  int m_InterferenceCount = 0;
  ProgressFn m_Progress;
};

class AcDbVolumeCreator : public AcDbVolumeCreatorConfig {
 public:
  // The progress bar in per cent. Empty: the shared progress dialog.
  using ProgressFn = std::function<void(int percent)>;

  AcDbVolumeCreator();
  ~AcDbVolumeCreator() override;
  AcDbVolumeCreator(const AcDbVolumeCreator&) = delete;
  AcDbVolumeCreator& operator=(const AcDbVolumeCreator&) = delete;

  // The faces and polygon meshes of the selection into the entity ids, the
  // box (corners of visible edges, in the working frame) and the face count
  // (each face of a mesh counts once). Returns the face count.
  unsigned ReadSelectionSet(const ads_name selection);
  // Lowest value - 1 on the axis normal to the plane; 0 without faces.
  void SetDefaultDistance();
  void SetWorkingMatrix();
  // Turns the in-memory copies of the selected faces into the working
  // frame (forward) or back. The drawing's faces are not touched.
  void TransformSelection(bool forward);
  void CreateSolids();
  // Turns each solid back into the world and appends it; returns the
  // number appended.
  int AddSolidsToAcadDatabase();
  // The whole run on the selection; returns the number of solids added.
  int Process(const ads_name selection);

  unsigned GetFaceCount() const noexcept { return m_FaceCount; }
  const VxBoundingBox3d& GetBox() const noexcept { return m_Box; }
  const std::vector<AcDbObjectId>& GetEntityIds() const noexcept { return m_EntityIds; }
  const std::vector<AcDbVolumeCreatorSolid>& Records() const noexcept { return m_Records; }
  std::vector<AcDbVolumeCreatorSolid>& Records() noexcept { return m_Records; }
  const AcGePlane& GetPlane() const noexcept { return m_Plane; }
  const AcGeMatrix3d& GetWorkingMatrix() const noexcept { return m_WorkingMatrix; }

  ProgressFn m_Progress;

 private:
  void SetProgress(int percent) const;
  // The copies of the stored entities' faces, in selection order.
  void ReadFaces();
  void UpdateBox();

  unsigned m_FaceCount = 0;
  VxBoundingBox3d m_Box;
  std::vector<AcDbVolumeCreatorSolid> m_Records;
  AcGePlane m_Plane;
  std::vector<AcDbObjectId> m_EntityIds;
  AcGeMatrix3d m_WorkingMatrix;
  // The selected faces as copies, each with the frame it stands in.
  std::vector<std::unique_ptr<AcDbFace>> m_Faces;
  bool m_FacesInWorkingFrame = false;
};

}  // namespace vexatools
