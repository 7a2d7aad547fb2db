#pragma once
// The target scanner: measures one target close to a pixel of a photo. A
// clip around the pixel is cut from the photo and searched by one of three
// methods; the result is the target's centre in photo pixels (column, row
// from the top) and its size.
//
//   circle scan       the circle transform on the clip, the candidate
//                     nearest the clip centre fine-scanned
//   corner scan       the line transform on the clip; the corner where its
//                     lines meet, size 3
//   colour-area scan  32 rays from the clip centre run while the pixels look
//                     like the centre colour; the box of where they stop is
//                     the target, fine-scanned
//
// Inside the clip positions are in the image class's y-up frame. The
// settings come from the automatic-measurement dialog of the measurement
// GUI, which shows the report (clip, drawing lists, time, figures); the
// scanner itself knows no dialog.

#include "core/geometry/VxLine2d.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"
#include "match/targets/hough/CShortCircle.h"
#include "match/targets/hough/VxHoughCircleDiameters.h"
#include "match/targets/scanner/VxFineScanTarget.h"

#include <vector>

enum eScanMode { eScanModeCircle = 0, eScanModeCorner = 1, eScanModeColorArea = 2 };

struct VxTargetScanSettings {
  int scanMode = eScanModeCircle;
  int detectMode = 0;  // 0 ... 4 of the circle transform
  bool contrastAdjust = false;
  int clipWidth = 100;  // the clip image's size
  int clipHeight = 100;
  int nbrLines = 2;  // corner scan
  int minLineLength = 5;
  bool findNearestCorner = false;
};

// The figures shown to the user: circles found and the target's diameter
// (circle and colour-area scan), or the line transform's counts and corner
// (corner scan).
struct VxTargetScanUserInfo {
  bool fromLines = false;
  int circles = 0;
  int diameter = 0;
  int lines = 0;
  int segments = 0;
  int intersections = 0;
  double cornerX = 0.0;
  double cornerY = 0.0;
};

struct VxTargetScanReport {
  ImageMap<VxBgra> clip;
  std::vector<CShortCircle> circles;
  std::vector<CShortRegion> regions;
  std::vector<VxLine2d> rawLines;  // the line transform's segments
  std::vector<VxLine2d> lines;     // its lines, clipped to the clip
  double scanTime = 0.0;           // seconds
  VxTargetScanUserInfo userInfo;

  // Empties the drawing lists.
  void ClearAllHoughEntities();
};

class VxTargetScannerBase {
 public:
  VxTargetScannerBase() = default;
  VxTargetScannerBase(const VxTargetScannerBase&) = default;
  VxTargetScannerBase& operator=(const VxTargetScannerBase&) = default;
  virtual ~VxTargetScannerBase();

  // The circle transform on a copy of the image (which stays as it is) with
  // the process-wide diameter selection; returns the number of circles.
  static int HoughScanForTargets(const ImageMap<VxBgra>& image, int detectMode, std::vector<CShortCircle>& circles);
  // The same with the given selection.
  static int HoughScanForTargets(const ImageMap<VxBgra>& image, int detectMode, std::vector<CShortCircle>& circles,
                                 const VxCircleDiameterSelection& selection);
};

class VxTargetScanner : public VxTargetScannerBase {
 public:
  VxTargetScanner() = default;
  VxTargetScanner(const VxTargetScanner&) = default;
  VxTargetScanner& operator=(const VxTargetScanner&) = default;
  ~VxTargetScanner() override;

  // Clears the report's lists, runs the scan of the settings' mode around
  // (column, row) of the photo (rows from the top) and times it. True when a
  // target was found: the target then holds its centre (column, row from
  // the top of the photo) and diameter. False for an unknown mode, no
  // circle, no corner, or no clip; the target keeps its values.
  bool DoTargetScan(const ImageMap<VxBgra>& photo, int column, int row, const VxTargetScanSettings& settings,
                    VxTargetScanReport& report);

  static int GetMaxDetectMode();

  bool Scan(const ImageMap<VxBgra>& photo, int column, int row, const VxTargetScanSettings& settings,
            VxTargetScanReport& report);
  bool ScanForCorners(const ImageMap<VxBgra>& photo, int column, int row, const VxTargetScanSettings& settings,
                      VxTargetScanReport& report);
  // Always true once the clip is cut.
  bool HueAreaScan(const ImageMap<VxBgra>& photo, int column, int row, const VxTargetScanSettings& settings,
                   VxTargetScanReport& report);

  // The 32 rays from the clip centre, compared with the 3 x 3 value at
  // (x, y): where each one stopped.
  void RegionColorScan(const ImageMap<VxBgra>& clip, int x, int y, CShortRegion& region) const;
  // Cuts the clip (its own size) centred on (column, row) of the photo:
  // what lies outside the photo stays white. False when either image is
  // empty.
  bool CopyClip(const ImageMap<VxBgra>& photo, ImageMap<VxBgra>& clip, int column, int row);
  // The circle nearest (width / 2, height / 2) by single-precision
  // distance, the first of equal ones; the list must not be empty.
  static CShortCircle FindCenterHoughCircle(const std::vector<CShortCircle>& circles, int width, int height);

  // Debugging: converts the image to grey and writes the bytes into it,
  // buffer row i into the row of y = i.
  static void CopyToImage(const unsigned char* bytes, int rows, int columns, ImageMap<VxBgra>& image);

  const VxFineScanTarget& GetTarget() const { return m_Target; }
  int GetClipLeft() const { return m_ClipLeft; }
  int GetClipTop() const { return m_ClipTop; }
  int GetClipWidth() const { return m_ClipWidth; }
  int GetClipHeight() const { return m_ClipHeight; }

 private:
  // A position of the clip's y-up frame as photo column and row.
  void SetTargetFromClip(double x, double y);

  int m_ClipLeft = 0;
  int m_ClipTop = 0;
  int m_ClipWidth = 0;
  int m_ClipHeight = 0;
  VxFineScanTarget m_Target;
};

// The order of the réseau cross finder's candidates for the C library's
// quick sort: records whose first member is a double, largest value first
// (-1 when the first record's value is larger, 1 when smaller, 0 when equal).
int CompareFirstValueDescending(const void* first, const void* second);
