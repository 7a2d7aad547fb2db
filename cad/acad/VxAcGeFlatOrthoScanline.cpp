#include "cad/acad/VxAcGeFlatOrthoScanline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vexaacad {

namespace {

// Clamped far outside any grid, so that no conversion to int overflows.
double Clamped(double v) { return std::clamp(v, -1e9, 1e9); }

}  // namespace

void ClearOrthoDepthMap(VexaOrthoRaster& map) {
  const int nx = map.m_map.GetWidth(), ny = map.m_map.GetHeight();
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      VexaOrthoDepthMap::Cell& cell = map.m_map.At(i, j);
      cell = VexaOrthoDepthMap::Cell();
      cell.depth = -FLT_MAX;
    }
  // Which face each cell shows, so that the colour adjustment compares
  // photos only within one surface; faces that meet continue each other
  // within two cells' depth.
  map.m_map.CreateFaceIndex();
  map.m_map.SetSeamDepthTolerance(float(2.0 * map.m_pixelSize));
}

VxAcGeFlatOrthoScanline::VxAcGeFlatOrthoScanline(const AcadOrthoFace& face, const AcGeMatrix3d& worldToFrame,
                                                 const AcGeMatrix3d& frameToWorld, VexaOrthoRaster& map,
                                                 const std::vector<VxFlatOrthoPhoto>& photos,
                                                 std::vector<VxOrthoPixelBounds>& bounds, std::uint32_t faceNumber)
    : m_WorldToFrame(worldToFrame),
      m_FrameToWorld(frameToWorld),
      m_Map(map),
      m_Face(face),
      m_Photos(photos),
      m_Bounds(bounds),
      m_FaceNumber(faceNumber) {
  const double ps = map.m_pixelSize;
  const int nx = map.m_map.GetWidth(), ny = map.m_map.GetHeight();
  if (!face.m_bPlane || face.m_Vertices.size() < 3 || !(ps > 0.0) || nx <= 0 || ny <= 0) return;

  // 1. The viewing axis: the frame's z axis; the viewer stands on the side
  // its x and y axes turn towards (x × y).
  AcGePoint3d origin;
  AcGeVector3d xAxis, yAxis, zAxis;
  frameToWorld.getCoordSystem(origin, xAxis, yAxis, zAxis);
  m_Direction = zAxis.normal();
  m_Toward = xAxis.crossProduct(yAxis).dotProduct(zAxis) < 0.0 ? -1.0 : 1.0;
  const VxPlane& plane = face.m_Plane;
  m_Normal = AcGeVector3d(plane.A(), plane.B(), plane.C()).normal();
  const VxVector q = plane.CalcPlaneVectorForSip();
  m_PlanePoint = AcGePoint3d(q[1], q[2], q[3]);
  m_dDirNormal = m_Direction.dotProduct(m_Normal);
  // A face along the viewing axis covers no area of the frame.
  if (m_Normal.isZeroLength() || !(std::fabs(m_dDirNormal) > 1e-12)) return;

  // 2. The outline in cell units.
  std::vector<VxPoint2d> outline;
  double low = HUGE_VAL, high = -HUGE_VAL;
  std::vector<VxPoint3d> corners;
  for (const AcGePoint3d& v : face.m_Vertices) {
    const AcGePoint3d f = worldToFrame * v;
    const double cx = Clamped(f.x / ps), cy = Clamped(f.y / ps);
    outline.emplace_back(cx, cy);
    low = std::min(low, cy);
    high = std::max(high, cy);
    corners.emplace_back(v.x, v.y, v.z);
  }

  // 3.–6. The candidates from the corners, the centroid and the midpoints,
  // with their weights.
  const double normal[3] = {m_Normal.x, m_Normal.y, m_Normal.z};
  m_Best = VxOrthoBestPhoto(photos, VxOrthoFaceSamples(corners.data(), corners.size()), normal);
  if (m_Best.Empty()) return;

  // 7. The rows whose centres the outline reaches, inside the grid.
  const int first = std::max(0, int(std::ceil(low - 0.5)));
  const int last = std::min(ny - 1, int(std::floor(high - 0.5)));
  if (!(std::isfinite(low) && std::isfinite(high)) || last < first) return;
  m_FirstRow = first;
  m_dYMin = first + 0.5;
  m_dYMax = last + 0.5;
  m_iNumLines = last - first;
  m_dDeltaY = 1.0;
  if (!CreateEdgeTable(outline)) return;
  m_bScanned = true;
  Process();
}

bool VxAcGeFlatOrthoScanline::Callback_Line() {
  const int nx = m_Map.m_map.GetWidth(), ny = m_Map.m_map.GetHeight();
  const double ps = m_Map.m_pixelSize;
  // The base reports the line index lowered by one.
  const int r = m_iCurrentLine + 1 + m_FirstRow;
  if (r < 0 || r >= ny) return true;
  // The span is widened by half a cell on each side: the cells whose
  // centres lie between the edges.
  const int c0 = std::max(0, int(std::ceil(Clamped(m_dSpanLeft))));
  for (int c = c0; c < nx && double(c) + 1.0 <= m_dSpanRight; ++c) {
    ++m_nVisited;
    // The cell's centre on the frame's plane, along the viewing axis onto
    // the face's plane.
    const AcGePoint3d h = m_FrameToWorld * AcGePoint3d((c + 0.5) * ps, (r + 0.5) * ps, 0.0);
    const double t = (m_PlanePoint - h).dotProduct(m_Normal) / m_dDirNormal;
    const AcGePoint3d X = h + m_Direction * t;
    const float depth = static_cast<float>(m_Toward * t);
    VexaOrthoDepthMap::Cell& cell = m_Map.m_map.At(c, r);
    if (!std::isfinite(depth) || cell.depth > depth) continue;
    const double point[3] = {X.x, X.y, X.z};
    VxOrthoBestPhoto::Choice choice;
    if (!m_Best.Choose(point, choice)) {
      ++m_nUnfilled;
      continue;
    }
    cell.photoId = std::uint32_t(choice.photo->photoId);
    cell.x = choice.x;
    cell.y = choice.y;
    cell.depth = depth;
    m_Map.m_map.SetFace(c, r, m_FaceNumber);
    const std::size_t k = std::size_t(choice.photo - m_Photos.data());
    if (k < m_Bounds.size()) VxAddToOrthoPixelBounds(m_Bounds[k], c, r);
  }
  return true;
}

}  // namespace vexaacad
