#pragma once
// The 234-byte photo and distance record of "KAVRIN.OR" and "KAVRIN.ORU".
//
// The files are direct-access: record n sits at byte offset (n - 1) * 234.
// The record is read and written field by field, little-endian, unaligned,
// without padding; bytes that no field of the record's kind covers are zero.
// The input writer and the bundle engine share this codec.

#include <cstdint>

inline constexpr int kKavrinOrRecordSize = 234;

// Record kinds.
inline constexpr int16_t kKavrinOrPhoto = 1;
inline constexpr int16_t kKavrinOrDistance = 2;

struct KavrinOrRecord {
  // Bytes 0-11: photo name ("Cal" in the first three characters for a photo
  // of the camera being calibrated) or the distance's name ("10012"). Twelve
  // raw bytes, which may include zero bytes; name[12] is always 0.
  char name[13] = {};
  int16_t kind = 0;         // 12: 1 photo, 2 distance
  int32_t record = 0;       // 14: record number
  int32_t resultIndex = 0;  // 18: -1 from the writer; result-file index later
  int16_t updateMark = 0;   // 22: 0 from the writer; engine update stamp
  int16_t camera = 0;       // 24: photo: camera index (1); distance: type

  // Photo fields (kind 1; every kind other than 2 uses this layout).
  double r0 = 0.0;        // 26: radius of zero radial distortion
  double c = 0.0;         // 34: principal distance
  double x0[3] = {};      // 42, 50, 58: projection centre
  double angles[3] = {};  // 66, 74, 82: radians
  double m[9] = {};       // 90: rotation matrix, column by column
  double d[9] = {};       // 162: derivative of m by the second angle

  // Distance fields (kind 2).
  char end1[13] = {};     // 26: first end point name (12 bytes)
  char end2[13] = {};     // 38: second end point name (12 bytes)
  int32_t param1 = 0;     // 50: 3 * k1 - 1
  int32_t param2 = 0;     // 54: 3 * k2 - 1
  double observed = 0.0;  // 58: observed value
  double sigma = 0.0;     // 66: standard deviation
};

// Writes the record into 234 bytes: zeroes them, then sets the fields of the
// record's kind (distance layout for kind 2, photo layout otherwise).
void KavrinOrEncode(const KavrinOrRecord& rec, unsigned char out[kKavrinOrRecordSize]);

// Reads 234 bytes into a record. Fields of the other layout come back zero.
void KavrinOrDecode(const unsigned char in[kKavrinOrRecordSize], KavrinOrRecord& rec);
