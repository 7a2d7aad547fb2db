#pragma once
// VxDigitalVxsp: prepares rectified images. From the active rectification
// trafos of the selected photos it builds a mosaic of planes (VxVxspMosaik),
// keeps the largest group of parallel planes, places all of them in one
// common plane system (mosaic coordinates: origin and axes of the first
// plane), works out the extent, the default output size that keeps the pixel
// density of the largest plane, and, for an output size, the scale and per
// plane the resampling matrix (output pixel -> photo pixel). It also makes a
// pinhole copy of a photo, free of lens distortion.
//
// Coordinates of the output: pixels with y up (row = rows - y), the mosaic's
// lower-left corner at (0, 0). Photo pixels likewise follow the photo's
// digitised region (y up).
//
// The pixel work (loading the photos' images, resampling, progress, the
// orthophoto object) is done in the virtual hooks; here they do nothing, and
// the GUI subclass implements them. What a hook that fills an image must do:
// draw the planes from the last to the first, each through its resampling
// matrix (GetMosaicMat of the plane after CalcVxspMatrixes) within its border
// (the plane's polygon, in output pixels); set calculated pixels and progress
// to 0 first, add the pixels of every filled span, write the calculation time
// at the end (0 becomes 0.1); report progress through the status-bar hooks
// when show progress is set.
//
// Used on the thread that owns the measuring context.

#include <cstdint>
#include <functional>

#include "compute/rectify/VxVxspMosaik.h"
#include "core/geometry/VxMatrix.h"
#include "core/image/VxPixel.h"

class VxMeasure;
class VxOrthoPhoto;
class VxOrthoPhotoList;
class VxPhoto;
class VxPhotoList;
class VxPixelImage;
class VxProject;
class VxReseaufileList;
class VxspDigital;

// A size in pixels: width cx, height cy.
struct VxSize {
  int cx = 0;
  int cy = 0;
};

class VxDigitalVxsp {
 public:
  // 9 degrees, in radians.
  static constexpr double DefaultMaxAngle = 0.15707963267948966;

  explicit VxDigitalVxsp(VxMeasure* measure);
  VxDigitalVxsp(const VxDigitalVxsp& other) = default;
  VxDigitalVxsp& operator=(const VxDigitalVxsp& other) = default;
  virtual ~VxDigitalVxsp();

  // --- hooks of the GUI
  virtual bool LoadBitmaps() = 0;
  virtual bool UnloadBitmaps() = 0;
  // Fills the image from the mosaic's planes (see the class comment).
  virtual bool CalcVxspDigital(VxPixelImage* /*image*/) { return false; }
  // Lets the user choose photos and planes; true to go on.
  virtual bool DlgSelectPhotoAndPlane() { return false; }
  // The loaded image of the plane's photo; null when there is none.
  virtual VxPixelImage* GetBitmap(VxRectPlane* /*plane*/) { return nullptr; }
  // Builds the matrices for the image's size, then fills it.
  virtual bool CalcVxspBitmap(VxPixelImage* /*image*/, bool /*extend*/) { return false; }
  // A new orthophoto carrying the image (an attribute) and its plane list;
  // the caller owns it. Null when none was made.
  virtual VxOrthoPhoto* CalcVxspPhoto(bool /*openWindow*/) { return nullptr; }

