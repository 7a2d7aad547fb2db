/*
 * Turns the text form of a solid's body into short record strings and back, and prepares the
 * checksum text and the reduced mesh that go with it. solidRecordPieces escapes and cuts;
 * solidRecordText joins and unescapes, and refuses an escape it does not know. The two must change
 * together, since each escape written by one has to be read by the other.
 */
#include "cadhost/dxf/SolidRecord.h"

#include <algorithm>
#include <cstdio>

#include "cadhost/solid/SolidForms.h"

namespace cadhost::dxf {

std::vector<std::string> solidRecordPieces(std::string_view bodyText) {
  std::string line;
  // A sixteenth more than the body leaves room for some escapes; a text with more of them just
  // makes the string grow.
  line.reserve(bodyText.size() + bodyText.size() / 16);
  for (std::size_t i = 0; i < bodyText.size(); ++i) {
    const char c = bodyText[i];
    if (c == ' ' && (i == 0 || i + 1 == bodyText.size()))
      line += "\\s";  // no blank at either end
    else if (c == '\\')
      line += "\\\\";
    else if (c == '\n')
      line += "\\n";
    else if (c == '\r')
      line += "\\r";
    else
      line += c;
  }
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t end = std::min(line.size(), at + kSolidRecordPiece);
    // A cut is moved back off blanks: if line[250] is a blank and line[248] and line[249] are not,
    // the piece ends after 249 characters and the next one starts with line[249].
    if (end < line.size()) {
      // Back to a place between two characters that are not blanks.
      std::size_t cut = end;
      while (cut > at + 1 && (line[cut - 1] == ' ' || line[cut] == ' ')) --cut;
      if (cut > at + 1) end = cut;
    }
    pieces.push_back(line.substr(at, end - at));
    at = end;
  }
  return pieces;
}

bool solidRecordText(const std::vector<std::string>& pieces, std::string& bodyText) {
  bodyText.clear();
  // The state lives outside the loop over the pieces because a cut may fall between a backslash
  // and its letter.
  bool escaped = false;
  for (const std::string& piece : pieces)
    for (const char c : piece) {
      if (!escaped) {
        if (c == '\\')
          escaped = true;
        else
          bodyText += c;
        continue;
      }
      escaped = false;
      if (c == '\\')
        bodyText += '\\';
      else if (c == 'n')
        bodyText += '\n';
      else if (c == 'r')
        bodyText += '\r';
      else if (c == 's')
        bodyText += ' ';
      else
        return false;
    }
  // A text that ends in a lone backslash is refused as incomplete.
  return !escaped;
}

std::string checksumText(std::uint64_t checksum) {
  // Sixteen digits and the terminator need 17 characters; 255 becomes "00000000000000FF".
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(checksum));
  return buf;
}

SolidMesh shownMesh(const SolidMesh& mesh, std::size_t limit) {
  if (mesh.vertices.size() <= limit && mesh.triangles.size() <= limit) return mesh;
  SolidMesh shown;
  // Keeping the vertices from the front leaves their indices valid, so the triangles need no
  // renumbering.
  const std::size_t vertices = std::min(mesh.vertices.size(), limit);
  shown.vertices.assign(mesh.vertices.begin(), mesh.vertices.begin() + static_cast<std::ptrdiff_t>(vertices));
  for (std::size_t t = 0; t < mesh.triangles.size() && shown.triangles.size() < limit; ++t) {
    const std::array<int, 3>& tri = mesh.triangles[t];
    // With 4 vertices kept, triangle {1, 2, 3} stays and {0, 2, 4} is dropped.
    if (static_cast<std::size_t>(std::max({tri[0], tri[1], tri[2]})) >= vertices) continue;
    shown.triangles.push_back(tri);
    // edgeVisible runs parallel to triangles, so both must grow together.
    shown.edgeVisible.push_back(mesh.edgeVisible[t]);
  }
  return shown;
}

}  // namespace cadhost::dxf
