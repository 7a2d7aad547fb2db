// The 3D similarity transformation: parameter record, closed-form solution
// from control points and its application to point lists.
#include "core/geometry/VxTrafo3d.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kTiny = 1e-10;
constexpr int kMaxScaleIterations = 200;

// Replaces a reduced coordinate that is (nearly) zero by a small positive
// value, whatever its sign; the invariants below were tuned with it.
inline double NonZero(double v) { return std::fabs(v) < kTiny ? kTiny : v; }

// A writable id index over a list handed in as const: the index only reads.
// a d - b c with an error of about one unit in the last place of the result
// (Kahan's algorithm), also when the two products nearly cancel.
inline double Minor(double a, double b, double c, double d) {
  const double bc = b * c;
  const double error = std::fma(-b, c, bc);
  return std::fma(a, d, -bc) + error;
}

inline VxPointList* Writable(const VxPointList* list) { return const_cast<VxPointList*>(list); }

}  // namespace

// ---------------------------------------------------------------------------
// VxTrafo3dData

VxTrafo3dData::VxTrafo3dData() : m_Rotation(3, 3), m_Translation(3), m_Reduction(3), m_dScale(1.0) {}

VxTrafo3dData::VxTrafo3dData(const VxTrafo3dData& other)
    : m_Rotation(other.m_Rotation),
      m_Translation(other.m_Translation),
      m_Reduction(other.m_Reduction),
      m_dScale(other.m_dScale) {}

VxTrafo3dData& VxTrafo3dData::operator=(const VxTrafo3dData& other) {
  if (this != &other) {
    m_Rotation = other.m_Rotation;
    m_Translation = other.m_Translation;
    m_Reduction = other.m_Reduction;
    m_dScale = other.m_dScale;
  }
  return *this;
}

VxTrafo3dData::~VxTrafo3dData() = default;

void VxTrafo3dData::GetAsMatrix(VxMatrix& m) const {
  // T(t) * S * T(-r): upper left block s R, fourth column t - s R r.
  // Elements a caller's resized field lacks count as 0.
  auto rotation = [this](int i, int j) {
    return i <= m_Rotation.GetZeilen() && j <= m_Rotation.GetSpalten() ? m_Rotation.GetElem(i, j) : 0.0;
  };
  auto element = [](const VxVector& v, int i) { return i <= v.GetSize() ? v[i] : 0.0; };
  VxMatrix h(4, 4);
  for (int i = 1; i <= 3; ++i) {
    double column = 0;
    for (int j = 1; j <= 3; ++j) {
      const double sr = m_dScale * rotation(i, j);
      h.SetElem(i, j, sr);
      column += sr * -element(m_Reduction, j);
    }
    h.SetElem(i, 4, column + element(m_Translation, i));
  }
  h.SetElem(4, 4, 1.0);
  m = h;
}

VxMatrix VxTrafo3dData::GetAsMatrix() const {
  VxMatrix m(4, 4);
  GetAsMatrix(m);
  return m;
}

// ---------------------------------------------------------------------------
// VxTrafo3d: construction

VxTrafo3d::VxTrafo3d()
    : VxTrafo3dData(),
      m_Status(Trafo3dStatusOk),
      m_bScaleError{false, false, false},
      m_nCommonPoints(0),
      m_dRmsX(0),
      m_dRmsY(0),
      m_dRmsZ(0),
      m_nResiduals(0),
      m_pMaxResidualPoint(nullptr) {}

VxTrafo3d::VxTrafo3d(const VxTrafo3d& other)
    : VxTrafo3dData(other),
      m_Status(other.m_Status),
      m_bScaleError{other.m_bScaleError[0], other.m_bScaleError[1], other.m_bScaleError[2]},
      m_nCommonPoints(other.m_nCommonPoints),
      m_dRmsX(other.m_dRmsX),
      m_dRmsY(other.m_dRmsY),
      m_dRmsZ(other.m_dRmsZ),
      m_nResiduals(other.m_nResiduals),
      m_pMaxResidualPoint(other.m_pMaxResidualPoint),
      m_IdTable(other.m_IdTable) {}

