// Mesh PLY files: the written bytes, comments and the offset, and what the
// reader takes from files of other origin.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>

#include <locale.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "compute/mesh/VxMeshPly.h"
#include "compute/mesh/VxPlyFile.h"
#include "compute/mesh/tests/MeshTestSupport.h"

using namespace meshtest;
namespace fs = std::filesystem;

namespace {

// Writes meshes as PLY and reads PLY back through real files in a temporary folder. Some tests
// compare the written bytes or header text exactly; others build a file by hand, as text or
// through Bytes, and check the vertices, triangles, comments and offset that the reader takes from
// it. Vertices are floats relative to an offset, which travels between files as a comment, so
// several tests follow that comment through a write and a read. The final test covers writes that
// fail and must leave the old file alone.
const char kHeaderTail[] =
    "element vertex 2\n"
    "property float x\n"
    "property float y\n"
    "property float z\n"
    "property float value\n"
    "property uchar red\n"
    "property uchar green\n"
    "property uchar blue\n"
    "element face 1\n"
    "property list uchar int vertex_indices\n"
    "end_header\n";

// Vertices 0..3 of a unit square and its quad, in the ASCII form.
const char kAsciiQuadBody[] = "0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n";

// GoogleTest builds a new fixture for each test, so neither files nor captured log lines carry
// over from one test to the next.
class MeshPly : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir.Path(name); }
  std::string Make(const std::string& name, const std::string& bytes) const {
    const std::string p = Path(name);
    WriteFile(p, bytes);
    return p;
  }
  // A read that does not end as expected is reported with the log, but the caller goes on and gets
  // the mesh either way. A test that indexes into the result therefore has to check the sizes
  // itself.
  VxMesh Read(const std::string& name, const std::string& bytes, bool expectOk = true) {
    bool ok = false;
    VxMesh mesh = ReadMesh(Make(name, bytes), &ok);
    EXPECT_EQ(ok, expectOk) << name << "\n" << log.all;
    return mesh;
  }

  TempFolder dir;
  CaptureLog log;
};

}  // namespace

TEST_F(MeshPly, WritesTheExactHeaderAndRecords) {
  VxMesh mesh;
  mesh.m_vertices = {VxMeshVertex{1.5f, -2.0f, 0.25f, 7.0f, 255, 128, 1}, VxMeshVertex{0, 0, 1e6f, -1.0f, 0, 0, 0}};
  mesh.m_changeCount = 3;
  const std::string path = Path("two.ply");
  ASSERT_EQ(mesh.WritePlyFile(Wide(path).c_str()), 1);
  // A successful write marks the mesh as saved by setting the count from 3 to 0; the failed writes
  // in the last test must leave it alone.
  EXPECT_EQ(mesh.m_changeCount, 0);
  EXPECT_TRUE(mesh.GetName().empty());  // the path does not rename the mesh

  Bytes body;
  body << 1.5f << -2.0f << 0.25f << 7.0f << uint8_t(255) << uint8_t(128) << uint8_t(1);
  body << 0.0f << 0.0f << 1e6f << -1.0f << uint8_t(0) << uint8_t(0) << uint8_t(0);
  // Four floats and three colour bytes make 19 bytes per vertex without padding, 38 for two.
  ASSERT_EQ(body.text.size(), 38u);
  std::string header = std::string("ply\nformat binary_little_endian 1.0\n") + kHeaderTail;
  // The replacement has the same length, so the header size stays valid for the size check at the
  // end, where the file has one face and three vertices.
  header.replace(header.find("face 1"), 6, "face 0");
  EXPECT_EQ(Slurp(path), header + body.text);

  // One triangle: the count byte 3, three little-endian ints.
  mesh.m_vertices.push_back(VxMeshVertex{});
  // The fourth member, 77, must not reach the file: the face record below has room for the count
  // and three indices alone.
  mesh.m_triangles = {VxMeshTriangle{2, 0, 1, 77}};
  mesh.SetName(Path("named.ply").c_str());
  // With a null path the mesh is written under its own name, which was set just before.
  ASSERT_EQ(mesh.WritePlyFile(nullptr), 1);
  Bytes face;
  face << uint8_t(3) << int32_t(2) << int32_t(0) << int32_t(1);
  const std::string written = Slurp(Path("named.ply"));
  // The face record is 1 + 3 * 4 = 13 bytes and comes last in the file.
  EXPECT_EQ(written.substr(written.size() - 13), face.text);
  EXPECT_EQ(written.size(), header.size() + 3 * 19 + 13);
}

