// Surface files: OFF, the line-oriented format, point files, file kinds.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/surface/VxPointFile.h"
#include "cad/surface/VxSurfaceFileReader.h"
#include "cad/surface/tests/SurfaceTestSupport.h"

namespace {

// Tests the readers that turn text into a surface or a list of points, mostly with small files
// typed in the test. Read picks the parser for a Format and feeds it from memory, so the tables
// need no disk; the tests about opening files use a ScratchFolder. A reader is itself the surface
// it fills: after a successful read the tests ask it for vertices, faces and indices. The last
// tests cover choosing a file kind from a path and the point file reader with its messages.
enum class Format { Off, Ply };

// Counts are compared just for rows with valid set, so rejected rows carry 0 and 0. In a row that
// expects faces, the last one must be the triangle 0, 1, 2.
struct FileCase {
  const char* name;
  Format format;
  const char* text;
  bool valid;
  int vertices;
  int faces;
};

// Copies the index range into a vector, so that EXPECT_EQ can compare and print it.
std::vector<int> Face(const VxSurface& s, int f) {
  const auto face = s.GetFace(f);
  return {face.begin(), face.end()};
}

// The stream is built from a std::string, so embedded zero bytes reach the parser instead of
// ending the text. The result tells whether the content was valid.
bool Read(VxSurfaceFileReader& reader, Format format, const std::string& text) {
  std::istringstream is(text);
  return format == Format::Off ? reader.ReadOffStream(is) : reader.ReadPlyStream(is);
}

// Ends with a line feed, so that a row can append its face lines directly.
const char* const kTriangleVertices = "0 0 0\n1 0 0\n0 1 0\n";

}  // namespace

