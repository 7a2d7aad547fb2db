// The ellipse detector's drawing test for developers.
#include "match/targets/ellipse/VxEllipseSelftest.h"

#include "core/base/VxDiagDir.h"
#include "core/base/VxRand.h"
#include "match/targets/ellipse/VxHoughEllipseDetector.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kSize = 500;
constexpr int kCell = 100;
constexpr int kEllipses = 23;

void SetPixel(ImageMap<unsigned char>& map, double x, double y, unsigned char value) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  if (ix >= 0 && iy >= 0 && ix < map.GetWidth() && iy < map.GetHeight()) map.At(ix, iy) = value;
}

// The outline as one-pixel wide 8-connected curve: steps of at most a
// quarter pixel along the ellipse, each position setting the pixel under it.
void DrawOutline(ImageMap<unsigned char>& map, const VxBox2D& box, unsigned char value) {
  const double a = box.angle * std::numbers::pi / 180.0;
  const double ux = std::cos(a), uy = -std::sin(a);  // width axis (detector convention)
  const double vx = std::sin(a), vy = std::cos(a);   // height axis
  const double rw = box.width / 2.0, rh = box.height / 2.0;
  const int steps = static_cast<int>(std::ceil(4.0 * 2.0 * std::numbers::pi * std::max(rw, rh)));
  for (int k = 0; k < steps; ++k) {
    const double t = 2.0 * std::numbers::pi * k / steps;
    const double p = rw * std::cos(t), q = rh * std::sin(t);
    SetPixel(map, box.cx + p * ux + q * vx, box.cy + p * uy + q * vy, value);
  }
}

// Dashes of 8 pixels with gaps of 4 from (x0, y0) to (x1, y1).
void DrawDashedLine(ImageMap<unsigned char>& map, double x0, double y0, double x1, double y1) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  for (double s = 0.0; s <= length; s += 0.25) {
    if (std::fmod(s, 12.0) >= 8.0) continue;
    SetPixel(map, x0 + (x1 - x0) * s / length, y0 + (y1 - y0) * s / length, 255);
  }
}

}  // namespace

std::vector<VxBox2D> VxEllipseSelftestShapes() {
  std::vector<VxBox2D> shapes;
  for (int k = 0; k < kEllipses; ++k) {
    const double major = 26.0 + 3.0 * k;
    const double aspect = 0.35 + 0.65 * ((k * 7) % kEllipses) / (kEllipses - 1.0);
    VxBox2D box;
    box.cx = static_cast<float>(kCell * (k % 5) + kCell / 2 + 0.13 * (k % 4));
    box.cy = static_cast<float>(kCell * (k / 5) + kCell / 2 + 0.21 * (k % 3));
    box.width = static_cast<float>(major * aspect);
    box.height = static_cast<float>(major);
    box.angle = static_cast<float>((k * 37) % 180);
    shapes.push_back(box);
  }
  return shapes;
}

ImageMap<unsigned char> VxDrawEllipseSelftestMap() {
  ImageMap<unsigned char> map(kSize, kSize, true);
  map.SetMaxValue(255);
  for (const VxBox2D& box : VxEllipseSelftestShapes()) DrawOutline(map, box, 255);
  // The two free cells of the last row: lines that must not become ellipses.
  DrawDashedLine(map, 305.0, 410.5, 395.0, 410.5);
  DrawDashedLine(map, 350.5, 420.0, 350.5, 495.0);
  DrawDashedLine(map, 405.0, 405.0, 495.0, 495.0);
  DrawDashedLine(map, 405.0, 490.0, 490.0, 420.0);
  return map;
}

std::vector<VxBox2D> DoSelftestVxEllipseMath() {
  const ImageMap<unsigned char> drawing = VxDrawEllipseSelftestMap();
  VxHoughEllipseDetector detector(drawing);
  VxSrand(1);
  detector.EdgeImage().ExtractChains(12, 8, 8);
  drawing.SaveAsPGM(VxGetDiagFilePath("VxEllipseSelftest.pgm"), true);
  detector.DbgSaveEdgeImage2(VxGetDiagFilePath("VxEllipseSelftestChains.pgm"));
  detector.RandomHoughTransform();

  // The drawing dimmed, the found outlines bright.
  ImageMap<unsigned char> found(drawing);
  for (int y = 0; y < found.GetHeight(); ++y)
    for (int x = 0; x < found.GetWidth(); ++x) found.At(x, y) = found.At(x, y) ? 96 : 0;
  for (const VxBox2D& box : detector.GetEllipses()) {
    DrawOutline(found, box, 255);
    SetPixel(found, box.cx, box.cy, 255);
  }
  found.SaveAsPGM(VxGetDiagFilePath("VxEllipseSelftestFound.pgm"), true);
  return detector.GetEllipses();
}
