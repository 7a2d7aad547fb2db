#pragma once
// How the program starts with or without a display. Help and batch runs
// need none: without DISPLAY and WAYLAND_DISPLAY they run on Qt's offscreen
// platform (an unset QT_QPA_PLATFORM is set) and answer every prompt
// unattended. An interactive start needs a display, or a platform chosen
// explicitly (QT_QPA_PLATFORM or "-platform"); without one it ends with
// "Vx10: no display" and status 4.

#include <string>

struct VxDisplayEnvironment {
  bool display = false;          // DISPLAY or WAYLAND_DISPLAY set
  bool platformChosen = false;   // QT_QPA_PLATFORM set or "-platform" given
  bool invisiblePlatform = false;  // that platform is "offscreen" or "minimal"
  bool stdoutIsTerminal = false;
};

struct VxStartMode {
  bool setOffscreen = false;  // set QT_QPA_PLATFORM=offscreen before Qt starts
  bool unattended = false;    // prompts take their unattended answers, "quit" implied
  bool noDisplay = false;     // interactive without a display: end with status 4
  bool helpBox = false;       // the help text also in a box
};

VxStartMode VxDecideStartMode(const VxDisplayEnvironment& env, bool help, bool batch);

// The environment of this process; `platformArgument` is the value of
// "-platform" (empty when not given), which wins over QT_QPA_PLATFORM.
VxDisplayEnvironment VxCurrentDisplayEnvironment(const std::string& platformArgument);
