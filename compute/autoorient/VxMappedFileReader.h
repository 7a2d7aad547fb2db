#pragma once
// Read-only reader of the pair cache files: the whole file as a read-only
// memory map, with plain reads as the fallback when no map can be made.
// Fields are little-endian. A read of n bytes succeeds only when n bytes
// remain; otherwise it copies nothing.
//
//   VxMappedFileReader reader(path);
//   std::uint32_t magic;
//   if (!reader.IsOpen() || !reader.ReadUInt32(magic)) ...

#include "core/model/VxFileBuff.h"

#include <cstddef>
#include <cstdint>
#include <string>

class VxMappedFileReader {
 public:
  enum eError : int {
    ErrorNone = 0,
    ErrorCannotOpen = 1,  // missing, unreadable, or not a regular file
    ErrorEmpty = 2,       // a file of 0 bytes
  };

  explicit VxMappedFileReader(const std::string& path);
  VxMappedFileReader(const VxMappedFileReader&) = delete;
  VxMappedFileReader& operator=(const VxMappedFileReader&) = delete;
  virtual ~VxMappedFileReader();

  // The file opened and holds at least one byte.
  bool IsOpen() const { return m_nError == ErrorNone && m_File.GetSize() != 0; }
  int GetError() const { return m_nError; }
  std::uint64_t GetFileSize() const { return m_File.GetSize(); }
  std::uint64_t Remaining() const { return m_File.Remaining(); }
  bool IsMapped() const { return m_File.IsMapped(); }

  // One byte; any value other than 0 reads as true.
  bool ReadBool(bool& value);
  bool ReadUInt32(std::uint32_t& value);
  bool ReadDouble(double& value);
  bool Read(void* destination, std::size_t bytes) { return m_File.ReadBytes(destination, bytes); }

  // Releases the map and the file; closing twice is harmless.
  void Close() { m_File.Close(); }

  // Tests switch the memory map off process-wide to run the fallback.
  static void SetMappingAllowed(bool allowed);
  static bool IsMappingAllowed();

 private:
  VxFileBuff m_File;
  int m_nError = ErrorNone;
};
