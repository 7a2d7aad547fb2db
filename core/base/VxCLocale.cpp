#include "core/base/VxCLocale.h"

#include <utility>
#include <vector>

namespace {

// Locale objects made by guards, with the number of guards that still need
// them: the guard that made it, and every guard that will restore it. An
// object is freed when no guard needs it and the thread no longer uses it.
// One that is still in use when its count drops to 0 (guards ended out of
// order) is kept until the thread ends, so nothing that may still switch
// back to it finds it freed.
struct GuardLocales {
  std::vector<std::pair<locale_t, int>> refs;

  std::pair<locale_t, int>* find(locale_t loc) {
    for (auto& r : refs)
      if (r.first == loc) return &r;
    return nullptr;
  }
  void retain(locale_t loc) {
    if (auto* r = find(loc)) ++r->second;
  }
  void release(locale_t loc) {
    auto* r = find(loc);
    if (r == nullptr || --r->second > 0) return;
    if (uselocale(nullptr) == loc) return;  // in use: kept until the thread ends
    freelocale(loc);
    *r = refs.back();
    refs.pop_back();
  }
  ~GuardLocales() {
    if (refs.empty()) return;
    if (find(uselocale(nullptr)) != nullptr) uselocale(LC_GLOBAL_LOCALE);
    for (auto& r : refs) freelocale(r.first);
  }
};
thread_local GuardLocales tGuardLocales;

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

}  // namespace

VxCLocale::VxCLocale(int category, const char* name) {
  saved = uselocale(nullptr);
  if (saved == nullptr) return;
  tGuardLocales.retain(saved);
  const int mask = categoryMask(category);
  if (mask == 0 || name == nullptr) return;
  locale_t wanted;
  if (mask == LC_ALL_MASK) {
    // Every category replaced: no base needed (glibc would not take one over
    // for "C" and it would be lost).
    wanted = newlocale(mask, name, nullptr);
  } else {
    // The categories not named keep the thread's current values; the base
    // is taken over by newlocale on success.
    locale_t base = duplocale(saved);
    if (base == nullptr) return;
    wanted = newlocale(mask, name, base);
    if (wanted == nullptr) freelocale(base);
  }
  if (wanted == nullptr) return;  // unknown name: nothing changes
  uselocale(wanted);
  installed = wanted;
  tGuardLocales.refs.emplace_back(wanted, 1);
}

VxCLocale::VxCLocale(const VxCLocale& other) : saved(other.saved) {
  if (saved != nullptr) tGuardLocales.retain(saved);
}

VxCLocale& VxCLocale::operator=(const VxCLocale& other) {
  if (this != &other) {
    if (other.saved != nullptr) tGuardLocales.retain(other.saved);
    if (saved != nullptr) tGuardLocales.release(saved);
    saved = other.saved;
  }
  return *this;
}

VxCLocale::~VxCLocale() {
  if (saved == nullptr) return;
  uselocale(saved);
  if (installed != nullptr) tGuardLocales.release(installed);
  tGuardLocales.release(saved);
}
