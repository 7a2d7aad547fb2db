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
//   VexaGUIBenchmarks --rectify [THREADS [nearest|antialiased]]
//                                   one tilted plane of a 4000 x 3000 noise photo
//                                   drawn into a 4000 x 3000 target, nearest and
//                                   antialiased: the digital rectification's
//                                   drawing (pixel views of both images included)
//                                   against the target rectifier's FillPlanes,
//                                   both in the same run; THREADS (default: all
//                                   processors) for the parallel fill, one
//                                   mode when named (for profiles); each
//                                   mode's images end with a checksum line, so
//                                   that builds can be compared byte for byte
//   VexaGUIBenchmarks --cloud [POINTS]
//                                   the point cloud tool's analysis (nearest
//                                   neighbours and spacing) of POINTS random
//                                   points (default one million) on 1 worker and
//                                   on 4, in the same run; fails when 4 workers
//                                   take more than half the time of one
//
// Nothing is written beside the input images.

#include "compute/matching/VxTargetRectifier.h"
#include "core/base/VxMemoryStatus.h"
#include "core/base/VxParallelFor.h"
#include "core/image/VxPixelBuffer.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "gui/images/CImageViewBase.h"
#include "gui/images/VxImageZoom.h"
#include "gui/measure/VxDigitalVxspGUI.h"
#include "gui/measure/VxPointCloudTool.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/benchmarks/NoiseJpegs.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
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
  return WriteNoiseJpegs(
      folder, {{"noise_20mp.jpg", 5472, 3648}, {"noise_50mp.jpg", 8688, 5792}, {"noise_100mp.jpg", 12288, 8192}});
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
      char* args[] = {const_cast<char*>(self), const_cast<char*>("--view-row"), const_cast<char*>(file.c_str()),
                      nullptr};
      execv("/proc/self/exe", args);
      _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
  }
  return failures == 0 ? 0 : 1;
}

// ---- the rectification's drawing

VxTrafo2d AffineTrafo(const double (&m)[9]) {
  VxMatrix matrix(3, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) matrix[r + 1][c + 1] = m[3 * r + c];
  VxTrafo2d t;
  t.SetFromMatrix(matrix, VxTrafo2DAffin);
  return t;
}

// The best of three runs of fill, each after prepare, in seconds.
template <class Prepare, class Fill>
double Best(Prepare prepare, Fill fill) {
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    prepare();
    const Clock::time_point start = Clock::now();
    fill();
    best = std::min(best, Seconds(start));
  }
  return best;
}

