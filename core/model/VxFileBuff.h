#pragma once
// Read-only input over one whole file: a read-only memory map when the
// system grants one, else plain sequential reads. A read of n bytes succeeds
// only when n bytes remain; otherwise its target stays unchanged.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class VxFileBuff {
 public:
  enum eStatus : int { StatusOk = 0, StatusCannotOpen = 1, StatusEmpty = 2 };

  VxFileBuff() = default;
  VxFileBuff(const VxFileBuff&) = delete;
  VxFileBuff& operator=(const VxFileBuff&) = delete;
  ~VxFileBuff() { Close(); }

  // Opens the file for reading with a sequential-access hint, then MapFile.
  // Returns the status. Without map the file is read with plain reads
  // (tests run the fallback with it).
  int Open(const char* path, bool map = true);
  // Maps the opened file (status 1 without an open file, 2 for an empty
  // one). Falls back to plain reads when no map can be made or map is false.
  int MapFile(bool map = true);
  // Releases map and file.
  void Close();

  // Copies n bytes at the cursor into target and advances; false (target
  // unchanged) when fewer than n bytes remain.
  bool ReadBytes(void* target, size_t n) {
    if (n > Remaining()) return false;
    if (m_pView) {
      std::memcpy(target, m_pCursor, n);
      m_pCursor += n;
      m_nPos += n;
      return true;
    }
    return ReadFromFile(target, n);
  }
  // A pointer to the next n bytes, advancing over them; null when fewer
  // remain. In the fallback mode the bytes go through an internal buffer
  // valid until the next read.
  const unsigned char* Take(size_t n);

  uint64_t Remaining() const { return m_nSize - m_nPos; }
  uint64_t GetSize() const { return m_nSize; }
  int GetStatus() const { return m_nStatus; }
  bool IsMapped() const { return m_pView != nullptr; }
  const std::string& GetFileName() const { return m_FileName; }

 private:
  bool ReadFromFile(void* target, size_t n);

  int m_nFile = -1;
  std::string m_FileName;
  unsigned char* m_pView = nullptr;
  const unsigned char* m_pCursor = nullptr;
  uint64_t m_nSize = 0;
  uint64_t m_nPos = 0;
  int m_nStatus = StatusCannotOpen;
  std::string m_Scratch;
  std::string m_Taken;
};
