/*
 * Turns a file of points into a triangle mesh, or repairs a mesh made earlier, depending on the -p
 * flag. For a new surface, MakeSurface reads the vertex file and its side file, fills the options
 * and hands the points to VxMakeCrustSurface. That function reduces the points to distinct ones,
 * estimates normals, and then uses Poisson reconstruction for a closed surface or ball pivoting
 * for an open one. Failures travel upwards as false with a text in error, and progress is mapped
 * from each inner stage onto a share of the whole.
 */
#include "programs/crust/surface/VxCrustSurface.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <thread>

#include "cad/surface/VxTriFile.h"
#include "compute/reconstruct/VxCrustReconstruction.h"
#include "core/geometry/VxAffinMap3d.h"
#include "platform/registry/CRegistry.h"
#include "programs/crust/VxCrustMeshRepair.h"
#include "programs/crust/VxCrustProgram.h"
#include "programs/crust/VxCrustSampleInsertion.h"

namespace {

constexpr int kNeighbours = 12;
// A tetrahedron, the smallest closed surface, has four corners. The count is checked after equal
// and outlying points are gone.
constexpr size_t kFewestPoints = 4;

VxBoundingBox3d BoxOf(const std::vector<VxCrustPoint>& points) {
  VxBoundingBox3d box;
  for (const VxCrustPoint& p : points) box.Update(p[0], p[1], p[2]);
  return box;
}

// The axis in which the box is thinnest (x before y before z on a tie).
int ThinnestAxis(const VxBoundingBox3d& box) {
  // The smallest size is a copy of one of the three, so the exact comparisons below are sure to
  // find it. A box of 800 x 800 x 60 gives axis 2.
  const double sizes[3] = {box.GetXSize(), box.GetYSize(), box.GetZSize()};
  const double smallest = std::min({sizes[0], sizes[1], sizes[2]});
  return sizes[0] == smallest ? 0 : sizes[1] == smallest ? 1 : 2;
}

// Drops the points outside the box enlarged by 1 % of its largest extent.
size_t KeepInside(std::vector<VxCrustPoint>& points, VxBoundingBox3d box) {
  // The box is a copy, so the caller's keeps its size. The margin saves points on the boundary
  // that rounding places just outside; for a largest extent of 800 the box is swollen by 8.
  box.Swell(0.01 * box.GetMax());
  const size_t before = points.size();
  points.erase(std::remove_if(points.begin(), points.end(),
                              [&](const VxCrustPoint& p) { return !box.IsInBox(p[0], p[1], p[2]); }),
               points.end());
  return before - points.size();
}

// Wraps the points as a mesh without triangles so that the merging of mesh vertices can be used on
// them; they are moved in and out, not copied.
void TakeEachPointOnce(std::vector<VxCrustPoint>& points) {
  VxCrustMesh cloud;
  cloud.vertices = std::move(points);
  VxMergeEqualVertices(cloud);
  points = std::move(cloud.vertices);
}

// The depth at which the octree's cells on the surface are about as many
// as the points (the finer levels would stay empty), one level more for
// detail, from 6 to 10.
int PoissonDepth(size_t points) {
  // Each octree level splits a surface cell into about four, hence the logarithm to base 4.
  // 100,000 points give 8.3, rounded to 8, and so depth 9; 1,000,000 give 11, cut to 10. No points
  // count as one, as the logarithm of 0 is not finite.
  const double level = std::log(static_cast<double>(std::max<size_t>(points, 1))) / std::log(4.0);
  return std::clamp(static_cast<int>(std::lround(level)) + 1, 6, 10);
}

// The box of the .tri file in the working space of the vertex file.
VxBoundingBox3d ScaledBox(const VxTriFile& tri) {
  VxBoundingBox3d box;
  // Without a valid box in the side file the result stays invalid too, and VxMakeCrustSurface then
  // uses the box of the points and drops none of them.
  if (!tri.m_PointBox.IsValid()) return box;
  const VxBoundingBox3d& b = tri.m_PointBox;
  // All eight corners are transformed, because under a rotation the extremes may come from corners
  // other than the minimum and the maximum. Each bit of corner picks one axis.
  for (int corner = 0; corner < 8; ++corner) {
    const VxPoint3d p((corner & 1) ? b.Xmax() : b.Xmin(), (corner & 2) ? b.Ymax() : b.Ymin(),
                      (corner & 4) ? b.Zmax() : b.Zmin());
    box.Update(tri.m_ScaleMatrix.Transform(p));
  }
  return box;
}

bool MakeSurface(VxCrustRun& run, std::string& error) {
  double radiusFactor = 0.0;
  const char* usage = "VexaCrust -m 100 -i VERTEXFILE -R R [-h N]";
  if (!run.args.Has('i') || !run.args.Has('R')) return run.Usage(usage, "", error);
  std::string fault;
  if (!run.args.Positive('R', 0.0, radiusFactor, fault)) return run.Usage(usage, fault, error);
  const std::string input = run.FindInput(run.args.Value('i'), error);
  if (input.empty()) return false;
  const std::string triName = VxWithExtension(run.args.Value('i'), "tri");
  const std::string triPath = run.FindInput(triName, error);
  // FindInput's own message is replaced, so that the user learns that the side file is the one
  // missing.
  if (triPath.empty()) {
    error = "the side file " + triName + " beside the vertex file does not exist";
    return false;
  }
  std::vector<VxCrustPoint> points;
  if (!VxReadCrustVertexFile(input, points, error)) {
    error = run.args.Value('i') + ": " + error;
    return false;
  }
  run.report.Progress(10);
  VxTriFile tri;
  tri.Read(triPath);
  VxCrustSurfaceOptions options;
  options.closed = tri.m_ClosedSurface;
  options.radiusFactor = radiusFactor;
  options.box = ScaledBox(tri);
  options.threads = VxCrustThreadCount();
  options.scratchFolder = run.folder;
  // The number of points is logged here because the call below takes the points away.
  run.log << "VexaCrust: " << points.size() << " points, " << (options.closed ? "closed" : "open") << " surface\n";
  VxCrustMesh mesh;
  // The inner 0 to 100 percent fill 10 to 90 of the whole: 50 is reported as 10 + 50 * 8 / 10 =
  // 50. Multiplying before dividing keeps the integer steps fine.
  if (!VxMakeCrustSurface(std::move(points), options, mesh, error,
                          [&](int percent) { run.report.Progress(10 + percent * 8 / 10); }))
    return false;
  run.log << "VexaCrust: " << mesh.vertices.size() << " vertices, " << mesh.triangles.size() << " triangles\n";
  return run.WriteOutput("polinfo.off", input, mesh, error);
}

bool CleanUp(VxCrustRun& run, std::string& error) {
  if (!run.args.Has('i')) return run.Usage("VexaCrust -m 100 -i MESH.off -p [-h N]", "", error);
  const std::string input = run.FindInput(run.args.Value('i'), error);
  if (input.empty()) return false;
  VxCrustMesh mesh;
  if (!VxReadCrustOff(input, mesh, error)) {
    error = run.args.Value('i') + ": " + error;
    return false;
  }
  run.report.Progress(30);
  const VxCrustRepairCounts counts = VxRepairCrustMesh(mesh);
  run.log << "VexaCrust: " << counts.mergedVertices << " equal vertices merged, " << counts.degenerate
          << " degenerate (" << counts.splitTriangles << " neighbours split), " << counts.duplicate << " duplicate and "
          << counts.fins << " fin triangles removed, " << mesh.triangles.size() << " triangles left\n";
  // Checked after the repair, which may itself have removed the last triangle.
  if (mesh.triangles.empty()) {
    error = run.args.Value('i') + " holds no usable triangle";
    return false;
  }
  run.report.Progress(70);
  return run.WriteOutput("pc.off", input, mesh, error);
}

}  // namespace

