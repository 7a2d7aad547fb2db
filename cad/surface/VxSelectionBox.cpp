/*
 * Grows the caller's box by the points of each selected entity; the box is held by reference.
 */
#include "cad/surface/VxSelectionBox.h"

#include "cad/surface/VxPointFile.h"

void VxSelectionBox::AddLine(const VxPoint3d& start, const VxPoint3d& end) noexcept {
  m_Box.Update(start);
  m_Box.Update(end);
}

void VxSelectionBox::AddArc(const VxPoint3d& centre, double radius) noexcept {
  // Two opposite corners span the cube: centre (1, 2, 3) with radius 2 adds (3, 4, 5) and (-1, 0,
  // 1).
  const VxVector3d r(radius, radius, radius);
  m_Box.Update(centre);
  m_Box.Update(centre + r);
  m_Box.Update(centre - r);
}

void VxSelectionBox::AddVertices(std::span<const VxPoint3d> vertices) noexcept {
  for (const VxPoint3d& p : vertices) m_Box.Update(p);
}

int VxSelectionBox::AddPointFile(const std::string& path, VxSurfaceMessageSink* messages) {
  return VxReadPointFile(
      path, [this](const VxPoint3d& p) { m_Box.Update(p); }, messages, false);
}
