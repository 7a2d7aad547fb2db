/*
 * Checks the encoder and decoder of a fixed-size binary record against byte images typed by hand.
 * Each sample exists twice, once as an image and once as a filled-in struct: encoding the struct
 * has to give the image, and decoding the image has to give the struct. The samples cover both
 * layouts, the photo (kind 1) and the distance (kind 2), which use the bytes from offset 26 on for
 * different fields. Fields that a sample leaves unset are expected to be zero, so the tests depend
 * on a new record starting out zeroed.
 */
#include "adjust/common/KavrinOrRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// One field of an expected image: its byte offset in the record and its raw bytes, lowest byte
// first for numbers.
struct Bytes {
  int offset;
  std::vector<unsigned char> bytes;
};

// Builds the expected record image from hand-typed fields; every other byte 0.
std::vector<unsigned char> Image(std::initializer_list<Bytes> fields) {
  std::vector<unsigned char> out(kKavrinOrRecordSize, 0);
  for (const Bytes& f : fields) {
    // Nothing checks the range, so offset plus length must stay within the record size. Where two
    // fields overlap, the later one in the list wins.
    for (size_t i = 0; i < f.bytes.size(); ++i) out[f.offset + i] = f.bytes[i];
  }
  return out;
}

// The length is passed explicitly so that the terminating zero of a literal stays out of the
// image.
std::vector<unsigned char> Text(const char* s, size_t n) { return std::vector<unsigned char>(s, s + n); }

// A photo of the calibrated camera, typed from the record layout.
std::vector<unsigned char> PhotoImage() {
  return Image({
      {0, Text("Cal      101", 12)},
      {12, {0x01, 0x00}},                                               // kind 1
      {14, {0x07, 0x00, 0x00, 0x00}},                                   // record 7
      {18, {0xff, 0xff, 0xff, 0xff}},                                   // -1
      {22, {0xfd, 0xff}},                                               // mark -3
      {24, {0x01, 0x00}},                                               // camera 1
      {26, {0, 0, 0, 0, 0, 0, 0x2c, 0x40}},                             // r0 14.0
      {34, {0, 0, 0, 0, 0, 0, 0x49, 0x40}},                             // c 50.0
      {42, {0, 0, 0, 0, 0, 0, 0xf8, 0x3f}},                             // X0 1.5
      {50, {0, 0, 0, 0, 0, 0, 0x00, 0xc0}},                             // Y0 -2.0
      {58, {0, 0, 0, 0, 0, 0x10, 0x59, 0x40}},                          // Z0 100.25
      {66, {0, 0, 0, 0, 0, 0, 0xe0, 0x3f}},                             // angle 1 0.5
      {74, {0, 0, 0, 0, 0, 0, 0xd0, 0xbf}},                             // angle 2 -0.25
      {82, {0, 0, 0, 0, 0, 0, 0x08, 0x40}},                             // angle 3 3.0
      {90, {0, 0, 0, 0, 0, 0, 0xf0, 0x3f}},                             // R0 1.0
      {90 + 2 * 8, {0, 0, 0, 0, 0, 0, 0xf0, 0xbf}},                     // R2 -1.0
      {90 + 8 * 8, {0, 0, 0, 0, 0, 0, 0xc0, 0x3f}},                     // R8 0.125
      {162, {0, 0, 0, 0, 0, 0, 0xe0, 0x3f}},                            // D0 0.5
      {162 + 8 * 8, {0x71, 0x3d, 0x0a, 0xd7, 0xa3, 0xb0, 0x28, 0x40}},  // D8 12.345
  });
}

KavrinOrRecord PhotoRecord() {
  KavrinOrRecord r;
  // Copies 12 characters without a terminator; ExpectSame compares 13 bytes, so the thirteenth
  // must already be zero.
  std::memcpy(r.name, "Cal      101", 12);
  r.kind = 1;
  r.record = 7;
  r.resultIndex = -1;
  r.updateMark = -3;
  r.camera = 1;
  r.r0 = 14.0;
  r.c = 50.0;
  r.x0[0] = 1.5;
  r.x0[1] = -2.0;
  r.x0[2] = 100.25;
  r.angles[0] = 0.5;
  r.angles[1] = -0.25;
  r.angles[2] = 3.0;
  r.m[0] = 1.0;
  r.m[2] = -1.0;
  r.m[8] = 0.125;
  r.d[0] = 0.5;
  r.d[8] = 12.345;
  return r;
}

// The first distance after 12 photos, between points 5 and 9.
std::vector<unsigned char> DistanceImage() {
  return Image({
      {0, Text("10012", 5)},           // zero bytes follow
      {12, {0x02, 0x00}},              // kind 2
      {14, {0x0d, 0x00, 0x00, 0x00}},  // record 13
      {18, {0xff, 0xff, 0xff, 0xff}},
      {24, {0x7b, 0x00}},  // type 123
      {26, Text("           5", 12)},
      {38, Text("           9", 12)},
      {50, {0x02, 0x00, 0x00, 0x00}},                          // 3*1-1
      {54, {0x05, 0x00, 0x00, 0x00}},                          // 3*2-1
      {58, {0x71, 0x3d, 0x0a, 0xd7, 0xa3, 0xb0, 0x28, 0x40}},  // 12.345
      {66, {0xfc, 0xa9, 0xf1, 0xd2, 0x4d, 0x62, 0x60, 0x3f}},  // 0.002
  });
}

