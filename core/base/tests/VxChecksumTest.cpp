/*
 * Compares VxCalcCRC32 with zlib, and CMD5 with the RFC 1321 test suite and OpenSSL. Apart from
 * standard results, the tests fix how state carries over between calls: a CRC object keeps its
 * register until Reset, and an MD5 object begins another message with Init. An MD5 message goes
 * through one or more Update calls, then Finalize, then GetDigest. Random lengths, offsets and
 * chunk sizes exercise the block handling.
 */
#include "core/base/CMD5.h"
#include "core/base/VxCalcCRC32.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Computes the reference CRC in pieces of at most 2^30 bytes, passing the result of one piece on
// as the start of the next, which gives the same value as a single pass.
std::uint32_t ZlibCrc(const void* data, std::size_t len) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* p = static_cast<const Bytef*>(data);
  while (len > 0) {  // zlib takes 32-bit lengths
    const uInt chunk = len > (1u << 30) ? (1u << 30) : static_cast<uInt>(len);
    crc = crc32(crc, p, chunk);
    p += chunk;
    len -= chunk;
  }
  return static_cast<std::uint32_t>(crc);
}

std::string OpenSslMd5Hex(const unsigned char* data, std::size_t len) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int mdLen = 0;
  EXPECT_EQ(EVP_Digest(data, len, md, &mdLen, EVP_md5(), nullptr), 1);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < mdLen; ++i) {
    // The high half comes first, so the byte 0x90 becomes "90".
    hex.push_back(kHex[md[i] >> 4]);
    hex.push_back(kHex[md[i] & 15]);
  }
  return hex;
}

std::string Md5Hex(const std::string& text) {
  CMD5 md5;
  md5.Update(text.c_str());
  md5.Finalize();
  // The digest is a temporary that lives until the end of this statement; returning a std::string
  // copies its text in time.
  return md5.GetDigest().GetHexDigest();
}

}  // namespace

TEST(VxCalcCRC32, CheckValueAndRegisterQuirks) {
  VxCalcCRC32 crc;
  EXPECT_EQ(crc.GetCrc(), 0u);
  EXPECT_EQ(crc.Crc("123456789", 9), 0xCBF43926u);
  // GetCrc holds the raw register: the complement of the result.
  EXPECT_EQ(crc.GetCrc(), ~0xCBF43926u);
  // A second call without Reset starts from the previous result instead of
  // continuing the checksum of "123456789" + "abc".
  const std::uint32_t second = crc.Crc("abc", 3);
  EXPECT_NE(second, ZlibCrc("123456789abc", 12));
  // Crc acts like zlib's crc32 seeded with the raw register, here 0x340BC6D9, whereas continuing
  // the checksum would need the result 0xCBF43926 as the seed. A fresh register of 0 is zlib's
  // normal start, which is why the first call is standard. The mask drops the upper bits that ~
  // sets where uLong has 64 bits.
  const std::uint32_t fromPrevious =
      static_cast<std::uint32_t>(crc32(~0xCBF43926uL & 0xFFFFFFFFuL, reinterpret_cast<const Bytef*>("abc"), 3));
  EXPECT_EQ(second, fromPrevious);
  // Reset gives the standard value again; copies carry the register.
  crc.Reset();
  EXPECT_EQ(crc.Crc("abc", 3), ZlibCrc("abc", 3));
  VxCalcCRC32 copy(crc);
  EXPECT_EQ(copy.GetCrc(), crc.GetCrc());
}

TEST(VxCalcCRC32, NullAndEmptyData) {
  VxCalcCRC32 crc;
  crc.Crc("x", 1);
  // Null data gives 0 whatever the length, and also clears the register left by the previous call.
  EXPECT_EQ(crc.Crc(nullptr, 100), 0u);
  EXPECT_EQ(crc.GetCrc(), 0u);
  VxCalcCRC32 fresh;
  EXPECT_EQ(fresh.Crc("", 0), 0u);
}

TEST(VxCalcCRC32, MatchesZlibOnRandomBuffersAndOffsets) {
  std::mt19937 rng(20240601);
  // The 16 spare bytes keep the longest length, 2^20, inside the buffer even at offset 15.
  std::vector<unsigned char> buf((1u << 20) + 16);
  for (auto& b : buf) b = static_cast<unsigned char>(rng());
  std::vector<std::size_t> lengths = {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 1000, (1u << 20)};
  for (int i = 0; i < 40; ++i) lengths.push_back(rng() % ((1u << 20) + 1));
  for (std::size_t len : lengths) {
    const std::size_t offset = rng() % 16;  // unaligned starts
    VxCalcCRC32 crc;
    EXPECT_EQ(crc.Crc(buf.data() + offset, len), ZlibCrc(buf.data() + offset, len))
        << "len " << len << " offset " << offset;
  }
}

