#pragma once
// Where the utility library's messages to the user go: by default an OK
// message box on the GUI thread (stderr when there is no application); tests
// and programs without a window install their own sink.

#include <QString>

#include <functional>

using VxMessageSink = std::function<void(const QString& text)>;

// Installs a sink; an empty function goes back to the message box.
void VxSetMessageSink(VxMessageSink sink);

// Shows the text through the sink (from any thread).
void VxShowMessage(const QString& text);
