// 3D solids in drawing exchange files: written as polyface meshes with the
// exact body in the mesh's extension dictionary, read back as the same
// solids (exact volume, handle, properties), while a mesh another program
// changed, or one without the record, reads as the mesh it is. Also the
// solid's dump line.
#include "DxfTestSupport.h"

#include <sstream>

#include "cadhost/arx/dbdict.h"
#include "cadhost/arx/dbxrecrd.h"
#include "cadhost/db/DrawingDump.h"
#include "cadhost/dxf/DxfReader.h"
#include "cadhost/dxf/SolidRecord.h"
#include "cadhost/solid/SolidForms.h"
#include "cadhost/solid/dbsol3d.h"

namespace {

using cadhost::dxf::DxfGroup;
using cadhost::dxf::DxfReadResult;
using cadhost::dxf::readDxf;
using cadhost::dxf::writeDxf;

double volumeOf(const AcDb3dSolid& solid) {
  double volume = 0;
  AcDbExtents box;
  EXPECT_TRUE(cadhost::solidVolume(solid, volume, box));
  return volume;
}

// The dump without its handseed line: a save moves the seed past the
// handles of the file's own parts.
std::string dumpWithoutSeed(const AcDbDatabase& drawing) {
  std::istringstream in(cadhost::dumpText(drawing));
  std::string out, line;
  while (std::getline(in, line))
    if (!line.starts_with("handseed ")) out += line + '\n';
  return out;
}

// The model-space entities of a drawing in order.
std::vector<const AcDbEntity*> entitiesOf(const AcDbDatabase& drawing) {
  std::vector<const AcDbEntity*> out;
  auto* space = AcDbBlockTableRecord::cast(
      cadhost::ObjectAccess::find(static_cast<std::uint64_t>(drawing.modelSpaceId().asOldId())));
  for (const std::uint64_t id : cadhost::ObjectAccess::blockEntities(*space))
    if (const auto* e = AcDbEntity::cast(cadhost::ObjectAccess::find(id)); e && !e->isErased()) out.push_back(e);
  return out;
}

class SolidFileTest : public DxfTest {
 protected:
  // A box on a layer of its own with a colour and extended data, a sphere,
  // and a sliced prism at survey coordinates.
  void buildSolids() {
    host->beginCommand("BUILD");
    addLayer("Körper", 3);
    auto* box = new AcDb3dSolid();
    EXPECT_EQ(box->createBox(1.1, 2.3, 3.7), Acad::eOk);
    box->setLayer("Körper");
    box->setColorIndex(5);
    EXPECT_EQ(box->transformBy(AcGeMatrix3d::rotation(0.7, AcGeVector3d(1, 2, 3), AcGePoint3d(1, 1, 1))), Acad::eOk);
    mBox = append(box);
    auto* sphere = new AcDb3dSolid();
    EXPECT_EQ(sphere->createSphere(0.5), Acad::eOk);
    EXPECT_EQ(sphere->transformBy(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0))), Acad::eOk);
    mSphere = append(sphere);
    const AcGePoint3d o(2.6e6, 1.2e6, 400);
    AcDbFace face(o + AcGeVector3d(0, 0, 10), o + AcGeVector3d(4, 0, 11), o + AcGeVector3d(0, 3, 12));
    auto* prism = new AcDb3dSolid();
    AcDbSweepOptions options;
    EXPECT_EQ(prism->createExtrudedSolid(&face, AcGeVector3d(0, 0, -20), options), Acad::eOk);
    AcDb3dSolid* below = nullptr;
    EXPECT_EQ(prism->getSlice(AcGePlane(o, AcGeVector3d(0, 0, 1)), false, below), Acad::eOk);
    mPrism = append(prism);
    host->endCommand();
  }

  const AcDb3dSolid* solid(const AcDbDatabase& drawing, AcDbObjectId id) {
    AcDbObjectId found;
    if (drawing.getAcDbObjectId(found, false, id.handle()) != Acad::eOk) return nullptr;
    return AcDb3dSolid::cast(cadhost::ObjectAccess::find(static_cast<std::uint64_t>(found.asOldId())));
  }

  const AcDb3dSolid* solid(AcDbObjectId id) {
    return AcDb3dSolid::cast(cadhost::ObjectAccess::find(static_cast<std::uint64_t>(id.asOldId())));
  }

  AcDbObjectId mBox, mSphere, mPrism;
};

