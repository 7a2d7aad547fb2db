// Exterior orientation, rays, visibility, field of view, rescaling and the
// image-residual statistics of a photo.

#include <algorithm>
#include <cmath>

#include "core/geometry/VxCalcPlane.h"
#include "core/geometry/VxLine3d.h"
#include "core/geometry/VxRotAOR.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"

// --- exterior orientation

void VxPhoto::SetRotAOR(const VxMatrix& r) {
  RotAOR = r;
  // The field-of-view planes are cached and depend on the orientation. Each setter here must clear
  // this mark, or CalcFieldOfViewPlanes would go on returning the old planes.
  FieldOfView.Valid = false;
}

void VxPhoto::SetRotAOR(double omega, double phi, double kappa) {
  VxRotFromOmegaPhiKappa(omega, phi, kappa, RotAOR);
  FieldOfView.Valid = false;
}

void VxPhoto::SetPosAOR(const VxVector& v) {
  // Vectors of other lengths are tolerated: missing elements become 0 and surplus ones are
  // ignored.
  for (int i = 1; i <= 3; ++i) PosAOR[i] = i <= v.GetSize() ? v[i] : 0.0;
  FieldOfView.Valid = false;
}

void VxPhoto::SetPosAOR(double x, double y, double z) {
  PosAOR[1] = x;
  PosAOR[2] = y;
  PosAOR[3] = z;
  FieldOfView.Valid = false;
}

void VxPhoto::SetAOR(const VxPhoto& other) {
  // The oriented mark travels with the values, so copying from a photo without orientation makes
  // this one count as not oriented too. Id and camera are not touched.
  m_bHasAOR = other.m_bHasAOR;
  RotAOR = other.RotAOR;
  PosAOR = other.PosAOR;
  FieldOfView.Valid = false;
}

void VxPhoto::GetPosAOR(double* x, double* y, double* z) const {
  if (x) *x = PosAOR[1];
  if (y) *y = PosAOR[2];
  if (z) *z = PosAOR[3];
}

void VxPhoto::GetRotAOR(double* omega, double* phi, double* kappa) const {
  VxOmegaPhiKappaFromRot(RotAOR, omega, phi, kappa);
}

// Packs the orientation into one point: position in X, Y, Z and the angles in Dx, Dy, Dz. Angles
// are in radians unless inGon is set, when pi/2 becomes 100.
void VxPhoto::GetAOR(VxPoint* p, bool inGon) const {
  if (!p) return;
  p->X = PosAOR[1];
  p->Y = PosAOR[2];
  p->Z = PosAOR[3];
  double om = 0, ph = 0, ka = 0;
  GetRotAOR(&om, &ph, &ka);
  const double f = inGon ? 200.0 / M_PI : 1.0;
  p->Dx = om * f;
  p->Dy = ph * f;
  p->Dz = ka * f;
  p->SetId(GetId());
  p->SetPhotoId(GetId());
  p->CameraId = Camera.GetId();
}

void VxPhoto::GetAOR(VxMatrix* m) const {
  if (!m) return;
  // A matrix that already has room for 3 rows and 4 columns keeps its size; a smaller one is
  // replaced by a 4 x 4. SetIdent then clears old contents, leaving 0 0 0 1 as the last row of a 4
  // x 4.
  if (m->GetZeilen() < 3 || m->GetSpalten() < 4) *m = VxMatrix(4, 4);
  m->SetIdent();
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) (*m)[i][j] = RotAOR[i][j];
    (*m)[i][4] = PosAOR[i];
  }
}

bool VxPhoto::IsLookingInSameDirection(const VxPhoto& other) const {
  return RotAOR.IsLookingInSameDirection(other.RotAOR);
}

double VxPhoto::CalcAngle(const VxPhoto& other) const { return RotAOR.CalcAngle(other.RotAOR); }

// The squared distance is enough for comparing photos and saves the root.
double VxPhoto::Distance2(const VxPhoto& other) const {
  const double dx = PosAOR[1] - other.PosAOR[1], dy = PosAOR[2] - other.PosAOR[2], dz = PosAOR[3] - other.PosAOR[3];
  return dx * dx + dy * dy + dz * dz;
}

double VxPhoto::Distance2(const VxPoint& p) const {
  const double dx = PosAOR[1] - p.X, dy = PosAOR[2] - p.Y, dz = PosAOR[3] - p.Z;
  return dx * dx + dy * dy + dz * dz;
}

