// The modifier keys from the keyboard or an installed source.

#include "gui/common/VxModifierKeys.h"

#include <QGuiApplication>

namespace {

VxModifierKeySource& Source() {
  // Built on the first call, so a source can be installed even during static initialisation
  // elsewhere.
  static VxModifierKeySource source;
  return source;
}

}  // namespace

void VxSetModifierKeySource(VxModifierKeySource source) { Source() = std::move(source); }

VxModifierKeys VxGetModifierKeys() {
  if (Source()) return Source()();
  VxModifierKeys keys;
  // Without an application object the keyboard is not queried and all three flags stay false.
  if (!QGuiApplication::instance()) return keys;
  const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
  keys.alt = held.testFlag(Qt::AltModifier);
  keys.ctrl = held.testFlag(Qt::ControlModifier);
  keys.shift = held.testFlag(Qt::ShiftModifier);
  return keys;
}