TEST_F(SolidFileTest, SolidsReadBackWithTheirExactVolumes) {
  buildSolids();
  const cadhost::dxf::DxfWriteResult written = writeDxf(db());
  EXPECT_EQ(written.unwritten, 0);
  const DxfReadResult result = readDxf(written.text);
  ASSERT_EQ(result.status, DxfReadResult::kOk) << result.error;
  for (const AcDbObjectId id : {mBox, mSphere, mPrism}) {
    const AcDb3dSolid* back = solid(*result.drawing, id);
    ASSERT_NE(back, nullptr) << id.handle().value();
    EXPECT_EQ(volumeOf(*back), volumeOf(*solid(id)));
    // The record's dictionary is gone again.
    EXPECT_TRUE(back->extensionDictionary().isNull());
  }
  const AcDb3dSolid* box = solid(*result.drawing, mBox);
  EXPECT_EQ(box->colorIndex(), 5);
  ACHAR* layer = box->layer();
  EXPECT_STREQ(layer, "Körper");
  acutDelString(layer);
  EXPECT_EQ(dumpWithoutSeed(*result.drawing), dumpWithoutSeed(db()));
  // And once more: the read drawing writes the same solids.
  const DxfReadResult again = readDxf(writeDxf(*result.drawing).text);
  ASSERT_EQ(again.status, DxfReadResult::kOk) << again.error;
  EXPECT_EQ(dumpWithoutSeed(*again.drawing), dumpWithoutSeed(db()));
}

TEST_F(SolidFileTest, OtherProgramsSeeAPolyfaceMesh) {
  buildSolids();
  const std::string text = writeDxf(db()).text;
  const std::vector<DxfGroup> groups = dxftest::allGroups(text);
  // The box's entity: a polyface mesh of 8 vertices and 12 triangles whose
  // inner edges are hidden, its dictionary holding the record.
  const std::string handle = cadhost::ObjectAccess::hex(mBox.handle().value());
  std::size_t at = 0;
  while (at < groups.size() && !(groups[at].code == 5 && groups[at].value == handle)) ++at;
  ASSERT_LT(at, groups.size());
  EXPECT_EQ(groups[at - 1].value, "POLYLINE");
  std::map<int, std::string> head;
  for (std::size_t i = at; i < groups.size() && groups[i].code != 0; ++i) head[groups[i].code] = groups[i].value;
  EXPECT_EQ(head[70], "64");
  EXPECT_EQ(head[71], "8");
  EXPECT_EQ(head[72], "12");
  EXPECT_EQ(head[360].empty(), false);
  int faces = 0, hidden = 0;
  for (std::size_t i = at; i < groups.size() && groups[i].value != "SEQEND"; ++i)
    if (groups[i].code == 70 && groups[i].value == "128") {
      ++faces;
      for (std::size_t k = i + 1; k < i + 4; ++k) hidden += groups[k].value.starts_with("-");
    }
  EXPECT_EQ(faces, 12);
  EXPECT_EQ(hidden, 12);  // one diagonal per triangle, seen from both sides
  EXPECT_NE(text.find("VEXAMETRIC_SOLID"), std::string::npos);
  // No value of the record starts or ends with a blank.
  for (const DxfGroup& g : groups)
    if (g.code == 1 && !g.value.empty()) {
      EXPECT_TRUE(g.value.front() != ' ' && g.value.back() != ' ') << g.value;
    }
}

