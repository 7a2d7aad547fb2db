/*
 * Produces engine input sets from values a test types in. The line and record helpers fill the
 * vectors of a HandMadeSet, and Write turns these into the binary record file and four text files
 * in one directory. Sizes such as nbld are written as set and not counted from the records, so a
 * test that adds records has to adjust them itself.
 */
#include "adjust/kavrin/tests/support/HandMadeSet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "adjust/kavrin/tests/support/InputFiles.h"
#include "adjust/kavrin/tests/support/SceneKit.h"

namespace kavrin_test {

// Fixed columns of 12, 5, 10 and 10 characters, 37 in all. Coordinates are rounded to four
// decimals, so an expected value has to be computed from the rounded number.
std::string ImsLine(int name, int record, double x, double y) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%12d%5d%10.4f%10.4f", name, record, x, y);
  return buf;
}

// Keeps the column widths of ImsLine: the text fills the 12 name characters exactly, followed by 1
// and two zero coordinates.
std::string ImsMarker() { return "[GeodeticObs    1    0.0000    0.0000"; }

std::string GpsLine(int name, int code, double x, double y, double z) {
  char buf[100];
  std::snprintf(buf, sizeof buf, "%12d%5d%15.4f%15.4f%15.4f", name, code, x, y, z);
  return buf;
}

KavrinOrRecord PhotoRecord(int record, const std::string& name12, double c) {
  KavrinOrRecord r;
  // Copies at most 12 characters; a shorter name leaves the rest of the field as the record
  // initialises it.
  std::memcpy(r.name, name12.data(), std::min<size_t>(12, name12.size()));
  r.kind = kKavrinOrPhoto;
  r.record = record;
  r.resultIndex = -1;
  r.camera = 1;
  r.r0 = 14.0;
  r.c = c;
  // The default mass centre of HandMadeSet plus an offset of (10 * record, 5, 100). Record 2 lies
  // at (1020.5, 2005.25, 89.875), which reduces to (20, 5, 100). With another mss the reduced
  // values differ.
  r.x0[0] = 1000.5 + 10.0 * record;
  r.x0[1] = 2000.25 + 5.0;
  r.x0[2] = -10.125 + 100.0;
  r.angles[0] = 0.01 * record;
  r.angles[1] = -0.02;
  r.angles[2] = 0.03;
  // The matrix and its derivatives are stored beside the angles, so a test that changes the angles
  // afterwards must recompute both.
  RotationFromAngles(r.angles, r.m);
  RotationDerivative(r.angles, r.d);
  return r;
}

KavrinOrRecord DistanceRecord(int record, int a, int b, int type, double observed, double sigma) {
  KavrinOrRecord r;
  // The name follows from the record number: record 4 is called "10003".
  const std::string name = std::to_string(record - 1 + 10000);
  std::memcpy(r.name, name.data(), name.size());
  r.kind = kKavrinOrDistance;
  r.record = record;
  r.resultIndex = -1;
  // In a distance record the camera field carries the distance type.
  r.camera = static_cast<int16_t>(type);
  std::memcpy(r.end1, Name12(a).data(), 12);
  std::memcpy(r.end2, Name12(b).data(), 12);
  r.param1 = 2;
  r.param2 = 5;
  r.observed = observed;
  r.sigma = sigma;
  return r;
}

bool HandMadeSet::Write(const std::string& dir) const {
  std::ofstream out(dir + "/KAVRIN.OR", std::ios::binary | std::ios::trunc);
  unsigned char bytes[kKavrinOrRecordSize];
  for (const KavrinOrRecord& r : records) {
    KavrinOrEncode(r, bytes);
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  out << orTail;
  out.close();
  char buf[120];
  std::vector<std::string> par;
  // One buffer serves all lines, as push_back stores a copy. The conversion in fmt must match the
  // type of v: %d for the integer sizes, %f for the doubles.
  auto add = [&](const char* fmt, auto v) {
    std::snprintf(buf, sizeof buf, fmt, v);
    par.push_back(buf);
  };
  add("NBLD%10d          Number of Photos", nbld);
  add("NBPP%10d          Max Number of Photos per Point", nbpp);
  add("NOPP%10d          Max Number of Og per Point", nopp);
  add("BAND%10d          Bandwidth", band);
  add("NSAP%10d          Calibration Parameters", nsap);
  add("NPTP%10d          Number of Point Parameters", nptp);
  // NWGP must equal the number of WGRP lines after it. The digits of a group code name the axes
  // that get 1.0, so 13 has 1.0, 0.0, 1.0.
  par.insert(par.end(), {"NWGP         7          Number of Weight Groups", "WGRP         1     1.0     0.0     0.0",
                         "WGRP         2     0.0     1.0     0.0", "WGRP        12     1.0     1.0     0.0",
                         "WGRP         3     0.0     0.0     1.0", "WGRP        13     1.0     0.0     1.0",
                         "WGRP        23     0.0     1.0     1.0", "WGRP       123     1.0     1.0     1.0",
                         "CTLT         1          Co-ordinate System Type"});
  // Three decimals are kept, which holds the default centre exactly; a finer mss would reach the
  // engine rounded.
  add("MSSX%16.3f    Block Mass Center", mss[0]);
  add("MSSY%16.3f    Block Mass Center", mss[1]);
  add("MSSZ%16.3f    Block Mass Center", mss[2]);
  if (nsap > 0) {
    add("CALK%16.3f    Principal Distance Standard Error", calk);
    add("CALH%16.3f    Principal Point Standard Error", calh);
    add("CALR%16.3f    Radial Distortion Standard Error", calr);
    add("CALA%16.3f    Affine Deformation Standard Error", -1.0);
    add("CAMN%10d          Camera number", 1);
  }
  const std::vector<std::string> jcp = {"MAXI 5",    "SEBI 0.005", "SEOX 0.05", "SEOY 0.05",
                                        "SEOZ 0.05", "UUSC 1.",    "UUNM m"};
  // The stream was closed above, so its state also covers a failed final flush. The first failure
  // ends the chain, and the text files after it are not written.
  return static_cast<bool>(out) && WriteLines(dir + "/KAVRIN.IMS", ims, crlf) &&
         WriteLines(dir + "/KAVRIN.GPS", gps, crlf) && WriteLines(dir + "/KAVRIN.PAR", par, crlf) &&
         WriteLines(dir + "/KAVRIN.JCP", jcp, crlf);
}

}  // namespace kavrin_test
