#pragma once
// The rotation of a photo at `from` looking at `to` (R: camera to object
// frame, the viewing direction -z of the camera), its image y axis towards
// `up` (default +z) as far as possible, then turned by `kappa` (radians)
// about the viewing axis.

void VxSceneLookAt(const double from[3], const double to[3], double kappa, const double up[3], double R[3][3]);
