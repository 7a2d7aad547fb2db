#include "core/model/VxCamera.h"

#include <cfloat>
#include <cmath>

#include "core/base/VxDebugOutput.h"
#include "core/model/VxInvAdjustTable.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"

#include <atomic>
#include <memory>

namespace {

// Every DeleteInvAdjustTables starts a new generation of tables.
std::atomic<unsigned> gTableGeneration{0};

// The tables this thread used last. A lookup in the process-wide list takes
// its lock and counts the use in atomics that all threads share, so threads
// that invert many points (orthophotos, depth maps) would wait on each other
// at every point; the thread's own entries are found without either.
struct ThreadTables {
  static constexpr int kEntries = 4;
  VxInvAdjustKey keys[kEntries];
  std::shared_ptr<const VxInvAdjustTable> tables[kEntries];
  unsigned generation = 0;
  int next = 0;

  const VxInvAdjustTable* Find(const VxInvAdjustKey& key) {
    const unsigned now = gTableGeneration.load(std::memory_order_acquire);
    if (now != generation) {
      for (auto& table : tables) table.reset();
      generation = now;
    }
    for (int k = 0; k < kEntries; ++k)
      if (tables[k] && keys[k] == key) return tables[k].get();
    std::shared_ptr<const VxInvAdjustTable> table = VxInvAdjustTable::Get(key);
    if (!table) return nullptr;
    keys[next] = key;
    tables[next] = std::move(table);
    const VxInvAdjustTable* found = tables[next].get();
    next = (next + 1) % kEntries;
    return found;
  }
};

thread_local ThreadTables tThreadTables;

}  // namespace

// ---------------------------------------------------------------------------
// Construction and copies

VxCamera::VxCamera(unsigned int id, double c_, double xh_, double yh_, double a1_, double a2_, double r0_,
                   const char* name)
    : VxListnode(id, String(name ? name : "")), c(c_), xh(xh_), yh(yh_), a1(a1_), a2(a2_), r0(r0_) {}

VxCamera::VxCamera() = default;

VxCamera::VxCamera(VxReaderObject* reader, bool full) {
  if (full)
    ReadFullData(reader);
  else
    Read(reader);
}

VxCamera::VxCamera(const VxCamera& other) : VxListnode(), VxFlag() { *this = other; }

VxCamera& VxCamera::operator=(const VxCamera& other) {
  if (this == &other) {
    ClearLastInverse();
    return *this;
  }
  VxListnode::operator=(other);  // Id and Name; links and flags stay
  c = other.c;
  xh = other.xh;
  yh = other.yh;
  a1 = other.a1;
  a2 = other.a2;
  r0 = other.r0;
  cZori = other.cZori;
  xhZori = other.xhZori;
  yhZori = other.yhZori;
  a3 = other.a3;
  c1 = other.c1;
  c2 = other.c2;
  b1 = other.b1;
  b2 = other.b2;
  rmax = other.rmax;
  mode = other.mode;
  ClearLastInverse();
  return *this;
}

VxCamera::~VxCamera() = default;

VxCamera* VxCamera::First(int mask) {
  for (VxCamera* cam = this; cam; cam = cam->Next()) {
    if (cam->IsFlagSet(mask)) return cam;
  }
  return nullptr;
}

VxCamera* VxCamera::Next(int mask) const {
  VxCamera* next = Next();
  return next ? next->First(mask) : nullptr;
}

// ---------------------------------------------------------------------------
// Queries

void VxCamera::SetTs15(double cNew, double xhV, double yhV) {
  mode = VxCameraModeZori;
  rmax = 8.0;
  xhZori = xhV;
  yhZori = yhV;
  cZori = c;
  c = cNew;
}

double VxCamera::GetXhYhRadius() const {
  return std::sqrt(xhZori * xhZori + yhZori * yhZori) + std::sqrt(xh * xh + yh * yh);
}

double VxCamera::Calc_r(double x, double y) { return std::sqrt(x * x + y * y); }

double VxCamera::GetInvAdjustExtent() const {
  if (rmax != 0.0) return rmax;
  if (mode == VxCameraModeVexa) return 30.0;
  if (mode == VxCameraModeZori) return 8.0;
  return 0.0;
}

// ---------------------------------------------------------------------------
// Distortion terms

double VxCamera::CalcdrA1A2(double r) const {
  if (r == 0.0) return 0.0;
  const double r2 = r * r, q2 = r0 * r0;
  return a1 * (r2 - q2) + a2 * (r2 * r2 - q2 * q2);
}

double VxCamera::CalcdrA1A2(double x, double y) const { return CalcdrA1A2(Calc_r(x, y)); }

