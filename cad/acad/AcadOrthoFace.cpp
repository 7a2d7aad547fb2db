/*
 * Fits a plane through a face's corners. CalcPlane rebuilds the polygon on each call, and m_bPlane
 * turns true only after a successful fit, so test it before using m_Plane.
 */
#include "cad/acad/AcadOrthoFace.h"

#include "core/geometry/VxCalcPlane.h"
#include "core/model/VxPoint.h"

namespace vexaacad {

bool AcadOrthoFace::CalcPlane() {
  m_bPlane = false;
  m_Polygon = VxPolygon(VXPolygonMode3d);
  if (m_Vertices.size() < 3) return false;
  for (std::size_t i = 0; i < m_Vertices.size(); ++i) {
    const AcGePoint3d& v = m_Vertices[i];
    m_Polygon.AddPoint(VxPoint(unsigned(i), v.x, v.y, v.z));
  }
  VxCalcPlane fit;
  VxPointList& points = m_Polygon.GetPointList();
  points.SetNotify(false);
  if (!fit.CalcPlaneFromFilteredPoints(&points, false, true)) return false;
  m_Plane = fit.GetPlane();
  m_bPlane = true;
  return true;
}

}  // namespace vexaacad
