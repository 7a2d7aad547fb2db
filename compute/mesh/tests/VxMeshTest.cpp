// The mesh model: the PLYMESH block, list walking, box and centre, value
// range, volumes against a plane and copies.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "compute/mesh/tests/MeshTestSupport.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/base/tests/TextReader.h"
#include "core/geometry/VxPlane.h"
#include "core/geometry/VxTrinagle3d.h"

using namespace meshtest;

namespace {

// Parses the text from memory and appends one mesh to the list for each PLYMESH block, through the
// handler linked to the keyword. The keyword has to be registered before DoProcess runs. The
// result is the reader's error count, so 0 means every block was understood.
int ReadMeshes(VxMeshList& list, const std::string& text) {
  TextReader reader(text, "memory.pro");
  VxReaderObject keyword("PLYMESH", Link(&list, &VxMeshList::LnkHdlAddMesh));
  reader.RegisterObject(keyword);
  reader.DoProcess(true);
  return reader.GetReadErrorCount();
}

// VxMesh::Write puts out only the inside of a block, so the keyword and the braces are added here.
// The result can be fed straight back to ReadMeshes.
std::string Blocks(const VxMeshList& list) {
  std::ostringstream os;
  for (const VxMesh* m = list.First(); m; m = m->Next()) {
    os << "PLYMESH" << Vxendl << VxBeginBlockNL;
    m->Write(os);
    os << VxEndBlockNL << Vxendl;
  }
  return os.str();
}

// The plane is a*x + b*y + c*z + d = 0, so z = 3 with its normal up is (0, 0, 1, -3).
VxPlane Plane(double a, double b, double c, double d) {
  VxPlane plane;
  plane.A() = a;
  plane.B() = b;
  plane.C() = c;
  plane.D() = d;
  return plane;
}

// A unit square at height z in two triangles (counter-clockwise from above).
VxMesh Square(float z, float x0 = 0.0f, VxMeshOffset offset = {}) {
  // Both triangles share the diagonal from corner 0 to corner 2, and each has an area of 0.5.
  return MakeMesh({{x0, 0, z}, {x0 + 1, 0, z}, {x0 + 1, 1, z}, {x0, 1, z}}, {{0, 1, 2}, {0, 2, 3}}, offset);
}

}  // namespace

TEST(VxMesh, BlocksReadAndWriteBack) {
  VxMeshList list;
  EXPECT_EQ(ReadMeshes(list,
                       "PLYMESH { FLAGS 2 ID { 4 \"mesh/part a.ply\" } }\n"
                       "PLYMESH {\n  ID { 7 \"b.ply\" }\n}\n"),
            0);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.First()->GetId(), 4u);
  EXPECT_EQ(std::string(list.First()->GetName().chars()), "mesh/part a.ply");
  EXPECT_TRUE(list.First()->IsActive());
  EXPECT_EQ(list.Last()->GetId(), 7u);
  EXPECT_EQ(list.Last()->GetFlag(), 0);

  // The output order is fixed: ID comes first although the first block was read with FLAGS first,
  // and the FLAGS missing from the second block is written as 0.
  const std::string text = Blocks(list);
  EXPECT_EQ(text,
            "PLYMESH\n{\n"
            "    ID              {    4 \"mesh/part a.ply\"}\n"
            "    FLAGS           2\n"
            "    \n}\n"
            "PLYMESH\n{\n"
            "    ID              {    7 \"b.ply\"}\n"
            "    FLAGS           0\n"
            "    \n}\n");
  // Reading the written text into a fresh list and writing it again must give the same text, so
  // nothing is lost or added on the way.
  VxMeshList back;
  EXPECT_EQ(ReadMeshes(back, text), 0);
  EXPECT_EQ(Blocks(back), text);
  EXPECT_EQ(VxMesh::cast(nullptr), nullptr);
  EXPECT_EQ(VxMesh::cast(static_cast<VxObject*>(back.First())), back.First());
}