TEST(VxSurfaceFileReader, Table) {
  const std::string v = kTriangleVertices;
  // In OFF, a face line must hold more tokens than its leading k: "3 0 1" has three, so the cut
  // file is rejected, while a surplus token is ignored. In the line-oriented format, lines below
  // four tokens are skipped, which is why "f 1 2" costs a face but not the file. Its indices start
  // at 1 and are stored from 0, and they can be checked against the vertices no earlier than the
  // end, since faces may come first. In both formats a blank line ends the reading, and a stated
  // count beyond the lines present does no harm.
  const std::vector<std::pair<FileCase, std::string>> cases = {
      {{"OFF plain", Format::Off, nullptr, true, 3, 1}, "OFF\n3 1 0\n" + v + "3 0 1 2\n"},
      {{"OFF CR LF", Format::Off, nullptr, true, 3, 1}, "OFF\r\n3 1 0\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n3 0 1 2\r\n"},
      {{"OFF with a second token", Format::Off, nullptr, false, 0, 0}, "OFF 3\n3 1 0\n" + v + "3 0 1 2\n"},
      {{"off in lower case", Format::Off, nullptr, false, 0, 0}, "off\n3 1 0\n" + v + "3 0 1 2\n"},
      {{"OFF comment line", Format::Off, nullptr, false, 0, 0}, "OFF\n3 1 0\n# c\n" + v + "3 0 1 2\n"},
      {{"OFF one count", Format::Off, nullptr, false, 0, 0}, "OFF\n3\n" + v},
      {{"OFF vertex of two tokens", Format::Off, nullptr, false, 0, 0}, "OFF\n3 1 0\n0 0 0\n1 0\n0 1 0\n3 0 1 2\n"},
      {{"OFF extra tokens", Format::Off, nullptr, true, 3, 1}, "OFF\n3 1 0\n0 0 0 9\n1 0 0\n0 1 0\n3 0 1 2 7\n"},
      {{"OFF k not below the token count", Format::Off, nullptr, false, 0, 0}, "OFF\n3 1 0\n" + v + "4 0 1 2\n"},
      {{"OFF negative k", Format::Off, nullptr, false, 0, 0}, "OFF\n3 1 0\n" + v + "-1 0 1 2\n"},
      {{"OFF blank line ends", Format::Off, nullptr, true, 3, 0}, "OFF\n3 1 0\n" + v + "\n3 0 1 2\n"},
      {{"OFF blanks only end", Format::Off, nullptr, true, 3, 0}, "OFF\n3 1 0\n" + v + " \t \n3 0 1 2\n"},
      {{"OFF later lines ignored", Format::Off, nullptr, true, 3, 1}, "OFF\n3 1 0\n" + v + "3 0 1 2\ng h\n"},
      {{"OFF empty face", Format::Off, nullptr, true, 3, 2}, "OFF\n3 2 0\n" + v + "0\n3 0 1 2\n"},
      {{"OFF empty file", Format::Off, nullptr, true, 0, 0}, ""},
      // Broken files: indices, counts, truncation.
      {{"OFF index beyond the vertices", Format::Off, nullptr, false, 0, 0}, "OFF\n3 1 0\n" + v + "3 0 1 3\n"},
      {{"OFF negative index", Format::Off, nullptr, false, 0, 0}, "OFF\n3 1 0\n" + v + "3 0 -1 2\n"},
      {{"OFF huge index", Format::Off, nullptr, false, 0, 0}, "OFF\n3 1 0\n" + v + "3 0 1 99999999999999\n"},
      {{"OFF negative vertex count", Format::Off, nullptr, false, 0, 0}, "OFF\n-3 1 0\n" + v + "3 0 1 2\n"},
      {{"OFF negative face count", Format::Off, nullptr, false, 0, 0}, "OFF\n3 -1 0\n" + v + "3 0 1 2\n"},
      {{"OFF huge counts", Format::Off, nullptr, true, 3, 1}, "OFF\n3 2147483647 0\n" + v + "3 0 1 2\n"},
      {{"OFF huger counts", Format::Off, nullptr, true, 3, 0}, "OFF\n99999999999999 99999999999999 0\n" + v},
      {{"OFF cut in a vertex", Format::Off, nullptr, false, 0, 0}, "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1"},
      {{"OFF cut in a face", Format::Off, nullptr, false, 0, 0}, "OFF\n3 1 0\n" + v + "3 0 1"},
      {{"OFF cut after the vertices", Format::Off, nullptr, true, 3, 0}, "OFF\n3 1 0\n" + v},
      // The line-oriented format.
      {{"PLY plain", Format::Ply, nullptr, true, 3, 1}, "Vertices: 3\nFaces: 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
      {{"PLY faces first", Format::Ply, nullptr, true, 3, 1}, "f 1 2 3\nV 0 0 0\nv 1 0 0\nv 0 1 0\n"},
      {{"PLY short lines ignored", Format::Ply, nullptr, true, 3, 1},
       "# a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\nF 1 2 3\nv 1 2\n"},
      {{"PLY other letter", Format::Ply, nullptr, false, 0, 0}, "v 0 0 0\nv 1 0 0\nv 0 1 0\ng 1 2 3\n"},
      {{"PLY comment of four tokens", Format::Ply, nullptr, false, 0, 0}, "# made by hand\nv 0 0 0\n"},
      {{"PLY blank line ends", Format::Ply, nullptr, true, 3, 0}, "v 0 0 0\nv 1 0 0\nv 0 1 0\n\nf 1 2 3\n"},
      {{"PLY index 0", Format::Ply, nullptr, false, 0, 0}, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n"},
      {{"PLY index beyond", Format::Ply, nullptr, false, 0, 0}, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n"},
      {{"PLY negative count", Format::Ply, nullptr, false, 0, 0}, "Vertices: -3\nv 0 0 0\n"},
      {{"PLY huge counts", Format::Ply, nullptr, true, 3, 1},
       "vertices 2147483647\nfaces 99999999999\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
      {{"PLY cut in a face", Format::Ply, nullptr, true, 3, 0}, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2"},
      {{"PLY cut in an index", Format::Ply, nullptr, false, 0, 0}, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3 -"},
  };
  for (const auto& [c, text] : cases) {
    VxSurfaceFileReader reader;
    const bool valid = Read(reader, c.format, text);
    EXPECT_EQ(valid, c.valid) << c.name;
    // Stays true for rejected text too: it reports on opening, not on content.
    EXPECT_TRUE(reader.CouldOpen()) << c.name;
    if (valid) {
      EXPECT_EQ(reader.GetVertexCount(), c.vertices) << c.name;
      EXPECT_EQ(reader.GetFaceCount(), c.faces) << c.name;
      if (c.faces > 0) {
        // The last face is looked at, not the first, because the "OFF empty face" row puts a face
        // without indices in front of the triangle.
        EXPECT_EQ(Face(reader, reader.GetFaceCount() - 1), (std::vector<int>{0, 1, 2})) << c.name;
      }
    }
  }
}

TEST(VxSurfaceFileReader, NumbersAndFaces) {
  ScratchFolder folder;
  VxSurfaceFileReader reader;
  // Numbers are read as far as they make sense: "1.5abc" gives 1.5, "1e" gives 1, and "x" and
  // "nan" give 0 instead of an error.
  ASSERT_TRUE(reader.ReadOffFile(folder.Write("a.off",
                                              "OFF\n3 1 0\n1.5abc -2e3 +.25\nx nan 1e\n"
                                              "2600000.125 1200000.5 -0\n4.0 2 1 0 2\n")));
  ASSERT_EQ(reader.GetVertexCount(), 3);
  EXPECT_EQ(reader.GetVertex(0).x, 1.5);
  EXPECT_EQ(reader.GetVertex(0).y, -2000.0);
  EXPECT_EQ(reader.GetVertex(0).z, 0.25);
  EXPECT_EQ(reader.GetVertex(1).x, 0.0);
  EXPECT_EQ(reader.GetVertex(1).y, 0.0);
  EXPECT_EQ(reader.GetVertex(1).z, 1.0);
  // 0.125 is a binary fraction, so the exact comparison holds even at this size.
  EXPECT_EQ(reader.GetVertex(2).x, 2600000.125);
  EXPECT_EQ(Face(reader, 0), (std::vector<int>{2, 1, 0, 2}));  // "4.0" reads 4

  // A fresh read empties the surface first.
  ASSERT_TRUE(reader.ReadPlyFile(folder.Write("a.ply", "v 1 2 3\nf 1 1 1 1 1\n")));
  // The three vertices of the OFF file are gone. The face may name one vertex five times; repeated
  // indices are not an error.
  EXPECT_EQ(reader.GetVertexCount(), 1);
  EXPECT_EQ(Face(reader, 0), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST(VxSurfaceFileReader, UnopenableFileReadsEmpty) {
  ScratchFolder folder;
  VxSurfaceFileReader reader;
  // An unopenable file still returns true and leaves an empty surface, so a caller has to ask
  // CouldOpen to tell it from an empty file.
  EXPECT_TRUE(reader.ReadOffFile(folder.File("missing.off")));
  EXPECT_FALSE(reader.CouldOpen());
  EXPECT_EQ(reader.GetVertexCount(), 0);
  // On some platforms a folder opens like a file and fails at the first read, so this is a case of
  // its own.
  EXPECT_TRUE(reader.ReadPlyFile(folder.File("")));  // the folder itself
  EXPECT_FALSE(reader.CouldOpen());
}

// Every prefix of valid files and every byte replaced by a few others reads
// without a crash, and whatever reads as valid holds good indices.
TEST(VxSurfaceFileReader, TruncatedAndFlippedFiles) {
  const std::vector<std::pair<Format, std::string>> files = {
      {Format::Off, "OFF\n4 2 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0.5\n3 0 1 2\n4 0 1 2 3\n"},
      {Format::Ply, "Vertices: 4\nFaces: 2\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0.5\nf 1 2 3\nf 1 2 3 4\n"},
  };
  // Rejection is a fine outcome here. What matters is that an accepted surface can be walked: with
  // four vertices, "3 0 1 2" flipped to "3 0 1 9" must not pass as valid.
  const auto check = [&](Format format, const std::string& text) {
    VxSurfaceFileReader reader;
    const bool valid = Read(reader, format, text);
    if (valid) {
      EXPECT_TRUE(reader.HasValidIndices()) << text;
      std::vector<VxPoint3d> points;
      for (int f = 0; f < reader.GetFaceCount(); ++f) EXPECT_TRUE(reader.GetFacePoints(points, f)) << text;
    }
  };
  for (const auto& [format, text] : files) {
    // n runs from the empty text up to and including the whole file.
    for (std::size_t n = 0; n <= text.size(); ++n) check(format, text.substr(0, n));
    for (std::size_t i = 0; i < text.size(); ++i)
      for (const char c : {'\n', ' ', '-', '9', 'x', '\0', '\r'}) {
        // A fresh copy for every flip, so exactly one byte differs from the valid file.
        std::string flipped = text;
        flipped[i] = c;
        check(format, flipped);
      }
  }
}

TEST(GetSurfaceFileKind, Table) {
  // Case is ignored, and the final extension does not always decide: "a.txt.off" is a point file
  // and "a.tri.ply" a tri file. A change that looks at the last dot alone would break these rows.
  const std::vector<std::pair<std::string, int>> cases = {
      {"C:\\data\\a.txt.off", VxSurfaceFilePoints},
      {"C:\\DATA\\A.OFF", VxSurfaceFileOff},
      {"/home/u/scan.Tri", VxSurfaceFileTri},
      {"/home/u/mesh.PLY", VxSurfaceFilePly},
      {"/home/u/points.txt", VxSurfaceFilePoints},
      {"/home/u/a.tri.ply", VxSurfaceFileTri},
      {"/home/u/drawing.dwg", VxSurfaceFileNone},
      {"ab.off", VxSurfaceFileOff},
      {"", VxSurfaceFileNone},
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(GetSurfaceFileKind(path), kind) << path;
}

TEST(VxReadPointFile, PointsAndMessages) {
  ScratchFolder folder;
  const std::string path = folder.Write("p.txt", "1 2\n1 2 3 4\n\n5\t6  7\r\n");
  MessageLog log;
  std::vector<VxPoint3d> points;
  EXPECT_EQ(VxReadPointFile(
                path, [&](const VxPoint3d& p) { points.push_back(p); }, &log),
            2);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].Distance(VxPoint3d(1, 2, 3)), 0.0);
  EXPECT_EQ(points[1].Distance(VxPoint3d(5, 6, 7)), 0.0);
  EXPECT_EQ(log.Ids(), (std::vector<int>{7093, 7093, 7094}));
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{"Fehler in Zeile 1\n", "Fehler in Zeile 3\n", "Anzahl Punkte: 2\n"}));

  MessageLog quiet;
  // The final false suppresses the closing count (7094), while the errors per line are still
  // reported.
  EXPECT_EQ(VxReadPointFile(
                path, [](const VxPoint3d&) {}, &quiet, false),
            2);
  EXPECT_EQ(quiet.Ids(), (std::vector<int>{7093, 7093}));

  MessageLog missing;
  const std::string gone = folder.File("gone.txt");
  // -1 sets an unreadable file apart from one with 0 points, and no count follows the message.
  EXPECT_EQ(VxReadPointFile(
                gone, [](const VxPoint3d&) {}, &missing),
            -1);
  EXPECT_EQ(missing.Texts(), std::vector<std::string>{"Kann Datei " + gone + " nicht lesen\n"});
  EXPECT_EQ(missing.Ids(), std::vector<int>{7095});
}
