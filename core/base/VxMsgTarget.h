#pragma once
// Named messages and the targets they are posted to: the process-local
// stand-in for registered window messages.
//
// VxRegisterMessage gives every name one id for the life of the process; ids
// start at 0xC000, names compare without regard to ASCII case (as window
// message names do). A VxMsgTarget (the main window, a dialog) receives posted
// messages; Post never waits for the receiver and may be called from any
// thread. The receiver handles the message later on its own thread.

#include <cstdint>

using VxWParam = std::uintptr_t;
using VxLParam = std::intptr_t;

// First id given to a named message.
constexpr unsigned int VX_FIRST_REGISTERED_MESSAGE = 0xC000;

// Id of the named message, registering the name on its first use; 0 for a
// null or empty name. Thread-safe.
unsigned int VxRegisterMessage(const char* name);

class VxMsgTarget {
 public:
  virtual ~VxMsgTarget();
  // Queues the message for the target's thread; true when it was queued.
  // Implementations must be thread-safe.
  virtual bool Post(unsigned int msg, VxWParam wParam, VxLParam lParam) = 0;
};