double VxCamera::Calcd(double x, double y) const {
  const double r2 = x * x + y * y, q2 = r0 * r0;
  return a1 * (r2 - q2) + a2 * (r2 * r2 - q2 * q2);
}

double VxCamera::CalcdrA1A2A3(double r) const {
  if (r == 0.0) return 0.0;
  const double r2 = r * r, q2 = r0 * r0;
  return a1 * (r2 - q2) + a2 * (r2 * r2 - q2 * q2) + a3 * (r2 * r2 * r2 - q2 * q2 * q2);
}

double VxCamera::CalcdrA1A2A3(double x, double y) const { return CalcdrA1A2A3(Calc_r(x, y)); }

void VxCamera::CalcTanDistort(double& tx, double& ty, double x, double y, double r) const {
  tx = c1 * (2.0 * x * x + r * r) + 2.0 * c2 * x * y;
  ty = c2 * (2.0 * y * y + r * r) + 2.0 * c1 * x * y;
}

double VxCamera::CalcdrAffin(double x, double y) const { return b1 * x + b2 * y; }

double VxCamera::CalcDistortA1A2(double& dx, double& dy, double x, double y) const {
  const double e = CalcdrA1A2(x, y);
  dx = -x * e;
  dy = -y * e;
  return e;
}

double VxCamera::CalcDistortA1A2A3B1B2C1C2(double& dx, double& dy, double x, double y) const {
  const double r = Calc_r(x, y);
  const double e = CalcdrA1A2A3(r);
  double tx, ty;
  CalcTanDistort(tx, ty, x, y, r);
  const double f = CalcdrAffin(x, y);
  const double q = r == 0.0 ? 1.0 : r;
  dx = -(x * f / q + x * e + tx);
  dy = -(y * f / q + y * e + ty);
  return dx * dx + dy * dy;
}

double VxCamera::Calc_drForGraph(double x, double y) const {
  if (mode == VxCameraModeVexa || mode == VxCameraModeZori) return CalcdrA1A2(x, y);
  if (mode == VxCameraModeCAP) {
    double ax = x, ay = y;
    Adjust(&ax, &ay);
    const double d = Calc_r(ax - x, ay - y);
    return CalcdrA1A2A3(x, y) < 0.0 ? -d : d;
  }
  return 0.0;
}

// ---------------------------------------------------------------------------
// Adjust

// The CAP correction is evaluated at the corrected point: d solves
// d = D(X0 + d). Damped fixed-point steps from d = D(X0); each step mixes the
// old correction with the new one by the first weight w (1 ... 9, else 10)
// that changes the squared correction length by less than the last change.
// The steps go on until a step moves the correction by less than 1e-9 mm, at
// most 40 rounds; a change of the squared length that grows to twice the
// first change counts as divergence and stops at once.
void VxCamera::CapCorrection(double X0, double Y0, double* pdx, double* pdy) const {
  double dx, dy;
  double f = CalcDistortA1A2A3B1B2C1C2(dx, dy, X0, Y0);
  double g = 0.0;
  int n = 0;
  for (;;) {
    double ex, ey;
    const double m = CalcDistortA1A2A3B1B2C1C2(ex, ey, X0 + dx, Y0 + dy);
    const double t = std::fabs(std::fabs(f) - std::fabs(m));
    if (g == 0.0) g = t;
    int w = 10;
    for (int k = 1; k <= 9; ++k) {
      double qx, qy;
      const double mm = CalcDistortA1A2A3B1B2C1C2(qx, qy, X0 + (k * dx + ex) / (k + 1), Y0 + (k * dy + ey) / (k + 1));
      if (std::fabs(std::fabs(mm) - std::fabs(m)) < t) {
        w = k;
        break;
      }
    }
    const double nx = (w * dx + ex) / (w + 1);
    const double ny = (w * dy + ey) / (w + 1);
    const double step = Calc_r(nx - dx, ny - dy);
    dx = nx;
    dy = ny;
    ++n;
    f = m;
    if (!(step >= 1e-9 && n < 40 && t < std::fabs(2.0 * g))) break;
  }
  *pdx = dx;
  *pdy = dy;
}

bool VxCamera::Adjust(double* x, double* y) const { return AdjustAs(mode, x, y); }

bool VxCamera::AdjustAs(int model, double* x, double* y) const {
  if (GetId() == 0) return false;
  switch (model) {
    case VxCameraModeVexa: {
      const double X = *x - xh, Y = *y - yh;
      const double e = CalcdrA1A2(X, Y);
      *x = X - e * X;
      *y = Y - e * Y;
      return true;
    }
    case VxCameraModeZori: {
      const double e = CalcdrA1A2(*x - xh, *y - yh);
      const double X = *x - xhZori, Y = *y - yhZori;
      *x = X - e * X;
      *y = Y - e * Y;
      return true;
    }
    case VxCameraModeCAP: {
      const double X0 = *x - xh, Y0 = *y - yh;
      double dx, dy;
      CapCorrection(X0, Y0, &dx, &dy);
      *x = X0 + dx;
      *y = Y0 + dy;
      return true;
    }
    default: return false;  // pinhole and unknown codes
  }
}

