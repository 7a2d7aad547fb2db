#pragma once
// The debug channel: diagnostic text that only developers read (the place of
// the debugger output on other platforms). Nothing depends on it.
//
// By default the channel is silent; when the environment variable VEXA_DEBUG
// is set (to anything but "" or "0") it writes to stderr. A program or a test
// can install its own sink. Every text reaches the sink whole and unchanged,
// one call per text; the stderr sink adds a line end when the text has none.
// All functions are thread-safe; a sink may itself write to the channel.

#include <functional>

using VxDebugSink = std::function<void(const char* text)>;

// Installs a sink; an empty function makes the channel silent.
void VxSetDebugSink(VxDebugSink sink);

// Back to the default sink chosen by VEXA_DEBUG (read again on every call).
void VxResetDebugSink();

// Whether a sink is installed, so callers can skip building texts nobody reads.
bool VxIsDebugOutputActive();

// Hands one finished text to the sink; a null text is ignored.
void VxOutputDebugString(const char* text);

// printf-style debug output: formats into at most 2,499 characters (cut on a
// character boundary), adds no line end, hands the text to the channel and
// returns the number of characters.
[[gnu::format(printf, 1, 2)]] int dbgprintf(const char* fmt, ...);
