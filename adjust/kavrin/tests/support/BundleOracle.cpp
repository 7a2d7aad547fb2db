/*
 * Recomputes the bundle adjustment from the engine's input files with Eigen, as a reference for
 * its numbers. Load reads the files and reduces photo and point coordinates by the block mass
 * centre, and it has to succeed before anything else is called. Iterate then has BuildNormal
 * gather the normal equations from the rows of ImageRows and GeodeticRow plus the weights, solves
 * them and reports the result. With apply set it adds the corrections to the stored values, so the
 * next call linearises at the improved state. Rows, weights and corrections must all number the
 * unknowns in the same order.
 */
#include "adjust/kavrin/tests/support/BundleOracle.h"

#include "adjust/kavrin/tests/support/SceneKit.h"

#include <Eigen/Dense>
#include <Eigen/Sparse>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_map>

namespace kavrin_test {

namespace {

// Appends to lines and returns false only if the file cannot be opened. Binary mode leaves a
// carriage return in place, and it is removed here, so both line endings give the same text.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return true;
}

// Columns from..to (1-based, inclusive) of a blank-padded line.
std::string Columns(const std::string& line, int from, int to) {
  // Short lines are padded first, since substr would throw if the field began beyond the end.
  // Columns 13 to 17 become substr(12, 5).
  std::string s = line.size() >= static_cast<size_t>(to) ? line : line + std::string(to - line.size(), ' ');
  return s.substr(from - 1, to - from + 1);
}

// A fixed-point field: blanks ignored; without a decimal point or exponent
// the digits carry `implied` decimals.
double Number(const std::string& field, int implied) {
  std::string t;
  for (char ch : field)
    if (ch != ' ' && ch != '\t') t += ch;
  if (t.empty()) return 0.0;
  const double v = std::strtod(t.c_str(), nullptr);
  // With 3 implied decimals the field 5 gives 0.005, while 5. stays 5.
  if (t.find_first_of(".eEdD") != std::string::npos) return v;
  return v * std::pow(10.0, -implied);
}

std::vector<std::string> Tokens(const std::string& line) {
  std::istringstream in(line);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// Builds the value byte by byte, lowest first, so neither the byte order of the machine nor
// alignment matters. The record fields start at offsets such as 26 and 58, which are not multiples
// of 8.
uint64_t Le(const unsigned char* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}
// The cast to int16_t restores the sign: the bytes FF FF give -1 and not 65535.
int32_t I16(const unsigned char* p) { return static_cast<int16_t>(static_cast<uint16_t>(Le(p, 2))); }
int32_t I32(const unsigned char* p) { return static_cast<int32_t>(static_cast<uint32_t>(Le(p, 4))); }
double F64(const unsigned char* p) {
  const uint64_t v = Le(p, 8);
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}

// Tells whether a weight or standard deviation takes effect. The comparison is made in single
// precision, so 0.0005 itself rounds to the limit and does not count as above it.
bool Above(double v) { return static_cast<float>(v) > 0.0005f; }

// Derivative of the rotation matrix with respect to the second angle. Most entries are taken from
// the matrix itself, so m must already belong to the angles in a.
void Derivative(const double m[9], const double a[3], double d[9]) {
  const double sk = std::sin(a[2]), ck = std::cos(a[2]);
  for (int j = 0; j < 3; ++j) {
    d[3 * j] = -ck * m[3 * j + 2];
    d[3 * j + 1] = sk * m[3 * j + 2];
  }
  d[2] = std::cos(a[1]);
  d[5] = std::sin(a[0]) * m[2];
  d[8] = -std::cos(a[0]) * m[2];
}

// Lets a caller store the text and return false in one statement. A null error is allowed.
bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

// Record numbers start at 1 and index the vector directly, which works because Load accepts photos
// only in unbroken order. Returns null for a number without a photo.
const BundleOracle::Photo* BundleOracle::FindPhoto(int record) const {
  if (record < 1 || record > static_cast<int>(photos_.size())) return nullptr;
  const Photo& p = photos_[record - 1];
  return p.record == record ? &p : nullptr;
}

int BundleOracle::FindPoint(const std::string& name) const {
  for (size_t i = 0; i < points_.size(); ++i)
    if (points_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Starts from an empty object, so a second call does not mix two blocks. After a failure the
// object holds whatever had been read up to that point and should not be used.
bool BundleOracle::Load(const std::string& dir, std::string* error) {
  *this = BundleOracle{};
  std::vector<std::string> jcp, par, gps, ims;
  if (!ReadLines(dir + "/KAVRIN.JCP", jcp)) return Fail(error, "no KAVRIN.JCP");
  if (!ReadLines(dir + "/KAVRIN.PAR", par)) return Fail(error, "no KAVRIN.PAR");
  if (!ReadLines(dir + "/KAVRIN.GPS", gps)) return Fail(error, "no KAVRIN.GPS");
  if (!ReadLines(dir + "/KAVRIN.IMS", ims)) return Fail(error, "no KAVRIN.IMS");

  for (const std::string& l : jcp) {
    const std::vector<std::string> t = Tokens(l);
    if (t.size() < 2) continue;
    if (t[0] == "SEBI") sebi_ = Number(t[1], 3);
    if (t[0] == "SEOX") seo_[0] = Number(t[1], 3);
    if (t[0] == "SEOY") seo_[1] = Number(t[1], 3);
    if (t[0] == "SEOZ") seo_[2] = Number(t[1], 3);
  }
  int groups = 0;
  for (const std::string& l : par) {
    const std::vector<std::string> t = Tokens(l);
    if (t.size() < 2) continue;
    const std::string& k = t[0];
    if (k == "NBLD") nbld_ = std::atoi(t[1].c_str());
    if (k == "NSAP") nsap_ = std::atoi(t[1].c_str());
    if (k == "MSSX") mss_[0] = Number(t[1], 3);
    if (k == "MSSY") mss_[1] = Number(t[1], 3);
    if (k == "MSSZ") mss_[2] = Number(t[1], 3);
    if (k == "CALK") calk_ = Number(t[1], 3);
    if (k == "CALH") calh_ = Number(t[1], 3);
    if (k == "CALR") calr_ = Number(t[1], 3);
    // The position of a WGRP line gives its group number, and lines beyond the sixteenth are
    // ignored. Each needs a code and three factors, one per axis.
    if (k == "WGRP" && t.size() >= 5 && groups < 16) {
      wgCode_[groups] = std::atoi(t[1].c_str());
      for (int a = 0; a < 3; ++a) wgF_[groups][a] = Number(t[2 + a], 3);
      ++groups;
    }
  }
  // Each calibration value has three ranges. At -0.5 or below the parameter is off; above that it
  // is an unknown, and BuildNormal adds a weight only if it exceeds 0.0005. So -1 means off, 0
  // means free and 0.01 means weighted.
  if (nsap_ > 0) {
    onK_ = calk_ > -0.5;
    onH_ = calh_ > -0.5;
    onR_ = calr_ > -0.5;
  } else {
    calk_ = calh_ = calr_ = -1.0;
  }
  // Counts columns, not switches: the second and third parameters take two unknowns each, which
  // gives 5 with everything on.
  ncal_ = (onK_ ? 1 : 0) + (onH_ ? 2 : 0) + (onR_ ? 2 : 0);

  // Photo and distance records.
  std::ifstream orf(dir + "/KAVRIN.OR", std::ios::binary);
  if (!orf) return Fail(error, "no KAVRIN.OR");
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(orf)), std::istreambuf_iterator<char>());
  // The file consists of fixed records of 234 bytes without separators, so any remainder means
  // that it is cut off or of another kind.
  if (bytes.size() % 234 != 0) return Fail(error, "KAVRIN.OR size");
  std::vector<Dist> distRecords;
  bool haveCal = false;
  for (size_t off = 0; off < bytes.size(); off += 234) {
    const unsigned char* r = bytes.data() + off;
    const int kind = I16(r + 12);
    if (kind == 1) {
      Photo p;
      p.name.assign(reinterpret_cast<const char*>(r), 12);
      p.record = I32(r + 14);
      p.cal = p.name.compare(0, 3, "Cal") == 0;
      p.r0 = F64(r + 26);
      p.c = F64(r + 34);
      for (int a = 0; a < 3; ++a) p.x0[a] = F64(r + 42 + 8 * a) - 0.0;
      for (int i = 0; i < 9; ++i) p.m[i] = F64(r + 90 + 8 * i);
      const double* m = p.m;
      // Recovers the three angles from the matrix. The second one uses the first, because
      // cos(a0)*m[8] - sin(a0)*m[5] is the cosine of the second angle, and so it has to come last.
      p.angles[0] = std::atan2(-m[5], m[8]);
      p.angles[2] = std::atan2(-m[1], m[0]);
      p.angles[1] = std::atan2(m[2], std::cos(p.angles[0]) * m[8] - std::sin(p.angles[0]) * m[5]);
      Derivative(p.m, p.angles, p.d);
      // The first calibration photo supplies the starting values that all such photos share.
      if (p.cal && !haveCal) {
        haveCal = true;
        c_ = p.c;
        r0_ = p.r0;
      }
      // FindPhoto and the numbering of the unknowns both rely on photo n standing at index n - 1.
      if (p.record != static_cast<int>(photos_.size()) + 1) return Fail(error, "photo record order");
      photos_.push_back(p);
    } else if (kind == 2) {
      Dist d;
      d.record = I32(r + 14);
      d.type = I16(r + 24);
      d.observed = F64(r + 58);
      d.sigma = F64(r + 66);
      distRecords.push_back(d);
    }
  }
  for (Photo& p : photos_)
    for (int a = 0; a < 3; ++a) p.x0[a] -= mss_[a];

  for (const std::string& l : gps) {
    if (l.empty()) continue;
    Point p;
    // The name keeps its trailing blanks. Lookups compare all 12 columns, so names from KAVRIN.IMS
    // are cut in the same way.
    p.name = Columns(l, 1, 12);
    // Bit 512 marks a border point and is removed from the code: 515 gives a border point with
    // code 3.
    const int code = static_cast<int>(Number(Columns(l, 13, 17), 0));
    p.border = (code & 512) != 0;
    p.code = code - (code & 512);
    // The first group with the same code wins, and a code of 0 ends the list. Groups are numbered
    // from 1, as a group above 0 is what marks a weighted point later.
    for (int g = 0; g < 16 && wgCode_[g] != 0; ++g)
      if (wgCode_[g] == p.code) {
        p.group = g + 1;
        break;
      }
    // The three coordinates stand in columns 18 to 32, 33 to 47 and 48 to 62.
    for (int a = 0; a < 3; ++a) p.xyz[a] = Number(Columns(l, 18 + 15 * a, 32 + 15 * a), 3) - mss_[a];
    points_.push_back(p);
  }

  // Image observations, then the geodetic section. Names are looked up in
  // an index (the first point of a name, as FindPoint finds it).
  std::unordered_map<std::string, int> index;
  for (size_t k = 0; k < points_.size(); ++k) index.emplace(points_[k].name, static_cast<int>(k));
  auto find = [&](const std::string& name) {
    const auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
  };
  size_t i = 0;
  for (; i < ims.size(); ++i) {
    const std::string name = Columns(ims[i], 1, 12);
    // The heading of the second section, as far as it fits into the 12 name columns. The index
    // stays on this line for the loop below.
    if (name == "[GeodeticObs") break;
    const int pi = find(name);
    if (pi < 0) return Fail(error, "IMS point not in GPS: " + name);
    Obs o;
    o.record = static_cast<int>(Number(Columns(ims[i], 13, 17), 0));
    o.x = Number(Columns(ims[i], 18, 27), 4);
    o.y = Number(Columns(ims[i], 28, 37), 4);
    // A point seen in a photo that is not loaded becomes a border point. The observation is kept,
    // but BuildNormal passes over it.
    if (!FindPhoto(o.record)) points_[pi].border = true;
    points_[pi].obs.push_back(o);
  }
  // Steps over the heading and takes two lines per distance, one for each end. Without a heading
  // the index is already past the last line and nothing is read; a single line left at the end is
  // ignored.
  for (++i; i + 1 < ims.size(); i += 2) {
    const int rec = static_cast<int>(Number(Columns(ims[i], 13, 17), 0));
    Dist d;
    for (const Dist& r : distRecords)
      if (r.record == rec) d = r;
    if (d.record != rec) return Fail(error, "distance record missing");
    d.a = find(Columns(ims[i], 1, 12));
    d.b = find(Columns(ims[i + 1], 1, 12));
    if (d.a < 0 || d.b < 0) return Fail(error, "distance end not in GPS");
    dists_.push_back(d);
  }
  return true;
}

// Fills the two observation equations of one image point. Columns 0 to 2 belong to the photo's
// angles, 3 to 5 to its position, 6 is observed minus computed, 7 to 9 belong to the point and
// those from 10 on to the calibration.
bool BundleOracle::ImageRows(int point, int k, OracleRow& rx, OracleRow& ry) const {
  rx = OracleRow{};
  ry = OracleRow{};
  const Point& pt = points_[point];
  const Obs& o = pt.obs[k];
  const Photo* ph = FindPhoto(o.record);
  // The rows stay at their initial values here. Only a number above the last photo is accepted as
  // an outside photo; zero or less gives false.
  if (!ph) return o.record > static_cast<int>(photos_.size());
  const double* m = ph->m;
  const double* dm = ph->d;
  const double d[3] = {pt.xyz[0] - ph->x0[0], pt.xyz[1] - ph->x0[1], pt.xyz[2] - ph->x0[2]};
  // Multiplies by the transposed matrix, which turns a difference in object space into the camera
  // system.
  auto mul = [](const double* a, const double* v, double* out) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] * v[0] + a[3 + i] * v[1] + a[6 + i] * v[2];
  };
  double u[3], w[3], q[3];
  mul(m, d, u);
  // Derivative for the first angle: it equals the same transposed rotation applied to the vector
  // (0, d2, -d1), so no separate matrix is needed.
  const double dw[3] = {0.0, d[2], -d[1]};
  mul(m, dw, w);
  mul(dm, d, q);
  const double n = u[2];

