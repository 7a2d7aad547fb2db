// The adjustment of a single-photo orientation (VxSinglePhotoOrientation.h):
// projection, design rows, Gauss-Newton iterations, residuals and
// redundancy numbers.

#include <cmath>
#include <vector>

#include "compute/orient/VxSinglePhotoOrientation.h"
#include "core/base/VxSortHelper.h"
#include "core/model/VxPhoto.h"

namespace {

constexpr int kUnknowns = 6;  // X0, Y0, Z0, phi, omega, kappa
// The corrections of the 49th solution are still added before the loop gives up, so after a
// failure the parameters hold the last iterate, not the start values.
constexpr int kMaxSolutions = 49;
// Lengths and angles go into one sum. 1e-10 means that the whole correction vector is shorter than
// 1e-5, in object units and radians together.
constexpr double kConvergence = 1e-10;  // bound of the sum of squared corrections
// Three points give 2 * 3 = 6 equations for 6 unknowns and a redundancy of 0, by which sigma0
// could not be divided; four points leave 2.
constexpr int kMinPoints = 4;

// An image point with its control point.
struct Observation {
  VxPoint* image;
  VxPoint* control;
};

// The image points that have a control point, paired with it (the first
// control point of that id, as VxPointList::Find gives it).
std::vector<Observation> PairWithControls(VxPointList& images, VxPointList* controls) {
  std::vector<Observation> pairs;
  if (!controls) return pairs;
  // The index is built once, so each image point costs a lookup rather than a walk of the control
  // list. The pairs only point into both lists, which must stay unchanged while the pairs are in
  // use.
  VxSortHelper<VxPoint> index(controls);
  index.Build();
  for (VxPoint* p = images.First(); p; p = p->Next())
    if (VxPoint* c = index.Find(p->GetId())) pairs.push_back({p, c});
  return pairs;
}

// a^T Qxx a = |root a|² over the first six entries of a design row.
double CofactorOfRow(const VxMatrix& root, const VxVector& row) {
  double sum = 0;
  for (int i = 1; i <= kUnknowns; ++i) {
    double y = 0;
    for (int j = 1; j <= kUnknowns; ++j) y += root[i][j] * row[j];
    sum += y * y;
  }
  return sum;
}

}  // namespace

VxVector VxSinglePhotoOrientation::CameraVector(const VxPoint& p) const {
  const VxPoint& X0 = m_Param.m_Pos;
  const double d[3] = {p.X - X0.X, p.Y - X0.Y, p.Z - X0.Z};
  VxVector u(3);
  // Summing down column j of the rotation applies its transpose. The matrix comes from the record,
  // not from the angles in m_Param, so SetRotAOR must have run since the angles last changed.
  for (int j = 1; j <= 3; ++j) u[j] = m_RotAOR[1][j] * d[0] + m_RotAOR[2][j] * d[1] + m_RotAOR[3][j] * d[2];
  return u;
}

double VxSinglePhotoOrientation::CalcInvAlpha0(VxPoint* objectPoint) {
  if (!objectPoint) return 0.0;
  const double n = CameraVector(*objectPoint)[3];
  return 1.0 / (n == 0.0 ? 1e-8 : n);
}

// With c = 50 and u = (1, 2, -10) the projected point is (5, 10). A null point leaves the previous
// projection in place.
void VxSinglePhotoOrientation::CalcBiko(VxPoint* objectPoint) {
  if (!objectPoint) return;
  const VxVector u = CameraVector(*objectPoint);
  const double n = u[3] == 0.0 ? 1e-8 : u[3];
  m_ProjectedPoint.X = -m_dPrincipalDistance * u[1] / n;
  m_ProjectedPoint.Y = -m_dPrincipalDistance * u[2] / n;
}