double VxPhoto::Distance(const VxPhoto& other) const { return std::sqrt(Distance2(other)); }

double VxPhoto::Distance(const VxPoint& p) const { return std::sqrt(Distance2(p)); }

// --- rays

void VxPhoto::RayDirection(double x, double y, double v[3]) const {
  // Taking -|c| makes the rays leave on the same side whatever sign the camera constant is stored
  // with. The direction is not normalised: with identity rotation and c = 50 the image centre
  // gives (0, 0, -50).
  const double z = -std::fabs(Camera.c);
  for (int i = 0; i < 3; ++i) v[i] = RotAOR[i + 1][1] * x + RotAOR[i + 1][2] * y + RotAOR[i + 1][3] * z;
}

void VxPhoto::CalcRay(VxLine3d& line, const VxPoint* p) const {
  // The start is set even without a point; the line then keeps its previous direction.
  SetRayStart(line);
  if (!p) return;
  double v[3];
  RayDirection(p->X, p->Y, v);
  line.setDirection(VxVector3d(v[0], v[1], v[2]));
}

void VxPhoto::SetRayStart(VxLine3d& line) const { line.setStart(VxPoint3d(PosAOR[1], PosAOR[2], PosAOR[3])); }

// Writes only the direction; the start comes from SetRayStart and is the same for all pixels of
// the photo. BikoTransform must have been set beforehand for the kind of coordinates passed in.
void VxPhoto::CalcRayDirection(VxLine3d& line, double px, double py) const {
  double x = px, y = py;
  BikoTransform.Transform(&x, &y, nullptr);
  double v[3];
  RayDirection(x, y, v);
  line.setDirection(VxVector3d(v[0], v[1], v[2]));
}

bool VxPhoto::CalcRayEndPoint(double& x, double& y, double& z, const VxPoint* p, const double& distance) const {
  if (!p) return false;
  double v[3];
  RayDirection(p->X, p->Y, v);
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // The direction has no unit length, so it is scaled here to make distance count from the
  // projection centre. With v = (0, 0, -50) and distance 10, f is 0.2 and the end point lies 10
  // below the centre.
  const double f = distance / len;
  x = PosAOR[1] + v[0] * f;
  y = PosAOR[2] + v[1] * f;
  z = PosAOR[3] + v[2] * f;
  return true;
}

bool VxPhoto::CalcRayEndPoint(VxPoint* out, const VxPoint* p, const double& distance) const {
  if (!out) return false;
  return CalcRayEndPoint(out->X, out->Y, out->Z, p, distance);
}

bool VxPhoto::CalcRayEndPoint(VxScanPoint3d* out, const VxPoint* p, const double& distance) const {
  if (!out) return false;
  return CalcRayEndPoint(out->x, out->y, out->z, p, distance);
}

// Solves n * (O + t * v - Q) = 0 for t, with O the projection centre and Q a point of the plane.
// With n = (0, 0, 1), Q at height 0, O at height 10 and v = (0, 0, -50), t is 0.2. The caller must
// make sure that both pointers are set and that the ray is not parallel to the plane.
void VxPhoto::CalcSipNoErrorCheck(VxPoint* out, const VxPlane& plane, const VxPoint* p) const {
  double v[3];
  RayDirection(p->X, p->Y, v);
  const VxVector Q = plane.CalcPlaneVectorForSip();
  const VxVector& n = plane.GetNorm();
  const double num = n[1] * (Q[1] - PosAOR[1]) + n[2] * (Q[2] - PosAOR[2]) + n[3] * (Q[3] - PosAOR[3]);
  const double t = num / (n[1] * v[0] + n[2] * v[1] + n[3] * v[2]);
  out->X = PosAOR[1] + t * v[0];
  out->Y = PosAOR[2] + t * v[1];
  out->Z = PosAOR[3] + t * v[2];
}

bool VxPhoto::CalcSip(VxPoint* out, const VxPlane& plane, const VxPoint* p) const {
  if (!m_bHasAOR || !out) return false;
  const VxVector& n = plane.GetNorm();
  // A zero normal means no plane is defined, and the denominator of the intersection would be 0.
  if (n[1] == 0.0 && n[2] == 0.0 && n[3] == 0.0) return false;
  if (!p) return false;
  CalcSipNoErrorCheck(out, plane, p);
  return true;
}

