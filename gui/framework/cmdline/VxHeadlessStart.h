#pragma once
// How the program starts with or without a display. Help and batch runs
// need none: without a reachable display they run on Qt's offscreen
// platform (an unset QT_QPA_PLATFORM is set) and answer every prompt
// unattended. An interactive start needs a display, or a platform chosen
// explicitly (QT_QPA_PLATFORM or "-platform") that draws without one; a
// chosen platform that needs a display server (xcb, wayland) with none
// reachable ends any start, as an interactive start without a display
// does, with "Vx10: no display" and status 4 - before Qt would abort.

#include <string>

struct VxDisplayEnvironment {
  bool display = false;            // a display the program can reach
  bool platformChosen = false;     // QT_QPA_PLATFORM set or "-platform" given
  bool invisiblePlatform = false;  // that platform is "offscreen" or "minimal"
  bool stdoutIsTerminal = false;
  bool platformNeedsDisplay = false;  // that platform is "xcb" or "wayland"
};

struct VxStartMode {
  bool setOffscreen = false;  // set QT_QPA_PLATFORM=offscreen before Qt starts
  bool unattended = false;    // prompts take their unattended answers, "quit" implied
  bool noDisplay = false;     // a display is needed and none is there: end with status 4
  bool helpBox = false;       // the help text also in a box
};

VxStartMode VxDecideStartMode(const VxDisplayEnvironment& env, bool help, bool batch);

// The environment of this process; `platformArgument` is the value of
// "-platform" (empty when not given), which wins over QT_QPA_PLATFORM. An
// X display counts when DISPLAY names one whose local socket accepts a
// connection (a display on another host is taken as reachable); a Wayland
// display when WAYLAND_DISPLAY is set.
VxDisplayEnvironment VxCurrentDisplayEnvironment(const std::string& platformArgument);

// Whether the X display named like DISPLAY (":1", ":1.0", "unix:1",
// "host:1") can be reached: a local one through its socket.
bool VxXDisplayReachable(const std::string& display);
