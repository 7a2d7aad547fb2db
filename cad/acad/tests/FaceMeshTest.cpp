// CAD faces to a project mesh: 3D faces by their visible corners, the
// hosts' triangles without a degenerate second triangle, exploded polygon
// and polyface meshes, locked layers, lines only, and the mesh's offset,
// comment and message.
#include <string>
#include <vector>

#include "cad/acad/VxAcdFaceMeshToVxMesh.h"
#include "cad/acad/tests/AcadTestSupport.h"
#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbSymbolTables.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/arx/dbsymtb.h"
#include "compute/mesh/VxMesh.h"
#include "compute/mesh/VxMeshContainer.h"
#include "compute/project/VxProject.h"

using acadtest::AcadHost;

namespace {

class FaceMesh : public AcadHost {
 protected:
  FaceMesh() { project.SetProjectFilename(folder.filePath(QStringLiteral("faces.pro")).toUtf8().constData()); }

  // Appends the entities the function makes, inside a command.
  void Draw(std::function<std::vector<AcDbEntity*>()> make) {
    t.AddCommand("Draw", [make] {
      AcDbConnector connector;
      for (AcDbEntity* entity : make()) connector.AppendToModelSpace(entity);
    });
    ASSERT_TRUE(t.Run("Draw\n"));
  }

  std::string Convert() {
    t.AddCommand("Convert", [this] { vexaacad::VxAcdFaceMeshToVxMesh(&project); });
    const std::size_t mark = Mark();
    EXPECT_TRUE(t.Run("Convert\n@select all\n"));
    return Since(mark);
  }

