/*
 * Turns faces picked in the drawing into a new triangle mesh of the project. The selected entities
 * are walked face by face, and corners, triangles and normals are gathered in double precision.
 * Only when something was gathered is a mesh added to the container and filled, with coordinates
 * relative to the smallest corner. The converter object owns the selection set and releases it on
 * every way out.
 */
#include "cad/acad/VxAcdFaceMeshToVxMesh.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "cad/acad/AcDbFaceSelection.h"
#include "cad/acad/VexaAcadModule.h"
#include "cad/acad/VxAcadStrings.h"
#include "cad/common/AcDbMeshReader.h"
#include "cad/common/AcDbSymbolTables.h"
#include "cadhost/arx/acdb.h"
#include "cadhost/arx/acedads.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbents.h"
#include "cadhost/arx/dbpolyline.h"
#include "compute/mesh/VxMesh.h"
#include "compute/mesh/VxMeshContainer.h"
#include "compute/project/VxProject.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexaacad {

namespace {

// One object serves one Run: the vectors are not cleared, and a second selection would overwrite
// the handle of the first.
class FaceMeshConverter {
 public:
  explicit FaceMeshConverter(VxProject* project) : m_pProject(project) {}
  ~FaceMeshConverter() {
    if (m_bSelected) acedSSFree(m_Selection);
  }
  FaceMeshConverter(const FaceMeshConverter&) = delete;
  FaceMeshConverter& operator=(const FaceMeshConverter&) = delete;

  void Run() {
    {
      CResourceDll guard(VexaAcadResources());
      acutPrintf("%s", VexaAcadResources().String(kSelectFacesTextId).toUtf8().constData());
    }
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, m_Selection) != RTNORM) return;
    // Set only after a successful selection, so the destructor does not free a set that was never
    // made.
    m_bSelected = true;
    Adesk::Int32 length = 0;
    if (acedSSLength(m_Selection, &length) != RTNORM || length <= 0) return;
    const int processed = AcDbForEachSelectedEntity(m_Selection, [this](const AcDbEntity& entity) {
      AcDbForEachFace(entity, [this](const AcDbFace& face) { AddFace(face); });
    });
    // Stops before a mesh is created, and AddMesh relies on there being at least one vertex.
    if (processed == 0 || m_Vertices.empty()) return;
    AddMesh(static_cast<int>(length));
  }

 private:
  void AddFace(const AcDbFace& face) {
    AcGePoint3dArray corners;
    const int n = AcDbGetFaceCorners(&face, corners);
    if (n < 3) return;
    const AcGeVector3d e1 = corners[1] - corners[0], e2 = corners[2] - corners[0];
    const AcGeVector3d normal = e1.crossProduct(e2);
    // Corners are appended per face, so indices start at the current size.
    const int first = static_cast<int>(m_Vertices.size());
    for (int k = 0; k < n; ++k) m_Vertices.push_back(corners[k]);
    m_Triangles.push_back({first, first + 1, first + 2});
    m_Normals.push_back(normal);
    if (n == 4) {
      // A quad is split along the diagonal from corner 0 to corner 2: with first = 8 the triangles
      // are 8, 9, 10 and 8, 10, 11. One normal is pushed per triangle, keeping both vectors in
      // step.
      m_Triangles.push_back({first, first + 2, first + 3});
      m_Normals.push_back(normal);
    }
  }

  void AddMesh(int selected) {
    AcGePoint3d low = m_Vertices.front();
    for (const AcGePoint3d& p : m_Vertices) {
      low.x = std::min(low.x, p.x);
      low.y = std::min(low.y, p.y);
      low.z = std::min(low.z, p.z);
    }
    VxMeshContainer& container = m_pProject->GetMeshContainer();
    const String name = container.SuggestName(m_pProject->GetProjectFilename());
    VxMesh* mesh = container.AddMesh(static_cast<const char*>(name));
    if (!mesh) return;
    mesh->m_coordOffset = VxMeshOffset{low.x, low.y, low.z};
    // The offset is subtracted in double before narrowing: near 4500000 a float moves in steps of
    // 0.5, while a remainder of 0.123 keeps its decimals.
    for (const AcGePoint3d& p : m_Vertices)
      mesh->m_vertices.push_back(VxMeshVertex{float(p.x - low.x), float(p.y - low.y), float(p.z - low.z), 0, 0, 0, 0});
    for (const std::array<int, 3>& t : m_Triangles) mesh->m_triangles.push_back(VxMeshTriangle{t[0], t[1], t[2], 0});
    for (const AcGeVector3d& n : m_Normals) mesh->m_normals.push_back(VxMeshNormal{float(n.x), float(n.y), float(n.z)});
    mesh->SetCenterAndBoundingBox();
    const std::string comment = "CAD Mesh. " + std::to_string(selected) + " Entities";
    mesh->MakeOffsetComment(comment.c_str());
    acutPrintf("Mesh added %d (%d Vertex, %d Triangles)\n", selected, static_cast<int>(mesh->m_vertices.size()),
               static_cast<int>(mesh->m_triangles.size()));
  }

  VxProject* m_pProject;
  ads_name m_Selection{};
  bool m_bSelected = false;
  std::vector<AcGePoint3d> m_Vertices;
  std::vector<std::array<int, 3>> m_Triangles;
  std::vector<AcGeVector3d> m_Normals;
};

}  // namespace

void VxAcdFaceMeshToVxMesh(VxProject* project) {
  acutPrintf("VxAcdFaceMeshToVxMesh\n");
  if (!project) return;
  // The temporary lives until Run returns, and its destructor then frees the selection.
  FaceMeshConverter(project).Run();
}

}  // namespace vexaacad