TEST_F(MeshPly, AnEmptyMeshIsWrittenAndReadBack) {
  // A project saves a mesh without points as such a file; reading it
  // back must not take the address of a vertex that is not there.
  VxMesh empty;
  ASSERT_EQ(empty.WritePlyFile(Wide(Path("empty.ply")).c_str()), 1);
  const VxMesh back = ReadMesh(Path("empty.ply"));
  EXPECT_TRUE(back.m_vertices.empty());
  EXPECT_TRUE(back.m_triangles.empty());
  // The same in ASCII, also with double coordinates (world coordinates).
  for (const char* type : {"float", "double"}) {
    SCOPED_TRACE(type);
    const std::string header = std::string("ply\nformat ascii 1.0\nelement vertex 0\nproperty ") + type +
                               " x\nproperty " + type + " y\nproperty " + type +
                               " z\nelement face 0\nproperty list uchar int vertex_indices\nend_header\n";
    const VxMesh ascii = Read(std::string("empty-") + type + ".ply", header);
    EXPECT_TRUE(ascii.m_vertices.empty());
  }
  // Entry 4 is the fifth field. A member offset added to a null vertex pointer could show up here
  // as a small non-null value.
  EXPECT_TRUE(VxMeshVertexFields(nullptr).at(4).base == nullptr);
}

