#include "core/base/VxCLocale.h"

namespace {

// The locale object that guards installed or restored and that the calling
// thread is using now. Guards free it when they switch the thread away from
// it; at thread exit the holder frees the last one.
struct GuardOwnedLocale {
  locale_t handle = nullptr;
  ~GuardOwnedLocale() {
    if (handle != nullptr) {
      if (uselocale(nullptr) == handle) uselocale(LC_GLOBAL_LOCALE);
      freelocale(handle);
    }
  }
};
thread_local GuardOwnedLocale tOwned;

int categoryMask(int category) {
  switch (category) {
    case LC_ALL: return LC_ALL_MASK;
    case LC_CTYPE: return LC_CTYPE_MASK;
    case LC_NUMERIC: return LC_NUMERIC_MASK;
    case LC_TIME: return LC_TIME_MASK;
    case LC_COLLATE: return LC_COLLATE_MASK;
    case LC_MONETARY: return LC_MONETARY_MASK;
    case LC_MESSAGES: return LC_MESSAGES_MASK;
    default: return 0;
  }
}

locale_t duplicate(locale_t loc) { return loc == LC_GLOBAL_LOCALE ? LC_GLOBAL_LOCALE : duplocale(loc); }

void release(locale_t loc) {
  if (loc != nullptr && loc != LC_GLOBAL_LOCALE) freelocale(loc);
}

// Switches the thread to loc and frees the guard-owned locale that was in
// use before; loc becomes the guard-owned one (unless it is the global one).
void switchTo(locale_t loc) {
  uselocale(loc);
  if (tOwned.handle != nullptr && tOwned.handle != loc) {
    // The thread has left it now (or somebody had switched it away
    // already); no guard holds it, so it can go.
    freelocale(tOwned.handle);
  }
  tOwned.handle = loc == LC_GLOBAL_LOCALE ? nullptr : loc;
}

}  // namespace

VxCLocale::VxCLocale(int category, const char* name) {
  locale_t current = uselocale(nullptr);
  saved = duplicate(current);
  if (saved == nullptr) return;
  const int mask = categoryMask(category);
  if (mask == 0 || name == nullptr) return;
  if (mask == LC_ALL_MASK) {
    locale_t wanted = newlocale(mask, name, nullptr);
    if (wanted != nullptr) switchTo(wanted);  // unknown name: nothing changes
    return;
  }
  // The categories not named keep the thread's current values; the base is
  // taken over by newlocale on success.
  locale_t base = duplocale(current);
  if (base == nullptr) return;
  locale_t wanted = newlocale(mask, name, base);
  if (wanted == nullptr) {
    freelocale(base);  // unknown name: nothing changes
    return;
  }
  switchTo(wanted);
}

VxCLocale::VxCLocale(const VxCLocale& other) : saved(other.saved ? duplicate(other.saved) : nullptr) {}

VxCLocale& VxCLocale::operator=(const VxCLocale& other) {
  if (this != &other) {
    locale_t copy = other.saved ? duplicate(other.saved) : nullptr;
    release(saved);
    saved = copy;
  }
  return *this;
}

VxCLocale::~VxCLocale() {
  if (saved == nullptr) return;
  // The saved handle is now in use by the thread; it becomes guard-owned and
  // is freed when the thread is switched away from it again.
  switchTo(saved);
  saved = nullptr;
}
