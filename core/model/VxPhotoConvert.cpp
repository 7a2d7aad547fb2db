// Image-coordinate conversion of a photo: the direct form (ConvertBiko), the
// prepared form (VxBikoTransform) and the values derived from them.

#include <cmath>

#include "core/geometry/VxPoint3d.h"
#include "core/model/VxPhoto.h"

namespace {

// VxMatrix counts rows and columns from 1, the plain array from 0, hence the shift. The source
// must be at least 3 x 3.
void ToPlain(const VxMatrix& m, double out[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = m[i + 1][j + 1];
}

VxMatrix TrafoMatrix(const VxTrafo2d& t) {
  VxMatrix m(3, 3);
  t.BuildMatrix(&m);
  return m;
}

// Takes its argument by value because Invert works in place; the caller's matrix stays as it was.
VxMatrix Inverted(VxMatrix m) {
  m.Invert();
  return m;
}

}  // namespace

// --- VxBikoTransform

VxBikoTransform::VxBikoTransform() = default;

VxBikoTransform::VxBikoTransform(const VxPhoto* photo, eConvertBikoMode mode, bool flip) { Set(photo, mode, flip); }

VxBikoTransform::~VxBikoTransform() = default;

// Folds the matrix steps of one mode into a single 3 x 3 matrix, so Transform can be applied to
// many points cheaply. The matrix, polynomials, size and view axis are copies: after a change to
// the photo, Set must be called again. Camera and orientation are read through the stored pointer
// at each Transform, so the photo must outlive this object.
void VxBikoTransform::Set(const VxPhoto* photo, eConvertBikoMode mode, bool flip) {
  IsPoly = false;
  Mode = mode;
  Photo = photo;
  FlipY = flip;
  VxMatrix M(3, 3);
  M.SetIdent();
  // Without a photo the matrix is the identity and no camera is applied; the object modes then
  // return false in Transform.
  if (!photo) {
    ToPlain(M, Matrix);
    return;
  }
  const VxRegion& d = photo->GetDigiRegion();
  // Both border pixels count, hence the + 1: Left 0 and Right 99 give a width of 100.
  Width = d.Right() - d.Left() + 1.0;
  Height = d.Top() - d.Bottom() + 1.0;
  const VxMatrix A = TrafoMatrix(photo->GetReseauPreTrafo());
  // A polynomial cannot be folded into a matrix. The matrix then carries only the pre
  // transformation or its inverse, and Transform applies the polynomial as a separate step. For
  // ReseauToBiko and BikoToReseau the matrix stays the identity and is not used.
  if (photo->GetReseauMainTrafo().GetType() == VxTrafo2DPolynom) {
    IsPoly = true;
    PolyTrafo = photo->GetReseauMainTrafo();
    PolyInvTrafo = photo->GetReseauPolyInv();
    switch (mode) {
      case PixelToReseau:
      case PixelToBiko:
      case PixelToCorrBiko: M = A; break;
      case BikoToPixel:
      case ReseauToPixel:
      case CorrBikoToPixel:
      case ObjectToPixel: M = Inverted(A); break;
      default: break;
    }
  } else {
    const VxMatrix B = TrafoMatrix(photo->GetReseauMainTrafo());
    switch (mode) {
      case PixelToReseau: M = A; break;
      case PixelToBiko:
      // Points are column vectors, so in B * A the pre transformation A acts first and the main
      // transformation B second. The camera correction is not linear and is left to Transform.
      case PixelToCorrBiko: M = B * A; break;
      case ReseauToBiko: M = B; break;
      case BikoToPixel:
      case CorrBikoToPixel:
      // One inverse of the product undoes both steps in the right order, main transformation
      // first.
      case ObjectToPixel: M = Inverted(B * A); break;
      case ReseauToPixel: M = Inverted(A); break;
      case BikoToReseau: M = Inverted(B); break;
      default: break;
    }
  }
  ToPlain(M, Matrix);
  if (photo->HasAOR()) {
    const VxMatrix& R = photo->GetRotAOR();
    // The third column of the rotation is the camera axis in object space. It is brought to length
    // 1 because the test in IsInPhotoView relies on adding two unit vectors.
    VxVector v(R[1][3], R[2][3], R[3][3]);
    const double len = v.Abs();
    if (len > 0.0) v /= len;
    ViewAxis = v;
  }
}

void VxBikoTransform::ApplyMatrix(double* x, double* y, bool* ok) const {
  // Homogeneous division, which also serves projective matrices; with a last row of 0 0 1, w is 1
  // and nothing changes. If w is almost 0 the point has no finite image: x and y stay as they were
  // and only ok, when given, tells the caller.
  const double w = Matrix[2][0] * *x + Matrix[2][1] * *y + Matrix[2][2];
  if (std::fabs(w) < 1e-10) {
    if (ok) *ok = false;
    return;
  }
  const double nx = (Matrix[0][0] * *x + Matrix[0][1] * *y + Matrix[0][2]) / w;
  // Both results are computed before either is stored, since ny still needs the old *x.
  const double ny = (Matrix[1][0] * *x + Matrix[1][1] * *y + Matrix[1][2]) / w;
  *x = nx;
  *y = ny;
  if (ok) *ok = true;
}

// Converts in place. Forward modes go pixel, réseau, image, corrected image; the backward modes
// run the inverse steps in reverse order. Only the object modes use z, so it may be null for the
// others.
bool VxBikoTransform::Transform(double* x, double* y, double* z) const {
  const VxCamera* cam = Photo ? &Photo->GetCamera() : nullptr;
  auto flip = [&] {
    // Mirrors y within the image height: with Height 100, 30 becomes 70 and 70 becomes 30. Being
    // its own inverse, it comes first on the way from pixels and last on the way to them.
    if (FlipY) *y = Height - *y;
  };
  switch (Mode) {
    case PixelToReseau: ApplyMatrix(x, y, nullptr); return true;
    case PixelToBiko:
      flip();
      ApplyMatrix(x, y, nullptr);
      if (IsPoly) PolyTrafo.Transform(x, y);
      return true;
    case ReseauToBiko:
      if (IsPoly)
        PolyTrafo.Transform(x, y);
      else
        ApplyMatrix(x, y, nullptr);
      return true;
    case PixelToCorrBiko:
      flip();
      ApplyMatrix(x, y, nullptr);
      if (IsPoly) PolyTrafo.Transform(x, y);
      if (cam) cam->Adjust(x, y);
      return true;
    case BikoToCorrBiko:
      if (cam) cam->Adjust(x, y);
      return true;
    case BikoToPixel:
      // The inverse polynomial must come before the matrix, which here holds only the inverse of
      // the pre transformation.
      if (IsPoly) PolyInvTrafo.Transform(x, y);
      ApplyMatrix(x, y, nullptr);
      flip();
      return true;
    case ReseauToPixel:
      ApplyMatrix(x, y, nullptr);
      flip();
      return true;
    case BikoToReseau:
      if (IsPoly)
        PolyInvTrafo.Transform(x, y);
      else
        ApplyMatrix(x, y, nullptr);
      return true;
    case CorrBikoToBiko:
      if (cam) cam->InvAdjust(x, y);
      return true;
    case CorrBikoToPixel:
      if (cam) cam->InvAdjust(x, y);
      if (IsPoly) PolyInvTrafo.Transform(x, y);
      ApplyMatrix(x, y, nullptr);
      flip();
      return true;
    case ObjectToCorrBiko:
    case ObjectToBiko:
    case ObjectToPixel: {
      if (!Photo || !z) return false;
      const VxMatrix& R = Photo->GetRotAOR();
      const VxVector& O = Photo->GetPosAOR();
      // The differences are taken before x, y and z are overwritten. The projection then
      // multiplies them by the transposed rotation and divides by the depth. With identity
      // rotation, centre (0, 0, 10), c = 50 and point (1, 0, 0), den is -10 and x becomes 5.
      const double dX = *x - O[1], dY = *y - O[2], dZ = *z - O[3];
      double den = R[1][3] * dX + R[2][3] * dY + R[3][3] * dZ;
      // The point lies in the plane through the projection centre parallel to the image. The tiny
      // substitute avoids a division by zero and gives very large coordinates instead.
      if (den == 0.0) den = 1e-8;
      const double c = cam->c;
      *x = -(R[1][1] * dX + R[2][1] * dY + R[3][1] * dZ) * c / den;
      *y = -(R[1][2] * dX + R[2][2] * dY + R[3][2] * dZ) * c / den;
      *z = 0.0;
      bool ok = true;
      // The projection yields corrected image coordinates, so ObjectToCorrBiko is done at this
      // point while the other two modes must first take the camera correction out again.
      if (Mode != ObjectToCorrBiko) {
        if (!cam->InvAdjust(x, y)) return false;
      }
      if (Mode == ObjectToPixel) {
        if (IsPoly) PolyInvTrafo.Transform(x, y);
        ApplyMatrix(x, y, &ok);
      }
      if (FlipY) {
        *y = Height - *y;
        // Range test with a margin of one pixel, made only when flipping is on: with Width 100, x
        // is accepted from 1 up to but not including 99. The coordinates are still written when it
        // fails.
        if (*y < 1.0 || *x < 1.0 || *x >= Width - 1.0 || *y >= Height - 1.0) ok = false;
      }
      return ok;
    }
    default: return true;
  }
}

bool VxBikoTransform::Transform(VxPoint* p) const { return p ? Transform(&p->X, &p->Y, &p->Z) : false; }

bool VxBikoTransform::Transform(VxVector& v) const {
  // Elements 1 to 3 are addressed below, so a shorter vector is refused.
  if (v.GetSize() < 3) return false;
  return Transform(&v[1], &v[2], &v[3]);
}

bool VxBikoTransform::Transform(VxPoint3d& p) const { return Transform(&p.x, &p.y, &p.z); }

void VxBikoTransform::Transform(VxPointList* list) const {
  if (!list) return;
  // Results of single points are not reported; a caller who needs them must transform point by
  // point.
  for (VxPoint* p = list->First(); p; p = p->Next()) Transform(&p->X, &p->Y, &p->Z);
}

bool VxBikoTransform::IsInPhotoView(double x, double y, double z) const {
  if (!Photo) return false;
  const VxVector& O = Photo->GetPosAOR();
  double d[3] = {O[1] - x, O[2] - y, O[3] - z};
  const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (len > 0.0)
    for (double& e : d) e /= len;
  const double s0 = ViewAxis[1] + d[0], s1 = ViewAxis[2] + d[1], s2 = ViewAxis[3] + d[2];
  return std::sqrt(s0 * s0 + s1 * s1 + s2 * s2) >= 1.0;
}

// --- VxPhoto

bool VxPhoto::ConvertBiko(VxPoint* p, eConvertBikoMode mode) const {
  // Forward modes apply the photo's own transformations directly; the backward and object modes go
  // through a prepared transform.
  if (!p) return false;
  switch (mode) {
    case PixelToReseau: ReseauPreTrafo.Transform(p); return true;
    case PixelToBiko:
      ReseauPreTrafo.Transform(p);
      ReseauMainTrafo.Transform(p);
      return true;
    case ReseauToBiko: ReseauMainTrafo.Transform(p); return true;
    case PixelToCorrBiko:
      ReseauPreTrafo.Transform(p);
      ReseauMainTrafo.Transform(p);
      Camera.Adjust(p);
      return true;
    case BikoToCorrBiko: Camera.Adjust(p); return true;
    case CorrBikoToBiko: return Camera.InvAdjust(p);
    case BikoToPixel:
    case ReseauToPixel:
    case BikoToReseau:
    case CorrBikoToPixel:
    case ObjectToCorrBiko:
    case ObjectToBiko:
    case ObjectToPixel: {
      // Built anew at each call, including matrix inversions, so ConvertList is the better choice
      // for many points. Flip is off, which also means no range test for ObjectToPixel.
      const VxBikoTransform t(this, mode, false);
      return t.Transform(&p->X, &p->Y, &p->Z);
    }
    default: return true;
  }
}

void VxPhoto::ConvertList(VxPointList* list, eConvertBikoMode mode) const {
  if (!list) return;
  const VxBikoTransform t(this, mode, false);
  t.Transform(list);
}

// Const because it only fills the cached BikoRegion. Two corners are converted, so with a rotated
// or mirrored réseau the lower left may end up beyond the upper right; users who need order must
// sort a copy.
void VxPhoto::CalcBikoRegionFromDigiRegion() const {
  const VxRegion& d = GetDigiRegion();
  VxPoint a = d.GetLL();
  VxPoint b = d.GetUR();
  ConvertBiko(&a, PixelToBiko);
  ConvertBiko(&b, PixelToBiko);
  BikoRegion.GetLL() = a;
  BikoRegion.GetUR() = b;
}

const VxRegion& VxPhoto::GetBikoRegion() const {
  // A width below 1e-10 means the region has not been calculated yet. The negated comparison also
  // catches NaN, for which a plain "less than" would be false.
  if (!(std::fabs(BikoRegion.Right() - BikoRegion.Left()) >= 1e-10)) CalcBikoRegionFromDigiRegion();
  return BikoRegion;
}

double VxPhoto::GetMaxBikoRadius() const {
  const VxRegion& r = GetBikoRegion();
  // Half the diagonal plus ten per cent: a region of 30 by 40 has a diagonal of 50 and gives 27.5.
  return r.GetLL().Distance(r.GetUR()) * 0.5 * 1.1;
}

// The pre transformation stands on the right and so acts first, as in VxBikoTransform::Set.
VxMatrix VxPhoto::GetReseauTrafoMat() const { return TrafoMatrix(ReseauMainTrafo) * TrafoMatrix(ReseauPreTrafo); }

namespace {

// Converts a stretch of 5 image units to pixels and divides: if it covers 500 pixels, one pixel
// measures 0.01. A stretch of length 0 is replaced by 1 to keep the division defined.
double PixelSizeAlong(const VxPhoto& photo, double dx, double dy) {
  VxPoint a(0, 0.0, 0.0, 0.0);
  VxPoint b(0, dx, dy, 0.0);
  photo.ConvertBiko(&a, BikoToPixel);
  photo.ConvertBiko(&b, BikoToPixel);
  double d = a.Distance(b);
  if (d == 0.0) d = 1.0;
  return std::fabs(5.0 / d);
}

}  // namespace

double VxPhoto::GetPixelSizeX() { return PixelSizeAlong(*this, 5.0, 0.0); }

double VxPhoto::GetPixelSizeY() { return PixelSizeAlong(*this, 0.0, 5.0); }

double VxPhoto::GetPixelSize() {
  // 0 marks the value as not yet calculated, and RescaleTo(a, b) resets it to force a new
  // calculation. The result is the geometric mean of both directions: 0.01 and 0.04 give 0.02.
  if (PixelSize != 0.0) return PixelSize;
  PixelSize = std::sqrt(GetPixelSizeY() * GetPixelSizeX());
  return PixelSize;
}
