/*
 * Compensates a photo's réseau pre-transformation for quarter turns of its image. SetPhoto keeps
 * the photo, which is not owned, and the rotation it has at that moment. AdjustReseauOrVxspTrafo
 * then combines the opposite turn, the old matrix and a shift into a new Helmert
 * pre-transformation, reading the old geometry before it changes the digi region.
 */
#include "core/model/VxRotatePhotoBase.h"

#include <cmath>

#include "core/model/VxPhoto.h"

VxRotatePhotoBase::VxRotatePhotoBase(VxPhoto* photo) { SetPhoto(photo); }

VxRotatePhotoBase::~VxRotatePhotoBase() = default;

void VxRotatePhotoBase::SetPhoto(VxPhoto* photo) {
  Photo = photo;
  StartRotation = photo ? photo->GetDigPictRot() : 0;
}

namespace {

// The projective image of (x, y) under the 3 x 3 matrix; unchanged when the
// weight is below 1e-10 in magnitude.
void Project(const VxMatrix& m, double& x, double& y) {
  const double w = m[3][1] * x + m[3][2] * y + m[3][3];
  if (std::fabs(w) < 1e-10) return;
  const double nx = (m[1][1] * x + m[1][2] * y + m[1][3]) / w;
  const double ny = (m[2][1] * x + m[2][2] * y + m[2][3]) / w;
  x = nx;
  y = ny;
}

}  // namespace

void VxRotatePhotoBase::AdjustReseauOrVxspTrafo(int /*previousRotation*/, int turns) {
  // The opposite turn: 1 becomes 3 and 3 becomes 1, while 0 and 2 stay.
  static const int kOpposite[4] = {0, 3, 2, 1};
  if (turns < 0 || turns > 3 || !Photo) return;
  const int q = kOpposite[turns];
  if (q == 0) return;
  const double theta = q * 1.5707963267948966;
  VxMatrix T(3, 3);
  T.SetIdent();
  T[1][1] = std::cos(theta);
  T[1][2] = -std::sin(theta);
  T[2][1] = std::sin(theta);
  T[2][2] = std::cos(theta);
  if (Photo->IsOrthoPhoto() || Photo->GetActiveFlag() != 0) return;

  VxMatrix A(3, 3);
  Photo->GetReseauPreTrafo().BuildMatrix(&A);
  VxPoint P0(0, 0.0, 0.0, 0.0);
  Photo->ConvertBiko(&P0, ReseauToPixel);
  VxPoint C1 = Photo->GetDigiRegion().GetCenter();
  C1.X += 0.5;
  C1.Y += 0.5;
  double s = 1.0;
  // An odd turn swaps the sides and keeps the lower left corner: 4000 x 3000 becomes 3000 x 4000.
  if (q == 1 || q == 3) {
    VxRegion r = Photo->GetDigiRegion();
    const double w = r.Right() - r.Left();
    const double h = r.Top() - r.Bottom();
    r.Right() = r.Left() + h;
    r.Top() = r.Bottom() + w;
    Photo->SetDigiRegion(r);
  } else {
    s = -1.0;
  }
  double dx = C1.X - P0.X, dy = C1.Y - P0.Y;
  Project(T, dx, dy);
  dx *= s;
  dy *= s;
  VxPoint C2 = Photo->GetDigiRegion().GetCenter();
  double c2x = C2.X + 0.5 + dx, c2y = C2.Y + 0.5 + dy;
  A = T * A;
  Project(A, c2x, c2y);
  // With weight 1, the shift makes the new matrix map the point c2 to the origin.
  VxMatrix S(3, 3);
  S.SetIdent();
  S[1][3] = -c2x;
  S[2][3] = -c2y;
  A = S * A;
  Photo->GetReseauPreTrafo().SetFromMatrix(A, VxTrafo2DHelmert);
}
