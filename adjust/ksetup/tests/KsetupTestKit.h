#pragma once
// Shared pieces of the input writer's tests: a private engine directory,
// file reading, the bytes of a photo or distance record built from the
// record layout (independent of the record codec), and a synthetic scene of
// the engine's test kit handed to the writer the way the bundle driver hands
// over a project.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adjust/kavrin/tests/EngineTestDir.h"
#include "adjust/kavrin/tests/support/SceneKit.h"
#include "adjust/ksetup/VexaKavrinSetup.h"

namespace ksetup_test {

using kavrin_test::EngineTestDir;

inline const char* const kInputFiles[] = {"KAVRIN.IMS", "KAVRIN.GPS", "KAVRIN.OR", "KAVRIN.PAR", "KAVRIN.JCP"};

// Gon per radian.
constexpr double kRho = 200.0 / M_PI;

// ---------------------------------------------------------------------------
// Record bytes, little-endian, typed from the layout of the photo and
// distance records.

class RecordBytes {
 public:
  RecordBytes() : b_(234, 0) {}
  RecordBytes& Chars(int offset, const char* text, int n) {
    for (int i = 0; i < n && text[i] != '\0'; ++i) b_[offset + i] = static_cast<unsigned char>(text[i]);
    return *this;
  }
  RecordBytes& I16(int offset, int v) { return Le(offset, static_cast<uint16_t>(v), 2); }
  RecordBytes& I32(int offset, int32_t v) { return Le(offset, static_cast<uint32_t>(v), 4); }
  RecordBytes& F64(int offset, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    return Le(offset, u, 8);
  }
  const std::vector<unsigned char>& Bytes() const { return b_; }