VxTrafo3d& VxTrafo3d::operator=(const VxTrafo3d& other) {
  if (this != &other) {
    VxTrafo3dData::operator=(other);
    m_Status = other.m_Status;
    for (int i = 0; i < 3; ++i) m_bScaleError[i] = other.m_bScaleError[i];
    m_nCommonPoints = other.m_nCommonPoints;
    m_dRmsX = other.m_dRmsX;
    m_dRmsY = other.m_dRmsY;
    m_dRmsZ = other.m_dRmsZ;
    m_nResiduals = other.m_nResiduals;
    m_pMaxResidualPoint = other.m_pMaxResidualPoint;
    m_IdTable = other.m_IdTable;
  }
  return *this;
}

VxTrafo3d::~VxTrafo3d() = default;

void VxTrafo3d::ResetStatistics() {
  m_dRmsX = m_dRmsY = m_dRmsZ = 0;
  m_nResiduals = 0;
  m_pMaxResidualPoint = nullptr;
}

// ---------------------------------------------------------------------------
// Control-point solution

bool VxTrafo3d::CalcByControlPoints(const VxPointList* targets, const VxPointList* sources, int minPoints,
                                    bool unitScale) {
  VxPointIndex index(Writable(targets));
  index.Build();
  return CalcByControlPoints(index, sources, minPoints, unitScale);
}

bool VxTrafo3d::CalcByControlPoints(const VxPointIndex& targets, const VxPointList* sources, int minPoints,
                                    bool unitScale) {
  m_Status = Trafo3dTooFewPoints;
  m_nCommonPoints = 0;

  // F: the sources with a partner, G: their partners, column by column.
  std::vector<double> f, g;
  if (sources) {
    for (const VxPoint* p = sources->First(); p; p = p->Next()) {
      const VxPoint* q = targets.Find(p->GetId());
      if (!q) continue;
      f.insert(f.end(), {p->X, p->Y, p->Z});
      g.insert(g.end(), {q->X, q->Y, q->Z});
    }
  }
  const size_t n = f.size() / 3;
  m_nCommonPoints = static_cast<int>(n);
  if (static_cast<long long>(n) < minPoints) return false;

  // Centres: the reduction point and the translation. A second pass over
  // the reduced values corrects the rounding of the first mean, which
  // matters for coordinates far from the origin.
  auto centre = [n](std::vector<double>& a) {
    double mean[3];
    for (int axis = 0; axis < 3; ++axis) {
      double sum = 0;
      for (size_t k = 0; k < n; ++k) sum += a[3 * k + axis];
      double m = n ? sum / static_cast<double>(n) : 0.0;
      double correction = 0;
      for (size_t k = 0; k < n; ++k) correction += a[3 * k + axis] - m;
      if (n) m += correction / static_cast<double>(n);
      mean[axis] = m;
      for (size_t k = 0; k < n; ++k) a[3 * k + axis] = NonZero(a[3 * k + axis] - m);
    }
    return VxVector(mean[0], mean[1], mean[2]);
  };
  m_Reduction = centre(f);
  m_Translation = centre(g);

  double u = 0;
  for (double v : f) u += v * v;
  if (!(std::fabs(u) >= kTiny)) {
    m_Status = Trafo3dBadPointCombination;
    return false;
  }

  // D = G F' / u.
  double D[3][3] = {};
  for (size_t k = 0; k < n; ++k)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) D[i][j] += g[3 * k + i] * f[3 * k + j];
  const double inverseU = 1.0 / u;
  for (auto& row : D)
    for (double& v : row) v *= inverseU;

  // Cofactors of D (the transpose of det D^-1 when D is regular); exact for
  // a singular D too, which every coplanar set gives. Each 2 x 2 minor is
  // formed with an error of about one unit in its own last place, so that
  // the invariants below stay exact to rounding when D has rank 1 or 2.
  double B[3][3];
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      B[i][j] = Minor(D[i1][j1], D[i1][j2], D[i2][j1], D[i2][j2]);
    }
  }
  // det D by the first row and its cofactors, I2 (the second invariant of
  // M = D' D) as the sum of the squared 2 x 2 minors of D. Both equal the
  // textbook forms (rule of Sarrus, principal minors of M), but these carry
  // no cancellation error of the size of I1^2: for points on a line the
  // textbook forms leave a rounding residue whose root (J below) is about
  // 1e-8 I1 and hides the degeneracy.
  const double det = D[0][0] * B[0][0] + D[0][1] * B[0][1] + D[0][2] * B[0][2];
  double M[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) M[i][j] = D[0][i] * D[0][j] + D[1][i] * D[1][j] + D[2][i] * D[2][j];
  const double I1 = M[0][0] + M[1][1] + M[2][2];
  double I2 = 0;
  for (const auto& row : B)
    for (double b : row) I2 += b * b;
  m_dScale = 1.0;

  if (2 * det + I2 < 0 || 2 * std::sqrt(2 * det + I2) + I1 < 0) {
    m_Status = Trafo3dBadPointCombination;
    return false;
  }

  // The trace of the symmetric factor of D solves
  // K = sqrt(I1 + 2 sqrt(I2 + 2 det K)); iterate from K = 1.
  double scale = std::sqrt(2 * std::sqrt(2 * det + I2) + I1);
  double previous = 1.0;
  int iterations = 0;
  while (std::fabs(scale - previous) > kTiny) {
    if (++iterations > kMaxScaleIterations) {
      m_dScale = scale;
      m_Status = Trafo3dBadPointCombination;
      return false;
    }
    previous = scale;
    scale = std::sqrt(2 * std::sqrt(2 * scale * det + I2) + I1);
  }
  m_dScale = scale;
  // A root of a negative value on the way ends the loop with a NaN.
  if (!std::isfinite(scale)) {
    m_Status = Trafo3dBadPointCombination;
    return false;
  }

  const double K = unitScale ? 1.0 : scale;
  const double L = K * K;
  const double alpha = (L + I1) / 2;
  const double v = det / K - (L - I1) / 2;
  // v K = det - J K, J the second invariant of the symmetric factor. It
  // vanishes when the sources lie on a line: the rotation about that line
  // is undetermined.
  if (!(std::fabs(v) > 1e-12 * I1)) {
    m_Status = Trafo3dBadPointCombination;
    return false;
  }

  // rotation = (D (M - alpha I) - K B) / v / K.
  if (m_Rotation.GetZeilen() != 3 || m_Rotation.GetSpalten() != 3) m_Rotation = VxMatrix(3, 3);
  const double factor = (1.0 / v) * (1.0 / K);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += D[i][k] * (M[k][j] - (k == j ? alpha : 0.0));
      m_Rotation.SetElem(i + 1, j + 1, (sum - K * B[i][j]) * factor);
    }
  }
  m_Status = Trafo3dStatusOk;
  return true;
}

