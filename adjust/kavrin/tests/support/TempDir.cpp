/*
 * Creates and removes a temporary folder named by process id and a shared counter, so objects of
 * one process never compete for a name.
 */
#include "adjust/kavrin/tests/support/TempDir.h"

#include <atomic>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace kavrintest {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (;;) {
    const std::filesystem::path p =
        base / ("kavrin-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    if (std::filesystem::create_directory(p, ec)) {
      path_ = p.string();
      return;
    }
    // Without an error the name was already taken, so the next number follows.
    if (ec) {
      path_ = p.string();
      return;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace kavrintest
