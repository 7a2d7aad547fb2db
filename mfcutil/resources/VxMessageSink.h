#pragma once
// Where the utility library's messages and questions to the user go: by
// default an OK message box, or a Yes/No question box, on the GUI thread
// (stderr, and the answer No, when there is no application); tests and
// programs without a window install their own sinks.

#include <QString>

#include <functional>

using VxMessageSink = std::function<void(const QString& text)>;

// Installs a sink; an empty function goes back to the message box.
void VxSetMessageSink(VxMessageSink sink);

// Shows the text through the sink (from any thread).
void VxShowMessage(const QString& text);

// Answers a Yes/No question: true for Yes.
using VxQuestionSink = std::function<bool(const QString& text)>;

// Installs a question sink; an empty function goes back to the question box.
void VxSetQuestionSink(VxQuestionSink sink);

// Asks the question through the sink (from any thread); true for Yes.
bool VxAskYesNo(const QString& text);
