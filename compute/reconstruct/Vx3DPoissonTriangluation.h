#pragma once
// Screened Poisson surface reconstruction of oriented points into a PLY mesh
// file, and the trimming of such a file at a density threshold.
//
// The reconstruction runs Open3D's TriangleMesh::CreateFromPointCloudPoisson
// (Kazhdan's PoissonRecon inside), which fixes several of the reconstruction
// settings; the members below say which ones take effect. The trimming is
// our own (VxSurfaceTrimmer). Open3D's headers stay inside one source file:
// nothing here needs them.
//
// Use: construct; fill m_points (relative to m_offset), m_offset,
// m_outputFile, m_depth and m_trim; run Triangulate() (reconstruction, then
// trimming of the file in place); read m_outputFile as a mesh.
//
// Threads: Open3D's thread pool and its logger are process-wide, and so is
// the progress link below, so one lock serialises every Execute and Trim of
// the process; a second caller waits. The reconstruction itself uses
// m_threads threads. With several threads the order of the vertices in the
// file may differ from run to run, never the surface.

#include <cstddef>
#include <string>
#include <vector>

#include "core/base/Link.h"

namespace VexaTempl {

// One input record: position relative to the driver's offset, then the
// normal (need not be of unit length; a zero normal carries no direction).
struct Point3D_norm {
  float x, y, z;
  float nx, ny, nz;
};

// Parameters of Trim.
struct TriangulationTrimParam {
  float TrimMin;          // lowest threshold a dialog offers (not read by Trim)
  float TrimMax;          // highest threshold a dialog offers (not read by Trim)
  float TrimValue;        // the surface whose smoothed value is not above it is removed
  int Smooth;             // smoothing passes over the vertex values (none when <= 0)
  float IslandAreaRatio;  // a piece at the cut smaller than this share of the area changes side (<= 0: off)
  bool PolygonMesh;       // true keeps the cut polygons; false triangulates them
};

class Vx3DPoissonTriangluation {
 public:
  Vx3DPoissonTriangluation();
  virtual ~Vx3DPoissonTriangluation();

  // Reconstructs from m_points and writes m_outputFile (binary PLY in this
  // machine's byte order: x, y, z and the density "value" as floats in the
  // offset frame, triangles, the three comments "VEXAMETRIC 10
  // Triangulation", "offset %f %f %f" and "Input Vertex %d, Computation
  // Time %.1f [s]"). False, and nothing written, when the kernel depth
  // exceeds the depth, the depth lies outside 2 ... 14, no record is usable,
  // the records span no extent, they would need more than half of the
  // physical memory, Open3D fails (its message is logged) or the file
  // cannot be written.
  bool Execute();
  // Trims the PLY file input (x, y, z and "value" per vertex) by m_trim and
  // writes the result to output (which may be input itself): the upper side
  // of the smoothed values, the vertices no polygon uses dropped, the
  // comments and the encoding of the input. False, output untouched, when
  // the input cannot be read or has no vertex or no "value".
  bool Trim(const std::wstring& input, const std::wstring& output);
  // Execute(), then Trim of m_outputFile in place; true when both succeed.
  bool Triangulate();

  // The settings as a run takes them: a maximum solve depth of 0 becomes
  // m_depth, divide depths below m_minDepth become m_minDepth. Returns the
  // kernel depth (m_kernelDepth, or m_depth - 2 for 0).
  int NormaliseParameters();

  // Settings. Open3D 0.16 takes m_depth, m_scale and m_threads; it always
  // uses a Neumann boundary, non-linear iso-vertex fitting, triangles, a
  // kernel depth of m_depth - 2, finite elements of degree 1, 1.5 samples
  // per node, point weight 2, full depth 5 and accuracy 1e-3. The other
  // members are kept (and normalised) but have no effect; a kernel depth
  // other than m_depth - 2, another boundary type or m_polygonMesh is
  // reported in the log.
  bool m_showResidual;
  bool m_polygonMesh;
  bool m_confidence;
  bool m_nonManifold;
  int m_depth;
  int m_solverDivide;
  int m_isoDivide;
  int m_kernelDepth;
  int m_adaptiveExponent;
  int m_minIters;
  int m_fixedIters;
  int m_minDepth;
  int m_maxSolveDepth;
  int m_boundaryType;
  int m_threads;  // default: the processors this process may run on
  float m_samplesPerNode;
  float m_scale;
  float m_solverAccuracy;
  float m_pointWeight;
  std::vector<Point3D_norm> m_points;
  std::wstring m_outputFile;
  double m_offset[3];
  TriangulationTrimParam m_trim;
};

// The reconstruction's progress link, one for the process. Execute calls it
// (with null) when the cloud is built, when Open3D returns and when the file
// is written; Trim when the file is trimmed.
void SetReconstructionProgressLink(const Link& link);
Link GetReconstructionProgressLink();

// Holds the reconstruction lock of the process and binds the progress link
// for its lifetime; at the end the link is unbound. Execute and Trim take
// the same lock, so a client that runs a driver inside a scope keeps its
// binding for the whole run, and no run calls a client that is gone.
class Vx3DPoissonRunScope {
 public:
  explicit Vx3DPoissonRunScope(const Link& progress);
  ~Vx3DPoissonRunScope();
  Vx3DPoissonRunScope(const Vx3DPoissonRunScope&) = delete;
  Vx3DPoissonRunScope& operator=(const Vx3DPoissonRunScope&) = delete;
};

}  // namespace VexaTempl
