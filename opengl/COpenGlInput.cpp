#include "opengl/COpenGlInput.h"

#include <QKeyEvent>

#include "mfcutil/window/CVirtualKey.h"

unsigned int GlMouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  unsigned int flags = 0;
  if (buttons.testFlag(Qt::LeftButton)) flags |= MK_LBUTTON;
  if (buttons.testFlag(Qt::RightButton)) flags |= MK_RBUTTON;
  if (buttons.testFlag(Qt::MiddleButton)) flags |= MK_MBUTTON;
  if (modifiers.testFlag(Qt::ShiftModifier)) flags |= MK_SHIFT;
  if (modifiers.testFlag(Qt::ControlModifier)) flags |= MK_CONTROL;
  return flags;
}

namespace {

// Scan codes of the letters A to Z.
constexpr unsigned char kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Scan codes of the keypad digits 0 to 9.
constexpr unsigned char kKeypadDigitScan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

// The navigation block (page up to delete) shares its scan codes with the
// keypad; only the extended bit tells them apart.
unsigned int NavigationScan(unsigned int vk) {
  switch (vk) {
    case 0x21: return 0x49;  // page up
    case 0x22: return 0x51;  // page down
    case 0x23: return 0x4F;  // end
    case 0x24: return 0x47;  // home
    case 0x25: return 0x4B;  // left
    case 0x26: return 0x48;  // up
    case 0x27: return 0x4D;  // right
    case 0x28: return 0x50;  // down
    case 0x2D: return 0x52;  // insert
    case 0x2E: return 0x53;  // delete
    default: return 0;
  }
}

}  // namespace

unsigned int GlKeyScanFlags(unsigned int vk, bool keypad) {
  if (const unsigned int scan = NavigationScan(vk)) return keypad ? scan : scan | kGlKeyExtended;
  if (vk >= 'A' && vk <= 'Z') return kLetterScan[vk - 'A'];
  if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
  if (vk >= 0x60 && vk <= 0x69) return kKeypadDigitScan[vk - 0x60];
  if (vk >= 0x70 && vk <= 0x79) return 0x3B + (vk - 0x70);  // F1 to F10
  switch (vk) {
    case '0': return 0x0B;
    case 0x08: return 0x0E;  // backspace
    case 0x09: return 0x0F;  // tab
    case 0x0D: return keypad ? 0x1C | kGlKeyExtended : 0x1C;
    case 0x10: return 0x2A;                   // shift
    case 0x11: return 0x1D;                   // control
    case 0x12: return 0x38;                   // alt
    case 0x14: return 0x3A;                   // caps lock
    case 0x1B: return 0x01;                   // escape
    case 0x20: return 0x39;                   // space
    case 0x2C: return 0x37 | kGlKeyExtended;  // print screen
    case 0x6A: return 0x37;                   // keypad *
    case 0x6B: return 0x4E;                   // keypad +
    case 0x6D: return 0x4A;                   // keypad -
    case 0x6E: return 0x53;                   // keypad decimal
    case 0x6F: return 0x35 | kGlKeyExtended;  // keypad /
    case 0x7A: return 0x57;                   // F11
    case 0x7B: return 0x58;                   // F12
    default: return 0;
  }
}

CGlKeyParam GlKeyParamOf(int qtKey, Qt::KeyboardModifiers modifiers, bool autoRepeat, unsigned int nativeVirtualKey) {
  const auto vk = static_cast<unsigned int>(VxVirtualKeyOf(qtKey, modifiers, nativeVirtualKey));
  unsigned int flags = GlKeyScanFlags(vk, modifiers.testFlag(Qt::KeypadModifier));
  if (autoRepeat) flags |= kGlKeyRepeated;
  return CGlKeyParam(vk, 1, flags);
}

CGlKeyParam GlKeyParamOf(const QKeyEvent& event) {
  return GlKeyParamOf(event.key(), event.modifiers(), event.isAutoRepeat(), event.nativeVirtualKey());
}

int CGlWheelSteps::Add(int delta) {
  if (delta == 0) return 0;
  // A turn against the collected rest starts a new step.
  if ((delta > 0) != (m_Rest > 0) && m_Rest != 0) m_Rest = 0;
  m_Rest += delta;
  const int steps = m_Rest / kStep;
  m_Rest -= steps * kStep;
  return steps;
}
