/*
 * Each sink maps a sample point through its own transform and passes it on, either into the
 * modeller's vertex set or as a text line into the vertex file. The file sink takes box and centre
 * from the point before scaling.
 */
#include "cad/surface/VxSampleSinks.h"

#include <charconv>
#include <ostream>
#include <string>

namespace {

constexpr int kFieldWidth = 18;
constexpr int kDigits = 16;

// Right-aligns the number in the field; a longer number takes the room it needs.
void AppendField(std::string& line, double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, kDigits);
  const std::size_t length = static_cast<std::size_t>(result.ptr - text);
  // 0.5 has 3 characters and gets 15 blanks; -0.0001234567890123456 has 22 and gets none. Without
  // the test the unsigned difference would wrap.
  if (length < kFieldWidth) line.append(kFieldWidth - length, ' ');
  line.append(text, length);
}

}  // namespace

void VxDelaunayVertexSink::Put(const VxPoint3d& point, bool) {
  const VxPoint3d p = m_PointTransform.Transform(point);
  m_Vertices.Insert(p.x, p.y, p.z);
}

void VxVertexFileSink::Put(const VxPoint3d& point, bool counted) {
  if (counted) {
    m_PointBox.Update(point);
    m_PointCenter.Add(point);
  }
  VxWriteVertexLine(m_File, m_ScaleMatrix.Transform(point));
}

void VxWriteVertexLine(std::ostream& file, const VxPoint3d& point) {
  std::string line;
  AppendField(line, point.x);
  line += "  ";
  AppendField(line, point.y);
  line += "  ";
  AppendField(line, point.z);
  line += '\n';
  file << line;
}
