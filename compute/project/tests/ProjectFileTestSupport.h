#pragma once
// Helpers shared by the project file tests: a private temporary folder, file
// contents, and a digital photo of a plausible camera.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compute/project/tests/ProjectTestSupport.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxTrafo2d.h"
#include "core/model/VxPhoto.h"

namespace projfiletest {

namespace fs = std::filesystem;

// A private folder below TMPDIR, removed at the end (also when a test made
// it read-only).
struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vxpfXXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(path, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string file(const std::string& name) const { return (path / name).string(); }
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void Spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The log capture of the project tests.
using projecttest::CaptureLog;

// Pixel size of the test camera in mm.
constexpr double kPixel = 0.004;

// A digital photo of 6000 x 4000 pixels (region 0 ... 5999, 0 ... 3999 unless
// given), a Helmert pre-transformation from pixels to mm centred on the
// image, and an oriented camera position.
inline VxPhoto MakeDigitalPhoto(unsigned int id, const char* file, double width = 6000, double height = 4000) {
  VxPhoto photo(id, String(file));
  photo.SetPhototype(Digital);
  photo.SetActiveFlag(0);
  photo.SetDigiRegion(VxRegion(0, 0, width - 1, height - 1));
  const double h[9] = {kPixel, 0, -kPixel * (width - 1) / 2, 0, kPixel, -kPixel * (height - 1) / 2, 0, 0, 1};
  VxTrafo2d pre;
  pre.SetFromMatrix(VxMatrix(h, 3, 3), VxTrafo2DHelmert);
  photo.SetReseauPreTrafo(pre);
  VxCamera cam(4, 24.0, 0.01, -0.02, 1e-4, -2e-7, 10.0, "Test 24");
  photo.SetCamera(cam);
  photo.CalcBikoRegionFromDigiRegion();
  return photo;
}

}  // namespace projfiletest
