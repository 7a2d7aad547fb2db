/*
 * Finds one target near a given photo position by circles, by line corners or by an area of like
 * colour. Each mode copies a clip around the position into the report, searches there, and
 * converts the result back to photo coordinates in m_Target. The clip position stored by CopyClip
 * links these steps, so SetTargetFromClip is valid only after it. The report also receives the
 * circles, lines or regions found and their counts.
 */
#include "match/targets/scanner/VxTargetScanner.h"

#include "core/base/VxDifftime.h"
#include "match/maps/VxImageAdjust.h"
#include "match/maps/VxImageOps.h"
#include "match/maps/VxYUpPixels.h"
#include "match/targets/hough/ImgHoughCircle.h"
#include "match/targets/hough/ImgHoughLine.h"
#include "match/targets/scanner/VxTargetPixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

void VxTargetScanReport::ClearAllHoughEntities() {
  circles.clear();
  regions.clear();
  rawLines.clear();
  lines.clear();
}

VxTargetScannerBase::~VxTargetScannerBase() = default;

int VxTargetScannerBase::HoughScanForTargets(const ImageMap<VxBgra>& image, int detectMode,
                                             std::vector<CShortCircle>& circles) {
  // Without a selection of its own the scan uses the one held by ImgHoughCircle.
  return HoughScanForTargets(image, detectMode, circles, ImgHoughCircle::GetCircleDiameterSelection());
}

int VxTargetScannerBase::HoughScanForTargets(const ImageMap<VxBgra>& image, int detectMode,
                                             std::vector<CShortCircle>& circles,
                                             const VxCircleDiameterSelection& selection) {
  // The transform gets its own copy, so the caller's image keeps its pixels.
  ImageMap<VxBgra> copy(image);
  const ImgHoughCircle transform(copy, static_cast<std::int16_t>(detectMode), circles, selection);
  return static_cast<int>(circles.size());
}

VxTargetScanner::~VxTargetScanner() = default;

int VxTargetScanner::GetMaxDetectMode() { return ImgHoughCircle::GetMaxDetectMode(); }

bool VxTargetScanner::DoTargetScan(const ImageMap<VxBgra>& photo, int column, int row,
                                   const VxTargetScanSettings& settings, VxTargetScanReport& report) {
  // Cleared before the mode is chosen, so an unknown mode or an early failure leaves no entities
  // of an earlier scan; the colour scan also appends to these lists.
  report.ClearAllHoughEntities();
  VxDifftime stopwatch;
  bool found = false;
  switch (settings.scanMode) {
    case eScanModeCircle: found = Scan(photo, column, row, settings, report); break;
    case eScanModeCorner: found = ScanForCorners(photo, column, row, settings, report); break;
    case eScanModeColorArea: found = HueAreaScan(photo, column, row, settings, report); break;
    default: break;
  }
  stopwatch.Stop();
  report.scanTime = stopwatch.Value();
  return found;
}

bool VxTargetScanner::CopyClip(const ImageMap<VxBgra>& photo, ImageMap<VxBgra>& clip, int column, int row) {
  if (photo.IsEmpty() || clip.IsEmpty()) return false;
  m_ClipWidth = clip.GetWidth();
  m_ClipHeight = clip.GetHeight();
  // The clip may reach past the photo's edge, as the position is not limited here; the left and
  // top can then be negative.
  m_ClipLeft = column - m_ClipWidth / 2;
  m_ClipTop = row - m_ClipHeight / 2;
  return VxCopyImageRect(photo, m_ClipLeft, m_ClipTop, m_ClipWidth, m_ClipHeight, clip, 0, 0);
}

void VxTargetScanner::SetTargetFromClip(double x, double y) {
  // Clip rows count upwards and photo rows downwards, hence the minus. For position (300, 200) and
  // a 100 x 100 clip, left is 250 and top 150, so clip point (50, 50) gives (300, 200) again.
  m_Target.SetCentre(m_ClipLeft + x, m_ClipTop + m_ClipHeight - y);
}

namespace {

// The clip image of the report, sized by the settings.
bool PrepareClip(VxTargetScanReport& report, const VxTargetScanSettings& settings) {
  if (settings.clipWidth <= 0 || settings.clipHeight <= 0) return false;
  // An image of the right size is used again, which saves an allocation on repeated scans.
  if (report.clip.GetWidth() != settings.clipWidth || report.clip.GetHeight() != settings.clipHeight)
    report.clip.Create(settings.clipWidth, settings.clipHeight, false);
  return true;
}

}  // namespace

