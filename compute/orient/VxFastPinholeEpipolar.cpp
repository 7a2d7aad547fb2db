// Epipolar lines of every source pixel in a target photo.
//
// The line of a pixel is the source ray cut with the four side planes of the
// target's field of view, the cuts projected into the target. Every step is
// a linear map of the homogeneous source digitizer point p = (px, py, 1):
//   ray direction        d = R_s diag(1, 1, -|c_s|) M_s p
//   cut with plane i     Q = X0_s + t d, t = ((P_i - X0_s) . n_i) / (n_i . d),
//                        so (n_i . d)(Q - X0_t) = (b n_i^T + k_i I) d with
//                        b = X0_s - X0_t, k_i = (P_i - X0_s) . n_i
//   target image point   (-|c_t| u1, -|c_t| u2, u3), u = R_t^T (Q - X0_t)
// and the scale (n_i . d) cancels in the projection. So each plane's cut is
// one 3 x 3 matrix applied to p, prepared once, and the line through the cuts
// (all four lie on one line, the epipolar line) is, in target pixels, the
// epipole crossed with the image of the ray direction: another 3 x 3 matrix.
// The results equal the plane-by-plane computation
// (CalcSipNoErrorCheckAnProjectToBiko) up to rounding.
//
// The planes run through the edges of the target's image region. A line that
// meets the region therefore cuts two edges on its border, inside the grown
// region: for such lines the four plane cuts need not be tested, and a test
// of the line against the region's corners decides. VxEpipolarPixelLines
// computes the lines of pixels from these matrices.

#include "compute/orient/VxFastPinholeEpipolar.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxDifftime.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxProfiler.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxPlane.h"
#include "core/geometry/VxRegion.h"
#include "core/geometry/VxVector.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"

namespace {

struct Mat3 {
  double m[3][3] = {};
};

Mat3 FromVx(const VxMatrix& v) {
  Mat3 out;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out.m[r][c] = v[r + 1][c + 1];
  return out;
}

Mat3 operator*(const Mat3& a, const Mat3& b) {
  Mat3 out;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
  return out;
}

Mat3 Transposed(const Mat3& a) {
  Mat3 out;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out.m[r][c] = a.m[c][r];
  return out;
}

void Store(const Mat3& a, double (&out)[3][3]) { std::copy(&a.m[0][0], &a.m[0][0] + 9, &out[0][0]); }

bool AllFinite(const double* v, int n) {
  return std::all_of(v, v + n, [](double x) { return std::isfinite(x); });
}

// The integer part of a size read from a photo; false when it has none.
bool IntPart(double v, int& out) {
  if (!(v > -2147483648.0 && v < 2147483648.0)) return false;
  out = static_cast<int>(v);
  return true;
}

// Source digitizer point -> object direction of its ray: R_s diag(1, 1,
// -|c_s|) M_s (the linear part of the réseau transformations).
Mat3 RayOfDigitizerPoint(const VxPhoto& source, double camera) {
  Mat3 toRay;
  toRay.m[0][0] = toRay.m[1][1] = 1.0;
  toRay.m[2][2] = camera;
  return FromVx(source.GetRotAOR()) * toRay * FromVx(source.GetReseauTrafoMat());
}

// Object direction -> target image point (homogeneous): diag(-|c_t|, -|c_t|,
// 1) R_t^T.
Mat3 ProjectIntoTarget(const VxPhoto& target, double camera) {
  Mat3 project = Transposed(FromVx(target.GetRotAOR()));
  for (int c = 0; c < 3; ++c) {
    project.m[0][c] *= camera;
    project.m[1][c] *= camera;
  }
  return project;
}

// Scaled so that its largest element is 1 (a homogeneous line keeps its
// meaning; the reciprocals of its elements stay in range).
Mat3 Normalized(Mat3 a) {
  double largest = 0.0;
  for (const auto& row : a.m)
    for (double v : row) largest = std::max(largest, std::fabs(v));
  if (largest > 0.0 && std::isfinite(largest))
    for (auto& row : a.m)
      for (double& v : row) v /= largest;
  return a;
}

}  // namespace

VxFastPinholeEpipolar::VxFastPinholeEpipolar(VxPhoto* source, VxPhoto* target) : m_pSource(source), m_pTarget(target) {
  if (!source || !target || !source->HasAOR() || !target->HasAOR() || !target->CalcFieldOfViewPlanes()) return;
  if (!PrepareSizes() || !PrepareOrientations()) return;
  int singular = 0;
  VxMatrix imageToDigitizer = target->GetReseauTrafoMat();
  imageToDigitizer.Invert(&singular);
  if (singular) return;
  PrepareLines();
  PrepareRegion(imageToDigitizer);
  m_bReady = AllFinite(&m_Lines.planeCut[0][0][0], 36) && AllFinite(&m_Lines.pixelLine[0][0], 9) &&
             AllFinite(m_Lines.regionLow, 2) && AllFinite(m_Lines.regionHigh, 2);
}