// Changes the text of the first group of the code after the one that
// holds the marker.
std::string changed(std::string text, const std::string& after, const std::string& from, const std::string& to) {
  const std::size_t start = text.find(after);
  const std::size_t at = text.find(from, start);
  EXPECT_NE(at, std::string::npos);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST_F(SolidFileTest, ChangedOrForeignMeshesStayMeshes) {
  host->beginCommand("BUILD");
  auto* box = new AcDb3dSolid();
  ASSERT_EQ(box->createBox(2, 2, 2), Acad::eOk);
  append(box);
  host->endCommand();
  const std::string text = writeDxf(db()).text;
  ASSERT_NE(text.find("AcDbPolyFaceMeshVertex\n 10\n-1.0\n"), std::string::npos);
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      // Another program moved a vertex.
      {"moved vertex", changed(text, "AcDbPolyFaceMeshVertex", "\n 10\n-1.0\n", "\n 10\n-1.5\n")},
      // The record is not there (a program that drops unknown records).
      {"no record", changed(text, "", "VEXAMETRIC_SOLID", "OTHER_RECORD")},
      // A record of another form, or a body the modeller cannot read.
      {"other form", changed(text, "AcDbXrecord", "\n 70\n1\n", "\n 70\n2\n")},
      {"broken body", changed(text, "AcDbXrecord", "CASCADE Topology", "CASCADE Topolgy")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DxfReadResult result = readDxf(c.text);
    ASSERT_EQ(result.status, DxfReadResult::kOk) << result.error;
    const std::vector<const AcDbEntity*> entities = entitiesOf(*result.drawing);
    ASSERT_EQ(entities.size(), 1u);
    const auto* mesh = AcDbPolyFaceMesh::cast(entities[0]);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->numVertices(), 8);
    EXPECT_EQ(mesh->numFaces(), 12);
  }
}

TEST_F(SolidFileTest, SolidsKeepTheirOwnExtensionDictionary) {
  buildSolids();
  host->beginCommand("DATA");
  ASSERT_EQ(change<AcDb3dSolid>(mBox, [](AcDb3dSolid& s) { EXPECT_EQ(s.createExtensionDictionary(), Acad::eOk); }),
            Acad::eOk);
  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(acdbOpenObject(dict, solid(mBox)->extensionDictionary(), AcDb::kForWrite), Acad::eOk);
  auto* record = new AcDbXrecord();
  AcDbObjectId recordId;
  ASSERT_EQ(dict->setAt("Mine", record, recordId), Acad::eOk);
  RbChain data;
  data.str(1, "kept");
  record->setFromRbChain(*data);
  record->close();
  dict->close();
  host->endCommand();

  const DxfReadResult result = readDxf(writeDxf(db()).text);
  ASSERT_EQ(result.status, DxfReadResult::kOk) << result.error;
  const AcDb3dSolid* back = solid(*result.drawing, mBox);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(volumeOf(*back), volumeOf(*solid(mBox)));
  const auto* backDict = AcDbDictionary::cast(
      cadhost::ObjectAccess::find(static_cast<std::uint64_t>(back->extensionDictionary().asOldId())));
  ASSERT_NE(backDict, nullptr);
  EXPECT_TRUE(backDict->has("Mine"));
  EXPECT_FALSE(backDict->has(cadhost::dxf::kSolidRecordKey));
  EXPECT_EQ(dumpWithoutSeed(*result.drawing), dumpWithoutSeed(db()));
}

