#pragma once
// Failure reports of the OpenGL library. Failures are logged at level 2 and
// written to the debug channel; only the failures that leave a window
// without drawing (no usable context, no font letters) also reach the user,
// through the error hook (by default a message box "OpenGl", posted so that
// it never opens inside a frame).

#include <functional>
#include <string>

// The name and description of an OpenGL error code.
const char* GlErrorText(unsigned int code);
// The description of the last system error (errno), or "Unknown Windows
// Error" when there is none.
const char* GlSystemErrorText();
// Logs text at level 2 and writes it to the debug channel.
void GlLogText(const std::string& text);
// Reads glGetError (the context must be current); when force is false and
// there is no error it does nothing. Otherwise logs text and then
// "OpenGl: %d - %s" with the code and its text.
void GlReportError(const char* text, bool force);

// The hook that shows a failure to the user: caption and text.
using GlErrorHook = std::function<void(const std::string& caption, const std::string& text)>;
// Installs hook; an empty function restores the default message box.
void GlSetErrorHook(GlErrorHook hook);
// Logs the text and hands it to the error hook with caption "OpenGl".
void GlShowError(const std::string& text);
