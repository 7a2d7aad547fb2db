// A mesh from the oriented points of a project, and re-trimmed meshes.

#include "compute/reconstruct/VxPointCloudTriangulation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "compute/mesh/VxMesh.h"
#include "compute/mesh/VxMeshContainer.h"
#include "compute/mesh/VxMeshPly.h"
#include "compute/mesh/VxPlyFile.h"
#include "compute/project/VxProject.h"
#include "core/base/TextConversion.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxProfiler.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointCloud.h"

using VexaTempl::Point3D_norm;
using VexaTempl::TriangulationTrimParam;
using VexaTempl::Vx3DPoissonTriangluation;

namespace {

// The depth at quality 0; quality 2 gives 11.
constexpr int kDefaultDepth = 9;

VxPointCloud* NextCloud(VxPointCloud* cloud) { return static_cast<VxPointCloud*>(cloud->Next()); }

size_t CountSelected(const VxPointCloud& cloud) {
  size_t selected = 0;
  for (const VxScanPoint3d& p : cloud.Points()) selected += p.IsSelected() ? 1 : 0;
  return selected;
}

// A direction of exactly zero in all three parts means the point has no normal.
bool HasNormal(const VxPoint& p) { return p.DirX != 0.0f || p.DirY != 0.0f || p.DirZ != 0.0f; }

// Subtracts in double before narrowing to float, so large project coordinates keep their small
// digits.
Point3D_norm Record(double x, double y, double z, const double offset[3], float nx, float ny, float nz) {
  return Point3D_norm{static_cast<float>(x - offset[0]),
                      static_cast<float>(y - offset[1]),
                      static_cast<float>(z - offset[2]),
                      nx,
                      ny,
                      nz};
}

// A mesh as it is in memory, written to a private temporary PLY file that
// is removed with this object.
class TemporaryMeshFile {
 public:
  explicit TemporaryMeshFile(const VxMesh& mesh) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "vexa-trim-XXXXXX.ply").string();
    // The 4 is the length of ".ply", which tells mkstemps where the replaced characters end. The
    // call creates the file, so the name is already taken when it returns.
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return;
    ::close(fd);
    // Set only once the file exists. After a failure it stays empty, so the destructor removes
    // nothing and Path() returns an empty string.
    m_path = pattern;
    // The offset travels in the comments; a mesh without the comment
    // gets it, so that the trimmed file lies where the mesh does.
    std::vector<String> comments = mesh.m_comments;
    bool hasOffset = false;
    for (const String& c : comments) hasOffset = hasOffset || std::strstr(c.chars(), "offset") != nullptr;
    if (!hasOffset) comments.push_back(VxMeshOffsetComment(mesh.m_coordOffset));
    std::ofstream os(m_path, std::ios::binary | std::ios::trunc);
    VxMeshPlyWriter writer(os, mesh.m_vertices.size(), mesh.m_triangles.size(), comments);
    writer.WriteVertices(mesh.m_vertices.data(), mesh.m_vertices.size());
    writer.WriteTriangles(mesh.m_triangles.data(), mesh.m_triangles.size(), 0);
    // Until the writer reports success, Path() hides the name, but the destructor still removes
    // the partial file.
    m_written = writer.Finish();
  }
  ~TemporaryMeshFile() {
    if (!m_path.empty()) std::remove(m_path.c_str());
  }
  TemporaryMeshFile(const TemporaryMeshFile&) = delete;
  TemporaryMeshFile& operator=(const TemporaryMeshFile&) = delete;

  // Empty when the file could not be written.
  std::string Path() const { return m_written ? m_path : std::string(); }

 private:
  std::string m_path;
  bool m_written = false;
};

}  // namespace

VxPointCloudTriangulation::VxPointCloudTriangulation()
    : m_project(nullptr),
      m_normVectors(nullptr),
      m_useObjectPoints(true),
      m_useCadElements(true),
      m_trimParam{3.0f, 9.0f, 6.0f, 5, 0.001f, false} {
  // The box starts empty, so that the first union takes over the other box unchanged.
  m_box.Reset();
}

VxPointCloudTriangulation::~VxPointCloudTriangulation() = default;

void VxPointCloudTriangulation::ShowProgress(int, int) {}

void VxPointCloudTriangulation::IncProgress() {}

// Reports beyond the maximum are dropped, so a driver that signals more stages than were planned
// for cannot push the display past its end.
void VxPointCloudTriangulation::Advance() {
  if (m_progressPosition >= m_progressMaximum) return;
  ++m_progressPosition;
  IncProgress();
}

int VxPointCloudTriangulation::LnkHdl_IncProgress(void*) {
  Advance();
  return 1;
}

