#pragma once
// The one settable clock of the process. Code that stamps or measures time
// reads it here, so tests can fix the time with VxManualClock.
//
// Wall time is for time stamps (converted to local time with VxLocalTime);
// steady time is for stopwatches and never jumps when the system time is set.

#include <chrono>
#include <ctime>
#include <mutex>
#include <string>

class VxClock {
 public:
  virtual ~VxClock();
  virtual std::chrono::system_clock::time_point WallNow() const;
  virtual std::chrono::steady_clock::time_point SteadyNow() const;
};

// A clock that stands still until it is set or advanced; advancing moves the
// wall and the steady time together. Thread-safe.
class VxManualClock : public VxClock {
 public:
  VxManualClock();
  // Wall time from a broken-down local time (as mktime reads it).
  explicit VxManualClock(const std::tm& localTime);

  std::chrono::system_clock::time_point WallNow() const override;
  std::chrono::steady_clock::time_point SteadyNow() const override;

  void SetWall(std::chrono::system_clock::time_point t);
  void SetWallLocal(const std::tm& localTime);
  void Advance(std::chrono::nanoseconds d);
  void AdvanceSeconds(double seconds);

 private:
  mutable std::mutex m_mutex;
  std::chrono::system_clock::time_point m_wall;
  std::chrono::steady_clock::time_point m_steady;
};

// Installs a clock (not owned; it must outlive its use) and returns the one
// installed before; null restores the system clock.
VxClock* VxSetClock(VxClock* clock);

// The installed clock, or the system clock.
const VxClock& VxGetClock();

// Local broken-down time of a wall time (localtime_r, the TZ of the process).
std::tm VxLocalTime(std::chrono::system_clock::time_point t);

// Local broken-down time of the installed clock's wall time.
std::tm VxLocalTimeNow();

// The C library's asctime text of a broken-down time, "Wed Jun 30 21:49:08
// 1993\n" (24 characters and the line end), with the English names whatever
// the locale is.
std::string VxAscTime(const std::tm& t);
