#pragma once
// VxPointCloudTriangulation: a mesh from the oriented points of a project.
// It gathers the object points (with normals from the photos that observe
// them) and the points of the active point clouds, reconstructs a surface
// from them relative to the minimum of their box, trims it and reads the
// result into the project's mesh container as a new mesh. A second entry
// trims an existing mesh into a new one.
//
// CalcTriangulation runs three steps, which a dialog may also run itself:
//   GatherPoints   on the project's thread: normals are computed and
//                  written into the project, the records collected;
//   Reconstruct    on any thread: touches no project object;
//   AdoptResult    on the project's thread: the file becomes a new mesh
//                  (the container tells its observers).
// The progress hooks are called on the thread of the step that reports.
// A failed run returns null and says why in GetStatus().
//
// Progress: ShowProgress(0, depth + 9 + one per gathering flag) at the start;
// IncProgress for the gathering steps and for each stage the reconstruction
// reports; never beyond the maximum, and a successful run ends with
// ShowProgress(maximum, maximum).

#include <cstddef>
#include <string>

#include "compute/orient/VxCalcNormVectors.h"
#include "compute/reconstruct/Vx3DPoissonTriangluation.h"
#include "core/base/Link.h"
#include "core/geometry/VxBoundingBox3d.h"

class VxMesh;
class VxProject;

// What the gathering hands to the reconstruction, and the reconstruction to
// the adoption: the driver with its records, offset, depth, trimming
// parameters and output file, and how far the run got.
struct VxTriangulationRun {
  VexaTempl::Vx3DPoissonTriangluation driver;
  bool gathered = false;
  bool reconstructed = false;
};

class VxPointCloudTriangulation : public LinkHdl {
 public:
  enum class Status {
    Ok,
    NothingToReconstruct,  // no point with a normal gathered (or no mesh to trim)
    ProjectNotSaved,       // the project has no file name to put the mesh beside
    ReconstructionFailed,
    TrimmingFailed,
    NothingLeft,  // the trimming removed everything; no file, no mesh
    ResultUnreadable,
  };

  // No project; object points and CAD elements on; trimming 3, 9, 6, 5,
  // 0.001, triangles.
  VxPointCloudTriangulation();
  VxPointCloudTriangulation(const VxPointCloudTriangulation& other) = default;
  VxPointCloudTriangulation& operator=(const VxPointCloudTriangulation& other) = default;
  virtual ~VxPointCloudTriangulation();

  // Progress hooks of a dialog; empty here.
  virtual void ShowProgress(int position, int maximum);
  virtual void IncProgress();

  // The object points with the selection flag (1).
  size_t CountSelCoo() const;
  // The new mesh, reconstructed at depth 9 + quality (a dialog passes 0 to
  // 4); null when there is nothing to reconstruct or the run fails.
  VxMesh* CalcTriangulation(int quality);
  // mesh trimmed by param into a new mesh beside the project file; the
  // mesh and its file stay as they are. A mesh with unsaved changes, or
  // whose file is missing, is trimmed as it is in memory. Null for a null
  // mesh or when the trimming fails.
  VxMesh* Trim(const VxMesh* mesh, const VexaTempl::TriangulationTrimParam& param);
  // The handler of the reconstruction's progress link: IncProgress; 1.
  int LnkHdl_IncProgress(void*);

  bool GatherPoints(int quality, VxTriangulationRun& run);
  bool Reconstruct(VxTriangulationRun& run);
  VxMesh* AdoptResult(VxTriangulationRun& run);

  Status GetStatus() const { return m_status; }

  VxProject* m_project;
  VxCalcNormVectors m_normVectors;
  bool m_useObjectPoints;
  bool m_useCadElements;  // only adds a progress step: there are no CAD elements here
  VxBoundingBox3d m_box;
  VexaTempl::TriangulationTrimParam m_trimParam;

 protected:
  // Reconstruction and trimming in place (Triangulate); tests replace it.
  virtual bool RunDriver(VexaTempl::Vx3DPoissonTriangluation& driver);

 private:
  // One step of progress, not beyond the maximum.
  void Advance();
  // The trimmed file as a new mesh; an empty file is deleted.
  VxMesh* ReadResult(const std::string& path);

  Status m_status = Status::Ok;
  int m_progressPosition = 0;
  int m_progressMaximum = 0;
};