size_t VxPointCloudTriangulation::CountSelCoo() const {
  if (!m_project) return 0;
  size_t selected = 0;
  for (const VxPoint* p = m_project->GetCooList()->First(); p; p = p->Next()) selected += p->IsFlagSet(1) ? 1 : 0;
  return selected;
}

bool VxPointCloudTriangulation::RunDriver(Vx3DPoissonTriangluation& driver) { return driver.Triangulate(); }

// The run object carries the driver from step to step. A failed step ends the run at once, and the
// status it set stays for the caller.
VxMesh* VxPointCloudTriangulation::CalcTriangulation(int quality) {
  VxProfiler profiler("VxPointCloudTriangulation::CalcTriangulation");
  VxTriangulationRun run;
  if (!GatherPoints(quality, run) || !Reconstruct(run)) return nullptr;
  return AdoptResult(run);
}

bool VxPointCloudTriangulation::GatherPoints(int quality, VxTriangulationRun& run) {
  m_status = Status::Ok;
  run.gathered = run.reconstructed = false;
  Vx3DPoissonTriangluation& driver = run.driver;
  driver.m_depth = kDefaultDepth + quality;
  m_progressPosition = 0;
  // Quality 0 with both sources on gives 9 + 9 + 1 + 1 = 20 steps.
  m_progressMaximum = driver.m_depth + 9 + (m_useObjectPoints ? 1 : 0) + (m_useCadElements ? 1 : 0);
  ShowProgress(0, m_progressMaximum);

  m_box.Reset();
  size_t count = 0;
  size_t selectedPoints = 0;
  // Calculate comes before the counting because it supplies the normals and the box used below.
  // Without a project it is not called.
  if (m_project && m_useObjectPoints && m_normVectors.Calculate(m_project)) {
    m_box.Union(m_normVectors.GetBox());
    selectedPoints = CountSelCoo();
    // Any selection restricts the object points to it: 3 selected of 500 count as 3. With none
    // selected, the number of points in the box is taken.
    count = selectedPoints != 0 ? selectedPoints : m_normVectors.GetBox().GetCount();
  }
  // Both steps are taken even when the object points are off or failed, so the position stays in
  // line with the maximum.
  Advance();
  Advance();

  VxPointCloud* const firstCloud = m_project ? m_project->GetPointCloudContainer().First() : nullptr;
  // Added up over all active clouds before any is used, because a selection in one cloud excludes
  // the unselected points of the others. With 200 points selected in one cloud and none in a
  // second, the second contributes nothing.
  size_t selectedCloudPoints = 0;
  for (VxPointCloud* cloud = firstCloud; cloud; cloud = NextCloud(cloud))
    if (cloud->IsActive()) selectedCloudPoints += CountSelected(*cloud);
  for (VxPointCloud* cloud = firstCloud; cloud; cloud = NextCloud(cloud)) {
    if (!cloud->IsActive()) continue;
    unsigned long long withNormal = 0, total = 0;
    cloud->CountNormals(withNormal, total);
    // Normals are estimated only for a cloud that has none at all; a cloud with some keeps them as
    // they are.
    if (total > 0 && withNormal == 0) cloud->CalcEstimatedNormals();
    // The full box of the cloud is taken even when only part of it is selected, so the offset may
    // lie below the smallest gathered coordinate.
    m_box.Union(cloud->GetBoundingBox());
    count += selectedCloudPoints != 0 ? CountSelected(*cloud) : total;
  }
  // Also ends a run without a project, since both sources then count 0. The code below relies on
  // this when it uses m_project unchecked.
  if (count == 0 || !m_box.IsValid()) {
    m_status = Status::NothingToReconstruct;
    return false;
  }

  double* offset = driver.m_offset;
  offset[0] = m_box.Xmin();
  offset[1] = m_box.Ymin();
  offset[2] = m_box.Zmin();
  // Only a size to reserve: a selected object point without a normal is in the count but is not
  // added.
  driver.m_points.reserve(count);
  if (m_useObjectPoints) {
    for (const VxPoint* p = m_project->GetCooList()->First(); p; p = p->Next()) {
      if (HasNormal(*p) && (selectedPoints == 0 || p->IsFlagSet(1)))
        driver.m_points.push_back(Record(p->X, p->Y, p->Z, offset, p->DirX, p->DirY, p->DirZ));
    }
    Advance();
  }
  if (m_useCadElements) Advance();
  for (VxPointCloud* cloud = firstCloud; cloud; cloud = NextCloud(cloud)) {
    if (!cloud->IsActive()) continue;
    for (const VxScanPoint3d& p : cloud->Points()) {
      if (selectedCloudPoints == 0 || p.IsSelected())
        driver.m_points.push_back(Record(p.x, p.y, p.z, offset, p.nx, p.ny, p.nz));
    }
  }
  Advance();
  // Still possible with a count above 0, for instance when none of the selected object points has
  // a normal.
  if (driver.m_points.empty()) {
    m_status = Status::NothingToReconstruct;
    return false;
  }

  // The name is asked for before the long reconstruction, so a project without a file name fails
  // early.
  const String target = m_project->GetMeshContainer().SuggestName(m_project->GetProjectFilename());
  if (target.empty()) {
    m_status = Status::ProjectNotSaved;
    return false;
  }
  driver.m_outputFile = AnsiToUni(target.chars())();
  driver.m_trim = m_trimParam;
  // Set last, when records, offset, depth, trimming and output file are all in place; Reconstruct
  // refuses a run without it.
  run.gathered = true;
  return true;
}