// CalcBiko must have run for the same object point, because the misclosure in row[7] is taken
// against m_ProjectedPoint. The sines and cosines come from m_Param and R from the record, so both
// must describe the same angles.
void VxSinglePhotoOrientation::CalcAK_X(VxVector& row, VxPoint* objectPoint, VxPoint* imagePoint) {
  if (!objectPoint || !imagePoint) return;
  const VxMatrix& R = m_RotAOR;
  const double c = m_dPrincipalDistance, x = imagePoint->X, y = imagePoint->Y;
  const double invN = CalcInvAlpha0(objectPoint);
  const double sk = std::sin(m_Param.m_dKappa), ck = std::cos(m_Param.m_dKappa);
  const double so = std::sin(m_Param.m_dOmega), co = std::cos(m_Param.m_dOmega);
  if (row.GetSize() < kUnknowns + 1) row = VxVector(kUnknowns + 1);
  // Moving the centre changes u by -R^T dX0. Differentiating x = -c u.x / u.z and putting x back
  // for -c u.x / u.z gives (R13 x + R11 c) / u.z; the next two rows follow with the second and
  // third row of R.
  row[1] = (R[1][3] * x + R[1][1] * c) * invN;
  row[2] = (R[2][3] * x + R[2][1] * c) * invN;
  row[3] = (R[3][3] * x + R[3][1] * c) * invN;
  row[4] = ((ck * x - sk * y) * x / c + c * ck) * co - so * y;
  row[5] = -c * sk - (ck * y + sk * x) * x / c;
  // Kappa turns the image in its own plane, so x changes by y, and in CalcAK_Y y changes by -x.
  row[6] = y;
  row[7] = x - m_ProjectedPoint.X;
}

void VxSinglePhotoOrientation::CalcAK_Y(VxVector& row, VxPoint* objectPoint, VxPoint* imagePoint) {
  if (!objectPoint || !imagePoint) return;
  const VxMatrix& R = m_RotAOR;
  const double c = m_dPrincipalDistance, x = imagePoint->X, y = imagePoint->Y;
  const double invN = CalcInvAlpha0(objectPoint);
  const double sk = std::sin(m_Param.m_dKappa), ck = std::cos(m_Param.m_dKappa);
  const double so = std::sin(m_Param.m_dOmega), co = std::cos(m_Param.m_dOmega);
  if (row.GetSize() < kUnknowns + 1) row = VxVector(kUnknowns + 1);
  row[1] = (R[1][3] * y + R[1][2] * c) * invN;
  row[2] = (R[2][3] * y + R[2][2] * c) * invN;
  row[3] = (R[3][3] * y + R[3][2] * c) * invN;
  row[4] = ((ck * x - sk * y) * y / c - c * sk) * co + so * x;
  row[5] = -c * ck - (sk * x + ck * y) * y / c;
  row[6] = -x;
  row[7] = y - m_ProjectedPoint.Y;
}

bool VxSinglePhotoOrientation::EinbildOrientierung(VxPhoto* photo, VxPointList* controls) {
  SetPhoto(photo);
  if (!m_pPhoto) {
    DoEinborMsg(ErrorInvalidPhoto);
    return false;
  }
  DoEinborMsg(MsgOrientCalc);
  // Only the size of the camera constant is used; the minus sign is part of the projection
  // formula.
  m_dPrincipalDistance = std::fabs(m_pPhoto->GetCamera().c);
  if (controls) m_pControlPoints = controls;
  VxMatrix root(kUnknowns, kUnknowns);
  int used = 0;
  const eOrientStat status = Adjust(root, used);
  if (status != Ok) {
    DoEinborMsg(status);
    return false;
  }
  SetPosAOR(m_Param.m_Pos.X, m_Param.m_Pos.Y, m_Param.m_Pos.Z);
  // Adjust leaves a square sum in m_dSigma0, which becomes a standard deviation here. With 4
  // points and a sum of 0.0002 the result is sqrt(0.0002 / 2) = 0.01.
  m_dSigma0 = std::sqrt(m_dSigma0 / (2.0 * used - kUnknowns));
  const VxMatrix qxx = root.Transpose() * root;
  // The test runs on a local matrix, so a non-finite result leaves the former m_Qxx as it was.
  for (int i = 0; i < kUnknowns * kUnknowns; ++i)
    if (!std::isfinite(qxx.Data()[i])) {
      DoEinborMsg(ErrorSingular);
      return false;
    }
  m_Qxx = qxx;
  if (m_dSigma0 > 1.0) {
    DoEinborMsg(ErrorNoConvergence);
    return false;
  }
  MarkUsedMeasurements(root);
  m_pPhoto->GetImoList()->NotifyChanged(nullptr, nullptr);
  // Set directly rather than through DoEinborMsg, so success raises no message. It replaces the
  // status 10 stored at the start.
  m_Status = Ok;
  return true;
}

