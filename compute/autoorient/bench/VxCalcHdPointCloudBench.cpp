// Timed run of the dense point cloud on rendered photos of a meshed wall
// (run by hand).
//
//   VexaHdCloudBench [--photos N] [--width W] [--height H]
//
// The photos (W x H pixels, default 1600 x 1200, reduced to at most 800
// pixels on their longer side) stand in a row 3 m in front of the wall
// y = 0, which is one mesh of 2 x 2 triangles. Prints one table row: the
// photos, the reduced size, the seconds of the run and per photo, the
// cloud's points, and the process's peak resident memory before the run
// (the rendered images) and after it (the reduced copies stay until the
// computation goes).

#include "compute/autoorient/VxCalcHdPointCloud.h"
#include "compute/matching/tests/support/MatchingScene.h"
#include "compute/mesh/VxMeshContainer.h"
#include "compute/mesh/tests/MeshTestSupport.h"
#include "compute/project/VxProject.h"
#include "core/model/VxPointCloud.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace matching_test;

namespace {

struct Options {
  int photos = 6;
  int width = 1600, height = 1200;
};

bool ParseArgs(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--photos" && hasValue)
      options.photos = std::atoi(argv[++i]);
    else if (arg == "--width" && hasValue)
      options.width = std::atoi(argv[++i]);
    else if (arg == "--height" && hasValue)
      options.height = std::atoi(argv[++i]);
    else
      return false;
  }
  return options.photos > 0 && options.width > 1 && options.height > 1;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, options)) {
    std::fprintf(stderr, "usage: VexaHdCloudBench [--photos N] [--width W] [--height H]\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("vexa-hdcloud-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);

  VxProject project;
  VxMesh* mesh = project.GetMeshContainer().AddMesh();
  *mesh = meshtest::MakeMesh({{-1.2f, 0, -0.9f}, {1.2f, 0, -0.9f}, {1.2f, 0, 0.9f}, {-1.2f, 0, 0.9f}, {0, 0, 0}},
                             {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
  mesh->SetActive();
  const double origin[3] = {0, 0, 0}, axisA[3] = {1, 0, 0}, axisB[3] = {0, 0, 1};
  const TexturedPlane wall(origin, axisA, axisB, 0.05, 7);

  MatchCamera camera;
  camera.width = options.width;
  camera.height = options.height;
  camera.pixel = 16.0 / options.width;  // a 16 mm wide sensor
  TestPhotoServices services;
  std::fprintf(stderr, "rendering %d photos of %d x %d pixels\n", options.photos, options.width, options.height);
  for (int i = 0; i < options.photos; ++i) {
    const double from[3] = {-0.5 + 1.0 * i / options.photos, -3.0, 0.1}, to[3] = {0, 0, 0};
    auto photo = MakePhoto(static_cast<unsigned int>(i + 1), from, to, camera);
    const fs::path file = folder / ("photo" + std::to_string(i + 1) + ".jpg");
    std::ofstream(file) << "image";
    photo->SetName(String(file.string().c_str()));
    VxPhoto* added = project.AddPhoto(*photo);
    services.SetImage(added, Render(*added, wall, camera));
  }

  const double before = PeakMegabytes();
  VxAutoMeasureComm comm;
  VxCalcHdPointCloud computation;
  computation.SetComm(&comm);
  computation.SetProject(&project);
  computation.StartCalcThread(nullptr);
  computation.Wait();
  const double seconds = computation.GetTimeRun().Value();
  const VxPointCloud* cloud = project.GetPointCloudContainer().First();
  const VxPhoto* copy = computation.GetScaledPhotos().empty() ? nullptr : computation.GetScaledPhotos().front();
  std::printf("| photos | size | reduced | run s | s per photo | cloud points | peak MiB before | after |\n");
  std::printf("| %d | %d x %d | %.0f x %.0f | %.2f | %.2f | %zu | %.0f | %.0f |\n", options.photos, options.width,
              options.height, copy ? copy->GetDigiRegion().Right() + 1 : 0.0,
              copy ? copy->GetDigiRegion().Top() + 1 : 0.0, seconds, seconds / options.photos,
              cloud ? cloud->Count() : static_cast<size_t>(0), before, PeakMegabytes());
  fs::remove_all(folder);
  return cloud ? 0 : 1;
}
