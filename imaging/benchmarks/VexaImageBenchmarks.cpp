// Timed runs of the image library, by hand (README).
//
//   VexaImageBenchmarks --make DIR      writes noise JPEGs of 20, 35 and 50 MP into DIR
//   VexaImageBenchmarks --thumbs DIR    per JPEG of DIR: the time of one thumbnail pair
//                                       (256 and 384) from a full decode and from a
//                                       decode with the size hint
//
// Nothing is written beside the input images.

#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "imaging/benchmarks/NoiseJpegs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// One thumbnail pair in memory; the seconds it took, or a negative value.
double ThumbnailPair(const std::string& path, int sizeHint) {
  const auto start = Clock::now();
  VexaGmImage image;
  if (!image.ReadImageFile(path, 0, sizeHint)) return -1;
  for (const int size : {VxAttributeThumbnail::kSize, VxAttributeThumbnail::kBigSize}) {
    std::unique_ptr<VexaGmImage> thumb(image.CreateThumbnail(size));
    if (!thumb) return -1;
  }
  return Seconds(start);
}

int Make(const fs::path& folder) {
  return WriteNoiseJpegs(
      folder, {{"noise_20mp.jpg", 5472, 3648}, {"noise_35mp.jpg", 7252, 4836}, {"noise_50mp.jpg", 8688, 5792}});
}

int Thumbs(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".jpg" || ext == ".jpeg") files.push_back(entry.path());
  }
  if (error || files.empty()) {
    std::fprintf(stderr, "no JPEG files in %s\n", folder.c_str());
    return 1;
  }
  std::sort(files.begin(), files.end());
  std::printf("| file | megapixels | full decode (s) | size hint (s) | ratio |\n| --- | ---: | ---: | ---: | ---: |\n");
  int failures = 0;
  for (const fs::path& file : files) {
    std::vector<VexaGmImageInfo> pages;
    VexaGmImage::GetImageInfo(file.string(), pages);
    const double mp = pages.empty() ? 0 : double(pages[0].width) * pages[0].height / 1e6;
    const double full = ThumbnailPair(file.string(), 0);
    const double hinted = ThumbnailPair(file.string(), VxAttributeThumbnail::kBigSize);
    if (full < 0 || hinted < 0) {
      std::fprintf(stderr, "%s: cannot be decoded\n", file.c_str());
      ++failures;
      continue;
    }
    std::printf("| %s | %.1f | %.3f | %.3f | %.1f |\n", file.filename().c_str(), mp, full, hinted, full / hinted);
    std::fflush(stdout);
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make") == 0) return Make(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--thumbs") == 0) return Thumbs(argv[2]);
  std::fprintf(stderr, "usage: %s --make DIR | --thumbs DIR\n", argv[0]);
  return 2;
}
