/*
 * Appends text to the installer's log with a separate open and close for each call, so no handle
 * outlives a write, while the static text builders touch no file.
 */
#include "cad/setup/VxPlugInstLog.h"

#include "core/base/VxDiagDir.h"

#include <cstdio>
#include <utility>

VxPlugInstLog::VxPlugInstLog() : m_Path(VxGetDiagFilePath("PlugInst.log")) {}

VxPlugInstLog::VxPlugInstLog(std::string path) : m_Path(std::move(path)) {}

bool VxPlugInstLog::Append(const std::string& text) const {
  std::FILE* file = std::fopen(m_Path.c_str(), "ab");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // The close comes first in the expression so it runs even after a short write, and its result
  // counts because buffered bytes may fail only here.
  return std::fclose(file) == 0 && written;
}

std::string VxPlugInstLog::DateText(const std::tm& local) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // A weekday or month outside its table falls back to entry 0: tm_mon 12 prints "Jan".
  const int day = local.tm_wday >= 0 && local.tm_wday < 7 ? local.tm_wday : 0;
  const int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[day], kMonths[month], local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec, 1900 + local.tm_year);
  return text;
}

std::string VxPlugInstLog::HeaderText(const std::tm& local) {
  return std::string(49, '-') +
         "\nNorbel AutoCAD ObjectARX Plugin Installation Logfile\nDate & Time         : " + DateText(local) + "\n\n";
}
