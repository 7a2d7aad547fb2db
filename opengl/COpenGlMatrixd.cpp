/*
 * Does the matrix arithmetic of a 3D view: building transformations, chaining and inverting them,
 * and mapping points between object and window coordinates. Storage is [column][row], while
 * GetElement takes (row, column), so the factories can be written like the textbook formulas. The
 * factories start from the identity that the default constructor sets and overwrite only the
 * elements that differ. Project applies model-view, then projection, then the viewport; UnProject
 * goes back through the inverse of the same product.
 */
#include "opengl/COpenGlMatrixd.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>

#include "core/geometry/VxMatrix.h"

COpenGlMatrixd::COpenGlMatrixd(const double* values) {
  // Value i lands in column i / 4 and row i % 4: value 13 goes to [3][1], the y translation.
  for (int i = 0; i < 16; ++i) m_Matrix[i / 4][i % 4] = values[i];
}

COpenGlMatrixd::COpenGlMatrixd(const VxMatrix& m) {
  // Set first, so that a source of another size leaves a valid identity behind.
  SetIdent();
  if (m.GetZeilen() != 4 || m.GetSpalten() != 4) return;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) m_Matrix[c][r] = m.GetElemZeroIndex(r, c);
}

void COpenGlMatrixd::SetIdent() {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) m_Matrix[c][r] = (r == c) ? 1.0 : 0.0;
}

void COpenGlMatrixd::Clear() {
  for (auto& column : m_Matrix)
    for (double& v : column) v = 0.0;
}

void COpenGlMatrixd::GetCurrentOpenGlMatrix(unsigned int name) { glGetDoublev(name, &m_Matrix[0][0]); }

void COpenGlMatrixd::GetElMatrix(VxMatrix* m) const {
  if (!m) return;
  if (m->GetZeilen() != 4 || m->GetSpalten() != 4) *m = VxMatrix(4, 4);
  // SetElem counts rows and columns from 1, hence the + 1; GetElemZeroIndex in the constructor
  // counts from 0.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) m->SetElem(r + 1, c + 1, m_Matrix[c][r]);
}

COpenGlMatrixd COpenGlMatrixd::operator*(const COpenGlMatrixd& b) const {
  COpenGlMatrixd p;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double s = 0.0;
      // Row r of this matrix times column c of b. With column vectors the product applies b first
      // and this matrix second, so the order of the factors matters.
      for (int k = 0; k < 4; ++k) s += m_Matrix[k][r] * b.m_Matrix[c][k];
      p.m_Matrix[c][r] = s;
    }
  return p;
}

bool COpenGlMatrixd::operator==(const COpenGlMatrixd& b) const {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (m_Matrix[c][r] != b.m_Matrix[c][r]) return false;
  return true;
}

void COpenGlMatrixd::Transform(const double in[4], double out[4]) const {
  // The arrays in and out must be different, since out[0] is written before the later rows read
  // in[0].
  for (int r = 0; r < 4; ++r)
    out[r] = m_Matrix[0][r] * in[0] + m_Matrix[1][r] * in[1] + m_Matrix[2][r] * in[2] + m_Matrix[3][r] * in[3];
}

bool COpenGlMatrixd::Inverse(COpenGlMatrixd& out) const {
  VxMatrix m(4, 4);
  GetElMatrix(&m);
  int status = 0;
  m.Invert(&status);
  if (status != 0) return false;
  const COpenGlMatrixd inverse(m);
  // A nearly singular matrix can pass the status check and still yield infinities or NaN; these
  // count as singular too. The caller's out is assigned only after both checks.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(inverse.m_Matrix[c][r])) return false;
  out = inverse;
  return true;
}

COpenGlMatrixd COpenGlMatrixd::Translation(double x, double y, double z) {
  COpenGlMatrixd m;
  m.m_Matrix[3][0] = x;
  m.m_Matrix[3][1] = y;
  m.m_Matrix[3][2] = z;
  return m;
}

COpenGlMatrixd COpenGlMatrixd::Scaling(double sx, double sy, double sz) {
  COpenGlMatrixd m;
  m.m_Matrix[0][0] = sx;
  m.m_Matrix[1][1] = sy;
  m.m_Matrix[2][2] = sz;
  return m;
}

COpenGlMatrixd COpenGlMatrixd::Rotation(double angle, double x, double y, double z) {
  COpenGlMatrixd m;
  const double len = std::sqrt(x * x + y * y + z * z);
  // An axis of length 0 has no direction, so the result is the identity instead of a division by
  // zero.
  if (len == 0.0) return m;
  x /= len;
  y /= len;
  z /= len;
  const double a = angle * std::numbers::pi / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double t = 1.0 - c;
  // For 90 degrees about z, c is 0 and s is 1: element (0, 1) becomes -1 and (1, 0) becomes 1,
  // which turns the point (1, 0, 0) into (0, 1, 0).
  m.GetElement(0, 0) = x * x * t + c;
  m.GetElement(0, 1) = x * y * t - z * s;
  m.GetElement(0, 2) = x * z * t + y * s;
  m.GetElement(1, 0) = y * x * t + z * s;
  m.GetElement(1, 1) = y * y * t + c;
  m.GetElement(1, 2) = y * z * t - x * s;
  m.GetElement(2, 0) = x * z * t - y * s;
  m.GetElement(2, 1) = y * z * t + x * s;
  m.GetElement(2, 2) = z * z * t + c;
  return m;
}

