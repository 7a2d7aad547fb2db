// Entity factories, mesh readers, the face-corner reader, result-buffer
// lists and the host-point forms of the surface triangulation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cad/common/AcDbEntityFactory.h"
#include "cad/common/AcDbMeshReader.h"
#include "cad/common/AcDbUcs.h"
#include "cad/common/AcGeSurfaceHost.h"
#include "cad/common/AcutRbList.h"
#include "cad/common/tests/CadCommonTestSupport.h"
#include "core/geometry/VxCadArc.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"

namespace {

// Each axis is checked by itself, so a failure names the coordinate that is off. Two points can
// pass while lying up to tol times the square root of 3 apart.
void expectNear(const AcGePoint3d& a, const AcGePoint3d& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Collects the four edge flags in order, where edge i starts at corner i. The status of the query
// is dropped; v starts as false, so an edge whose query left v untouched would count as hidden.
std::vector<bool> edges(const AcDbFace& face) {
  std::vector<bool> visible;
  for (Adesk::UInt16 i = 0; i < 4; ++i) {
    Adesk::Boolean v = false;
    face.isEdgeVisibleAt(i, v);
    visible.push_back(v);
  }
  return visible;
}

// Index 3 is the interesting one: a face always has four corners, so for a triangle it shows which
// corner was repeated. The status is dropped, so i must lie in 0 to 3.
AcGePoint3d corner(const AcDbFace& face, int i) {
  AcGePoint3d p;
  face.getVertexAt(static_cast<Adesk::UInt16>(i), p);
  return p;
}

// Ids count up from 1 in the order given, so tests can rely on both the order and distinct ids.
// The caller owns the returned list and puts it in a unique_ptr.
VxPointList* listOf(const std::vector<AcGePoint3d>& points) {
  auto* list = new VxPointList;
  unsigned id = 1;
  for (const AcGePoint3d& p : points) list->Add(new VxPoint(id++, p.x, p.y, p.z));
  return list;
}

}  // namespace

TEST(EntityFactory, LinesPointsCirclesAndArcs) {
  std::unique_ptr<AcDbLine> line(AcDbCreateLine(VxPoint3d(1, 2, 3), 4, 5, 6));
  expectNear(line->endPoint(), AcGePoint3d(4, 5, 6));
  line.reset(AcDbCreateLine(VxPoint3d(1, 2, 3), VxPoint3d(0, 0, 1)));
  expectNear(line->startPoint(), AcGePoint3d(1, 2, 3));
  // The first constructor argument is the id, so a is point 1 at (1, 2, 3) and b is point 2 at (4,
  // 5, 6).
  const VxPoint a(1, 1, 2, 3), b(2, 4, 5, 6);
  line.reset(AcDbCreateLineBetweenNodes(&a, &b));
  expectNear(line->endPoint(), AcGePoint3d(4, 5, 6));
  // A missing node gives no line at all, so callers must test the result before they use it.
  EXPECT_EQ(AcDbCreateLineBetweenNodes(&a, nullptr), nullptr);
  std::unique_ptr<AcDbPoint> point(AcDbCreatePoint(VxPoint3d(7, 8, 9)));
  expectNear(point->position(), AcGePoint3d(7, 8, 9));

  // Three points of the unit circle around the origin, which is why the circle below must have
  // radius 1 and centre (0, 0, 0).
  std::unique_ptr<VxPointList> threePoints(listOf({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}));
  const VxCadArc fit(threePoints.get());
  ASSERT_TRUE(fit.IsOk());
  std::unique_ptr<AcDbCircle> circle(AcDbCreateCircle(fit));
  ASSERT_TRUE(circle);
  EXPECT_NEAR(circle->radius(), 1, 1e-12);
  expectNear(circle->center(), AcGePoint3d(0, 0, 0));
  // isParallelTo accepts both directions of the z axis, so the sense of the normal is left open
  // here.
  EXPECT_TRUE(circle->normal().isParallelTo(AcGeVector3d(0, 0, 1)));
  std::unique_ptr<AcDbArc> arc(AcDbCreateArc(fit));
  ASSERT_TRUE(arc);
  // The factory must take over the angles of the fit unchanged; the test compares against the fit
  // instead of fixing the angles themselves.
  EXPECT_NEAR(arc->startAngle(), fit.GetStartAngle(), 1e-12);
  EXPECT_NEAR(arc->endAngle(), fit.GetEndAngle(), 1e-12);

  // No circle passes through three points on one straight line. The fit fails, and both factories
  // must answer with null instead of an entity with a meaningless radius.
  std::unique_ptr<VxPointList> inLine(listOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  const VxCadArc failed(inLine.get());
  EXPECT_EQ(AcDbCreateCircle(failed), nullptr);
  EXPECT_EQ(AcDbCreateArc(failed), nullptr);

  // The target starts with id 5 and flag 3 to show that the conversion overwrites more than the
  // coordinates: both must be 0 afterwards.
  VxPoint converted(5, 1, 1, 1);
  converted.SetFlag(3);
  AcGeToVxPoint(AcGePoint3d(1, 2, 3), converted);
  EXPECT_EQ(converted.GetId(), 0u);
  EXPECT_EQ(converted.GetFlag(), 0);
  EXPECT_DOUBLE_EQ(converted.Z, 3);
  AcGePoint3d copied;
  // Two source types go through the same name: b is a VxPoint with an id, the next call passes a
  // plain VxPoint3d.
  AcGeCopyPoint(b, copied);
  expectNear(copied, AcGePoint3d(4, 5, 6));
  AcGeCopyPoint(VxPoint3d(1, 1, 1), copied);
  expectNear(copied, AcGePoint3d(1, 1, 1));
}

TEST(EntityFactory, FacesFromTrianglesAndPolygons) {
  const VxPoint n0(1, 0, 0, 0), n1(2, 1, 0, 0), n2(3, 0, 1, 0);
  VxCadTriangle triangle;
  triangle.node[0] = &n0;
  triangle.node[1] = &n1;
  triangle.node[2] = &n2;
  // Only the edge from node 1 to node 2 is hidden; the other two keep the state a new
  // VxCadTriangle has, which the expected flags show to be visible.
  triangle.visible[1] = 0;
  std::unique_ptr<AcDbFace> face(AcDbCreateFaceFromTriangle(triangle));
  ASSERT_TRUE(face);
  // The fourth corner repeats the first. Edge 2 then runs from n2 back to n0 and is visible, while
  // edge 3 has no length and is hidden, which gives true, false, true, false.
  expectNear(corner(*face, 3), AcGePoint3d(0, 0, 0));
  EXPECT_EQ(edges(*face), (std::vector<bool>{true, false, true, false}));
  // One missing node is enough to refuse the whole triangle.
  triangle.node[2] = nullptr;
  EXPECT_EQ(AcDbCreateFaceFromTriangle(triangle), nullptr);

  // Five points, so that first(2), first(3), first(4) and the whole vector cover both sides of the
  // limits. Only 3 and 4 points fit into a face.
  const std::vector<VxPoint3d> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 2, 0}};
  face.reset(AcDbCreateFaceFromPolygon(std::span(square).first(3)));
  ASSERT_TRUE(face);
  // Three points are stored like the triangle above: corner 3 is corner 0 again and its edge is
  // hidden.
  expectNear(corner(*face, 3), AcGePoint3d(0, 0, 0));
  EXPECT_EQ(edges(*face), (std::vector<bool>{true, true, true, false}));
  face.reset(AcDbCreateFaceFromPolygon(std::span(square).first(4)));
  ASSERT_TRUE(face);
  // With four points the last corner is a real one, so its closing edge back to the first corner
  // stays visible.
  expectNear(corner(*face, 3), AcGePoint3d(0, 1, 0));
  EXPECT_EQ(edges(*face), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(AcDbCreateFaceFromPolygon(square), nullptr);
  EXPECT_EQ(AcDbCreateFaceFromPolygon(std::span(square).first(2)), nullptr);
}

TEST(EntityFactory, PolylineAndText) {
  cadhost::TestHost t;
  std::unique_ptr<VxPointList> nodes(listOf({{0, 0, 0}, {1, 0, 1}, {1, 1, 2}}));
  // The last argument closes the polyline. Closing is a flag, not a repeated vertex, so three
  // nodes still give three vertices below.
  std::unique_ptr<AcDb3dPolyline> polyline(AcDbCreate3dPolyline(nodes.get(), AcDb::k3dSimplePoly, true));
  ASSERT_TRUE(polyline);
  EXPECT_TRUE(polyline->isClosed());
  const AcGePoint3dArray positions = polyline->vertexPositions();
  ASSERT_EQ(positions.length(), 3);
  expectNear(positions[2], AcGePoint3d(1, 1, 2));
  VxPointList empty;
  EXPECT_EQ(AcDbCreate3dPolyline(&empty, AcDb::k3dSimplePoly, false), nullptr);
  EXPECT_EQ(AcDbCreate3dPolyline(nullptr, AcDb::k3dSimplePoly, false), nullptr);

  // The height is passed as 0 and comes out as 2.5, so 0 asks for a default. The rotation 0.5 is
  // kept as given because the last argument is false.
  std::unique_ptr<AcDbText> text(
      AcDbCreateText(AcGePoint3d(1, 2, 0), "Höhe 12", AcGeVector3d(0, 0, 1), AcDbObjectId::kNull, 0, 0.5, false));
  EXPECT_DOUBLE_EQ(text->height(), 2.5);
  EXPECT_DOUBLE_EQ(text->rotation(), 0.5);
  EXPECT_STREQ(text->textStringConst(), "Höhe 12");
  AcGeMatrix3d turned;
  // A coordinate system turned by 0.3 about z: its x axis is (cos 0.3, sin 0.3, 0), and the y axis
  // stands at a right angle to it.
  turned.setCoordSystem(AcGePoint3d(0, 0, 0), AcGeVector3d(std::cos(0.3), std::sin(0.3), 0),
                        AcGeVector3d(-std::sin(0.3), std::cos(0.3), 0), AcGeVector3d(0, 0, 1));
  AcDbSetCurrentUcs(turned);
  // With true as the last argument the angle of the current x axis replaces the rotation passed
  // in: 2 goes in and 0.3 comes out, not 2.3. The height 1 is above 0 and is used as it is.
  text.reset(AcDbCreateText(AcGePoint3d(0, 0, 0), "x", AcGeVector3d(0, 0, 1), AcDbObjectId::kNull, 1, 2, true));
  EXPECT_NEAR(text->rotation(), 0.3, 1e-12);
  EXPECT_DOUBLE_EQ(text->height(), 1);
}

TEST(EntityFactory, BoxAndCylinderMeshes) {
  // Four rows of two vertices hold the eight corners, and closing both directions joins the last
  // row to the first. The box is centred on the origin, so the sizes 2, 4 and 6 give coordinates
  // of plus or minus 1, 2 and 3.
  std::unique_ptr<AcDbPolygonMesh> box(AcDbCreateBoxMesh(2, 4, 6));
  EXPECT_EQ(box->mSize(), 4);
  EXPECT_EQ(box->nSize(), 2);
  EXPECT_TRUE(box->isMClosed() && box->isNClosed());
  const AcGePoint3dArray corners = box->vertexPositions();
  ASSERT_EQ(corners.length(), 8);
  expectNear(corners[0], AcGePoint3d(-1, -2, -3));
  // Index 5 is row 2, column 1 (2 * 2 + 1), the corner diagonally opposite to index 0.
  expectNear(corners[5], AcGePoint3d(1, 2, 3));
  // Exact comparison is fine here, since the halves of 2, 4 and 6 have exact double values.
  for (const AcGePoint3d& p : corners) {
    EXPECT_EQ(std::fabs(p.x), 1);
    EXPECT_EQ(std::fabs(p.y), 2);
    EXPECT_EQ(std::fabs(p.z), 3);
  }

  std::unique_ptr<AcDbPolygonMesh> cylinder(AcDbCreateCylinderMesh(4, 1, 2));
  EXPECT_EQ(cylinder->mSize(), 4);
  EXPECT_EQ(cylinder->nSize(), 2);
  const AcGePoint3dArray mantle = cylinder->vertexPositions();
  // Row i stands at i times 90 degrees and holds the lower point before the upper one. The height
  // 2 is centred on z = 0, so z runs from -1 to 1.
  const AcGePoint3d expected[] = {{1, 0, -1},  {1, 0, 1},  {0, 1, -1},  {0, 1, 1},
                                  {-1, 0, -1}, {-1, 0, 1}, {0, -1, -1}, {0, -1, 1}};
  ASSERT_EQ(mantle.length(), 8);
  for (int i = 0; i < 8; ++i) expectNear(mantle[i], expected[i]);
  EXPECT_TRUE(cylinder->isMClosed() && cylinder->isNClosed());
  // A cylinder without segments has no mantle, so no mesh is made.
  EXPECT_EQ(AcDbCreateCylinderMesh(0, 1, 2), nullptr);
}

TEST(AcDbReadPolygonMesh, ClosedThreeByThreeRepeatsTheFirstRowAndColumn) {
  cadhost::TestHost t;
  AcGePoint3dArray grid;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) grid.append(AcGePoint3d(i, j, 0));
  // m and n are the sizes the reader must report, wrapped row and column included, and count is
  // their product. resident chooses between a mesh in the database and one that was never added to
  // it.
  struct Case {
    AcDb::PolyMeshType type;
    bool mClosed, nClosed, resident;
    int m, n, count;
  };
  // The source grid has 3 by 3 vertices. A closed direction adds one: closed in n only gives 3
  // rows of 4, which is 12 vertices, and closed in both gives 4 by 4, which is 16.
  const Case cases[] = {
      {AcDb::kSimpleMesh, true, true, false, 4, 4, 16},
      {AcDb::kSimpleMesh, true, true, true, 4, 4, 16},
      {AcDb::kSimpleMesh, false, false, true, 3, 3, 9},
      {AcDb::kSimpleMesh, false, true, false, 3, 4, 12},
      // Smoothed: this host keeps only the control vertices, read in the sizes.
      {AcDb::kQuadSurfaceMesh, false, false, true, 3, 3, 9},
  };
  for (const Case& c : cases) {
    auto* mesh = new AcDbPolygonMesh(c.type, 3, 3, grid, c.mClosed, c.nClosed);
    AcGePoint3dArray vertices;
    vertices.append(AcGePoint3d(99, 99, 99));  // appended to, not replaced
    int m = 0, n = 0;
    if (c.resident) {
      // Once appended, the mesh belongs to the database and must not be deleted here. The other
      // branch keeps ownership and deletes it after reading.
      const AcDbObjectId id = cadcommontest::appendToModelSpace(mesh);
      cadhost::ReadOpened<AcDbPolygonMesh> opened(id);
      EXPECT_TRUE(AcDbReadPolygonMesh(opened.get(), vertices, m, n));
    } else {
      EXPECT_TRUE(AcDbReadPolygonMesh(mesh, vertices, m, n));
      delete mesh;
    }
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(n, c.n);
    // One more than the mesh has, because the point (99, 99, 99) is still at index 0. The mesh
    // itself therefore starts at index 1.
    ASSERT_EQ(vertices.length(), c.count + 1);
    // Rows of four start at the indices 1, 5, 9 and 13. Index 4 ends row 0 and repeats its first
    // vertex, and 13 to 16 are the extra row, which must equal 1 to 4.
    if (c.mClosed && c.nClosed) {
      expectNear(vertices[4], AcGePoint3d(0, 0, 0));  // the first row's wrap
      for (int j = 0; j < 4; ++j) expectNear(vertices[13 + j], vertices[1 + j]);
    }
  }
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST(AcDbReadPolyFaceMesh, FaceRecordIdsAndVertexPositions) {
  cadhost::TestHost t;
  auto* mesh = new AcDbPolyFaceMesh;
  const AcGePoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (const AcGePoint3d& p : corners) mesh->appendVertex(new AcDbPolyFaceMeshVertex(p));
  mesh->appendFaceRecord(new AcDbFaceRecord(1, 2, 3, 0));
  // Vertex numbers in a face record start at 1, 0 means that there is no fourth corner, and a
  // negative number hides the edge that starts there. The sign must not disturb the reading.
  mesh->appendFaceRecord(new AcDbFaceRecord(1, 3, -4, 0));
  const AcDbObjectId id = cadcommontest::appendToModelSpace(mesh);
  AcDbObjectIdArray faces;
  AcGePoint3dArray vertices;
  {
    // The inner scope closes the mesh before its face records are opened one by one below.
    cadhost::ReadOpened<AcDbPolyFaceMesh> opened(id);
    AcDbReadPolyFaceMesh(opened.get(), faces, vertices);
  }
  // Vertices and face records are both stored under the mesh. The reader must sort them apart: two
  // ids in one array, four positions in the other.
  EXPECT_EQ(faces.length(), 2);
  ASSERT_EQ(vertices.length(), 4);
  expectNear(vertices[2], AcGePoint3d(1, 1, 0));
  // Opening each id as AcDbFaceRecord proves that no vertex id slipped into the list.
  for (const AcDbObjectId& face : faces) EXPECT_TRUE(cadhost::ReadOpened<AcDbFaceRecord>(face));
  // A null mesh leaves the ids of the previous read in place, so an unchanged array does not tell
  // a caller that the read worked.
  AcDbReadPolyFaceMesh(nullptr, faces, vertices);
  EXPECT_EQ(faces.length(), 2);
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST(FaceCorners, RepeatedAndHiddenCornersAreDropped) {
  const AcGePoint3d A(0, 0, 0), B(1, 0, 0), C(1, 1, 0), D(0, 1, 0);
  const AcGePoint3d nearC(1, 1, 1e-12);
  // visible[i] belongs to the edge from points[i] to the next point, and corners holds the
  // expected result in order.
  struct Case {
    const char* name;
    AcGePoint3d points[4];
    bool visible[4];
    std::vector<AcGePoint3d> corners;
  };
  // A corner goes when it coincides with its neighbour, the last one being compared with the first
  // too, or when the edge that starts at it is hidden. Hiding the edge from B thus turns (A, B, C,
  // D) into (A, C, D), and (A, A, A, A) shrinks to a single A.
  const Case cases[] = {
      {"host triangle (A,B,C,C)", {A, B, C, C}, {true, true, true, true}, {A, B, C}},
      {"factory triangle (A,B,C,A)", {A, B, C, A}, {true, true, true, false}, {A, B, C}},
      {"(A,B,C,A) all visible", {A, B, C, A}, {true, true, true, true}, {A, B, C}},
      {"within the tolerance", {A, B, C, nearC}, {true, true, true, true}, {A, B, C}},
      {"quadrilateral", {A, B, C, D}, {true, true, true, true}, {A, B, C, D}},
      {"edge from B hidden", {A, B, C, D}, {true, false, true, true}, {A, C, D}},
      {"only the edge from A", {A, B, C, D}, {true, false, false, false}, {A}},
      {"all edges hidden", {A, B, C, D}, {false, false, false, false}, {}},
      {"(A,A,B,C)", {A, A, B, C}, {true, true, true, true}, {A, B, C}},
      {"a point", {A, A, A, A}, {true, true, true, true}, {A}},
  };
  for (const Case& c : cases) {
    AcGePoint3dArray corners;
    corners.append(D);  // replaced
    // The return value and the array length must agree. D, put in beforehand, may only show up
    // where the case expects it.
    EXPECT_EQ(AcGeGetFaceCorners(c.points, c.visible, corners), static_cast<int>(c.corners.size())) << c.name;
    ASSERT_EQ(corners.length(), static_cast<int>(c.corners.size())) << c.name;
    for (int i = 0; i < corners.length(); ++i)
      EXPECT_TRUE(corners[i].isEqualTo(c.corners[static_cast<std::size_t>(i)])) << c.name << " " << i;
  }

  // Both stored triangle forms read from real faces.
  AcGePoint3dArray corners;
  // The host's three-point constructor repeats the third corner, the factory repeats the first and
  // hides the last edge. Callers get three corners from both.
  const AcDbFace hostTriangle(A, B, C);
  EXPECT_EQ(AcDbGetFaceCorners(&hostTriangle, corners), 3);
  const VxPoint3d polygon[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  std::unique_ptr<AcDbFace> factoryTriangle(AcDbCreateFaceFromPolygon(polygon));
  EXPECT_EQ(AcDbGetFaceCorners(factoryTriangle.get(), corners), 3);
  // A null face counts as a face without corners.
  EXPECT_EQ(AcDbGetFaceCorners(nullptr, corners), 0);
}

namespace {

// Keeps a pointer to the tail so that the buffers are linked in the order of the types. An empty
// list gives null. The caller owns the chain and must release it with acutRelRb.
resbuf* chainOf(std::initializer_list<int> types) {
  resbuf* head = nullptr;
  resbuf* last = nullptr;
  for (int type : types) {
    resbuf* rb = acutNewRb(type);
    if (last)
      last->rbnext = rb;
    else
      head = rb;
    last = rb;
  }
  return head;
}

// Only reads the chain, which must end in null. An empty vector stands for an empty chain.
std::vector<int> typesOf(const resbuf* chain) {
  std::vector<int> types;
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) types.push_back(rb->restype);
  return types;
}

}  // namespace

// One chain is built up, cut and regrouped step by step, and each expectation builds on the state
// the calls before it left. A step added in the middle changes what the later ones see.
TEST(ResbufLists, AppendFindInsertUnlinkAndMove) {
  resbuf* last = nullptr;
  // Appending to null makes the added chain the result, so the return value has to be kept as the
  // new head. last receives the tail of the whole chain.
  resbuf* chain = AcutRbAppend(nullptr, chainOf({1, 2}), &last);
  EXPECT_EQ(typesOf(chain), (std::vector<int>{1, 2}));
  EXPECT_EQ(last->restype, 2);
  chain = AcutRbAppend(chain, chainOf({3, 10}), &last);
  EXPECT_EQ(typesOf(chain), (std::vector<int>{1, 2, 3, 10}));
  EXPECT_EQ(last->restype, 10);
  EXPECT_EQ(AcutRbAppend(nullptr, nullptr), nullptr);

  resbuf* previous = nullptr;
  // previous receives the buffer before the hit, which is what a caller needs to relink the chain.
  // For a hit at the head it is set to null, as the next search shows.
  resbuf* found = AcutRbFindType(chain, 3, &previous);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(previous->restype, 2);
  EXPECT_EQ(AcutRbFindType(chain, 1, &previous), chain);
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(AcutRbFindType(chain, 40, &previous), nullptr);
  // This form takes the address of the head pointer. An empty chain and a null address are both
  // answered with null.
  EXPECT_EQ(AcutRbFindTypeAt(&chain, 10), last);
  resbuf* none = nullptr;
  EXPECT_EQ(AcutRbFindTypeAt(&none, 10), nullptr);
  EXPECT_EQ(AcutRbFindTypeAt(nullptr, 10), nullptr);

  // Inserting into an empty chain gives the inserted chain's last buffer.
  resbuf* front = chainOf({5, 6});
  resbuf* empty = nullptr;
  // The return value depends on the chain: the last inserted buffer (6) when the chain was empty,
  // the old head when it was not. Either way the head pointer is updated.
  EXPECT_EQ(AcutRbInsertFront(&empty, front)->restype, 6);
  EXPECT_EQ(empty, front);
  EXPECT_EQ(AcutRbInsertFront(&empty, nullptr), nullptr);
  EXPECT_EQ(AcutRbInsertFront(nullptr, front), nullptr);
  // Into a chain: the old head now follows the inserted chain.
  resbuf* oldHead = chain;
  // From here on chain, empty and front point to the same buffer 5, so only chain may be released
  // at the end.
  EXPECT_EQ(AcutRbInsertFront(&chain, empty), oldHead);
  EXPECT_EQ(typesOf(chain), (std::vector<int>{5, 6, 1, 2, 3, 10}));

  // The head cannot be unlinked; the chain stays as it was.
  EXPECT_EQ(AcutRbUnlink(chain, chain), nullptr);
  EXPECT_EQ(typesOf(chain), (std::vector<int>{5, 6, 1, 2, 3, 10}));
  // A buffer that is not in the chain is not unlinked and stays a separate allocation, released at
  // the end.
  resbuf* stranger = acutNewRb(7);
  EXPECT_EQ(AcutRbUnlink(chain, stranger), nullptr);
  resbuf* two = AcutRbFindType(chain, 2);
  EXPECT_EQ(AcutRbUnlink(chain, two), two);
  // The unlinked buffer must no longer point into the chain, or releasing it would take the
  // buffers behind it along.
  EXPECT_EQ(two->rbnext, nullptr);
  EXPECT_EQ(typesOf(chain), (std::vector<int>{5, 6, 1, 3, 10}));

  // Takes buffer 3 out of chain and hangs it behind two, returning the moved buffer. chain closes
  // the gap, so 1 is followed by 10.
  EXPECT_EQ(AcutRbMoveToEnd(two, chain, AcutRbFindType(chain, 3))->restype, 3);
  EXPECT_EQ(typesOf(two), (std::vector<int>{2, 3}));
  EXPECT_EQ(typesOf(chain), (std::vector<int>{5, 6, 1, 10}));
  // Without a target list, buffer 10 still leaves chain; the result is kept in alone so that it
  // can be released.
  resbuf* alone = AcutRbMoveToEnd(nullptr, chain, AcutRbFindType(chain, 10));
  EXPECT_EQ(typesOf(chain), (std::vector<int>{5, 6, 1}));
  // The head cannot be moved, for the same reason that it cannot be unlinked: the caller's pointer
  // would still refer to it.
  EXPECT_EQ(AcutRbMoveToEnd(two, chain, chain), nullptr);

  resbuf* fresh = AcutRbNew();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->restype, 0);
  EXPECT_EQ(fresh->rbnext, nullptr);
  EXPECT_EQ(fresh->resval.mnInt64, 0);
  // acutRelRb frees a whole chain, so each buffer must hang on exactly one of these heads: 5, 6, 1
  // on chain, 2, 3 on two, then 10, 7 and the new one.
  for (resbuf* rb : {chain, two, alone, stranger, fresh}) acutRelRb(rb);
}

TEST(SurfaceHostForms, TriangulationAndSplitWithHostPoints) {
  AcGePoint3dArray square;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 1), AcGePoint3d(2, 0, 1), AcGePoint3d(2, 2, 1), AcGePoint3d(0, 2, 1)})
    square.append(p);
  const AcGePoly2Triangle triangles = AcGeMakePoly2Triangle(square);
  ASSERT_EQ(triangles.GetTriangleCount(), 2);
  AcGePoint3dArray points;
  // Index 1 is the last of the two triangles. Its three points are appended to the array.
  EXPECT_TRUE(AcGeGetTrianglePoints(triangles, points, 1));
  EXPECT_EQ(points.length(), 3);
  for (const AcGePoint3d& p : points) EXPECT_DOUBLE_EQ(p.z, 1);
  // An index equal to the triangle count is refused, and the points read before stay untouched.
  EXPECT_FALSE(AcGeGetTrianglePoints(triangles, points, 2));
  EXPECT_EQ(points.length(), 3);

  // The legs are 4 long and the slanted side about 5.66, all above the limit of 2.5, so the
  // triangle has to be split.
  const AcGeSplitTriangle split =
      AcGeMakeSplitTriangle(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0), AcGePoint3d(0, 4, 0), 2.5);
  EXPECT_GT(split.GetTriangleCount(), 1);
  // AcGeGetTrianglePoints appends, so the old points must go before the total of three per
  // triangle can be checked.
  points.removeAll();
  for (int i = 0; i < split.GetTriangleCount(); ++i) EXPECT_TRUE(AcGeGetTrianglePoints(split, points, i));
  EXPECT_EQ(points.length(), 3 * split.GetTriangleCount());
  // Each group of three is one triangle, and (k + 1) % 3 leads from the third point back to the
  // first, so the closing side is measured as well.
  for (int i = 0; i < points.length(); i += 3)
    for (int k = 0; k < 3; ++k) EXPECT_LE(points[i + k].distanceTo(points[i + (k + 1) % 3]), 2.5 + 1e-12);
}
