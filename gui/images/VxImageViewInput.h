#pragma once
// What the image view makes of wheel turns and keys, apart from the widget:
// a plain wheel turn and every key go to the magnifier as Windows key
// numbers, except Space (a middle press at the cursor) and Ctrl+C (copy the
// window); Ctrl with the wheel zooms the view about the pointer, Shift with
// the wheel scrolls it. The magnifier window's size stays on Page Up and
// Page Down.

#include <vector>

class VxImageViewInput {
 public:
  // Device pixels scrolled by one notch of the wheel (angle delta 120).
  static constexpr int kWheelScrollPixels = 60;

  enum class WheelAction { Magnifier, ZoomView, Scroll };
  // Ctrl zooms the view (with or without Shift), Shift alone scrolls.
  static WheelAction Wheel(bool shift, bool ctrl);
  // The magnifier keys of a plain wheel turn (angle delta, positive away
  // from the user): toward the user keypad add (magnifier zoom in), away
  // keypad subtract. Nothing for a zero delta or with Shift or Ctrl held.
  static std::vector<int> WheelKeys(int angleDelta, bool shift, bool ctrl);
  // The view's zoom-level change of a Ctrl turn: +1 away from the user
  // (closer), -1 toward; 0 for a zero delta.
  static int WheelZoomStep(int angleDelta);
  // The scroll of a Shift turn in device pixels (a turn away scrolls up or
  // left: negative), at least one pixel for a fine-grained wheel.
  static int WheelScroll(int angleDelta);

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