  double dx = 0.0, dy = 0.0, xb = 0.0, yb = 0.0, rr = 0.0, r0 = r0_;
  const bool cal = ph->cal && ncal_ > 0;
  double c = ph->c;
  // Photos outside the calibration keep their own c and get no image corrections. Calibration
  // photos take the shared values, which Iterate improves.
  if (ph->cal) {
    r0 = ph->r0;
    if (onK_) c = c_;
    xb = o.x - xh_;
    yb = o.y - yh_;
    rr = xb * xb + yb * yb;
    const double r02 = r0 * r0;
    // Subtracting the powers of r0 makes the radial correction vanish at radius r0.
    const double radial = k1_ * (rr - r02) + k2_ * (rr * rr - r02 * r02);
    dx = xh_ + xb * radial;
    dy = yh_ + yb * radial;
  }
  const double xc = dx - c * u[0] / n;
  const double yc = dy - c * u[1] / n;

  // Where there is no image correction, xc equals -c*u[0]/n and this is its quotient rule. The w
  // terms come from the first angle and the q terms below from the second.
  rx.col[0] = -(c * w[0] + xc * w[2]) / n;
  ry.col[0] = -(c * w[1] + yc * w[2]) / n;
  rx.col[1] = -(c * q[0] + xc * q[2]) / n;
  ry.col[1] = -(c * q[1] + yc * q[2]) / n;
  // The third angle turns the image about its own axis, which exchanges the coordinates with one
  // change of sign.
  rx.col[2] = yc;
  ry.col[2] = -xc;
  for (int j = 0; j < 3; ++j) {
    rx.col[3 + j] = (c * m[3 * j] + xc * m[3 * j + 2]) / n;
    ry.col[3 + j] = (c * m[3 * j + 1] + yc * m[3 * j + 2]) / n;
    // Only the difference between point and camera enters, so moving the point acts like moving
    // the camera the other way.
    rx.col[7 + j] = -rx.col[3 + j];
    ry.col[7 + j] = -ry.col[3 + j];
  }
  rx.col[6] = o.x - xc;
  ry.col[6] = o.y - yc;
  if (cal) {
    // Columns are handed out only to parameters that are switched on. With the first one off, the
    // next pair takes 10 and 11 and the last pair 12 and 13. BuildNormal and Iterate count in the
    // same order.
    int col = 10;
    const double r02 = r0 * r0;
    if (onK_) {
      rx.col[col] = -u[0] / n;
      ry.col[col] = -u[1] / n;
      ++col;
    }
    if (onH_) {
      rx.col[col] = 1.0;
      ry.col[col + 1] = 1.0;
      col += 2;
    }
    if (onR_) {
      rx.col[col] = xb * (rr - r02);
      ry.col[col] = yb * (rr - r02);
      rx.col[col + 1] = xb * (rr * rr - r02 * r02);
      ry.col[col + 1] = yb * (rr * rr - r02 * r02);
    }
  }
  return true;
}

