// Broken PLY files: every fault is refused with one log line, the mesh stays
// as it was, and no count from the file reserves memory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compute/mesh/tests/MeshTestSupport.h"

using namespace meshtest;

namespace {

// Feeds damaged PLY files to ReadPlyFile and checks how it refuses them. One test runs a table of
// single faults, reads each into a mesh that already holds data, and then checks the mesh, the log
// line and the largest allocation. The other cuts two valid files at each length and flips bits in
// each byte, and checks that a read which still succeeds gives a consistent mesh. The allocation
// limit of 1 MiB lies far below what the largest counts claimed in the files would need.
constexpr size_t kSmallAllocation = 1 << 20;

// Declares two vertices of 12 bytes, which match the 24 bytes of TwoVertices. It has no
// end_header, so face lines can be added after it.
const char kXyz[] = "element vertex 2\nproperty float x\nproperty float y\nproperty float z\n";

// The elements text has to end with a newline, or end_header would join its last line.
std::string Binary(const std::string& elements, const std::string& body) {
  return "ply\nformat binary_little_endian 1.0\n" + elements + "end_header\n" + body;
}

std::string Ascii(const std::string& elements, const std::string& body) {
  return "ply\nformat ascii 1.0\n" + elements + "end_header\n" + body;
}

std::string TwoVertices() {
  Bytes b;
  b << 0.0f << 0.0f << 0.0f << 1.0f << 0.0f << 0.0f;
  return b.text;
}

// A mesh whose state a failed read must not touch.
VxMesh Prefilled() {
  VxMesh mesh;
  mesh.SetName("before.ply");
  mesh.m_vertices = {VxMeshVertex{1, 2, 3, 4, 5, 6, 7}};
  mesh.m_comments = {"keep"};
  mesh.m_coordOffset = {1, 2, 3};
  mesh.m_changeCount = 5;
  // Runs after the vertex and the offset are set, because the box is in world coordinates: z 3
  // plus offset 3 gives the minimum 6 that ExpectUnchanged looks for.
  mesh.SetCenterAndBoundingBox();
  return mesh;
}

void ExpectUnchanged(const VxMesh& mesh, const std::string& what) {
  EXPECT_EQ(std::string(mesh.GetName().chars()), "before.ply") << what;
  // ASSERT leaves this helper on a wrong count, so vertex 0 is not read from an empty list.
  ASSERT_EQ(mesh.m_vertices.size(), 1u) << what;
  EXPECT_EQ(mesh.m_vertices[0].z, 3.0f) << what;
  EXPECT_TRUE(mesh.m_triangles.empty()) << what;
  EXPECT_EQ(Comments(mesh), std::vector<std::string>{"keep"}) << what;
  EXPECT_EQ(mesh.m_coordOffset.z, 3.0) << what;
  EXPECT_EQ(mesh.m_changeCount, 5) << what;
  EXPECT_EQ(mesh.m_boundingBox.Zmin(), 6.0) << what;
}

}  // namespace

