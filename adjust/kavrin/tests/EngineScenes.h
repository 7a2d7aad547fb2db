#pragma once
// Synthetic blocks for the engine's pass tests.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "adjust/kavrin/tests/support/InputFiles.h"
#include "adjust/kavrin/tests/support/SceneKit.h"

namespace kavrin_test {

// Block (a): 3 strips of 8 photos over about 1,500 ground points; 8 full and
// 4 height control points; image noise 2 µm; start values perturbed.
inline Scene StripBlockA(Noise& noise) {
  Scene s;
  s.camera.c = 50.0;
  s.cStart = 50.0;
  const double h = 50.0, base = 12.0;
  int number = 101;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 8; ++c) {
      Photo p;
      p.number = number++;
      p.x0[0] = c * base + noise.Normal(0.5);
      p.x0[1] = r * base * 1.4 + noise.Normal(0.5);
      p.x0[2] = h + noise.Normal(0.5);
      for (double& a : p.angles) a = noise.Normal(0.02);
      s.photos.push_back(p);
    }
  }
  const double spacing = base / 7.5;
  const double x1 = 7 * base, y1 = 2 * base * 1.4;
  int pn = 1;
  for (double y = -0.3 * base; y <= y1 + 0.3 * base; y += spacing) {
    for (double x = -0.3 * base; x <= x1 + 0.3 * base; x += spacing) {
      Point p;
      p.number = pn++;
      p.xyz[0] = x + noise.Uniform(-0.3, 0.3) * spacing;
      p.xyz[1] = y + noise.Uniform(-0.3, 0.3) * spacing;
      p.xyz[2] = 2.0 * std::sin(x / (3 * base)) * std::cos(y / (2 * base)) + noise.Normal(0.2);
      s.points.push_back(p);
    }
  }
  ObserveAll(s, 18.0, 12.0, 0.002, noise);
  std::vector<int> chosen;
  const double fullAt[8][2] = {{0, 0}, {0.5, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, {0, 1}, {0.5, 1}, {1, 1}};
  for (const auto& f : fullAt) chosen.push_back(PointNear(s, f[0], f[1], chosen));
  SetControl(s, chosen, 123);
  std::vector<int> height;
  const double heightAt[4][2] = {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
  for (const auto& f : heightAt) height.push_back(PointNear(s, f[0], f[1], chosen)), chosen.push_back(height.back());
  SetControl(s, height, 3);
  s.job.maxi = 12;
  Perturb(s, 0.3, 0.003, 0.1, noise);
  return s;
}

// Block (b): a ring of 16 photos of the calibrated camera around a box of
// points; c, xh, yh, K1, K2 estimated with standard errors 0.5; r0 10 mm.
inline Scene RingBlockB(Noise& noise) {
  Scene s = ConvergentRing(16, 10.0, noise);
  s.camera.r0 = 10.0;
  ObserveAll(s, 18.0, 12.0, 0.001, noise);
  s.job.calk = s.job.calh = s.job.calr = 0.5;
  SetControl(s, {0, 5, 30, 35, 72, 77, 102, 107}, 123);
  s.job.maxi = 15;
  Perturb(s, 0.05, 0.003, 0.03, noise);
  return s;
}

// Block (c): block (a) with a spatial distance and an X difference between
// free points, so there are border points.
inline Scene StripBlockC(Noise& noise) {
  Scene s = StripBlockA(noise);
  const std::vector<int> counts = ObservationCounts(s);
  std::vector<int> free;
  for (size_t i = 0; i < s.points.size(); ++i)
    if (s.points[i].code == 0 && counts[i] >= 3) free.push_back(static_cast<int>(i));
  AddDistance(s, free[10], free[free.size() / 2], 123, 0.002, noise);
  AddDistance(s, free[free.size() / 3], free[free.size() - 20], 1, 0.002, noise);
  return s;
}

// Block (d): 5 photos of a wall of 40 points (8 of them control).
inline Scene WallBlockD(Noise& noise) {
  Scene s;
  s.camera.c = 50.0;
  s.cStart = 50.0;
  for (int k = 0; k < 5; ++k) {
    Photo p;
    p.number = 11 + k;
    p.x0[0] = 0.8 * k;
    p.x0[1] = 0.0;
    p.x0[2] = 0.1 * (k % 2);
    const double target[3] = {1.6, 6.0, 0.0};
    LookAt(p.x0, target, 0.0, p.angles);
    s.photos.push_back(p);
  }
  int pn = 1;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 5; ++j) {
      Point p;
      p.number = pn++;
      p.xyz[0] = -0.6 + 0.6 * i;
      p.xyz[1] = 6.0 + noise.Uniform(-0.4, 0.4);
      p.xyz[2] = -0.8 + 0.4 * j;
      s.points.push_back(p);
    }
  ObserveAll(s, 18.0, 12.0, 0.002, noise);
  SetControl(s, {0, 4, 7, 17, 22, 32, 35, 39}, 123);
  s.job.maxi = 10;
  Perturb(s, 0.05, 0.003, 0.02, noise);
  return s;
}

}  // namespace kavrin_test