bool VxFastPinholeEpipolar::PrepareSizes() {
  const VxRegion& s = m_pSource->GetDigiRegion();
  const VxRegion& t = m_pTarget->GetDigiRegion();
  const double sourceWidth = s.Right() - s.Left(), sourceHeight = s.Top() - s.Bottom();
  if (!IntPart(sourceHeight + 1.0, m_nSourceRows) || !IntPart(sourceWidth, m_nSourceColumns) ||
      !IntPart(sourceHeight, m_nSourceLines) || !IntPart(t.Right() - t.Left() + 1.0, m_nTargetWidth) ||
      !IntPart(t.Top() - t.Bottom() + 1.0, m_nTargetHeight))
    return false;
  m_Lines.width = m_nTargetWidth;
  m_Lines.height = m_nTargetHeight;
  m_Lines.borderTolerance = 1e-9 * std::max(std::abs(m_nTargetWidth), std::abs(m_nTargetHeight));
  return true;
}

bool VxFastPinholeEpipolar::PrepareOrientations() {
  m_SourceCamera = -std::fabs(m_pSource->GetCamera().c);
  m_TargetCamera = -std::fabs(m_pTarget->GetCamera().c);
  if (m_SourceCamera == 0.0 || m_TargetCamera == 0.0) return false;
  Store(FromVx(m_pSource->GetRotAOR()), m_SourceRotation);
  Store(FromVx(m_pTarget->GetRotAOR()), m_TargetRotation);
  for (int i = 0; i < 3; ++i) {
    m_SourceCentre[i] = m_pSource->GetPosAOR()[i + 1];
    m_TargetCentre[i] = m_pTarget->GetPosAOR()[i + 1];
  }
  return true;
}

void VxFastPinholeEpipolar::PrepareLines() {
  const Mat3 ray = RayOfDigitizerPoint(*m_pSource, m_SourceCamera);
  const Mat3 project = ProjectIntoTarget(*m_pTarget, m_TargetCamera);
  double base[3];
  for (int i = 0; i < 3; ++i) base[i] = m_SourceCentre[i] - m_TargetCentre[i];

  // The plane cuts: project (b n^T + k I) ray.
  const VxPhotoFieldOfView& view = m_pTarget->GetFieldOfView();
  for (int p = 0; p < 4; ++p) {
    const VxPlane& plane = view.Planes[p];
    const double n[3] = {plane.A(), plane.B(), plane.C()};
    const VxVector point = plane.CalcPlaneVectorForSip();
    double k = 0.0;
    for (int i = 0; i < 3; ++i) k += (point[i + 1] - m_SourceCentre[i]) * n[i];
    Mat3 cut;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) cut.m[r][c] = base[r] * n[c] + (r == c ? k : 0.0);
    Store(project * cut * ray, m_Lines.planeCut[p]);
  }

  // The pixel line: the epipole (the image of the source centre) crossed
  // with the image of the ray direction is the line in target image
  // coordinates. Points go to pixels by Flip M_t^-1 (Flip: y -> H - y), so
  // lines go by its inverse transposed, Flip^T M_t^T.
  double e[3];
  for (int r = 0; r < 3; ++r) e[r] = project.m[r][0] * base[0] + project.m[r][1] * base[1] + project.m[r][2] * base[2];
  Mat3 cross;
  cross.m[0][1] = -e[2];
  cross.m[0][2] = e[1];
  cross.m[1][0] = e[2];
  cross.m[1][2] = -e[0];
  cross.m[2][0] = -e[1];
  cross.m[2][1] = e[0];
  Mat3 flip;
  flip.m[0][0] = flip.m[2][2] = 1.0;
  flip.m[1][1] = -1.0;
  flip.m[1][2] = m_nTargetHeight;
  const Mat3 linesToPixels = Transposed(flip) * Transposed(FromVx(m_pTarget->GetReseauTrafoMat()));
  Store(Normalized(linesToPixels * cross * project * ray), m_Lines.pixelLine);
}

