#pragma once
// Start-up phases for the start-up benchmark: with VEXA_STARTUP_TRACE set,
// the program prints "startup <phase> <milliseconds since main>" on stderr
// for: qt (the QApplication exists), started (the start-up is done),
// painted (the main window's first paint), thumbnails (the first thumbnail
// pass of the project opened at start has ended); with the value "exit" it
// ends once painted and thumbnails were both printed.

class QObject;
class CVexaMainFrame;

namespace VxStartupTrace {

bool Enabled();
// Marks the time of main.
void Begin();
void Phase(const char* name);
// Watches the main window's first paint and the first thumbnail pass of
// the active document.
void Watch(CVexaMainFrame* frame);

}  // namespace VxStartupTrace