bool VxTargetScanner::Scan(const ImageMap<VxBgra>& photo, int column, int row, const VxTargetScanSettings& settings,
                           VxTargetScanReport& report) {
  // The order matters: CopyClip takes its size from the clip that PrepareClip has just sized.
  if (!PrepareClip(report, settings) || !CopyClip(photo, report.clip, column, row)) return false;
  // Taken before the sharpening, so the circle search sees sharpened edges while the fine scan
  // measures pixels that are at most contrast-stretched.
  ImageMap<VxBgra> fineScanCopy(report.clip);
  if (settings.contrastAdjust) {
    VxContrastStretch(report.clip);
    VxSharpenImage(report.clip, 5.0, 1.0);
    VxContrastStretch(report.clip);
    VxContrastStretch(fineScanCopy);
  }
  const int circles = HoughScanForTargets(report.clip, settings.detectMode, report.circles);
  // Without a circle m_Target stays as it was, so only a true result marks a newly measured
  // position.
  if (circles > 0) {
    const CShortCircle nearest = FindCenterHoughCircle(report.circles, m_ClipWidth, m_ClipHeight);
    m_Target.FineScan(fineScanCopy, nearest, 0.0, 0.0);
    SetTargetFromClip(m_Target.GetX(), m_Target.GetY());
  }
  report.userInfo = VxTargetScanUserInfo{};
  report.userInfo.circles = circles;
  report.userInfo.diameter = static_cast<int>(m_Target.GetDiameter());
  return circles > 0;
}

bool VxTargetScanner::ScanForCorners(const ImageMap<VxBgra>& photo, int column, int row,
                                     const VxTargetScanSettings& settings, VxTargetScanReport& report) {
  if (!PrepareClip(report, settings) || !CopyClip(photo, report.clip, column, row)) return false;
  if (settings.contrastAdjust) VxContrastStretch(report.clip);
  ImageMap<VxBgra> copy(report.clip);
  const ImgHoughLine transform(copy, settings.nbrLines, settings.minLineLength, settings.findNearestCorner);
  const HoughLineTrafo& lines = transform.GetTrafo();
  // Lines and counts are stored before the test for intersections, so the report shows what was
  // found even when no corner results.
  report.rawLines = lines.GetSegments();
  report.lines = lines.GetLines();
  report.userInfo = VxTargetScanUserInfo{};
  report.userInfo.fromLines = true;
  report.userInfo.lines = static_cast<int>(lines.GetLines().size());
  report.userInfo.segments = static_cast<int>(lines.GetSegments().size());
  report.userInfo.intersections = static_cast<int>(lines.GetIntersections().size());
  report.userInfo.cornerX = lines.GetCornerX();
  report.userInfo.cornerY = lines.GetCornerY();
  if (lines.GetIntersections().empty()) return false;
  SetTargetFromClip(lines.GetCornerX(), lines.GetCornerY());
  // No fine scan runs in this mode, so the diameter is a fixed value and not a measurement.
  m_Target.SetDiameter(3);
  return true;
}

bool VxTargetScanner::HueAreaScan(const ImageMap<VxBgra>& photo, int column, int row,
                                  const VxTargetScanSettings& settings, VxTargetScanReport& report) {
  if (!PrepareClip(report, settings) || !CopyClip(photo, report.clip, column, row)) return false;
  if (settings.contrastAdjust) VxContrastStretch(report.clip);
  // The extremes let the first point set all four limits. An empty region would keep them and
  // overflow the sums below, but a clip accepted by PrepareClip always yields 32 points.
  auto box = [](const CShortRegion& region, int& minX, int& maxX, int& minY, int& maxY) {
    minX = minY = std::numeric_limits<int>::max();
    maxX = maxY = std::numeric_limits<int>::min();
    for (const CShortPoint& p : region.points) {
      minX = std::min<int>(minX, p.x);
      maxX = std::max<int>(maxX, p.x);
      minY = std::min<int>(minY, p.y);
      maxY = std::max<int>(maxY, p.y);
    }
  };
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  CShortRegion first;
  RegionColorScan(report.clip, m_ClipWidth / 2, m_ClipHeight / 2, first);
  box(first, minX, maxX, minY, maxY);
  CShortRegion second;
  // The second scan takes its reference colour at the middle of the first box, which makes the
  // result depend less on the exact position given.
  RegionColorScan(report.clip, (minX + maxX) / 2, (minY + maxY) / 2, second);
  box(second, minX, maxX, minY, maxY);
  report.regions.push_back(second);
  // The longer side of the box becomes the diameter: columns 20 to 60 and rows 30 to 64 give
  // centre (40, 47) and diameter 40.
  const CShortCircle circle{static_cast<std::int16_t>((minX + maxX) / 2), static_cast<std::int16_t>((minY + maxY) / 2),
                            static_cast<std::int16_t>(std::max(maxX - minX, maxY - minY))};
  report.circles.push_back(circle);
  report.userInfo = VxTargetScanUserInfo{};
  report.userInfo.circles = static_cast<int>(report.circles.size());
  report.userInfo.diameter = circle.diameter;
  m_Target.FineScan(report.clip, circle, 0.0, 0.0);
  SetTargetFromClip(m_Target.GetX(), m_Target.GetY());
  // True says only that the clip was scanned; whether the area looks like a target is told by the
  // validity FineScan sets.
  return true;
}

