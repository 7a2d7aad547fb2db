#pragma once
// The translation of Qt's input events into the arguments the scene's
// handlers take (COpenGlUI): mouse flags of the MK_ kind, the virtual-key
// code with the key flags of a key-down message, and whole wheel steps.

#include <Qt>

#include "opengl/CGlKeyParam.h"

class QKeyEvent;

// Mouse flags: the buttons held (the one just pressed included) and the
// modifier keys.
enum eGlMouseFlags : unsigned int {
  MK_LBUTTON = 0x0001,
  MK_RBUTTON = 0x0002,
  MK_SHIFT = 0x0004,
  MK_CONTROL = 0x0008,
  MK_MBUTTON = 0x0010,
};

unsigned int GlMouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// Bits of the key flags.
constexpr unsigned int kGlKeyExtended = 0x0100;
constexpr unsigned int kGlKeyRepeated = 0x4000;

// The key flags of the key with virtual-key code vk: its PC keyboard scan
// code (set 1, the position on a US keyboard) in bits 0-7, kGlKeyExtended for
// the keys of the navigation block, the right-hand control keys, the
// keypad's divide and enter keys; keypad keys (keypad true) are told apart
// from their twins by the scan code and the extended bit. 0 for keys without
// a code.
unsigned int GlKeyScanFlags(unsigned int vk, bool keypad);

// A key press as the key handler takes it: the virtual-key code of the
// utility library's table, repeat count 1, the scan flags and
// kGlKeyRepeated for an automatic repeat.
CGlKeyParam GlKeyParamOf(int qtKey, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                         unsigned int nativeVirtualKey = 0);
CGlKeyParam GlKeyParamOf(const QKeyEvent& event);

// Whole wheel steps of 120 from the wheel's y deltas: small deltas (touch
// pads, fine wheels) add up until a step is complete; a turn in the other
// direction starts again from zero.
class CGlWheelSteps {
 public:
  static constexpr int kStep = 120;

  // The signed number of whole steps that delta completes (0 for a delta
  // of 0, which is horizontal scrolling).
  int Add(int delta);
  void Reset() { m_Rest = 0; }
  int Rest() const { return m_Rest; }

 private:
  int m_Rest = 0;
};