bool VxPhoto::CalcSip(VxPoint* out, const VxPlane& plane, unsigned int id, bool fromMeasure) {
  const VxPoint* found = fromMeasure ? FindMeasure(id) : FindImo(id);
  if (!found || !out) return false;
  // The image point is copied before *out is overwritten, so out may even be the very point that
  // was found.
  VxPoint image(*found);
  *out = VxPoint(id);
  // Points from the image point list still need the camera correction, whereas measured points are
  // used as they are.
  if (!fromMeasure) ConvertBiko(&image, BikoToCorrBiko);
  return CalcSip(out, plane, &image);
}

bool VxPhoto::IsInPhotoView(const VxPoint& P, bool checkDirection) {
  // Only photos with ActiveFlag 0 can see a point; an unoriented photo sees none.
  if (ActiveFlag != 0 || !m_bHasAOR) return false;
  VxPoint p(P);
  ConvertBiko(&p, ObjectToBiko);
  // A copy, because Sort would otherwise reorder the cached region of the photo.
  VxRegion r = GetBikoRegion();
  r.Sort();
  if (!r.Overlap(p)) return false;
  if (!checkDirection) return true;
  // The region test alone is not enough: a point behind the camera projects to the same place as
  // its mirror image in front, since the signs cancel in the division. The direction test uses the
  // same 120 degree limit as VxBikoTransform::IsInPhotoView.
  double a[3] = {RotAOR[1][3], RotAOR[2][3], RotAOR[3][3]};
  double d[3] = {PosAOR[1] - P.X, PosAOR[2] - P.Y, PosAOR[3] - P.Z};
  auto normalize = [](double* v) {
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > 0.0)
      for (int i = 0; i < 3; ++i) v[i] /= len;
  };
  normalize(a);
  normalize(d);
  const double s0 = a[0] + d[0], s1 = a[1] + d[1], s2 = a[2] + d[2];
  return std::sqrt(s0 * s0 + s1 * s1 + s2 * s2) >= 1.0;
}

bool VxPhoto::CalcFieldOfViewPlanes() {
  if (FieldOfView.Valid) return true;
  if (!m_bHasAOR) {
    FieldOfView.Valid = false;
    return false;
  }
  const VxRegion& r = GetBikoRegion();
  const double x1 = r.Left(), y1 = r.Bottom(), x2 = r.Right(), y2 = r.Top();
  // The stored signed constant here (the rays use -|c|): callers rely on
  // these planes as they are.
  const double c = Camera.c;
  // Index 4 holds the projection centre under id 5; indices 0 to 3 are the image corners with ids
  // 1 to 4, going round the region.
  FieldOfView.Corners[4] = VxPoint(5, PosAOR[1], PosAOR[2], PosAOR[3]);
  const double cx[4] = {x1, x2, x2, x1};
  const double cy[4] = {y1, y1, y2, y2};
  for (int k = 0; k < 4; ++k) {
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = RotAOR[i + 1][1] * cx[k] + RotAOR[i + 1][2] * cy[k] + RotAOR[i + 1][3] * -c;
    // The vector is subtracted, not added. With identity rotation, centre at the origin, c = 50
    // and image corner (10, 10), v is (10, 10, -50) and the stored corner (-10, -10, 50).
    FieldOfView.Corners[k] =
        VxPoint(static_cast<unsigned int>(k + 1), PosAOR[1] - v[0], PosAOR[2] - v[1], PosAOR[3] - v[2]);
  }
  const VxPoint& C = FieldOfView.Corners[4];
  const VxPoint* const K = FieldOfView.Corners;
  // Planes 0 to 3 are the sides, each through the centre and two neighbouring corners; plane 4
  // passes through the four corners. The null entry marks a set of three points.
  const VxPoint* sets[5][4] = {{&C, &K[0], &K[1], nullptr},
                               {&C, &K[1], &K[2], nullptr},
                               {&C, &K[2], &K[3], nullptr},
                               {&C, &K[3], &K[0], nullptr},
                               {&K[0], &K[1], &K[2], &K[3]}};
  VxPointList list;
  for (int i = 0; i < 5; ++i) {
    // Emptied for each plane, otherwise the points of the previous one would enter the fit. The
    // list receives copies of its own, so destroying it leaves the stored corners intact.
    list.Destroy();
    for (const VxPoint* q : sets[i])
      if (q) list.Add(new VxPoint(*q));
    VxCalcPlane fit;
    fit.CalcPlaneFromFilteredPoints(&list, true, false);
    FieldOfView.Planes[i] = fit.GetPlane();
  }
  FieldOfView.Valid = true;
  return true;
}