TEST_F(SolidFileTest, DumpLineGivesVolumeAndBox) {
  host->beginCommand("BUILD");
  auto* box = new AcDb3dSolid();
  ASSERT_EQ(box->createBox(2, 4, 6), Acad::eOk);
  ASSERT_EQ(box->transformBy(AcGeMatrix3d::translation(AcGeVector3d(2.6e6, 0, 0.1))), Acad::eOk);
  append(box);
  append(new AcDb3dSolid());
  host->endCommand();
  const std::string dump = cadhost::dumpText(db());
  EXPECT_NE(dump.find(" 3DSOLID layer=\"0\" colour=BYLAYER volume=48 min=2599999,-2,-2.9 max=2600001,2,3.1\n"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find(" 3DSOLID layer=\"0\" colour=BYLAYER empty\n"), std::string::npos) << dump;
  std::string error;
  EXPECT_EQ(cadhost::readDump(dump, error), nullptr);
  EXPECT_NE(error.find("solid"), std::string::npos) << error;
}

TEST_F(SolidFileTest, AcisSolidsOfOtherProgramsAreKeptNotShown) {
  // A solid with the modeller data of another program (encoded ACIS text).
  const std::string text =
      "0\nSECTION\n2\nENTITIES\n0\n3DSOLID\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDbModelerGeometry\n70\n1\n"
      "1\nmnmoo o m o m\n3\n+.ps.m.o  nnp  ^ \n0\nENDSEC\n0\nEOF\n";
  const DxfReadResult result = readDxf(text);
  ASSERT_EQ(result.status, DxfReadResult::kOk) << result.error;
  const std::vector<const AcDbEntity*> entities = entitiesOf(*result.drawing);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(AcDb3dSolid::cast(entities[0]), nullptr);
  EXPECT_NE(cadhost::dumpText(*result.drawing).find("OPAQUE 3DSOLID 2A"), std::string::npos);
  // Written back whole, data and all.
  const std::string saved = writeDxf(*result.drawing).text;
  EXPECT_NE(saved.find("3DSOLID\n  5\n2A\n"), std::string::npos) << saved.substr(0, 400);
  EXPECT_NE(saved.find("mnmoo o m o m"), std::string::npos);
  EXPECT_NE(saved.find("+.ps.m.o  nnp  ^ "), std::string::npos);
}

TEST(SolidRecordTest, LargeMeshesAreShortenedForOtherPrograms) {
  AcDb3dSolid sphere;
  ASSERT_EQ(sphere.createSphere(1), Acad::eOk);
  const cadhost::SolidMesh& mesh = cadhost::solidMesh(sphere);
  // Within the limit: as it is.
  EXPECT_EQ(cadhost::dxf::shownMesh(mesh, mesh.triangles.size()).triangles.size(), mesh.triangles.size());
  // Beyond it: the first vertices and the triangles that use only them.
  const std::size_t limit = mesh.vertices.size() / 2;
  const cadhost::SolidMesh shown = cadhost::dxf::shownMesh(mesh, limit);
  EXPECT_EQ(shown.vertices.size(), limit);
  EXPECT_GT(shown.triangles.size(), 0u);
  EXPECT_LT(shown.triangles.size(), mesh.triangles.size());
  EXPECT_EQ(shown.edgeVisible.size(), shown.triangles.size());
  for (const auto& t : shown.triangles)
    for (const int i : t) EXPECT_LT(static_cast<std::size_t>(i), limit);
  EXPECT_LE(cadhost::dxf::shownMesh(mesh, 10).triangles.size(), 10u);
}

TEST(SolidRecordTest, PiecesJoinBackToTheText) {
  const std::string texts[] = {
      "",
      "\nCASCADE Topology V1\n1 0 0 1 0 \n",
      std::string(600, 'x') + "\\ back\\slash\r\n" + std::string(300, ' ') + "end  \n",
  };
  for (const std::string& text : texts) {
    const std::vector<std::string> pieces = cadhost::dxf::solidRecordPieces(text);
    std::string back;
    ASSERT_TRUE(cadhost::dxf::solidRecordText(pieces, back));
    EXPECT_EQ(back, text);
    for (const std::string& piece : pieces) {
      EXPECT_LE(piece.size(), cadhost::dxf::kSolidRecordPiece);
      EXPECT_EQ(piece.find('\n'), std::string::npos);
    }
  }
  std::string back;
  EXPECT_FALSE(cadhost::dxf::solidRecordText({"a\\x"}, back));
  EXPECT_FALSE(cadhost::dxf::solidRecordText({"trailing\\"}, back));
}

}  // namespace