// ---------------------------------------------------------------------------
// Application

bool VxTrafo3d::Transform(VxPointList* good, VxPointList* rejected, VxPointList* rejectedTargets, VxPointList* sources,
                          double maxResidual, const VxPointIndex& targets, double weight) {
  const VxMatrix h = GetAsMatrix();
  ResetStatistics();
  weight = weight < 0 ? 0.0 : (weight > 1 ? 1.0 : weight);
  if (!sources || !good || !rejected) return true;

  const double max2 = maxResidual * maxResidual;
  double largest = 0;
  double sumX = 0, sumY = 0, sumZ = 0;
  int count = 0;
  while (VxPoint* p = sources->SubtractFirst()) {
    h.PTrans3D(&p->X, &p->Y, &p->Z);
    const VxPoint* q = targets.Find(p->GetId());
    double dx = 0, dy = 0, dz = 0;
    if (q) {
      dx = q->X - p->X;
      dy = q->Y - p->Y;
      dz = q->Z - p->Z;
      p->X = (q->ControlFlags & 1) ? q->X : (1 - weight) * p->X + weight * q->X;
      p->Y = (q->ControlFlags & 2) ? q->Y : (1 - weight) * p->Y + weight * q->Y;
      p->Z = (q->ControlFlags & 4) ? q->Z : (1 - weight) * p->Z + weight * q->Z;
      p->ControlFlags = q->ControlFlags;
    } else {
      p->ControlFlags = 0;
    }
    const double r2 = dx * dx + dy * dy + dz * dz;
    p->SetFlag(VxTrafo3dWrittenFlag);
    p->Dx = dx;
    p->Dy = dy;
    p->Dz = dz;
    if (r2 > largest) {
      largest = r2;
      m_pMaxResidualPoint = p;
    }
    if (r2 > max2) {
      p->SetFlag(VxTrafo3dRejectedFlag);
      rejected->Add(p);
      if (q && rejectedTargets) rejectedTargets->Add(new VxPoint(*q));
    } else {
      good->Add(p);
      sumX += dx * dx;
      sumY += dy * dy;
      sumZ += dz * dz;
      ++count;
    }
  }
  if (count == 0) count = 1;
  m_nResiduals = count;
  m_dRmsX = std::sqrt(sumX / count);
  m_dRmsY = std::sqrt(sumY / count);
  m_dRmsZ = std::sqrt(sumZ / count);
  return true;
}

