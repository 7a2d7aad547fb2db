#include "adjust/kavrin/tests/support/ExampleBlock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kavrin_test {

namespace {

// The point nearest to a position given relative to the extent of the
// points seen at least three times, other than those already chosen.
int Nearest(const Scene& s, double fx, double fy, const std::vector<int>& chosen) {
  const std::vector<int> counts = ObservationCounts(s);
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (size_t i = 0; i < s.points.size(); ++i)
    if (counts[i] > 2)
      for (int a = 0; a < 2; ++a) lo[a] = std::min(lo[a], s.points[i].xyz[a]), hi[a] = std::max(hi[a], s.points[i].xyz[a]);
  const double tx = lo[0] + fx * (hi[0] - lo[0]), ty = lo[1] + fy * (hi[1] - lo[1]);
  int best = -1;
  double bd = 1e300;
  for (size_t i = 0; i < s.points.size(); ++i) {
    const int ii = static_cast<int>(i);
    if (counts[i] < 3 || std::find(chosen.begin(), chosen.end(), ii) != chosen.end()) continue;
    const double d = std::hypot(s.points[i].xyz[0] - tx, s.points[i].xyz[1] - ty);
    if (d < bd) bd = d, best = ii;
  }
  return best;
}

}  // namespace

ExampleBlock KavrinExampleBlock() {
  Noise noise(20240611);
  Scene s;
  s.camera.c = 50.0;
  s.cStart = 50.0;
  const double h = 60.0, base = 14.0;
  int number = 101;
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 6; ++c) {
      Photo p;
      p.number = number++;
      p.x0[0] = 1000.0 + c * base + noise.Normal(0.5);
      p.x0[1] = 2000.0 + r * base * 1.3 + noise.Normal(0.5);
      p.x0[2] = 300.0 + h + noise.Normal(0.5);
      for (double& a : p.angles) a = noise.Normal(0.02);
      s.photos.push_back(p);
    }
  }
  const double spacing = base / 6.0;
  for (double y = -0.3 * base; y <= 1.6 * base; y += spacing) {
    for (double x = -0.3 * base; x <= 5.3 * base; x += spacing) {
      Point p;
      p.number = static_cast<int>(s.points.size()) + 1;
      p.xyz[0] = 1000.0 + x + noise.Uniform(-0.3, 0.3) * spacing;
      p.xyz[1] = 2000.0 + y + noise.Uniform(-0.3, 0.3) * spacing;
      p.xyz[2] = 300.0 + 2.5 * std::sin(x / (3 * base)) * std::cos(y / (2 * base)) + noise.Normal(0.3);
      s.points.push_back(p);
    }
  }
  ObserveAll(s, 18.0, 12.0, kExampleNoise, noise);
  std::vector<int> control;
  const double at[8][2] = {{0, 0}, {0.5, 0}, {1, 0}, {0, 1}, {0.5, 1}, {1, 1}, {0.25, 0.5}, {0.75, 0.5}};
  for (const auto& f : at) control.push_back(Nearest(s, f[0], f[1], control));
  SetControl(s, control, 123);
  const int a = Nearest(s, 0.1, 0.5, control), b = Nearest(s, 0.9, 0.5, control);
  AddDistance(s, a, b, 123, 0.005, noise);
  s.job.maxi = 10;
  ExampleBlock block;
  block.truth = s;
  Perturb(s, 0.3, 0.003, 0.2, noise);
  block.scene = s;
  return block;
}

bool WriteExampleBlock(const std::string& dir) {
  const ExampleBlock block = KavrinExampleBlock();
  InputLayout layout;
  InputOptions options;
  options.crlf = false;
  return WriteInputFiles(block.scene, dir, layout, options);
}

}  // namespace kavrin_test
