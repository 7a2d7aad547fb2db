#pragma once
// Fixed-width little-endian fields of the binary files of image matching:
// 32-bit integers, 64-bit floats and bytes, coded one by one.

#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

namespace VxLittleEndian {

template <class T>
using Bits =
    std::conditional_t<sizeof(T) == 8, std::uint64_t, std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint8_t>>;

// Appends value's sizeof(T) bytes, lowest first.
template <class T>
void Put(std::string& out, T value) {
  static_assert(sizeof(T) == 1 || sizeof(T) == 4 || sizeof(T) == 8);
  const std::uint64_t bits = std::bit_cast<Bits<T>>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// The value whose sizeof(T) bytes, lowest first, start at bytes.
template <class T>
T Get(const unsigned char* bytes) {
  static_assert(sizeof(T) == 1 || sizeof(T) == 4 || sizeof(T) == 8);
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  return std::bit_cast<T>(static_cast<Bits<T>>(bits));
}

}  // namespace VxLittleEndian
