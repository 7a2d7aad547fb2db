#pragma once
// VxPlane: a named, numbered plane A x + B y + C z + D = 0 in object space
// that lives in the observable lists of the data model; VxPlaneList: its
// owning list, with the "active" plane chosen by a flag bit and a reader for
// the plain plane file.
//
// A plane need not be normalised. Dist divides by the length of the normal;
// FastDist, ProjectPoint and the plane-to-plane distance assume a unit
// normal, which every plane from the plane fit (VxCalcPlane) has.
//
// Flag bits of the VxFlag part that belong to planes:
//   1  selected in the graphical interface
//   2  active (the plane in use)
//
// Plane file: a sequence of blocks, one per plane, in list order:
//   { <id> "<name>" <A> <B> <C> <D> }
// A and the others may be written as integers or floating numbers.

#include <iosfwd>

#include "core/base/Link.h"
#include "core/base/String.h"
#include "core/base/TVxListHeader.h"
#include "core/base/VxObject.h"
#include "core/geometry/VxVector.h"

class VxPoint;
class VxReaderObject;

class VxPlane : public VxListnode, public VxFlag {
 public:
  static constexpr int FlagGuiSelect = 1;
  static constexpr int FlagActive = 2;
  // Largest angle (radians) between two normals that still counts as
  // parallel; also the tolerance of IsNormal.
  static constexpr double ParallelTolerance = 4.0000000001150227e-7;

  // Id 0, empty name, flags 0, normal (0, 0, 0), D = 0.
  VxPlane();
  // The same, then Read (the reader's parser status escapes to the caller).
  explicit VxPlane(VxReaderObject* reader);
  // A new plane in no list with id, name, flags, A, B, C and D of other.
  VxPlane(const VxPlane& other);
  // Copies id, name, flag word, A, B, C and D; the list links stay.
  VxPlane& operator=(const VxPlane& other);
  ~VxPlane() override;

  double& A() { return m_Normal[1]; }
  double& B() { return m_Normal[2]; }
  double& C() { return m_Normal[3]; }
  double& D() { return m_dD; }
  double A() const { return m_Normal[1]; }
  double B() const { return m_Normal[2]; }
  double C() const { return m_Normal[3]; }
  double D() const { return m_dD; }
  // The normal (A, B, C) as a 3-element vector.
  const VxVector& GetNorm() const { return m_Normal; }

  // A, B, C into the first three elements of normal (made a 3-element
  // vector when it is shorter) and D into d; null arguments are skipped.
  void Get(VxVector* normal, double* d) const;
  void Get(double* a, double* b, double* c, double* d) const;

  // 0 when A, B and C are all exactly 0, else 1.
  int IsValid() const;
  // Flag bit 2 (nonzero when set).
  int IsActive() const { return IsFlagSet(FlagActive); }
  void SetActive(bool active);

  // Signed distance (A x + B y + C z + D) / |(A, B, C)|, positive on the
  // side the normal points to; not finite for a zero normal.
  double Dist(double x, double y, double z) const;
  double Dist(const VxPoint& p) const;
  // A x + B y + C z + D, without the division.
  double FastDist(double x, double y, double z) const;
  double FastDist(const VxPoint& p) const;
  // X, Y, Z of out = those of in minus the normal times Dist(in); nothing
  // else of out changes. False (out unchanged) for a zero normal or a null
  // out. Exact only for a unit normal.
  bool ProjectPoint(VxPoint* out, const VxPoint& in) const;
  // Writes the normal to the debug channel under the title "Mirror", then
  // negates A, B, C and D: the same plane with the normal reversed.
  void MirrorNormal();

  // Angle between the normals, 0 ... pi (radians).
  double CalcAngle(const VxPlane& other) const;
  // CalcAngle <= ParallelTolerance. Opposite normals are not parallel.
  bool IsParallel(const VxPlane& other) const;
  // |CalcAngle - pi/2| <= ParallelTolerance.
  bool IsNormal(const VxPlane& other) const;
  // D - other.D when the planes are parallel, else 0.
  double Dist(const VxPlane& other) const;
  // The line where the planes meet: direction = this normal x other
  // normal, scaled to unit length; point = the line's point with z = 0,
  // found from the two plane equations in x and y when that 2 x 2 system's
  // determinant is not 0, otherwise the point with y = 0, otherwise the one
  // with x = 0. False (both outputs unchanged) for parallel planes and when
  // all three systems are singular (opposite normals, zero normals).
  bool CalcIntersection(VxVector& point, VxVector& direction, const VxPlane& other) const;
  // Where the plane meets the axis of its largest normal component:
  // (-D/A, 0, 0), (0, -D/B, 0) or (0, 0, -D/C); ties go to the later axis.
  // (0, 0, 0) when |A| + |B| + |C| is 0.
  VxVector CalcPlaneVectorForSip() const;

  // Id and name (VxObject::Read), then A, B, C, D as number tokens,
  // advancing after each. A wrong token raises the parser status; the
  // values read before it stay. Returns 1.
  int Read(VxReaderObject* reader);
  // Id and quoted name, then p16 and w16 before each of A, B, C, D. No line
  // end.
  std::ostream& Write(std::ostream& os) const;
  // Does nothing.
  void DbgPrintf(const char* title) const;

  VxPlane* Next() const { return static_cast<VxPlane*>(VxListnode::Next()); }
  VxPlane* Previous() const { return static_cast<VxPlane*>(VxListnode::Previous()); }
  // This plane when its flag word shares a bit with mask, else Next(mask).
  VxPlane* First(int mask) const;
  // The nearest plane in that direction whose flag word shares a bit with
  // mask, or null.
  VxPlane* Next(int mask) const;
  VxPlane* Previous(int mask) const;

 private:
  VxVector m_Normal;
  double m_dD = 0.0;
};

// Object tests for the filters, given the VxObject part of a plane (a null
// object yields 0): flag bit 1 (0 or 1) and flag bit 2 (0 or 2).
unsigned int IsPlaneFlagGuiSelect(const VxObject* object);
unsigned int IsPlaneFlagGuiCheckActive(const VxObject* object);

class VxPlaneList : public TVxListHeader<VxPlane>, public LinkHdl {
 public:
  VxPlaneList() = default;
  // An empty list, then ReadFile(fileName).
  explicit VxPlaneList(const String& fileName);
  // Copies of all planes.
  VxPlaneList(const VxPlaneList& other);
  VxPlaneList& operator=(const VxPlaneList& other);
  ~VxPlaneList() override;

  // Makes a plane from the reader (VxPlane::Read) and appends it. The
  // parser status of a broken block escapes; nothing is appended then.
  VxPlane* AddPlane(VxReaderObject* reader);
  // Number of planes with flag bit 2.
  int CountActivePlanes() const;
  // The first plane in list order with flag bit 2, or null.
  VxPlane* GetActivePlane() const;

  // Appends the planes of a plane file to the list. Read errors (with their
  // line numbers) go to the application log; planes read before an error
  // stay. Always 1.
  int ReadFile(const String& fileName);
  // The handler of one top-level item of a plane file: requires the current
  // token to be "{" (otherwise raises the parser status), advances, reads a
  // plane and appends it. The closing "}" is passed over by the reader's
  // own loop. Always 1.
  int Read50Plane(VxReaderObject* reader);

 private:
  int LnkHdlRead50Plane(void* reader);
};