COpenGlMatrixd COpenGlMatrixd::Perspective(double fovy, double aspect, double zNear, double zFar) {
  COpenGlMatrixd m;
  const double radians = fovy / 2.0 * std::numbers::pi / 180.0;
  const double deltaZ = zFar - zNear;
  const double sine = std::sin(radians);
  // Degenerate input gives the identity, because each of these values is used as a divisor below.
  if (deltaZ == 0.0 || sine == 0.0 || aspect == 0.0) return m;
  const double cotangent = std::cos(radians) / sine;
  m.GetElement(0, 0) = cotangent / aspect;
  m.GetElement(1, 1) = cotangent;
  // With zNear 1 and zFar 3 this is -2 and element (2, 3) is -3. Eye z = -1 gives clip z -1 and w
  // 1, depth -1; z = -3 gives 3 and 3, depth +1.
  m.GetElement(2, 2) = -(zFar + zNear) / deltaZ;
  m.GetElement(3, 2) = -1.0;
  m.GetElement(2, 3) = -2.0 * zNear * zFar / deltaZ;
  // Clears the 1 of the identity, so that w is exactly -z of the eye point and the later division
  // by w makes distant things smaller.
  m.GetElement(3, 3) = 0.0;
  return m;
}

// Maps the box linearly to -1..+1 on each axis. With left 0 and right 200 the x scale is 0.01 and
// the offset -1, so x = 200 goes to +1. The two bounds of a pair must differ, as their difference
// is the divisor.
COpenGlMatrixd COpenGlMatrixd::Ortho(double left, double right, double bottom, double top, double zNear, double zFar) {
  COpenGlMatrixd m;
  m.GetElement(0, 0) = 2.0 / (right - left);
  m.GetElement(1, 1) = 2.0 / (top - bottom);
  m.GetElement(2, 2) = -2.0 / (zFar - zNear);
  m.GetElement(0, 3) = -(right + left) / (right - left);
  m.GetElement(1, 3) = -(top + bottom) / (top - bottom);
  m.GetElement(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return m;
}

namespace {

void Normalize(double v[3]) {
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector stays zero instead of becoming NaN.
  if (len == 0.0) return;
  v[0] /= len;
  v[1] /= len;
  v[2] /= len;
}

// The result must not share an array with a or b, whose elements are still read after out[0] is
// written.
void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

COpenGlMatrixd COpenGlMatrixd::LookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY,
                                      double centerZ, double upX, double upY, double upZ) {
  double forward[3] = {centerX - eyeX, centerY - eyeY, centerZ - eyeZ};
  double up[3] = {upX, upY, upZ};
  Normalize(forward);
  double side[3];
  Cross(forward, up, side);
  Normalize(side);
  // Recomputes up at right angles to the other two axes, so the given up vector need not be
  // perpendicular to the line of sight. It must not be parallel to it, or side would be zero.
  Cross(side, forward, up);
  COpenGlMatrixd m;
  for (int c = 0; c < 3; ++c) {
    m.GetElement(0, c) = side[c];
    m.GetElement(1, c) = up[c];
    // The viewer looks along -z in eye space, so the third row is the reversed forward direction.
    m.GetElement(2, c) = -forward[c];
  }
  // The translation is the right-hand factor and therefore acts first, bringing the eye to the
  // origin before the axes are turned.
  return m * Translation(-eyeX, -eyeY, -eyeZ);
}

COpenGlMatrixd COpenGlMatrixd::PickMatrix(double x, double y, double width, double height, const int viewport[4]) {
  if (width <= 0.0 || height <= 0.0) return {};
  // With a viewport at 0 of width 200, x = 50 and a region 10 wide, the scale is 20 and the shift
  // 10. Window x 50 is -0.5 in normalised coordinates, which becomes -10 + 10 = 0, the centre.
  return Translation((viewport[2] - 2.0 * (x - viewport[0])) / width, (viewport[3] - 2.0 * (y - viewport[1])) / height,
                     0.0) *
         Scaling(viewport[2] / width, viewport[3] / height, 1.0);
}

bool COpenGlMatrixd::Project(double objX, double objY, double objZ, const COpenGlMatrixd& modelView,
                             const COpenGlMatrixd& projection, const int viewport[4], double win[3]) {
  const double in[4] = {objX, objY, objZ, 1.0};
  double eye[4];
  double clip[4];
  modelView.Transform(in, eye);
  projection.Transform(eye, clip);
  if (clip[3] == 0.0) return false;
  const double nx = clip[0] / clip[3];
  const double ny = clip[1] / clip[3];
  const double nz = clip[2] / clip[3];
  // Normalised -1..+1 becomes the viewport's extent: 0.5 in a viewport at 0 of width 200 gives
  // 0.75 * 200 = 150.
  win[0] = viewport[0] + (nx * 0.5 + 0.5) * viewport[2];
  win[1] = viewport[1] + (ny * 0.5 + 0.5) * viewport[3];
  win[2] = nz * 0.5 + 0.5;
  return true;
}

bool COpenGlMatrixd::UnProject(double winX, double winY, double winZ, const COpenGlMatrixd& modelView,
                               const COpenGlMatrixd& projection, const int viewport[4], double obj[3]) {
  COpenGlMatrixd inverse;
  if (!(projection * modelView).Inverse(inverse)) return false;
  // Undoes the viewport step of Project, so winZ 0 becomes -1 and 1 becomes +1. The viewport's
  // width and height must not be 0.
  const double in[4] = {(winX - viewport[0]) / viewport[2] * 2.0 - 1.0, (winY - viewport[1]) / viewport[3] * 2.0 - 1.0,
                        winZ * 2.0 - 1.0, 1.0};
  double out[4];
  inverse.Transform(in, out);
  if (out[3] == 0.0) return false;
  obj[0] = out[0] / out[3];
  obj[1] = out[1] / out[3];
  obj[2] = out[2] / out[3];
  return true;
}