bool VxTrafo3d::Transform(VxPointList& out, const VxPointList& in, const VxPointList* targets, bool sortById) {
  VxPointIndex index(Writable(targets));
  index.Build();
  return Transform(out, in, index, sortById);
}

bool VxTrafo3d::Transform(VxPointList& out, const VxPointList& in, const VxPointIndex& targets, bool sortById) {
  const VxMatrix h = GetAsMatrix();
  ResetStatistics();
  // Notification off before the old contents go: observers see one event,
  // at the end.
  out.SetNotify(false);
  out.Destroy();

  std::set<unsigned int> matched;
  int matchedCount = 0;
  double largest = 0;
  double sumX = 0, sumY = 0, sumZ = 0;
  int count = 0;
  for (const VxPoint* source = in.First(); source; source = source->Next()) {
    VxPoint* p = new VxPoint(*source);
    h.PTrans3D(&p->X, &p->Y, &p->Z);
    const VxPoint* q = targets.Find(p->GetId());
    double dx = 0, dy = 0, dz = 0;
    if (q) {
      dx = q->X - p->X;
      dy = q->Y - p->Y;
      dz = q->Z - p->Z;
      if (q->ControlFlags & 1) p->X = q->X;
      if (q->ControlFlags & 2) p->Y = q->Y;
      if (q->ControlFlags & 4) p->Z = q->Z;
      matched.insert(q->GetId());
      ++matchedCount;
    }
    const double r2 = dx * dx + dy * dy + dz * dz;
    out.Add(p);
    p->SetFlag(VxTrafo3dWrittenFlag);
    p->Dx = dx;
    p->Dy = dy;
    p->Dz = dz;
    if (r2 > largest) {
      largest = r2;
      m_pMaxResidualPoint = p;
    }
    sumX += dx * dx;
    sumY += dy * dy;
    sumZ += dz * dz;
    ++count;
  }
  if (count == 0) count = 1;
  m_nResiduals = count;
  m_dRmsX = std::sqrt(sumX / count);
  m_dRmsY = std::sqrt(sumY / count);
  m_dRmsZ = std::sqrt(sumZ / count);

  // Control points the input lacks follow unchanged.
  if (matchedCount != targets.GetCount() && targets.GetList()) {
    for (const VxPoint* q = targets.GetList()->First(); q; q = q->Next())
      if (!matched.count(q->GetId())) out.Add(new VxPoint(*q));
  }
  if (sortById) {
    VxPointIndex sorter(&out);
    sorter.Build();
    sorter.ApplyToList();
  }
  out.SetNotify(true);
  out.NotifyChanged(nullptr, nullptr);
  return true;
}

bool VxTrafo3d::InPlaceTransform(VxPointList* list) {
  if (!list) return false;
  const VxMatrix h = GetAsMatrix();
  for (VxPoint* p = list->First(); p; p = p->Next()) {
    p->ClearFlag(VxTrafo3dWrittenFlag | VxTrafo3dRejectedFlag);
    h.PTrans3D(&p->X, &p->Y, &p->Z);
    p->Dx = p->Dy = p->Dz = 0;
  }
  return true;
}

void VxTrafo3d::GetCommonIds(VxIdTable& ids, VxPointList* a, VxPointList* b) {
  ids.Clear();
  if (!b) return;
  VxPointIndex index(a);
  index.Build();
  for (const VxPoint* p = b->First(); p; p = p->Next())
    if (index.Find(p->GetId())) ids.Add(p->GetId());
}
