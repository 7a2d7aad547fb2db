// Faces, 3D polylines, polygon meshes and polyface meshes: sub-entities,
// explode rules with their corner order and edge flags, copies and the dump.
#include "CadHostTestSupport.h"

#include "cadhost/db/DrawingDump.h"

namespace {

// Corners and edge flags of a face as "(x,y,z)... hidden:0101".
std::string faceText(const AcDbFace& face) {
  std::string text;
  std::string hidden;
  // The loop reads four corners for a triangle too, because its third corner is stored again as
  // the fourth.
  for (Adesk::UInt16 i = 0; i < 4; ++i) {
    AcGePoint3d p;
    face.getVertexAt(i, p);
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g,%g,%g)", p.x, p.y, p.z);
    text += buf;
    Adesk::Boolean visible = true;
    face.isEdgeVisibleAt(i, visible);
    // A 1 marks a hidden edge, and digit i belongs to edge i. Hiding edge 3 of a quad gives 0001.
    hidden += visible ? '0' : '1';
  }
  return text + " hidden:" + hidden;
}

// The faces of an explode, as text; deletes the pieces.
std::vector<std::string> explodeFaces(const AcDbEntity& entity) {
  // The array holds bare pointers and frees nothing, so the pieces are this function's to delete
  // once their text is taken.
  AcDbVoidPtrArray pieces;
  EXPECT_EQ(entity.explode(pieces), Acad::eOk);
  std::vector<std::string> faces;
  for (void* piece : pieces) {
    // The pointers are turned back into AcDbEntity before the runtime class check, since a void
    // pointer carries no type to cast from.
    auto* face = AcDbFace::cast(static_cast<AcDbEntity*>(piece));
    EXPECT_NE(face, nullptr);
    // EXPECT_NE does not leave the function, so a piece of another class needs this test before it
    // is dereferenced.
    if (face) faces.push_back(faceText(*face));
    delete static_cast<AcDbEntity*>(piece);
  }
  return faces;
}

// An M x N mesh whose vertex (i, j) lies at (i, j, 0).
AcDbPolygonMesh* gridMesh(int m, int n, bool mClosed, bool nClosed) {
  AcGePoint3dArray points;
  // N runs fastest: vertex (i, j) gets index i * n + j. The mesh reads its points in this order,
  // and the expected corners below depend on it.
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) points.append(AcGePoint3d(i, j, 0));
  // The caller owns the mesh until it is appended to a drawing.
  return new AcDbPolygonMesh(AcDb::kSimpleMesh, m, n, points, mClosed, nClosed);
}

TEST(MeshTest, FacesFromThreeAndFourCorners) {
  const AcDbFace triangle(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0), true, false, true, true);
  // Three corners yield four entries, with 0,1,0 repeated. Of the four visibility arguments only
  // the second is false, hence 0100.
  EXPECT_EQ(faceText(triangle), "(0,0,0)(1,0,0)(0,1,0)(0,1,0) hidden:0100");
  AcDbFace quad(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(0, 1, 0));
  EXPECT_EQ(quad.makeEdgeInvisibleAt(3), Acad::eOk);
  // Corner and edge indices run from 0 to 3. An index of 4 is refused and changes nothing, as the
  // text after the move shows.
  EXPECT_EQ(quad.makeEdgeInvisibleAt(4), Acad::eInvalidInput);
  AcGePoint3d p;
  EXPECT_EQ(quad.getVertexAt(4, p), Acad::eInvalidInput);
  quad.transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 5)));
  EXPECT_EQ(faceText(quad), "(0,0,5)(1,0,5)(1,1,5)(0,1,5) hidden:0001");
  // The clone is a new object outside any drawing, so the test has to own it.
  std::unique_ptr<AcDbFace> copy(AcDbFace::cast(quad.clone()));
  EXPECT_EQ(faceText(*copy), faceText(quad));
}

