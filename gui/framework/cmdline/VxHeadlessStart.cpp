/*
 * Finds out which display the process can use and derives from it how the start proceeds.
 * VxCurrentDisplayEnvironment gathers the facts from environment variables, the platform argument
 * and a trial connection to a local X server. VxDecideStartMode works on those facts alone, so it
 * gives the same answer for the same input; setting variables or ending the program is left to the
 * caller.
 */
#include "gui/framework/cmdline/VxHeadlessStart.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Connects to the Unix socket (an abstract one when its name starts with
// '\0'); true when the server accepts.
bool SocketAccepts(const std::string& name) {
  sockaddr_un address{};
  // One byte of sun_path stays free, so a file path keeps the zero that the initialisation put
  // behind it.
  if (name.size() >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.data(), name.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // An abstract name is bounded by this length, not by a zero; passing the size of the whole
  // structure would make the padding zeros part of the name.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
  const bool accepted = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  close(fd);
  return accepted;
}

}  // namespace

bool VxXDisplayReachable(const std::string& display) {
  const std::string::size_type colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  // Over the network: the program cannot tell; Qt reports what it finds.
  if (!host.empty() && host != "unix") return true;
  // For ":1.0" this is "1.0"; the next step cuts the screen number, and "1" leads to
  // /tmp/.X11-unix/X1.
  std::string number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::string path = "/tmp/.X11-unix/X" + number;
  return SocketAccepts(std::string(1, '\0') + path) || SocketAccepts(path);
}

VxStartMode VxDecideStartMode(const VxDisplayEnvironment& env, bool help, bool batch) {
  VxStartMode mode;
  // Qt would abort when the chosen platform finds no display.
  const bool chosenNeedsMissingDisplay = env.platformChosen && env.platformNeedsDisplay && !env.display;
  if (help || batch) {
    mode.unattended = !env.display;
    // A batch with neither display nor chosen platform gets unattended and setOffscreen. With xcb
    // chosen and no display, setOffscreen stays false and noDisplay is set instead.
    mode.setOffscreen = !env.display && !env.platformChosen;
    mode.noDisplay = chosenNeedsMissingDisplay && !help;
    // A box only where someone sees it and the text would not reach a terminal.
    mode.helpBox = help && env.display && !env.invisiblePlatform && !env.stdoutIsTerminal;
    return mode;
  }
  mode.noDisplay = (!env.display && !env.platformChosen) || chosenNeedsMissingDisplay;
  return mode;
}

VxDisplayEnvironment VxCurrentDisplayEnvironment(const std::string& platformArgument) {
  VxDisplayEnvironment env;
  std::string platform = platformArgument;
  if (platform.empty() && IsSet("QT_QPA_PLATFORM")) platform = std::getenv("QT_QPA_PLATFORM");
  const bool x = IsSet("DISPLAY") && VxXDisplayReachable(std::getenv("DISPLAY"));
  const bool wayland = IsSet("WAYLAND_DISPLAY");
  env.platformChosen = !platform.empty();
  env.invisiblePlatform = StartsWith(platform, "offscreen") || StartsWith(platform, "minimal");
  env.platformNeedsDisplay = StartsWith(platform, "xcb") || StartsWith(platform, "wayland");
  // A chosen platform counts only its own kind of server: xcb with just WAYLAND_DISPLAY set leaves
  // display false.
  if (StartsWith(platform, "xcb"))
    env.display = x;
  else if (StartsWith(platform, "wayland"))
    env.display = wayland;
  else
    env.display = x || wayland;
  env.stdoutIsTerminal = isatty(STDOUT_FILENO) != 0;
  return env;
}