TEST(VxMesh, EmptyMesh) {
  VxMesh mesh;
  mesh.m_coordOffset = {10, 20, 30};
  EXPECT_EQ(mesh.SetCenterAndBoundingBox(), 0);
  EXPECT_FALSE(mesh.m_boundingBox.IsValid());
  EXPECT_EQ(mesh.m_boundingBox.Xmin(), VxBoundingBox3d::kEmptyMin);  // not moved by the offset
  EXPECT_EQ(mesh.m_centerPoint.GetCount(), 0);
  EXPECT_EQ(mesh.m_centerPoint.Point().x, 0.0);
  // Stale limits must be reset to 0 when there are no vertices, not left at 5.
  mesh.m_minValue = mesh.m_maxValue = 5;
  mesh.UpdateMinMaxValue();
  EXPECT_EQ(mesh.m_minValue, 0.0f);
  EXPECT_EQ(mesh.m_maxValue, 0.0f);
  double above = 1, below = 1, area = 1;
  const VxPlane ground = Plane(0, 0, 1, 0);
  // No triangles is a valid case with zero results; false is kept for a null or invalid plane.
  EXPECT_TRUE(mesh.CalcConvexVolume(&ground, above, below, area));
  EXPECT_EQ(above + below + area, 0.0);
  EXPECT_EQ(mesh.ComputeNormals(), 0);
  EXPECT_FALSE(mesh.IsActive());
  EXPECT_EQ(mesh.m_changeCount, 0);
}

TEST(VxMesh, WorldPositionThroughTheOffset) {
  // Vertices are small floats and the offset carries the large part. Floats near 2600000 are 0.25
  // apart, so the sum has to be made in double for the centre to hold to 1e-9: (0.25 + 1 + 0.5) /
  // 3 = 0.5833 beyond the offset.
  VxMesh mesh = MakeMesh({{0.25f, 0, 0}, {1, 0, 0}, {0.5f, 1, 2}}, {{0, 1, 2}}, {2600000, 1200000, 400});
  EXPECT_EQ(mesh.SetCenterAndBoundingBox(), 3);
  EXPECT_EQ(mesh.m_boundingBox.Xmin(), 2600000.25);
  EXPECT_EQ(mesh.m_boundingBox.Ymin(), 1200000.0);
  EXPECT_EQ(mesh.m_boundingBox.Zmax(), 402.0);
  EXPECT_NEAR(mesh.m_centerPoint.Point().x, 2600000.0 + 1.75 / 3, 1e-9);
  VxTrinagle3d t;
  mesh.GetTriangle(t, 0);
  EXPECT_EQ(t.p0.x, 2600000.25);
  EXPECT_EQ(t.p0.y, 1200000.0);
  EXPECT_EQ(t.p0.z, 400.0);
  EXPECT_EQ(t.p2.z, 402.0);
  // Nothing selected: the selection box stays empty.
  EXPECT_FALSE(mesh.m_selectionBox.IsValid());
}

TEST(VxMesh, VolumeSignTable) {
  struct Case {
    const char* what;
    VxMesh mesh;
    VxPlane plane;
    double above, below, area;
  };
  // Each volume is the triangle's footprint on the plane times the mean signed distance of its
  // corners. The sign of the distance picks above or below, whichever way the triangle winds: the
  // square at z = 1 lies 1 - 3 = -2 from the plane at z = 3, giving 2 below. The sloping triangle
  // has corner heights 0, 1 and 2, so 0.5 * 1 = 0.5. Its area is that of the sloping surface, not
  // of the footprint.
  const Case cases[] = {
      {"unit square at height 1", Square(1), Plane(0, 0, 1, 0), 1.0, 0.0, 1.0},
      {"below the plane", Square(-2), Plane(0, 0, 1, 0), 0.0, 2.0, 1.0},
      {"in the plane", Square(0), Plane(0, 0, 1, 0), 0.0, 0.0, 1.0},
      {"normal pointing down", Square(1), Plane(0, 0, -1, 0), 0.0, 1.0, 1.0},
      {"plane at z = 3", Square(1), Plane(0, 0, 1, -3), 0.0, 2.0, 1.0},
      {"height from the offset", Square(0, 0, {1000, 2000, 1}), Plane(0, 0, 1, 0), 1.0, 0.0, 1.0},
      {"sloping triangle", MakeMesh({{0, 0, 0}, {1, 0, 1}, {0, 1, 2}}, {{0, 1, 2}}), Plane(0, 0, 1, 0), 0.5, 0.0,
       0.5 * std::sqrt(6.0)},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that all three results are written, including those that should be 0.
    double above = -1, below = -1, area = -1;
    EXPECT_TRUE(c.mesh.CalcConvexVolume(&c.plane, above, below, area)) << c.what;
    EXPECT_DOUBLE_EQ(above, c.above) << c.what;
    EXPECT_DOUBLE_EQ(below, c.below) << c.what;
    EXPECT_NEAR(area, c.area, 1e-6) << c.what;
  }
  // Exactly 1, not just nearly.
  double above = 0, below = 0, area = 0;
  const VxPlane ground = Plane(0, 0, 1, 0);
  Square(1).CalcConvexVolume(&ground, above, below, area);
  EXPECT_EQ(above, 1.0);

  // A plane without a normal has no side to measure from and is refused like a null pointer. The
  // results are still set to 0, so a caller that ignores the return value does not read old
  // numbers.
  const VxPlane invalid = Plane(0, 0, 0, 1);
  for (const VxPlane* p : {static_cast<const VxPlane*>(nullptr), &invalid}) {
    above = below = area = 7;
    EXPECT_FALSE(Square(1).CalcConvexVolume(p, above, below, area));
    EXPECT_EQ(above + below + area, 0.0);
  }
}

