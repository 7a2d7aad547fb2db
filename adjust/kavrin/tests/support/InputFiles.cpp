/*
 * Turns a synthetic scene into five input files and reports the sizes and the order it used.
 * WriteInputFiles groups the observations by point, fixes the point order, numbers the distance
 * ends and then builds the text lines, gathering on the way the maxima that the parameter lines
 * state. The binary records go straight to their stream, while the text lines are held in vectors
 * and pass through WriteLines at the end. Scene indices start at zero; photo, distance and
 * parameter numbers in the files start at one.
 */
#include "adjust/kavrin/tests/support/InputFiles.h"

#include "adjust/common/KavrinOrRecord.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

namespace kavrin_test {

// An int needs at most eleven characters with its sign, so the result is exactly 12 long, which
// the 12-byte copies into the binary records rely on.
std::string Name12(int number) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%12d", number);
  return buf;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines, bool crlf) {
  // Binary mode stops the runtime from translating "\n", so the crlf flag alone decides the line
  // ends.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  for (const std::string& l : lines) out << l << (crlf ? "\r\n" : "\n");
  return static_cast<bool>(out);
}

namespace {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  char buf[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

// Shortest general notation with six digits, always with a decimal point.
std::string JobReal(double v) {
  std::string s = Format("%g", v);
  // 5 becomes "5.", while 0.02 and 1e-05 stay as they are.
  if (s.find_first_of(".e") == std::string::npos) s += ".";
  return s;
}

}  // namespace

bool WriteInputFiles(const Scene& s, const std::string& dir, InputLayout& layout, const InputOptions& options) {
  layout = InputLayout{};
  const int nphotos = static_cast<int>(s.photos.size());

  // Observations per point, by photo.
  std::vector<std::vector<const Observation*>> obs(s.points.size());
  for (const Observation& o : s.observations) obs[o.point].push_back(&o);
  std::vector<int> written;
  for (size_t i = 0; i < s.points.size(); ++i) {
    auto& v = obs[i];
    // Stability matters when a point has two observations in one photo: the earlier one in the
    // scene stays first and is the one written below.
    std::stable_sort(v.begin(), v.end(),
                     [](const Observation* a, const Observation* b) { return a->photo < b->photo; });
    if (v.size() > 1) written.push_back(static_cast<int>(i));
  }
  // Points follow the first photo that sees them, then their names. Blanks sort before digits, so
  // the right-aligned names compare like non-negative numbers: 9 comes before 10.
  std::stable_sort(written.begin(), written.end(), [&](int a, int b) {
    const int ka = obs[a].front()->photo, kb = obs[b].front()->photo;
    if (ka != kb) return ka < kb;
    return Name12(s.points[a].number) < Name12(s.points[b].number);
  });
  layout.pointOrder = written;

  // Distance records and point-parameter numbers.
  const int firstDist = nphotos + 1;
  layout.firstDistanceRecord = firstDist;
  std::map<int, int> param;  // point index -> parameter number
  std::vector<int> ends(s.points.size(), 0);
  for (const Distance& d : s.distances) {
    for (int e : {d.a, d.b}) {
      // The right side is evaluated before the subscript inserts the key, so the first distinct
      // end gets 1 and the next 2. A point shared by several distances keeps its number.
      if (!param.count(e)) param[e] = static_cast<int>(param.size()) + 1;
      ++ends[e];
    }
  }

  // "KAVRIN.IMS" and "KAVRIN.GPS".
  std::vector<std::string> ims, gps;
  // The mean runs over all scene points, including those with too few observations to be written.
  double sum[3] = {};
  for (const Point& p : s.points)
    for (int a = 0; a < 3; ++a) sum[a] += p.xyz[a];
  for (int a = 0; a < 3; ++a) layout.mss[a] = s.points.empty() ? 0.0 : sum[a] / s.points.size();
  std::vector<bool> photoUsed(nphotos, false);
  for (int i : written) {
    const Point& p = s.points[i];
    const std::string name = Name12(p.number);
    int count = 0, prev = -1;
    for (const Observation* o : obs[i]) {
      // The list is sorted by photo, so comparing with the previous photo is enough to drop
      // repeats.
      if (o->photo == prev) continue;
      prev = o->photo;
      photoUsed[o->photo] = true;
      ims.push_back(Format("%12s%5d%10.4f%10.4f", name.c_str(), o->photo + 1, o->x, o->y));
      ++count;
    }
    layout.nbpp = std::max(layout.nbpp, count);
    for (size_t k = 0; k < s.distances.size(); ++k) {
      const Distance& d = s.distances[k];
      if (d.a == i || d.b == i)
        ims.push_back(Format("%12s%5d%10.4f%10.4f", name.c_str(), firstDist + static_cast<int>(k), 0.0, 0.0));
    }
    // A distance counts once for each of its ends, on top of the photos: a point in 4 photos that
    // ends 2 distances gives 6.
    layout.nopp = std::max(layout.nopp, count + ends[i]);
    gps.push_back(
        Format("%12s%5d%15.4f%15.4f%15.4f", name.c_str(), p.code + (p.border ? 512 : 0), p.xyz[0], p.xyz[1], p.xyz[2]));
    const int first = obs[i].front()->photo, last = obs[i].back()->photo;
    // Each photo has six unknowns, and a point ties together its whole span of photos, gaps
    // included: photos 2 and 5 give 6 * (5 - 2 + 1) = 24.
    layout.band = std::max(layout.band, 6 * (last - first + 1));
  }
  // This line parts the point lines from the list of distance ends, and its text fills the
  // 12-character name field exactly.
  ims.push_back(Format("%12s%5d%10.4f%10.4f", "[GeodeticObs", 1, 0.0, 0.0));
  for (size_t k = 0; k < s.distances.size(); ++k) {
    const Distance& d = s.distances[k];
    for (int e : {d.a, d.b})
      ims.push_back(
          Format("%12s%5d%10.4f%10.4f", Name12(s.points[e].number).c_str(), firstDist + static_cast<int>(k), 0.0, 0.0));
  }
  layout.band = std::max(layout.band, 6);
  // Only photos that see a written point count here, so the number can be below the number of
  // photo records in "KAVRIN.OR".
  layout.nbld = static_cast<int>(std::count(photoUsed.begin(), photoUsed.end(), true));
  layout.nptp = 3 * static_cast<int>(param.size());
  bool anyCal = false;
  for (const Photo& p : s.photos) anyCal = anyCal || p.cal;
  layout.nsap = anyCal ? 1 : 0;

  // "KAVRIN.OR".
  {
    std::ofstream out(dir + "/KAVRIN.OR", std::ios::binary | std::ios::trunc);
    if (!out) return false;
    unsigned char bytes[kKavrinOrRecordSize];
    for (int k = 0; k < nphotos; ++k) {
      const Photo& p = s.photos[k];
      KavrinOrRecord r;
      std::string name = Name12(p.number);
      // The prefix overwrites leading blanks, so the length stays 12 and numbers of up to nine
      // digits are kept whole.
      if (p.cal) name.replace(0, 3, "Cal");
      std::memcpy(r.name, name.data(), 12);
      r.kind = kKavrinOrPhoto;
      r.record = k + 1;
      r.resultIndex = -1;
      r.camera = 1;
      r.r0 = s.camera.r0;
      // A calibrated photo gets the starting principal distance, not the one used to make its
      // observations, which leaves the adjustment a correction to find.
      r.c = p.cal ? s.cStart : s.camera.c;
      for (int a = 0; a < 3; ++a) r.x0[a] = p.x0[a], r.angles[a] = p.angles[a];
      RotationFromAngles(p.angles, r.m);
      RotationDerivative(p.angles, r.d);
      KavrinOrEncode(r, bytes);
      out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    for (size_t k = 0; k < s.distances.size(); ++k) {
      const Distance& d = s.distances[k];
      KavrinOrRecord r;
      const int rec = firstDist + static_cast<int>(k);
      // With 6 photos the first distance has record 7 and the name "10006". It is left-aligned and
      // shorter than 12, so only its own length is copied.
      const std::string name = std::to_string(rec - 1 + 10000);
      std::memcpy(r.name, name.data(), std::min<size_t>(name.size(), 12));
      r.kind = kKavrinOrDistance;
      r.record = rec;
      r.resultIndex = -1;
      r.camera = static_cast<int16_t>(d.type);
      std::memcpy(r.end1, Name12(s.points[d.a].number).data(), 12);
      std::memcpy(r.end2, Name12(s.points[d.b].number).data(), 12);
      // If point parameter n owns the three unknowns 3n - 2 to 3n, this is the middle one: 2 for
      // the first point, 5 for the second.
      r.param1 = 3 * param[d.a] - 1;
      r.param2 = 3 * param[d.b] - 1;
      r.observed = d.observed;
      r.sigma = d.sigma;
      KavrinOrEncode(r, bytes);
      out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    if (!out) return false;
  }

  // "KAVRIN.PAR".
  std::vector<std::string> par = {
      Format("NBLD%10d          Number of Photos", layout.nbld),
      Format("NBPP%10d          Max Number of Photos per Point", layout.nbpp),
      Format("NOPP%10d          Max Number of Og per Point", layout.nopp),
      Format("BAND%10d          Bandwidth", layout.band),
      Format("NSAP%10d          Calibration Parameters", layout.nsap),
      Format("NPTP%10d          Number of Point Parameters", layout.nptp),
      "NWGP         7          Number of Weight Groups",
      "WGRP         1     1.0     0.0     0.0",
      "WGRP         2     0.0     1.0     0.0",
      "WGRP        12     1.0     1.0     0.0",
      "WGRP         3     0.0     0.0     1.0",
      "WGRP        13     1.0     0.0     1.0",
      "WGRP        23     0.0     1.0     1.0",
      "WGRP       123     1.0     1.0     1.0",
      "CTLT         1          Co-ordinate System Type",
      Format("MSSX%16.3f    Block Mass Center", layout.mss[0]),
      Format("MSSY%16.3f    Block Mass Center", layout.mss[1]),
      Format("MSSZ%16.3f    Block Mass Center", layout.mss[2]),
  };
  // These lines follow the same flag as the NSAP value, so the file never announces calibration
  // without its standard errors.
  if (layout.nsap) {
    par.push_back(Format("CALK%16.3f    Principal Distance Standard Error", s.job.calk));
    par.push_back(Format("CALH%16.3f    Principal Point Standard Error", s.job.calh));
    par.push_back(Format("CALR%16.3f    Radial Distortion Standard Error", s.job.calr));
    par.push_back(Format("CALA%16.3f    Affine Deformation Standard Error", -1.0));
    par.push_back(Format("CAMN%10d          Camera number", 1));
  }
  // The engine reads the mass centre as written, with three decimals.
  for (int a = 0; a < 3; ++a) layout.mss[a] = std::strtod(Format("%.3f", layout.mss[a]).c_str(), nullptr);

  const std::vector<std::string> jcp = {
      Format("MAXI %d", s.job.maxi),
      "SEBI " + JobReal(s.job.sebi),
      "SEOX " + JobReal(s.job.seo[0]),
      "SEOY " + JobReal(s.job.seo[1]),
      "SEOZ " + JobReal(s.job.seo[2]),
      "UUSC 1.",
      "UUNM m",
  };
  // The chain stops at the first failure, so later text files are then not written, though
  // "KAVRIN.OR" already exists.
  return WriteLines(dir + "/KAVRIN.IMS", ims, options.crlf) && WriteLines(dir + "/KAVRIN.GPS", gps, options.crlf) &&
         WriteLines(dir + "/KAVRIN.PAR", par, options.crlf) && WriteLines(dir + "/KAVRIN.JCP", jcp, options.crlf);
}

}  // namespace kavrin_test
