/*
 * Builds and removes a scratch folder, moves whole files in and out of strings, and assembles
 * header and record bytes in memory. KpHeader and KpRecord append every multi-byte field through
 * PutLE, so the layout doesn't depend on the host's byte order. A test can join their strings, or
 * cut and alter them, before writing the result.
 */
#pragma once
// Files for the keypoint-set tests: a private folder below TMPDIR, whole
// files as bytes, and keypoint file bytes put together field by field
// (little-endian), independent of the writer under test.

#include "match/features/KeypointN.h"

#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vxtest {

class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the six X in place, so pattern holds the real name afterwards; on failure
    // the path stays empty.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vexa-kp-XXXXXX";
    m_Path = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempFolder() {
    std::error_code ec;
    // Gives the owner's rights back first, since a test may have taken them from the folder; the
    // error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(m_Path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_Path, ec);
  }
  // A copy would remove the same folder a second time.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return m_Path; }
  std::string File(const std::string& name) const { return m_Path + "/" + name; }

 private:
  std::string m_Path;
};

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are flushed before the
  // function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened reads as an empty string, just like an empty file.
inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian fields.
inline void PutLE(std::string& out, std::uint64_t v, int bytes) {
  // Lowest byte first, dropping what lies above the given width: 0x0102 in 2 bytes gives 02 01.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void PutDouble(std::string& out, double v) { PutLE(out, std::bit_cast<std::uint64_t>(v), 8); }

// Always 24 bytes: two marks, the version and three counts of 4 each.
inline std::string KpHeader(std::int32_t c0, std::int32_t c1, std::int32_t c2, std::uint32_t version = 10) {
  std::string out;
  PutLE(out, 0xBEBAEDFEu, 4);
  PutLE(out, 0xCECAEFBEu, 4);
  PutLE(out, version, 4);
  for (std::int32_t c : {c0, c1, c2}) PutLE(out, static_cast<std::uint32_t>(c), 4);
  return out;
}

// One record; n descriptor bytes first + 0, first + 1, ... (mod 256).
inline std::string KpRecord(std::int32_t id, double x, double y, int n = 0, int first = 0,
                            std::uint32_t magic = 0xCECAEFBEu) {
  // 46 bytes before the descriptor, whose length field has 2 bytes.
  std::string out;
  PutLE(out, magic, 4);
  PutLE(out, static_cast<std::uint32_t>(id), 4);
  out += std::string("\x10\x20\x30\x40", 4);  // blue, green, red, fourth byte
  PutDouble(out, x);
  PutDouble(out, y);
  PutDouble(out, 2.5);  // scale
  PutDouble(out, 1.0);  // angle
  PutLE(out, static_cast<std::uint32_t>(n), 2);
  // With first 250 and n 8 the bytes run 250 to 255, then 0 and 1.
  for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((first + i) & 0xFF));
  return out;
}

}  // namespace vxtest
