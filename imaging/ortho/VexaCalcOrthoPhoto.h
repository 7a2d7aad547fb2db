#pragma once
// The flat orthophoto of a project: the active meshes projected
// orthogonally onto a plane and every pixel coloured from the photo that
// sees the surface there best. The image goes into the folder "Vxsp" beside
// the project file ("VexaOrtho" and the local time), carries its
// georeference (GeoTIFF fields in a TIFF, a world file beside a JPEG or
// BMP), and becomes a VxOrthoPhoto of the project with one plane info that
// maps its pixels (x right, y up from the lower-left corner) into the world.
// The second mode merges the active point clouds into one new cloud in the
// coordinates of the projection plane and makes no image.
//
//   VexaCalcOrthoPhoto calc;           // the settings of the last run
//   calc.SetProject(&project);
//   calc.CalcBoundingBoxes();
//   calc.SetAllMeshesAndPhotosActive();
//   VxOrthoPhoto* ortho = calc.DoFlatOrtho();   // null: calc.GetError() says why
//
// Plane frames (x, y the image axes, z the projection direction):
//   0: X, Y, Z   1: X, Z, Y (left-handed)   2: Y, Z, X
//   3: the spatial plane's frame by the arbitrary-axis rule, z its normal.
//
// The grid: nx = trunc(W / ps) columns and ny = trunc(H / ps) rows over the
// extent box of the input in the plane frame, its origin at the box's
// minimum corner. Cell (i, j) stands for the square ((i, j) to (i + 1, j + 1))
// × ps and is sampled at its centre; it is image pixel (i, ny − 1 − j).
//
// Parallel loops use every processor (SetThreadCount for tests); a cell's
// depth test and write are one step under the lock of its row, and of two
// faces that could both write a cell the rule decides, never the order of
// the threads: the nearer (mode 0) or the farther (mode 1) surface, at equal
// depth and in every other mode the face that comes later in the mesh
// order. The result never depends on the number of threads.
//
// Runs on the thread that owns the project (the GUI thread).

#include "compute/matching/VexaOrthoDepthMap.h"
#include "core/base/VxDifftime.h"
#include "core/geometry/VxAffinMap3d.h"
#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxPlane.h"
#include "core/geometry/VxPoint3d.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class VxBikoTransform;
class VxOrthoPhoto;
class VxPointCloud;
class VxProject;

enum eVexaOrthoProjectPlane : int {
  VexaOrthoPlaneXY = 0,
  VexaOrthoPlaneXZ = 1,
  VexaOrthoPlaneYZ = 2,
  VexaOrthoPlaneSip = 3,
};

// One triangle of a mesh in world coordinates and its plane.
class VexaOrthoFace {
 public:
  VexaOrthoFace() = default;
  VexaOrthoFace(const VxPoint3d& a, const VxPoint3d& b, const VxPoint3d& c) : m_corner{a, b, c} {}
  VexaOrthoFace(const VexaOrthoFace&) = default;
  VexaOrthoFace& operator=(const VexaOrthoFace&) = default;
  virtual ~VexaOrthoFace() = default;

  // The plane through the three corners by the plane fit; false (the face
  // is then skipped) for a degenerate triangle.
  bool CalcPlane();

  VxPoint3d m_corner[3];
  VxPlane m_plane;
};

// The grid of one computation: for every cell the photo that colours it,
// the position in that photo and the depth below the projection plane.
struct VexaOrthoRaster {
  double m_width = 0.0;   // extent along the plane's x axis, project units
  double m_height = 0.0;  // along its y axis
  int m_pixelsX = 0;
  int m_pixelsY = 0;
  double m_pixelSize = 0.0;  // project units
  int m_projectionMode = 0;
  VexaOrthoDepthMap m_map;
};

class VexaCalcOrthoPhoto {
 public:
  // Defaults, then the seven settings of the last run.
  VexaCalcOrthoPhoto();
  VexaCalcOrthoPhoto(const VexaCalcOrthoPhoto&) = default;
  VexaCalcOrthoPhoto& operator=(const VexaCalcOrthoPhoto&) = default;
  // Stores the mode ("OrthoPhotoModeMesh").
  virtual ~VexaCalcOrthoPhoto();