TEST_F(MeshPly, CommentsAndTheOffset) {
  // No comments: the offset does not travel.
  VxMesh mesh = MakeMesh({{0.25f, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {2600000, 1200000, 400});
  ASSERT_EQ(mesh.WritePlyFile(Wide(Path("bare.ply")).c_str()), 1);
  EXPECT_EQ(Slurp(Path("bare.ply")).find("comment"), std::string::npos);
  VxMesh bare = ReadMesh(Path("bare.ply"));
  // Without the comment the reader cannot know the offset, so x stays the local 0.25 and the world
  // position is lost.
  EXPECT_EQ(bare.m_coordOffset.x, 0.0);
  EXPECT_EQ(bare.m_vertices[0].x, 0.25f);

  // The offset comment restores it; comments are appended in order.
  mesh.m_comments = {"made by hand", "line\rwith\nbreaks"};
  mesh.MakeOffsetComment("CAD Mesh. 3 Entities");
  ASSERT_EQ(mesh.WritePlyFile(Wide(Path("offset.ply")).c_str()), 1);
  const std::string text = Slurp(Path("offset.ply"));
  // CR and LF inside a comment are written as blanks, since a line break would end the header
  // line. The comments stand before the first element line, and the offset has six decimals.
  EXPECT_NE(text.find("comment made by hand\ncomment line with breaks\ncomment CAD Mesh. 3 Entities\n"
                      "comment offset 2600000.000000 1200000.000000 400.000000\nelement vertex 3\n"),
            std::string::npos);
  VxMesh back = ReadMesh(Path("offset.ply"));
  EXPECT_EQ(back.m_coordOffset.x, 2600000.0);
  EXPECT_EQ(back.m_coordOffset.y, 1200000.0);
  EXPECT_EQ(back.m_coordOffset.z, 400.0);
  // World x is offset plus local value, 2600000 + 0.25, which a double holds exactly.
  EXPECT_EQ(World(back, 0).x, 2600000.25);
  EXPECT_EQ(back.m_boundingBox.Xmax(), 2600001.0);
  EXPECT_EQ(Comments(back), (std::vector<std::string>{"made by hand", "line with breaks", "CAD Mesh. 3 Entities",
                                                      "offset 2600000.000000 1200000.000000 400.000000"}));
  // A null text adds the offset line alone. It is appended to the four comments read back and does
  // not replace the offset line among them, hence five.
  back.MakeOffsetComment(nullptr);
  EXPECT_EQ(back.m_comments.size(), 5u);

  // How an offset comment is read: words 2 to 4, a later one wins, three
  // words or fewer change nothing, a CR becomes a trailing blank.
  struct Case {
    const char* comments;
    double x, y, z;
  };
  // In "my offset 1 2 3" word 2 is "offset", which reads as 0, and words 3 and 4 give 1 and 2.
  // "offset 7 8" has three words and leaves 1 2 3 in force. "offsets" is accepted too, with "x"
  // read as 0, whereas the last comment has numbers but no such word and is ignored.
  const Case cases[] = {
      {"comment my offset 1 2 3\n", 0, 1, 2},
      {"comment offset 1 2 3\ncomment offset\t-4.5   5 6e2\n", -4.5, 5, 600},
      {"comment offset 1 2 3\ncomment offset 7 8\n", 1, 2, 3},
      {"comment offsets 1.5 x 2\r\n", 1.5, 0, 2},
      {"comment no words of that kind 1 2 3\n", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The single vertex at x = 5 is small enough that the reader does not derive an offset of its
    // own, so the values checked come from the comment.
    VxMesh m = Read("case.ply", std::string("ply\nformat ascii 1.0\n") + c.comments +
                                    "element vertex 1\nproperty float x\nend_header\n5\n");
    EXPECT_EQ(m.m_coordOffset.x, c.x) << c.comments;
    EXPECT_EQ(m.m_coordOffset.y, c.y) << c.comments;
    EXPECT_EQ(m.m_coordOffset.z, c.z) << c.comments;
  }
  VxMesh cr = Read("cr.ply", "ply\r\nformat ascii 1.0\r\ncomment  two  blanks\r\nend_header\r\n");
  // Blanks before the text are dropped, those inside it are kept, and the CR leaves one at the
  // end.
  EXPECT_EQ(Comments(cr), std::vector<std::string>{"two  blanks "});
}

TEST_F(MeshPly, OffsetUnderAGermanThreadLocale) {
  // German uses a decimal comma. Formatting or parsing that followed the locale would write
  // 2600000,125000 or stop reading at the point.
  locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
  if (!german) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/setup makes it)";
  // uselocale changes the calling thread alone and returns the former locale, which is needed to
  // put it back.
  const locale_t previous = uselocale(german);
  VxMesh mesh = MakeMesh({{0.5f, 0, 0}}, {}, {2600000.125, -0.5, 400.75});
  mesh.MakeOffsetComment(nullptr);
  const int written = mesh.WritePlyFile(Wide(Path("de.ply")).c_str());
  bool ok = false;
  VxMesh back = ReadMesh(Path("de.ply"), &ok);
  // The old locale is put back before the German one is freed, since a locale in use must not be
  // freed. The checks come afterwards, so they run and print under the normal locale.
  uselocale(previous);
  freelocale(german);
  EXPECT_EQ(written, 1);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Comments(mesh).back(), "offset 2600000.125000 -0.500000 400.750000");
  // The offsets are sums of powers of two, so six decimals hold them in full and exact comparison
  // is possible.
  EXPECT_EQ(back.m_coordOffset.x, 2600000.125);
  EXPECT_EQ(back.m_coordOffset.y, -0.5);
  EXPECT_EQ(back.m_coordOffset.z, 400.75);
}

TEST_F(MeshPly, EncodingsTypesAndLists) {
  // One square with a value and colours in every encoding and both
  // type-name sets; each must read the same.
  struct Case {
    const char* what;
    std::string file;
  };
  // The names f, u and i go into the header and do not change the body, which is written as float,
  // uint8 and int32. A caller must therefore pass names of those types.
  auto binary = [](bool big, const char* f, const char* u, const char* i) {
    Bytes b(big);
    const float xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int v = 0; v < 4; ++v)
      b << xy[v][0] << xy[v][1] << 2.0f << float(v) << uint8_t(10 * v) << uint8_t(1) << uint8_t(2);
    b << uint8_t(3) << int32_t(0) << int32_t(1) << int32_t(2) << uint8_t(3) << int32_t(0) << int32_t(2) << int32_t(3);
    return std::string("ply\nformat ") + (big ? "binary_big_endian" : "binary_little_endian") +
           " 1.0\nelement vertex 4\nproperty " + f + " x\nproperty " + f + " y\nproperty " + f + " z\nproperty " + f +
           " value\nproperty " + u + " red\nproperty " + u + " green\nproperty " + u +
           " blue\nelement face 2\nproperty list " + u + " " + i + " vertex_indices\nend_header\n" + b.text;
  };
  // The ASCII case mixes double, int, short, uint and ushort to show that values are converted to
  // the mesh's own types. The last case builds the same bytes twice, once to find the 14 letters
  // of "vertex_indices" and once to replace them.
  const Case cases[] = {
      {"little-endian", binary(false, "float", "uchar", "int")},
      {"big-endian", binary(true, "float", "uchar", "int")},
      {"second name set", binary(false, "float32", "uint8", "int32")},
      {"ascii",
       "ply\nformat ascii 1.0\nelement vertex 4\nproperty double x\nproperty double y\nproperty float z\n"
       "property float value\nproperty int red\nproperty short green\nproperty uint blue\n"
       "element face 2\nproperty list uint ushort vertex_indices\nend_header\n"
       "0 0 2 0 0 1 2\n1 0 2 1 10 1 2\n1 1 2 2 20 1 2\n0 1 2 3 30 1 2\n3 0 1 2\n3 0 2 3\n"},
      {"vertex_index", binary(false, "float", "uchar", "int")
                           .replace(binary(false, "float", "uchar", "int").find("vertex_indices"), 14, "vertex_index")},
  };
  for (const Case& c : cases) {
    VxMesh m = Read("enc.ply", c.file);
    ASSERT_EQ(m.m_vertices.size(), 4u) << c.what;
    ASSERT_EQ(m.m_triangles.size(), 2u) << c.what;
    EXPECT_EQ(m.m_vertices[2].x, 1.0f) << c.what;
    EXPECT_EQ(m.m_vertices[2].y, 1.0f) << c.what;
    EXPECT_EQ(m.m_vertices[3].z, 2.0f) << c.what;
    EXPECT_EQ(m.m_vertices[3].value, 3.0f) << c.what;
    // Red is 10 times the vertex number, so vertex 3 has 30.
    EXPECT_EQ(m.m_vertices[3].red, 30) << c.what;
    EXPECT_EQ(m.m_vertices[3].blue, 2) << c.what;
    EXPECT_EQ(m.m_triangles[1].vertexC, 3) << c.what;
    EXPECT_EQ(m.m_normals.size(), 2u) << c.what;
    EXPECT_NEAR(m.m_normals[0].z, 1.0f, 1e-6) << c.what;
    EXPECT_EQ(m.m_changeCount, 0) << c.what;
    // Reading names the mesh after the file, whereas writing to a given path does not rename it.
    EXPECT_EQ(std::string(m.GetName().chars()), Path("enc.ply")) << c.what;
  }

  // Doubles without value or colour: values 0, black; a quad gives (0, 1, 2).
  VxMesh quad = Read("quad.ply", std::string("ply\nformat ascii 1.0\nelement vertex 4\nproperty double x\n"
                                             "property double y\nproperty double z\nelement face 1\n"
                                             "property list uchar int vertex_indices\nend_header\n") +
                                     kAsciiQuadBody);
  // The fourth corner is dropped; a quad is not split into two triangles.
  ASSERT_EQ(quad.m_triangles.size(), 1u);
  EXPECT_EQ(quad.m_triangles[0].vertexA, 0);
  EXPECT_EQ(quad.m_triangles[0].vertexC, 2);
  EXPECT_EQ(quad.m_vertices[1].value, 0.0f);
  EXPECT_EQ(quad.m_vertices[1].red + quad.m_vertices[1].green + quad.m_vertices[1].blue, 0);

  // A list of 300 corners (counts are not cut to 255), real indices
  // truncated towards zero, a NaN index out of range.
  Bytes big;
  for (int v = 0; v < 3; ++v) big << float(v) << float(v * v) << 0.0f;
  // 300 is 0x012C, so a count cut to one byte would be 44 and the records after it would be read
  // from the wrong place.
  big << uint16_t(300);
  // The first three corners are 2.9, 1.9 and 0.9, which truncate to 2, 1 and 0; rounding would
  // give 3, 2 and 1, and 3 is out of range here. The other 297 corners are 1.
  for (int k = 0; k < 300; ++k) big << float(k < 3 ? 2 - k + 0.9 : 1);
  big << uint16_t(3) << 0.5f << 1.99f << 2.0f;
  // NaN must end as a bad index. This face is dropped while the read as a whole still succeeds.
  big << uint16_t(3) << 0.0f << std::numeric_limits<float>::quiet_NaN() << 2.0f;
  VxMesh lists = Read("lists.ply",
                      "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\n"
                      "property float y\nproperty float z\nelement face 3\n"
                      "property list ushort float vertex_indices\nend_header\n" +
                          big.text);
  // Two of the three faces remain, in file order; the second comes from 0.5, 1.99 and 2.0 and has
  // corners 0, 1, 2.
  ASSERT_EQ(lists.m_triangles.size(), 2u);
  EXPECT_EQ(lists.m_triangles[0].vertexA, 2);
  EXPECT_EQ(lists.m_triangles[0].vertexC, 0);
  EXPECT_EQ(lists.m_triangles[1].vertexA, 0);
  EXPECT_EQ(lists.m_triangles[1].vertexB, 1);

  // No face list of either name: faces dropped, vertices kept.
  VxMesh noList = Read("nolist.ply", std::string("ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\n"
                                                 "property float y\nproperty float z\nelement face 1\n"
                                                 "property list uchar int corners\nend_header\n") +
                                         kAsciiQuadBody);
  // The unknown list still has to be stepped over as data, and its absence as a face list is no
  // error.
  EXPECT_EQ(noList.m_vertices.size(), 4u);
  EXPECT_TRUE(noList.m_triangles.empty());
}

