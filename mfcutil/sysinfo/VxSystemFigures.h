#pragma once
// Figures of the machine: processors, memory, platform family.

#include "core/base/VxMemoryStatus.h"

#include <cstdint>
#include <string>

// Processors this process may run on (the CPUs of its affinity mask, so
// container limits count) and whether the processor has SSE2, SSE3 and
// SSE4.1 (always false on other processors than x86).
class CSystemInfo {
 public:
  CSystemInfo();
  virtual ~CSystemInfo() = default;
  int GetNbrProcessors() const { return m_nProcessors; }
  bool HasSSE2() const { return m_bSSE2; }
  bool HasSSE3() const { return m_bSSE3; }
  bool HasSSE41() const { return m_bSSE41; }
  void DbgPrintf() const {}

 private:
  int m_nProcessors = 1;
  bool m_bSSE2 = false;
  bool m_bSSE3 = false;
  bool m_bSSE41 = false;
};

// The memory figures (MEMORYSTATUS, CMemoryStatus) live in the core
// library, where libraries without Qt find them.

// The platform family: always the NT family.
class CTestOsVersion {
 public:
  virtual ~CTestOsVersion() = default;
  static int IsWindowsNT() { return 1; }
  static int IsWindows95() { return 0; }
};
