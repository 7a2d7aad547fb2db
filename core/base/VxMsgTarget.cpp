/*
 * Hands out message ids from one locked, process-wide map whose size determines the next id.
 */
#include "core/base/VxMsgTarget.h"

#include <map>
#include <mutex>
#include <string>

VxMsgTarget::~VxMsgTarget() = default;

namespace {

// Compares ASCII-lowered bytes, so names differing only in ASCII case are one map key.
struct CaseInsensitiveLess {
  static unsigned char Lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
  }
  bool operator()(const std::string& a, const std::string& b) const {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char ca = Lower(static_cast<unsigned char>(a[i]));
      const unsigned char cb = Lower(static_cast<unsigned char>(b[i]));
      if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
  }
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, unsigned int, CaseInsensitiveLess> ids;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

unsigned int VxRegisterMessage(const char* name) {
  if (name == nullptr || name[0] == '\0') return 0;
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  // Entries are never removed, so ids stay unique: the third new name gets 0xC000 + 2 = 0xC002.
  const auto next = static_cast<unsigned int>(VX_FIRST_REGISTERED_MESSAGE + reg.ids.size());
  // For a known name try_emplace changes nothing and its first id is returned.
  return reg.ids.try_emplace(name, next).first->second;
}
