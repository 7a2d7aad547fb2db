#include "gui/framework/cmdline/VxHeadlessStart.h"

#include <unistd.h>

#include <cstdlib>

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

VxStartMode VxDecideStartMode(const VxDisplayEnvironment& env, bool help, bool batch) {
  VxStartMode mode;
  if (help || batch) {
    mode.unattended = !env.display;
    mode.setOffscreen = !env.display && !env.platformChosen;
    // A box only where someone sees it and the text would not reach a terminal.
    mode.helpBox = help && env.display && !env.invisiblePlatform && !env.stdoutIsTerminal;
    return mode;
  }
  mode.noDisplay = !env.display && !env.platformChosen;
  return mode;
}

VxDisplayEnvironment VxCurrentDisplayEnvironment(const std::string& platformArgument) {
  VxDisplayEnvironment env;
  env.display = IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
  std::string platform = platformArgument;
  if (platform.empty() && IsSet("QT_QPA_PLATFORM"))
    platform = std::getenv("QT_QPA_PLATFORM");
  env.platformChosen = !platform.empty();
  env.invisiblePlatform = platform.rfind("offscreen", 0) == 0 || platform.rfind("minimal", 0) == 0;
  env.stdoutIsTerminal = isatty(STDOUT_FILENO) != 0;
  return env;
}
