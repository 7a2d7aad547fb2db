#pragma once
// Scoped locale guard: switches the calling thread (only) to the "C" locale,
// or another named one, for its lifetime and restores the thread's previous
// locale when it ends, so numbers are read and written with a decimal point
// whatever the user's regional settings. The process locale is never touched.
//
// Guards nest: an inner guard restores the state the outer one made. A copy
// restores the same previous state when it is destroyed. An unknown locale
// name changes nothing. A guard must be destroyed on the thread that made it,
// and guards (like any code that switches with uselocale) must be destroyed
// in the reverse order of their creation.

#include <locale.h>
#include <clocale>

class VxCLocale {
 public:
  // category: LC_ALL, LC_NUMERIC, LC_CTYPE, ... (the setlocale categories).
  explicit VxCLocale(int category = LC_ALL, const char* name = "C");
  VxCLocale(const VxCLocale& other);
  VxCLocale& operator=(const VxCLocale& other);
  virtual ~VxCLocale();

 private:
  // The thread's locale when the guard was made (LC_GLOBAL_LOCALE or a
  // handle); restored at the end. Null when nothing is to be restored.
  locale_t saved = nullptr;
  // The locale this guard made and switched to; freed at the end.
  locale_t installed = nullptr;
};
