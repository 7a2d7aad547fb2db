// The epipolar line of one source pixel and its direction angle.

#include "compute/orient/VxFastPinholeEpipolarLine.h"

#include "compute/orient/VxEpipolarDirection.h"
#include "core/geometry/VxPoint3d.h"

VxFastPinholeEpipolarLine::~VxFastPinholeEpipolarLine() = default;

void VxFastPinholeEpipolarLine::GetXY(VxVector3d& v, double t) const { GetXY(v.x, v.y, t); }

double VxFastPinholeEpipolarLine::DirectionAngleOf(double dx, double dy) {
  using Pair = vx_epipolar_lanes::Lanes<2>;
  return vx_epipolar_direction::DirectionAngle<2>(Pair::Fill(dx), Pair::Fill(dy))[0];
}
