/*
 * Turns the engine's fixed-width text and fixed-size binary records back into plain structs, so
 * that tests can compare single values. The text readers split a file with Lines and cut each line
 * by column, while ReadOr steps through the bytes and decodes numbers with Le and F64. Names keep
 * all 12 characters with their padding, so they compare directly with the result of Name12.
 */
#pragma once
// The engine's input files read back for the tests of what the computation
// library writes: the lines of "KAVRIN.IMS" and "KAVRIN.GPS", the records of
// "KAVRIN.OR", and the 12-character names.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "adjust/ksetup/VexaKavrinSetup.h"
#include "adjust/ksetup/tests/EndToEndKit.h"

namespace orient_test {

using ksetup_test::EngineTestDir;

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An image observation line of "KAVRIN.IMS" ("%12s%5d%10.4f%10.4f").
struct ImsLine {
  std::string point;
  int record = 0;
  double x = 0.0, y = 0.0;
};

inline std::vector<ImsLine> ReadIms(const EngineTestDir& dir) {
  std::vector<ImsLine> out;
  for (const std::string& l : Lines(dir.Read("KAVRIN.IMS"))) {
    // 37 is 12 + 5 + 10 + 10, so the cuts below stay inside the line; the first shorter line ends
    // the reading.
    if (l.size() < 37 || l[0] == '[') break;  // the geodetic observations follow
    out.push_back(ImsLine{l.substr(0, 12), std::atoi(l.substr(12, 5).c_str()),
                          std::strtod(l.substr(17, 10).c_str(), nullptr),
                          std::strtod(l.substr(27, 10).c_str(), nullptr)});
  }
  return out;
}

// A point line of "KAVRIN.GPS" ("%12s%5d%15.4f%15.4f%15.4f").
struct GpsLine {
  std::string point;
  int code = 0;
  double xyz[3] = {};
};

inline std::vector<GpsLine> ReadGps(const EngineTestDir& dir) {
  std::vector<GpsLine> out;
  for (const std::string& l : Lines(dir.Read("KAVRIN.GPS"))) {
    GpsLine g;
    g.point = l.substr(0, 12);
    g.code = std::atoi(l.substr(12, 5).c_str());
    // The coordinates start at columns 17, 32 and 47; substr throws on a line that ends before its
    // start column.
    for (int a = 0; a < 3; ++a) g.xyz[a] = std::strtod(l.substr(17 + 15 * a, 15).c_str(), nullptr);
    out.push_back(g);
  }
  return out;
}

// A record of "KAVRIN.OR" (234 bytes, little-endian).
struct OrRecord {
  std::string name;
  int kind = 0;  // 1 photo, 2 distance
  int record = 0;
  double r0 = 0.0, c = 0.0, x0[3] = {}, angles[3] = {};  // photos
  int type = 0;                                          // distances
  std::string end1, end2;
  double value = 0.0, sigma = 0.0;
};

// Goes from the highest byte down: bytes 34 12 (hex) give 0x1234. The unsigned char cast prevents
// sign extension, and at + n must not exceed the size of b.
inline uint64_t Le(const std::string& b, size_t at, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

inline double F64(const std::string& b, size_t at) {
  const uint64_t u = Le(b, at, 8);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

inline std::vector<OrRecord> ReadOr(const EngineTestDir& dir) {
  const std::string bytes = dir.Read("KAVRIN.OR");
  std::vector<OrRecord> out;
  // An incomplete record at the end is ignored: 500 bytes give two records.
  for (size_t at = 0; at + 234 <= bytes.size(); at += 234) {
    OrRecord r;
    r.name = bytes.substr(at, 12);
    // Le does not extend the sign; the narrowing cast does, so 0xFFFF becomes -1.
    r.kind = static_cast<int16_t>(Le(bytes, at + 12, 2));
    r.record = static_cast<int32_t>(Le(bytes, at + 14, 4));
    // The kind decides the layout: bytes 58 and 66 hold x0[2] and angles[0] here, but value and
    // sigma below.
    if (r.kind == 1) {
      r.r0 = F64(bytes, at + 26);
      r.c = F64(bytes, at + 34);
      for (int a = 0; a < 3; ++a) {
        r.x0[a] = F64(bytes, at + 42 + 8 * a);
        r.angles[a] = F64(bytes, at + 66 + 8 * a);
      }
    } else {
      r.type = static_cast<int16_t>(Le(bytes, at + 24, 2));
      r.end1 = bytes.substr(at + 26, 12);
      r.end2 = bytes.substr(at + 38, 12);
      r.value = F64(bytes, at + 58);
      r.sigma = F64(bytes, at + 66);
    }
    out.push_back(r);
  }
  return out;
}

inline std::string Name12(unsigned int number) {
  char name[13];
  KavrinNumberName(static_cast<int>(number), name);
  return name;
}

}  // namespace orient_test
