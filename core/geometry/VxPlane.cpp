/*
 * Stores planes as flagged list nodes, answers geometric questions about them and fills a list of
 * them from a plane file. File data runs from ReadFile through a link callback to Read50Plane,
 * which consumes the opening brace and passes the same reader on to AddPlane, where the new plane
 * takes its own tokens. The distance methods build on FastDist, and the parallel test decides
 * whether two planes have a distance or may have a line of intersection. The mask walks and the
 * active-plane queries read one shared flag word.
 */
#include "core/geometry/VxPlane.h"

#include <cmath>
#include <istream>
#include <memory>
#include <numbers>
#include <ostream>

#include "core/base/VxLogger.h"
#include "core/base/VxParser.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxMatrix.h"
#include "core/model/VxPoint.h"

// ---------------------------------------------------------------------------
// VxPlane

VxPlane::VxPlane() : m_Normal(3) {}

VxPlane::VxPlane(VxReaderObject* reader) : m_Normal(3) { Read(reader); }

// The normal is sized to 3 first because operator= writes its elements 1 to 3 in place.
VxPlane::VxPlane(const VxPlane& other) : VxListnode(other), VxFlag(other), m_Normal(3) { *this = other; }

VxPlane& VxPlane::operator=(const VxPlane& other) {
  if (this == &other) return *this;
  VxListnode::operator=(other);
  VxFlag::operator=(other);
  A() = other.A();
  B() = other.B();
  C() = other.C();
  m_dD = other.m_dD;
  return *this;
}

VxPlane::~VxPlane() = default;

void VxPlane::Get(VxVector* normal, double* d) const {
  if (normal) {
    // Only a shorter vector is replaced; a longer one keeps its size and whatever lies beyond
    // element 3.
    if (normal->GetSize() < 3) *normal = VxVector(3);
    (*normal)[1] = A();
    (*normal)[2] = B();
    (*normal)[3] = C();
  }
  if (d) *d = m_dD;
}

void VxPlane::Get(double* a, double* b, double* c, double* d) const {
  if (a) *a = A();
  if (b) *b = B();
  if (c) *c = C();
  if (d) *d = m_dD;
}

// The comparison is exact, so even a tiny nonzero component makes the plane valid, and so does a
// NaN.
int VxPlane::IsValid() const { return A() == 0.0 && B() == 0.0 && C() == 0.0 ? 0 : 1; }

void VxPlane::SetActive(bool active) {
  if (active)
    SetFlag(FlagActive);
  else
    ClearFlag(FlagActive);
}

// With normal (0, 0, 2) and D = -4, the point (0, 0, 5) gives FastDist 6 and a distance of 6 / 2 =
// 3.
double VxPlane::Dist(double x, double y, double z) const { return FastDist(x, y, z) / m_Normal.Abs(); }

double VxPlane::Dist(const VxPoint& p) const { return Dist(p.X, p.Y, p.Z); }

double VxPlane::FastDist(double x, double y, double z) const { return A() * x + B() * y + C() * z + m_dD; }

double VxPlane::FastDist(const VxPoint& p) const { return FastDist(p.X, p.Y, p.Z); }

bool VxPlane::ProjectPoint(VxPoint* out, const VxPoint& in) const {
  if (!out || !IsValid()) return false;
  // All three results are computed before out is written, so out and in may be the same point.
  // With normal (0, 0, 1) and D = -4, a point at z = 5 has d = 1 and lands at z = 4.
  const double d = Dist(in);
  const double x = in.X - A() * d;
  const double y = in.Y - B() * d;
  const double z = in.Z - C() * d;
  out->X = x;
  out->Y = y;
  out->Z = z;
  return true;
}

void VxPlane::MirrorNormal() {
  m_Normal.DbgPrintf("Mirror");
  A() = -A();
  B() = -B();
  C() = -C();
  // D has to change sign with the normal, or the plane would move. Signed distances flip: (0, 0,
  // 1, -4) becomes (0, 0, -1, 4), and a point at z = 5 goes from 1 to -1.
  m_dD = -m_dD;
}

