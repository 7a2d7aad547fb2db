/*
 * Applies, inverts, stores and converts a plane transformation whose coefficients have no fixed
 * meaning of their own: m_Type decides how m_c is read. Transform, BuildMatrix and SetFromMatrix
 * each carry the same index layout per model, so a change to one must be made in all of them.
 * CoefficientCount links the type to the text form, as both readers and Write take their number of
 * values from it. Coefficients beyond that count are left as they were, except by Init, which
 * clears them, and by copying, which takes them along.
 */
#include "core/geometry/VxTrafo2d.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxParser.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxMatrix.h"
#include "core/model/VxPoint.h"

namespace {

// Smallest projective denominator that still gives a finite point.
constexpr double kMinDenominator = 1e-10;

}  // namespace

VxTrafo2d::VxTrafo2d() { Init(); }

VxTrafo2d::VxTrafo2d(const VxTrafo2d& other) { Set(other); }

VxTrafo2d& VxTrafo2d::operator=(const VxTrafo2d& other) {
  Set(other);
  return *this;
}

void VxTrafo2d::Set(const VxTrafo2d& other) {
  if (this == &other) return;
  m_Type = other.m_Type;
  for (int i = 0; i < MaxCoefficients; ++i) m_c[i] = other.m_c[i];
}

VxTrafo2d::~VxTrafo2d() = default;

void VxTrafo2d::Init() {
  m_Type = VxTrafo2DNone;
  for (double& c : m_c) c = 0.0;
}

void VxTrafo2d::SetIdent() {
  m_Type = VxTrafo2DHelmert;
  m_c[0] = 0.0;
  m_c[1] = 1.0;
  m_c[2] = 0.0;
  m_c[3] = 0.0;
}

double VxTrafo2d::GetCoefficient(int i) const { return i >= 0 && i < MaxCoefficients ? m_c[i] : 0.0; }

// Read, ReadV50 and Write depend on these numbers, so changing one changes the text format. Inv.
// Helmert has a name but counts 0 coefficients.
int VxTrafo2d::CoefficientCount(eVxTrafo2DType type) {
  switch (type) {
    case VxTrafo2DHelmert: return 4;
    case VxTrafo2DAffin: return 6;
    case VxTrafo2DProjektiv: return 8;
    case VxTrafo2DPolynom: return 20;
    default: return 0;
  }
}

const char* VxTrafo2d::GetTrafoName() const { return GetTrafoName(m_Type); }

const char* VxTrafo2d::GetTrafoName(eVxTrafo2DType type) {
  switch (type) {
    case VxTrafo2DNone: return "None";
    case VxTrafo2DHelmert: return "Helmert";
    case VxTrafo2DAffin: return "Affin";
    case VxTrafo2DProjektiv: return "Projektiv";
    case VxTrafo2DPolynom: return "Polynomial";
    case VxTrafo2DInvHelmert: return "Inv. Helmert";
  }
  // Reached for values outside the enumeration, which Read can store because it casts the integer
  // unchecked.
  return "";
}

bool VxTrafo2d::Transform(double* x, double* y) const {
  if (!x || !y) return false;
  // Both results need the old x and y, and the targets are written only after the switch, so a
  // failing model leaves them untouched.
  const double sx = *x, sy = *y;
  const double* c = m_c;
  double tx, ty;
  switch (m_Type) {
    case VxTrafo2DHelmert:
      // With c = (10, 0, 5, 1), a quarter turn plus a shift, the point (2, 4) gives X = 10 - 4 = 6
      // and Y = 5 + 2 = 7.
      tx = c[0] + c[1] * sx - c[3] * sy;
      ty = c[2] + c[3] * sx + c[1] * sy;
      break;
    case VxTrafo2DAffin:
      tx = c[0] + c[1] * sx + c[2] * sy;
      ty = c[3] + c[4] * sx + c[5] * sy;
      break;
    case VxTrafo2DProjektiv: {
      const double d = c[6] * sx + c[7] * sy + 1.0;
      // The negated comparison also turns away a NaN denominator.
      if (!(std::fabs(d) >= kMinDenominator)) return false;
      tx = (c[0] * sx + c[1] * sy + c[2]) / d;
      ty = (c[3] * sx + c[4] * sy + c[5]) / d;
      break;
    }
    case VxTrafo2DPolynom: {
      // The order of the terms fixes the meaning of the stored coefficients: c[3] belongs to x * x
      // in X, c[13] to the same term in Y.
      const double t[10] = {1.0,     sx,           sy,           sx * sx,      sx * sy,
                            sy * sy, sx * sx * sx, sx * sx * sy, sx * sy * sy, sy * sy * sy};
      tx = ty = 0.0;
      for (int k = 0; k < 10; ++k) {
        tx += c[k] * t[k];
        ty += c[10 + k] * t[k];
      }
      break;
    }
    default: return false;
  }
  *x = tx;
  *y = ty;
  return true;
}

bool VxTrafo2d::Transform(VxPoint* p) const { return p && Transform(&p->X, &p->Y); }

bool VxTrafo2d::TransInvHelmert(double* x, double* y) const {
  if (!x || !y) return false;
  const double* c = m_c;
  // q is the squared scale of the Helmert. The inverse takes off the shift, applies the transposed
  // matrix and divides by q. For c = (10, 0, 5, 1), q is 1 and (6, 7) goes back to x = 7 - 5 = 2
  // and y = 10 - 6 = 4.
  const double q = c[1] * c[1] + c[3] * c[3];
  if (q == 0.0) return false;
  const double X = *x, Y = *y;
  *x = (c[1] * X + c[3] * Y - (c[0] * c[1] + c[2] * c[3])) / q;
  *y = (c[0] * c[3] - c[2] * c[1] + (c[1] * Y - c[3] * X)) / q;
  return true;
}

