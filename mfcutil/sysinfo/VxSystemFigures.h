#pragma once
// Figures of the machine: processors, memory, platform family.

#include <cstdint>
#include <string>

// Processors this process may run on (the CPUs of its affinity mask, so
// container limits count) and whether the processor has SSE2.
class CSystemInfo {
 public:
  CSystemInfo();
  virtual ~CSystemInfo() = default;
  int GetNbrProcessors() const { return m_nProcessors; }
  bool HasSSE2() const { return m_bSSE2; }
  void DbgPrintf() const {}

 private:
  int m_nProcessors = 1;
  bool m_bSSE2 = false;
};

// Memory figures in bytes, as the Windows record names them.
struct MEMORYSTATUS {
  std::uint32_t dwLength = sizeof(MEMORYSTATUS);
  std::uint32_t dwMemoryLoad = 0;  // percent of physical memory in use
  std::uint64_t dwTotalPhys = 0;
  std::uint64_t dwAvailPhys = 0;
  std::uint64_t dwTotalPageFile = 0;
  std::uint64_t dwAvailPageFile = 0;
  std::uint64_t dwTotalVirtual = 0;
  std::uint64_t dwAvailVirtual = 0;
};

// A snapshot of the memory figures from /proc/meminfo (or another file of
// that form): physical = MemTotal / MemAvailable, page file = SwapTotal /
// SwapFree, virtual = physical plus page file (what a computation can
// really get, not the address space). Fields the file lacks stay 0.
class CMemoryStatus {
 public:
  explicit CMemoryStatus(const std::string& meminfo = "/proc/meminfo");
  virtual ~CMemoryStatus() = default;
  void DbgPrintf() const {}

  MEMORYSTATUS m_Status;
};

// The platform family: always the NT family.
class CTestOsVersion {
 public:
  virtual ~CTestOsVersion() = default;
  static int IsWindowsNT() { return 1; }
  static int IsWindows95() { return 0; }
};