TEST_F(MeshPly, PolygonListsKeepEveryCornerAndAreWrittenBack) {
  // Polygons of 3, 5, 0 and 4 corners through the fast path, the byte-swapped
  // and the ASCII path; then written with WritePolygon and read again.
  const std::vector<std::vector<int32_t>> polygons = {{0, 1, 2}, {4, 3, 2, 1, 0}, {}, {1, 2, 3, 4}};
  // Unlike the helper in the previous test, this one writes the body to match the type names. It
  // knows two of each: uchar or else ushort for the count, int or else ushort for the indices.
  auto binary = [&](bool big, const char* countType, const char* indexType) {
    Bytes b(big);
    for (int v = 0; v < 5; ++v) b << float(v) << 0.0f << 0.0f;
    for (const auto& p : polygons) {
      if (std::string(countType) == "uchar")
        b << uint8_t(p.size());
      else
        b << uint16_t(p.size());
      for (int32_t i : p) {
        if (std::string(indexType) == "int")
          b << i;
        else
          b << uint16_t(i);
      }
    }
    return std::string("ply\nformat ") + (big ? "binary_big_endian" : "binary_little_endian") +
           " 1.0\nelement vertex 5\nproperty float x\nproperty float y\nproperty float z\n"
           "element face 4\nproperty list " +
           countType + " " + indexType + " vertex_indices\nend_header\n" + b.text;
  };
  const std::string ascii =
      "ply\nformat ascii 1.0\nelement vertex 5\nproperty float x\nproperty float y\nproperty float z\n"
      "element face 4\nproperty uchar flag\nproperty list uchar int vertex_indices\nend_header\n"
      "0 0 0\n1 0 0\n2 0 0\n3 0 0\n4 0 0\n7 3 0 1 2\n7 5 4 3 2 1 0\n7 0\n7 4 1 2 3 4\n";
  // The reader works through the elements in file order, so the vertices have to be skipped before
  // the polygon lists of element 1 can be read. The && chain stops at the first step that fails.
  auto readLists = [&](const std::string& path, std::vector<int32_t>& corners, std::vector<uint32_t>& starts) {
    VxPlyReader reader;
    return reader.Open(path) && reader.SkipElement() &&
           reader.ReadPolygonLists(reader.GetHeader().elements[1].FindProperty("vertex_indices", true), corners,
                                   starts);
  };
  const std::pair<const char*, std::string> cases[] = {
      {"little-endian uchar int", binary(false, "uchar", "int")},
      {"big-endian ushort ushort", binary(true, "ushort", "ushort")},
      {"ascii with a scalar before the list", ascii},
  };
  // There is one start more than there are polygons: polygon p has the corners from starts[p] up
  // to, but not including, starts[p + 1]. Sizes 3, 5, 0 and 4 add up to 3, 8, 8 and 12, and the
  // equal pair 8, 8 is the empty polygon.
  const std::vector<uint32_t> expectedStarts = {0, 3, 8, 8, 12};
  std::vector<int32_t> expectedCorners;
  for (const auto& p : polygons) expectedCorners.insert(expectedCorners.end(), p.begin(), p.end());
  for (const auto& [what, bytes] : cases) {
    // The 99 in both vectors shows that old contents are replaced and not appended to.
    std::vector<int32_t> corners = {99};
    std::vector<uint32_t> starts = {99};
    ASSERT_TRUE(readLists(Make("lists.ply", bytes), corners, starts)) << what;
    EXPECT_EQ(starts, expectedStarts) << what;
    EXPECT_EQ(corners, expectedCorners) << what;
  }

  for (VxPlyFormat format : {VxPlyFormat::Ascii, VxPlyFormat::BinaryBigEndian}) {
    VxPlyHeader header;
    header.elements = {VxPlyElement{"vertex", 5, {VxPlyProperty{"x"}, VxPlyProperty{"y"}, VxPlyProperty{"z"}}},
                       VxPlyElement{"face", 4, {VxPlyProperty{"vertex_indices", VxPlyType::Int32, true}}}};
    std::ostringstream os;
    VxPlyWriter writer(os, format);
    writer.WriteHeader(header);
    std::vector<float> xyz(15, 0.0f);
    // The three fields point into one array of 5 * 3 floats, each starting one float further on.
    // The step of 12 bytes leads from one vertex to the next.
    const VxPlyField fields[] = {{"x", VxPlyType::Float32, xyz.data(), 12},
                                 {"y", VxPlyType::Float32, xyz.data() + 1, 12},
                                 {"z", VxPlyType::Float32, xyz.data() + 2, 12}};
    // Records follow the order of the elements in the header: five vertices first, then the
    // polygons one by one.
    writer.WriteRecords(header.elements[0], fields, 5);
    for (const auto& p : polygons) writer.WritePolygon(header.elements[1], p.data(), p.size());
    // Finish comes before os.str() is taken and reports whether the writing succeeded.
    ASSERT_TRUE(writer.Finish());
    std::vector<int32_t> corners;
    std::vector<uint32_t> starts;
    ASSERT_TRUE(readLists(Make("written.ply", os.str()), corners, starts)) << VxPlyFormatName(format);
    EXPECT_EQ(starts, expectedStarts) << VxPlyFormatName(format);
    EXPECT_EQ(corners, expectedCorners) << VxPlyFormatName(format);
  }

  // A list longer than the rest of the file fails before anything is kept.
  std::vector<int32_t> corners;
  std::vector<uint32_t> starts;
  std::string cut = binary(false, "uchar", "int");
  // The last polygon states four indices, 16 bytes, and 13 of them are left.
  cut.resize(cut.size() - 3);
  EXPECT_FALSE(readLists(Make("cut.ply", cut), corners, starts));
}