KavrinOrRecord DistanceRecord() {
  KavrinOrRecord r;
  // Only five characters are copied, and the rest of the name stays zero rather than blank, as in
  // the image.
  std::memcpy(r.name, "10012", 5);
  r.kind = 2;
  r.record = 13;
  r.resultIndex = -1;
  // In a distance record this member carries the type, 123 = 0x7b, in the same bytes 24 and 25
  // that hold the camera of a photo.
  r.camera = 123;
  std::memcpy(r.end1, "           5", 12);
  std::memcpy(r.end2, "           9", 12);
  r.param1 = 2;
  r.param2 = 5;
  r.observed = 12.345;
  r.sigma = 0.002;
  return r;
}

void ExpectSame(const KavrinOrRecord& a, const KavrinOrRecord& b) {
  EXPECT_EQ(0, std::memcmp(a.name, b.name, 13));
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.record, b.record);
  EXPECT_EQ(a.resultIndex, b.resultIndex);
  EXPECT_EQ(a.updateMark, b.updateMark);
  EXPECT_EQ(a.camera, b.camera);
  // Exact comparison is right for the doubles here, since their bits are stored unchanged and no
  // arithmetic is done on them.
  EXPECT_EQ(a.r0, b.r0);
  EXPECT_EQ(a.c, b.c);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.x0[i], b.x0[i]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.angles[i], b.angles[i]);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(a.m[i], b.m[i]) << i;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(a.d[i], b.d[i]) << i;
  EXPECT_EQ(0, std::memcmp(a.end1, b.end1, 13));
  EXPECT_EQ(0, std::memcmp(a.end2, b.end2, 13));
  EXPECT_EQ(a.param1, b.param1);
  EXPECT_EQ(a.param2, b.param2);
  EXPECT_EQ(a.observed, b.observed);
  EXPECT_EQ(a.sigma, b.sigma);
}

TEST(KavrinOrRecord, PhotoMatchesTypedBytes) {
  unsigned char out[kKavrinOrRecordSize];
  // The 0xAA fill exposes any byte the encoder leaves untouched, because the image expects zero
  // wherever no field is listed.
  std::memset(out, 0xAA, sizeof out);
  KavrinOrEncode(PhotoRecord(), out);
  EXPECT_EQ(PhotoImage(), std::vector<unsigned char>(out, out + kKavrinOrRecordSize));

  KavrinOrRecord back;
  // Decodes the typed image, not the encoder's output, so that matching mistakes in both
  // directions cannot cancel out.
  KavrinOrDecode(PhotoImage().data(), back);
  ExpectSame(PhotoRecord(), back);
}

TEST(KavrinOrRecord, DistanceMatchesTypedBytes) {
  unsigned char out[kKavrinOrRecordSize];
  std::memset(out, 0xAA, sizeof out);
  KavrinOrEncode(DistanceRecord(), out);
  EXPECT_EQ(DistanceImage(), std::vector<unsigned char>(out, out + kKavrinOrRecordSize));

  KavrinOrRecord back;
  KavrinOrDecode(DistanceImage().data(), back);
  ExpectSame(DistanceRecord(), back);
}

TEST(KavrinOrRecord, OtherLayoutStaysZero) {
  // Photo fields of a distance record are not written, and the distance
  // fields of a decoded photo record come back empty.
  KavrinOrRecord dist = DistanceRecord();
  // In the photo layout c would land at bytes 34 to 41, across the two end names, and m[8] at 154,
  // past the last distance field, so a stray write shows up in either region.
  dist.c = 50.0;
  dist.m[8] = 1.0;
  unsigned char out[kKavrinOrRecordSize];
  KavrinOrEncode(dist, out);
  EXPECT_EQ(DistanceImage(), std::vector<unsigned char>(out, out + kKavrinOrRecordSize));

  KavrinOrRecord photo;
  KavrinOrDecode(PhotoImage().data(), photo);
  EXPECT_EQ(photo.param1, 0);
  // Bytes 58 to 65 of the photo image hold Z0, so a decoder that ignored the kind would return
  // 100.25 here.
  EXPECT_EQ(photo.observed, 0.0);
  EXPECT_EQ(photo.end1[0], '\0');
}

TEST(KavrinOrRecord, NegativeDistanceTypeIsSignExtended) {
  KavrinOrRecord r = DistanceRecord();
  r.camera = -3;
  unsigned char out[kKavrinOrRecordSize];
  KavrinOrEncode(r, out);
  // As a 16-bit value -3 is 0xfffd, stored low byte first. Widening it without the sign would give
  // 65533 on the way back.
  EXPECT_EQ(out[24], 0xfd);
  EXPECT_EQ(out[25], 0xff);
  KavrinOrRecord back;
  KavrinOrDecode(out, back);
  EXPECT_EQ(back.camera, -3);
}

}  // namespace
