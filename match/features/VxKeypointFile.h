#pragma once
// The keypoint file (".autopt"): the byte layout shared by its writer, its
// readers and the diagnostic report. All numbers are little-endian.
//
//   offset  0  magic 0xBEBAEDFE, magic 0xCECAEFBE, version 10 (32-bit each)
//   offset 12  record counts of levels 0, 1 and 2 (signed 32-bit each)
//   offset 24  the records of level 0, then level 1, then level 2
//
// A record: magic 0xCECAEFBE, id (int32), colour (blue, green, red, fourth
// byte), x, y, scale, angle (doubles), n (16-bit), n descriptor bytes. A
// record with a full descriptor takes 174 bytes.

#include "match/features/KeypointN.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class VxFileBuff;

namespace VxKeypointFile {

constexpr std::uint32_t kMagic1 = 0xBEBAEDFEu;
constexpr std::uint32_t kMagic2 = 0xCECAEFBEu;
constexpr std::uint32_t kRecordMagic = 0xCECAEFBEu;
constexpr std::uint32_t kVersion = 10;
constexpr int kLevels = 3;
// Counts at or above these are refused (per level).
constexpr std::int32_t kCountLimit[kLevels] = {15000, 25000, 1500000};
constexpr std::size_t kHeaderBytes = 24;
// A record without descriptor; the descriptor follows with n bytes.
constexpr std::size_t kRecordFixedBytes = 46;
// The only descriptor lengths a file holds: none, or a full descriptor.
constexpr std::uint16_t kDescriptorLength = 128;

struct Header {
  std::uint32_t magic1 = 0;
  std::uint32_t magic2 = 0;
  std::uint32_t version = 0;
  std::int32_t counts[kLevels] = {};
  // All six words were in the file.
  bool complete = false;

  bool HasCurrentMagicAndVersion() const { return magic1 == kMagic1 && magic2 == kMagic2 && version == kVersion; }
  // Complete, with the current magics and version, and counts within limits.
  bool IsReadable() const { return complete && HasCurrentMagicAndVersion() && CountsWithinLimits(); }
  // Every count at least 0 and below its limit.
  bool CountsWithinLimits() const;
};

// The fields of one record.
struct Record {
  std::int32_t id = 0;
  VxBgra color;
  double x = 0.0;
  double y = 0.0;
  double scale = 0.0;
  double angle = 0.0;
  std::uint16_t n = 0;
  // The n descriptor bytes (valid until the next read), null for n = 0.
  const unsigned char* descriptor = nullptr;
};

enum class RecordStatus {
  Ok,
  WrongMagic,   // the record magic did not match; the cursor is after it
  WrongLength,  // n is neither 0 nor 128; the cursor is after n
  CutOff,       // the file ends inside the record
};

// A 32-bit word at the cursor, 0 when fewer than 4 bytes remain.
std::uint32_t ReadWord(VxFileBuff& file);
// The header words and counts at the cursor; fields the file does not hold
// stay 0.
Header ReadHeader(VxFileBuff& file);
// The same from the first bytes of a file (size of them available).
Header ParseHeader(const unsigned char* bytes, std::size_t size);
// One record at the cursor.
RecordStatus ReadRecord(VxFileBuff& file, Record& record);

// The header bytes with the three counts.
void AppendHeader(std::string& out, const std::int32_t counts[kLevels]);
// The bytes of one keypoint's record: descriptor elements as bytes, values
// outside 0..255 clamped. False (nothing appended) when the descriptor
// length is neither 0 nor 128.
bool AppendRecord(std::string& out, const KeypointN& keypoint);

}  // namespace VxKeypointFile
