#include "gui/images/VxImageViewInput.h"

#include "gui/images/VxMagnifierGeometry.h"

std::vector<int> VxImageViewInput::WheelKeys(int angleDelta, bool shift, bool ctrl) {
  if (angleDelta == 0) return {};
  const bool towardUser = angleDelta < 0;
  if (shift || ctrl) return std::vector<int>(kWheelRepeat, towardUser ? VxVk::kPrior : VxVk::kNext);
  return {towardUser ? VxVk::kAdd : VxVk::kSubtract};
}

VxImageViewInput::KeyAction VxImageViewInput::Key(int vk, bool ctrl) {
  if (vk == VxVk::kSpace) return KeyAction::MiddlePress;
  if (vk == 'C' && ctrl) return KeyAction::Copy;
  return KeyAction::Magnifier;
}

bool VxKeyRepeatFilter::Begin(bool autoRepeat) {
  if (m_bBusy && autoRepeat) return false;
  m_bBusy = true;
  return true;
}
