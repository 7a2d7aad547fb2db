#pragma once
// Checks on the running system.

// True when one byte at the address can be read. The address itself is
// never dereferenced: the kernel reads it and reports a fault as an error.
bool IsValidPointer(const void* p);

// Would sound a tone on the system speaker; there is none to drive here, so
// it does nothing and returns false.
bool VexaBeep(int frequency, int milliseconds);
