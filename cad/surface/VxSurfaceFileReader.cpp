/*
 * Reads a surface from text line by line. ReadStream empties the surface, splits each line into
 * tokens and hands them to the line rules of the format, its template argument, which add vertices
 * and faces directly to the reader. A refused line ends the reading and leaves what was added
 * before it. A file that cannot be opened gives an empty surface and the result true, so
 * m_bCouldOpen has to be looked at along with the result.
 */
#include "cad/surface/VxSurfaceFileReader.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <istream>
#include <string_view>
#include <vector>

#include "cad/surface/VxSurfaceTextLine.h"
#include "core/base/VxDifftime.h"

namespace {

// The fewest bytes a vertex line and a face line can take ("0 0 0\n" and "\n"
// plus one byte), so a count beyond the file's size reserves no more than the
// file can hold.
constexpr long long kMinVertexLine = 6;
constexpr long long kMinFaceLine = 2;

// The bytes left in the stream; 0 when it cannot tell.
long long RemainingBytes(std::istream& is) {
  const std::istream::pos_type here = is.tellg();
  if (here == std::istream::pos_type(-1) || !is.seekg(0, std::ios::end)) return 0;
  const std::istream::pos_type end = is.tellg();
  // Goes back to the starting position; otherwise the first line would be read from the end of the
  // stream.
  is.seekg(here);
  return end == std::istream::pos_type(-1) ? 0 : static_cast<long long>(end - here);
}

// An announced 1000000 vertices in a stream of 600 bytes reserve room for 100. A size of 0 gives
// 0, which the reserve methods ignore.
int Capped(int count, long long fileSize, long long bytesPerLine) {
  return static_cast<int>(std::min<long long>(count, fileSize / bytesPerLine));
}

// Whether text contains word, ignoring the case of ASCII letters.
bool ContainsNoCase(std::string_view text, std::string_view word) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::search(text.begin(), text.end(), word.begin(), word.end(),
                     [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

using Tokens = std::vector<std::string_view>;

}  // namespace

// Each extension is looked for anywhere in the path and the tests run in this order, so
// "ab.off.txt" is a point file. The first occurrence needs two characters before it: "ab.off"
// matches, "a.off" does not.
int GetSurfaceFileKind(const std::string& path) {
  const std::string lower = Lower(path);
  const auto at = [&](const char* ext) {
    const std::size_t pos = lower.find(ext);
    return pos != std::string::npos && pos >= 2;
  };
  if (at(".txt")) return VxSurfaceFilePoints;
  if (at(".tri")) return VxSurfaceFileTri;
  if (at(".off")) return VxSurfaceFileOff;
  if (at(".ply")) return VxSurfaceFilePly;
  return VxSurfaceFileNone;
}

// The line rules of OFF: each call takes one non-empty line; false makes the
// file invalid.
class VxSurfaceFileReader::OffLines {
 public:
  OffLines(VxSurface& surface, long long fileSize) : m_Surface(surface), m_FileSize(fileSize) {}

  // Goes through the stages in file order, with m_Vertices and m_Faces counting the lines still
  // due: after "4 2 0" come four vertex lines, then two face lines, and whatever follows is
  // accepted unread.
  bool Take(const Tokens& t) {
    switch (m_Stage) {
      case Stage::Magic: m_Stage = Stage::Counts; return t.size() == 1 && t[0] == "OFF";
      case Stage::Counts: return TakeCounts(t);
      case Stage::Vertices:
        if (t.size() < 3) return false;
        m_Surface.AddVertex(VxLeadingDouble(t[0]), VxLeadingDouble(t[1]), VxLeadingDouble(t[2]));
        if (--m_Vertices == 0) m_Stage = m_Faces > 0 ? Stage::Faces : Stage::Rest;
        return true;
      case Stage::Faces:
        if (!TakeFace(t)) return false;
        if (--m_Faces == 0) m_Stage = Stage::Rest;
        return true;
      case Stage::Rest: return true;
    }
    return false;
  }

 private:
  enum class Stage { Magic, Counts, Vertices, Faces, Rest };

  bool TakeCounts(const Tokens& t) {
    if (t.size() < 2) return false;
    m_Vertices = VxLeadingInt(t[0]);
    m_Faces = VxLeadingInt(t[1]);
    if (m_Vertices < 0 || m_Faces < 0) return false;
    m_Surface.ReserveVertices(Capped(m_Vertices, m_FileSize, kMinVertexLine));
    m_Surface.ReserveFaces(Capped(m_Faces, m_FileSize, kMinFaceLine));
    // A stage with a count of 0 must be skipped, because Take lowers the count before comparing it
    // with 0 and would otherwise step past it.
    m_Stage = m_Vertices > 0 ? Stage::Vertices : (m_Faces > 0 ? Stage::Faces : Stage::Rest);
    return true;
  }

  // "k i1 ... ik": k below the token count; further tokens are ignored.
  bool TakeFace(const Tokens& t) {
    const int k = VxLeadingInt(t[0]);
    // "3 0 1 2" has four tokens and passes, "3 0 1" is refused. A count of 0 passes and adds a
    // face without indices.
    if (k < 0 || static_cast<std::size_t>(k) >= t.size()) return false;
    m_Face.clear();
    for (int i = 1; i <= k; ++i) m_Face.push_back(VxLeadingInt(t[i]));
    m_Surface.AddFace(m_Face);
    return true;
  }

  VxSurface& m_Surface;
  long long m_FileSize;
  Stage m_Stage = Stage::Magic;
  int m_Vertices = 0;
  int m_Faces = 0;
  std::vector<int> m_Face;
};

// The line rules of the line-oriented format.
class VxSurfaceFileReader::PlyLines {
 public:
  PlyLines(VxSurface& surface, long long fileSize) : m_Surface(surface), m_FileSize(fileSize) {}

  bool Take(const Tokens& t) {
    // The two words are tested first because they begin with v and f themselves, and a line of
    // four or more tokens would otherwise be taken as data.
    if (ContainsNoCase(t[0], "vertices")) return Reserve(t, true);
    if (ContainsNoCase(t[0], "faces")) return Reserve(t, false);
    // Shorter lines are skipped whatever they begin with, so "f 1 2" adds no face; only longer
    // lines can be refused for their first letter.
    if (t.size() < 4) return true;
    switch (t[0][0]) {
      case 'v':
      case 'V': m_Surface.AddVertex(VxLeadingDouble(t[1]), VxLeadingDouble(t[2]), VxLeadingDouble(t[3])); return true;
      case 'f':
      case 'F':
        m_Face.clear();
        // Every token after the first is a corner: "f 1 2 3 4" adds the face {0, 1, 2, 3}.
        for (std::size_t i = 1; i < t.size(); ++i) m_Face.push_back(OneBased(VxLeadingInt(t[i])));
        m_Surface.AddFace(m_Face);
        return true;
      default: return false;
    }
  }

 private:
  // The file counts from 1; 0 becomes -1 and so names no vertex.
  static int OneBased(int index) noexcept { return index == INT_MIN ? INT_MIN : index - 1; }

  // The count is the last token of the line and only sizes the arrays; how many vertices and faces
  // there are depends on the "v" and "f" lines read.
  bool Reserve(const Tokens& t, bool vertices) {
    const int count = VxLeadingInt(t.back());
    if (count < 0) return false;
    if (vertices)
      m_Surface.ReserveVertices(Capped(count, m_FileSize, kMinVertexLine));
    else
      m_Surface.ReserveFaces(Capped(count, m_FileSize, kMinFaceLine));
    return true;
  }

  VxSurface& m_Surface;
  long long m_FileSize;
  std::vector<int> m_Face;
};

template <class Lines>
bool VxSurfaceFileReader::ReadStream(std::istream& is) {
  VxDifftime watch;
  Clear();
  Lines lines(*this, RemainingBytes(is));
  std::string line;
  Tokens tokens;
  bool valid = true;
  while (valid && VxReadTextLine(is, line)) {
    VxSplitTextLine(line, tokens);
    // A line without tokens ends the reading without making the file invalid. It also lets the
    // line rules use the first token unchecked.
    if (tokens.empty()) break;
    valid = lines.Take(tokens);
  }
  // "v" and "f" lines may come in any order, so indices are checked last.
  valid = valid && HasValidIndices();
  watch.Stop();
  m_ReadTime = watch.Value();
  return valid;
}

template <class Lines>
bool VxSurfaceFileReader::ReadFile(const std::string& path) {
  std::ifstream is;
  m_bCouldOpen = VxOpenTextFile(is, path);
  if (m_bCouldOpen) return ReadStream<Lines>(is);
  // Nothing of an earlier read may remain, neither the mesh nor its time.
  Clear();
  m_ReadTime = 0.0;
  return true;
}

bool VxSurfaceFileReader::ReadOffFile(const std::string& path) { return ReadFile<OffLines>(path); }

bool VxSurfaceFileReader::ReadPlyFile(const std::string& path) { return ReadFile<PlyLines>(path); }

bool VxSurfaceFileReader::ReadOffStream(std::istream& is) {
  // A stream from the caller counts as opened, which replaces the result of an earlier ReadFile.
  m_bCouldOpen = true;
  return ReadStream<OffLines>(is);
}

bool VxSurfaceFileReader::ReadPlyStream(std::istream& is) {
  m_bCouldOpen = true;
  return ReadStream<PlyLines>(is);
}
