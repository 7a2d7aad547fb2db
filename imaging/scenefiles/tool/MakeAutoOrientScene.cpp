// VexaMakeAutoOrientScene: writes a named synthetic scene for the automatic
// orientation: rendered photos with EXIF data and the truth file.
//
//   VexaMakeAutoOrientScene NAME FOLDER [--tiff] [--big-endian] [--f35-only] [--no-exif] [--gps]

#include <cstdio>
#include <cstring>
#include <string>

#include "imaging/scenefiles/VxSceneFiles.h"

namespace {

// Returns 3 so that main can end with it directly, the same exit code as a failed write. The names
// come from VxNamedScenes, so the help text follows the generator's list.
int Usage() {
  std::fprintf(stderr,
               "usage: VexaMakeAutoOrientScene NAME FOLDER [--tiff] [--big-endian] [--f35-only] "
               "[--no-exif] [--gps]\nnames:");
  for (const std::string& name : VxNamedScenes()) std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n");
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  VxSceneDescription scene;
  if (!VxMakeNamedScene(argv[1], scene)) {
    std::fprintf(stderr, "unknown scene: %s\n", argv[1]);
    return Usage();
  }
  // Options start at index 3, behind the name and the folder. They are independent switches, so
  // their order does not matter, and an unknown one ends the run before a file is written.
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tiff") == 0) {
      scene.format = VxSceneFormat::Tiff;
    } else if (std::strcmp(argv[i], "--big-endian") == 0) {
      scene.exif.bigEndian = true;
    } else if (std::strcmp(argv[i], "--f35-only") == 0) {
      // Both switches change together: the focal-plane resolution goes and the 35 mm equivalent
      // comes. The focalLength switch is left as the scene set it.
      scene.exif.focalPlane = false;
      scene.exif.focal35 = true;
    } else if (std::strcmp(argv[i], "--no-exif") == 0) {
      scene.exif.present = false;
    } else if (std::strcmp(argv[i], "--gps") == 0) {
      scene.exif.gps = true;
    } else {
      std::fprintf(stderr, "unknown option: %s\n", argv[i]);
      return Usage();
    }
  }
  std::string error;
  if (!VxWriteScene(scene, argv[2], error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 3;
  }
  std::printf("wrote %s: %zu photos of %d x %d into %s\n", scene.name.c_str(), scene.photos.size(), scene.camera.width,
              scene.camera.height, argv[2]);
  return 0;
}
