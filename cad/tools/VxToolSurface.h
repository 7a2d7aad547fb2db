#pragma once
// The state of one surface command: the selection, the optional point file,
// the boxes, the point spacing and scale matrix, the point transform, the
// modeller choice and the vertex and triangle sets of the 2.5D modeller.
// The command makes it on its stack, runs one operation (read a surface
// file, triangulate) and drops it when it ends.
//
// The two operations every surface path shares: turning the selected
// entities into sample points (SampleSelection with a sink, CollectPoints
// into the vertex set), and drawing a finished surface as 3D faces after the
// simplification dialogs (DrawSurface).

#include <string>

#include "cad/surface/VxDelaunay.h"
#include "cad/surface/VxDelaunayVertex.h"
#include "cadhost/arx/adsdef.h"
#include "core/geometry/VxAffinMap3d.h"
#include "core/geometry/VxBoundingBox3d.h"

class AcGeMatrix3d;
class VxSurface;
class VxSurfaceMessageSink;
class VxSurfaceSampler;

namespace vexatools {

// Prints every surface text on the command line as it is.
VxSurfaceMessageSink& CommandLineMessages();

class VxToolSurface {
 public:
  VxToolSurface();
  virtual ~VxToolSurface();
  VxToolSurface(const VxToolSurface&) = delete;
  VxToolSurface& operator=(const VxToolSurface&) = delete;

  // Text 7085, then the user selects entities (no filter); the new
  // selection replaces the previous one. False when nothing was selected.
  bool SelectObjects();
  // The number of selected entities (0 without a selection).
  int GetSelectionCount() const;

  void SetUsePointFile(bool use) { m_UsePointFile = use; }
  void SetPointFileName(const std::string& path) { m_PointFileName = path; }
  // The point file takes part and exists.
  bool IsPointFileUsable() const;

  // The extent of the selected entities and of the point file.
  void ComputeSelectionBox();
  // The spacing and the scale matrix from the selection box.
  void ComputeScaleMatrix();
  double GetPointDensity() const;

  // Every selected entity by its kind's rule into the sampler; entities on
  // frozen, off or locked layers and those that cannot be opened are
  // skipped. Multilines and polylines are exploded, the pieces deleted.
  void SampleSelection(VxSurfaceSampler& sampler);
  // The selection and then the point file into the vertex set of the 2.5D
  // modeller.
  void CollectPoints();

  // The simplification dialogs, then one 3D face per face (polygons of five
  // and more points as triangles). False when the user cancelled: nothing
  // is drawn then.
  bool DrawSurface(VxSurface& surface);

  // The command "VxTriangulate": the surface dialog in rounds (selecting
  // between them), then the chosen modeller.
  void Triangulate();
  // The 2.5D modeller: the plane from the UCS or the view ("Bks Ansicht"),
  // the terrain model of the selection in it, drawn.
  void Triangulate25D();

  // The reconstruction programs' input in a new private run folder (the
  // previous run's folder goes): the boxes, the scale, the vertex file.
  // False (after "Kann Datei ... nicht schreiben") when the folder or the
  // vertex file cannot be written.
  bool PrepareOutsidePipeline();
  // "vertex.txt" in the run folder with the selection and the point file,
  // and with base the sampled base rectangle below the points; then the
  // count text and the side file "vertex.tri". The number of points
  // written, -1 when the file cannot be written.
  int WriteVertexFile(bool base);
  // "final.off" of the last run, mapped back, clipped for open surfaces,
  // drawn.
  void ReadPipelineResult();
  // The last run's folder ("" before the first run); it lives until the
  // next run or the tool's end.
  const std::string& RunFolder() const noexcept { return m_RunFolder; }

  // The surface files.
  // The command's body: a file choice, then by the file's kind.
  void ReadSurfaceFile();
  void ReadOffSurface(const std::string& path, bool clip);
  void ReadPlySurface(const std::string& path, bool clip);
  // The ".tri" side file and the OFF file beside it.
  bool ReadTriFile(const std::string& path);
  // The side file under the path with the extension "tri".
  bool WriteTriFile(const std::string& path) const;
  bool ChooseTriFileName(std::string& path) const;
  // The side file under the path and the last run's "final.off" copied
  // beside it with the extension "off"; true when the copy succeeded.
  bool SaveTriangulation(const std::string& path) const;
  // Each point of a point text file as a point entity.
  void ReadPointFileAsPoints(const std::string& path);

  VxBoundingBox3d m_SelectionBox;
  VxBoundingBox3d m_PointBox;
  VxCenterPoint3d m_PointCenter;
  double m_PointSpacing = 0.1;
  std::string m_PointFileName;
  bool m_UsePointFile = false;
  VxAffinMap3d m_ScaleMatrix;
  bool m_ClosedSurface = false;
  // Set when the reconstruction pipeline ran in this command: only then
  // can the unsimplified result be saved from the simplification dialog.
  bool m_HasPipelineResult = false;
  int m_Modeller = 0;  // 0: the reconstruction programs, 1: the 2.5D modeller
  VxAffinMap3d m_PointTransform;
  VxDelaunayVertexSet m_DelaunayVertices;
  std::vector<VxDelaunayTriangle> m_DelaunayTriangles;

 protected:
  // The current UCS for the 2.5D modeller's "Bks" frame; false when it
  // cannot be read.
  virtual bool ReadUcs(AcGeMatrix3d& ucs);

 private:
  void LoadAndDraw(int kind, const std::string& path, bool clip);
  void RemoveRunFolder();

  std::string m_RunFolder;

  ads_name m_SelectionSet{0, 0};
  bool m_OwnsSelectionSet = false;
};

// A file choice of the host; the filter in the form "Text|*.a;*.b|…".
bool VxGetOpenFileName(std::string& path, const std::string& filter);
bool VxGetSaveFileName(std::string& path, const std::string& filter);
// "Text|*.a;*.b|Other|*.c|" as the host's filter "Text (*.a *.b);;Other (*.c)".
std::string VxHostFileFilter(const std::string& filter);

// The command "VxTriangulate".
void VxTriangulate();

// The command "VxReadSurfacefile".
void VxReadSurfacefile();

}  // namespace vexatools