bool VxPointCloudTriangulation::Reconstruct(VxTriangulationRun& run) {
  if (!run.gathered) return false;
  // Links the driver's stage reports to this object for the length of the call, so they arrive
  // through Advance and its limit.
  VexaTempl::Vx3DPoissonRunScope scope(Link(this, &VxPointCloudTriangulation::LnkHdl_IncProgress));
  run.reconstructed = RunDriver(run.driver);
  if (!run.reconstructed) m_status = Status::ReconstructionFailed;
  return run.reconstructed;
}

VxMesh* VxPointCloudTriangulation::AdoptResult(VxTriangulationRun& run) {
  if (!run.reconstructed) return nullptr;
  VxMesh* mesh = ReadResult(UniToAnsi(run.driver.m_outputFile)());
  // Jumps to the end, as the driver may have reported fewer stages than the maximum allows for.
  if (mesh) ShowProgress(m_progressMaximum, m_progressMaximum);
  return mesh;
}

// The header is looked at first, to tell a valid file with nothing in it from one that cannot be
// read; the two get different states.
VxMesh* VxPointCloudTriangulation::ReadResult(const std::string& path) {
  bool empty = false;
  {
    VxPlyReader reader;
    if (!reader.Open(path)) {
      m_status = Status::ResultUnreadable;
      return nullptr;
    }
    const VxPlyHeader& header = reader.GetHeader();
    const int vertices = header.FindElement("vertex");
    // A file without a vertex element counts as empty too, like one with 0 vertices. The reader is
    // gone at the end of this block, before the file is deleted or read again.
    empty = vertices < 0 || header.elements[vertices].count == 0;
  }
  if (empty) {
    std::remove(path.c_str());
    m_status = Status::NothingLeft;
    return nullptr;
  }
  VxMesh* mesh = m_project->GetMeshContainer().ReadPlyFile(path.c_str());
  if (!mesh) m_status = Status::ResultUnreadable;
  return mesh;
}

VxMesh* VxPointCloudTriangulation::Trim(const VxMesh* mesh, const TriangulationTrimParam& param) {
  VxProfiler profiler("VxPointCloudTriangulation::Trim");
  m_status = Status::Ok;
  if (!mesh || !m_project) {
    m_status = Status::NothingToReconstruct;
    return nullptr;
  }
  // A driver of its own, given only the trimming parameters, because no points are reconstructed
  // here.
  Vx3DPoissonTriangluation driver;
  driver.m_trim = param;
  const String target = m_project->GetMeshContainer().SuggestName(m_project->GetProjectFilename());
  if (target.empty()) {
    m_status = Status::ProjectNotSaved;
    return nullptr;
  }
  // The mesh's own file is trimmed when it is what the user sees; edits
  // not yet saved (deleted triangles) are taken from memory instead.
  std::string input = mesh->GetName().chars();
  std::unique_ptr<TemporaryMeshFile> temporary;
  // Memory is used if any one of these holds: unsaved changes, no name, or no file under that
  // name. The mesh itself is not altered.
  if (mesh->m_changeCount != 0 || input.empty() || !VxExistFile(mesh->GetName())) {
    temporary = std::make_unique<TemporaryMeshFile>(*mesh);
    input = temporary->Path();
  }
  const std::string output = target.chars();
  // An empty input means the temporary file could not be written, and the driver is then not
  // called.
  if (input.empty() || !driver.Trim(AnsiToUni(input)(), AnsiToUni(output)())) {
    m_status = Status::TrimmingFailed;
    return nullptr;
  }
  // The temporary file is removed before the result is read; on the failing path above, the
  // pointer's destructor does it.
  temporary.reset();
  return ReadResult(output);
}
