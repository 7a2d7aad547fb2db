#pragma once
// The project's meshes as a list: number, file, active check box, vertex
// and face counts (with the selection), extents and comments by column
// code (eVxMeshListDispFormat 1 … 11).

#include "compute/mesh/VxMeshContainer.h"
#include "gui/framework/views/TVxModelListCtrl.h"

enum eVxMeshListDispFormat : int {
  VxMeshListEnd = 0,
  VxMeshListId = 1,
  VxMeshListFile = 2,
  VxMeshListActive = 3,
  VxMeshListVertices = 4,
  VxMeshListFaces = 5,
  VxMeshListSelectedFaces = 6,
  VxMeshListFacesAndSelection = 7,
  VxMeshListExtents = 8,
  VxMeshListSelectionExtents = 9,
  VxMeshListExtentsAndSelection = 10,
  VxMeshListComment = 11,
};

struct VxMeshListTraits {
  using Container = VxMeshContainer;
  using Element = VxMesh;
  using Code = eVxMeshListDispFormat;
  static VxMeshList& List(VxMeshContainer& container) { return container.GetList(); }
  static VxModelListColumn Column(int code) { return VxMeshListColumn(code); }
  static std::string Text(const VxMesh& mesh, int code) { return VxMeshCellText(mesh, code); }
  static int Compare(int code, const VxMesh& a, const VxMesh& b) { return VxMeshSortCompare(code, a, b); }
  static void Delete(VxMeshContainer& container, VxMesh* mesh) { container.Delete(mesh); }
};

class CMeshListCtrl : public TVxModelListCtrl<VxMeshListTraits> {
  Q_OBJECT
 public:
  explicit CMeshListCtrl(QWidget* parent = nullptr);
  ~CMeshListCtrl() override;
};
