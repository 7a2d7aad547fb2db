/*
 * Turns a kit project into one with pictures: each photo is named, its image is ray-rendered from
 * a textured surface, and the image is stored under that name for the registered photo services to
 * find. Visibility and overlap questions are answered by casting rays at the same surface, so they
 * agree with the images as long as the photos keep the camera and orientation they were rendered
 * with.
 */
#include "compute/autoorient/tests/support/RenderedScene.h"

#include <algorithm>
#include <cmath>

#include "core/model/VxPhoto.h"

namespace autoorient_test {

orient_test::KitCamera SmallDistortedCamera(int width, int height) {
  orient_test::KitCamera camera = orient_test::DistortedKitCamera();
  camera.width = width;
  camera.height = height;
  // The frame stays 24 wide whatever the pixel count, so 480 columns give a pixel of 0.05.
  camera.pixel = 24.0 / width;
  return camera;
}

// --- services -----------------------------------------------------------------

RenderedPhotoServices::RenderedPhotoServices() { m_pPrevious = VxMatchPhotoServices::Register(this); }

RenderedPhotoServices::~RenderedPhotoServices() { VxMatchPhotoServices::Register(m_pPrevious); }

// The lookup takes the first match, so a second image stored under the same name would never be
// served.
void RenderedPhotoServices::SetImage(const std::string& name, ImageMap<VxBgra> image) {
  m_Images.emplace_back(name, std::make_unique<ImageMap<VxBgra>>(std::move(image)));
}

ImageMap<VxBgra>* RenderedPhotoServices::FindOrLoadImage(const VxPhoto* photo, bool& loaded) {
  loaded = false;
  if (!photo) return nullptr;
  for (auto& [name, image] : m_Images)
    if (name == photo->GetName().chars()) {
      ++m_nLoads;
      return image.get();
    }
  return nullptr;
}

// --- scene --------------------------------------------------------------------

RenderedScene::RenderedScene(const orient_test::KitScene& scene, std::shared_ptr<matching_test::Surface> surface,
                             const std::string& folder)
    : m_Kit(scene), m_pSurface(std::move(surface)) {
  for (VxPhoto* photo = m_Kit.Project().FirstPhoto(); photo; photo = photo->Next()) {
    const std::string name = folder + "/img_" + std::to_string(photo->GetId()) + ".jpg";
    photo->SetName(name.c_str());
    m_Services.SetImage(name, VxSceneRenderPhoto(*photo, *m_pSurface, Width(), Height()));
  }
}

bool RenderedScene::TruePoint(const VxPhoto& photo, double x, double y, double X[3]) const {
  double o[3], d[3], t;
  VxBgra colour;
  VxScenePixelRay(photo, x, y, o, d);
  if (!m_pSurface->Hit(o, d, t, colour)) return false;
  for (int i = 0; i < 3; ++i) X[i] = o[i] + t * d[i];
  return true;
}

bool RenderedScene::Sees(const VxPhoto& photo, const double X[3]) const {
  VxPoint p(0, X[0], X[1], X[2], 0);
  if (!photo.ConvertBiko(&p, ObjectToPixel)) return false;
  // Digitizer y counts upwards from the bottom, so rows 0 to height - 1 correspond to y = height
  // down to 1.
  if (p.X < 0 || p.X > Width() - 1 || p.Y < 1 || p.Y > Height()) return false;
  double seen[3];
  if (!TruePoint(photo, p.X, p.Y, seen)) return false;
  const VxVector& centre = photo.GetPosAOR();
  const double distance = std::hypot(X[0] - centre[1], X[1] - centre[2], X[2] - centre[3]);
  // A nearer surface in the way moves the ray's hit elsewhere. The tolerance grows with the
  // distance: 4 mm at 4 m.
  return std::hypot(seen[0] - X[0], seen[1] - X[1], seen[2] - X[2]) < 1e-3 * distance;
}

double RenderedScene::Overlap(const VxPhoto& a, const VxPhoto& b, int step) const {
  int hits = 0, seen = 0;
  for (int r = 0; r < Height(); r += step)
    for (int c = 0; c < Width(); c += step) {
      double X[3];
      if (!TruePoint(a, c, Height() - r, X)) continue;
      ++hits;
      if (Sees(b, X)) ++seen;
    }
  return hits ? double(seen) / hits : 0.0;
}

orient_test::KitScene BoxStrips(const orient_test::KitCamera& camera) {
  orient_test::KitScene scene;
  scene.camera = camera;
  const double up[3] = {0.0, 0.0, 1.0};
  unsigned int id = 1;
  for (const double side : {-1.0, 1.0})
    for (const double x : {-0.7, 0.0, 0.7}) {
      // Multiplying x by side as well turns the second strip half round the z axis: photo 1 stands
      // at (0.7, -4), photo 4 at (-0.7, 4).
      const double from[3] = {x * side, 4.0 * side, 0.7};
      const double to[3] = {x * side * 0.8, 0.0, 0.7};
      scene.photos.push_back(orient_test::LookAt(id++, from, to, 0.0, up));
    }
  return scene;
}

std::shared_ptr<matching_test::Surface> StripBox() {
  const double low[3] = {-1.0, -0.8, 0.0}, high[3] = {1.0, 0.8, 1.4};
  return std::make_shared<VxSceneTexturedBox>(low, high, 0.025, 5);
}

}  // namespace autoorient_test