TEST(VxMesh, SelectionRestrictsVolumeAndBox) {
  // A square at height 1 (triangles 0, 1) and one at height 3 (2, 3).
  VxMesh mesh = MakeMesh({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {5, 0, 3}, {6, 0, 3}, {6, 1, 3}, {5, 1, 3}},
                         {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}});
  mesh.m_selection = {2, 3, 99};  // an index beyond the triangles is passed over
  // The mesh box takes in all 8 vertices whatever is selected; only the selection box and centre
  // follow the selection.
  EXPECT_EQ(mesh.SetCenterAndBoundingBox(), 8);
  EXPECT_EQ(mesh.m_boundingBox.Xmin(), 0.0);
  EXPECT_EQ(mesh.m_selectionBox.Xmin(), 5.0);
  EXPECT_EQ(mesh.m_selectionBox.Xmax(), 6.0);
  EXPECT_EQ(mesh.m_selectionBox.Zmin(), 3.0);
  // Corners shared by both selected triangles count once per triangle.
  EXPECT_EQ(mesh.m_selectionCenter.GetCount(), 6);
  // The four distinct corners would also average 5.5, so only the count of 6 above tells the two
  // ways of counting apart.
  EXPECT_DOUBLE_EQ(mesh.m_selectionCenter.Point().x, (5 + 6 + 6 + 5 + 6 + 5) / 6.0);

  double above = 0, below = 0, area = 0;
  const VxPlane ground = Plane(0, 0, 1, 0);
  // With a selection only the square at height 3 counts, 1 * 3 = 3. An empty selection means the
  // whole mesh, 1 + 3 = 4, not nothing.
  EXPECT_TRUE(mesh.CalcConvexVolume(&ground, above, below, area));
  EXPECT_DOUBLE_EQ(above, 3.0);
  EXPECT_DOUBLE_EQ(area, 1.0);
  mesh.m_selection.clear();
  EXPECT_TRUE(mesh.CalcConvexVolume(&ground, above, below, area));
  EXPECT_DOUBLE_EQ(above, 4.0);
  EXPECT_DOUBLE_EQ(area, 2.0);
}

TEST(VxMesh, ValueRange) {
  VxMesh mesh = Square(0);
  // The extremes sit at the middle vertices, so looking at the first and last alone would not find
  // them.
  const float values[] = {2.5f, -1.0f, 7.0f, 0.0f};
  for (int i = 0; i < 4; ++i) mesh.m_vertices[i].value = values[i];
  mesh.UpdateMinMaxValue();
  EXPECT_EQ(mesh.m_minValue, -1.0f);
  EXPECT_EQ(mesh.m_maxValue, 7.0f);
}