// Takes the points by value, since it merges and trims them. On false, error says why and mesh may
// be empty or half filled, so it must not be used.
bool VxMakeCrustSurface(std::vector<VxCrustPoint> points, const VxCrustSurfaceOptions& options, VxCrustMesh& mesh,
                        std::string& error, const std::function<void(int percent)>& progress) {
  auto report = [&](int percent) {
    if (progress) progress(percent);
  };
  mesh = VxCrustMesh();
  // Comes before the count and the spacing: repeated points would count as several and lie at
  // distance zero from each other.
  TakeEachPointOnce(points);
  const VxBoundingBox3d box = options.box.IsValid() ? options.box : BoxOf(points);
  // Only an open surface with a box from the caller is trimmed.
  if (!options.closed && options.box.IsValid()) KeepInside(points, box);
  if (points.size() < kFewestPoints) {
    error = "too few points (" + std::to_string(points.size()) + ") for a surface";
    return false;
  }
  // Written as a negation so that an extent that is NaN is refused as well.
  if (!(box.GetMax() > 0.0)) {
    error = "the points all lie at one place";
    return false;
  }
  VxSetOpen3dThreads(options.threads);
  std::vector<VxCrustPoint> normals;
  if (options.closed) {
    if (!VxEstimateCrustNormals(points, kNeighbours, nullptr, normals, error)) return false;
    report(20);
    VxCrustPoissonSettings poisson;
    poisson.depth = PoissonDepth(points.size());
    poisson.threads = options.threads;
    poisson.scratchFolder = options.scratchFolder;
    // Poisson fills the share from 20 to 90: half done is reported as 20 + 50 * 7 / 10 = 55.
    poisson.progress = [&](int percent) { report(20 + percent * 7 / 10); };
    if (!VxPoissonCrustSurface(points, normals, poisson, mesh.vertices, mesh.triangles, error)) return false;
    // Poisson rounds sharp edges and corners off; the samples there go
    // back into the mesh.
    VxInsertDistantSamples(mesh, points, VxMeanPointSpacing(points));
  } else {
    // An open surface is taken as a sheet spread across the box's thinnest direction, and that
    // axis is handed to the normal estimation. A closed surface has no such common direction and
    // passes nullptr.
    VxCrustPoint up = {0.0, 0.0, 0.0};
    up[static_cast<size_t>(ThinnestAxis(box))] = 1.0;
    if (!VxEstimateCrustNormals(points, kNeighbours, &up, normals, error)) return false;
    report(20);
    const double spacing = VxMeanPointSpacing(points);
    // A ball smaller than half the distance of two points cannot touch both, so the factor is
    // added to 0.5. With a factor of 0.6 and a spacing of 10 the radii are 11, 22 and 33; the
    // larger ones can bridge wider gaps.
    const double r0 = (0.5 + options.radiusFactor) * spacing;
    // The triangles refer to the points by number, so the vertices must be the same points in the
    // same order. Unused ones are dropped only after the triangles are made.
    mesh.vertices = points;
    if (!VxBallPivotSurface(points, normals, {r0, 2.0 * r0, 3.0 * r0}, mesh.triangles, error)) return false;
  }
  report(90);
  VxDropUnusedVertices(mesh);
  if (mesh.triangles.empty()) {
    error = "no surface could be made from the points";
    return false;
  }
  report(100);
  return true;
}

int VxCrustThreadCount() {
  // The standard library may return 0 when the number of processors is unknown, so at least one is
  // assumed.
  const int processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  std::string text;
  if (!CRegistry(HKEY_CURRENT_USER)
           .LoadKey("Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Settings", "NbrCPU", text))
    return processors;
  // Text that is not a number reads as 0 and becomes 1. On 8 processors, a setting of 16 is cut to
  // 8.
  const int value = std::atoi(text.c_str());
  return std::clamp(value, 1, processors);
}

int VxCrustProgramMain(const std::vector<std::string>& args, const std::string& folder, std::ostream& out,
                       std::ostream& err) {
  return VxRunCrustProgram(
      "VexaCrust", args, folder, "miRh", "p",
      [](VxCrustRun& run, std::string& error) {
        // With -p the program only repairs a mesh, even if -R is given as well.
        return run.args.Has('p') ? CleanUp(run, error) : MakeSurface(run, error);
      },
      out, err);
}
