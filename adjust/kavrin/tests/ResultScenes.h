#pragma once
// Input sets for the tests of the final pass and the result file: a small
// strip block with distances, a point without rays fixed by distances only,
// a noise-free block whose misclosures are exactly zero, and a block with a
// negative redundancy.

#include <cstdio>
#include <string>
#include <vector>

#include "adjust/kavrin/tests/EngineScenes.h"
#include "adjust/kavrin/tests/EngineTestDir.h"
#include "adjust/kavrin/tests/support/InputFiles.h"
#include "adjust/kavrin/tests/support/SceneKit.h"

namespace kavrin_test {

// 2 strips of 4 photos, 9 full control points, start values perturbed.
inline Scene SmallStrip(Noise& noise, int maxi = 9) {
  Scene s = StripBlock(2, 4, 50.0, 12.0, noise);
  ObserveAll(s, 18.0, 12.0, 0.002, noise);
  std::vector<int> control;
  for (double fx : {0.0, 0.5, 1.0})
    for (double fy : {0.0, 0.5, 1.0}) control.push_back(PointNear(s, fx, fy, control));
  SetControl(s, control, 123);
  s.job.maxi = maxi;
  return s;
}

// Inserts lines before the line that starts with `marker` (or at the end).
inline std::string InsertBefore(const std::string& text, const std::string& marker, const std::string& lines) {
  const std::size_t at = text.find(marker);
  std::string out = text;
  out.insert(at == std::string::npos ? out.size() : at, lines);
  return out;
}

// Adds a point that no photo sees: its lines in the point section of
// "KAVRIN.IMS" name only the distance records, and its line in
// "KAVRIN.GPS" carries the border flag. The distances must already be in the
// scene (AddDistance) with this point as an end, so that their records and
// the geodetic section exist.
inline void AddRaylessPoint(const EngineTestDir& dir, const Point& p, const std::vector<int>& distanceRecords) {
  const std::string name = Name12(p.number);
  std::string ims;
  for (int rec : distanceRecords) {
    char line[64];
    std::snprintf(line, sizeof line, "%12s%5d%10.4f%10.4f\r\n", name.c_str(), rec, 0.0, 0.0);
    ims += line;
  }
  dir.Write("KAVRIN.IMS", InsertBefore(dir.Read("KAVRIN.IMS"), "[GeodeticObs", ims));
  char line[96];
  std::snprintf(line, sizeof line, "%12s%5d%15.4f%15.4f%15.4f\r\n", name.c_str(), p.code + 512, p.xyz[0], p.xyz[1],
                p.xyz[2]);
  dir.Write("KAVRIN.GPS", dir.Read("KAVRIN.GPS") + line);
}

// A small strip block and a point 700 beside a free point 0 (both border
// points) tied to it by ΔX, ΔY and ΔZ only; `code` is the rayless point's
// control code (0: nothing but the distances fixes it).
inline void WriteRaylessBlock(const EngineTestDir& dir, int code, InputLayout& layout) {
  Noise noise(31);
  Scene s = SmallStrip(noise, 4);
  const std::vector<int> counts = ObservationCounts(s);
  int anchor = 0;
  while (s.points[static_cast<std::size_t>(anchor)].code != 0 || counts[static_cast<std::size_t>(anchor)] < 3) ++anchor;
  Point p;
  p.number = 700;
  p.code = code;
  for (int a = 0; a < 3; ++a) p.xyz[a] = s.points[static_cast<std::size_t>(anchor)].xyz[a] + 0.5 + a;
  s.points.push_back(p);
  const int rayless = static_cast<int>(s.points.size()) - 1;
  for (int type : {1, 2, 3}) AddDistance(s, anchor, rayless, type, 0.002, noise);
  Perturb(s, 0.1, 0.001, 0.02, noise);
  WriteInputFiles(s, dir.Path(), layout);
  const int first = layout.firstDistanceRecord;
  AddRaylessPoint(dir, s.points[static_cast<std::size_t>(rayless)], {first, first + 1, first + 2});
}

// Two photos straight down (identity rotation) at height 50 over control
// points on the plane Z = 0 with coordinates in halves; c = 50. Every
// computed image coordinate is then exactly the measured one: all
// misclosures are 0. `calibrated` makes both photos "Cal" photos with c,
// xh, yh, K1, K2 estimated.
inline Scene PerfectFit(bool calibrated) {
  Scene s;
  s.camera.c = 50.0;
  s.cStart = 50.0;
  for (int k = 0; k < 2; ++k) {
    Photo p;
    p.number = 1 + k;
    p.x0[0] = k == 0 ? -1.0 : 1.0;
    p.x0[2] = 50.0;
    p.cal = calibrated;
    s.photos.push_back(p);
  }
  int pn = 1;
  for (int i = -4; i <= 4; ++i)
    for (int j = -3; j <= 3; ++j) {
      Point p;
      p.number = pn++;
      p.xyz[0] = 0.5 * i;
      p.xyz[1] = 0.5 * j;
      p.code = 123;
      s.points.push_back(p);
    }
  for (std::size_t i = 0; i < s.points.size(); ++i)
    for (int k = 0; k < 2; ++k) {
      Observation o;
      o.point = static_cast<int>(i);
      o.photo = k;
      o.x = s.points[i].xyz[0] - s.photos[static_cast<std::size_t>(k)].x0[0];
      o.y = s.points[i].xyz[1];
      s.observations.push_back(o);
    }
  if (calibrated) s.job.calk = s.job.calh = s.job.calr = 0.5;
  return s;
}

}  // namespace kavrin_test