  // --- accessors
  VxVxspMosaik& GetMosaik() { return m_Mosaik; }
  int GetSelPlanes() const { return m_nSelPlanes; }
  int GetSelPhotos() const { return m_nSelPhotos; }
  int GetUnconnected() const { return m_nUnconnected; }
  void SetVxspClippingModeNormal(bool normal) { m_bNormalClipping = normal; }
  bool GetVxspClippingModeNormal() const { return m_bNormalClipping; }
  int& Antialaising() { return m_nAntialiasing; }
  int GetDefaultBitmapX() const { return m_nDefaultBitmapX; }
  int GetDefaultBitmapY() const { return m_nDefaultBitmapY; }
  int GetBitmapX() const { return int(m_nDefaultBitmapX * m_dBitmapScale / 100.0); }
  int GetBitmapY() const { return int(m_nDefaultBitmapY * m_dBitmapScale / 100.0); }
  double& BitmapScale() { return m_dBitmapScale; }
  // Bytes of the output image (64 bits: an int overflows from about
  // 9,500 x 9,500 pixels at 24 bits).
  std::int64_t GetBitMapSize() const { return std::int64_t(GetBitmapY()) * GetBitmapX() * m_nBitsPerPixel / 8; }
  void SetBitPerPixel(int bits) { m_nBitsPerPixel = bits; }
  int GetBitPerPixel() const { return m_nBitsPerPixel; }
  double GetScale() const { return m_dScale; }
  double GetCalcTime() const { return m_dCalcTime; }
  int GetCalcPixel() const { return m_nCalcPixel; }
  double GetCalcPixelPerSec() const { return m_nCalcPixel / m_dCalcTime; }
  double GetMaxAngleDeg() const;
  double SetMaxAngleDeg(double degrees);
  bool GetShowProgress() const { return m_bShowProgress; }
  void SetShowProgress(bool on) { m_bShowProgress = on; }
  // Output pixel -> mosaic coordinates, after CalcVxspMatrixes.
  const VxMatrix& GetMatrix() const { return m_Matrix; }
  VxPhoto* GetSinglePhoto() const { return m_pSinglePhoto; }
  bool CanCalcVxsp() const { return m_nSelPlanes > 0; }
  bool IsNbrNotConnOk() const { return m_nSelPlanes < 2 || m_nUnconnected < 2; }
  VxMeasure* GetMeasure() const { return m_pMeasure; }
  // The project of the measuring context and its lists; these require a
  // measuring context with a project.
  VxProject* GetProject() const;
  VxPhotoList* GetPhotoList() const;
  VxOrthoPhotoList* GetOrthoPhotoList() const;
  VxReseaufileList* GetReseaufileList() const;

  // --- plane order (forwarded to the mosaic)
  VxRectPlane* UpPlane(VxRectPlane* plane) { return m_Mosaik.UpPlane(plane); }
  VxRectPlane* DownPlane(VxRectPlane* plane) { return m_Mosaik.DownPlane(plane); }
  VxRectPlane* TopPlane(VxRectPlane* plane) { return m_Mosaik.TopPlane(plane); }
  VxRectPlane* BottomPlane(VxRectPlane* plane) { return m_Mosaik.BottomPlane(plane); }
  void SaveMosaik() { m_SavedMosaik = m_Mosaik; }
  void RestoreMosaik() { m_Mosaik = m_SavedMosaik; }

  // --- building the mosaic (VxDigitalVxsp.cpp)
  // Collects the active trafos of the selected photos, keeps the largest
  // parallel group, connects, measures the extent and counts. True.
  bool BuildPlaneMosaik();
  // Selects only that photo and activates only that trafo of the project,
  // then builds; whether the trafo was found.
  bool BuildPlaneMosaik(unsigned int photoId, unsigned int trafoId);
  // Selects the photos and activates the trafos that the orthophoto lists,
  // notifies the photo list, builds, then orders the planes as the
  // orthophoto lists them (the others after them). True; nothing for null.
  bool BuildPlaneMosaik(VxOrthoPhoto* ortho);

  // --- computing (VxDigitalVxspCalc.cpp)
  // Pushes the context's measure control with its digitizer off, lets the
  // user choose and computes the orthophoto; false without measuring
  // context.
  bool DoDigital();
  // The rectified image of one trafo of one photo; pixelSize (object units
  // per output pixel, 0: the default size) sets the bitmap scale (2 ...
  // 1000 %). Null when the photo or trafo is missing or the hook made none.
  VxOrthoPhoto* DoCalcSinglePlane(unsigned int photoId, unsigned int trafoId, double pixelSize);
  // The same without touching the project's selection and activation.
  VxOrthoPhoto* DoCalcSinglePlane(VxPhoto* photo, unsigned int trafoId, double pixelSize);
  // A copy of the photo without lens distortion (a pinhole camera) with its
  // image and image measurements; scale in times of the default size. The
  // caller owns it; it is not added to the project. Null when the photo is
  // missing or the hook made no image.
  VxPhoto* DoCalcPinholeImage(VxPhoto* photo, double scale);