// FNV-1a over n bytes, continued from h.
std::uint64_t Checksum(const std::uint8_t* bytes, std::size_t n, std::uint64_t h = 14695981039346656037ull) {
  for (std::size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

// A rectification of one plane of one photo, its mosaic kept in plane units
// so that every run makes its matrices anew.
template <class Base>
struct OnePlane : Base {
  using Base::Base;
  void Prepare(VxPhoto* photo, unsigned int trafoId, int width) {
    this->m_pSinglePhoto = photo;
    this->EmptyMosaik();
    this->m_Mosaik.Add(new VxRectPlane(photo, photo->FindVxspTrafo(trafoId)));
    this->FinishMosaik();
    this->BitmapScale() = 100.0 * width / this->GetDefaultBitmapX();
    this->Antialaising() = 0;
    this->SetShowProgress(false);
    this->SaveMosaik();
  }
  void Matrices(int w, int h) {
    this->RestoreMosaik();
    this->CalcVxspMatrixes(VxSize{w, h}, false);
  }
};

// The same drawing on 8-bit buffers, without the image class.
class BufferRectification : public VxDigitalVxspGUI {
 public:
  explicit BufferRectification(VxPixelBuffer* source) : VxDigitalVxspGUI(nullptr), m_pSource(source) {}
  VxPixelImage* GetBitmap(VxRectPlane*) override { return m_pSource; }

 private:
  VxPixelBuffer* m_pSource;
};

// modes: bit 0 nearest, bit 1 antialiased.
int Rectify(int threads, int modes) {
  constexpr int kW = 4000, kH = 3000;
  VexaGmImage::InitMagick();
  // A photo of 4000 x 3000 pixels of 5 µm about the frame's centre, and a
  // plane seen at a slant.
  VxPhoto photo(1);
  photo.SetPhototype(Digital);
  photo.SetDigiRegion(VxRegion(0, 0, kW - 1, kH - 1));
  photo.SetReseauPreTrafo(AffineTrafo({0.005, 0, -0.005 * kW / 2, 0, 0.005, -0.005 * kH / 2, 0, 0, 1}));
  photo.SetReseauMainTrafo(AffineTrafo({1, 0, 0, 0, 1, 0, 0, 0, 1}));
  photo.CalcBikoRegionFromDigiRegion();
  VxVxspTrafo plane;
  VxMatrix rect(3, 3), place(4, 4);
  const double h[9] = {1.0, 0.05, 0.0, -0.03, 0.95, 0.0, 0.01, 0.004, 1.0};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) rect[r + 1][c + 1] = h[3 * r + c];
  place.SetIdent();
  plane.SetVxspMat(rect);
  plane.SetTransMat(place);
  plane.SetActive(true);
  const unsigned int trafoId = photo.AddVxspTrafo(plane, true)->GetId();

  // Noise pixels (a fixed sequence), as an 8-bit buffer and as the photo's
  // image.
  VxPixelBuffer noise(kW, kH);
  std::uint32_t x = 12345;
  VxPixel* p = noise.GetPixels();
  for (std::int64_t i = 0; i < std::int64_t(kW) * kH; ++i) {
    x = x * 1664525u + 1013904223u;
    p[i] = VxPixel{std::uint8_t(x >> 24), std::uint8_t(x >> 16), std::uint8_t(x >> 8), 0};
  }
  auto* source = new VexaGmImage(GearRect(kW, kH));
  if (!source->BeginPixelOperation()) return 1;
  std::copy(p, p + std::int64_t(kW) * kH, source->GetViewPixels());
  source->EndPixelOperation();
  auto* attribute = new VxAttributeImage();
  attribute->SetImage(source);
  photo.AddAttribute(attribute);
  std::unique_ptr<ImageMap<VxBgra>> sourceMap = VxMakeBgraMap(*source);
  if (!sourceMap) return 1;

  std::printf("| mode | output | FillPlanes s | fill s | ratio | with the image's pixel views s | ratio |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  bool within = true;
  OnePlane<VxTargetRectifier> reference(sourceMap.get());
  OnePlane<VxDigitalVxspGUI> digital(nullptr);
  OnePlane<BufferRectification> buffers(&noise);
  reference.Prepare(&photo, trafoId, kW);
  digital.Prepare(&photo, trafoId, kW);
  buffers.Prepare(&photo, trafoId, kW);
  const int w = digital.GetBitmapX(), hgt = std::min(kH, digital.GetBitmapY());
  ImageMap<VxBgra> target;
  target.Create(w, hgt, false);
  VexaGmImage out(GearRect(w, hgt));
  VxPixelBuffer outBuffer(w, hgt);
  std::vector<std::string> checksums;
  for (int antialias : {0, 1}) {
    if (!(modes & (1 << antialias))) continue;
    reference.Antialaising() = antialias;
    digital.Antialaising() = antialias;
    buffers.Antialaising() = antialias;
    const double theirs = Best([&] { reference.Matrices(w, hgt); }, [&] { reference.FillPlanes(target); });
    double fill = 0.0, ours = 0.0;
    {
      VxParallelCountScope count(threads);
      fill = Best([&] { buffers.Matrices(w, hgt); }, [&] { buffers.RenderVxspPlanes(&outBuffer); });
      // As CalcVxspBitmap: the target's view opened on the background
      // without an export, then the drawing and the write-back.
      ours = Best([&] { digital.Matrices(w, hgt); },
                  [&] {
                    out.BeginPixelOverwrite(digital.GetBackGroundColor());
                    digital.CalcVxspDigital(&out);
                  });
    }
    within = within && fill / theirs <= 1.2;
    std::uint64_t drawn = 0;
    {
      VxPixelBuffer back(w, hgt);
      if (!out.ExportPixels(back.GetBytes(), "BGRO")) return 1;
      drawn = Checksum(back.GetBytes(), std::size_t(w) * hgt * 4);
    }
    std::uint64_t reference = 14695981039346656037ull;
    for (int row = 0; row < hgt; ++row)
      reference =
          Checksum(reinterpret_cast<const std::uint8_t*>(target.Row(row)), std::size_t(w) * sizeof(VxBgra), reference);
    char line[160];
    std::snprintf(line, sizeof line, "%s checksums: FillPlanes %016llx, fill %016llx, with pixel views %016llx",
                  antialias ? "antialiased" : "nearest", static_cast<unsigned long long>(reference),
                  static_cast<unsigned long long>(Checksum(outBuffer.GetBytes(), std::size_t(w) * hgt * 4)),
                  static_cast<unsigned long long>(drawn));
    checksums.emplace_back(line);
    std::printf("| %s | %d x %d | %.3f | %.3f | %.2f | %.3f | %.2f |\n", antialias ? "antialiased" : "nearest", w, hgt,
                theirs, fill, fill / theirs, ours, ours / theirs);
  }
  for (const std::string& line : checksums) std::printf("%s\n", line.c_str());
  std::printf("%d threads; the fill within 1.2 x FillPlanes: %s\n", threads, within ? "yes" : "no");
  return within ? 0 : 1;
}

int Cloud(int points) {
  std::mt19937 random(1);
  std::uniform_real_distribution<double> coordinate(0.0, 100.0);
  VxPointList cloud;
  for (int i = 0; i < points; ++i)
    cloud.Add(new VxPoint(static_cast<unsigned>(i + 1), coordinate(random), coordinate(random), coordinate(random)));
  std::printf("| workers | points | Analyze s | mean distance | ratio |\n|---|---|---|---|---|\n");
  double single = 0.0, four = 0.0;
  for (int workers : {1, 4}) {
    VxPointCloudTool tool(&cloud);
    tool.SetWorkerCount(workers);
    const Clock::time_point start = Clock::now();
    if (!tool.Analyze()) return 1;
    const double seconds = Seconds(start);
    (workers == 1 ? single : four) = seconds;
    std::printf("| %d | %d | %.3f | %.5f | %.2f |\n", workers, tool.GetNbrPoints(), seconds, tool.GetMeanDistance(),
                seconds / single);
    std::fflush(stdout);
  }
  const bool within = four <= 0.5 * single;
  std::printf("4 workers within 0.5 x 1 worker: %s\n", within ? "yes" : "no");
  return within ? 0 : 1;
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
  if (argc >= 2 && argc <= 4 && std::strcmp(argv[1], "--rectify") == 0) {
    int modes = 3;
    if (argc == 4) modes = std::strcmp(argv[3], "nearest") == 0 ? 1 : std::strcmp(argv[3], "antialiased") == 0 ? 2 : 0;
    if (modes != 0) return Rectify(argc >= 3 ? std::max(1, std::atoi(argv[2])) : VxGetParallelCount(), modes);
  }
  if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "--cloud") == 0)
    return Cloud(argc == 3 ? std::max(2, std::atoi(argv[2])) : 1000000);
  std::fprintf(stderr,
               "usage: %s --make DIR | --view FILE | --views DIR | --rectify [THREADS [nearest|antialiased]] | --cloud "
               "[POINTS]\n",
               argv[0]);
  return 2;
}
