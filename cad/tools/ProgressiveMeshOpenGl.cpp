/*
 * Keeps the camera of the mesh preview and reduces the preview mesh to drawable triangles.
 * Initialize copies the mesh's centre and box under the preview guard; from then on mouse moves
 * turn the orientation through a virtual ball, while DisplayTriangles takes the guard again and
 * maps each corner to a vertex that survives the current reduction. The mapped corners are stored
 * in the mesh itself, so repeated drawing at one level costs no new mapping.
 */
#include "cad/tools/ProgressiveMeshOpenGl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/surface/VxProgressiveMesh.h"

namespace vexatools {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

double Length(const VxVector3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

VxVector3d Scaled(const VxVector3d& v, double f) { return {v.x * f, v.y * f, v.z * f}; }

VxVector3d Cross(const VxVector3d& a, const VxVector3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(const VxVector3d& a, const VxVector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

VxVector3d Minus(const VxPoint3d& a, const VxPoint3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Unit length; a vector of length 0 is divided by 0.1.
VxVector3d Unit(const VxVector3d& v) {
  const double length = Length(v);
  return Scaled(v, 1.0 / (length == 0.0 ? 0.1 : length));
}

}  // namespace

VxQuaternion VxQuaternionFromAxis(const VxVector3d& axis, double angle) {
  // Half angles, as a quaternion acts twice on a vector: 90 degrees about z gives (0.7071, 0, 0,
  // 0.7071).
  const VxVector3d u = Scaled(Unit(axis), std::sin(angle / 2.0));
  return {std::cos(angle / 2.0), u.x, u.y, u.z};
}

VxQuaternion operator*(const VxQuaternion& a, const VxQuaternion& b) {
  return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

VxQuaternion VxTrackballRotation(const VxVector3d& previousRay, const VxVector3d& ray) {
  const VxPoint3d eye(0.0, 0.0, -1.0);
  const VxPoint3d centre(0.0, 0.0, 0.0);
  VxVector3d n = Minus(centre, eye);
  // The ball's radius is a quarter of the eye distance, so multiplying by s = 4 makes it a unit
  // ball.
  const double s = 1.0 / (0.25 * Length(n));
  n = Unit(n);
  // The ray's point on the ball, seen from the eye.
  const auto onBall = [&](const VxVector3d& d) {
    const double along = Dot(d, n);
    // Mouse rays run towards negative z, so t is negative and the hit is mirrored in x and y. The
    // lift towards the eye negates z too, and negating both points leaves their cross product
    // unchanged. A zero ray, as after Initialize, gives t = 0 and ends at (0, 0, -1), the same
    // point as the middle of the view.
    const double t = along == 0.0 ? 0.0 : Dot(Minus(centre, eye), n) / along;
    const VxPoint3d hit(eye.x + t * d.x, eye.y + t * d.y, eye.z + t * d.z);
    VxVector3d u = Scaled(Minus(hit, centre), s);
    const double length = Length(u);
    // Outside the ball the point is pulled back to its rim, which also keeps the root below from a
    // negative argument.
    if (length > 1.0) return Scaled(u, 1.0 / length);
    const double lift = std::sqrt(1.0 - length * length);
    return VxVector3d(u.x - n.x * lift, u.y - n.y * lift, u.z - n.z * lift);
  };
  const VxVector3d a = Cross(onBall(previousRay), onBall(ray));
  // For unit vectors the cross product's length is the sine of the turn; rounding could lift it
  // above 1, where asin gives NaN.
  const double r = std::min(Length(a), 1.0);
  if (r <= 0.0 || std::asin(r) <= kDegree) return {};
  return VxQuaternionFromAxis(Scaled(a, 1.0 / Length(a)), std::asin(r));
}

void ProgressiveMeshOpenGl::Initialize() {
  m_Width = m_Height = 0;
  m_FieldOfView = 45.0;
  m_MouseRay = m_PreviousMouseRay = VxVector3d(0.0, 0.0, 0.0);
  m_MouseX = m_MouseY = 0;
  m_ZoomOffset = 0.0;
  m_Orientation =
      VxQuaternionFromAxis({1.0, 0.0, 0.0}, 15.0 * kDegree) * VxQuaternionFromAxis({0.0, 1.0, 0.0}, -45.0 * kDegree);
  {
    // The block releases the guard as soon as centre and box are copied.
    VxPmPreviewGuard guard;
    m_Centre = guard.Mesh().m_Centre.Point();
    m_Box = guard.Mesh().m_Box;
  }
  m_ReductionPercent = 0.0;
  m_FacesDrawn = 0;
  m_ShowBox = false;
  m_PolygonMode = 0;
  m_ZoomStep = m_Box.GetMax() / 1000.0;
}

double ProgressiveMeshOpenGl::LargestExtent() const { return std::fabs(m_Box.GetMax()); }

void ProgressiveMeshOpenGl::Resize(int width, int height) {
  m_Width = width;
  m_Height = height == 0 ? 1 : height;
}

bool ProgressiveMeshOpenGl::MouseMove(bool leftButton, int x, int y) {
  m_MouseX = x;
  m_MouseY = y;
  // The ray moves on without the button too, so a drag starts from the last hover position and
  // does not jump.
  m_PreviousMouseRay = m_MouseRay;
  const double w = m_Width, h = m_Height == 0 ? 1.0 : m_Height;
  const double t = std::tan(m_FieldOfView * kDegree / 2.0);
  // Both axes are divided by half the height, so the field of view is the vertical one. In an 800
  // by 600 viewport, x = 800 gives ex = 400 * 0.4142 / 300 = 0.552.
  const double ex = (x - w / 2.0) * t / (h / 2.0);
  const double ey = (h - y - h / 2.0) * t / (h / 2.0);
  m_MouseRay = Scaled(VxVector3d(ex, ey, -1.0), 1.0 / std::sqrt(ex * ex + ey * ey + 1.0));
  if (!leftButton) return false;
  // Multiplying from the left applies the new turn after the existing ones, about axes fixed to
  // the view.
  m_Orientation = VxTrackballRotation(m_PreviousMouseRay, m_MouseRay) * m_Orientation;
  return true;
}

bool ProgressiveMeshOpenGl::OrientationAngleAxis(double& degrees, VxVector3d& axis) const {
  const double half = std::acos(std::clamp(m_Orientation.w, -1.0, 1.0));
  degrees = 2.0 * half / kDegree;
  const double s = std::sin(half);
  if (degrees == 0.0 || s == 0.0) return false;
  axis = VxVector3d(m_Orientation.x / s, m_Orientation.y / s, m_Orientation.z / s);
  return true;
}

bool ProgressiveMeshOpenGl::DisplayTriangles(std::vector<VxPmDrawnTriangle>& triangles) {
  triangles.clear();
  VxPmPreviewGuard guard;
  VxPmPreviewMesh& mesh = guard.Mesh();
  if (mesh.m_CollapseMap.empty()) return false;
  m_FacesDrawn = 0;
  const int n = static_cast<int>(mesh.m_DisplayVertices.size());
  // Vertices left at this level: 10 vertices at 25 percent lose floor(2.5) = 2 and keep 8.
  const int m = n - static_cast<int>(std::floor(m_ReductionPercent / 100.0 * n));
  // The cache is keyed on m alone; a changed collapse map or triangle list needs
  // m_MappedVertexCount reset, or the old mapping stays in use.
  if (m != mesh.m_MappedVertexCount) {
    mesh.m_MappedIndices.assign(mesh.m_CollapseMap.size(), 0);
    mesh.m_MappedVertexCount = m;
    for (const std::array<int, 3>& triangle : mesh.m_DisplayTriangles)
      for (const int c : triangle)
        if (c >= 0 && c < static_cast<int>(mesh.m_MappedIndices.size()))
          mesh.m_MappedIndices[c] = ProgressiveMesh::MapIndex(mesh.m_CollapseMap, c, m);
  }
  const auto mapped = [&](int c) {
    return c >= 0 && c < static_cast<int>(mesh.m_MappedIndices.size()) ? mesh.m_MappedIndices[c] : -1;
  };
  for (const std::array<int, 3>& triangle : mesh.m_DisplayTriangles) {
    const int a = mapped(triangle[0]), b = mapped(triangle[1]), c = mapped(triangle[2]);
    // Corners that collapsed into one vertex leave no area, so the triangle is neither counted nor
    // drawn.
    if (a == b || b == c || a == c) continue;
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    ++m_FacesDrawn;
    VxPmDrawnTriangle drawn;
    drawn.a = mesh.m_DisplayVertices[a];
    drawn.b = mesh.m_DisplayVertices[b];
    drawn.c = mesh.m_DisplayVertices[c];
    const VxVector3d normal = Cross(Minus(drawn.b, drawn.a), Minus(drawn.c, drawn.b));
    const double length = Length(normal);
    // Three corners on one line give no normal, yet the triangle is still counted and returned.
    if (length != 0.0) {
      drawn.normal = Scaled(normal, 1.0 / length);
      drawn.hasNormal = true;
    }
    triangles.push_back(drawn);
  }
  return true;
}

ProgressiveMeshOpenGl& PreviewMeshView() {
  // The first call runs Initialize and so takes the preview guard.
  static ProgressiveMeshOpenGl view;
  return view;
}

}  // namespace vexatools
