#include "cad/tools/VxCrustAvailable.h"

#include <utility>

namespace vexatools {

namespace {
std::function<bool()>& Check() {
  static std::function<bool()> check;
  return check;
}
}  // namespace

bool IsVexaCrustAvailable() {
  try {
    return Check() && Check()();
  } catch (...) {
    return false;
  }
}

void SetVexaCrustAvailableCheck(std::function<bool()> check) { Check() = std::move(check); }

}  // namespace vexatools
