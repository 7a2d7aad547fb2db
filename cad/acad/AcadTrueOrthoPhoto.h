#pragma once
// The true orthophoto of the faces the user selects in the drawing (3D
// faces, polygon meshes, polyface meshes): every face is rasterised into a
// grid in a reference plane (VxAcGeFlatOrthoScanline), every cell coloured
// from the best oriented photo that sees the face point behind it, the
// image written into the CAD image folder, registered in the project as an
// orthophoto and placed in the drawing as a raster image on the reference
// plane.
//
//   AcadTrueOrthoPhoto ortho(measure);
//   if (ortho.SelectFaces()) ortho.CreateTrueOrthoPhoto();
//
// The same object runs the face texture command (RunTextureMode), whose
// dialog chooses among three modes, stored as "OrthoPhotoMode": 0 a
// rectified texture on every face (one rectification plane per face, see
// AcadOrthoPhotoLoader), 1 every face in the true colour of the photo pixel
// that sees it best, 2 the true orthophoto.
//
// Reference planes (the frame: x, y the image axes, z the viewing axis):
//   0 world XY (X, Y, Z), 1 world XZ (X, Z, Y; the viewer on the −Y side),
//   2 world YZ (Y, Z, X), 3 XY plane of the current UCS.
// The frame's origin is the lower-left corner of the faces' extent. Cell
// (c, r) is image pixel (c, ny − 1 − r); pixel coordinates (x right, y up
// from the lower-left corner) map to the world with the record's plane info.
//
// Settings under "…\VEXAMETRIC 10 Lumo\Settings": OrthoPhotoPixelSizeCAD
// (0.05), OrthoPhotoPlaneCAD (0), OrthoPhotoColorAdj (0) and
// VxspDtmTexturPixelOverlap (0.55, read when built, written when
// destroyed).
//
// A run refuses, with a message and without storing or writing anything, a
// pixel size that is negative or not a number and a grid narrower than one
// cell or of more than 20,000 x 20,000 cells (kOrthoMaxCells); a folder
// that cannot be made or a file that cannot be written is reported with
// its name and nothing is registered.

#include "cad/acad/AcadOrthoFace.h"
#include "cadhost/arx/acdb.h"
#include "cadhost/arx/acedads.h"
#include "cadhost/arx/acge.h"
#include "compute/rectify/VxVxspTrueOrtho.h"
#include "core/base/VxDifftime.h"
#include "core/geometry/VxBoundingBox3d.h"
#include "imaging/ortho/VexaCalcOrthoPhoto.h"
#include "imaging/ortho/VxFlatOrthoImage.h"

#include <functional>
#include <string>
#include <vector>

class AcDbEntity;
class AcDbFace;
class VxBikoTransform;
class VxMeasure;
class VxOrthoPhoto;
class VxProject;

namespace vexaacad {

// The best photo pixel of one face (mode 1 of the face texture command).
class CadObjectColor {
 public:
  CadObjectColor() = default;
  CadObjectColor(AcDbObjectId id, unsigned int photo, double x, double y)
      : m_Id(id), m_nPhotoId(photo), m_dX(x), m_dY(y) {}
  CadObjectColor(const CadObjectColor&) = default;
  CadObjectColor& operator=(const CadObjectColor&) = default;
  virtual ~CadObjectColor() = default;

  AcDbObjectId m_Id;
  unsigned int m_nPhotoId = 0;
  double m_dX = 0.0;
  double m_dY = 0.0;
};

// Gives every face of the list the true colour of its photo pixel (the
// anti-aliased pixel at the list's image point), photo by photo; a photo's
// image is released afterwards unless a window shows the photo.
class ColorizeAcDbObjects {
 public:
  ColorizeAcDbObjects(VxMeasure* measure, const std::vector<CadObjectColor>& colours);
  virtual ~ColorizeAcDbObjects() = default;
  // Faces coloured.
  int Coloured() const { return m_nColoured; }

 private:
  int m_nColoured = 0;
};

// The largest grid of one orthophoto.
inline constexpr double kOrthoMaxCells = 20000.0 * 20000.0;

class AcadTrueOrthoPhoto {
 public:
  explicit AcadTrueOrthoPhoto(VxMeasure* measure);
  AcadTrueOrthoPhoto(const AcadTrueOrthoPhoto&) = delete;
  AcadTrueOrthoPhoto& operator=(const AcadTrueOrthoPhoto&) = delete;
  virtual ~AcadTrueOrthoPhoto();

  // Prints "Selektiere Flächen (Einzelflächen, Polygonnetze):" and lets
  // the user select; true when a selection is held.
  bool SelectFaces();

