/*
 * Keeps one atomic flag that threads can swap or read without locks.
 */
#include "mfcutil/window/VxAcadKeepFocus.h"

#include <atomic>

namespace {
std::atomic<bool> gKeepFocus{true};
}

bool EnableAcadKeepFocus(bool keep) { return gKeepFocus.exchange(keep); }

bool IsAcadKeepFocus() { return gKeepFocus.load(); }
