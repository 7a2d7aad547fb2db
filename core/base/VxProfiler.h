#pragma once
// Scoped timers with nesting depth and totals per name.
//
// A VxProfiler placed at the top of a block counts itself in, starts its
// stopwatch and, when it has a text, writes a start line to the debug
// channel; at the end of the block it writes the stop line with the elapsed
// time, adds the time to the total of its entry name (when set) and counts
// itself out. Lines are indented two blanks per live profiler, the profiler
// itself included. Nothing goes to the logger.

#include "core/base/String.h"
#include "core/base/VxDifftime.h"

#include <atomic>

class VxProfiler {
 public:
  // No text, no start line.
  VxProfiler();
  explicit VxProfiler(const String& text);
  // printf form; the text keeps at most 599 characters.
  [[gnu::format(printf, 2, 3)]] explicit VxProfiler(const char* fmt, ...);
  // A copy has its own stopwatch (continuing from the original's start) and
  // counts itself in and out; it writes no start line.
  VxProfiler(const VxProfiler& other);
  VxProfiler& operator=(const VxProfiler& other);
  virtual ~VxProfiler();

  // Name under which the elapsed time is added to VxProfilerSum; empty adds nothing.
  void SetProfilerEntry(const String& entry) { m_Entry = entry; }

  void StartMessage() const;
  void StopMessage();

  // Two blanks per live profiler.
  static int GetIndentSpaceNbr();
  static String GetIndentSpaceStr();

  // Number of live profilers in the process.
  static std::atomic<int> m_nInstance;

 private:
  String m_Text;
  String m_Entry;
  VxDifftime m_Timer;
};

// Process-wide totals of elapsed seconds per entry name. Thread-safe.
class VxProfilerSum {
 public:
  // Adds to the name's total (a new name starts at 0).
  static void Add(const String& name, double seconds);
  // The name's total, 0 for an unknown name.
  static double GetSum(const String& name);
  // Writes the totals in name order to the debug channel.
  static void Dump();

  ~VxProfilerSum();

 private:
  VxProfilerSum() = default;
};