double VxPlane::CalcAngle(const VxPlane& other) const { return VxVectorAngle(m_Normal, other.m_Normal); }

bool VxPlane::IsParallel(const VxPlane& other) const { return CalcAngle(other) <= ParallelTolerance; }

bool VxPlane::IsNormal(const VxPlane& other) const {
  return std::fabs(CalcAngle(other) - std::numbers::pi / 2) <= ParallelTolerance;
}

// For the unit normal (0, 0, 1), D = -2 and other.m_dD = -5 give 3: the other plane lies 3 further
// along the normal. A result of 0 can mean coincident planes or planes that are not parallel.
double VxPlane::Dist(const VxPlane& other) const { return IsParallel(other) ? m_dD - other.m_dD : 0.0; }

namespace {

// Solves a1 s + b1 t = r1, a2 s + b2 t = r2 by Cramer's rule; false when the
// determinant is exactly 0 or the solution is not finite.
bool Solve2(double a1, double b1, double r1, double a2, double b2, double r2, double& s, double& t) {
  const double det = a1 * b2 - a2 * b1;
  if (det == 0.0) return false;
  s = (r1 * b2 - r2 * b1) / det;
  t = (a1 * r2 - a2 * r1) / det;
  // A tiny determinant can overflow the quotients. By then s and t are already overwritten, so a
  // caller must not use them after a false result.
  return std::isfinite(s) && std::isfinite(t);
}

}  // namespace

// Planes x = 2 and z = 3, with normals (1, 0, 0) and (0, 0, 1), are singular in x and y, so the
// second system supplies the point (2, 0, 3); the direction is (0, -1, 0).
bool VxPlane::CalcIntersection(VxVector& point, VxVector& direction, const VxPlane& other) const {
  if (IsParallel(other)) return false;
  const double a1 = A(), b1 = B(), c1 = C(), r1 = -m_dD;
  const double a2 = other.A(), b2 = other.B(), c2 = other.C(), r2 = -other.m_dD;
  double x = 0.0, y = 0.0, z = 0.0;
  if (!Solve2(a1, b1, r1, a2, b2, r2, x, y)) {  // z = 0
    // Clears what a failed Solve2 may have left behind; y is the coordinate held at 0 in the next
    // attempt and must really be 0.
    x = y = 0.0;
    if (!Solve2(a1, c1, r1, a2, c2, r2, x, z)) {  // y = 0
      x = z = 0.0;
      if (!Solve2(b1, c1, r1, b2, c2, r2, y, z))  // x = 0
        return false;
    }
  }
  VxVector dir = m_Normal % other.m_Normal;
  const double length = dir.Abs();
  // Written as a negated comparison so that a NaN length is rejected too. The outputs are assigned
  // only after this last test.
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  dir /= length;
  direction = dir;
  point = VxVector(x, y, z);
  return true;
}

VxVector VxPlane::CalcPlaneVectorForSip() const {
  const double a = std::fabs(A()), b = std::fabs(B()), c = std::fabs(C());
  if (a + b + c == 0.0) return VxVector(0.0, 0.0, 0.0);
  if (a > b && a > c) return VxVector(-m_dD / A(), 0.0, 0.0);
  if (b > a && b > c) return VxVector(0.0, -m_dD / B(), 0.0);
  return VxVector(0.0, 0.0, -m_dD / C());
}

int VxPlane::Read(VxReaderObject* reader) {
  VxObject::Read(reader);
  const VxStreamParser sp = reader->GetStreamParser();
  VxParser& parser = *sp.GetParser();
  // Each number is taken from the current token before Advance moves on. On return the token after
  // D is current, which in a plane file is the closing brace.
  A() = parser.GetTokenNumber();
  sp.Advance();
  B() = parser.GetTokenNumber();
  sp.Advance();
  C() = parser.GetTokenNumber();
  sp.Advance();
  m_dD = parser.GetTokenNumber();
  sp.Advance();
  return 1;
}

