/*
 * Opens a log for appending and starts each section with a slash rule and the local time.
 */
#include "core/base/VxLogfile.h"

#include "core/base/VxClock.h"

#include <locale>

VxLogfile::VxLogfile() { imbue(std::locale::classic()); }

VxLogfile::VxLogfile(const char* path) {
  imbue(std::locale::classic());
  OpenFile(path);
}

VxLogfile::~VxLogfile() {
  if (is_open()) close();
}

void VxLogfile::OpenFile(const char* path) {
  // A null path sets failbit, the same state a failed open leaves behind.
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
  *this << "//  " << VxAscTime(VxLocalTimeNow()) << "//  ";
}
