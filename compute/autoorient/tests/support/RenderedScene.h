#pragma once
// Rendered scenes for the automatic orientation's tests (the surfaces and
// the renderer are the scene kit's, compute/scenekit): photos of a
// scene-kit project (the project's own camera model, distortion included)
// whose images are rendered in memory from textured surfaces, served to the
// feature detection through photo services, with the truth kept.
//
// Pixel (column c, row r; row 0 at the top) of a photo's image is the mean
// of 2 x 2 samples; a sample at (c + dx, r + dy) is the ray of the
// digitizer point (c + dx, height - r - dy) converted to corrected image
// coordinates (PixelToCorrBiko), R (x, y, -c) from the projection centre.
// A feature found at a pixel therefore becomes, through the keypoint file
// and the measurement rule (x - 0.5, y + 0.5), the digitizer point of that
// pixel.
//
//   autoorient_test::RenderedScene scene(BoxStrips(), StripBox(), folder);   // images rendered, services registered
//   VxProject& project = scene.Project();                        // photos named folder/img_<id>.jpg
//   double X[3]; scene.TruePoint(photo, x, y, X);                // the surface point of a pixel

#include <memory>
#include <string>
#include <vector>

#include "compute/matching/VxMatchPhotoServices.h"
#include "compute/matching/tests/support/MatchingScene.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "compute/scenekit/VxSceneRender.h"

namespace autoorient_test {

// The surfaces and the renderer of the scene kit.
using TexturedBox = VxSceneTexturedBox;
using HeightField = VxSceneHeightField;
using SurfaceSet = VxSceneSurfaceSet;
inline VxBgra PatchTexture(double a, double b, double cell, std::uint64_t seed) {
  return VxScenePatchTexture(a, b, cell, seed);
}

// A small frame with the kit's distortion: width x height pixels of 0.0375 mm.
orient_test::KitCamera SmallDistortedCamera(int width = 480, int height = 320);

inline void PixelRay(const VxPhoto& photo, double x, double y, double origin[3], double direction[3]) {
  VxScenePixelRay(photo, x, y, origin, direction);
}
inline ImageMap<VxBgra> RenderPhoto(const VxPhoto& photo, const matching_test::Surface& surface, int width,
                                    int height) {
  return VxSceneRenderPhoto(photo, surface, width, height);
}

// Photo services that serve the rendered image of a photo by its image
// file name (working copies of a photo find it too). Registered while the
// object lives.
class RenderedPhotoServices : public VxMatchPhotoServices {
 public:
  RenderedPhotoServices();
  ~RenderedPhotoServices() override;
  RenderedPhotoServices(const RenderedPhotoServices&) = delete;
  RenderedPhotoServices& operator=(const RenderedPhotoServices&) = delete;

  void SetImage(const std::string& name, ImageMap<VxBgra> image);
  int GetLoads() const { return m_nLoads; }

  ImageMap<VxBgra>* FindOrLoadImage(const VxPhoto* photo, bool& loaded) override;
  void ReleaseImage(const VxPhoto*) override {}
  bool IsShownInView(const VxPhoto*) override { return false; }
  VxPhoto* CreatePinholeImage(const VxPhoto*, double) override { return nullptr; }
  VxPhoto* CopyAndScalePhoto(const VxPhoto*, double, bool) override { return nullptr; }
  ImageMap<VxBgra>* FindOrLoadBigThumbnail(const VxPhoto*) override { return nullptr; }
  double GetBigThumbnailScale(const VxPhoto*) override { return 1.0; }
  void DeleteBigThumbnails(VxPhotoList*) override {}

 private:
  std::vector<std::pair<std::string, std::unique_ptr<ImageMap<VxBgra>>>> m_Images;
  VxMatchPhotoServices* m_pPrevious = nullptr;
  int m_nLoads = 0;
};

// A kit project whose photos (named folder/img_<id>.jpg) have rendered images.
class RenderedScene {
 public:
  RenderedScene(const orient_test::KitScene& scene, std::shared_ptr<matching_test::Surface> surface,
                const std::string& folder);

  orient_test::KitProject& Kit() { return m_Kit; }
  VxProject& Project() { return m_Kit.Project(); }
  const matching_test::Surface& Surface() const { return *m_pSurface; }
  int Width() const { return m_Kit.Truth().camera.width; }
  int Height() const { return m_Kit.Truth().camera.height; }
  // The surface point of digitizer point (x, y) of the photo; false when
  // its ray meets nothing.
  bool TruePoint(const VxPhoto& photo, double x, double y, double X[3]) const;
  // Whether the surface point is seen by the photo (in its frame, not
  // hidden).
  bool Sees(const VxPhoto& photo, const double X[3]) const;
  // The share of photo a's pixels (on a grid of every step-th pixel) that
  // meet the surface and are seen by photo b.
  double Overlap(const VxPhoto& a, const VxPhoto& b, int step = 8) const;

 private:
  orient_test::KitProject m_Kit;
  std::shared_ptr<matching_test::Surface> m_pSurface;
  RenderedPhotoServices m_Services;
};

// Six photos of a box at half its height: three in a strip 4 m in front of
// it (ids 1 to 3), three behind it (ids 4 to 6); the two strips see no
// common surface.
orient_test::KitScene BoxStrips(const orient_test::KitCamera& camera = SmallDistortedCamera());
// The textured box of the strips: 2 m wide, 1.6 m deep, 1.4 m high.
std::shared_ptr<matching_test::Surface> StripBox();

}  // namespace autoorient_test