  // The face texture command: the mode dialog (selecting faces in
  // between), then the chosen mode; the temporary texture orthophotos
  // leave the project at the end.
  void RunTextureMode();
  // Mode 0: one rectification plane per face, the textures computed and
  // placed, then the planes selected, deselected or deleted.
  void CreateFaceTextures();
  // Entities handled / whether the face got a plane (a face whose plane
  // fails is marked by a red closed 3D polyline in model space).
  int CreateFacePlanes();
  bool CreateFacePlane(const AcDbFace& face, AcDbObjectId id);
  // Mode 1: the best photo pixel of every 3D face (meshes are left out);
  // entities handled / whether the face found a photo.
  int CollectFaceColours();
  bool FaceColour(const AcDbFace& face, AcDbObjectId id);
  // Removes the texture orthophotos of this command from the project (their
  // files too when asked); how many.
  int RemoveTrueOrthoTextures(bool deleteFiles);
  // The number of entities of the held selection (0 without one).
  int SelectedCount() const;
  VxVxspTrueOrtho& GetPlaneGenerator() { return m_PlaneGenerator; }
  const std::vector<CadObjectColor>& GetFaceColours() const { return m_FaceColours; }

  // The whole orthophoto of the held selection (see the file comment).
  void CreateTrueOrthoPhoto();
  // From the dialog's answer on: the checks, the settings, the depth map,
  // the image and the record. The orthophoto (in the project) or null, with
  // the reason shown.
  VxOrthoPhoto* ComputeTrueOrthoPhoto(double pixelSize, int planeKind);

  // The faces of the held selection and both boxes (the UCS box through the
  // world-to-frame matrix, which then maps world to UCS).
  void CollectOrthoFaces();
  bool AddOrthoFace(const AcDbFace* face);
  bool AddOrthoFacesOfMesh(const AcDbEntity* mesh);
  // A face of these corners (world coordinates).
  void AddOrthoFace(const std::vector<AcGePoint3d>& corners);

  // The frame of the plane kind through the world origin, or with its
  // origin at the world point.
  void SetOrthoFrame(int planeKind);
  void SetOrthoFrameOrigin(int planeKind, const AcGePoint3d& origin);

  // Grid size and frame origin of the plane kind from the boxes; false
  // with the reason (German) for a refused grid.
  bool GetOrthoExtent(int planeKind, double pixelSize, VexaOrthoRaster& map, AcGePoint3d& origin,
                      std::string& reason) const;
  // Rasterises every face whose plane can be fitted, in order.
  void CreateDepthAndBikoMap(VexaOrthoRaster& map, std::vector<VxBikoTransform>& transforms);
  // Composes and writes the image; the record (the caller's) or null, with
  // the reason.
  VxOrthoPhoto* ComputeFlatOrthoPhotoImage(VexaOrthoRaster& map, std::vector<VxBikoTransform>& transforms,
                                           const std::wstring& path, std::string& reason);

  VxProject* GetProject() const;
  const std::vector<AcadOrthoFace>& GetFaces() const { return m_Faces; }
  const VxBoundingBox3d& GetWorldBox() const { return m_WorldBox; }
  const VxBoundingBox3d& GetUcsBox() const { return m_UcsBox; }
  const AcGeMatrix3d& GetWorldToFrame() const { return m_WorldToFrame; }
  const AcGeMatrix3d& GetFrameToWorld() const { return m_FrameToWorld; }
  // The pixel bounds of each transform after CreateDepthAndBikoMap.
  const std::vector<VxOrthoPixelBounds>& GetPixelBounds() const { return m_PixelBounds; }
  // Cells visited and cells no candidate could fill by the last depth map.
  long long VisitedCells() const { return m_nVisited; }
  long long UnfilledCells() const { return m_nUnfilled; }
  // The UCS the run starts from (the host's current UCS by default).
  void SetUcs(const AcGeMatrix3d& ucs) { m_Ucs = ucs; }

  // What the face texture command does with its planes afterwards (0
  // select, 1 deselect, 2 delete), the plane generator's pixel overlap and
  // its two texture flags.
  int m_nPlaneHandling = 2;
  double m_dPixelOverlap = 0.55;
  bool m_bTextureFlag1 = false;
  bool m_bTextureFlag2 = false;

 private:
  void Message(const std::string& text) const;
  // Hands every usable entity of the held selection to work under a
  // one-bar progress window with the text; how many were handed.
  int ForEachSelectedWithProgress(const std::string& text, const std::function<void(const AcDbEntity&)>& work);

  VxMeasure* m_pMeasure;
  ads_name m_Selection{};
  bool m_bSelectionHeld = false;
  VxVxspTrueOrtho m_PlaneGenerator;
  std::vector<CadObjectColor> m_FaceColours;
  std::vector<AcadOrthoFace> m_Faces;
  VxBoundingBox3d m_WorldBox;
  VxBoundingBox3d m_UcsBox;
  VxDifftime m_Timer;
  AcGeMatrix3d m_Ucs;
  AcGeMatrix3d m_WorldToFrame;
  AcGeMatrix3d m_FrameToWorld;
  std::vector<VxOrthoPixelBounds> m_PixelBounds;
  long long m_nVisited = 0;
  long long m_nUnfilled = 0;
};

}  // namespace vexaacad
