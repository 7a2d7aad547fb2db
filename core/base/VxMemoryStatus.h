#pragma once
// Memory figures of the machine, as the Windows record names them, read
// from /proc/meminfo. Libraries without Qt use them to budget large
// allocations (decoded images, scale spaces).

#include <cstdint>
#include <string>

// Memory figures in bytes.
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

// One figure of a process's own status file in KiB, such as "VmRSS" (the
// resident set now) or "VmHWM" (its peak); 0 when the file or the field is
// missing. A parent cannot learn a child's peak from getrusage: Linux
// charges a started child with its parent's peak at the start, so a child
// that reports its own peak reads it here.
long ProcessStatusKiB(const char* field, const std::string& status = "/proc/self/status");
