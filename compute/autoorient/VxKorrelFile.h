#pragma once
// Reading the parts of a pair cache file (".korrel", layout in
// VxOrientAutoKorrelPair.h): the header with its counts, checked against
// the file's size, and the 25-byte match records.

#include "compute/autoorient/VxMappedFileReader.h"

#include <cstdint>

struct VxKorrelFileHeader {
  std::uint32_t magic = 0;
  std::uint32_t version = 0;
  bool versionRead = false;
  // The levels the file holds: 3 for versions 2 and 3, else 2.
  int levels = 0;
  bool countsRead = false;
  std::uint32_t counts[3] = {0, 0, 0};
};

enum class VxKorrelFileStatus {
  Ok,
  CannotOpen,  // missing or unreadable
  Empty,       // 0 bytes
  WrongMagic,
  TooShort,  // the header is cut, or the records its counts announce do not fit
};

constexpr std::uint64_t kKorrelRecordBytes = 25;

// Reads magic, version and counts at the reader's start and checks that
// the file holds every announced record (the sums in 64 bits). The header
// keeps what could be read.
VxKorrelFileStatus ReadKorrelFileHeader(VxMappedFileReader& reader, VxKorrelFileHeader& header);

// Versions whose matches are loaded.
inline bool IsLoadableKorrelVersion(std::uint32_t version) { return version == 2 || version == 3; }

struct VxKorrelRecord {
  bool used = false;
  std::uint32_t index1 = 0;  // in the first-named photo
  std::uint32_t index2 = 0;  // in the second-named photo
  double dist1 = 0.0;
  double dist2 = 0.0;
};

// The next record; false when fewer than 25 bytes remain.
bool ReadKorrelRecord(VxMappedFileReader& reader, VxKorrelRecord& record);
