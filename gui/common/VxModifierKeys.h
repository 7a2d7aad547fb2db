#pragma once
// The modifier keys held while a command runs (Alt, Ctrl and Shift choose
// variants of some commands). By default the keyboard's state as the window
// system reports it; tests and scripted runs install their own source.

#include <functional>

struct VxModifierKeys {
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
};

using VxModifierKeySource = std::function<VxModifierKeys()>;

// Installs a source; an empty function goes back to the keyboard.
void VxSetModifierKeySource(VxModifierKeySource source);
VxModifierKeys VxGetModifierKeys();
