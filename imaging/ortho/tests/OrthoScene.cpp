/*
 * Builds the synthetic world that the orthophoto tests measure against. Flat axis-parallel faces
 * carry colours computed from the world point; a renderer looks them up through
 * `FaceSurface::Hit`, and the resulting photos are written as TIFF files into a temporary folder
 * and bound to the photos of a kit project. Meshes of the same faces then go into that project, so
 * a calculation has geometry and images that agree. `FixedClock` and `RecordingProgress` replace
 * global state while they live and put the former state back on destruction, so they have to be
 * ended in reverse order of creation.
 */
#include "imaging/ortho/tests/OrthoScene.h"

#include "compute/scenekit/VxSceneRender.h"
#include "imaging/VexaGmImage.h"
#include "imaging/scenefiles/VxSceneFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

namespace fs = std::filesystem;

namespace ortho_test {

namespace {

// Rounds first and clamps afterwards, so 254.6 gives 255 and -3 gives 0 instead of wrapping around
// in the 8-bit type.
std::uint8_t Byte(double v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

VxBgra FloorTexture(const double X[3]) {
  const double k = 2.0 * std::numbers::pi;
  VxBgra c;
  // The red wave stays within 128 - 90 = 38 and 128 + 90 = 218. As it never reaches 255, a white
  // orthophoto pixel cannot be floor texture.
  c.r = Byte(128.0 + 90.0 * std::sin(k * X[0] / 4.0));
  c.g = Byte(128.0 + 90.0 * std::sin(k * X[1] / 3.0));
  c.b = Byte(128.0 + 60.0 * std::sin(k * (X[0] + X[1]) / 5.0));
  c.a = 255;
  return c;
}

VxBgra WallTexture(const double X[3]) {
  const double k = 2.0 * std::numbers::pi;
  VxBgra c;
  c.r = Byte(128.0 + 80.0 * std::cos(k * X[0] / 3.0));
  c.g = Byte(128.0 + 80.0 * std::sin(k * X[2] / 2.5));
  c.b = 60;
  c.a = 255;
  return c;
}

// Intersects the ray with the plane of each face and keeps the smallest positive ray parameter
// whose point lies within the rectangle. With o.z = 12, d.z = -1 and level 0, s is (0 - 12) / -1 =
// 12. Without a hit, t and colour stay untouched.
bool FaceSurface::Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const {
  bool hit = false;
  for (const Face& f : m_Faces) {
    // A ray parallel to the plane has no single intersection, and the division below would blow
    // up.
    if (std::fabs(d[f.axis]) < 1e-15) continue;
    const double s = (f.level - o[f.axis]) / d[f.axis];
    // t is compared only after a first hit, because the caller's value means nothing before that.
    // At equal distance the earlier face in the list wins.
    if (s <= 0.0 || (hit && s >= t)) continue;
    double X[3];
    for (int k = 0; k < 3; ++k) X[k] = o[k] + s * d[k];
    // Removes the rounding error of o + s * d, so the point handed to the texture lies exactly on
    // the plane.
    X[f.axis] = f.level;
    bool inside = true;
    // m counts only the two coordinates in the plane: for axis 1, x is tested against low[0] and z
    // against low[1]. Points on the edge count as inside, so adjoining faces leave no gap.
    for (int k = 0, m = 0; k < 3; ++k) {
      if (k == f.axis) continue;
      inside = inside && X[k] >= f.low[m] && X[k] <= f.high[m];
      ++m;
    }
    if (!inside) continue;
    hit = true;
    t = s;
    colour = f.texture(X);
  }
  return hit;
}

Picture Read(const std::string& path) {
  Picture picture;
  VexaGmImage image;
  if (!image.ReadImageFile(path) || !image.BeginPixelOperation()) return picture;
  picture.width = image.GetViewWidth();
  picture.height = image.GetViewHeight();
  // The pixels are copied while the pixel operation is open, so the Picture does not depend on the
  // image, which ends with this function.
  picture.pixels.assign(image.GetViewPixels(), image.GetViewPixels() + std::size_t(picture.width) * picture.height);
  image.EndPixelOperation();
  return picture;
}

FixedClock::FixedClock(int second) {
  std::tm t{};
  t.tm_year = 2024 - 1900, t.tm_mon = 0, t.tm_mday = 31, t.tm_hour = 14, t.tm_min = 30, t.tm_sec = second;
  t.tm_isdst = -1;
  clock = std::make_unique<VxManualClock>(t);
  // The global clock is a raw pointer into this object. The destructor body puts the previous one
  // back before the member `clock` is destroyed.
  previous = VxSetClock(clock.get());
}

FixedClock::~FixedClock() { VxSetClock(previous); }

std::string MakeTempFolder(const char* tag) {
  static std::atomic<int> counter{0};
  const char* base = std::getenv("TMPDIR");
  // The process id separates test programs running in parallel, the counter separates folders
  // within one process.
  const fs::path folder =
      fs::path(base ? base : "/tmp") /
      ("ortho-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
  // A process id can come round again, so leftovers of an earlier run under the same name are
  // removed first.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder.string();
}

OrthoScene::OrthoScene(const std::vector<Face>& faces, const std::vector<PhotoPose>& photos, bool distortion, int width,
                       int height, double c, double pixel)
    : m_Folder(MakeTempFolder("scene")) {
  orient_test::KitScene scene;
  scene.camera.c = c;
  scene.camera.width = width;
  scene.camera.height = height;
  scene.camera.pixel = pixel;
  if (distortion) {
    // About 8 pixels at the image corners.
    scene.camera.a1 = -1.0e-3;
    scene.camera.r0 = 2.0;
    scene.camera.xh = 0.02;
    scene.camera.yh = -0.015;
  }
  for (const PhotoPose& p : photos) scene.photos.push_back(orient_test::LookAt(p.id, p.from, p.to, 0.0, p.up));
  orient_test::KitOptions options;
  options.objectPoints = false;
  m_Kit = std::make_unique<orient_test::KitProject>(scene, options);
  Project().SetProjectFilename((m_Folder + "/ortho.pro").c_str());
  const FaceSurface surface(faces);
  // Rendering needs the photo's orientation, so the kit project has to exist by now; SetImage then
  // gives the photo its file name.
  for (const PhotoPose& p : photos) SetImage(p.id, VxSceneRenderPhoto(*Photo(p.id), surface, width, height));
}

OrthoScene::~OrthoScene() {
  // The project goes before its files. Left to member destruction, it would still exist while the
  // folder is being deleted.
  m_Kit.reset();
  std::error_code error;
  fs::remove_all(m_Folder, error);
}

std::vector<std::string> OrthoScene::VxspFiles() const {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code overload a missing folder gives an empty loop instead of an exception. The
  // sort below is needed because directory order is unspecified.
  for (const auto& entry : fs::directory_iterator(fs::path(m_Folder) / "Vxsp", error))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void OrthoScene::SetImage(unsigned int id, const ImageMap<VxBgra>& image) {
  const std::string path = m_Folder + "/photo" + std::to_string(id) + ".tif";
  std::string error;
  EXPECT_TRUE(VxWriteTiffWithExif(image, nullptr, path, error)) << error;
  Photo(id)->SetName(String(path.c_str()));
  // An image already held for this id is replaced, which ends references obtained earlier from
  // Image(id).
  for (auto& entry : m_Images)
    if (entry.first == id) {
      entry.second = std::make_unique<ImageMap<VxBgra>>(image, false);
      return;
    }
  m_Images.emplace_back(id, std::make_unique<ImageMap<VxBgra>>(image, false));
}

const ImageMap<VxBgra>& OrthoScene::Image(unsigned int id) const {
  for (const auto& entry : m_Images)
    if (entry.first == id) return *entry.second;
  static const ImageMap<VxBgra> none;
  return none;
}

VxMesh* OrthoScene::AddMesh(const std::vector<Face>& faces, int n, const double offset[3]) {
  VxMesh* mesh = Project().GetMeshContainer().AddMesh();
  // Vertices are stored as float relative to this offset, which keeps precision for large world
  // coordinates.
  mesh->m_coordOffset = {offset[0], offset[1], offset[2]};
  for (const Face& f : faces) {
    // a and b are the two in-plane axes in ascending order, matching low and high: axis 0 gives y
    // and z, axis 1 x and z, axis 2 x and y.
    const int a = f.axis == 0 ? 1 : 0, b = f.axis == 2 ? 1 : 2;
    const int base = int(mesh->m_vertices.size());
    for (int r = 0; r <= n; ++r)
      for (int s = 0; s <= n; ++s) {
        double X[3];
        X[f.axis] = f.level;
        X[a] = f.low[0] + (f.high[0] - f.low[0]) * s / n;
        X[b] = f.low[1] + (f.high[1] - f.low[1]) * r / n;
        mesh->m_vertices.push_back(
            VxMeshVertex{float(X[0] - offset[0]), float(X[1] - offset[1]), float(X[2] - offset[2]), 0.0f, 0, 0, 0});
      }
    for (int r = 0; r < n; ++r)
      for (int s = 0; s < n; ++s) {
        // Rows hold n + 1 vertices. For n = 2, base 0, r = 1, s = 0, v is 3 and the square becomes
        // the triangles 3, 4, 7 and 3, 7, 6. n must be at least 1.
        const int v = base + r * (n + 1) + s;
        mesh->m_triangles.push_back(VxMeshTriangle{v, v + 1, v + n + 2, 0});
        mesh->m_triangles.push_back(VxMeshTriangle{v, v + n + 2, v + n + 1, 0});
      }
  }
  return mesh;
}

VxMesh* OrthoScene::AddTriangles(const std::vector<std::array<double, 9>>& triangles) {
  VxMesh* mesh = Project().GetMeshContainer().AddMesh();
  for (const auto& t : triangles) {
    // Triangles share no vertices, and degenerate ones are stored as given, which tests of
    // undrawable triangles rely on.
    const int base = int(mesh->m_vertices.size());
    for (int k = 0; k < 3; ++k)
      mesh->m_vertices.push_back(
          VxMeshVertex{float(t[3 * k]), float(t[3 * k + 1]), float(t[3 * k + 2]), 0.0f, 0, 0, 0});
    mesh->m_triangles.push_back(VxMeshTriangle{base, base + 1, base + 2, 0});
  }
  return mesh;
}

namespace {

class Recorder : public VxOrthoProgress {
 public:
  explicit Recorder(std::shared_ptr<RecordingProgress::Log> log) : m_Log(std::move(log)) {}
  void SetText(int id, const std::string&) override { m_Log->texts.push_back(id); }
  void Show() override { ++m_Log->shows; }
  void SetBars(int a, int b) override { m_Log->bars.emplace_back(a, b); }
  void Close() override { ++m_Log->closes; }

 private:
  std::shared_ptr<RecordingProgress::Log> m_Log;
};

}  // namespace

RecordingProgress::RecordingProgress() {
  VxOrthoGuiHooks hooks;
  // The hook captures the shared log and not this object, so a progress window that outlives the
  // recording still has a valid log.
  std::shared_ptr<Log> shared = log;
  hooks.makeProgress = [shared](int) { return std::make_unique<Recorder>(shared); };
  // This hook does capture `this`; the object must stay in place until its destructor has restored
  // the previous hooks. openWindow is read at the call, so a test may change it after
  // construction.
  hooks.openPhotoWindow = [this](VxPhoto* photo) {
    opened.push_back(photo);
    return openWindow;
  };
  previous = VxSetOrthoGuiHooks(hooks);
}

RecordingProgress::~RecordingProgress() { VxSetOrthoGuiHooks(previous); }

}  // namespace ortho_test
