/*
 * Computes a CRC-32 from tables built at compile time, eight bytes per step for blocks and
 * bytewise for tails and single values. Both paths share one register, but only the block path
 * complements it on entry; single values rely on the caller's start and stop calls.
 */
#include "core/base/VxCalcCRC32.h"

#include <array>

namespace {

// Eight tables for processing eight bytes per step; table 0 is the classic
// byte-wise table.
constexpr std::array<std::array<std::uint32_t, 256>, 8> MakeTables() {
  std::array<std::array<std::uint32_t, 256>, 8> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  // Table k holds the effect of a byte followed by k zero bytes, so each builds on the one before.
  for (std::uint32_t n = 0; n < 256; ++n)
    for (int k = 1; k < 8; ++k) t[k][n] = t[0][t[k - 1][n] & 0xFFu] ^ (t[k - 1][n] >> 8);
  return t;
}

constexpr auto kTables = MakeTables();

inline std::uint32_t ByteStep(std::uint32_t v, std::uint8_t b) { return kTables[0][(v ^ b) & 0xFFu] ^ (v >> 8); }

inline std::uint32_t LoadLE32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

VxCalcCRC32::~VxCalcCRC32() = default;

std::uint32_t VxCalcCRC32::Crc(const void* data, std::uint64_t len) {
  if (data == nullptr) {
    m_nValue = 0;
    return 0;
  }
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::uint32_t v = ~m_nValue;
  for (; len >= 8; len -= 8, p += 8) {
    // The 32-bit register overlaps only the first four bytes; the first, with seven behind it,
    // uses table 7.
    const std::uint32_t lo = LoadLE32(p) ^ v;
    const std::uint32_t hi = LoadLE32(p + 4);
    v = kTables[7][lo & 0xFFu] ^ kTables[6][(lo >> 8) & 0xFFu] ^ kTables[5][(lo >> 16) & 0xFFu] ^ kTables[4][lo >> 24] ^
        kTables[3][hi & 0xFFu] ^ kTables[2][(hi >> 8) & 0xFFu] ^ kTables[1][(hi >> 16) & 0xFFu] ^ kTables[0][hi >> 24];
  }
  for (; len > 0; --len, ++p) v = ByteStep(v, *p);
  m_nValue = v;
  return ~v;
}

void VxCalcCRC32::AddSingleCrc(std::uint32_t value) {
  std::uint32_t v = m_nValue;
  // Low byte first on any host: 0x11223344 feeds 0x44, 0x33, 0x22, 0x11.
  for (int k = 0; k < 4; ++k) v = ByteStep(v, static_cast<std::uint8_t>(value >> (8 * k)));
  m_nValue = v;
}