// --- rescaling

bool VxPhoto::RescaleTo(double f) {
  // Changes the pixel raster by one factor while image coordinates stay the same, which is why
  // BikoRegion is left alone. A factor of 0 is refused because it is divided by below.
  if (f == 0.0) return false;
  DigiRegion.Left() *= f;
  DigiRegion.Bottom() *= f;
  DigiRegion.Right() *= f;
  DigiRegion.Top() *= f;
  Scale *= f;
  // A value of 0 stays 0, so a pixel size not yet calculated remains marked as such.
  PixelSize /= f;
  VxMatrix A(3, 3);
  ReseauPreTrafo.BuildMatrix(&A);
  VxMatrix S(3, 3);
  S.SetIdent();
  S[1][1] = 1.0 / f;
  S[2][2] = 1.0 / f;
  // S stands on the right and acts first: with f = 2 the new pixel 200 is brought back to 100
  // before the old transformation applies.
  A = A * S;
  ReseauPreTrafo.SetFromMatrix(A, VxTrafo2DHelmert);
  return true;
}

bool VxPhoto::RescaleTo(double a, double b) {
  // A polynomial main transformation cannot be scaled through its matrix.
  if (ReseauMainTrafo.GetType() == VxTrafo2DPolynom) return false;
  // The points are parked in pixel coordinates using the old main transformation, then brought
  // back at the end with the new one. Both conversions must enclose the change, otherwise the
  // points would not follow the new scale.
  ConvertList(&ImoList, BikoToPixel);
  PixelSize = 0;
  BikoRegion.Left() *= a;
  BikoRegion.Right() *= a;
  BikoRegion.Bottom() *= b;
  BikoRegion.Top() *= b;
  VxMatrix B(3, 3);
  ReseauMainTrafo.BuildMatrix(&B);
  VxMatrix S(3, 3);
  S.SetIdent();
  S[1][1] = a;
  S[2][2] = b;
  // Here S stands on the left and scales the result of the main transformation: with a = 2, an
  // image x of 10 becomes 20 for the same pixel.
  B = S * B;
  ReseauMainTrafo.SetFromMatrix(B, ReseauMainTrafo.GetType());
  // Called for its side effect: PixelSize was reset above and is filled again from the new
  // transformation.
  GetPixelSize();
  ConvertList(&ImoList, PixelToBiko);
  return true;
}

// --- statistics

void VxPhoto::UpdateImoStat(double vx, double vy, double k) {
  const double r = std::sqrt(vx * vx + vy * vy);
  // The limit is k pixel sizes, and a residual equal to it already counts as bad. With a pixel
  // size of 0.01 and k = 3, 0.02 is good and 0.05 is bad. Values add up over calls until
  // ResetImoStat.
  if (GetPixelSize() * k > r)
    ++ImoStatGood;
  else
    ++ImoStatBad;
  ImoStatSum += r;
  ImoStatMax = std::max(ImoStatMax, r);
}

void VxPhoto::UpdateImoStatFromList(VxPointList* list, double k) {
  const double t = GetPixelSize() * k;
  // Starts afresh, unlike UpdateImoStat, and does so before the null test, so a missing list
  // leaves all statistics at 0. The residuals are taken from Dx and Dy of the points.
  ResetImoStat();
  if (!list) return;
  for (const VxPoint* p = list->First(); p; p = p->Next()) {
    const double r = std::sqrt(p->Dy * p->Dy + p->Dx * p->Dx);
    if (t > r)
      ++ImoStatGood;
    else
      ++ImoStatBad;
    ImoStatSum += r;
    ImoStatMax = std::max(ImoStatMax, r);
  }
}

// To be called before a new series of UpdateImoStat calls. The good and bad counts together give
// the number of residuals behind ImoStatSum.
void VxPhoto::ResetImoStat() {
  ImoStatGood = 0;
  ImoStatBad = 0;
  ImoStatMax = 0;
  ImoStatSum = 0;
}
