// The binary-file reader of the engine's result file (VxFile.h).

#include "compute/orient/VxFile.h"

#include <cstring>

#include "core/base/VxDebugOutput.h"

VxFile::~VxFile() { Close(); }

uint32_t VxFile::OpenReadBinary(const char* path, uint32_t magic, int /*unused*/) {
  // Closing first lets one object open several files in turn without losing the earlier handle.
  Close();
  if (!path || !(m_pFile = std::fopen(path, "rb"))) {
    dbgprintf("VxFile::OpenReadBinary(): Can not open %s", path ? path : "");
    return 0;
  }
  unsigned char header[kHeaderSize];
  if (!Read(header, sizeof header)) {
    dbgprintf("VxFile::OpenReadBinary(): Can not read header in %s", path);
    Close();
    return 0;
  }
  const uint32_t found = U32(header + kMagicOffset);
  if (found != magic) {
    dbgprintf("VxFile::OpenReadBinary(): Magic wrong in %s (%08x - %08x)", path, found, magic);
    // Closing here leaves IsOpen() false after a wrong magic, as after the other failures.
    Close();
    return 0;
  }
  return magic;
}

int VxFile::Read(void* buffer, std::size_t n) {
  if (!m_pFile) return 0;
  // With an item size of 1, fread returns a byte count, so a file that ends early compares unequal
  // to n.
  return std::fread(buffer, 1, n, m_pFile) == n ? 1 : 0;
}

int VxFile::Close() {
  if (!m_pFile) return -1;
  const int result = std::fclose(m_pFile);
  // Cleared so that a second Close, such as the destructor's, returns -1 instead of closing the
  // handle twice.
  m_pFile = nullptr;
  return result;
}

// Each byte is widened before its shift, so a top byte of 0x80 or more cannot overflow a signed
// int. The bytes 01 02 00 00 give 513.
uint32_t VxFile::U32(const unsigned char* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

int32_t VxFile::I32(const unsigned char* at) { return static_cast<int32_t>(U32(at)); }

// The bytes FE FF form 0xFFFE, which becomes -2.
int16_t VxFile::I16(const unsigned char* at) { return static_cast<int16_t>(static_cast<uint16_t>(at[0] | at[1] << 8)); }

double VxFile::F64(const unsigned char* at) {
  const uint64_t bits = static_cast<uint64_t>(U32(at)) | static_cast<uint64_t>(U32(at + 4)) << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string VxFile::Chars(const unsigned char* at, std::size_t n) {
  const void* nul = std::memchr(at, 0, n);
  // A field filled to its last byte has no NUL and is taken whole.
  const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - at) : n;
  return std::string(reinterpret_cast<const char*>(at), length);
}
