/*
 * Finds a section by name using file reads alone. VxReadElfSection checks the identification
 * bytes, takes the place of the section header table from the file header, loads that table and
 * the section names, and then compares names entry by entry. Reader refuses ranges that reach
 * beyond the file, and Little decodes the numbers from the loaded bytes. The word size read at the
 * start selects the field offsets used from then on.
 */
#include "mfcutil/sysinfo/VxElfSection.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

class Reader {
 public:
  explicit Reader(const std::string& path) : m_File(path, std::ios::binary) {
    if (m_File) {
      m_File.seekg(0, std::ios::end);
      m_nSize = static_cast<std::uint64_t>(m_File.tellg());
    }
  }
  bool Ok() const { return static_cast<bool>(m_File); }
  std::uint64_t Size() const { return m_nSize; }
  // n bytes at offset, false when they are not all in the file.
  bool Read(std::uint64_t offset, std::uint64_t n, std::string& out) {
    // Subtracting instead of adding offset and n keeps huge values from wrapping around and
    // passing the test.
    if (offset > m_nSize || n > m_nSize - offset) return false;
    out.assign(static_cast<std::size_t>(n), '\0');
    m_File.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(m_File.read(out.data(), static_cast<std::streamsize>(n)));
  }

 private:
  std::ifstream m_File;
  std::uint64_t m_nSize = 0;
};

std::uint64_t Little(const std::string& b, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  // Starts at the highest byte, which is stored last: the bytes 34 12 give 0x1234.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

}  // namespace

bool VxReadElfSection(const std::string& path, const char* name, std::string& bytes, std::size_t maxSize) {
  Reader file(path);
  std::string ident;
  // 64 and 52 bytes are the header sizes of 64-bit and 32-bit files. A first attempt beyond the
  // file's end fails before it touches the stream, so the second can still read.
  if (!file.Ok() || (!file.Read(0, 64, ident) && !file.Read(0, 52, ident))) return false;
  if (ident.compare(0, 4,
                    "\x7F"
                    "ELF") != 0 ||
      ident[5] != 1)
    return false;  // little-endian only
  const bool wide = ident[4] == 2;
  if (!wide && ident[4] != 1) return false;
  // Section header table: offset, entry size, count, index of the names.
  const std::uint64_t shoff = wide ? Little(ident, 0x28, 8) : Little(ident, 0x20, 4);
  const std::uint64_t shentsize = Little(ident, wide ? 0x3A : 0x2E, 2);
  const std::uint64_t shnum = Little(ident, wide ? 0x3C : 0x30, 2);
  const std::uint64_t shstrndx = Little(ident, wide ? 0x3E : 0x32, 2);
  // The minimum entry size keeps the fields read below inside their own entry, and the name
  // table's index must be one of the entries.
  if (shentsize < (wide ? 64u : 40u) || shnum == 0 || shstrndx >= shnum) return false;
  std::string table;
  // Both factors are 16-bit values, so the product cannot overflow.
  if (!file.Read(shoff, shentsize * shnum, table)) return false;
  auto offsetOf = [&](std::uint64_t i) { return Little(table, i * shentsize + (wide ? 0x18 : 0x10), wide ? 8 : 4); };
  auto sizeOf = [&](std::uint64_t i) { return Little(table, i * shentsize + (wide ? 0x20 : 0x14), wide ? 8 : 4); };
  std::string names;
  if (sizeOf(shstrndx) > (16u << 20) || !file.Read(offsetOf(shstrndx), sizeOf(shstrndx), names)) return false;
  const std::size_t nameLength = std::strlen(name);
  for (std::uint64_t i = 0; i < shnum; ++i) {
    const std::uint64_t at = Little(table, i * shentsize, 4);
    // Compares the terminating zero too, so a longer name that merely begins with the wanted one
    // does not match.
    if (at >= names.size() || names.compare(at, nameLength + 1, std::string(name, nameLength + 1)) != 0) continue;
    const std::uint64_t type = Little(table, i * shentsize + 4, 4);
    // A NOBITS section takes up no bytes in the file. The first section of that name decides; no
    // later one is tried.
    if (type == 8 /* SHT_NOBITS */ || sizeOf(i) > maxSize) return false;
    return file.Read(offsetOf(i), sizeOf(i), bytes);
  }
  return false;
}
