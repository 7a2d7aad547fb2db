#pragma once
// VxCadOrthoLine: a line from a start point parallel to the coordinate axis
// along which the second point lies farthest from it (ties: x, then y). The
// end point has the second point's coordinate on that axis and the start
// point's on the other two. Coincident points make it invalid.

#include "core/geometry/VxPoint3d.h"

class VxCadOrthoLine {
 public:
  VxCadOrthoLine(const VxPoint3d& start, VxPoint3d& second);
  VxCadOrthoLine(const VxCadOrthoLine&) = default;
  VxCadOrthoLine& operator=(const VxCadOrthoLine&) = default;
  virtual ~VxCadOrthoLine() = default;

  bool IsValid() const { return m_bValid; }

  VxPoint3d m_End;
  VxPoint3d m_Start;
  VxPoint3d m_Second;
  bool m_bValid = false;
};
