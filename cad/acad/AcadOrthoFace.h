#pragma once
// One face of the true orthophoto of drawing faces: its corners in world
// coordinates (as the shared face-corner reader gives them), the same
// corners as a polygon and the plane fitted through them.

#include "cadhost/arx/acge.h"
#include "core/geometry/VxPlane.h"
#include "core/geometry/VxPolygon.h"

#include <vector>

namespace vexaacad {

class AcadOrthoFace {
 public:
  AcadOrthoFace() = default;
  explicit AcadOrthoFace(std::vector<AcGePoint3d> vertices) : m_Vertices(std::move(vertices)) {}
  AcadOrthoFace(const AcadOrthoFace&) = default;
  AcadOrthoFace& operator=(const AcadOrthoFace&) = default;
  virtual ~AcadOrthoFace() = default;

  // Corner i becomes point i of the polygon and the plane is fitted through
  // them (the filtered least-squares fit). False for fewer than three
  // corners or corners that give no plane; the plane is then unset.
  bool CalcPlane();

  std::vector<AcGePoint3d> m_Vertices;
  VxPolygon m_Polygon{VXPolygonMode3d};
  VxPlane m_Plane;
  bool m_bPlane = false;
};

}  // namespace vexaacad
