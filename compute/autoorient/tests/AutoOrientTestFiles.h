#pragma once
// Helpers of the automatic orientation's file tests: bytes typed field by
// field (little-endian), reading and writing whole files, and switching the
// reader's memory map off.

#include "compute/autoorient/VxMappedFileReader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace autoorient_test {

struct Bytes {
  std::string s;
  Bytes& u8(std::uint8_t v) {
    s.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  Bytes& f64(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return *this;
  }
  // A pair cache header: magic, version, and two or three counts.
  Bytes& Header(std::uint32_t version, std::uint32_t n0, std::uint32_t n1, std::uint32_t n2,
                std::uint32_t magic = 0xCECAEFBEu) {
    u32(magic).u32(version).u32(n0).u32(n1);
    if (version == 2 || version == 3) u32(n2);
    return *this;
  }
  // A 25-byte match record.
  Bytes& Record(std::uint8_t used, std::uint32_t index1, std::uint32_t index2, double dist1, double dist2) {
    return u8(used).u32(index1).u32(index2).f64(dist1).f64(dist2);
  }
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads through plain reads while it lives.
class NoMapping {
 public:
  explicit NoMapping(bool off = true) : m_bWas(VxMappedFileReader::IsMappingAllowed()) {
    VxMappedFileReader::SetMappingAllowed(!off);
  }
  ~NoMapping() { VxMappedFileReader::SetMappingAllowed(m_bWas); }
  NoMapping(const NoMapping&) = delete;
  NoMapping& operator=(const NoMapping&) = delete;

 private:
  bool m_bWas;
};

}  // namespace autoorient_test
