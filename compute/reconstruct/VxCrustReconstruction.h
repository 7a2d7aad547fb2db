#pragma once
// Surfaces from plain point lists, for the reconstruction programs of the
// triangulation pipeline (programs/crust): the spacing of the points, their
// normals, ball pivoting for open surfaces and screened Poisson with density
// trimming for closed ones. Open3D's headers stay in VxOpen3dCrust.cpp.
//
// Determinism: every step gives the same surface for any thread count (the
// normals are computed point by point, ball pivoting runs on one thread,
// the Poisson surface does not depend on the order its threads finish in);
// the thread count only changes the time.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using VxCrustPoint = std::array<double, 3>;
using VxCrustTriangle = std::array<int32_t, 3>;

// The processors Open3D's parallel loops use from now on (at least 1).
void VxSetOpen3dThreads(int threads);

// The mean distance from each point to its nearest other point; 0 for fewer
// than two points.
double VxMeanPointSpacing(const std::vector<VxCrustPoint>& points);

// Unit normals fitted to the `neighbours` nearest points of each point.
// With `towards` each normal is turned to point along that direction (open
// surfaces, seen from one side); without it they are made consistent from
// neighbour to neighbour and the whole set turned so that most of them point
// away from the centroid (closed bodies). False, with a text in error, when
// Open3D fails.
bool VxEstimateCrustNormals(const std::vector<VxCrustPoint>& points, int neighbours, const VxCrustPoint* towards,
                            std::vector<VxCrustPoint>& normals, std::string& error);

// Ball pivoting (balls of the given radii, smallest first) over points with
// their normals; the triangles index the points.
bool VxBallPivotSurface(const std::vector<VxCrustPoint>& points, const std::vector<VxCrustPoint>& normals,
                        const std::vector<double>& radii, std::vector<VxCrustTriangle>& triangles, std::string& error);

struct VxCrustPoissonSettings {
  int depth = 8;
  int threads = 1;
  // The surface whose density lies more than this many levels below the
  // median density of its vertices is trimmed away (holes far from points).
  float trimBelowMedian = 1.5f;
  // Folder of the driver's scratch file (removed again).
  std::string scratchFolder;
  // Percentages of the run: the cloud built (10), Open3D returned (70),
  // the file written (80), trimmed (100).
  std::function<void(int percent)> progress;
};

// Screened Poisson reconstruction through Vx3DPoissonTriangluation, trimmed
// by density with VxSurfaceTrimmer; the surface in the points' frame. False,
// with a text in error, when the reconstruction or the trimming fails.
bool VxPoissonCrustSurface(const std::vector<VxCrustPoint>& points, const std::vector<VxCrustPoint>& normals,
                           const VxCrustPoissonSettings& settings, std::vector<VxCrustPoint>& vertices,
                           std::vector<VxCrustTriangle>& triangles, std::string& error);