TEST(VxMesh, CopiesAreDeepAndIndependent) {
  // The members get values that differ from one another, so that one left out by the copy
  // constructor or the assignment shows up below.
  VxMesh mesh = Square(1, 0, {1, 2, 3});
  mesh.SetId(9);
  mesh.SetName("a.ply");
  mesh.SetFlag(3);
  mesh.m_changeCount = 4;
  mesh.m_selection = {1};
  mesh.m_comments = {"one", "two"};
  mesh.m_triangleUndo = {{VxMeshTriangle{0, 1, 3, 0}}};
  mesh.m_normalUndo = {{VxMeshNormal{0, 0, 1}}};
  // These are copied as plain numbers, so original and copies end up holding the same ones.
  mesh.m_glFaceList = 11;
  mesh.m_glSelectionList = 12;
  mesh.m_geometryChanged = 1;
  mesh.m_minValue = -2;

  VxMesh copy(mesh);
  VxMesh assigned;
  assigned = mesh;
  for (const VxMesh* c : {&copy, &assigned}) {
    EXPECT_EQ(c->GetId(), 9u);
    EXPECT_EQ(std::string(c->GetName().chars()), "a.ply");
    EXPECT_EQ(c->GetFlag(), 3);
    EXPECT_EQ(c->m_changeCount, 4);
    EXPECT_EQ(c->m_vertices.size(), 4u);
    EXPECT_EQ(c->m_normals.size(), 2u);
    EXPECT_EQ(c->m_selection, std::set<int>{1});
    EXPECT_EQ(Comments(*c), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(c->m_coordOffset.z, 3.0);
    EXPECT_EQ(c->m_glFaceList, 11u);
    EXPECT_EQ(c->m_glSelectionList, 12u);
    EXPECT_EQ(c->m_geometryChanged, 1);
    EXPECT_EQ(c->m_minValue, -2.0f);
    // Height 1 plus offset 3; the box was already worked out when the mesh was made.
    EXPECT_EQ(c->m_boundingBox.Zmin(), 4.0);
    EXPECT_EQ(c->Next(), nullptr);
  }

  // Undoing the original's deletion step leaves the copies' steps alone.
  mesh.m_triangles.insert(mesh.m_triangles.end(), mesh.m_triangleUndo.back().begin(), mesh.m_triangleUndo.back().end());
  // The step is removed only after its triangles were put back, since the insertion reads from it.
  // The original now has 3 triangles, the copies must keep 2.
  mesh.m_triangleUndo.pop_back();
  mesh.m_normalUndo.pop_back();
  mesh.m_vertices[0].x = 42;
  mesh.m_comments.clear();
  for (const VxMesh* c : {&copy, &assigned}) {
    ASSERT_EQ(c->m_triangleUndo.size(), 1u);
    EXPECT_EQ(c->m_triangleUndo[0][0].vertexC, 3);
    EXPECT_EQ(c->m_normalUndo.size(), 1u);
    EXPECT_EQ(c->m_triangles.size(), 2u);
    EXPECT_EQ(c->m_vertices[0].x, 0.0f);
    EXPECT_EQ(c->m_comments.size(), 2u);
  }
}

TEST(VxMesh, MaskedWalkSkipsInactiveMeshes) {
  VxMeshList list;
  // Mask 2 matches flags 2 and 3, which are meshes 2 and 4; mask 1 matches flags 1 and 3, which
  // are meshes 3 and 4. No flag has bit 4, so that walk ends in null at once.
  const int flags[] = {0, 2, 1, 3, 0};
  for (int i = 0; i < 5; ++i) {
    auto* m = new VxMesh();
    m->SetId(i + 1);
    m->SetFlag(flags[i]);
    list.Add(m);
  }
  const VxMesh* first = list.First();
  ASSERT_NE(first->First(2), nullptr);
  EXPECT_EQ(first->First(2)->GetId(), 2u);
  EXPECT_EQ(first->First(2)->Next(2)->GetId(), 4u);
  EXPECT_EQ(first->First(2)->Next(2)->Next(2), nullptr);
  EXPECT_EQ(list.Last()->Previous(2)->GetId(), 4u);
  EXPECT_EQ(list.Get(1)->Previous(2), nullptr);
  EXPECT_EQ(first->Next(1)->GetId(), 3u);
  EXPECT_EQ(first->First(4), nullptr);
  // The unmasked forms step to the neighbour.
  EXPECT_EQ(first->Next()->GetId(), 2u);
  EXPECT_EQ(list.Last()->Previous()->GetId(), 4u);
}