TEST(MeshTest, PolygonMeshExplodesCellByCellWithTheClosedFlagsWrappingRound) {
  struct Case {
    bool mClosed, nClosed;
    std::size_t faces;
    std::string first, last;
  };
  // A closed direction has as many cells as vertices, an open one has one fewer. For 3 x 4
  // vertices that makes 2*3=6, 2*4=8, 3*3=9 and 3*4=12 faces. The corners of a cell run (i,j),
  // (i,j+1), (i+1,j+1), (i+1,j). With N closed, the last cell is i=1, j=3, and its j+1 wraps to 0,
  // giving 1,3 then 1,0 then 2,0 then 2,3.
  const Case cases[] = {
      {false, false, 6, "(0,0,0)(0,1,0)(1,1,0)(1,0,0) hidden:0000", "(1,2,0)(1,3,0)(2,3,0)(2,2,0) hidden:0000"},
      {false, true, 8, "(0,0,0)(0,1,0)(1,1,0)(1,0,0) hidden:0000", "(1,3,0)(1,0,0)(2,0,0)(2,3,0) hidden:0000"},
      {true, false, 9, "(0,0,0)(0,1,0)(1,1,0)(1,0,0) hidden:0000", "(2,2,0)(2,3,0)(0,3,0)(0,2,0) hidden:0000"},
      {true, true, 12, "(0,0,0)(0,1,0)(1,1,0)(1,0,0) hidden:0000", "(2,3,0)(2,0,0)(0,0,0)(0,3,0) hidden:0000"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<AcDbPolygonMesh> mesh(gridMesh(3, 4, c.mClosed, c.nClosed));
    const std::vector<std::string> faces = explodeFaces(*mesh);
    ASSERT_EQ(faces.size(), c.faces) << c.mClosed << c.nClosed;
    EXPECT_EQ(faces.front(), c.first);
    EXPECT_EQ(faces.back(), c.last) << c.mClosed << c.nClosed;
    if (!c.mClosed && !c.nClosed) {
      // The second face advances along N, from j=0 to j=1, while i stays at 0.
      EXPECT_EQ(faces[1], "(0,1,0)(0,2,0)(1,2,0)(1,1,0) hidden:0000") << "row by row";
    }
  }
}

TEST(MeshTest, PolyfaceRecordsWithNegativeIndices) {
  AcDbPolyFaceMesh mesh;
  const AcGePoint3d points[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
  // Face records count vertices from 1 in the order appended here, so index 1 means points[0] and
  // index 5 means points[4].
  for (const AcGePoint3d& p : points) ASSERT_EQ(mesh.appendVertex(new AcDbPolyFaceMeshVertex(p)), Acad::eOk);
  mesh.appendFaceRecord(new AcDbFaceRecord(1, 2, 3, 4));
  // The sign only hides an edge, and the absolute value names the vertex. -2 still means
  // points[1], and the negative second and fourth entries give 0101.
  mesh.appendFaceRecord(new AcDbFaceRecord(1, -2, 3, -4));
  // The 0 in the fourth place repeats the third corner together with its hidden flag. The corners
  // become points[1], points[4], points[2], points[2] and the flags 0011.
  mesh.appendFaceRecord(new AcDbFaceRecord(2, 5, -3, 0));  // a triangle
  mesh.appendFaceRecord(new AcDbFaceRecord(1, 2, 9, 0));   // names no vertex 9
  EXPECT_EQ(mesh.numVertices(), 5);
  // The record naming vertex 9 is stored and counted. The explode below leaves it out, which is
  // why four records yield three faces.
  EXPECT_EQ(mesh.numFaces(), 4);
  const std::vector<std::string> faces = explodeFaces(mesh);
  ASSERT_EQ(faces.size(), 3u);
  EXPECT_EQ(faces[0], "(0,0,0)(1,0,0)(1,1,0)(0,1,0) hidden:0000");
  EXPECT_EQ(faces[1], "(0,0,0)(1,0,0)(1,1,0)(0,1,0) hidden:0101");
  EXPECT_EQ(faces[2], "(1,0,0)(2,0,0)(1,1,0)(1,1,0) hidden:0011");

  // The position passed to the record counts from 0, so position 1 is the entry -2. It is read
  // back as plain 2, and its sign shows up as an invisible edge.
  AcDbFaceRecord record(1, -2, 3, 0);
  Adesk::Int16 index = 0;
  record.getVertexAt(1, index);
  EXPECT_EQ(index, 2);
  Adesk::Boolean visible = true;
  record.isEdgeVisibleAt(1, visible);
  EXPECT_FALSE(visible);
}

using MeshDrawingTest = CadHostTest;

TEST_F(MeshDrawingTest, VerticesJoinTheDrawingWithTheirMesh) {
  addLayer("Mesh", 3);
  AcDbPolygonMesh* mesh = gridMesh(3, 3, true, true);
  mesh->setLayer("Mesh");
  // Vertices of a non-resident mesh stay with it when closed.
  AcDbObjectIterator* it = mesh->vertexIterator();
  ASSERT_FALSE(it->done());
  // Before the append the vertices have no ids, so the iterator can reach them only through
  // entity().
  EXPECT_TRUE(it->objectId().isNull());
  ASSERT_NE(it->entity(), nullptr);
  EXPECT_EQ(it->entity()->close(), Acad::eOk);
  delete it;
  // Appending the mesh brings its nine vertices into the drawing with it, giving them the ids and
  // handles checked below.
  const AcDbObjectId meshId = append(mesh);

  AcDbPolygonMesh* stored = nullptr;
  ASSERT_EQ(acdbOpenObject(stored, meshId, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(stored->mSize(), 3);
  EXPECT_TRUE(stored->isNClosed());
  // Now that the mesh is resident, its vertices are reached by id and have to be opened and closed
  // one by one.
  it = stored->vertexIterator();
  int count = 0;
  for (; !it->done(); it->step(), ++count) {
    const AcDbObjectId id = it->objectId();
    ASSERT_FALSE(id.isNull());
    // The vertices take the handles straight after the mesh's own, in iteration order. The vertex
    // at count 0 has the mesh's handle plus 1.
    EXPECT_EQ(id.handle().value(), meshId.handle().value() + 1 + count) << "handles follow the mesh's";
    AcDbPolygonMeshVertex* vertex = nullptr;
    ASSERT_EQ(stored->openVertex(vertex, id, AcDb::kForRead), Acad::eOk);
    // This undoes the row-by-row order of gridMesh. Vertex 5, for example, lies at 5/3=1, 5%3=2.
    EXPECT_EQ(vertex->position(), AcGePoint3d(count / 3, count % 3, 0));
    EXPECT_EQ(vertex->ownerId(), meshId);
    vertex->close();
  }
  delete it;
  EXPECT_EQ(count, 9);
  AcDbPolygonMeshVertex* notMine = nullptr;
  // The mesh's own id names no vertex of the mesh, so it is refused although the object exists.
  EXPECT_EQ(stored->openVertex(notMine, meshId, AcDb::kForRead), Acad::eInvalidInput);

  // The explode's faces carry the mesh's properties.
  AcDbVoidPtrArray pieces;
  ASSERT_EQ(stored->explode(pieces), Acad::eOk);
  // The pieces are objects of their own, so the mesh can be closed before they are examined.
  stored->close();
  ASSERT_EQ(pieces.length(), 9);
  auto* face = static_cast<AcDbEntity*>(pieces[0]);
  ACHAR* layer = face->layer();
  EXPECT_STREQ(layer, "Mesh");
  // layer() hands over an allocated string that the caller must release with acutDelString.
  acutDelString(layer);
  EXPECT_EQ(face->database(), nullptr);
  for (void* piece : pieces) delete static_cast<AcDbEntity*>(piece);

  // A vertex appended to the resident mesh joins at once and stays open.
  ASSERT_EQ(acdbOpenObject(stored, meshId, AcDb::kForWrite), Acad::eOk);
  AcDbObjectId added;
  auto* extra = new AcDbPolygonMeshVertex(AcGePoint3d(9, 9, 9));
  ASSERT_EQ(stored->appendVertex(added, extra), Acad::eOk);
  // The append leaves the new vertex open for write. Without the close that follows, the
  // open-object count at the end would not be 0.
  EXPECT_TRUE(extra->isWriteEnabled());
  extra->close();
  EXPECT_EQ(stored->vertexPositions().length(), 10);
  stored->close();
  EXPECT_EQ(host->reportOpenObjects(), 0);
}

TEST_F(MeshDrawingTest, ThreeDPolylineCurveAndExplode) {
  AcGePoint3dArray points;
  points.append(AcGePoint3d(0, 0, 0));
  points.append(AcGePoint3d(3, 0, 0));
  points.append(AcGePoint3d(3, 4, 0));
  auto* polyline = new AcDb3dPolyline(AcDb::k3dSimplePoly, points, true);
  polyline->setColorIndex(2);
  double t = 0, length = 0;
  // The parameter grows by 1 per segment. The closed triangle has three segments, so it ends at 3,
  // and its length is 3+4+5=12.
  ASSERT_EQ(polyline->getEndParam(t), Acad::eOk);
  EXPECT_EQ(t, 3);
  ASSERT_EQ(polyline->getDistAtParam(t, length), Acad::eOk);
  EXPECT_DOUBLE_EQ(length, 12);
  AcGePoint3d p;
  // The first segment uses up 3 of the 5.5 units. The remaining 2.5 lead up the second segment to
  // 3,2.5,0.
  ASSERT_EQ(polyline->getPointAtDist(5.5, p), Acad::eOk);
  EXPECT_TRUE(p.isEqualTo(AcGePoint3d(3, 2.5, 0)));
  // 1.5,2,0 is the middle of the closing segment from 3,4,0 to 0,0,0. That segment starts at
  // parameter 2, so the result is 2.5.
  ASSERT_EQ(polyline->getParamAtPoint(AcGePoint3d(1.5, 2, 0), t), Acad::eOk);
  EXPECT_DOUBLE_EQ(t, 2.5);
  // Opening the curve removes the closing segment and gives it ends. The point at -2,1,0 is then
  // nearest to the start vertex, unless the last argument lets the first segment run on backwards
  // to -2,0,0.
  polyline->makeOpen();
  ASSERT_EQ(polyline->getClosestPointTo(AcGePoint3d(-2, 1, 0), p), Acad::eOk);
  EXPECT_EQ(p, AcGePoint3d(0, 0, 0));
  ASSERT_EQ(polyline->getClosestPointTo(AcGePoint3d(-2, 1, 0), p, true), Acad::eOk);
  EXPECT_EQ(p, AcGePoint3d(-2, 0, 0));
  polyline->makeClosed();

  AcDbVoidPtrArray pieces;
  ASSERT_EQ(polyline->explode(pieces), Acad::eOk);
  ASSERT_EQ(pieces.length(), 3);
  // The closing segment comes last and runs from the last vertex back to the first.
  const auto* closing = AcDbLine::cast(static_cast<AcDbEntity*>(pieces[2]));
  ASSERT_NE(closing, nullptr);
  EXPECT_EQ(closing->startPoint(), AcGePoint3d(3, 4, 0));
  EXPECT_EQ(closing->endPoint(), AcGePoint3d(0, 0, 0));
  EXPECT_EQ(closing->colorIndex(), 2);
  for (void* piece : pieces) delete static_cast<AcDbEntity*>(piece);

  std::unique_ptr<AcDb3dPolyline> copy(AcDb3dPolyline::cast(polyline->clone()));
  EXPECT_EQ(copy->vertexPositions().length(), 3);
  EXPECT_TRUE(copy->isClosed());
  append(polyline);
  ASSERT_EQ(polyline->database(), &db());
  // The first clone was taken outside a drawing. This one is taken after the append, when the
  // source and its vertices are resident, and must still carry the vertices along.
  std::unique_ptr<AcDb3dPolyline> residentCopy(AcDb3dPolyline::cast(polyline->clone()));
  EXPECT_EQ(residentCopy->vertexPositions()[2], AcGePoint3d(3, 4, 0));
}

TEST_F(MeshDrawingTest, DumpKeepsMeshesAndTheirVertexHandles) {
  // This mesh fixes the handles expected further down. It takes 20 and its 2*3 vertices take 21 to
  // 26, so the polyface mesh starts at 27.
  append(gridMesh(2, 3, false, true));
  auto* pface = new AcDbPolyFaceMesh();
  pface->appendVertex(new AcDbPolyFaceMeshVertex(AcGePoint3d(0, 0, 0)));
  pface->appendVertex(new AcDbPolyFaceMeshVertex(AcGePoint3d(1, 0, 0)));
  pface->appendVertex(new AcDbPolyFaceMeshVertex(AcGePoint3d(0, 1, 0)));
  // The face record receives a handle like a vertex, 2B after the vertices 28 to 2A. The dump
  // writes its indices with their signs, which keeps the hidden edge.
  pface->appendFaceRecord(new AcDbFaceRecord(1, -2, 3, 0));
  append(pface);
  AcGePoint3dArray points;
  points.append(AcGePoint3d(0, 0, 0));
  points.append(AcGePoint3d(1, 2, 3));
  append(new AcDb3dPolyline(AcDb::k3dCubicSplinePoly, points, false));
  append(new AcDbFace(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0), true, true, false, true));
  const std::string text = cadhost::dumpText(db());
  EXPECT_NE(text.find("entity 27 POLYLINE layer=\"0\" colour=BYLAYER kind=pface vertices=28:0,0,0|29:1,0,0|"
                      "2A:0,1,0|2B:1,-2,3,0\n"),
            std::string::npos)
      << text;
  // Only the third visibility argument was false, so the dump writes 0010. The triangle's repeated
  // corner is written out as well.
  EXPECT_NE(text.find(" 3DFACE layer=\"0\" colour=BYLAYER corners=0,0,0|1,0,0|0,1,0|0,1,0 hidden=0010\n"),
            std::string::npos)
      << text;
  std::string error;
  auto copy = cadhost::readDump(text, error);
  ASSERT_NE(copy, nullptr) << error;
  // Dumping the copy again compares everything in the text at once, including the entities not
  // searched for above.
  EXPECT_EQ(cadhost::dumpText(*copy), text);
  // Equal hand seeds mean the copy goes on numbering new objects where the original would.
  EXPECT_EQ(copy->handseed(), db().handseed());
}

}  // namespace
