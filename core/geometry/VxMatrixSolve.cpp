// Solvers, determinants, rotation matrices and point transformations of
// VxMatrix.
#include <algorithm>
#include <cmath>

#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxPoint3d.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"

namespace {

// Every singularity test of the elimination uses this absolute threshold.
constexpr double kSingular = 1e-10;

// Pivot failure of the Cholesky solver: the reduced diagonal element is at
// most this fraction of the original one (see VxMatrix::Cholesky).
constexpr double kCholeskyPivot = 1e-13;

// Chooses the pivot row for column i among rows i ... n: the first row with
// the strictly largest ratio |a(j, i)| / sum_k>=i |a(j, k)|. Returns 0 when a
// row sum or the best ratio is below the threshold (or not a number).
int ChoosePivot(const double* a, int n, int i) {
  // a is n x n row-major, indices from 1 as in the callers.
  double best = -1.0;
  int pivot = 0;
  for (int j = i; j <= n; ++j) {
    const double* row = a + (j - 1) * n;
    double s = 0.0;
    for (int k = i; k <= n; ++k) s += std::fabs(row[k - 1]);
    if (!(s >= kSingular)) return 0;
    // Weighing the leading element against its row keeps badly scaled rows from winning: for rows
    // (1, 100) and (1, 1) the ratios are about 0.0099 and 0.5, so the second is chosen although
    // both start with 1.
    const double ratio = std::fabs(row[i - 1]) / s;
    if (ratio > best) {
      best = ratio;
      pivot = j;
    }
  }
  if (pivot == 0 || !(best >= kSingular)) return 0;
  return pivot;
}

double Norm3(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

// Solves A·X = B for all columns of B at once by elimination with row pivoting, then back
// substitution. B is overwritten with X and A with its triangular factors. Returns 0 on success
// and 1 for mismatched sizes or a singular A; in the singular case both matrices may already be
// partly reduced.
int GaussLoeserRelMax(VxMatrix& A, VxMatrix& B) {
  const int n = A.GetZeilen();
  if (A.GetSpalten() != n || B.GetZeilen() != n) return 1;
  if (n == 0) return 0;
  double* a = A.Data();
  const int m = B.GetSpalten();
  for (int i = 1; i <= n; ++i) {
    const int pivot = ChoosePivot(a, n, i);
    if (pivot == 0) return 1;
    if (pivot != i) {
      // Both matrices swap the same rows, which keeps each equation together with its right-hand
      // sides.
      A.SwapLines(i, pivot);
      B.SwapLines(i, pivot);
    }
    const double aii = a[(i - 1) * n + (i - 1)];
    for (int r = i + 1; r <= n; ++r) {
      const double f = -a[(r - 1) * n + (i - 1)] / aii;
      A.AddLines(r, i, i, f, n);
      if (m > 0) B.AddLines(r, i, 1, f, m);
      // The eliminated position is reused for the multiplier a(r, i) / a(i, i). The back
      // substitution reads only the diagonal and what lies above it, so these values do not
      // disturb it.
      a[(r - 1) * n + (i - 1)] = -f;
    }
  }
  if (!(std::fabs(a[n * n - 1]) >= kSingular)) return 1;
  DreieckLoeserOben(A, B);
  return 0;
}

// Back substitution for an upper triangular A, with X replacing B. The diagonal is divided by
// without a test, so it must be free of zeros; GaussLoeserRelMax ensures that before calling.
int DreieckLoeserOben(VxMatrix& A, VxMatrix& B) {
  const int n = std::min(A.GetZeilen(), A.GetSpalten());
  const int m = B.GetSpalten();
  if (B.GetZeilen() < n) return 0;
  const double* a = A.Data();
  const int lda = A.GetSpalten();
  double* b = B.Data();
  // Runs upwards because row r needs the finished solution rows below it. With A = (2, 1; 0, 4)
  // and B = (5, 8), row 2 gives 8 / 4 = 2 and row 1 then (5 − 2) / 2 = 1.5.
  for (int r = n; r >= 1; --r) {
    const double* arow = a + (r - 1) * lda;
    const double arr = arow[r - 1];
    for (int c = 0; c < m; ++c) {
      double s = 0.0;
      for (int k = r + 1; k <= n; ++k) s += arow[k - 1] * b[(k - 1) * m + c];
      double& brc = b[(r - 1) * m + c];
      brc = (brc - s) / arr;
    }
  }
  return 0;
}

// Eliminates on a copy and multiplies the pivots, flipping the sign at each row swap. For (0, 2;
// 3, 4) the rows are swapped, the pivots are 3 and 2, and the result is −6. A matrix that fails
// the singularity threshold yields exactly 0, as does a non-square one; the empty matrix yields 1.
double Det(const VxMatrix& A) {
  const int n = A.GetZeilen();
  if (A.GetSpalten() != n) return 0.0;
  if (n == 0) return 1.0;
  VxMatrix c(A);
  double* a = c.Data();
  double sign = 1.0;
  double product = 1.0;
  for (int i = 1; i <= n - 1; ++i) {
    const int pivot = ChoosePivot(a, n, i);
    if (pivot == 0) return 0.0;
    if (pivot != i) {
      c.SwapLines(i, pivot);
      sign = -sign;
    }
    const double aii = a[(i - 1) * n + (i - 1)];
    product *= aii;
    for (int r = i + 1; r <= n; ++r) {
      const double f = -a[(r - 1) * n + (i - 1)] / aii;
      c.AddLines(r, i, i, f, n);
      a[(r - 1) * n + (i - 1)] = -f;
    }
  }
  const double ann = a[n * n - 1];
  if (!(std::fabs(ann) >= kSingular)) return 0.0;
  return sign * product * ann;
}

// The leading :: is needed in these forwarders: inside the class the plain name would find the
// member instead of the free function.
int VxMatrix::GaussLoeserRelMax(VxMatrix& B) { return ::GaussLoeserRelMax(*this, B); }

int VxMatrix::DreieckLoeserOben(VxMatrix& B) { return ::DreieckLoeserOben(*this, B); }

double VxMatrix::Det() const { return ::Det(*this); }

// Takes the first nine stored elements as three rows of three, so the terms line up only when the
// matrix is three columns wide.
double VxMatrix::Sarrus() const noexcept {
  if (m_nRows * m_nCols < 9) return 0.0;
  const double* e = m_pElem;
  return e[0] * e[4] * e[8] + e[1] * e[5] * e[6] + e[2] * e[3] * e[7] - e[4] * e[6] * e[2] - e[7] * e[5] * e[0] -
         e[3] * e[8] * e[1];
}

// Solves a 3 x 3 system: x(k) is the determinant with column k replaced by b, divided by the
// determinant of the matrix itself. The latter must not be 0, as it is divided by directly.
VxVector VxMatrix::Cramer(const VxVector& b) const {
  VxVector x(3);
  if (m_nRows * m_nCols < 9 || b.GetSize() < 3) return x;
  const double d = Sarrus();
  for (int k = 0; k < 3; ++k) {
    // A fresh copy for each k, so that the column replaced in the previous round is back in place.
    VxMatrix ak(m_pElem, 3, 3);
    for (int r = 0; r < 3; ++r) ak.m_pElem[r * 3 + k] = b.Data()[r];
    x.Data()[k] = ak.Sarrus() / d;
  }
  return x;
}

// Solves bordered normal equations in place. Rows 1 ... u hold the normal matrix (only its upper
// triangle is read), the right-hand side in column u + 1 and a unit matrix in the u columns after
// it; element (u + 1, u + 1) holds the sum of squared observations. Returns the residual sum of
// squares. A failure also returns 0, so only ok tells it from an exact fit.
double VxMatrix::Cholesky(VxVector& x, bool* ok) {
  if (ok) *ok = false;
  // Follows from the 2u + 1 columns of the layout: 7 columns give u = 3, and with 8 the last one
  // is ignored.
  const int u = (m_nCols - 1) / 2;
  if (u < 1 || m_nRows < u + 1) return 0.0;
  const int w = 2 * u + 1;  // columns in use
  const int ld = m_nCols;
  double* a = m_pElem;
  auto at = [a, ld](int r, int c) -> double& { return a[(r - 1) * ld + (c - 1)]; };

  for (int i = 1; i <= u; ++i) {
    const double original = at(i, i);
    double d = original;
    for (int k = 1; k < i; ++k) d -= at(k, i) * at(k, i);
    // The comparison is relative to the original diagonal element, so the units of an unknown do
    // not affect it. Zero and negative diagonals fail here too, before the square root.
    if (!std::isfinite(d) || d <= kCholeskyPivot * original) return 0.0;
    const double rii = std::sqrt(d);
    at(i, i) = rii;
    for (int j = i + 1; j <= w; ++j) {
      double s = at(i, j);
      for (int k = 1; k < i; ++k) s -= at(k, i) * at(k, j);
      at(i, j) = s / rii;
    }
  }

  // Only a vector that is too short is replaced; a longer one keeps its elements beyond u.
  if (x.GetSize() < u) x = VxVector(u);
  double* xv = x.Data();
  for (int j = 1; j <= u; ++j) {
    double s = 0.0;
    // The reduction has turned the unit columns into the inverse transposed factor, so this
    // product gives the solution without back substitution. For u = 1 with row (4, 8, 1), the
    // reduced row is (2, 4, 0.5) and x = 4 · 0.5 = 2.
    for (int k = 1; k <= u; ++k) s += at(k, u + 1) * at(k, u + 1 + j);
    xv[j - 1] = s;
  }

  double zz = 0.0;
  for (int j = 1; j <= u; ++j) zz += at(j, u + 1) * at(j, u + 1);
  // Continuing that example with 20 in the corner: zz = 16, omega = 20 − 16 = 4, and the corner
  // becomes 16 / 4 = 4.
  double omega = at(u + 1, u + 1) - zz;
  if (omega < 0.0) omega = 0.0;  // rounding of an exact fit
  if (omega > 0.0) at(u + 1, u + 1) = zz / omega;
  if (ok) *ok = true;
  return omega;
}

double VxMatrix::Cholesky(VxVector& x) { return Cholesky(x, nullptr); }

// Adds the product of v with its own transpose to the top-left block; v = (1, 2) adds 1, 2, 2, 4.
// Called once per observation with the coefficients followed by the observed value, it accumulates
// the first u + 1 columns that Cholesky expects. The sums must be complete before Cholesky, which
// overwrites them.
void VxMatrix::CalcNGLAN(const VxVector& v) noexcept {
  const int n = std::min({v.GetSize(), m_nRows, m_nCols});
  const double* e = v.Data();
  for (int i = 0; i < n; ++i) {
    double* row = m_pElem + i * m_nCols;
    const double vi = e[i];
    for (int j = 0; j < n; ++j) row[j] += vi * e[j];
  }
}

VxMatrix& VxMatrix::Invert(int* status) {
  // The copy must be taken before SetIdent. This matrix then serves as the right-hand side and
  // receives the inverse; when status is not 0, it holds neither the inverse nor its former
  // content.
  VxMatrix a(*this);
  SetIdent();
  const int result = ::GaussLoeserRelMax(a, *this);
  if (status) *status = result;
  return *this;
}

namespace {

// Writes the 3 x 3 block r (row-major) into the top-left corner of m.
void SetBlock3(VxMatrix& m, const double r[9]) noexcept {
  if (m.GetZeilen() < 3 || m.GetSpalten() < 3) return;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m.SetElem(i, j, r[(i - 1) * 3 + (j - 1)]);
}

}  // namespace

VxMatrix& VxMatrix::RotXAxis(double t) noexcept {
  // Gives a 4 x 4 matrix its unit last row and column, as SetBlock3 writes only the 3 x 3 part.
  // The angle is in radians; a quarter turn takes the Y axis to the Z axis.
  SetIdent();
  const double c = std::cos(t), s = std::sin(t);
  const double r[9] = {1, 0, 0, 0, c, -s, 0, s, c};
  SetBlock3(*this, r);
  return *this;
}

VxMatrix& VxMatrix::RotYAxis(double t) noexcept {
  SetIdent();
  const double c = std::cos(t), s = std::sin(t);
  // The minus sign is below the diagonal here, unlike for X and Z, because a positive angle turns
  // Z towards X.
  const double r[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
  SetBlock3(*this, r);
  return *this;
}

VxMatrix& VxMatrix::RotZAxis(double t) noexcept {
  SetIdent();
  const double c = std::cos(t), s = std::sin(t);
  const double r[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
  SetBlock3(*this, r);
  return *this;
}

// Equals RotY(a) · RotX(b) · RotZ(c), so a column vector is turned about Z first, then X, then Y.
// Unlike the single-axis methods it does not call SetIdent, so elements outside the 3 x 3 block
// keep their values.
VxMatrix& VxMatrix::MakeRotMatrix(double a, double b, double c) noexcept {
  const double sa = std::sin(a), ca = std::cos(a);
  const double sb = std::sin(b), cb = std::cos(b);
  const double sc = std::sin(c), cc = std::cos(c);
  const double r[9] = {sb * sa * sc + cc * ca, sb * sa * cc - sc * ca, cb * sa, cb * sc, cb * cc, -sb,
                       sb * ca * sc - cc * sa, sb * ca * cc + sc * sa, cb * ca};
  SetBlock3(*this, r);
  return *this;
}

// Recovers the angles of MakeRotMatrix(a, b, c), but in the order X, Y, Z: first is b, second is a
// and third is c. To rebuild the matrix, pass second, first, third. A matrix smaller than 3 x 3
// leaves the outputs untouched.
void VxMatrix::GetRotAngles(double* first, double* second, double* third) const noexcept {
  if (m_nRows < 3 || m_nCols < 3) return;
  const double r11 = *Elem(1, 1), r12 = *Elem(1, 2), r13 = *Elem(1, 3);
  const double r21 = *Elem(2, 1), r22 = *Elem(2, 2), r23 = *Elem(2, 3);
  const double r33 = *Elem(3, 3);
  double x, y, z;
  if (r23 >= 1.0 || r23 <= -1.0) {
    // Gimbal lock: only a combination of the Y and Z angles is defined;
    // put it all into the Z angle.
    x = std::asin(std::clamp(-r23, -1.0, 1.0));
    y = 0.0;
    // With the Y angle set to 0, the first row is (cos z, −sin z, 0). For a = 0.5, b = π/2, c =
    // 0.7 this gives z = 0.2, the difference c − a.
    z = std::atan2(-r12, r11);
  } else {
    x = std::asin(-r23);
    // Positive here, since asin stays within ±π/2; dividing by it therefore keeps the signs that
    // atan2 needs to find the quadrant.
    const double k = std::cos(x);
    y = std::atan2(r13 / k, r33 / k);
    z = std::atan2(r21 / k, r22 / k);
  }
  if (first) *first = x;
  if (second) *second = y;
  if (third) *third = z;
}

// Builds a right-handed set of unit axes as columns: X from origin towards onX, Y in the plane of
// the three points on the side of inPlane, Z perpendicular to both. Elements are written only
// after all checks, so a failure leaves the matrix as it was.
VxMatrix& VxMatrix::MakeRotMatrix(const VxVector& origin, const VxVector& onX, const VxVector& inPlane,
                                  bool* ok) noexcept {
  if (ok) *ok = false;
  if (origin.GetSize() < 3 || onX.GetSize() < 3 || inPlane.GetSize() < 3 || m_nRows < 3 || m_nCols < 3) return *this;
  const double* o = origin.Data();
  double a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    a[k] = onX.Data()[k] - o[k];
    b[k] = inPlane.Data()[k] - o[k];
  }
  const double la = Norm3(a);
  const double lb = Norm3(b);
  if (la == 0.0 || lb == 0.0) return *this;
  for (int k = 0; k < 3; ++k) {
    a[k] /= la;
    b[k] /= lb;
  }
  const double ab = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  // Removes the part of b along a. For a = (1, 0, 0) and b = (0.6, 0.8, 0) this leaves (0, 0.8,
  // 0), which is then scaled to (0, 1, 0).
  for (int k = 0; k < 3; ++k) b[k] -= ab * a[k];
  const double lb2 = Norm3(b);
  // Nothing is left of b when the three points lie on one line, and no plane is defined.
  if (lb2 == 0.0) return *this;
  for (int k = 0; k < 3; ++k) b[k] /= lb2;
  double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double lc = Norm3(c);
  if (lc == 0.0) return *this;
  for (int k = 0; k < 3; ++k) {
    *Elem(k + 1, 1) = a[k];
    *Elem(k + 1, 2) = b[k];
    *Elem(k + 1, 3) = c[k] / lc;
  }
  if (ok) *ok = true;
  return *this;
}

namespace {

// The third column of the top-left 3 x 3 block: the matrix times (0, 0, 1).
VxVector ThirdColumn(const VxMatrix& m) {
  // The zero vector makes CalcAngle return 0 and adds no length in IsLookingInSameDirection.
  if (m.GetZeilen() < 3 || m.GetSpalten() < 3) return VxVector(0.0, 0.0, 0.0);
  return VxVector(m.GetElem(1, 3), m.GetElem(2, 3), m.GetElem(3, 3));
}

}  // namespace

// A third column of length 0 (an all-zero matrix, e.g. the rotation of a
// photo that was never oriented) has no direction: the angle is then 0 rather
// than NaN; IsLookingInSameDirection stays false for such a pair.
double VxMatrix::CalcAngle(const VxMatrix& other) const {
  const VxVector a = ThirdColumn(*this), b = ThirdColumn(other);
  if (a.Abs() == 0.0 || b.Abs() == 0.0) return 0.0;
  return VxVectorAngle(a, b);
}

bool VxMatrix::IsLookingInSameDirection(const VxMatrix& other) const noexcept {
  const VxVector s = ThirdColumn(*this) + ThirdColumn(other);
  // Two unit vectors at angle t add up to length 2·cos(t/2). Perpendicular ones give about 1.414,
  // so the limit accepts angles up to roughly 89.5 degrees, provided the third columns have unit
  // length.
  return s.Abs() > 1.42;
}

bool VxMatrix::PTrans2D(double* x, double* y) const noexcept {
  if (m_nRows * m_nCols < 9 || !x || !y) return false;
  const double* e = m_pElem;
  const double w = e[6] * *x + e[7] * *y + e[8];
  // A point whose w is almost 0 would be mapped towards infinity; it is refused and its
  // coordinates stay unchanged.
  if (!(std::fabs(w) >= kSingular)) return false;
  // Both results are computed before either is stored, because ny still needs the old x.
  const double nx = (e[0] * *x + e[1] * *y + e[2]) / w;
  const double ny = (e[3] * *x + e[4] * *y + e[5]) / w;
  *x = nx;
  *y = ny;
  return true;
}

bool VxMatrix::PTrans2D(VxVector3d* v) const noexcept { return v && PTrans2D(&v->x, &v->y); }

bool VxMatrix::PTrans2D(VxPoint* p) const noexcept { return p && PTrans2D(&p->X, &p->Y); }

bool VxMatrix::PTrans3D(VxPoint* p) const noexcept { return p && PTrans3D(&p->X, &p->Y, &p->Z); }

int Transform2D(VxPointList* list, const VxMatrix& m) {
  if (!list) return 0;
  int n = 0;
  // Counts each point visited, including those PTrans2D refused to change.
  for (VxPoint* p = list->First(); p; p = p->Next(), ++n) m.PTrans2D(p);
  return n;
}

int Transform3D(VxPointList* list, const VxMatrix& m) {
  if (!list) return 0;
  int n = 0;
  for (VxPoint* p = list->First(); p; p = p->Next(), ++n) m.PTrans3D(p);
  return n;
}

bool VxMatrix::PTrans3D(double* x, double* y, double* z) const noexcept {
  if (m_nRows * m_nCols < 16 || !x || !y || !z) return false;
  const double* e = m_pElem;
  // For a last row of (0, 0, 0, 1) w is 1 and the division changes nothing; other rows give a
  // perspective mapping.
  const double w = e[12] * *x + e[13] * *y + e[14] * *z + e[15];
  if (!(std::fabs(w) >= kSingular)) return false;
  const double nx = (e[0] * *x + e[1] * *y + e[2] * *z + e[3]) / w;
  const double ny = (e[4] * *x + e[5] * *y + e[6] * *z + e[7]) / w;
  const double nz = (e[8] * *x + e[9] * *y + e[10] * *z + e[11]) / w;
  *x = nx;
  *y = ny;
  *z = nz;
  return true;
}

// Returns radians from 0 to π. It normalizes copies, so the arguments keep their length, and
// vectors of different size are compared over their common leading elements.
double VxVectorAngle(const VxVector& a, const VxVector& b) {
  VxVector na(a), nb(b);
  na.Normalize();
  nb.Normalize();
  const int n = std::min(na.GetSize(), nb.GetSize());
  double d = 0.0;
  for (int i = 0; i < n; ++i) d += na.Data()[i] * nb.Data()[i];
  // Rounding can push the cosine of (anti)parallel vectors past +-1.
  return std::acos(std::clamp(d, -1.0, 1.0));
}

bool CalcNormVect(VxVector* n, const VxMatrix& m) {
  if (!n || m.GetZeilen() < 4 || m.GetSpalten() < 4) return false;
  double q[3][4];  // images of (0,0,0), (1,0,0), (0,1,0)
  for (int r = 1; r <= 4; ++r) {
    const double t = m.GetElem(r, 4);
    // The image of the origin is column 4, and those of the unit points are column 1 or 2 plus
    // column 4. Mapping points rather than using the columns directly allows for a perspective
    // last row.
    q[0][r - 1] = t;
    q[1][r - 1] = m.GetElem(r, 1) + t;
    q[2][r - 1] = m.GetElem(r, 2) + t;
  }
  // All three w values are tested before the division, as a point at infinity gives no usable
  // difference vector.
  for (auto& p : q) {
    if (p[3] == 0.0) return false;
  }
  for (auto& p : q)
    for (int k = 0; k < 3; ++k) p[k] /= p[3];
  const VxVector u(q[1][0] - q[0][0], q[1][1] - q[0][1], q[1][2] - q[0][2]);
  const VxVector v(q[2][0] - q[0][0], q[2][1] - q[0][1], q[2][2] - q[0][2]);
  VxVector c = u % v;
  c.Normalize();
  *n = c;
  return true;
}

bool CalcArbitaryAlg(VxVector* ax, VxVector* ay, const VxVector& n) {
  if (!ax || !ay || n.GetSize() < 3) return false;
  const double nx = n.Data()[0], ny = n.Data()[1], nz = n.Data()[2];
  constexpr double kLimit = 1.0 / 64.0;
  // The X axis is the cross product of the world Y axis with n when n is nearly parallel to Z, and
  // of the world Z axis with n otherwise; the Z product would shrink towards 0 near Z. For n = (0,
  // 0, 1) this gives x = (1, 0, 0) and y = (0, 1, 0).
  VxVector x = (std::fabs(nx) < kLimit && std::fabs(ny) < kLimit) ? VxVector(nz, 0.0, -nx) : VxVector(-ny, nx, 0.0);
  x.Normalize();
  VxVector y = VxVector(nx, ny, nz) % x;
  y.Normalize();
  *ax = x;
  *ay = y;
  return true;
}

// The same rule as CalcArbitaryAlg for VxVector3d; the limit must match there, or the two would
// give different axes for one normal. The outputs are assigned last, so n may be the same object
// as ax or ay.
void ArbAxisAlg(const VxVector3d& n, VxVector3d& ax, VxVector3d& ay) {
  constexpr double kLimit = 1.0 / 64.0;
  VxVector3d x =
      (std::fabs(n.x) < kLimit && std::fabs(n.y) < kLimit) ? VxVector3d(n.z, 0.0, -n.x) : VxVector3d(-n.y, n.x, 0.0);
  x.Normalize();
  VxVector3d y = n % x;
  y.Normalize();
  // The axes are directions, so their w is set to 0 whatever the steps above left in it.
  x.w = 0.0;
  y.w = 0.0;
  ax = x;
  ay = y;
}
