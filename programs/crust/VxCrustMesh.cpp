/*
 * Reads and writes the mesh files and tidies the vertex list of a mesh. Both readers pull lines
 * through LineSource, which splits them into tokens and keeps the line number for error texts, and
 * turn tokens into numbers with the Parse helpers, which accept a token only as a whole. The two
 * vertex functions work in place: they build a table from old to new vertex numbers, close the
 * gaps in the list and then renumber the triangle corners.
 */
#include "programs/crust/VxCrustMesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <ostream>
#include <string_view>

#include "core/base/VxAtomicSave.h"

namespace {

// Lines of a text file with their numbers; a CR before the LF is dropped.
class LineSource {
 public:
  explicit LineSource(const std::string& path) : m_in(path, std::ios::binary) {}
  bool IsOpen() const { return m_in.is_open(); }
  // The next line that is neither blank nor (with comments) a "#" line.
  bool Next(bool comments) {
    while (std::getline(m_in, m_line)) {
      // Skipped lines are counted too, so the number in an error text is the one an editor shows.
      ++m_number;
      if (!m_line.empty() && m_line.back() == '\r') m_line.pop_back();
      Split();
      if (m_tokens.empty() || (comments && m_tokens.front().front() == '#')) continue;
      return true;
    }
    return false;
  }
  // The tokens are views into m_line: the next call of Next overwrites the text behind them, so
  // use or copy them before it.
  const std::vector<std::string_view>& Tokens() const { return m_tokens; }
  size_t Number() const { return m_number; }
  std::string At(const std::string& fault) const { return "line " + std::to_string(m_number) + ": " + fault; }

 private:
  void Split() {
    m_tokens.clear();
    const std::string_view text(m_line);
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
      const size_t start = i;
      while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
      if (i > start) m_tokens.push_back(text.substr(start, i - start));
    }
  }

  std::ifstream m_in;
  std::string m_line;
  std::vector<std::string_view> m_tokens;
  size_t m_number = 0;
};

// The whole token as a finite number (a leading "+" allowed).
bool ParseReal(std::string_view token, double& value) {
  // from_chars takes a leading minus but not a plus, so the plus is removed first.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  // Comparing end refuses "1.5x", where from_chars stops early without an error. The last test is
  // needed because from_chars also accepts "inf" and "nan".
  return ec == std::errc() && end == token.data() + token.size() && std::isfinite(value);
}

bool ParseCount(std::string_view token, long long& value) {
  // A number too large for long long comes back as an error in ec and is refused like any other
  // bad token.
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  return ec == std::errc() && end == token.data() + token.size();
}

bool ParsePoint(const std::vector<std::string_view>& tokens, VxCrustPoint& p) {
  return tokens.size() >= 3 && ParseReal(tokens[0], p[0]) && ParseReal(tokens[1], p[1]) && ParseReal(tokens[2], p[2]);
}

// A size that cannot be found counts as 0, so the caller then refuses every count above zero.
uintmax_t FileSize(const std::string& path) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

void AppendNumber(std::string& text, double value) {
  // The shortest form of a double takes at most 24 characters, so 32 are enough.
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, ec == std::errc() ? end : buffer);
}

}  // namespace

// On a fault, points keeps what was read before the bad line; callers must go by the result.
bool VxReadCrustVertexFile(const std::string& path, std::vector<VxCrustPoint>& points, std::string& error) {
  points.clear();
  LineSource lines(path);
  if (!lines.IsOpen()) {
    error = "cannot read " + path;
    return false;
  }
  // Comments are not skipped in this format: a line starting with "#" is reported as a fault.
  while (lines.Next(false)) {
    VxCrustPoint p;
    if (!ParsePoint(lines.Tokens(), p)) {
      error = lines.At("three numbers x y z expected");
      return false;
    }
    points.push_back(p);
  }
  return true;
}