// Sends 32 rays, 11.25 degrees apart, from the middle of the clip and keeps the point where each
// one stops. The position passed in selects the reference colour only.
void VxTargetScanner::RegionColorScan(const ImageMap<VxBgra>& clip, int x, int y, CShortRegion& region) const {
  region.points.clear();
  const int w = clip.GetWidth(), h = clip.GetHeight();
  if (w <= 0 || h <= 0) return;
  const VxBgra reference = VxTargetMedianPixel(clip, x, y);
  for (int i = 0; i < 32; ++i) {
    const double angle = i * std::numbers::pi / 16.0;
    const double stepX = std::cos(angle), stepY = std::sin(angle);
    double px = w / 2, py = h / 2;
    // The limit ends a ray that meets no other colour; at the border the clamp holds it inside
    // until then.
    for (int step = 0; step < w; ++step) {
      // Kept inside the clip: columns 0 ... w - 1, y-up rows 1 ... h.
      px = std::clamp(px + stepX, 0.0, static_cast<double>(w - 1));
      py = std::clamp(py + stepY, 1.0, static_cast<double>(h));
      // 128 or less means an intensity difference of 25 or more: 24 gives 231 and the ray goes on,
      // 25 gives 128 and it stops on that differing pixel.
      if (VxTargetPixelDiff(VxAtYUp(clip, static_cast<int>(px), static_cast<int>(py)), reference) <= 128) break;
    }
    region.points.push_back(
        {static_cast<std::int16_t>(static_cast<int>(px)), static_cast<std::int16_t>(static_cast<int>(py))});
  }
}

CShortCircle VxTargetScanner::FindCenterHoughCircle(const std::vector<CShortCircle>& circles, int width, int height) {
  const float cx = static_cast<std::int16_t>(width / 2), cy = static_cast<std::int16_t>(height / 2);
  std::size_t nearest = 0;
  float best = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < circles.size(); ++i) {
    const float dx = circles[i].x - cx, dy = circles[i].y - cy;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Strictly less, so the first of several equally near circles wins.
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  // The test for an empty list comes before the index, as nearest is then still 0.
  return circles.empty() ? CShortCircle{} : circles[nearest];
}

void VxTargetScanner::CopyToImage(const unsigned char* bytes, int rows, int columns, ImageMap<VxBgra>& image) {
  VxConvertToGrey(image);
  // Without bytes the image is still turned grey; with them, pixels the block does not cover keep
  // that grey.
  if (!bytes) return;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      if (VxIsInsideYUp(image, c, r)) {
        // The bytes lie row after row without padding; the casts keep the product from overflowing
        // an int.
        const std::uint8_t v = bytes[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + c];
        VxBgra& p = VxAtYUp(image, c, r);
        p.b = p.g = p.r = v;
      }
}

// A qsort-style order, largest first, by the double at the start of each record. memcpy reads it
// without needing an aligned address, and a NaN compares as equal to everything.
int CompareFirstValueDescending(const void* first, const void* second) {
  double a = 0.0, b = 0.0;
  std::memcpy(&a, first, sizeof a);
  std::memcpy(&b, second, sizeof b);
  if (a > b) return -1;
  if (a < b) return 1;
  return 0;
}
