/*
 * Builds the coordinate frame of a plane from three points, after a scale-free test has ruled out
 * coinciding and collinear ones.
 */
#include "compute/rectify/VxPlaneFrame.h"

#include <cmath>

#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxVector.h"

bool VxSpansTriangle(const VxVector& origin, const VxVector& onX, const VxVector& inPlane) {
  if (origin.GetSize() < 3 || onX.GetSize() < 3 || inPlane.GetSize() < 3) return false;
  // Indices start at 1, and components beyond the third are ignored.
  const VxVector a = VxVector(onX[1], onX[2], onX[3]) - VxVector(origin[1], origin[2], origin[3]);
  const VxVector b = VxVector(inPlane[1], inPlane[2], inPlane[3]) - VxVector(origin[1], origin[2], origin[3]);
  const double la = a.Abs(), lb = b.Abs();
  // Written as a negation so that NaN lengths are rejected as well.
  if (!(la > 0.0) || !(lb > 0.0)) return false;
  const double sine = (a % b).Abs() / la / lb;
  return std::isfinite(sine) && sine >= 1e-12;
}

bool VxMakePlaneFrame(const VxVector& origin, const VxVector& onX, const VxVector& inPlane, VxMatrix& frame) {
  if (!VxSpansTriangle(origin, onX, inPlane)) return false;
  VxMatrix m(4, 4);
  m.SetIdent();
  bool ok = false;
  // Works on a local matrix; the caller's is assigned only after success.
  m.MakeRotMatrix(origin, onX, inPlane, &ok);
  if (!ok) return false;
  frame = m;
  return true;
}