TEST_F(MeshPly, FilesOfOtherMeshTools) {
  // The header of a mesh tool built on VCG: normals, alpha, quality,
  // face colours and flags, a texture file.
  const std::string vcgHeader =
      "ply\nformat %s 1.0\ncomment VCGLIB generated\ncomment TextureFile wall.png\n"
      "element vertex 3\nproperty float x\nproperty float y\nproperty float z\nproperty float nx\n"
      "property float ny\nproperty float nz\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
      "property uchar alpha\nproperty float quality\nelement face 1\nproperty list uchar int vertex_indices\n"
      "property list uchar float texcoord\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
      "property uchar alpha\nproperty int flags\nend_header\n";
  // The header comes in by value, so the template stays intact for the next format. The two
  // characters "%s" are replaced as plain text.
  auto withFormat = [](std::string header, const char* format) { return header.replace(header.find("%s"), 2, format); };
  Bytes vcg;
  for (int v = 0; v < 3; ++v)
    vcg << float(v == 0) << float(v == 1) << 5.0f << 0.0f << 0.0f << 1.0f << uint8_t(200) << uint8_t(100) << uint8_t(v)
        << uint8_t(255) << 0.5f;
  // The texture list, a count of 6 and six floats, lies between the indices and the face colours.
  // The reader has to use its count to step over it, as its size is not fixed by the header.
  vcg << uint8_t(3) << int32_t(0) << int32_t(1) << int32_t(2) << uint8_t(6);
  for (int k = 0; k < 6; ++k) vcg << 0.25f;
  vcg << uint8_t(1) << uint8_t(2) << uint8_t(3) << uint8_t(4) << int32_t(0);
  const std::string vcgAscii =
      "1 0 5 0 0 1 200 100 0 255 0.5\n0 1 5 0 0 1 200 100 1 255 0.5\n"
      "0 0 5 0 0 1 200 100 2 255 0.5\n"
      "3 1 2 0 6 0.25 0.25 0.25 0.25 0.25 0.25 1 2 3 4 0\n";

  // The header of a point-cloud tool: obj_info, a scalar field, CRLF.
  const std::string ccAscii =
      "ply\r\nformat ascii 1.0\r\ncomment Author: a point cloud tool\r\nobj_info Generated by a tool!\r\n"
      "element vertex 3\r\nproperty double x\r\nproperty double y\r\nproperty double z\r\n"
      "property uchar red\r\nproperty uchar green\r\nproperty uchar blue\r\n"
      "property float scalar_Scalar_field\r\nelement face 1\r\nproperty list uchar int vertex_indices\r\n"
      "end_header\r\n1 0 5 200 100 0 0.5\r\n0 1 5 200 100 1 0.5\r\n0 0 5 200 100 2 0.5\r\n3 1 2 0\r\n";

  struct Case {
    const char* what;
    std::string file;
    // Expected number of comments. The obj_info line of the point-cloud file does not count as
    // one, so that file has 1.
    size_t comments;
  };
  const Case cases[] = {
      {"VCG binary", withFormat(vcgHeader, "binary_little_endian") + vcg.text, 2},
      {"VCG ascii", withFormat(vcgHeader, "ascii") + vcgAscii, 2},
      {"point-cloud tool, CRLF", ccAscii, 1},
  };
  for (const Case& c : cases) {
    VxMesh m = Read("tool.ply", c.file);
    ASSERT_EQ(m.m_vertices.size(), 3u) << c.what;
    ASSERT_EQ(m.m_triangles.size(), 1u) << c.what;
    EXPECT_EQ(m.m_vertices[0].x, 1.0f) << c.what;
    EXPECT_EQ(m.m_vertices[2].z, 5.0f) << c.what;
    EXPECT_EQ(m.m_vertices[2].red, 200) << c.what;
    EXPECT_EQ(m.m_vertices[2].green, 100) << c.what;
    EXPECT_EQ(m.m_vertices[2].blue, 2) << c.what;
    // The files carry quality and scalar_Scalar_field with 0.5, so a wrong mapping would show up
    // as 0.5 here.
    EXPECT_EQ(m.m_vertices[2].value, 0.0f) << c.what;  // only "value" fills value
    EXPECT_EQ(m.m_comments.size(), c.comments) << c.what;
    EXPECT_EQ(m.m_coordOffset.x, 0.0) << c.what;
  }
}