// Gives the weighted row of one distance. The three factors in g apply to end b, and end a takes
// them with the opposite sign; wl is the weighted observed minus computed value.
bool BundleOracle::GeodeticRow(int j, double g[3], double& wl) const {
  const Dist& dd = dists_[j];
  const double* pa = points_[dd.a].xyz;
  const double* pb = points_[dd.b].xyz;
  double d[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
  double s;
  // Type 123 is the distance in space. The other branch uses type - 1 as an axis and takes the
  // signed coordinate difference from a to b along it.
  if (dd.type == 123) {
    s = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  } else {
    const int ax = dd.type - 1;
    for (int a = 0; a < 3; ++a)
      if (a != ax) d[a] = 0.0;
    s = d[ax];
  }
  // Scales the row to the accuracy of an image observation: sebi_ of 0.004 and a sigma of 0.002
  // give a factor of 2.
  const double w = sebi_ / dd.sigma;
  wl = w * (dd.observed - s);
  // A spatial distance close to zero has no direction, so it is refused. Along one axis the factor
  // is w at any length, and the last branch sets it without the division.
  if (std::fabs(s) >= 1e-6) {
    for (int a = 0; a < 3; ++a) g[a] = w * d[a] / s;
  } else if (dd.type == 123) {
    return false;
  } else {
    for (int a = 0; a < 3; ++a) g[a] = a == dd.type - 1 ? w : 0.0;
  }
  return true;
}

// Gathers the matrix as single contributions; the same position may occur many times, and the
// entries are summed later. The sums in rep are added to, so the caller passes a new report.
void BundleOracle::BuildNormal(NormalEquations& ne, OracleReport& rep) const {
  const int n = UnknownCount();
  ne = NormalEquations{};
  ne.rhs.assign(static_cast<size_t>(n), 0.0);
  auto nm = [&](int i, int j, double v) {
    ne.row.push_back(i);
    ne.col.push_back(j);
    ne.value.push_back(v);
  };
  std::vector<double>& b = ne.rhs;
  rep.ncal = ncal_;
  rep.nbld = nbld_;

  std::vector<int> idx;
  std::vector<double> val;
  // Adds one equation: its products with itself go to the matrix, and those with the reduced
  // observation l to the right side. Both triangles are filled.
  auto add = [&](double l) {
    for (size_t i = 0; i < idx.size(); ++i) {
      b[static_cast<size_t>(idx[i])] += val[i] * l;
      for (size_t j = 0; j < idx.size(); ++j) nm(idx[i], idx[j], val[i] * val[j]);
    }
  };
  for (size_t i = 0; i < points_.size(); ++i) {
    const Point& pt = points_[i];
    for (size_t k = 0; k < pt.obs.size(); ++k) {
      const Photo* ph = FindPhoto(pt.obs[k].record);
      if (!ph) continue;
      OracleRow rows[2];
      ImageRows(static_cast<int>(i), static_cast<int>(k), rows[0], rows[1]);
      for (const OracleRow& r : rows) {
        idx.clear();
        val.clear();
        for (int j = 0; j < 6; ++j) idx.push_back(PhotoUnknown(ph->record) + j), val.push_back(r.col[j]);
        for (int j = 0; j < 3; ++j) idx.push_back(PointUnknown(static_cast<int>(i)) + j), val.push_back(r.col[7 + j]);
        if (ph->cal)
          for (int j = 0; j < ncal_; ++j) idx.push_back(CalibUnknown(j)), val.push_back(r.col[10 + j]);
        add(r.col[6]);
        rep.ll += r.col[6] * r.col[6];
        rep.llImage += r.col[6] * r.col[6];
      }
      rep.imageCount += 2;
    }
    if (pt.group > 0) {
      for (int a = 0; a < 3; ++a) {
        const double f = wgF_[pt.group - 1][a];
        const double ratio = sebi_ / seo_[a];
        // Holds the coordinate near its current value, so there is no entry on the right side.
        // With sebi_ 0.003, seo_ 0.03 and factor 1 the weight is 0.01.
        nm(PointUnknown(static_cast<int>(i)) + a, PointUnknown(static_cast<int>(i)) + a, ratio * ratio * f);
        if (Above(f)) ++rep.controlCount;
      }
    }
    rep.pointUnknowns += 3;
  }
  if (nsap_ > 0) {
    int k = 0;
    if (onK_) {
      if (Above(calk_)) nm(CalibUnknown(k), CalibUnknown(k), std::pow(sebi_ / calk_, 2)), rep.calibCount += 1;
      // Advances even without a weight, because the parameter still owns its column.
      ++k;
    }
    if (onH_) {
      if (Above(calh_)) {
        const double p = std::pow(sebi_ / calh_, 2);
        nm(CalibUnknown(k), CalibUnknown(k), p);
        nm(CalibUnknown(k + 1), CalibUnknown(k + 1), p);
        rep.calibCount += 2;
      }
      k += 2;
    }
    if (onR_ && Above(calr_)) {
      // The constants are single-precision values widened to double. Writing 0.265 directly would
      // change the weight in its last digits.
      const double a1 = static_cast<double>(0.265f) * std::pow(r0_, 3) * sebi_ / calr_;
      const double a2 = static_cast<double>(0.331f) * std::pow(r0_, 5) * sebi_ / calr_;
      nm(CalibUnknown(k), CalibUnknown(k), a1 * a1);
      nm(CalibUnknown(k + 1), CalibUnknown(k + 1), a2 * a2);
      rep.calibCount += 2;
    }
  }
  for (size_t j = 0; j < dists_.size(); ++j) {
    const Dist& dd = dists_[j];
    double g[3], wl;
    if (!GeodeticRow(static_cast<int>(j), g, wl)) continue;
    idx.clear();
    val.clear();
    for (int a = 0; a < 3; ++a) {
      idx.push_back(PointUnknown(dd.a) + a), val.push_back(-g[a]);
      idx.push_back(PointUnknown(dd.b) + a), val.push_back(g[a]);
    }
    add(wl);
    rep.ll += wl * wl;
  }
}

OracleReport BundleOracle::Iterate(bool apply, bool keepNormal) {
  OracleReport rep;
  const int n = UnknownCount();
  // The normal matrix is sparse (points couple only with their photos), so it
  // is gathered as triplets and solved by a sparse Cholesky factorisation.
  NormalEquations ne;
  BuildNormal(ne, rep);
  std::vector<Eigen::Triplet<double>> triplets;
  triplets.reserve(ne.value.size());
  for (size_t i = 0; i < ne.value.size(); ++i) triplets.emplace_back(ne.row[i], ne.col[i], ne.value[i]);
  const Eigen::Map<const Eigen::VectorXd> b(ne.rhs.data(), n);

  // Observations minus unknowns. With 10 points in each of 4 photos, no control and no calibration
  // this is 80 - 30 - 24 = 26.
  rep.f = static_cast<int>(rep.imageCount + rep.controlCount + rep.calibCount - rep.pointUnknowns - ncal_ - 6 * nbld_);
  Eigen::SparseMatrix<double> sparse(n, n);
  // Sums contributions to the same position, which BuildNormal depends on.
  sparse.setFromTriplets(triplets.begin(), triplets.end());
  if (keepNormal) {
    // Needs n * n doubles, so it is built only on request. The matrix is symmetric, so row or
    // column order makes no difference to the reader.
    const Eigen::MatrixXd dense(sparse);
    rep.normal.assign(dense.data(), dense.data() + static_cast<size_t>(n) * n);
  }
  Eigen::SimplicialLLT<Eigen::SparseMatrix<double>, Eigen::Lower, Eigen::AMDOrdering<int>> llt(sparse);
  // The factorisation needs a positive definite matrix. Otherwise the report goes back without
  // corrections and the stored values stay as they are.
  if (llt.info() != Eigen::Success) return rep;
  const Eigen::VectorXd x = llt.solve(b);
  rep.solved = x.allFinite();
  // Gives the weighted sum of squared residuals without computing the residuals themselves. With
  // data free of noise, rounding can push it to zero or below, so the next line tests the sign
  // before taking the root.
  rep.vv = rep.ll - b.dot(x);
  rep.sigma0 = rep.vv > 0 && rep.f > 0 ? std::sqrt(rep.vv / rep.f) : 0.0;
  rep.ml = rep.f > 0 ? std::sqrt(rep.llImage / rep.f) : 0.0;
  rep.corrections.assign(x.data(), x.data() + n);
  if (!apply || !rep.solved) return rep;

  for (Photo& p : photos_) {
    const int u0 = PhotoUnknown(p.record);
    for (int a = 0; a < 3; ++a) {
      p.angles[a] += x(u0 + a);
      p.x0[a] += x(u0 + 3 + a);
    }
    RotationFromAngles(p.angles, p.m);
    // Has to follow the new rotation matrix, from which it takes its entries.
    Derivative(p.m, p.angles, p.d);
  }
  for (size_t i = 0; i < points_.size(); ++i) {
    Point& p = points_[i];
    for (int a = 0; a < 3; ++a) {
      // A coordinate with an effective control weight keeps its input value, even though the
      // solution holds a correction for it.
      if (p.group > 0 && Above(wgF_[p.group - 1][a])) continue;
      p.xyz[a] += x(PointUnknown(static_cast<int>(i)) + a);
    }
  }
  int k = 0;
  // Consumes the corrections in the column order used by ImageRows. The comma operators below make
  // sure that k advances from left to right.
  if (onK_) c_ += x(CalibUnknown(k++));
  if (onH_) xh_ += x(CalibUnknown(k++)), yh_ += x(CalibUnknown(k++));
  if (onR_) k1_ += x(CalibUnknown(k++)), k2_ += x(CalibUnknown(k++));
  return rep;
}

}  // namespace kavrin_test
