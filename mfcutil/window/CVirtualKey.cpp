/*
 * Turns characters into Qt key events for a widget, and Qt keys into Windows virtual-key numbers.
 * For sending, each character is first looked up as a control character and otherwise treated as
 * typed text, then posted to the event queue. The widget therefore sees the keys when the event
 * loop runs, in the order of the text. The number lookup is independent of this and keeps no
 * state.
 */
#include "mfcutil/window/CVirtualKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// The key of a control character, or 0 when it is typed as text.
int KeyOfControl(ushort c) {
  // Tab (9) and carriage return (13) fall to the default and are handled by KeyOfText.
  switch (c) {
    case 1: return Qt::Key_Left;
    case 2: return Qt::Key_Up;
    case 3: return Qt::Key_Right;
    case 4: return Qt::Key_Down;
    case 5: return Qt::Key_Backspace;
    case 6: return Qt::Key_Escape;
    case 7: return Qt::Key_Insert;
    case 8: return Qt::Key_Delete;
    case 10: return Qt::Key_End;
    case 11: return Qt::Key_PageUp;
    case 12: return Qt::Key_PageDown;
    case 14: return Qt::Key_Home;
    case 16: return Qt::Key_Return;
    default: return 0;
  }
}

// The key that types a character.
int KeyOfText(QChar c) {
  if (c == u'\t') return Qt::Key_Tab;
  if (c == u'\r') return Qt::Key_Return;
  // Qt's codes for letter keys are those of the capitals: 'a' gives 0x41, Qt::Key_A. The case
  // survives in the text of the event.
  return c.toUpper().unicode();
}

// The event must come from new, because the queue takes ownership and deletes it after delivery.
void Post(QWidget* target, QEvent::Type type, int key, const QString& text = QString()) {
  QCoreApplication::postEvent(target, new QKeyEvent(type, key, Qt::NoModifier, text));
}

}  // namespace

void CVirtualKey::SendKeyToWindow(QWidget* target, const QString& text) {
  if (target == nullptr) return;
  for (QChar c : text) {
    if (const int key = KeyOfControl(c.unicode())) {
      Post(target, QEvent::KeyPress, key);
      Post(target, QEvent::KeyRelease, key);
    } else {
      Post(target, QEvent::KeyPress, KeyOfText(c), QString(c));  // a typed character
    }
  }
}

void CVirtualKey::SendKeyMessage(const QString& text) {
  // Focus widgets exist only with a QApplication; without one, or with a plain core application,
  // nothing is sent.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  // Read once, so the whole text goes to one widget even if an early key moves the focus.
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) return;
  for (QChar c : text) {
    const int key = KeyOfControl(c.unicode());
    const QString typed = key != 0 ? QString() : QString(c);
    Post(target, QEvent::KeyPress, key != 0 ? key : KeyOfText(c), typed);
    Post(target, QEvent::KeyRelease, key != 0 ? key : KeyOfText(c), typed);
  }
}

int VxVirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeVirtualKey) {
  // Must come before the general digits, since the keypad shares their Qt codes: 5 on the keypad
  // gives 101, the other 5 gives 53. Keypad keys not listed here, such as Enter, go on to the
  // tables below.
  if (modifiers & Qt::KeypadModifier) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
    switch (qtKey) {
      case Qt::Key_Asterisk: return 106;
      case Qt::Key_Plus: return 107;
      case Qt::Key_Minus: return 109;
      case Qt::Key_Period:
      case Qt::Key_Comma: return 110;  // the German keypad has a comma
      case Qt::Key_Slash: return 111;
      default: break;
    }
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // 'A'..'Z'
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;  // '0'..'9'
  // F5 gives 112 + 4 = 116.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    // Qt reports Tab with shift as Backtab; both are the same physical key.
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: break;
  }
  // A shifted digit arrives as its symbol ("!", "\""); the native key tells
  // which digit key it was.
  if ((modifiers & Qt::ShiftModifier) && nativeVirtualKey >= '0' && nativeVirtualKey <= '9')
    return static_cast<int>(nativeVirtualKey);
  return 0;
}
