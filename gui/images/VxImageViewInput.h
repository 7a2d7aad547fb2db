#pragma once
// What the image view makes of wheel turns and keys, apart from the widget:
// the view never zooms by the wheel; every turn and every key goes to the
// magnifier as Windows key numbers, except Space (a middle press at the
// cursor) and Ctrl+C (copy the window).

#include <vector>

class VxImageViewInput {
 public:
  static constexpr int kWheelRepeat = 5;

  // The magnifier keys of a wheel turn (angle delta, positive away from the
  // user): toward the user keypad add (magnifier zoom in), away keypad
  // subtract; with Shift or Ctrl five Page Up (window larger) toward the
  // user, five Page Down away. Nothing for a zero delta.
  static std::vector<int> WheelKeys(int angleDelta, bool shift, bool ctrl);

  enum class KeyAction { MiddlePress, Copy, Magnifier };
  static KeyAction Key(int vk, bool ctrl);
};

// Drops auto-repeated keys that arrive while the previous key is still
// being handled, so that a held key never piles up behind a slow
// measurement.
class VxKeyRepeatFilter {
 public:
  // True when the key is to be handled; the caller then calls Done.
  bool Begin(bool autoRepeat);
  void Done() { m_bBusy = false; }
  bool IsBusy() const { return m_bBusy; }

 private:
  bool m_bBusy = false;
};
