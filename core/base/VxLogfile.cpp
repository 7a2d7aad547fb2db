#include "core/base/VxLogfile.h"

#include "core/base/VxClock.h"

#include <cstdio>
#include <locale>

namespace {

// The C library's asctime form, "Wed Jun 30 21:49:08 1993\n", with the English
// names whatever the locale is.
std::string AscTime(const std::tm& t) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* day = (t.tm_wday >= 0 && t.tm_wday < 7) ? kDays[t.tm_wday] : "???";
  const char* month = (t.tm_mon >= 0 && t.tm_mon < 12) ? kMonths[t.tm_mon] : "???";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", day, month, t.tm_mday, t.tm_hour, t.tm_min,
                t.tm_sec, 1900 + t.tm_year);
  return buf;
}

}  // namespace

VxLogfile::VxLogfile() { imbue(std::locale::classic()); }

VxLogfile::VxLogfile(const char* path) {
  imbue(std::locale::classic());
  OpenFile(path);
}

VxLogfile::~VxLogfile() {
  if (is_open()) close();
}

void VxLogfile::OpenFile(const char* path) {
  if (path == nullptr) {
    setstate(std::ios::failbit);
    return;
  }
  open(path, std::ios::out | std::ios::app);
  if (is_open()) WriteSmallHeader();
}

void VxLogfile::WriteSmallHeader() {
  *this << std::string(132, '/') << '\n';
  flush();
  *this << "//  " << AscTime(VxLocalTimeNow()) << "//  ";
}
