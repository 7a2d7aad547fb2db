/*
 * Turns a scene recipe into a folder of rendered photos with their true poses, and keeps that
 * folder for later runs. SceneOf builds the description from which the truth, the extent and the
 * images are derived, so they agree with one another. PrepareSceneFolder renders only if
 * IsComplete finds the folder unfit, and writes the parameter file after the photos and the truth
 * file as the sign of a finished folder. ClearRunCaches removes what earlier runs left behind, not
 * the photos.
 */
#include "compute/autoorient/bench/BenchScene.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/base/VxParallelFor.h"
#include "core/model/VxCameraList.h"

namespace fs = std::filesystem;

namespace autoorient_bench {

namespace {

constexpr const char* kParameterFile = "scene.txt";
constexpr const char* kTruthFile = "scene.truth";

// This text decides whether a folder is reused, so whatever changes the images must show in it.
// Noise counts to three decimals: 2 and 2.0001 both give "noise 2.000".
std::string Parameters(const autoorient_test::SceneRecipe& recipe, double noise) {
  char text[64];
  std::snprintf(text, sizeof text, " noise %.3f", noise);
  return autoorient_test::DescribeRecipe(recipe) + text;
}

}  // namespace

VxSceneDescription SceneOf(const autoorient_test::SceneRecipe& recipe) {
  VxSceneDescription d;
  if (!recipe.generatorScene.empty()) {
    VxMakeNamedScene(recipe.generatorScene, d);
    // The recipe's name replaces the one set by the generator, so that messages carry the same
    // name as the folder.
    d.name = recipe.name;
    return d;
  }
  const autoorient_test::BuiltScene scene = autoorient_test::BuildScene(recipe);
  d.name = recipe.name;
  const orient_test::KitCamera& k = scene.kit.camera;
  d.camera.c = k.c;
  d.camera.xh = k.xh;
  d.camera.yh = k.yh;
  d.camera.a1 = k.a1;
  d.camera.a2 = k.a2;
  d.camera.r0 = k.r0;
  d.camera.width = k.width;
  d.camera.height = k.height;
  d.camera.pixelMm = k.pixel;
  // Photos and file names are parallel lists: entry i of one belongs to entry i of the other.
  for (std::size_t i = 0; i < scene.kit.photos.size(); ++i) {
    const orient_test::KitPhoto& kit = scene.kit.photos[i];
    VxScenePhoto photo;
    photo.id = kit.id;
    std::copy(kit.X0, kit.X0 + 3, photo.X0);
    for (int r = 0; r < 3; ++r) std::copy(kit.R[r], kit.R[r] + 3, photo.R[r]);
    photo.file = scene.files[i];
    d.photos.push_back(photo);
  }
  d.surface = scene.surface;
  std::copy(scene.low, scene.low + 3, d.extentLow);
  std::copy(scene.high, scene.high + 3, d.extentHigh);
  d.format = recipe.tiff ? VxSceneFormat::Tiff : VxSceneFormat::Jpeg;
  d.exif.gps = recipe.gps;
  return d;
}

std::vector<autoorient_test::PhotoPose> TruthOf(const VxSceneDescription& scene) {
  std::vector<autoorient_test::PhotoPose> truth;
  for (const VxScenePhoto& photo : scene.photos) {
    autoorient_test::PhotoPose pose;
    // The same function names the file in WritePhoto, which lets a pose be matched to its image by
    // name.
    pose.file = VxSceneFileName(scene, photo);
    for (int r = 0; r < 3; ++r) {
      pose.X0[r] = photo.X0[r];
      for (int c = 0; c < 3; ++c) pose.R[r][c] = photo.R[r][c];
    }
    truth.push_back(pose);
  }
  return truth;
}

double ExtentOf(const VxSceneDescription& scene) {
  // A box of 30 by 40 by 0 m has an extent of 50 m.
  return std::hypot(scene.extentHigh[0] - scene.extentLow[0], scene.extentHigh[1] - scene.extentLow[1],
                    scene.extentHigh[2] - scene.extentLow[2]);
}

namespace {

// Gaussian noise of sigma grey levels on every colour channel, seeded per
// photo (SplitMix64 and Box-Muller, the same on every platform).
void AddNoise(ImageMap<VxBgra>& image, double sigma, std::uint64_t seed) {
  // The generator's whole state. The lambda below holds it by reference, so each draw moves it on.
  std::uint64_t state = seed;
  const auto uniform = [&state] {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Uses the upper 53 bits. The added half keeps the result above 0, where the logarithm below
    // would be infinite.
    return (double(z >> 11) + 0.5) / 9007199254740992.0;
  };
  const auto noisy = [&](std::uint8_t& value, double g) {
    // Rounds and then limits to the byte range: 250 with sigma 4 and g 2 gives 258, stored as 255.
    // Without the limit it would wrap round to 2.
    value = static_cast<std::uint8_t>(std::clamp(std::lround(value + sigma * g), 0L, 255L));
  };
  for (int r = 0; r < image.GetHeight(); ++r)
    for (int c = 0; c < image.GetWidth(); ++c) {
      VxBgra& p = image.At(c, r);
      // One pair of uniform draws gives two independent normal values, by cosine for blue and by
      // sine for green. Red takes one value from a second pair.
      const double radius = std::sqrt(-2.0 * std::log(uniform())), angle = 2 * M_PI * uniform();
      const double third = std::sqrt(-2.0 * std::log(uniform())) * std::cos(2 * M_PI * uniform());
      noisy(p.b, radius * std::cos(angle));
      noisy(p.g, radius * std::sin(angle));
      noisy(p.r, third);
    }
}

bool WritePhoto(const VxSceneDescription& d, const VxScenePhoto& photo, double noise, const std::string& folder,
                std::string& error) {
  ImageMap<VxBgra> image = VxRenderScenePhoto(d, photo);
  // The seed depends on the photo id alone, so the noise does not change with the number of
  // threads or the order of rendering.
  if (noise > 0) AddNoise(image, noise, 0x5EED0000ull + photo.id);
  const std::string path = folder + "/" + VxSceneFileName(d, photo);
  const VxExifFields fields = VxSceneExifFields(d, photo);
  if (d.format == VxSceneFormat::Tiff) return VxWriteTiffWithExif(image, &fields, path, error);
  return VxWriteJpegWithExif(image, VxBuildExifBlock(fields), d.jpegQuality, path, error);
}

bool IsComplete(const std::string& photos, const VxSceneDescription& d, const std::string& parameters) {
  std::ifstream in(photos + "/" + kParameterFile);
  std::stringstream stored;
  stored << in.rdbuf();
  // The stored text must match to the last character, including the line end that
  // PrepareSceneFolder writes. A missing file counts as incomplete.
  if (!in || stored.str() != parameters + "\n") return false;
  for (const VxScenePhoto& photo : d.photos)
    if (!fs::exists(photos + "/" + VxSceneFileName(d, photo))) return false;
  VxSceneTruth truth;
  std::string error;
  // The truth file must be readable and list as many photos as the scene has.
  return VxReadSceneTruth(photos + "/" + kTruthFile, truth, error) && truth.photos.size() == d.photos.size();
}

bool RenderAll(const VxSceneDescription& d, double noise, int threads, const std::string& photos, std::string& error) {
  std::mutex lock;
  std::atomic<int> written{0};
  std::string firstError;
  const int n = static_cast<int>(d.photos.size());
  VxParallelFor(threads, n, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (std::ptrdiff_t i = begin; i < end; ++i) {
      std::string message;
      // Rendering and writing run outside the lock, so the threads work in parallel; the lock
      // covers just the error text, the counter and the progress line.
      const bool ok = WritePhoto(d, d.photos[i], noise, photos, message);
      const std::lock_guard<std::mutex> guard(lock);
      if (!ok && firstError.empty()) firstError = message;
      std::fprintf(stderr, "%s: photo %d of %d written\n", d.name.c_str(), ++written, n);
    }
  });
  // A failed photo does not stop the others. The first message recorded is the one returned.
  if (!firstError.empty()) {
    error = firstError;
    return false;
  }
  return VxWriteSceneTruth(d, photos + "/" + kTruthFile, error);
}

// The camera file of the scene's camera, for runs that are given it.
bool WriteCameraFile(const VxSceneDescription& d, const std::string& path, std::string& error) {
  VxCameraList cameras;
  cameras.Add(new VxCamera(1, d.camera.c, d.camera.xh, d.camera.yh, d.camera.a1, d.camera.a2, d.camera.r0,
                           d.camera.model.c_str()));
  if (cameras.WriteFileFormatFull(path.c_str())) return true;
  error = "cannot write " + path;
  return false;
}

}  // namespace

