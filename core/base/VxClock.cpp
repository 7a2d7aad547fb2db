/*
 * Hands out wall and steady time through one replaceable pointer: VxGetClock yields the installed
 * clock or, with none installed, a function-local system clock, and VxLocalTimeNow converts
 * whatever wall time that clock reports. The manual clock guards both of its times with one mutex,
 * so a single read is consistent, but a wall read followed by a steady read may have an Advance
 * between them. The installed pointer is atomic, yet the object behind it is not kept alive by it.
 */
#include "core/base/VxClock.h"

#include <atomic>
#include <cmath>
#include <cstdio>

VxClock::~VxClock() = default;

std::chrono::system_clock::time_point VxClock::WallNow() const { return std::chrono::system_clock::now(); }

std::chrono::steady_clock::time_point VxClock::SteadyNow() const { return std::chrono::steady_clock::now(); }

VxManualClock::VxManualClock() = default;

VxManualClock::VxManualClock(const std::tm& localTime) { SetWallLocal(localTime); }

std::chrono::system_clock::time_point VxManualClock::WallNow() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_wall;
}

std::chrono::steady_clock::time_point VxManualClock::SteadyNow() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_steady;
}

void VxManualClock::SetWall(std::chrono::system_clock::time_point t) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_wall = t;
}

// Takes no lock itself: SetWall locks, and the mutex is not recursive.
void VxManualClock::SetWallLocal(const std::tm& localTime) {
  std::tm copy = localTime;
  // With -1 mktime works out from the time zone whether daylight saving applies. The copy is
  // needed because mktime normalises the structure it is given.
  copy.tm_isdst = -1;
  SetWall(std::chrono::system_clock::from_time_t(std::mktime(&copy)));
}

void VxManualClock::Advance(std::chrono::nanoseconds d) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The casts cut off what the clock's own tick cannot express, where that tick is coarser than a
  // nanosecond.
  m_wall += std::chrono::duration_cast<std::chrono::system_clock::duration>(d);
  m_steady += std::chrono::duration_cast<std::chrono::steady_clock::duration>(d);
}

void VxManualClock::AdvanceSeconds(double seconds) {
  // Rounds to the nearest nanosecond, so a product that lands just below a whole number loses
  // nothing: 1.5 gives 1,500,000,000.
  Advance(std::chrono::nanoseconds(static_cast<long long>(std::llround(seconds * 1e9))));
}

namespace {

const VxClock& SystemClock() {
  // Built on the first call, so it is ready even when another file's static initialiser asks for
  // the time.
  static const VxClock clock;
  return clock;
}

std::atomic<VxClock*> g_clock{nullptr};

}  // namespace

VxClock* VxSetClock(VxClock* clock) { return g_clock.exchange(clock); }

const VxClock& VxGetClock() {
  const VxClock* clock = g_clock.load();
  return clock != nullptr ? *clock : SystemClock();
}

std::tm VxLocalTime(std::chrono::system_clock::time_point t) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm result{};
  // A failed conversion gives an all-zero structure, which VxAscTime prints as "Sun Jan  0
  // 00:00:00 1900".
  if (localtime_r(&tt, &result) == nullptr) result = std::tm{};
  return result;
}

std::tm VxLocalTimeNow() { return VxLocalTime(VxGetClock().WallNow()); }

std::string VxAscTime(const std::tm& t) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Both names are range-checked because the structure may be filled by hand; a bad index would
  // read past the tables.
  const char* day = (t.tm_wday >= 0 && t.tm_wday < 7) ? kDays[t.tm_wday] : "???";
  const char* month = (t.tm_mon >= 0 && t.tm_mon < 12) ? kMonths[t.tm_mon] : "???";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", day, month, t.tm_mday, t.tm_hour, t.tm_min,
                t.tm_sec, 1900 + t.tm_year);
  return buf;
}
