#pragma once
// Stopwatch on the process clock (VxGetClock's steady time), for reporting
// run times. Each copy keeps its own start and stop times.

#include <chrono>

class VxDifftime {
 public:
  // Starts at once.
  VxDifftime();
  VxDifftime(const VxDifftime&) = default;
  VxDifftime& operator=(const VxDifftime&) = default;
  virtual ~VxDifftime();

  void Start();
  void Stop();
  bool IsRunning() const { return m_bRunning; }

  // Seconds from the start to the stored stop time; the clock is not read.
  double Value() const;
  // Stores the current time as the stop time (running stays as it is) and
  // returns Value().
  double CurrentValue();
  // Value() split into whole hours, whole minutes and the remaining seconds.
  void Value(int& hours, int& minutes, double& seconds) const;

 private:
  std::chrono::steady_clock::time_point m_Start{};
  std::chrono::steady_clock::time_point m_Stop{};
  bool m_bRunning = false;
};
