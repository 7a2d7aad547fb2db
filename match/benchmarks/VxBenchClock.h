#pragma once
// Wall clock, processor time and load average for the matching benchmarks'
// timed runs.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace vxbench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Processor time of the process (all threads), in seconds: beside the wall
// clock it shows whether the workers found free cores.
inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

inline void PrintLoad(const char* when) {
  double load[3] = {0.0, 0.0, 0.0};
  if (getloadavg(load, 3) == 3) std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

}  // namespace vxbench
