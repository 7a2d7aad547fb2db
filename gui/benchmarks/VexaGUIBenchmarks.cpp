// Timed runs of the image windows, by hand (README).
//
//   VexaGUIBenchmarks --make DIR    writes noise JPEGs of 20, 50 and 100 MP into DIR
//   VexaGUIBenchmarks --view FILE   decodes FILE once, then opens an image view on
//                                   it at the zoom that fits 1600 x 1000 pixels
//                                   (offscreen) and paints it once: decode time,
//                                   first-paint time, their ratio, the view's extra
//                                   memory (resident, after the paint less after
//                                   the decode) against 0.4 x w x h x 4 B + 64 MB
//   VexaGUIBenchmarks --views DIR   --view for every JPEG of DIR, each in a process
//                                   of its own, as one table
//
// Nothing is written beside the input images.

#include "core/base/VxMemoryStatus.h"
#include "gui/images/CImageViewBase.h"
#include "gui/images/VxImageZoom.h"
#include "imaging/VexaGmImage.h"
#include "imaging/benchmarks/NoiseJpegs.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr QSize kClient(1600, 1000);

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A figure of /proc/self/status in MB ("VmRSS", "VmHWM"); 0 when unknown.
double StatusMegabytes(const char* key) { return ProcessStatusKiB(key) / 1024.0; }

// A view on an image it does not own.
class BenchView : public CImageViewBase {
 public:
  BenchView(VexaGmImage* image, double scale) : m_pImage(image), m_dScale(scale) {}
  VexaGmImage* GetImage(bool) override { return m_pImage; }
  double GetScreenScale() override { return m_dScale; }

 private:
  VexaGmImage* m_pImage;
  double m_dScale;
};

// The largest level up to 100 % whose zoomed image fits the client area.
int FittedLevel(QSize image) {
  for (int level = 0; level > VxImageZoom::kMinLevel; --level) {
    const QSize zoomed = VxImageZoom::ZoomedSize(image, level);
    if (zoomed.width() <= kClient.width() && zoomed.height() <= kClient.height()) return level;
  }
  return VxImageZoom::kMinLevel;
}

int Make(const fs::path& folder) {
  return WriteNoiseJpegs(folder, {{"noise_20mp.jpg", 5472, 3648}, {"noise_50mp.jpg", 8688, 5792}, {"noise_100mp.jpg", 12288, 8192}});
}

int View(int argc, char** argv, const std::string& path) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  VexaGmImage::InitMagick();

  const double before = StatusMegabytes("VmRSS");
  auto start = Clock::now();
  VexaGmImage image;
  if (!image.ReadImageFile(path)) {
    std::fprintf(stderr, "%s: cannot be decoded\n", path.c_str());
    return 1;
  }
  const double decode = Seconds(start);
  const double decoded = StatusMegabytes("VmRSS");

  const QSize size(image.Width(), image.Height());
  const int level = FittedLevel(size);
  start = Clock::now();
  BenchView view(&image, VxImageZoom::ZoomPercentFromLevel(level));
  view.resize(kClient + QSize(2 * view.frameWidth(), 2 * view.frameWidth()));
  view.show();
  view.OnInitialUpdate();
  const QImage shot = view.viewport()->grab().toImage();
  const double paint = Seconds(start);
  const double painted = StatusMegabytes("VmRSS");

  const double mp = double(size.width()) * size.height() / 1e6;
  const double extra = painted - decoded;
  const double limit = 0.4 * size.width() * size.height() * 4 / (1024.0 * 1024.0) + 64;
  std::printf("| %s | %.1f | %d%% | %.3f | %.3f | %.2f | %.0f | %.0f | %.0f | %s |\n",
              fs::path(path).filename().c_str(), mp, VxImageZoom::ZoomPercentFromLevel(level), decode, paint,
              paint / decode, extra, limit, StatusMegabytes("VmHWM") - before,
              paint <= 1.5 * decode && extra < limit && !shot.isNull() ? "yes" : "NO");
  std::fflush(stdout);
  return 0;
}

void PrintHeader() {
  std::printf(
      "| file | MP | zoom | decode (s) | first paint (s) | paint / decode | view extra (MB) | limit (MB) | "
      "peak over start (MB) | within targets |\n"
      "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | --- |\n");
  std::fflush(stdout);
}

int Views(const char* self, const fs::path& folder) {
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
  PrintHeader();
  int failures = 0;
  for (const fs::path& file : files) {
    // Each file in a process of its own, so that the memory figures are its own.
    const pid_t child = fork();
    if (child == 0) {
      char* args[] = {const_cast<char*>(self), const_cast<char*>("--view-row"),
                      const_cast<char*>(file.c_str()), nullptr};
      execv("/proc/self/exe", args);
      _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make") == 0) return Make(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--view") == 0) {
    PrintHeader();
    return View(argc, argv, argv[2]);
  }
  if (argc == 3 && std::strcmp(argv[1], "--view-row") == 0) return View(argc, argv, argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--views") == 0) return Views(argv[0], argv[2]);
  std::fprintf(stderr, "usage: %s --make DIR | --view FILE | --views DIR\n", argv[0]);
  return 2;
}
