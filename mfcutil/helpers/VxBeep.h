#pragma once
// The default warning sound of a control (a refused key, an invalid click).
// There is no sound to play here: the sound is a hook, empty by default;
// tests and a desktop integration may set one.

#include <functional>

// Calls the hook; false when none is set.
bool VxMessageBeep();
// Sets the hook (null: none). Returns the previous one.
std::function<void()> VxSetBeepHook(std::function<void()> hook);
