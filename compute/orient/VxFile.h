#pragma once
// VxFile: a small reader of binary files that begin with the engine's
// 84-byte header (a text banner, then the 32-bit little-endian magic at byte
// 80), such as the result file "KAVRIN.ADJ". Blocks are read whole or not at
// all; their fields are taken apart with the little-endian helpers below,
// never by laying a struct over the bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class VxFile {
 public:
  static constexpr int kHeaderSize = 84;
  static constexpr int kMagicOffset = 80;

  VxFile() = default;
  VxFile(const VxFile&) = delete;
  VxFile& operator=(const VxFile&) = delete;
  virtual ~VxFile();

  // Opens the file for binary reading and checks its header: the magic on
  // a match (the file stays open, positioned after the header), else 0 with
  // one debug line (cannot open, cannot read the header, wrong magic). The
  // third argument is not read.
  uint32_t OpenReadBinary(const char* path, uint32_t magic, int unused = 0);
  bool IsOpen() const { return m_pFile != nullptr; }
  // 1 when all n bytes were read, else 0 (the bytes read stay in buffer).
  int Read(void* buffer, std::size_t n);
  // The close result, or -1 when nothing was open.
  int Close();

  // Little-endian fields of a block.
  static uint8_t U8(const unsigned char* at) { return at[0]; }
  static int16_t I16(const unsigned char* at);
  static int32_t I32(const unsigned char* at);
  static uint32_t U32(const unsigned char* at);
  static double F64(const unsigned char* at);
  // The characters up to the first NUL, at most n.
  static std::string Chars(const unsigned char* at, std::size_t n);

 private:
  std::FILE* m_pFile = nullptr;
};
