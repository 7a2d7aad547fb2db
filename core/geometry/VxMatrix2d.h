#pragma once
// A 3×3 planar homogeneous transformation, row-major, indexed from 0:
// element (r, c) is stored at r·3 + c. Points are column vectors (x, y, 1), so
// the translation lives in column 2 and a product a·b applies b first.
// A default-constructed matrix is the identity.

#include "core/geometry/VxVector2d.h"

class VxLine2d;

class VxMatrix2d {
 public:
  VxMatrix2d() { setToIdentity(); }
  VxMatrix2d(const VxMatrix2d&) = default;
  VxMatrix2d& operator=(const VxMatrix2d&) = default;

  VxMatrix2d& setToIdentity();

  double operator()(unsigned r, unsigned c) const { return m_e[r * 3 + c]; }
  double& operator()(unsigned r, unsigned c) { return m_e[r * 3 + c]; }

  // Products: a·b (b is applied first).
  VxMatrix2d operator*(const VxMatrix2d& b) const;
  VxMatrix2d& operator*=(const VxMatrix2d& b);      // this := this·b
  VxMatrix2d& preMultBy(const VxMatrix2d& left);    // this := left·this
  VxMatrix2d& postMultBy(const VxMatrix2d& right);  // this := this·right
  VxMatrix2d& setToProduct(const VxMatrix2d& a, const VxMatrix2d& b);

  double det() const;
  VxMatrix2d transpose() const;
  VxMatrix2d& transposeIt();
  // The inverse; the identity when the matrix is singular (determinant 0 or
  // not finite).
  VxMatrix2d inverse() const;
  // Inverts in place; false, and the matrix unchanged, when it is singular.
  bool invert();
  // |det| ≤ tol, or a determinant that is not finite.
  bool isSingular(double tol = 1e-10) const;

  // Every element within tol of the other's.
  bool isEqualTo(const VxMatrix2d& m, double tol = 1e-10) const;
  bool operator==(const VxMatrix2d& m) const { return isEqualTo(m); }
  bool operator!=(const VxMatrix2d& m) const { return !isEqualTo(m); }

  // Columns 0 and 1 of the 2×2 part are perpendicular and not zero …
  bool isScaledOrtho(double tol = 1e-10) const;
  // … and of equal length.
  bool isUniScaledOrtho(double tol = 1e-10) const;

  // Transformations; the set… forms replace the whole matrix.
  VxMatrix2d& setToTranslation(const VxVector2d& v);
  VxMatrix2d& setTranslation(const VxVector2d& v);  // column 2 only
  VxVector2d translation() const;                   // column 2
  static VxMatrix2d translation(const VxVector2d& v);

  VxMatrix2d& setToRotation(double angle, const VxPoint2d& center = VxPoint2d::kOrigin);
  static VxMatrix2d rotation(double angle, const VxPoint2d& center = VxPoint2d::kOrigin);

  VxMatrix2d& setToScaling(double scale, const VxPoint2d& center = VxPoint2d::kOrigin);
  static VxMatrix2d scaling(double scale, const VxPoint2d& center = VxPoint2d::kOrigin);

  // Point reflection through p, and reflection across the infinite line
  // through the segment (the identity for a segment of zero length).
  VxMatrix2d& setToMirroring(const VxPoint2d& p);
  VxMatrix2d& setToMirroring(const VxLine2d& line);
  static VxMatrix2d mirroring(const VxPoint2d& p);
  static VxMatrix2d mirroring(const VxLine2d& line);

  // The system with the given origin and axes: columns xAxis, yAxis, origin.
  VxMatrix2d& setCoordSystem(const VxPoint2d& origin, const VxVector2d& xAxis, const VxVector2d& yAxis);
  void getCoordSystem(VxPoint2d& origin, VxVector2d& xAxis, VxVector2d& yAxis) const;

  // The map that takes the "from" system onto the "to" system:
  // to · inverse(from).
  VxMatrix2d& setToAlignCoordSys(const VxPoint2d& fromOrigin, const VxVector2d& fromX, const VxVector2d& fromY,
                                 const VxPoint2d& toOrigin, const VxVector2d& toX, const VxVector2d& toY);
  static VxMatrix2d alignCoordSys(const VxPoint2d& fromOrigin, const VxVector2d& fromX, const VxVector2d& fromY,
                                  const VxPoint2d& toOrigin, const VxVector2d& toX, const VxVector2d& toY);

 private:
  double m_e[9];
};
