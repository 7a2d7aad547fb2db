#pragma once
// Typing a text into a widget. Control characters stand for keys:
// 1 left, 2 up, 3 right, 4 down, 5 backspace, 6 escape, 7 insert, 8 delete,
// 10 end, 11 page up, 12 page down, 14 home, 16 the enter key; 9 (tab), 13
// (carriage return) and every other character arrive as typed text.

#include <QString>
#include <Qt>

class QWidget;

class CVirtualKey {
 public:
  virtual ~CVirtualKey() = default;
  // Posts the text to the widget: a key press and release for each key
  // character, a key press carrying the text for every other character.
  static void SendKeyToWindow(QWidget* target, const QString& text);
  // Types the text into the application's focus widget (the keyboard of
  // the whole desktop cannot be reached): a press and release per
  // character; nothing without a focus widget.
  static void SendKeyMessage(const QString& text);
};

// The Windows virtual-key number of a Qt key: letters and digits as their
// characters, keypad keys 96-111 (the German keypad comma is the decimal
// key 110), F1 from 112, the navigation and control keys; a digit key
// pressed with shift by its native key. 0 for keys without a number.
int VxVirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeVirtualKey = 0);
