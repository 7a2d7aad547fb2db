#pragma once
// Progress of the image library's long operations (decoding, writing,
// scaling). The library has one process-wide progress hook; the image
// class installs one dispatcher there at start-up, which hands every report
// to the innermost target of the calling thread. A target is pushed for a
// block with VexaGmMonitorScope, so an operation on one thread never reports
// to the target of another (a decode on the thumbnail thread never reaches
// the GUI's progress bar). Reports from the library's own worker threads
// find no target and are dropped.
//
//   VexaGmMonitorScope progress([&](std::int64_t done, std::uint64_t total) {
//     bar.SetPos(...);
//     return true;  // false asks the library to stop
//   });
//   image.ReadImageFile(path);

#include <cstdint>
#include <functional>

using VexaGmMonitorTarget = std::function<bool(std::int64_t done, std::uint64_t total)>;

class VexaGmMonitorScope {
 public:
  explicit VexaGmMonitorScope(VexaGmMonitorTarget target);
  VexaGmMonitorScope(const VexaGmMonitorScope&) = delete;
  VexaGmMonitorScope& operator=(const VexaGmMonitorScope&) = delete;
  // Scopes end on their thread in the reverse order of their start.
  ~VexaGmMonitorScope();

 private:
  VexaGmMonitorTarget m_Target;
};

// Installs the dispatcher as the library's progress hook (the image class's
// start-up does this once).
void VexaGmInstallMonitor();