TEST_F(MeshPly, WorldCoordinatesKeepTheirMillimetres) {
  // Doubles in a national grid without an offset comment.
  Bytes b;
  // At 2600000 neighbouring floats are 0.25 apart, so the 0.123 in the first point would be lost
  // if the coordinate went into a float directly.
  const double world[3][3] = {
      {2600000.123, 1200000.456, 400.789}, {2600010.5, 1200000.0, 401.0}, {2600000.0, 1200020.25, 399.5}};
  for (const auto& p : world) b << p[0] << p[1] << p[2];
  b << uint8_t(3) << int32_t(0) << int32_t(1) << int32_t(2);
  VxMesh mesh = Read("grid.ply",
                     "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty double x\n"
                     "property double y\nproperty double z\nelement face 1\n"
                     "property list uchar int vertex_indices\nend_header\n" +
                         b.text);
  // Each offset is the smallest coordinate of its axis rounded down: 2600000.0, 1200000.0, and
  // 399.5 to 399. The z axis gets one too, though its values are small.
  EXPECT_EQ(mesh.m_coordOffset.x, 2600000.0);
  EXPECT_EQ(mesh.m_coordOffset.y, 1200000.0);
  EXPECT_EQ(mesh.m_coordOffset.z, 399.0);
  // The derived offset is also added as a comment, and that is what lets the written file below
  // carry it.
  EXPECT_EQ(Comments(mesh).back(), "offset 2600000.000000 1200000.000000 399.000000");

  // Through our writer and back: still within a tenth of a millimetre.
  ASSERT_EQ(mesh.WritePlyFile(Wide(Path("ours.ply")).c_str()), 1);
  const VxMesh back = ReadMesh(Path("ours.ply"));
  for (int i = 0; i < 3; ++i) {
    // The distances from the offset are at most about 20, where floats are roughly 2e-6 apart, so
    // 1e-4 leaves ample room.
    EXPECT_NEAR(World(back, i).x, world[i][0], 1e-4) << i;
    EXPECT_NEAR(World(back, i).y, world[i][1], 1e-4) << i;
    EXPECT_NEAR(World(back, i).z, world[i][2], 1e-4) << i;
  }
  EXPECT_NEAR(back.m_boundingBox.Xmin(), 2600000.0, 1e-4);

  // Small coordinates stay as they are, without an offset.
  VxMesh small = Read("small.ply",
                      "ply\nformat ascii 1.0\nelement vertex 2\nproperty double x\n"
                      "property double y\nproperty double z\nend_header\n0.1 9999.5 -3\n1 2 3\n");
  EXPECT_EQ(small.m_coordOffset.x, 0.0);
  EXPECT_EQ(small.m_vertices[0].x, 0.1f);
  // 9999.5 is still small enough to stay without an offset, while the 20000.25 further down is
  // not.
  EXPECT_EQ(small.m_vertices[0].y, 9999.5f);
  EXPECT_TRUE(small.m_comments.empty());

  // Floats at world coordinates get an offset too; a file with an offset
  // comment is read as it stands.
  VxMesh floats = Read("floats.ply",
                       "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n"
                       "property float y\nproperty float z\nend_header\n-20000.25 3 4\n");
  // Rounding goes down and not towards zero: -20000.25 gives -20001, which leaves the local value
  // 0.75.
  EXPECT_EQ(floats.m_coordOffset.x, -20001.0);
  EXPECT_EQ(floats.m_vertices[0].x, 0.75f);
  VxMesh stated = Read("stated.ply",
                       "ply\nformat ascii 1.0\ncomment offset 1 2 3\nelement vertex 1\n"
                       "property double x\nproperty double y\nproperty double z\nend_header\n"
                       "20000.25 3 4\n");
  EXPECT_EQ(stated.m_coordOffset.x, 1.0);
  // The file states an offset, so x stays 20000.25 although a value of that size would otherwise
  // get one. A float holds it exactly.
  EXPECT_EQ(stated.m_vertices[0].x, 20000.25f);
}