 private:
  RecordBytes& Le(int offset, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b_[offset + i] = static_cast<unsigned char>(v >> (8 * i));
    return *this;
  }
  std::vector<unsigned char> b_;
};

// The angle in gon brought once into −200 … 200, in radians.
inline double GonToRadians(double g) {
  if (g > 200.0)
    g -= 400.0;
  else if (g < -200.0)
    g += 400.0;
  return g / 63.66197723675813;
}

// A photo record from the record table: name, record number, r0, c,
// projection centre and the three angles in gon.
inline std::vector<unsigned char> PhotoRecord(const char* name12, int record, double r0, double c, const double x0[3],
                                              const double gon[3]) {
  const double a1 = GonToRadians(gon[0]), a2 = GonToRadians(gon[1]), a3 = GonToRadians(gon[2]);
  const double s1 = std::sin(a1), c1 = std::cos(a1), s2 = std::sin(a2), c2 = std::cos(a2);
  const double s3 = std::sin(a3), c3 = std::cos(a3);
  double r[9];
  r[0] = c2 * c3 + s1 * s2 * s3;
  r[1] = -c2 * s3 + s1 * s2 * c3;
  r[2] = c1 * s2;
  r[3] = c1 * s3;
  r[4] = c1 * c3;
  r[5] = -s1;
  r[6] = -s2 * c3 + s1 * c2 * s3;
  r[7] = s2 * s3 + s1 * c2 * c3;
  r[8] = c1 * c2;
  const double d[9] = {0.0, -r[7] * c3, -r[8] * c3, 0.0, r[7] * s3, r[8] * s3, c2, r[6] * s1, -r[6] * c1};
  RecordBytes b;
  b.Chars(0, name12, 12).I16(12, 1).I32(14, record).I32(18, -1).I16(22, 0).I16(24, 1);
  b.F64(26, r0).F64(34, c);
  for (int i = 0; i < 3; ++i) b.F64(42 + 8 * i, x0[i]);
  b.F64(66, a1).F64(74, a2).F64(82, a3);
  for (int i = 0; i < 9; ++i) b.F64(90 + 8 * i, r[i]);
  for (int i = 0; i < 9; ++i) b.F64(162 + 8 * i, d[i]);
  return b.Bytes();
}

inline std::vector<unsigned char> DistanceRecord(const char* name, int record, int type, const char* end1,
                                                 const char* end2, int32_t p1, int32_t p2, double value, double sigma) {
  RecordBytes b;
  b.Chars(0, name, 12).I16(12, 2).I32(14, record).I32(18, -1).I16(22, 0).I16(24, type);
  b.Chars(26, end1, 12).Chars(38, end2, 12).I32(50, p1).I32(54, p2).F64(58, value).F64(66, sigma);
  return b.Bytes();
}

inline std::vector<unsigned char> Concat(const std::vector<std::vector<unsigned char>>& parts) {
  std::vector<unsigned char> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

inline std::vector<unsigned char> Bytes(const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); }

// Lines joined with LF.
inline std::string Lf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

inline bool NoInputFile(const EngineTestDir& dir) {
  for (const char* f : kInputFiles)
    if (dir.Exists(f)) return false;
  return true;
}

// ---------------------------------------------------------------------------
// A scene of the engine's test kit as the bundle driver hands a project over.

// The project's angles (gon) of a photo whose engine matrix the scene gives:
// the project matrix R stored row by row holds the same nine numbers as the
// engine matrix M stored column by column, and R(ω, φ, κ) has R5 = −sin ω,
// (R2, R8) = cos ω (sin φ, cos φ), (R3, R4) = cos ω (sin κ, cos κ).
inline void ProjectAnglesFromMatrix(const double m[9], double rad[3]) {
  rad[0] = std::asin(std::fmax(-1.0, std::fmin(1.0, -m[5])));
  rad[1] = std::atan2(m[2], m[8]);
  rad[2] = std::atan2(m[3], m[4]);
}

inline void ProjectAnglesGon(const kavrin_test::Photo& p, double gon[3]) {
  double m[9], rad[3];
  kavrin_test::RotationFromAngles(p.angles, m);
  ProjectAnglesFromMatrix(m, rad);
  for (int a = 0; a < 3; ++a) gon[a] = rad[a] * kRho;
}

struct FeedOptions {
  int cameraNumber = 3;
  double xh = 0.0, yh = 0.0;  // handed to the writer; the observations are reduced already
  int calibCamera = 0;        // 0: no calibration
  double calk = -1.0, calh = -1.0, calr = -1.0;
  std::vector<int> extraPhotos;  // numbers of photos added without observations
};

// Cameras, photos (scene order), points, distances, observations.
inline void FeedScene(const kavrin_test::Scene& s, VexaKavrinSetup& w, const FeedOptions& o = {}) {
  w.SetKavrinParam(s.job.maxi, s.job.sebi, s.job.seo[0], s.job.seo[1], s.job.seo[2], "1.", "m");
  if (o.calibCamera != 0) {
    w.SetKalibCameraId(o.calibCamera);
    if (s.job.calk >= 0) w.SetKalibPrincipalDistance(s.job.calk);
    if (s.job.calh >= 0) w.SetKalibPrincipalPoint(s.job.calh);
    if (s.job.calr >= 0) w.SetKalibRadialDistort(s.job.calr);
  }
  w.AddCamera(o.cameraNumber, s.cStart, o.xh, o.yh, 0.0, 0.0, s.camera.r0);
  for (const kavrin_test::Photo& p : s.photos) {
    double gon[3];
    ProjectAnglesGon(p, gon);
    w.AddPhoto(p.number, o.cameraNumber, p.x0[0], p.x0[1], p.x0[2], gon[0], gon[1], gon[2]);
  }
  for (int number : o.extraPhotos) w.AddPhoto(number, o.cameraNumber, 0.0, 0.0, 100.0, 0.0, 0.0, 0.0);
  w.ReserveCoo(s.points.size());
  for (const kavrin_test::Point& p : s.points) w.AddPoint(p.number, p.code, p.xyz[0], p.xyz[1], p.xyz[2]);
  for (const kavrin_test::Distance& d : s.distances)
    w.AddAob(d.type, s.points[d.a].number, s.points[d.b].number, d.observed, d.sigma);
  w.ReserveImo(s.observations.size());
  for (const kavrin_test::Observation& ob : s.observations)
    w.AddImo(s.photos[ob.photo].number, s.points[ob.point].number, ob.x, ob.y);
}

}  // namespace ksetup_test