bool VxCamera::Adjust(VxPoint* p) const { return p && Adjust(&p->X, &p->Y); }

bool VxCamera::Adjust(VxPointList* list) const {
  if (!list) return false;
  for (VxPoint* p = list->First(); p; p = p->Next()) Adjust(&p->X, &p->Y);
  return true;
}

// ---------------------------------------------------------------------------
// InvAdjust

void VxCamera::SetLastInverse(double inX, double inY, double outX, double outY) const {
  std::lock_guard<std::mutex> lock(m_LastMutex);
  m_LastInX = inX;
  m_LastInY = inY;
  m_LastOutX = outX;
  m_LastOutY = outY;
}

void VxCamera::ClearLastInverse() { SetLastInverse(0, 0, 0, 0); }

void VxCamera::GetLastInverse(double* inX, double* inY, double* outX, double* outY) const {
  std::lock_guard<std::mutex> lock(m_LastMutex);
  if (inX) *inX = m_LastInX;
  if (inY) *inY = m_LastInY;
  if (outX) *outX = m_LastOutX;
  if (outY) *outY = m_LastOutY;
}

// The table gives a start within a few micrometres; Newton steps on Adjust
// finish it to 1e-7 mm, with the Jacobian taken from the table cell the
// answer came from. When the steps do not get there in eight rounds the
// table answer stands. The answer is checked at the end: Adjust must give
// the corrected point back within a micrometre, and on a folded table the
// answer must lie in its monotonic square, where it is the one measured
// point of the corrected point (beyond it the model turns back and a point
// of the fold would pass the first check).
bool VxCamera::InvAdjustByTable(int model, double* x, double* y) const {
  VxInvAdjustKey key = VxInvAdjustKey::Of(*this);
  key.mode = model;
  const VxInvAdjustTable* table = tThreadTables.Find(key);
  if (!table) return false;
  const double tx = *x, ty = *y;
  double mx, my;
  int i, j;
  if (!table->Lookup(tx, ty, &mx, &my, &i, &j)) return false;

  const double s = table->GetStep();
  double j11 = (table->NodeX(i, j) - table->NodeX(i - 1, j)) / s;
  double j21 = (table->NodeY(i, j) - table->NodeY(i - 1, j)) / s;
  double j12 = (table->NodeX(i, j) - table->NodeX(i, j - 1)) / s;
  double j22 = (table->NodeY(i, j) - table->NodeY(i, j - 1)) / s;
  double det = j11 * j22 - j12 * j21;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) {
    j11 = j22 = 1.0;
    j12 = j21 = 0.0;
    det = 1.0;
  }
  double ux = mx, uy = my;
  for (int step = 0; step <= 8; ++step) {
    double ax = ux, ay = uy;
    if (!AdjustAs(model, &ax, &ay)) break;
    const double rx = ax - tx, ry = ay - ty;
    if (Calc_r(rx, ry) < 1e-7) {
      mx = ux;
      my = uy;
      break;
    }
    if (step == 8) break;
    ux -= (j22 * rx - j12 * ry) / det;
    uy -= (-j21 * rx + j11 * ry) / det;
  }
  if (!std::isfinite(mx) || !std::isfinite(my)) return false;
  if (!IsInverseOf(model, *table, mx, my, tx, ty)) return false;
  SetLastInverse(tx, ty, mx, my);
  *x = mx;
  *y = my;
  return true;
}

bool VxCamera::IsInverseOf(int model, const VxInvAdjustTable& table, double mx, double my, double tx, double ty) const {
  constexpr double kTolerance = 1e-3;  // mm
  if (table.IsFolded()) {
    const double limit = table.GetMonotonicExtent();
    if (!(std::fabs(mx) <= limit && std::fabs(my) <= limit)) return false;
  }
  double ax = mx, ay = my;
  return AdjustAs(model, &ax, &ay) && Calc_r(ax - tx, ay - ty) <= kTolerance;
}

