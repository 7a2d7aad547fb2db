// The orthophoto computation's time on a large floor: six photos of
// 3000 x 2000 pixels (1 cm on the ground), a mesh of 320,000 triangles, an
// orthophoto of 4000 x 2400 pixels at 1 cm; the depth map and the image
// timed apart, with one thread and with every processor. Run by hand:
//
//   build/bin/VexaOrthoBench [--keep FILE] [threads ...]
//
// --keep copies the last orthophoto to FILE (to look at it).

#include "imaging/ortho/VexaCalcOrthoPhoto.h"
#include "imaging/ortho/tests/OrthoScene.h"

#include "core/model/VxOrthoPhoto.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

using namespace ortho_test;
using Clock = std::chrono::steady_clock;

namespace {

// Logs a time stamp at each change of text and at Close, so a phase lasts from its own entry to
// the next one. The log belongs to the caller and must outlive the timer.
struct PhaseTimer : VxOrthoProgress {
  explicit PhaseTimer(std::vector<std::pair<int, Clock::time_point>>* log) : m_Log(log) {}
  void SetText(int id, const std::string&) override { m_Log->emplace_back(id, Clock::now()); }
  void Close() override { m_Log->emplace_back(0, Clock::now()); }
  std::vector<std::pair<int, Clock::time_point>>* m_Log;
};

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> threads;
  std::string keep;
  for (int k = 1; k < argc; ++k) {
    // A --keep without a file name falls through to atoi, which gives 0 and so ends in the usage
    // message.
    if (std::string(argv[k]) == "--keep" && k + 1 < argc) {
      keep = argv[++k];
      continue;
    }
    const int n = std::atoi(argv[k]);
    if (n < 1) {
      std::fprintf(stderr, "usage: %s [--keep FILE] [threads ...]\n", argv[0]);
      return 2;
    }
    threads.push_back(n);
  }
  // hardware_concurrency may return 0 when the number is unknown, hence the lower limit of 1.
  if (threads.empty()) threads = {1, int(std::max(1u, std::thread::hardware_concurrency()))};

  Face floor;
  floor.axis = 2;
  floor.low[0] = 0, floor.high[0] = 40, floor.low[1] = 0, floor.high[1] = 24;
  std::vector<PhotoPose> photos;
  unsigned id = 1;
  // At 1 cm per pixel a photo covers 30 x 20 m. Centres at x = 8, 20, 32 and y = 7, 17 therefore
  // reach from −7 to 47 and from −3 to 27, beyond the 40 x 24 m floor on all sides and with
  // overlap, so that cells have several candidates to choose from.
  for (double x : {8.0, 20.0, 32.0})
    for (double y : {7.0, 17.0}) {
      PhotoPose p;
      p.id = id++;
      p.from[0] = x, p.from[1] = y, p.from[2] = 20.0;
      p.to[0] = x, p.to[1] = y, p.to[2] = 0.0;
      photos.push_back(p);
    }
  std::printf("rendering %zu photos of 3000 x 2000 pixels ...\n", photos.size());
  std::fflush(stdout);
  const auto r0 = Clock::now();
  OrthoScene scene({floor}, photos, true, 3000, 2000, 8.0, 0.004);
  const double zero[3] = {0, 0, 0};
  // 400 divisions along each side make 400 × 400 squares of two triangles, 320,000 in all.
  scene.AddMesh({floor}, 400, zero);
  std::printf("rendered in %.1f s; mesh of %zu triangles\n", Seconds(r0, Clock::now()),
              scene.Project().GetMeshContainer().First()->m_triangles.size());

  for (int n : threads) {
    std::vector<std::pair<int, Clock::time_point>> log;
    VxOrthoGuiHooks hooks;
    // The hook captures this round's log by reference, so it must not stay installed after the
    // round ends.
    hooks.makeProgress = [&log](int) { return std::make_unique<PhaseTimer>(&log); };
    const VxOrthoGuiHooks previous = VxSetOrthoGuiHooks(hooks);
    scene.Project().GetProjectSettings().m_nCadVxspImageFormatV8 = 4;
    VexaCalcOrthoPhoto calc;
    calc.m_mode = 0;
    calc.m_colorAdjust = 0;
    calc.m_pixelSize = 0.01;
    calc.m_pixelSizeUnit = 3;
    calc.m_plane = VexaOrthoPlaneXY;
    calc.m_projectionMode = 0;
    calc.SetProject(&scene.Project());
    calc.CalcBoundingBoxes();
    calc.SetAllMeshesAndPhotosActive();
    calc.SetThreadCount(n);
    // Only DoFlatOrtho lies between the two time stamps; setting up the computation is not
    // counted.
    const auto t0 = Clock::now();
    VxOrthoPhoto* ortho = calc.DoFlatOrtho();
    const auto t1 = Clock::now();
    // Restored before the failure check, so that the early return does not leave a hook behind
    // that refers to the destroyed log.
    VxSetOrthoGuiHooks(previous);
    if (!ortho) {
      std::printf("failed: %s\n", calc.GetError().c_str());
      return 1;
    }
    double depth = 0, image = 0;
    // Writing the bound as k + 1 < size keeps an empty log from wrapping around, and the last
    // entry, which has no successor, gets no duration. A phase that was never logged stays at 0.
    for (std::size_t k = 0; k + 1 < log.size(); ++k) {
      if (log[k].first == 6084) depth = Seconds(log[k].second, log[k + 1].second);
      if (log[k].first == 6083) image = Seconds(log[k].second, log[k + 1].second);
    }
    // The time for file and record is what remains of the total after both phases, so it also
    // holds anything spent before the first text.
    std::printf("%2d threads: %.2f s in all (depth map %.2f s, image %.2f s, file and record %.2f s), %d x %d pixels\n",
                n, Seconds(t0, t1), depth, image, Seconds(t0, t1) - depth - image, int(ortho->GetDigiRegion().Width()),
                int(ortho->GetDigiRegion().Height()));
    std::fflush(stdout);
    // Each round overwrites the copy, so the file ends up with the result of the last thread
    // count; copying happens after the timing.
    if (!keep.empty()) {
      std::error_code error;
      std::filesystem::copy_file(ortho->GetName().chars(), keep, std::filesystem::copy_options::overwrite_existing,
                                 error);
      if (error) {
        std::fprintf(stderr, "cannot copy the orthophoto to %s: %s\n", keep.c_str(), error.message().c_str());
        return 1;
      }
    }
  }
  return 0;
}