  VxProject project;
};

TEST_F(FaceMesh, SelectedFacesAndMeshesBecomeOneMeshOfTheProject) {
  AcDbObjectId locked;
  t.AddCommand("Locked", [&] {
    locked = AcDbCreateLayer(nullptr, "Gesperrt", "CONTINUOUS", 1);
    AcDbLayerTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, locked, AcDb::kForWrite), Acad::eOk);
    record->setIsLocked(true);
    record->close();
  });
  ASSERT_TRUE(t.Run("Locked\n"));
  ASSERT_FALSE(locked.isNull());
  Draw([&] {
    std::vector<AcDbEntity*> entities;
    // A quadrilateral: two triangles with the same normal.
    entities.push_back(new AcDbFace({0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}));
    // A triangle as the hosts write it: the fourth corner repeats the third.
    entities.push_back(new AcDbFace({0, 0, 5}, {1, 0, 5}, {0, 1, 5}, {0, 1, 5}));
    // Edge 1 invisible: corner 1 does not count.
    entities.push_back(new AcDbFace({0, 0, 9}, {3, 0, 9}, {3, 3, 9}, {0, 3, 9}, true, false, true, true));
    entities.push_back(new AcDbLine({0, 0, 0}, {-100, -100, -100}));
    auto* hidden = new AcDbFace({-50, -50, -50}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    hidden->setLayer(locked);
    entities.push_back(hidden);
    AcGePoint3dArray grid;
    for (const AcGePoint3d& p :
         {AcGePoint3d(-3, 0, 0), AcGePoint3d(-3, 1, 0), AcGePoint3d(-2, 0, -1), AcGePoint3d(-2, 1, -1)})
      grid.append(p);
    entities.push_back(new AcDbPolygonMesh(AcDb::kSimpleMesh, 2, 2, grid, false, false));
    auto* polyface = new AcDbPolyFaceMesh;
    for (const AcGePoint3d& p : {AcGePoint3d(5, -4, 0), AcGePoint3d(6, -4, 0), AcGePoint3d(6, -3, 2)})
      polyface->appendVertex(new AcDbPolyFaceMeshVertex(p));
    polyface->appendFaceRecord(new AcDbFaceRecord(1, 2, 3, 0));
    entities.push_back(polyface);
    return entities;
  });

  const std::string printed = Convert();
  EXPECT_NE(printed.find("VxAcdFaceMeshToVxMesh\nSelektiere Flächen (Einzelflächen, Polygonnetze):\n"),
            std::string::npos)
      << printed;
  // 4 + 3 + 3 corners of the faces, 4 of the grid, 3 of the polyface.
  EXPECT_NE(printed.find("Mesh added 7 (17 Vertex, 7 Triangles)\n"), std::string::npos) << printed;

  VxMeshContainer& meshes = project.GetMeshContainer();
  ASSERT_EQ(meshes.Count(), 1);
  const VxMesh& mesh = *meshes.First();
  const std::string name(static_cast<const char*>(mesh.GetName()));
  EXPECT_EQ(name.rfind(folder.filePath(QStringLiteral("faces_")).toStdString(), 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".ply");
  // The offset is the smallest corner of all (the line and the locked face
  // left out).
  EXPECT_EQ(mesh.m_coordOffset.x, -3);
  EXPECT_EQ(mesh.m_coordOffset.y, -4);
  EXPECT_EQ(mesh.m_coordOffset.z, -1);
  ASSERT_EQ(mesh.m_vertices.size(), 17u);
  ASSERT_EQ(mesh.m_triangles.size(), 7u);
  ASSERT_EQ(mesh.m_normals.size(), 7u);
  auto world = [&](int index) {
    const VxMeshVertex& v = mesh.m_vertices[index];
    return AcGePoint3d(v.x - 3.0, v.y - 4.0, v.z - 1.0);
  };
  struct Triangle {
    AcGePoint3d a, b, c;
    AcGeVector3d normal;
  };
  const Triangle expected[] = {
      {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 0, 2}},
      {{0, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 2}},
      {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}, {0, 0, 1}},
      {{0, 0, 9}, {3, 3, 9}, {0, 3, 9}, {0, 0, 9}},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const VxMeshTriangle& tri = mesh.m_triangles[i];
    EXPECT_TRUE(world(tri.vertexA).isEqualTo(expected[i].a));
    EXPECT_TRUE(world(tri.vertexB).isEqualTo(expected[i].b));
    EXPECT_TRUE(world(tri.vertexC).isEqualTo(expected[i].c));
    const VxMeshNormal& n = mesh.m_normals[i];
    EXPECT_TRUE(AcGeVector3d(n.x, n.y, n.z).isEqualTo(expected[i].normal)) << n.x << " " << n.y << " " << n.z;
  }
  // No triangle without area.
  for (const VxMeshNormal& n : mesh.m_normals) EXPECT_FALSE(AcGeVector3d(n.x, n.y, n.z).isZeroLength());
  // Every face has corners of its own.
  EXPECT_EQ(mesh.m_triangles[2].vertexA, 4);
  EXPECT_EQ(mesh.m_triangles[3].vertexA, 7);
  bool comment = false, offset = false;
  for (const String& line : mesh.m_comments) {
    comment = comment || std::string(line) == "CAD Mesh. 7 Entities";
    offset = offset || std::string(line) == "offset -3.000000 -4.000000 -1.000000";
  }
  EXPECT_TRUE(comment && offset);
}

TEST_F(FaceMesh, LinesOnlyOrAnEmptySelectionGiveNoMesh) {
  const std::size_t mark = Mark();
  t.AddCommand("Convert", [this] { vexaacad::VxAcdFaceMeshToVxMesh(&project); });
  ASSERT_TRUE(t.Run("Convert\n\n"));
  EXPECT_EQ(Since(mark).find("Mesh added"), std::string::npos) << Since(mark);
  Draw([] { return std::vector<AcDbEntity*>{new AcDbLine({0, 0, 0}, {1, 1, 1}), new AcDbLine({1, 1, 1}, {2, 0, 0})}; });
  const std::string printed = Convert();
  EXPECT_EQ(printed.find("Mesh added"), std::string::npos) << printed;
  EXPECT_EQ(project.GetMeshContainer().Count(), 0);
  // Without a project only the name is printed.
  t.AddCommand("NoProject", [] { vexaacad::VxAcdFaceMeshToVxMesh(nullptr); });
  const std::size_t before = Mark();
  ASSERT_TRUE(t.Run("NoProject\n"));
  EXPECT_EQ(Since(before).find("Selektiere"), std::string::npos) << Since(before);
}

}  // namespace
