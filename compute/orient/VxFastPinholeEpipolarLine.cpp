// The epipolar line of one source pixel and its direction angle.

#include "compute/orient/VxFastPinholeEpipolarLine.h"

#include <algorithm>
#include <cmath>

#include "compute/orient/VxEpipolarDirection.h"
#include "core/geometry/VxPoint3d.h"

VxFastPinholeEpipolarLine::~VxFastPinholeEpipolarLine() = default;

void VxFastPinholeEpipolarLine::GetXY(VxVector3d& v, double t) const
{
    GetXY(v.x, v.y, t);
}

double VxFastPinholeEpipolarLine::DirectionAngleOf(double dx, double dy)
{
    const double ax = std::fabs(dx), ay = std::fabs(dy);
    const double low = std::min(ax, ay), high = std::max(ax, ay);
    const double ratio = !(high > 0.0) ? 0.0 : low == high ? 1.0 : low / high;
    return vx_epipolar_direction::DirectionAngleOfRatio(dx, dy, ratio);
}
