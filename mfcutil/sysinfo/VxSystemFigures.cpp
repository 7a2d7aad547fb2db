/*
 * Takes the processor count and SSE flags once, at construction; where the affinity call fails,
 * the count stays at 1.
 */
#include "mfcutil/sysinfo/VxSystemFigures.h"

#include <sched.h>

CSystemInfo::CSystemInfo() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) m_nProcessors = CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  m_bSSE2 = __builtin_cpu_supports("sse2");
  m_bSSE3 = __builtin_cpu_supports("sse3");
  m_bSSE41 = __builtin_cpu_supports("sse4.1");
#endif
}
