#pragma once
// Small hand-made engine input sets for reader and equation tests: lines of
// "KAVRIN.IMS" and "KAVRIN.GPS" as typed, records of "KAVRIN.OR", and the
// keyword files from a few sizes.

#include <cstdint>
#include <string>
#include <vector>

#include "adjust/common/KavrinOrRecord.h"

namespace kavrin_test {

struct HandMadeSet {
  std::vector<std::string> ims;
  std::vector<std::string> gps;
  std::vector<KavrinOrRecord> records;
  std::string orTail;  // raw bytes after the records
  std::int32_t nbld = 3, nbpp = 2, nopp = 2, band = 18, nsap = 0, nptp = 0;
  double calk = -1.0, calh = -1.0, calr = -1.0;
  double mss[3] = {1000.5, 2000.25, -10.125};
  bool crlf = true;

  bool Write(const std::string& dir) const;
};

// "%12s%5d%10.4f%10.4f" and "%12s%5d%15.4f%15.4f%15.4f".
std::string ImsLine(int name, int record, double x, double y);
std::string ImsMarker();
std::string GpsLine(int name, int code, double x, double y, double z);

// A photo record: identity-like rotation with small angles, centre (10·record, 5, 100).
KavrinOrRecord PhotoRecord(int record, const std::string& name12, double c = 50.0);
// A distance record between two named points.
KavrinOrRecord DistanceRecord(int record, int a, int b, int type, double observed, double sigma);

}  // namespace kavrin_test