bool VxTrafo2d::TransInvHelmert(VxPoint* p) const { return p && TransInvHelmert(&p->X, &p->Y); }

void VxTrafo2d::BuildMatrix(VxMatrix* m) const {
  if (!m) return;
  // Resizing comes before the switch so that the identity of the default branch is 3 x 3 too.
  if (m->GetZeilen() != 3 || m->GetSpalten() != 3) *m = VxMatrix(3, 3);
  const double* c = m_c;
  double v[9];
  switch (m_Type) {
    case VxTrafo2DHelmert: {
      const double h[9] = {c[1], -c[3], c[0], c[3], c[1], c[2], 0.0, 0.0, 1.0};
      std::copy(h, h + 9, v);
      break;
    }
    case VxTrafo2DAffin: {
      const double a[9] = {c[1], c[2], c[0], c[4], c[5], c[3], 0.0, 0.0, 1.0};
      std::copy(a, a + 9, v);
      break;
    }
    case VxTrafo2DProjektiv: {
      const double p[9] = {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], 1.0};
      std::copy(p, p + 9, v);
      break;
    }
    default: m->SetIdent(); return;
  }
  m->Set(v, 3, 3);
}

void VxTrafo2d::SetFromMatrix(const VxMatrix& m, eVxTrafo2DType type) {
  // Checked before the type is stored, so a matrix that is too small leaves type and coefficients
  // matching each other.
  if (m.GetZeilen() < 3 || m.GetSpalten() < 3) return;
  m_Type = type;
  double* c = m_c;
  switch (type) {
    case VxTrafo2DHelmert:
      // Only the first column and the shift are read, with indices from 1. The rows (0, -1, 10)
      // and (1, 0, 5) give c = (10, 0, 5, 1); the second column is taken to agree with the first.
      c[1] = m[1][1];
      c[0] = m[1][3];
      c[3] = m[2][1];
      c[2] = m[2][3];
      break;
    case VxTrafo2DAffin:
      c[1] = m[1][1];
      c[2] = m[1][2];
      c[0] = m[1][3];
      c[4] = m[2][1];
      c[5] = m[2][2];
      c[3] = m[2][3];
      break;
    case VxTrafo2DProjektiv:
      // Transform uses 1 as the constant of the denominator, so the matrix must already be scaled
      // to have 1 at (3, 3).
      c[0] = m[1][1];
      c[1] = m[1][2];
      c[2] = m[1][3];
      c[3] = m[2][1];
      c[4] = m[2][2];
      c[5] = m[2][3];
      c[6] = m[3][1];
      c[7] = m[3][2];
      break;
    default: break;
  }
}

namespace {

// Reads count number tokens into c, advancing after each.
void ReadCoefficients(const VxStreamParser& sp, double* c, int count) {
  VxParser& parser = *sp.GetParser();
  for (int i = 0; i < count; ++i) {
    c[i] = parser.GetTokenNumber();
    sp.Advance();
  }
}

}  // namespace

int VxTrafo2d::Read(VxReaderObject* reader) {
  const VxStreamParser sp = reader->GetStreamParser();
  // The type must come first because it decides how many numbers follow; an unknown one is kept
  // and reads none.
  m_Type = static_cast<eVxTrafo2DType>(sp.GetParser()->GetTokenInt());
  sp.Advance();
  ReadCoefficients(sp, m_c, CoefficientCount(m_Type));
  return 1;
}

int VxTrafo2d::ReadV50(VxReaderObject* reader) {
  const VxStreamParser sp = reader->GetStreamParser();
  const int code = sp.GetParser()->GetTokenInt();
  sp.Advance();
  // The codes differ from the enumeration: 1 means Affin here but Helmert in Read, so the two
  // readers cannot stand in for each other.
  switch (code) {
    case 0: m_Type = VxTrafo2DProjektiv; break;
    case 1: m_Type = VxTrafo2DAffin; break;
    case 2: m_Type = VxTrafo2DHelmert; break;
    case 3: m_Type = VxTrafo2DPolynom; break;
    default: return 1;
  }
  ReadCoefficients(sp, m_c, CoefficientCount(m_Type));
  return 1;
}

std::ostream& VxTrafo2d::Write(std::ostream& os) const {
  // The shortest text that reads back to the same coefficient: a photo
  // read from its project maps pixels exactly as before it was written.
  os << w4 << static_cast<int>(m_Type) << Vxendl << p16;
  const int count = CoefficientCount(m_Type);
  for (int i = 0; i < count; ++i) {
    os << w19 << VxShortest{m_c[i]};
    // Four values go on a row. Helmert fills one row and Projektiv two, while Affin ends with two
    // values and no line end after them.
    if ((i + 1) % 4 == 0) os << Vxendl;
  }
  return os;
}

// %f shows six decimals, so a projective c[6] of 1e-8 appears as 0.000000; the exact values are in
// the text from Write.
void VxTrafo2d::DbgPrintf(const char* prefix) const {
  const char* p = prefix ? prefix : "";
  const double* c = m_c;
  switch (m_Type) {
    case VxTrafo2DHelmert: dbgprintf("%sHelmert %f %f %f %f", p, c[0], c[1], c[2], c[3]); break;
    case VxTrafo2DAffin: dbgprintf("%sAffin   %f %f %f %f %f %f", p, c[0], c[1], c[2], c[3], c[4], c[5]); break;
    case VxTrafo2DProjektiv:
      dbgprintf("%sProjektiv  %f %f %f %f %f %f %f %f", p, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
      break;
    case VxTrafo2DPolynom: dbgprintf("%sPolynom", p); break;
    default: break;
  }
}