// Inversion of the own radial model: X = x' + e(X) X by fixed-point steps,
// from the last inverse when the point is near its input. Divergence or no
// convergence in 25 steps leaves the answer to the table of the model being
// inverted, the own radial model (a table of the unknown code itself would
// hold the points unchanged and answer every point with itself).
bool VxCamera::InvAdjustRadial(double* x, double* y) const {
  const double xp = *x, yp = *y;
  double u = xp, v = yp;
  {
    std::lock_guard<std::mutex> lock(m_LastMutex);
    const double ddx = xp - m_LastInX, ddy = yp - m_LastInY;
    if (ddx * ddx + ddy * ddy <= 0.5) {
      u = m_LastOutX;
      v = m_LastOutY;
    }
  }
  const double q2 = r0 * r0;
  double previous = DBL_MAX;
  double U = u, V = v, delta = 0.0;
  int n = 0;
  for (;;) {
    const double rho = u * u + v * v;
    const double e = a1 * (rho - q2) + a2 * (rho * rho - q2 * q2);
    U = xp + u * e;
    V = yp + v * e;
    delta = (u - U) * (u - U) + (v - V) * (v - V);
    if (delta > previous) return InvAdjustByTable(VxCameraModeVexa, x, y);
    ++n;
    previous = delta;
    u = U;
    v = V;
    if (!(n < 25 && delta > 1e-14)) break;
  }
  if (!(delta < 1e-14)) return InvAdjustByTable(VxCameraModeVexa, x, y);
  *x = xh + U;
  *y = yh + V;
  SetLastInverse(xp, yp, *x, *y);
  return true;
}

bool VxCamera::InvAdjust(double* x, double* y) const {
  if (GetId() == 0) return false;
  switch (mode) {
    case VxCameraModeVexa:
    case VxCameraModeZori:
    case VxCameraModeCAP: return InvAdjustByTable(mode, x, y);
    case VxCameraModePinhole: return true;
    default: return InvAdjustRadial(x, y);
  }
}

bool VxCamera::InvAdjust(VxPoint* p) const { return p && InvAdjust(&p->X, &p->Y); }

bool VxCamera::InvAdjust(VxPointList* list) const {
  if (!list) return false;
  for (VxPoint* p = list->First(); p; p = p->Next()) InvAdjust(&p->X, &p->Y);
  return true;
}

void VxCamera::DeleteInvAdjustTables() {
  gTableGeneration.fetch_add(1, std::memory_order_acq_rel);
  VxInvAdjustTable::DeleteAll();
}

// ---------------------------------------------------------------------------
// Diagnostics

void VxCamera::DbgPrintf(const char* prefix) const {
  if (!prefix) prefix = "";
  switch (mode) {
    case VxCameraModeVexa:
      dbgprintf("%s Vexa c %.4f, xh %.4f, yh %.4f, a1 %.4f, a2 %.4f, r0 %.4f", prefix, c, xh, yh, a1, a2, r0);
      break;
    case VxCameraModeZori:
      dbgprintf("%s Zori c %.4f, xh %.4f, yh %.4f, a1 %.4f, a2 %.4f, r0 %.4f | cZori %.4f, xhZori %.4f, yhZori %.4f",
                prefix, c, xh, yh, a1, a2, r0, cZori, xhZori, yhZori);
      break;
    case VxCameraModeCAP:
      dbgprintf(
          "%s CAP c %.4f, xh %.4f, yh %.4f, a1 %.4f, a2 %.4f a3 %.4f, r0 %.1f, c1 %.4f, c2 %.4f, b1 %.4f, "
          "b2 %.4f",
          prefix, c, xh, yh, a1, a2, a3, r0, c1, c2, b1, b2);
      break;
    case VxCameraModePinhole: dbgprintf("%s Pinhole c %.4f", prefix, c); break;
    default: break;
  }
}

void VxCamera::DbgTestInvAdjust(double half) const {
  if (!VxIsDebugOutputActive()) return;  // nobody reads the lines
  double a = rmax != 0.0 ? rmax : half;
  if (!std::isfinite(a)) a = 0.0;  // no grid over an endless square
  dbgprintf("Valid x1 y2 -> adjust -> invadjust -> diff");
  double maxX = DBL_MIN, maxY = DBL_MIN;
  for (double x = -a; x < a; x += 0.5) {
    for (double y = -a; y < a; y += 0.5) {
      double x1 = x, y1 = y;
      Adjust(&x1, &y1);
      double x2 = x1, y2 = y1;
      InvAdjust(&x2, &y2);
      dbgprintf("(%6.2f %6.2f) -> (%6.3f %6.3f) -> (%7.3f %7.3f) : %5.2f \xC2\xB5m %5.2f \xC2\xB5m", x, y, x1, y1, x2,
                y2, (x2 - x) * 1000.0, (y2 - y) * 1000.0);
      if (std::fabs(x2 - x) > maxX) maxX = std::fabs(x2 - x);
      if (std::fabs(y2 - y) > maxY) maxY = std::fabs(y2 - y);
    }
  }
  dbgprintf("Max Diff:  %8.5f %8.5f", maxX, maxY);
}
