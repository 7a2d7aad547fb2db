/*
 * Maps wheel deltas and key numbers to actions; the functions keep no state, and the repeat filter
 * holds one busy flag. WheelKeys asks Wheel for the action, so the two cannot disagree, while
 * WheelZoomStep and WheelScroll judge the delta alone and leave the choice to the caller.
 */
#include "gui/images/VxImageViewInput.h"

#include "gui/images/VxMagnifierGeometry.h"

VxImageViewInput::WheelAction VxImageViewInput::Wheel(bool shift, bool ctrl) {
  if (ctrl) return WheelAction::ZoomView;
  return shift ? WheelAction::Scroll : WheelAction::Magnifier;
}

std::vector<int> VxImageViewInput::WheelKeys(int angleDelta, bool shift, bool ctrl) {
  if (angleDelta == 0 || Wheel(shift, ctrl) != WheelAction::Magnifier) return {};
  return {angleDelta < 0 ? VxVk::kAdd : VxVk::kSubtract};
}

int VxImageViewInput::WheelZoomStep(int angleDelta) { return angleDelta > 0 ? 1 : angleDelta < 0 ? -1 : 0; }

int VxImageViewInput::WheelScroll(int angleDelta) {
  if (angleDelta == 0) return 0;
  // A full notch away gives -120 * 60 / 120 = -60; a delta of 1 truncates to 0 and gets the
  // one-pixel minimum below.
  const int pixels = -angleDelta * kWheelScrollPixels / 120;
  if (pixels != 0) return pixels;
  return angleDelta > 0 ? -1 : 1;
}

VxImageViewInput::KeyAction VxImageViewInput::Key(int vk, bool ctrl) {
  if (vk == VxVk::kSpace) return KeyAction::MiddlePress;
  if (vk == 'C' && ctrl) return KeyAction::Copy;
  return KeyAction::Magnifier;
}

bool VxKeyRepeatFilter::Begin(bool autoRepeat) {
  // A fresh press passes even while busy, and a single Done then clears the flag for both keys.
  if (m_bBusy && autoRepeat) return false;
  m_bBusy = true;
  return true;
}