// m_dSigma0 receives the weighted square sum of the last solution.
eOrientStat VxSinglePhotoOrientation::Adjust(VxMatrix& root, int& used) {
  const std::vector<Observation> pairs = PairWithControls(m_ImagePoints, m_pControlPoints);
  used = static_cast<int>(pairs.size());
  if (used < kMinPoints) return ErrorLessThanMinEinorPoint;
  VxEinbildOrStartwerte& v = m_Param;
  for (int k = 1; k <= kMaxSolutions; ++k) {
    // CameraVector and the design rows read this matrix, so it is rebuilt from the corrected
    // angles before each solution.
    SetRotAOR(v.m_dOmega, v.m_dPhi, v.m_dKappa);
    // [N | n | I] with l'l at (u + 1, u + 1).
    VxMatrix system(kUnknowns + 1, 2 * kUnknowns + 1);
    // The identity starts in column 8, behind the six unknowns and the right-hand side. The
    // factorisation carries it along and turns it into R^-T.
    for (int i = 1; i <= kUnknowns; ++i) system[i][kUnknowns + 1 + i] = 1.0;
    VxVector row(kUnknowns + 1);
    for (const Observation& o : pairs) {
      CalcBiko(o.control);
      CalcAK_X(row, o.control, o.image);
      system.CalcNGLAN(row);
      CalcAK_Y(row, o.control, o.image);
      system.CalcNGLAN(row);
    }
    VxVector x(kUnknowns);
    bool ok = false;
    m_dSigma0 = system.Cholesky(x, &ok);
    double squares = 0;
    for (int i = 1; i <= kUnknowns; ++i) squares += x[i] * x[i];
    // Tested before convergence, since a NaN sum would fail the comparison below and be added to
    // the parameters.
    if (!ok || !std::isfinite(squares)) return ErrorNoConvergence;
    if (squares < kConvergence) {
      // Converged; the last correction is not applied.
      for (int i = 1; i <= kUnknowns; ++i)
        for (int j = 1; j <= kUnknowns; ++j) root[i][j] = system[i][kUnknowns + 1 + j];
      return Ok;
    }
    // The solution has phi before omega, while SetRotAOR takes omega first.
    v.m_Pos.X += x[1];
    v.m_Pos.Y += x[2];
    v.m_Pos.Z += x[3];
    v.m_dPhi += x[4];
    v.m_dOmega += x[5];
    v.m_dKappa += x[6];
    AdjustAngle(v.m_dOmega);
    AdjustAngle(v.m_dPhi);
    AdjustAngle(v.m_dKappa);
  }
  return ErrorNoConvergence;
}

void VxSinglePhotoOrientation::MarkUsedMeasurements(const VxMatrix& root) {
  VxPoint* hint = nullptr;
  VxVector rowX(kUnknowns + 1), rowY(kUnknowns + 1);
  for (const Observation& o : PairWithControls(m_ImagePoints, m_pControlPoints)) {
    // The photo's measurements in the order of the image points: the
    // search starts behind the last one found.
    VxPoint* imo = m_pPhoto->GetImoList()->Find(o.image->GetId(), 0, hint);
    if (!imo) continue;
    // At the end of the list the hint stays on the measurement just found instead of becoming
    // null.
    hint = imo->Next() ? imo->Next() : imo;
    CalcBiko(o.control);
    CalcAK_X(rowX, o.control, o.image);
    CalcAK_Y(rowY, o.control, o.image);
    imo->SetFlag(VxImoFlagSinglePhoto);
    // The residual is the corrected measured coordinate minus the projected one.
    imo->Dx = rowX[kUnknowns + 1];
    imo->Dy = rowY[kUnknowns + 1];
    // Near 1 the other observations check this coordinate well; near 0 it is determined almost by
    // itself, and an error in it hardly shows in its residual.
    imo->Redu1 = 1.0 - CofactorOfRow(root, rowX);
    imo->Redu2 = 1.0 - CofactorOfRow(root, rowY);
  }
}