std::ostream& VxPlane::Write(std::ostream& os) const {
  VxObject::Write(os);
  os << p16 << w16 << A() << w16 << B() << w16 << C() << w16 << m_dD;
  return os;
}

void VxPlane::DbgPrintf(const char* /*title*/) const {}

// Tests this plane itself, unlike Next(mask), so a filtered walk starts with First(mask) and goes
// on with Next(mask) from each hit.
VxPlane* VxPlane::First(int mask) const {
  if (IsFlagSet(mask)) return const_cast<VxPlane*>(this);
  return Next(mask);
}

VxPlane* VxPlane::Next(int mask) const {
  for (VxPlane* p = Next(); p; p = p->Next()) {
    if (p->IsFlagSet(mask)) return p;
  }
  return nullptr;
}

VxPlane* VxPlane::Previous(int mask) const {
  for (VxPlane* p = Previous(); p; p = p->Previous()) {
    if (p->IsFlagSet(mask)) return p;
  }
  return nullptr;
}

unsigned int IsPlaneFlagGuiSelect(const VxObject* object) {
  // The cast gives null for a null object and for one that is not a plane, so both end up as 0.
  const VxPlane* plane = dynamic_cast<const VxPlane*>(object);
  return plane ? static_cast<unsigned int>(plane->IsFlagSet(VxPlane::FlagGuiSelect)) : 0u;
}

unsigned int IsPlaneFlagGuiCheckActive(const VxObject* object) {
  const VxPlane* plane = dynamic_cast<const VxPlane*>(object);
  return plane ? static_cast<unsigned int>(plane->IsFlagSet(VxPlane::FlagActive)) : 0u;
}

// ---------------------------------------------------------------------------
// VxPlaneList

VxPlaneList::VxPlaneList(const String& fileName) { ReadFile(fileName); }

// The link part starts fresh instead of being copied from other; assignment leaves it alone as
// well.
VxPlaneList::VxPlaneList(const VxPlaneList& other) : TVxListHeader<VxPlane>(other), LinkHdl() {}

VxPlaneList& VxPlaneList::operator=(const VxPlaneList& other) {
  TVxListHeader<VxPlane>::operator=(other);
  return *this;
}

VxPlaneList::~VxPlaneList() = default;

VxPlane* VxPlaneList::AddPlane(VxReaderObject* reader) {
  // The plane is read completely before the list sees it, so a failure in Read leaves the list as
  // it was. After that, release hands the plane over to Add.
  auto plane = std::make_unique<VxPlane>(reader);
  return Add(plane.release());
}

int VxPlaneList::CountActivePlanes() const {
  int n = 0;
  for (const VxPlane* p = First(); p; p = p->Next()) {
    if (p->IsActive()) ++n;
  }
  return n;
}

// SetActive changes only its own plane and does not clear the others, so several can be active at
// once and list order then decides.
VxPlane* VxPlaneList::GetActivePlane() const {
  for (VxPlane* p = First(); p; p = p->Next()) {
    if (p->IsActive()) return p;
  }
  return nullptr;
}

int VxPlaneList::ReadFile(const String& fileName) {
  VxReader reader(fileName.chars());
  if (!reader.GetStream()) {
    VxApplicationLogger::Log(1, "Cannot open the plane file %s", fileName.chars());
    return 1;
  }
  // Routes the items through LnkHdlRead50Plane to this list; it has to be registered before
  // DoProcess runs.
  VxReaderObject catchAll{Link(this, &VxPlaneList::LnkHdlRead50Plane)};
  reader.RegisterObject(catchAll);
  reader.DoProcess(false);
  reader.LogErrorsToApplicationLogger();
  return 1;
}

int VxPlaneList::Read50Plane(VxReaderObject* reader) {
  const VxStreamParser sp = reader->GetStreamParser();
  sp.GetParser()->GetToken(VxTokenBlockBegin);
  // Steps past the brace so that the plane's Read starts at the id.
  sp.Advance();
  AddPlane(reader);
  return 1;
}

int VxPlaneList::LnkHdlRead50Plane(void* reader) { return Read50Plane(static_cast<VxReaderObject*>(reader)); }