bool VxReadCrustOff(const std::string& path, VxCrustMesh& mesh, std::string& error) {
  mesh = VxCrustMesh();
  LineSource lines(path);
  if (!lines.IsOpen()) {
    error = "cannot read " + path;
    return false;
  }
  // Next is tested first because the token list may be empty when it fails. A line number of 0
  // then means that not even one line was read; a file of blank lines gets the other text.
  if (!lines.Next(true) || lines.Tokens().front() != "OFF") {
    error = lines.Number() == 0 ? "the file is empty" : lines.At("\"OFF\" expected");
    return false;
  }
  // The counts on the header line or on the next one.
  std::vector<std::string_view> counts(lines.Tokens().begin() + 1, lines.Tokens().end());
  if (counts.empty()) {
    if (!lines.Next(true)) {
      error = "the file ends before the counts";
      return false;
    }
    counts = lines.Tokens();
  }
  long long vertexCount = 0, faceCount = 0;
  if (counts.size() < 2 || !ParseCount(counts[0], vertexCount) || !ParseCount(counts[1], faceCount) ||
      vertexCount < 0 || faceCount < 0) {
    error = lines.At("the vertex and face counts expected");
    return false;
  }
  // A vertex line takes at least 6 bytes ("0 0 0\n"), a face line 8.
  const uintmax_t size = FileSize(path);
  // Checked before the reserves below: a file of 60 bytes may announce at most 10 vertices and 7
  // faces. The limit on vertices also keeps each index within int32_t.
  if (static_cast<uintmax_t>(vertexCount) > size / 6 || static_cast<uintmax_t>(faceCount) > size / 8 ||
      vertexCount > INT32_MAX) {
    error = lines.At("the counts promise more than the file holds");
    return false;
  }
  mesh.vertices.reserve(static_cast<size_t>(vertexCount));
  mesh.triangles.reserve(static_cast<size_t>(faceCount));
  for (long long i = 0; i < vertexCount; ++i) {
    VxCrustPoint p;
    if (!lines.Next(true)) {
      error = "the file ends after " + std::to_string(i) + " of " + std::to_string(vertexCount) + " vertices";
      return false;
    }
    if (!ParsePoint(lines.Tokens(), p)) {
      error = lines.At("three finite numbers x y z expected");
      return false;
    }
    mesh.vertices.push_back(p);
  }
  for (long long i = 0; i < faceCount; ++i) {
    if (!lines.Next(true)) {
      error = "the file ends after " + std::to_string(i) + " of " + std::to_string(faceCount) + " faces";
      return false;
    }
    const std::vector<std::string_view>& tokens = lines.Tokens();
    long long corners = 0;
    // The count itself is a token, hence the 1: "3 0 1 2" has four tokens for three corners.
    // Tokens after the corners are ignored.
    if (!ParseCount(tokens[0], corners) || corners < 0 || static_cast<size_t>(corners) + 1 > tokens.size()) {
      error = lines.At("a corner count and that many corners expected");
      return false;
    }
    std::vector<int32_t> face;
    for (long long k = 1; k <= corners; ++k) {
      long long index = 0;
      if (!ParseCount(tokens[static_cast<size_t>(k)], index) || index < 0 || index >= vertexCount) {
        error = lines.At("corner " + std::string(tokens[static_cast<size_t>(k)]) + " is not a vertex");
        return false;
      }
      face.push_back(static_cast<int32_t>(index));
    }
    // Corners 0 1 2 3 4 give (0,1,2), (0,2,3) and (0,3,4), all turning the same way as the face.
    // Writing k + 1 < size instead of k < size - 1 matters for an empty face, where the unsigned
    // subtraction would wrap around.
    for (size_t k = 1; k + 1 < face.size(); ++k) mesh.triangles.push_back({face[0], face[k], face[k + 1]});
  }
  return true;
}

bool VxWriteCrustOff(const std::string& path, const VxCrustMesh& mesh, std::string& error) {
  const bool written = VxSaveFileAtomic(path, [&](std::ostream& out) {
    std::string text =
        "OFF\n" + std::to_string(mesh.vertices.size()) + " " + std::to_string(mesh.triangles.size()) + " 0\n";
    for (const VxCrustPoint& p : mesh.vertices) {
      AppendNumber(text, p[0]);
      text += ' ';
      AppendNumber(text, p[1]);
      text += ' ';
      AppendNumber(text, p[2]);
      text += '\n';
      // Text is handed on in pieces of about 64 KB, so memory stays small however large the mesh
      // is.
      if (text.size() > (1u << 16)) {
        out << text;
        text.clear();
      }
    }
    for (const VxCrustTriangle& t : mesh.triangles) {
      text += "3 " + std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]) + "\n";
      if (text.size() > (1u << 16)) {
        out << text;
        text.clear();
      }
    }
    out << text;
    // A failed write leaves the stream in its error state, so one test at the end covers all the
    // pieces.
    return static_cast<bool>(out);
  });
  if (!written) error = "cannot write " + path;
  return written;
}

