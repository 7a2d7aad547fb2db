#pragma once
// The program VexaCrust, the reconstruction steps of the triangulation
// pipeline on Open3D (through Vexa3dReconstruct):
//
//   VexaCrust -m 100 -i Vertex.txt -R r -h N     writes "polinfo.off"
//   VexaCrust -m 100 -i simp_poles -p -h N        writes "pc.off"
//
// The first form makes a surface from the points of the vertex file. The
// side file beside it (the vertex file's name with the extension "tri",
// "vertex.tri") says whether the surface is closed (its CLIP value), and
// gives the box of the points and the scale matrix into the working space
// of the vertex file (a cube of about 1000 units):
// - open surfaces: the points outside the scaled box (the base rectangle
//   that the caller adds below an open surface) are left out; normals from
//   the 12 nearest points, turned away from the base (along the axis in
//   which the box is thinnest); ball pivoting with the radii 1, 2 and 3
//   times (0.5 + r) times the mean point spacing;
// - closed surfaces: normals from the 12 nearest points, made consistent
//   and turned outward; screened Poisson at depth round(log4 n) + 1 for n
//   points (6 to 10: about as many surface cells as points, one level
//   more for detail), trimmed where the density falls 1.5 levels below its
//   median; then the samples farther than a quarter of the mean spacing
//   from the mesh (the sharp edges and corners Poisson rounds off) are
//   made vertices of it (VxCrustSampleInsertion.h).
// Points that repeat another exactly are taken once. The thread count of
// Open3D comes from the setting "NbrCPU" (all processors when it is not
// set); the surface does not depend on it.
//
// The second form (-p) cleans a mesh up (VxCrustMeshRepair.h).
//
// "-m" is accepted and has no meaning here. Messages, files and statuses:
// VxCrustProgram.h.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/geometry/VxBoundingBox3d.h"
#include "programs/crust/VxCrustMesh.h"

struct VxCrustSurfaceOptions {
  bool closed = false;
  double radiusFactor = 0.6;  // r of the command line
  // The points' box in the working space; points outside it are left out
  // of open surfaces. Empty: the box of the points, nothing left out.
  VxBoundingBox3d box;
  int threads = 1;
  std::string scratchFolder;  // for the Poisson driver's file
};

// The surface of step 1 from the points; false with a text in error when
// there are too few usable points or no surface comes out. progress gets
// percentages of the step.
bool VxMakeCrustSurface(std::vector<VxCrustPoint> points, const VxCrustSurfaceOptions& options, VxCrustMesh& mesh,
                        std::string& error, const std::function<void(int percent)>& progress = {});

// The thread count for Open3D: "NbrCPU" of the settings, at most the
// processors there are; all of them when it is not set.
int VxCrustThreadCount();

int VxCrustProgramMain(const std::vector<std::string>& args, const std::string& folder, std::ostream& out,
                       std::ostream& err);
