#pragma once
// Widgets belong to the GUI thread. Code that may run on other threads
// asks here before it touches one, and widget code checks that it runs
// there: a check that fails counts (tests read the count) and stops debug
// builds.

// A QApplication exists.
bool VxHasGui();
// The calling thread is the QApplication's thread.
bool VxIsGuiThread();
// Counts a call off the GUI thread (and asserts in debug builds).
void VxCheckGuiThread(const char* where);
// How many checks failed so far.
int VxGuiThreadViolations();
