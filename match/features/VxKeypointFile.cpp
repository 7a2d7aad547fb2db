/*
 * Converts keypoints and file headers to and from the byte layout of the keypoint file. Numbers
 * are assembled and split by shifts, so the result does not depend on the host's byte order. A
 * reader takes the header first and then the records one after another, because their length
 * varies with n. The writing side appends to a string in the same field order, so a change to one
 * side needs the same change in the other.
 */
#include "match/features/VxKeypointFile.h"

#include "core/model/VxFileBuff.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace VxKeypointFile {

namespace {

// Starts at the highest byte and shifts it up: the bytes 0A 00 00 00 give 10.
std::uint64_t LoadLE(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::uint32_t Word(const unsigned char* p) { return static_cast<std::uint32_t>(LoadLE(p, 4)); }
double Double(const unsigned char* p) { return std::bit_cast<double>(LoadLE(p, 8)); }

void StoreLE(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

void StoreDouble(std::string& out, double v) { StoreLE(out, std::bit_cast<std::uint64_t>(v), 8); }

}  // namespace

bool Header::CountsWithinLimits() const {
  // The limits are exclusive: 14999 records pass for level 0, 15000 do not.
  for (int level = 0; level < kLevels; ++level)
    if (counts[level] < 0 || counts[level] >= kCountLimit[level]) return false;
  return true;
}

// A caller cannot tell a stored zero from the end of the file.
std::uint32_t ReadWord(VxFileBuff& file) {
  const unsigned char* p = file.Take(4);
  return p ? Word(p) : 0u;
}

Header ReadHeader(VxFileBuff& file) {
  unsigned char bytes[kHeaderBytes] = {};
  std::size_t size = 0;
  // Goes word by word so that a short file still yields its whole words: 10 bytes give two words,
  // size 8 and an incomplete header.
  for (; size < kHeaderBytes; size += 4) {
    const unsigned char* word = file.Take(4);
    if (!word) break;
    std::memcpy(bytes + size, word, 4);
  }
  return ParseHeader(bytes, size);
}

Header ParseHeader(const unsigned char* bytes, std::size_t size) {
  std::uint32_t words[kHeaderBytes / 4] = {};
  for (std::size_t w = 0; w < kHeaderBytes / 4 && (w + 1) * 4 <= size; ++w) words[w] = Word(bytes + 4 * w);
  Header h;
  h.magic1 = words[0];
  h.magic2 = words[1];
  h.version = words[2];
  // The signed cast turns 0xFFFFFFFF into -1, which CountsWithinLimits refuses.
  for (int level = 0; level < kLevels; ++level) h.counts[level] = static_cast<std::int32_t>(words[3 + level]);
  h.complete = size >= kHeaderBytes;
  return h;
}

RecordStatus ReadRecord(VxFileBuff& file, Record& record) {
  const unsigned char* magic = file.Take(4);
  if (!magic) return RecordStatus::CutOff;
  if (Word(magic) != kRecordMagic) return RecordStatus::WrongMagic;
  // The remaining 42 bytes are id 4, colour 4, four doubles 32 and n 2. They are decoded before
  // the descriptor is taken, as p is valid only until the next read.
  const unsigned char* p = file.Take(kRecordFixedBytes - 4);
  if (!p) return RecordStatus::CutOff;
  record.id = static_cast<std::int32_t>(Word(p));
  record.color = VxBgra{p[4], p[5], p[6], p[7]};
  record.x = Double(p + 8);
  record.y = Double(p + 16);
  record.scale = Double(p + 24);
  record.angle = Double(p + 32);
  record.n = static_cast<std::uint16_t>(LoadLE(p + 40, 2));
  // Reset because callers may reuse a record, which would otherwise keep the previous descriptor
  // pointer.
  record.descriptor = nullptr;
  if (record.n != 0 && record.n != kDescriptorLength) return RecordStatus::WrongLength;
  if (record.n != 0) {
    record.descriptor = file.Take(record.n);
    if (!record.descriptor) return RecordStatus::CutOff;
  }
  return RecordStatus::Ok;
}

void AppendHeader(std::string& out, const std::int32_t counts[kLevels]) {
  StoreLE(out, kMagic1, 4);
  StoreLE(out, kMagic2, 4);
  StoreLE(out, kVersion, 4);
  for (int level = 0; level < kLevels; ++level) StoreLE(out, static_cast<std::uint32_t>(counts[level]), 4);
}

bool AppendRecord(std::string& out, const KeypointN& keypoint) {
  const std::size_t n = keypoint.m_Descriptor.size();
  // Checked before the first append, so a refused keypoint leaves out unchanged.
  if (n != 0 && n != kDescriptorLength) return false;
  StoreLE(out, kRecordMagic, 4);
  StoreLE(out, static_cast<std::uint32_t>(keypoint.m_Id), 4);
  const VxBgra c = keypoint.m_Color;
  out.push_back(static_cast<char>(c.b));
  out.push_back(static_cast<char>(c.g));
  out.push_back(static_cast<char>(c.r));
  out.push_back(static_cast<char>(c.a));
  StoreDouble(out, keypoint.m_X);
  StoreDouble(out, keypoint.m_Y);
  StoreDouble(out, keypoint.m_Scale);
  StoreDouble(out, keypoint.m_Angle);
  StoreLE(out, n, 2);
  for (std::int16_t element : keypoint.m_Descriptor)
    out.push_back(static_cast<char>(static_cast<unsigned char>(std::clamp<std::int16_t>(element, 0, 255))));
  return true;
}

}  // namespace VxKeypointFile