// Corners must be valid indexes into vertices, as they are used unchecked.
size_t VxDropUnusedVertices(VxCrustMesh& mesh) {
  // -1 stands for unused and 0 for used; the loop below replaces each 0 by the final number. With
  // four vertices and number 1 unused the table ends as 0, -1, 1, 2.
  std::vector<int32_t> newIndex(mesh.vertices.size(), -1);
  for (const VxCrustTriangle& t : mesh.triangles)
    for (int32_t c : t) newIndex[static_cast<size_t>(c)] = 0;
  int32_t next = 0;
  for (size_t i = 0; i < mesh.vertices.size(); ++i)
    if (newIndex[i] == 0) {
      newIndex[i] = next;
      // next never runs ahead of i, so a vertex is overwritten only after it has been moved or
      // found unused.
      mesh.vertices[static_cast<size_t>(next++)] = mesh.vertices[i];
    }
  const size_t dropped = mesh.vertices.size() - static_cast<size_t>(next);
  mesh.vertices.resize(static_cast<size_t>(next));
  // Every corner was marked above, so no -1 can get into a triangle.
  for (VxCrustTriangle& t : mesh.triangles)
    for (int32_t& c : t) c = newIndex[static_cast<size_t>(c)];
  return dropped;
}

size_t VxMergeEqualVertices(VxCrustMesh& mesh) {
  std::vector<int32_t> order(mesh.vertices.size());
  std::iota(order.begin(), order.end(), 0);
  // Equal points next to each other, the first of each group first.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    // Compares x, then y, then z. The stable sort keeps equal points in index order, which puts
    // the lowest index at the front of its group.
    return mesh.vertices[static_cast<size_t>(a)] < mesh.vertices[static_cast<size_t>(b)];
  });
  std::vector<int32_t> keep(mesh.vertices.size());
  std::iota(keep.begin(), keep.end(), 0);
  for (size_t i = 1; i < order.size(); ++i) {
    const auto a = static_cast<size_t>(order[i - 1]), b = static_cast<size_t>(order[i]);
    // keep[a] already names the first of the group, so the whole run gets it: equal points 2, 5
    // and 7 all map to 2. Only exact equality counts, though 0.0 and -0.0 are equal.
    if (mesh.vertices[a] == mesh.vertices[b]) keep[b] = keep[a];
  }
  // The corners now name the first of each group by its old number; the last loop changes these to
  // the numbers after closing the gaps.
  for (VxCrustTriangle& t : mesh.triangles)
    for (int32_t& c : t) c = keep[static_cast<size_t>(c)];
  // The merged ones are now unused unless they were the first of their group.
  std::vector<bool> merged(mesh.vertices.size(), false);
  size_t count = 0;
  for (size_t i = 0; i < keep.size(); ++i)
    if (keep[i] != static_cast<int32_t>(i)) {
      merged[i] = true;
      ++count;
    }
  // Without a merge, keep maps each vertex to itself, so the mesh is still as it came in.
  if (count == 0) return 0;
  std::vector<int32_t> newIndex(mesh.vertices.size(), -1);
  int32_t next = 0;
  for (size_t i = 0; i < mesh.vertices.size(); ++i)
    if (!merged[i]) {
      newIndex[i] = next;
      mesh.vertices[static_cast<size_t>(next++)] = mesh.vertices[i];
    }
  mesh.vertices.resize(static_cast<size_t>(next));
  // Corners were moved to the vertices that stay, so none meets a -1 here. A triangle whose
  // corners were merged now repeats a corner and is left in the list.
  for (VxCrustTriangle& t : mesh.triangles)
    for (int32_t& c : t) c = newIndex[static_cast<size_t>(c)];
  return count;
}
