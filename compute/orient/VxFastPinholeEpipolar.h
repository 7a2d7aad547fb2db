#pragma once
// VxFastPinholeEpipolar: for every pixel of a source photo, the epipolar line
// in a target photo as a straight line in the target's pixel grid, and all
// lines drawn into a grid of line directions. The dense matching and the
// automatic orientation use it to restrict the search for correspondences.
//
// Both photos are pinhole photos: their camera constants and exterior
// orientations are used, lens distortion and the principal point are not
// (a pinhole camera has neither), and pixels map to image coordinates by the
// linear part of the réseau transformations (main x pre).
//
// Pixel grids have their rows top-down: source pixel (x, y) is the
// digitizer point (x, rows - y), rows = the source's digitizing height + 1;
// a target pixel (x, y) is the digitizer point (x, H - y), with W and H the
// target's digitizing width and height + 1. Lines are clipped to the target's
// image 0 <= x <= W, 0 <= y <= H.
//
// A pixel gets a line when its ray, cut with the four side planes of the
// target's field of view, gives at least two points inside the target's
// image region grown by 0.5 (image units), and the line through them crosses
// the image border twice. The line's ends are those two border cuts, in the
// border order y = 0, y = H, x = 0, x = W.
//
// Everything is prepared in the constructor; the object is read-only
// afterwards, so several threads may compute lines of different pixels with
// one object. The photos must outlive it and keep their orientation. Photos
// that cannot give lines (null, without orientation, a camera constant of 0,
// a pixel transformation that cannot be inverted) give no line for any pixel.
//
//   VxFastPinholeEpipolar epipolar(source, target);
//   lines: one cell per source pixel; slopes: one cell per target pixel
//   unsigned valid = epipolar.Calc(lines, slopes);

#include "compute/orient/VxEpipolarPixelLines.h"
#include "compute/orient/VxFastPinholeEpipolarLine.h"
#include "match/maps/ValArray2D.h"

class VxMatrix;
class VxPhoto;
class VxPoint;
class VxVector;

class VxFastPinholeEpipolar {
 public:
  // Direction grid value field after a run: one above the largest code.
  static constexpr unsigned int kDirectionCodeLimit = 3601;

  VxFastPinholeEpipolar(VxPhoto* source, VxPhoto* target);

  // The line of source pixel (x, y). False, and line unchanged, when the
  // pixel has none.
  bool Calc(double x, double y, VxFastPinholeEpipolarLine& line) const;

  // The lines of the source pixels x < int(ur.X - ll.X), y < int(ur.Y -
  // ll.Y) of its digitizing region, pixel (x, y) into lines cell x + y
  // width (pixels without a line keep their cell), then CalcSlopes.
  // Returns CalcSlopes' count. Writes nothing and returns 0 when the line
  // grid does not cover those pixels or has fewer cells than slopes.
  unsigned Calc(ValArray2DXY<VxFastPinholeEpipolarLine>& lines, ValArray2DXY<short>& slopes) const;

  // Sets every cell of slopes to 0, then draws the valid lines of the
  // cells k < width x height of slopes, in cell order, into slopes with
  // their direction codes: a later line overwrites an earlier one, so the
  // result does not depend on the thread count. The value field becomes
  // kDirectionCodeLimit. Returns the number of valid lines drawn; returns
  // 0 and writes nothing when lines has fewer cells than slopes.
  //
  // A line is drawn along its longer axis (x and y exchanged for steep
  // lines), ends ordered by that axis, with a float error term that starts
  // at half the long extent: one cell per step from int(start) while below
  // int(end), cells outside the grid passed over.
  static unsigned CalcSlopes(const ValArray2DXY<VxFastPinholeEpipolarLine>& lines, ValArray2DXY<short>& slopes);

  // Timing run: the lines of all source pixels in a parallel loop, then
  // "Anzahl Pixel: %d * %d = %d, nValid %d" and "Pixel/s %f" to the debug
  // channel.
  void Selftest() const;

 protected:
  // The source ray of image vector (x, y, -|c|) cut with a plane (normal,
  // point) and projected into target image coordinates (X, Y; id and Z 0),
  // as one step of the line of a pixel computes it plane by plane.
  VxPoint CalcSipNoErrorCheckAnProjectToBiko(const VxVector& imageVector, const VxVector& normal,
                                             const VxVector& point) const;
  // The arithmetic of the lines of pixels.
  const VxEpipolarPixelLines& PixelLines() const { return m_Lines; }

 private:
  // The steps of the constructor; false when the photos cannot give lines.
  bool PrepareSizes();
  bool PrepareOrientations();
  void PrepareLines();
  void PrepareRegion(const VxMatrix& imageToDigitizer);

  // Whether lines covers the pixels of the all-pixel run, and has at least
  // as many cells as slopes.
  bool CoversSource(const ValArray2DXY<VxFastPinholeEpipolarLine>& lines) const;
  static bool CoversSlopes(const ValArray2DXY<VxFastPinholeEpipolarLine>& lines, const ValArray2DXY<short>& slopes);

  VxPhoto* m_pSource = nullptr;
  VxPhoto* m_pTarget = nullptr;
  bool m_bReady = false;

  // The matrices of the lines, the region and the border.
  VxEpipolarPixelLines m_Lines;

  // The pieces of the geometry, for the plane-by-plane form.
  double m_SourceCamera = 0.0;  // -|c|
  double m_SourceRotation[3][3] = {};
  double m_SourceCentre[3] = {};
  double m_TargetCamera = 0.0;  // -|c|
  double m_TargetRotation[3][3] = {};
  double m_TargetCentre[3] = {};

  int m_nSourceRows = 0;     // digitizing height + 1
  int m_nSourceColumns = 0;  // pixels of the all-pixel run in x: int(ur.X - ll.X)
  int m_nSourceLines = 0;    // ... and in y: int(ur.Y - ll.Y)
  int m_nTargetWidth = 0;    // W
  int m_nTargetHeight = 0;   // H
};