  // --- output matrices (VxDigitalVxsp.cpp)
  // Scale (output pixels per mosaic unit) for the size; with extend the
  // mosaic grows in y to the output's aspect. False for a mosaic of zero
  // width or height (scale 1).
  bool CalcVxspScale(const VxSize& size, bool extend);
  // Scale, then the output matrix, the borders and extent in output pixels
  // and every plane's resampling matrix. Planes whose resampling matrix
  // cannot be inverted are removed (logged). Returns the scale's result.
  bool CalcVxspMatrixes(VxSize size, bool extend);

  // --- pixel work shared by the GUI's hooks (VxDigitalVxspRender.cpp)
  // Draws every plane from the last to the first into the image (matrices
  // already made): each plane whose photo image GetBitmap gives is filled
  // by the exact filler where the plane needs the full mapping (a
  // polynomial réseau transformation, distortion put back on), else by the
  // fast one (VxDigitalVxspFill.h). Resets and counts the pixels and the
  // progress, reports through the status-bar hooks when progress is on,
  // and measures the time (0 becomes 0.1 s). The pixel view of the image
  // is opened once for the whole image and that of each photo once per
  // plane. False for a null image or when its view cannot be opened.
  bool RenderVxspPlanes(VxPixelImage* image);
  // The schematic: the image filled with background, the planes painted
  // from the last to the first in flat greens (green 128 + k * (128 /
  // (planes + 1)) for the k-th painted plane, blue and red 0) through
  // matrices for the image's size (extended), on a saved copy of the
  // mosaic that is restored afterwards; the pixel count is halved. No
  // photo image is used. 1; 0 when the image's view cannot be opened.
  int FillVxspPreview(VxPixelImage* image, const VxPixel& background);
  // Every pixel of the image set to p; false when its view cannot be
  // opened.
  static bool FillPixelImage(VxPixelImage* image, const VxPixel& p);
  // The clock of the computing time (seconds); steady_clock by default.
  void SetClock(std::function<double()> clock) { m_Clock = std::move(clock); }

 protected:
  friend class VxspDigital;

  virtual bool CreateStatusBar(int /*total*/) { return false; }
  virtual bool UpdateStatusBar(int /*done*/) { return false; }
  virtual bool StopStatusBar() { return false; }

  // --- steps of the building
  void CollectPlanes();
  void CountPlanes();
  int CountGroups();
  void ReduceGroups(int groups);
  void GetMostParallelPlanes();
  bool CalcNormVect(VxRectPlane* plane);
  double CalcPlaneAngle(const VxRectPlane* a, const VxRectPlane* b) const;
  void CalcMosaikConnectMatrixes();
  void CalcPlaneRanges();
  // The building steps after the planes are in the mosaic.
  void FinishMosaik();
  // Bitmap scale for a pixel size (object units per output pixel).
  void SetBitmapScaleFromPixelSize(double pixelSize);
  void EmptyMosaik();
  // Deletes an orthophoto that is not in the project's orthophoto list.
  void DeleteUnlisted(VxOrthoPhoto* ortho);

  VxMeasure* m_pMeasure;
  VxPhoto* m_pSinglePhoto = nullptr;
  int m_nSelPhotos = 0;
  int m_nSelPlanes = 0;
  int m_nUnconnected = 0;
  VxVxspMosaik m_Mosaik;
  VxVxspMosaik m_SavedMosaik;
  VxMatrix m_Matrix{3, 3};
  double m_dMaxAngle = DefaultMaxAngle;
  double m_dScale = 1.0;
  double m_dBitmapScale = 100.0;
  std::int32_t m_nDefaultBitmapX = 200;
  std::int32_t m_nDefaultBitmapY = 150;
  int m_nAntialiasing = 1;
  int m_nBitsPerPixel = 24;
  bool m_bNormalClipping = true;
  bool m_bShowProgress = true;
  double m_dCalcTime = 1.0;
  std::int32_t m_nCalcPixel = 1;
  std::int32_t m_nProgress = 0;
  // The progress position at which the plane being filled ends.
  std::int32_t m_nPlaneProgressEnd = 0;
  std::function<double()> m_Clock;
};
