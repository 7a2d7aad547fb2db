/*
 * Packs a record into its 234-byte file form and unpacks it again, one field at a time at fixed
 * byte offsets. Integers and doubles pass through one pair of byte-shifting helpers, so neither
 * the host's byte order nor the padding of the struct reaches the file. The fields up to byte 25
 * are common to both layouts; the kind among them decides how the bytes from 26 on are used.
 * Encoding and decoding must therefore branch on the kind in the same way.
 */
#include "adjust/common/KavrinOrRecord.h"

#include <bit>
#include <cstring>

namespace {

// Byte offsets of the fields.
constexpr int kOffName = 0;
constexpr int kOffKind = 12;
constexpr int kOffRecord = 14;
constexpr int kOffResult = 18;
constexpr int kOffMark = 22;
constexpr int kOffCamera = 24;
constexpr int kOffR0 = 26;
constexpr int kOffC = 34;
constexpr int kOffX0 = 42;
constexpr int kOffAngles = 66;
constexpr int kOffM = 90;
// The last field of the photo layout: nine doubles from 162 end at 162 + 72 = 234, exactly the
// record size.
constexpr int kOffD = 162;
// The distance layout starts again at byte 26, over the same bytes as the photo fields from kOffR0
// on.
constexpr int kOffEnd1 = 26;
constexpr int kOffEnd2 = 38;
constexpr int kOffParam1 = 50;
constexpr int kOffParam2 = 54;
constexpr int kOffObserved = 58;
constexpr int kOffSigma = 66;
constexpr int kNameBytes = 12;

// Stores the lowest byte first: 0x0102 in two bytes becomes 02 01. Bits above the requested bytes
// are dropped.
void PutU(unsigned char* p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint64_t GetU(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

void PutI16(unsigned char* p, int16_t v) { PutU(p, static_cast<uint16_t>(v), 2); }
void PutI32(unsigned char* p, int32_t v) { PutU(p, static_cast<uint32_t>(v), 4); }
void PutF64(unsigned char* p, double v) { PutU(p, std::bit_cast<uint64_t>(v), 8); }
// Narrowing to the unsigned type of the same size first brings the sign back: the bytes FF FF give
// 65535, then -1.
int16_t GetI16(const unsigned char* p) { return static_cast<int16_t>(static_cast<uint16_t>(GetU(p, 2))); }
int32_t GetI32(const unsigned char* p) { return static_cast<int32_t>(static_cast<uint32_t>(GetU(p, 4))); }
double GetF64(const unsigned char* p) { return std::bit_cast<double>(GetU(p, 8)); }

// Copies 12 bytes whatever they hold, without stopping at a zero byte, so the source must have at
// least 12. The closing zero is not stored; GetName adds it.
void PutName(unsigned char* p, const char* name) { std::memcpy(p, name, kNameBytes); }
void GetName(const unsigned char* p, char* name) {
  std::memcpy(name, p, kNameBytes);
  name[kNameBytes] = '\0';
}

}  // namespace

void KavrinOrEncode(const KavrinOrRecord& rec, unsigned char out[kKavrinOrRecordSize]) {
  std::memset(out, 0, kKavrinOrRecordSize);
  PutName(out + kOffName, rec.name);
  PutI16(out + kOffKind, rec.kind);
  PutI32(out + kOffRecord, rec.record);
  PutI32(out + kOffResult, rec.resultIndex);
  PutI16(out + kOffMark, rec.updateMark);
  PutI16(out + kOffCamera, rec.camera);
  if (rec.kind == kKavrinOrDistance) {
    PutName(out + kOffEnd1, rec.end1);
    PutName(out + kOffEnd2, rec.end2);
    PutI32(out + kOffParam1, rec.param1);
    PutI32(out + kOffParam2, rec.param2);
    PutF64(out + kOffObserved, rec.observed);
    PutF64(out + kOffSigma, rec.sigma);
    return;
  }
  PutF64(out + kOffR0, rec.r0);
  PutF64(out + kOffC, rec.c);
  for (int i = 0; i < 3; ++i) PutF64(out + kOffX0 + 8 * i, rec.x0[i]);
  for (int i = 0; i < 3; ++i) PutF64(out + kOffAngles + 8 * i, rec.angles[i]);
  for (int i = 0; i < 9; ++i) PutF64(out + kOffM + 8 * i, rec.m[i]);
  for (int i = 0; i < 9; ++i) PutF64(out + kOffD + 8 * i, rec.d[i]);
}

void KavrinOrDecode(const unsigned char in[kKavrinOrRecordSize], KavrinOrRecord& rec) {
  // Resetting first clears what an earlier use of rec left in the fields of the other layout.
  rec = KavrinOrRecord{};
  GetName(in + kOffName, rec.name);
  rec.kind = GetI16(in + kOffKind);
  rec.record = GetI32(in + kOffRecord);
  rec.resultIndex = GetI32(in + kOffResult);
  rec.updateMark = GetI16(in + kOffMark);
  rec.camera = GetI16(in + kOffCamera);
  if (rec.kind == kKavrinOrDistance) {
    GetName(in + kOffEnd1, rec.end1);
    GetName(in + kOffEnd2, rec.end2);
    rec.param1 = GetI32(in + kOffParam1);
    rec.param2 = GetI32(in + kOffParam2);
    rec.observed = GetF64(in + kOffObserved);
    rec.sigma = GetF64(in + kOffSigma);
    return;
  }
  rec.r0 = GetF64(in + kOffR0);
  rec.c = GetF64(in + kOffC);
  for (int i = 0; i < 3; ++i) rec.x0[i] = GetF64(in + kOffX0 + 8 * i);
  for (int i = 0; i < 3; ++i) rec.angles[i] = GetF64(in + kOffAngles + 8 * i);
  for (int i = 0; i < 9; ++i) rec.m[i] = GetF64(in + kOffM + 8 * i);
  for (int i = 0; i < 9; ++i) rec.d[i] = GetF64(in + kOffD + 8 * i);
}
