#pragma once
// The extent of a selection before sampling (the selection pass): what each
// entity kind adds to the box. Arcs and circles add the cube around their
// circle, whatever their plane and sweep.

#include <span>
#include <string>

#include "core/geometry/VxBoundingBox3d.h"

class VxSurfaceMessageSink;

class VxSelectionBox {
 public:
  explicit VxSelectionBox(VxBoundingBox3d& box) : m_Box(box) {}

  void Reset() noexcept { m_Box.Reset(); }
  // A point, a block's insertion point.
  void AddPoint(const VxPoint3d& p) noexcept { m_Box.Update(p); }
  // Both ends of a line.
  void AddLine(const VxPoint3d& start, const VxPoint3d& end) noexcept;
  // An arc or a circle: the centre and the centre plus and minus
  // (radius, radius, radius).
  void AddArc(const VxPoint3d& centre, double radius) noexcept;
  // The vertices of a 3D polyline or a polygon mesh.
  void AddVertices(std::span<const VxPoint3d> vertices) noexcept;
  // Every valid line of a point text file (messages 7095 and 7093, no
  // count); returns the number of points, -1 when the file cannot be opened.
  int AddPointFile(const std::string& path, VxSurfaceMessageSink* messages);

  const VxBoundingBox3d& Box() const noexcept { return m_Box; }

 private:
  VxBoundingBox3d& m_Box;
};