TEST(VxCalcCRC32, ValueSequenceIsCrcOfLittleEndianBytes) {
  std::mt19937 rng(7);
  for (std::size_t count : {0u, 1u, 2u, 5u, 100u}) {
    std::vector<std::uint32_t> values(count);
    std::vector<unsigned char> bytes;
    for (auto& v : values) {
      v = static_cast<std::uint32_t>(rng());
      // Lowest byte first: 0x01020304 adds 04 03 02 01.
      for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<unsigned char>(v >> (8 * k)));
    }
    VxCalcCRC32 crc;
    crc.StartSingleCrc();
    for (std::uint32_t v : values) crc.AddSingleCrc(v);
    crc.StopSingleCrc();
    // After StopSingleCrc, GetCrc returns the finished checksum, not the complement it holds after
    // Crc.
    EXPECT_EQ(crc.GetCrc(), ZlibCrc(bytes.data(), bytes.size())) << count << " values";
  }
  // One value 0: the CRC-32 of four zero bytes.
  VxCalcCRC32 zero;
  zero.StartSingleCrc();
  zero.AddSingleCrc(0);
  zero.StartSingleCrc();  // a second Start does the same as Stop
  const unsigned char four[4] = {0, 0, 0, 0};
  EXPECT_EQ(zero.GetCrc(), ZlibCrc(four, 4));
}

TEST(CMD5, Rfc1321Suite) {
  // The 62-character text leaves no room for the padding and length in its 64-byte block, so a
  // second block is needed; the 80 digits fill more than one block by themselves.
  const struct {
    const char* text;
    const char* hex;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Md5Hex(c.text), c.hex) << '"' << c.text << '"';
}

TEST(CMD5, DigestObject) {
  CMD5Digest empty;
  EXPECT_STREQ(empty.GetHexDigest(), "");
  CMD5 a, b;
  a.Update("abc");
  a.Finalize();
  b.Update(reinterpret_cast<const unsigned char*>("abc"), 3);
  b.Finalize();
  CMD5Digest da = a.GetDigest(), db;
  b.GetDigest(&db);
  EXPECT_EQ(da == db, 1);
  EXPECT_EQ(da == empty, 0);
  const unsigned char* raw = da;
  // The first and last bytes match the first and last pairs of the hex text, 90 and 72.
  EXPECT_EQ(raw[0], 0x90);
  EXPECT_EQ(raw[15], 0x72);
  CMD5Digest fromRaw(raw);
  EXPECT_STREQ(fromRaw.GetHexDigest(), "900150983cd24fb0d6963f7d28e17f72");
  // Init starts a new message on the same object.
  a.Init();
  a.Update("a");
  a.Finalize();
  EXPECT_STREQ(a.GetDigest().GetHexDigest(), "0cc175b9c0f1b6a831c399e269772661");
}

TEST(CMD5, ChunkedRandomMessagesMatchOneShotAndOpenSsl) {
  std::mt19937 rng(4242);
  std::vector<std::size_t> lengths;
  // MD5 adds one padding byte and an eight-byte length, so 55 bytes just fill a 64-byte block and
  // 56 need a second. The same step comes 64 bytes later, at 119 and 120. Each base is tested with
  // its two neighbours.
  for (std::size_t base : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u})
    for (std::size_t d : {0u, 1u, 2u}) lengths.push_back(base + d - 1);
  for (int i = 0; i < 20; ++i) lengths.push_back(rng() % 10241);
  for (std::size_t len : lengths) {
    std::vector<unsigned char> msg(len);
    for (auto& b : msg) b = static_cast<unsigned char>(rng());
    CMD5 oneShot;
    oneShot.Update(msg.data(), static_cast<std::uint32_t>(len));
    oneShot.Finalize();
    CMD5 chunked;
    for (std::size_t pos = 0; pos < len;) {
      // The chunk size runs from 0 to 129, so some updates are empty and others cross block
      // borders. An empty one leaves pos unchanged and the loop draws again.
      const std::size_t chunk = std::min<std::size_t>(len - pos, rng() % 130);
      chunked.Update(msg.data() + pos, static_cast<std::uint32_t>(chunk));
      pos += chunk;
    }
    chunked.Finalize();
    EXPECT_EQ(oneShot.GetDigest() == chunked.GetDigest(), 1) << "len " << len;
    EXPECT_EQ(std::string(oneShot.GetDigest().GetHexDigest()), OpenSslMd5Hex(msg.data(), len)) << "len " << len;
  }
}