void VxFastPinholeEpipolar::PrepareRegion(const VxMatrix& imageToDigitizer) {
  VxRegion region = m_pTarget->GetBikoRegion();
  region.Sort();
  region += 0.5;
  m_Lines.regionLow[0] = region.Left();
  m_Lines.regionLow[1] = region.Bottom();
  m_Lines.regionHigh[0] = region.Right();
  m_Lines.regionHigh[1] = region.Top();

  // The corner test holds when every side plane contains the projection
  // centre's directions to its two corners (a negative camera constant
  // turns the planes over to the mirrored corners: then the planes are
  // tested for every pixel). The corners as the planes were made from them.
  m_Lines.regionCornerTest = false;
  const VxRegion& r = m_pTarget->GetBikoRegion();
  const double cx[4] = {r.Left(), r.Right(), r.Right(), r.Left()};
  const double cy[4] = {r.Bottom(), r.Bottom(), r.Top(), r.Top()};
  const VxPhotoFieldOfView& view = m_pTarget->GetFieldOfView();
  for (int p = 0; p < 4; ++p) {
    const VxVector& n = view.Planes[p].GetNorm();
    for (int k : {p, (p + 1) % 4}) {
      double v[3], dot = 0.0, nn = 0.0, vv = 0.0;
      for (int i = 0; i < 3; ++i) {
        v[i] =
            m_TargetRotation[i][0] * cx[k] + m_TargetRotation[i][1] * cy[k] + m_TargetRotation[i][2] * m_TargetCamera;
        dot += n[i + 1] * v[i];
        nn += n[i + 1] * n[i + 1];
        vv += v[i] * v[i];
      }
      if (!(std::fabs(dot) <= 1e-9 * std::sqrt(nn * vv))) return;
    }
  }
  for (int k = 0; k < 4; ++k) {
    double x = cx[k], y = cy[k];
    if (!imageToDigitizer.PTrans2D(&x, &y) || !std::isfinite(x) || !std::isfinite(y)) return;
    m_Lines.regionCorners[k][0] = x;
    m_Lines.regionCorners[k][1] = m_nTargetHeight - y;
  }
  m_Lines.regionCornerTest = true;
}

bool VxFastPinholeEpipolar::Calc(double x, double y, VxFastPinholeEpipolarLine& line) const {
  return m_bReady && m_Lines.Compute(x, m_nSourceRows - y, 1, &line) == 1;
}

bool VxFastPinholeEpipolar::CoversSource(const ValArray2DXY<VxFastPinholeEpipolarLine>& lines) const {
  if (m_nSourceColumns <= 0 || m_nSourceLines <= 0) return true;
  return !lines.IsEmpty() && lines.GetWidth() >= m_nSourceColumns && lines.GetHeight() >= m_nSourceLines;
}

unsigned VxFastPinholeEpipolar::Calc(ValArray2DXY<VxFastPinholeEpipolarLine>& lines,
                                     ValArray2DXY<short>& slopes) const {
  VxProfiler profiler("VxFastPinholeEpipolar::Calc");
  if (!CoversSource(lines) || !CoversSlopes(lines, slopes)) return 0;
  if (m_bReady && m_nSourceColumns > 0 && m_nSourceLines > 0) {
    VxParallelFor(VxGetParallelCount(), m_nSourceLines, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
      for (std::ptrdiff_t y = begin; y < end; ++y) {
        VxFastPinholeEpipolarLine* row = lines.Row(static_cast<int>(y));
        m_Lines.Compute(0.0, m_nSourceRows - static_cast<double>(y), m_nSourceColumns, row);
      }
    });
  }
  return CalcSlopes(lines, slopes);
}

void VxFastPinholeEpipolar::Selftest() const {
  VxDifftime timer;
  std::atomic<unsigned> valid{0};
  if (m_nSourceColumns > 0 && m_nSourceLines > 0) {
    VxParallelFor(VxGetParallelCount(), m_nSourceColumns, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
      VxFastPinholeEpipolarLine line;
      unsigned count = 0;
      for (std::ptrdiff_t x = begin; x < end; ++x)
        for (int y = 0; y < m_nSourceLines; ++y) count += Calc(static_cast<double>(x), y, line);
      valid += count;
    });
  }
  double seconds = timer.CurrentValue();
  if (seconds == 0.0) seconds = 0.0001;
  const int columns = std::max(m_nSourceColumns, 0), rows = std::max(m_nSourceLines, 0);
  const long long pixels = static_cast<long long>(columns) * rows;
  dbgprintf("Anzahl Pixel: %d * %d = %lld, nValid %u\n", columns, rows, pixels, valid.load());
  dbgprintf("Pixel/s %f\n", static_cast<double>(pixels) / seconds);
}

VxPoint VxFastPinholeEpipolar::CalcSipNoErrorCheckAnProjectToBiko(const VxVector& imageVector, const VxVector& normal,
                                                                  const VxVector& point) const {
  double d[3], dX[3], u[3] = {};
  double num = 0.0, den = 0.0;
  for (int r = 0; r < 3; ++r) {
    d[r] = m_SourceRotation[r][0] * imageVector[1] + m_SourceRotation[r][1] * imageVector[2] +
           m_SourceRotation[r][2] * imageVector[3];
    num += (point[r + 1] - m_SourceCentre[r]) * normal[r + 1];
  }
  for (int i = 0; i < 3; ++i) den += normal[i + 1] * d[i];
  const double t = num / den;
  for (int i = 0; i < 3; ++i) dX[i] = m_SourceCentre[i] + t * d[i] - m_TargetCentre[i];
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 3; ++i) u[c] += dX[i] * m_TargetRotation[i][c];
  if (u[2] == 0.0) u[2] = 1e-8;
  return VxPoint(0, m_TargetCamera * u[0] / u[2], m_TargetCamera * u[1] / u[2], 0.0);
}
