#pragma once
// A planar triangle (corners A, B, C) or quadrilateral (A, B, C, D) with an
// inside test that counts edges and corners as inside.

#include "core/geometry/VxVector2d.h"

class VxFace2d {
 public:
  // All corners zero and not set: contains no point at all.
  VxFace2d();
  VxFace2d(const VxFace2d&) = default;
  VxFace2d(const VxVector2d& a, const VxVector2d& b, const VxVector2d& c);
  VxFace2d(const VxVector2d& a, const VxVector2d& b, const VxVector2d& c, const VxVector2d& d);
  VxFace2d& operator=(const VxFace2d&) = default;

  VxFace2d& set(const VxVector2d& a, const VxVector2d& b, const VxVector2d& c);
  VxFace2d& set(const VxVector2d& a, const VxVector2d& b, const VxVector2d& c, const VxVector2d& d);

  // Triangle: barycentric u ≥ 0, v ≥ 0, u + v ≤ 1. Quadrilateral: inside
  // A, B, C or inside C, D, A. A degenerate triangle contains nothing; a face
  // that was never set contains nothing.
  bool isInside(const VxPoint2d& p) const;

  const VxVector2d& corner(int i) const { return m_corner[i & 3]; }
  bool isTriangle() const { return m_bTriangle; }
  bool isSet() const { return m_bSet; }

  // Debug hook; produces no output.
  void DbgPrintf(const char* title) const;

 private:
  VxVector2d m_corner[4];
  bool m_bTriangle;
  bool m_bSet;
};

// Debug entry point: runs the inside and intersection tests on a few fixed
// shapes. Produces no output; true when every result is the expected one.
bool Vx2d_DbgPrintfSelftest();
