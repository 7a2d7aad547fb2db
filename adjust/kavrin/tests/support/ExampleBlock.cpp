/*
 * Builds two synthetic blocks and writes their input files. Each builder places photos and points,
 * derives the observations from that exact geometry, picks control points, and keeps a copy as the
 * truth before perturbing the start values. All random numbers of a block come from one seeded
 * generator, so adding, removing or reordering a single draw changes every value drawn after it,
 * and with it the files.
 */
#include "adjust/kavrin/tests/support/ExampleBlock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kavrin_test {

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
  // The grid reaches 0.3 base beyond the outer photo positions. With a spacing of 14/6 = 2.33, y
  // runs from -4.2 to 22.4 in 12 rows and x from -4.2 to 74.2 in 34 columns, which gives 408
  // points.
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
  for (const auto& f : at) control.push_back(PointNear(s, f[0], f[1], control));
  SetControl(s, control, 123);
  const int a = PointNear(s, 0.1, 0.5, control), b = PointNear(s, 0.9, 0.5, control);
  AddDistance(s, a, b, 123, 0.005, noise);
  s.job.maxi = 10;
  ExampleBlock block;
  // The copy must come before Perturb, which changes s in place; the observations were already
  // made from the unperturbed values.
  block.truth = s;
  Perturb(s, 0.3, 0.003, 0.2, noise);
  block.scene = s;
  return block;
}

namespace {

// Writes the perturbed scene, not the truth. As the builders are repeatable, a test can call one
// again to get the truth that belongs to the files.
bool WriteBlock(const ExampleBlock& block, const std::string& dir) {
  InputLayout layout;
  InputOptions options;
  options.crlf = false;
  return WriteInputFiles(block.scene, dir, layout, options);
}

}  // namespace

bool WriteExampleBlock(const std::string& dir) { return WriteBlock(KavrinExampleBlock(), dir); }

ExampleBlock KavrinCalibrationBlock() {
  Noise noise(20241217);
  Scene s;
  s.camera = Camera{50.3, 12.0, 0.05, -0.03, 2e-5, -1e-8};
  s.cStart = 50.0;
  const double centre[3] = {2.0, 2.0, 1.5};
  for (int k = 0; k < 12; ++k) {
    Photo p;
    p.number = 201 + k;
    const double a = 2.0 * M_PI * k / 12.0;
    p.x0[0] = centre[0] + 9.0 * std::cos(a) + noise.Normal(0.1);
    p.x0[1] = centre[1] + 9.0 * std::sin(a) + noise.Normal(0.1);
    // k % 3 - 1 cycles through -1, 0 and 1, so neighbouring photos stand 1.5 below, level with and
    // 1.5 above the centre height.
    p.x0[2] = centre[2] + 1.5 * (k % 3 - 1) + noise.Normal(0.1);
    LookAt(p.x0, centre, (k % 2) ? M_PI / 2 : 0.0, p.angles);
    p.cal = true;
    s.photos.push_back(p);
  }
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      for (int l = 0; l < 4; ++l) {
        Point p;
        p.number = static_cast<int>(s.points.size()) + 1;
        p.xyz[0] = i * 1.0 + noise.Uniform(-0.1, 0.1);
        p.xyz[1] = j * 1.0 + noise.Uniform(-0.1, 0.1);
        p.xyz[2] = l * 1.0 + noise.Uniform(-0.1, 0.1);
        s.points.push_back(p);
      }
  ObserveAll(s, 18.0, 12.0, kExampleNoise, noise);
  // The eight corners of the box.
  std::vector<int> control;
  // The index follows the nesting of the loops above, with l fastest: i = 4, j = 0, l = 3 gives
  // (20 + 0) * 4 + 3 = 83, the point numbered 84. Changing the grid size means changing the
  // factors 5 and 4 here too.
  for (int i : {0, 4})
    for (int j : {0, 4})
      for (int l : {0, 3}) control.push_back((i * 5 + j) * 4 + l);
  SetControl(s, control, 123);
  s.job.calk = s.job.calh = s.job.calr = 0.5;
  s.job.maxi = 15;
  ExampleBlock block;
  block.truth = s;
  Perturb(s, 0.05, 0.003, 0.03, noise);
  block.scene = s;
  return block;
}

bool WriteCalibrationBlock(const std::string& dir) { return WriteBlock(KavrinCalibrationBlock(), dir); }

}  // namespace kavrin_test
