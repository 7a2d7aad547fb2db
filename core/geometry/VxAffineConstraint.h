#pragma once
// Affine constraints: each piece of knowledge about a plane that is rectified
// up to an affinity restricts the two remaining parameters (alpha, beta) to a
// circle in the (alpha, beta) plane. The metric upgrade is x' = A x + B y,
// y' = y with A = 1 / beta, B = -alpha / beta.
//
// Lines are given as (a, b, c) of a x + b y + c = 0, lengths as (dx, dy);
// angles in radians, counterclockwise from the first line to the second.
// The derived classes add nothing but their constructor, so constraints are
// handed around by value as VxAffineConstraint.
//
// Debug trace (off by default): each circle is appended to
// "AffinConstraint.txt" in the diagnostics folder.

#include "core/geometry/VxPoint3d.h"

class VxAffineConstraint {
 public:
  VxAffineConstraint() = default;
  VxAffineConstraint(const VxAffineConstraint&) = default;
  VxAffineConstraint& operator=(const VxAffineConstraint&) = default;
  virtual ~VxAffineConstraint() = default;

  bool IsValid() const { return m_bValid; }
  bool IsInvalid() { return !m_bValid; }
  double GetCenterAlpha() const { return m_dCa; }
  double GetCenterBeta() const { return m_dCb; }
  double GetRadius() const { return m_dR; }

  // -v.y / v.x: dx / dy along the line; the lowest finite double for
  // v.x == 0.
  static double GetK(const VxVector3d& v);

  // Appends "cAlpha cBeta r" to the trace file when the trace is on; the
  // name is not written.
  void WriteDbgLog(const char* name) const;

  // Switches the trace files of the constraints and the solver.
  static void SetDbgTrace(bool on);
  static bool IsDbgTrace();

 protected:
  bool m_bValid = false;
  double m_dCa = 0.0;
  double m_dCb = 0.0;
  double m_dR = 0.0;
};

// The angle from la to lb in the metric plane is angle; an angle of 0 leaves
// the constraint invalid.
class VxKnownAngleConstraint : public VxAffineConstraint {
 public:
  VxKnownAngleConstraint(const VxVector3d& la, const VxVector3d& lb, double angle);
  VxKnownAngleConstraint(const VxKnownAngleConstraint&) = default;
};

// The angle from la to lb equals the angle from lc to ld in the metric plane.
class VxUnknownAngleConstraint : public VxAffineConstraint {
 public:
  VxUnknownAngleConstraint(const VxVector3d& la, const VxVector3d& lb, const VxVector3d& lc, const VxVector3d& ld);
  VxUnknownAngleConstraint(const VxUnknownAngleConstraint&) = default;
};

// |segment d1| / |segment d2| = s in the metric plane.
class VxLenghtRatioConstraint : public VxAffineConstraint {
 public:
  VxLenghtRatioConstraint(const VxVector3d& d1, const VxVector3d& d2, double s);
  VxLenghtRatioConstraint(const VxLenghtRatioConstraint&) = default;
};

// Used by the constraints and the solver: appends one line of the values in
// "%.8f" form (C locale, separated by blanks) to the named file in the
// diagnostics folder when the trace is on; a file that cannot be opened is
// skipped silently.
void VxAffineTraceLine(const char* fileName, const double* values, int count);
