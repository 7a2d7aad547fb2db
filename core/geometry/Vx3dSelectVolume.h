#pragma once
// Vx3dSelectVolume: the pick volume of the 3D view, a pyramid bounded by four
// planes, against which points are tested when the user selects by a screen
// rectangle.
//
// The view's picking code fills planes, nearPoints, farPoints and eye and then
// calls StartPyramid. Each plane is A x + B y + C z + D with the inside where
// the value is not negative; points are tested relative to eye. Only mode 1
// (pyramid) selects; mode 0 (stopped) selects nothing.

#include "core/geometry/VxPlane.h"
#include "core/geometry/VxPoint3d.h"
#include "core/model/VxPoint.h"

class Vx3dSelectVolume {
 public:
  // Mode 0, four default planes, twelve default points, eye at the origin.
  Vx3dSelectVolume() = default;

  void StartPyramid() noexcept { mode = 1; }
  void Stop() noexcept { mode = 0; }
  bool IsRunning() const noexcept { return mode != 0; }
  bool IsModePyramid() const noexcept { return mode == 1; }

  // In pyramid mode, whether (x, y, z) - eye gives every plane a value
  // A dx + B dy + C dz + D that is not negative (no normalisation). A value
  // that is not a number counts as outside. False in any other mode.
  bool IsInSelectRange(double x, double y, double z) const;
  bool IsInSelectRange(const VxPoint3d& p) const { return IsInSelectRange(p.x, p.y, p.z); }

  int mode = 0;
  // The side faces of the pick pyramid.
  VxPlane planes[4];
  // Corners and centre of the pick rectangle at the near and the far end of
  // the pyramid (filled by the picking code; only copied here).
  VxPoint nearPoints[6];
  VxPoint farPoints[6];
  VxPoint3d eye;
};