  // The project and its unit; a spatial plane that the project no longer
  // has falls back to the XY plane (id 0), an existing one is set up as
  // SetProjectionPlane does.
  void SetProject(VxProject* project);
  // Every mesh, and every digital photo with an exterior orientation,
  // becomes active (flag value 2).
  void SetAllMeshesAndPhotosActive();
  // Flag value 2 on (off) every object point; the list is told; returns the
  // number of points.
  int SelectAllCoo();
  int DeselectAllCoo();
  // The spatial plane of that id as projection plane (plane 3); false when
  // the project has none of that id.
  bool SetProjectionPlane(unsigned int id);
  // The plane maps through the world origin, or with the frame's origin at
  // the given world point; true.
  bool SetMatFlatOrthoWcsToEcs(eVexaOrthoProjectPlane plane);
  bool SetMatFlatOrthoWcsToEcs(eVexaOrthoProjectPlane plane, const VxPoint3d& origin);

  // Mode 0: CalcBoundingBoxesMesh (0 or 1); mode 1:
  // CalcBoundingBoxCooAndPointCloud; other modes 0.
  size_t CalcBoundingBoxes();
  // The triangles of the active meshes (the selected ones of a mesh with a
  // selection) and both extent boxes; false without project or triangles.
  bool CalcBoundingBoxesMesh();
  // The boxes of the selected object points and the active clouds; the sum
  // of the boxes' counts.
  size_t CalcBoundingBoxCooAndPointCloud();
  // The projection cloud "OrthoPhotoCloud" (see DoFlatOrthoModePtCloud).
  VxPointCloud* CreateProjectionPointCloud();

  // The two phases of the mesh mode.
  void CreateDepthAndBikoMap(VexaOrthoRaster& raster, std::vector<VxBikoTransform>& transforms);
  VxOrthoPhoto* ComputeFlatOrthoPhotoImage(VexaOrthoRaster& raster, std::vector<VxBikoTransform>& transforms,
                                           const std::wstring& path);

  // The orthophoto, added to the project and opened in an image window (or
  // handed to the CAD host); null with the reason in GetError.
  VxOrthoPhoto* DoFlatOrthoModeMesh();
  // The projection cloud enters the project; always null.
  VxOrthoPhoto* DoFlatOrthoModePtCloud();
  // Mode 0 or 1 under the wait cursor; other modes null.
  VxOrthoPhoto* DoFlatOrtho();

  // Why the last run made no orthophoto (German, for the dialog); empty
  // after a success.
  const std::string& GetError() const { return m_error; }

  // Threads of the parallel loops; 0 (the default): every processor.
  void SetThreadCount(int threads) { m_threads = threads; }
  // Bytes the computation may take for its buffers; 0 (the default): the
  // machine's available memory.
  void SetMemoryLimit(std::uint64_t bytes) { m_memoryLimit = bytes; }
  // The pixels and the extent the current settings give (after
  // CalcBoundingBoxes): false with the reason when the computation would
  // be refused.
  bool CheckRaster(VexaOrthoRaster& raster, VxPoint3d& origin);

  int m_mode = 0;
  VxProject* m_project = nullptr;
  int m_calledFromCad = 0;
  int m_insertIntoCad = 0;
  int m_colorAdjust = 1;
  double m_pixelSize = 0.05;
  int m_pixelSizeUnit = 3;
  int m_projectUnit = 3;
  eVexaOrthoProjectPlane m_plane = VexaOrthoPlaneXY;
  int m_projectionMode = 0;
  unsigned int m_planeId = 0;
  VxAffinMap3d m_userPlaneFrame;
  std::vector<VexaOrthoFace> m_faces;
  VxBoundingBox3d m_OrthoPhotoBoundingBox3dWCS;
  VxBoundingBox3d m_OrthoPhotoBoundingBox3dUCS;
  VxDifftime m_stopwatch;
  VxAffinMap3d m_FlatOrthoToEcs;
  VxAffinMap3d m_FlatOrthoToWcs;
  VxOrthoPhoto* m_result = nullptr;

 private:
  void ReadSettings();
  void WriteSettings(bool withColorAdjust) const;
  // The orthophoto file's path in the folder; empty with the reason when
  // the folder cannot be had.
  std::wstring MakeOutputPath(int nx, int ny);
  int Threads() const;

  std::string m_error;
  int m_threads = 0;
  std::uint64_t m_memoryLimit = 0;
  // Pixel bounds (smallest and largest column and row) of the cells each
  // transform coloured, filled by CreateDepthAndBikoMap.
  std::vector<std::array<int, 4>> m_pixelBounds;
};

// The plane frame's map from plane to world coordinates through the world
// origin for plane 0 to 2 (plane 3: userFrame).
VxAffinMap3d VxOrthoPlaneToWorld(eVexaOrthoProjectPlane plane, const VxAffinMap3d& userFrame);
