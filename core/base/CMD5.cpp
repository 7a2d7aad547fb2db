/*
 * Computes MD5 digests of data that arrives in pieces of varying size and renders the 16 result
 * bytes as hex text. Update counts the bits and gathers input in a 64-byte buffer, and Transform
 * folds each full block into four 32-bit state words. Finalize sends the padding and the length
 * through that same Update path, then writes the words into the digest object and refreshes its
 * text.
 */
#include "core/base/CMD5.h"

#include <cstring>

// ---- CMD5Digest -------------------------------------------------------------

CMD5Digest::CMD5Digest() {
  std::memset(m_Raw, 0, sizeof m_Raw);
  std::memset(m_szText, 0, sizeof m_szText);
}

CMD5Digest::CMD5Digest(const unsigned char raw[16]) {
  std::memcpy(m_Raw, raw, sizeof m_Raw);
  Update();
}

int CMD5Digest::operator==(const CMD5Digest& other) const {
  return std::memcmp(m_Raw, other.m_Raw, sizeof m_Raw) == 0 ? 1 : 0;
}

// Rebuilds the text from m_Raw, high nibble first, so the byte 0xA7 becomes "a7". Code that
// changes m_Raw must call this, or the text keeps the old digits.
void CMD5Digest::Update() {
  static const char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) {
    m_szText[2 * i] = kDigits[m_Raw[i] >> 4];
    m_szText[2 * i + 1] = kDigits[m_Raw[i] & 0x0F];
  }
  m_szText[32] = '\0';
}

// ---- CMD5 -------------------------------------------------------------------

namespace {

// Needs n from 1 to 31, since a shift by 32 is undefined; the kShift amounts run from 4 to 23.
inline std::uint32_t Rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) | (y & ~z); }
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

// Sine-derived constants T[i] = floor(2^32 * |sin(i + 1)|).
constexpr std::uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// One row per round of 16 steps; within a row the four amounts repeat with i % 4.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

}  // namespace

CMD5::CMD5() {
  std::memset(m_Buffer, 0, sizeof m_Buffer);
  Init();
}

void CMD5::Init() {
  m_State[0] = 0x67452301u;
  m_State[1] = 0xEFCDAB89u;
  m_State[2] = 0x98BADCFEu;
  m_State[3] = 0x10325476u;
  m_Count[0] = m_Count[1] = 0;
}

// Words are assembled from single bytes, low byte first, so the result depends on neither the
// host's byte order nor the alignment of the input.
void CMD5::Transform(const unsigned char block[64]) {
  std::uint32_t x[16];
  for (int i = 0; i < 16; ++i)
    x[i] = static_cast<std::uint32_t>(block[4 * i]) | (static_cast<std::uint32_t>(block[4 * i + 1]) << 8) |
           (static_cast<std::uint32_t>(block[4 * i + 2]) << 16) | (static_cast<std::uint32_t>(block[4 * i + 3]) << 24);

  std::uint32_t a = m_State[0], b = m_State[1], c = m_State[2], d = m_State[3];
  for (int i = 0; i < 64; ++i) {
    const int round = i / 16;
    std::uint32_t f;
    int k;
    switch (round) {
      case 0:
        f = F(b, c, d);
        k = i;
        break;
      case 1:
        f = G(b, c, d);
        k = (5 * i + 1) % 16;
        break;
      case 2:
        f = H(b, c, d);
        k = (3 * i + 5) % 16;
        break;
      default:
        f = I(b, c, d);
        k = (7 * i) % 16;
        break;
    }
    // Old d is kept because the next lines overwrite it; a changes last, as the sum for b still
    // needs its old value.
    const std::uint32_t t = d;
    d = c;
    c = b;
    b = b + Rotl(a + f + x[k] + kT[i], kShift[round][i % 4]);
    a = t;
  }
  m_State[0] += a;
  m_State[1] += b;
  m_State[2] += c;
  m_State[3] += d;
}

void CMD5::Update(const unsigned char* data, std::uint32_t len) {
  if (data == nullptr || len == 0) return;
  // Bytes already waiting in the buffer, taken from the count before it grows.
  std::uint32_t index = (m_Count[0] >> 3) & 0x3F;
  // Bit count, 64 bits wide, wrapping.
  const std::uint32_t bitsLow = len << 3;
  m_Count[0] += bitsLow;
  // An unsigned sum smaller than its addend has wrapped, hence the carry. The next line adds the
  // three top bits that len << 3 lost.
  if (m_Count[0] < bitsLow) ++m_Count[1];
  m_Count[1] += len >> 29;

  const std::uint32_t partLen = 64 - index;
  std::uint32_t i = 0;
  // With 60 bytes waiting and 70 arriving, 4 complete the buffer, 64 are hashed straight from data
  // and 2 stay buffered.
  if (len >= partLen) {
    std::memcpy(m_Buffer + index, data, partLen);
    Transform(m_Buffer);
    for (i = partLen; len - i >= 64; i += 64) Transform(data + i);
    index = 0;
  }
  std::memcpy(m_Buffer + index, data + i, len - i);
}

void CMD5::Update(const char* text) {
  if (text == nullptr) return;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  std::size_t n = std::strlen(text);
  while (n > 0) {
    const std::uint32_t chunk = n > 0x40000000u ? 0x40000000u : static_cast<std::uint32_t>(n);
    Update(p, chunk);
    p += chunk;
    n -= chunk;
  }
}

void CMD5::Finalize() {
  // The length is saved first, because the padding calls to Update raise m_Count too.
  unsigned char bits[8];
  for (int i = 0; i < 4; ++i) {
    bits[i] = static_cast<unsigned char>(m_Count[0] >> (8 * i));
    bits[4 + i] = static_cast<unsigned char>(m_Count[1] >> (8 * i));
  }
  static const unsigned char kPadding[64] = {0x80};
  const std::uint32_t index = (m_Count[0] >> 3) & 0x3F;
  // Pads to 56 modulo 64, leaving 8 bytes for the length: index 10 gives 46, index 56 gives the
  // full 64.
  const std::uint32_t padLen = index < 56 ? 56 - index : 120 - index;
  Update(kPadding, padLen);
  Update(bits, 8);

  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) m_Digest.m_Raw[4 * i + k] = static_cast<unsigned char>(m_State[i] >> (8 * k));
  m_Digest.Update();
  // The state is spent: a new message needs Init.
  m_State[0] = 0;
  m_State[1] = 0;
}