TEST(MeshPlyMalformed, EachFaultIsRefused) {
  TempFolder dir;
  Bytes listBody;
  // The count fits a uint32, but a single index follows it. Read as a signed number it would be
  // negative and meet a different fault.
  listBody << uint32_t(4000000000u) << int32_t(0);
  Bytes negativeList;
  negativeList << int32_t(-1);
  Bytes cutFlags;
  // The list is complete; the file stops after two of the four bytes of the flags property behind
  // it.
  cutFlags << uint8_t(3) << int32_t(0) << int32_t(1) << int32_t(1) << uint16_t(0);
  const std::string face = "element face 1\nproperty list uchar int vertex_indices\n";

  struct Case {
    const char* what;
    std::string file;
    const char* fault;
  };
  // The third member is a part of the expected message. The ASCII body cut short has 24 characters
  // but four of its six numbers, so it has to pass the count check and fail later, while numbers
  // are read. The over-long line has 8 + 4090 = 4098 characters.
  const Case cases[] = {
      {"unknown type", Binary("element vertex 2\nproperty flot x\n", TwoVertices()), "unknown type name \"flot\""},
      {"unknown list type",
       Binary(std::string(kXyz) + "element face 1\nproperty list uchar integer vertex_indices\n", TwoVertices()),
       "unknown type name \"integer\""},
      {"negative count", Binary("element vertex -3\nproperty float x\n", ""), "negative element count"},
      {"count not a number", Binary("element vertex 1e3\nproperty float x\n", ""), "malformed element count"},
      {"binary count beyond the file", Binary("element vertex 1000000000\nproperty float x\n", TwoVertices()),
       "more than the file holds"},
      {"ascii count beyond the file", Ascii("element vertex 100000000\nproperty float x\n", "1 2 3\n"),
       "more than the file holds"},
      {"binary list beyond the file",
       Binary(std::string(kXyz) + "element face 1\nproperty list uint int vertex_indices\n",
              TwoVertices() + listBody.text),
       "a list is longer than the rest of the file"},
      {"ascii list beyond the file", Ascii(std::string(kXyz) + face, "0 0 0\n1 0 0\n3000000 0 1 1\n"),
       "a list is longer than the rest of the file"},
      {"negative binary list size",
       Binary(std::string(kXyz) + "element face 1\nproperty list int int vertex_indices\n",
              TwoVertices() + negativeList.text),
       "negative list size"},
      {"NaN ascii list size", Ascii(std::string(kXyz) + face, "0 0 0\n1 0 0\nnan 0 1 1\n"), "negative list size"},
      {"binary body cut short",
       Binary(std::string(kXyz) + face + "property int flags\n", TwoVertices() + cutFlags.text), "the file ends"},
      {"ascii body cut short", Ascii(kXyz, "0     0     0\n1         "), "the file ends"},
      {"malformed ascii number", Ascii(kXyz, "0 0 0\n1 0,5 0\n"), "malformed number \"0,5\""},
      {"no end_header", "ply\nformat ascii 1.0\nelement vertex 0\n", "no \"end_header\""},
      {"over-long header line", "ply\nformat ascii 1.0\ncomment " + std::string(4090, 'c') + "\nend_header\n",
       "longer than 4094 characters"},
      {"not a PLY file", "plyx\nformat ascii 1.0\nend_header\n", "not a PLY file"},
      {"format line with two words", "ply\nformat ascii\nend_header\n", "malformed format line"},
      {"unknown format", "ply\nformat binary 1.0\nend_header\n", "unknown format \"binary\""},
      {"no format line", "ply\nend_header\n", "no format line"},
      {"property before any element", "ply\nformat ascii 1.0\nproperty float x\nend_header\n",
       "property before any element"},
      {"empty file", "", "the file is empty"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Path("broken.ply");
    WriteFile(path, c.file);
    VxMesh mesh = Prefilled();
    CaptureLog log;
    // Reset after the file is written and the mesh filled, so that their allocations do not count
    // towards the limit.
    ResetLargestAllocation();
    EXPECT_EQ(mesh.ReadPlyFile(Wide(path).c_str()), 0) << c.what;
    EXPECT_LT(LargestAllocation(), kSmallAllocation) << c.what;
    ExpectUnchanged(mesh, c.what);
    // One line at level 2 that names the file and the fault.
    const std::string head = "2:PLY file " + path + " could not be read: ";
    // rfind with position 0 can match at the start alone, which makes this a test for a prefix.
    EXPECT_EQ(log.all.rfind(head, 0), 0u) << c.what << ": " << log.all;
    // The search begins behind the prefix, so the path cannot supply the match.
    EXPECT_NE(log.all.find(c.fault, head.size()), std::string::npos) << c.what << ": " << log.all;
    // The first newline is also the last character, hence exactly one line.
    EXPECT_EQ(log.all.find('\n'), log.all.size() - 1) << c.what << ": " << log.all;
  }

  // A line of exactly 4094 characters (with CRLF) is still read.
  VxMesh mesh;
  WriteFile(dir.Path("long.ply"),
            "ply\r\nformat ascii 1.0\r\ncomment " + std::string(4086, 'c') + "\r\nend_header\r\n");
  EXPECT_EQ(mesh.ReadPlyFile(Wide(dir.Path("long.ply")).c_str()), 1);
  // The limit counts 8 + 4086 = 4094 characters without the CR. The comment has one more than its
  // 4086 letters because the CR is kept as a trailing blank.
  EXPECT_EQ(mesh.m_comments[0].length(), 4087u);

  CaptureLog log;
  VxMesh missing = Prefilled();
  EXPECT_EQ(missing.ReadPlyFile(Wide(dir.Path("none.ply")).c_str()), 0);
  ExpectUnchanged(missing, "missing file");
  EXPECT_TRUE(log.Has("could not be read: the file cannot be opened")) << log.all;
}

TEST(MeshPlyMalformed, CutAndFlippedFilesNeverCrash) {
  TempFolder dir;
  VxMesh source = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 1}}, {{0, 1, 2}, {0, 2, 3}, {2, 3, 4}},
                           {10, 20, 30});
  // Adds the text and the offset as two comments, so that the cuts and flips also hit those header
  // lines.
  source.MakeOffsetComment("two comments");
  const std::string binaryPath = dir.Path("source.ply");
  ASSERT_EQ(source.WritePlyFile(Wide(binaryPath).c_str()), 1);
  const std::string binary = Slurp(binaryPath);
  const std::string ascii = Ascii(
      "comment offset 1 2 3\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
      "property uchar red\nelement face 2\nproperty list uchar int vertex_indices\n",
      "0 0 0 9\n1 0 0 9\n1 1 0 9\n0 1 0 9\n3 0 1 2\n4 0 2 3 1\n");

  const std::string path = dir.Path("damaged.ply");
  // mustFail is for damage that cannot leave a valid file. Without it both results are accepted,
  // but each has its conditions: a failed read leaves the new mesh empty, and a successful one has
  // a normal for each triangle and corner indices inside the vertex list.
  auto check = [&](const std::string& bytes, bool mustFail, const std::string& what) {
    WriteFile(path, bytes);
    VxMesh mesh;
    CaptureLog quiet;
    ResetLargestAllocation();
    const int ok = mesh.ReadPlyFile(Wide(path).c_str());
    EXPECT_LT(LargestAllocation(), kSmallAllocation) << what;
    if (mustFail) {
      EXPECT_EQ(ok, 0) << what;
    }
    if (!ok) {
      EXPECT_TRUE(mesh.m_vertices.empty() && mesh.m_comments.empty() && mesh.GetName().empty()) << what;
      return;
    }
    EXPECT_EQ(mesh.m_normals.size(), mesh.m_triangles.size()) << what;
    for (const VxMeshTriangle& t : mesh.m_triangles)
      for (int32_t v : {t.vertexA, t.vertexB, t.vertexC})
        EXPECT_TRUE(v >= 0 && static_cast<size_t>(v) < mesh.m_vertices.size()) << what;
  };
  // Pointers rather than copies, so that the comparison with &binary below can tell which file is
  // being cut.
  for (const std::string* file : {&binary, &ascii}) {
    // Every cut of the binary file is refused; a cut ASCII file may
    // still end on a whole number.
    for (size_t cut = 0; cut < file->size(); ++cut)
      check(file->substr(0, cut), file == &binary, "cut at " + std::to_string(cut));
    for (size_t i = 0; i < file->size(); ++i) {
      // 0xFF inverts the byte, 0x01 changes its lowest bit and 0x80 its highest: '3' (0x33)
      // becomes 0xCC, '2' and 0xB3. A flipped coordinate can still make a valid file, hence no
      // demand for failure.
      for (unsigned char flip : {0xFF, 0x01, 0x80}) {
        std::string damaged = *file;
        damaged[i] = static_cast<char>(damaged[i] ^ flip);
        check(damaged, false, "byte " + std::to_string(i) + " flipped with " + std::to_string(flip));
      }
    }
  }
}