bool PrepareSceneFolder(const std::string& scratch, const autoorient_test::SceneRecipe& recipe,
                        const VxSceneDescription& d, double noise, int threads, SceneFolder& out, std::string& error) {
  out.root = scratch + "/" + recipe.name + (noise > 0 ? "+noise" : "");
  out.photos = out.root + "/photos";
  out.camera = recipe.distorted ? out.root + "/camera.cam" : std::string();
  const std::string parameters = Parameters(recipe, noise);
  std::error_code code;
  out.reused = IsComplete(out.photos, d, parameters);
  if (!out.reused) {
    std::fprintf(stderr, "%s: rendering %zu photos of %d x %d into %s\n", recipe.name.c_str(), d.photos.size(),
                 d.camera.width, d.camera.height, out.photos.c_str());
    // Clears the folder first so that photos of other parameters cannot remain among the new ones.
    // The error code that counts is that of the creation below, which overwrites this one.
    fs::remove_all(out.photos, code);
    fs::create_directories(out.photos, code);
    if (code) {
      error = "cannot create " + out.photos + ": " + code.message();
      return false;
    }
    if (!RenderAll(d, noise, threads, out.photos, error)) return false;
    // If rendering breaks off earlier, this file is absent and the next call renders again.
    std::ofstream parameterFile(out.photos + "/" + kParameterFile);
    parameterFile << parameters << "\n";
    // Flushing brings out a write error, such as a full disk, while it can still be reported.
    if (!parameterFile.flush()) {
      error = "cannot write " + out.photos + "/" + kParameterFile;
      return false;
    }
  } else {
    std::fprintf(stderr, "%s: reusing the photos in %s\n", recipe.name.c_str(), out.photos.c_str());
  }
  // The camera file is written again even when the photos are reused, as IsComplete does not look
  // at it.
  return out.camera.empty() || WriteCameraFile(d, out.camera, error);
}

void ClearRunCaches(const std::string& folder) {
  // Paths are gathered first and deleted after the walk, because deleting during it would change
  // the tree under the iterator.
  std::vector<fs::path> doomed;
  std::error_code code;
  for (auto it = fs::recursive_directory_iterator(folder, code); !code && it != fs::recursive_directory_iterator();
       it.increment(code)) {
    const fs::path& path = it->path();
    if (it->is_directory() && path.filename() == "korrel") {
      doomed.push_back(path);
      // The folder goes as a whole, so its contents need not be listed.
      it.disable_recursion_pending();
    } else if (path.extension() == ".autopt") {
      doomed.push_back(path);
    }
  }
  for (const fs::path& path : doomed) fs::remove_all(path, code);
}

}  // namespace autoorient_bench
