#pragma once
// VxFastPinholeEpipolarLine: the epipolar line of one source pixel in the
// pixel grid of the target photo (VxFastPinholeEpipolar), clipped to the
// target's image: start and end (P1, P2) lie on its border.
//
//   angle   the direction angle of the line in degrees, 0 <= angle < 360:
//           twice the inclination of the undirected line, mirrored, so that
//           a line and its reverse share it (DirectionAngle); it is not the
//           line's own angle
//   ux, uy  the unit direction from P1 to P2
//   length  |P2 - P1|; 0 marks a pixel without a line
//
// A new line has every member 0, so a grid of new lines draws nothing.

#include "core/geometry/VxLine2d.h"

class VxVector3d;

class VxFastPinholeEpipolarLine : public VxLine2d {
 public:
  VxFastPinholeEpipolarLine() = default;
  // The same as the default: everything 0 (for grids that construct
  // their cells from an int).
  explicit VxFastPinholeEpipolarLine(int) {}
  VxFastPinholeEpipolarLine(const VxFastPinholeEpipolarLine&) = default;
  VxFastPinholeEpipolarLine& operator=(const VxFastPinholeEpipolarLine&) = default;
  ~VxFastPinholeEpipolarLine() override;

  bool IsValid() const { return length != 0.0; }
  // P1 + t (ux, uy); the vector form sets x and y only.
  void GetXY(double& x, double& y, double t) const {
    x = start.x + t * ux;
    y = start.y + t * uy;
  }
  void GetXY(VxVector3d& v, double t) const;

  // The direction angle of the line through (x1, y1) and (x2, y2): with m
  // its inclination in (-pi/2, pi/2] (atan of dy/dx, pi/2 for a vertical
  // line, 0 for two equal points), o = (m + pi) 360 / pi reduced by 360
  // while above 360, the angle is 360 - o. A horizontal line gives 0, a
  // vertical one 180, dy = dx > 0 gives 270 and -dy = dx > 0 gives 90.
  static double DirectionAngle(double x1, double y1, double x2, double y2) {
    return DirectionAngleOf(x2 - x1, y2 - y1);
  }
  // The same for the direction (dx, dy) (its sign does not matter).
  static double DirectionAngleOf(double dx, double dy);
  // The code of the direction grid: int(angle x 10 + 1), 1 ... 3600.
  static short DirectionCode(double angle) { return static_cast<short>(static_cast<int>(angle * 10.0 + 1.0)); }

  double angle = 0.0;
  double ux = 0.0;
  double uy = 0.0;
  double length = 0.0;
};