TEST_F(MeshPly, ReadPlyReadsOnceAndOnlyAnExistingFile) {
  MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}).WritePlyFile(Wide(Path("m.ply")).c_str());
  VxMesh mesh;
  mesh.SetName(Path("m.ply").c_str());
  EXPECT_EQ(mesh.ReadPly(), 1);
  // The second call returns 0 and leaves the data as it is: three vertices and one triangle, not
  // twice as many.
  EXPECT_EQ(mesh.ReadPly(), 0);  // it has vertices now
  EXPECT_EQ(mesh.m_vertices.size(), 3u);
  EXPECT_EQ(mesh.m_triangles.size(), 1u);
  VxMesh missing;
  missing.SetName(Path("none.ply").c_str());
  EXPECT_EQ(missing.ReadPly(), 0);
  // ReadPly passes over a missing file silently, whereas ReadPlyFile logs that it cannot be
  // opened.
  EXPECT_TRUE(log.all.empty()) << log.all;
  EXPECT_EQ(mesh.ReadPlyFile(nullptr), 0);
}

TEST_F(MeshPly, AFailedWriteKeepsTheOldFileAndTheChangeCount) {
  VxMesh mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  mesh.m_changeCount = 2;
  EXPECT_EQ(mesh.WritePlyFile(Wide(Path("no/such/folder/m.ply")).c_str()), 0);
  // With a null path the mesh's own name would be used, but this mesh has none.
  EXPECT_EQ(mesh.WritePlyFile(nullptr), 0);  // no name
  EXPECT_EQ(mesh.m_changeCount, 2);

  const std::string old = Make("kept.ply", "old bytes");
  // A file that cannot be written in full (the file-size limit stands in
  // for a full disk and works for root as well).
  for (int i = 0; i < 2000; ++i) mesh.m_vertices.push_back(VxMeshVertex{float(i), 0, 0, 0, 0, 0, 0});
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process when a write passes the size limit. With the signal
  // ignored, the write fails with an error that the writer can report.
  const sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // The 2003 vertices of 19 bytes need 38057 bytes, far more than 4096. Just the soft limit is
  // lowered, so it can be raised again without privileges.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int written = mesh.WritePlyFile(Wide(old).c_str());
  // Limit and signal are restored before the checks, so that anything the test program writes
  // itself is not affected.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(Slurp(old), "old bytes");
  EXPECT_EQ(mesh.m_changeCount, 2);

  // Root is not held back by permission bits, so this part would prove nothing there.
  if (geteuid() != 0) {
    fs::create_directory(Path("ro"));
    const std::string inside = Make("ro/m.ply", "old");
    // Without write permission on the folder no file can be created or renamed in it, though m.ply
    // itself stays writable. The write is expected to fail all the same, with the old contents
    // kept.
    fs::permissions(Path("ro"), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    EXPECT_EQ(mesh.WritePlyFile(Wide(inside).c_str()), 0);
    // Write permission is given back so that the temporary folder can be emptied later.
    fs::permissions(Path("ro"), fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_EQ(Slurp(inside), "old");
    EXPECT_EQ(mesh.m_changeCount, 2);
  }
  // A failed write must not leave a temporary file beside its target. The loop looks at the top
  // folder alone, where kept.ply lies, and does not go into subfolders.
  for (const auto& entry : fs::directory_iterator(dir.dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}
