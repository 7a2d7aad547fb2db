/*
 * Builds a synthetic measuring scene whose geometry is known exactly, so tests can compare
 * measured values with it. Two cameras look at the origin, and the constructor turns them into a
 * kit project and adds the wall targets as object points. When images are wanted, each photo is
 * rendered against the wall, converted to an RGB image and attached to the photo. The object
 * points and the dark discs come from the same target table, so coordinates and pictures agree.
 */
#include "gui/measure/tests/MeasureScene.h"

#include "compute/project/VxPhotoPixelFrame.h"
#include "compute/rectify/VxDigitizerEvent.h"
#include "compute/scenekit/VxSceneRender.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeImage.h"

#include <cmath>

// Keeps the point and the buttons at the same index of the two vectors and reports the event as
// handled.
bool RecordingMeasure::ReceiveDigitzer2DData(const VxDigitizerEvent& event) {
  points.push_back(event.GetPoint());
  buttons.push_back(event.GetButtons());
  return true;
}

namespace {

// A light wall y = 0 with dark round targets.
class TargetWall : public VxSceneSurface {
 public:
  // Solves o.y + t * d.y = 0 for the ray. From (-1, -10, 0) along (0, 1, 0.05), t is 10 and the
  // hit is x = -1, z = 0.5, the centre of the first target, so the colour is dark. Rays parallel
  // to the wall, and a wall at or behind the origin of the ray, count as misses.
  bool Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const override {
    if (std::fabs(d[1]) < 1e-12) return false;
    t = -o[1] / d[1];
    if (t <= 0) return false;
    const double x = o[0] + t * d[0], z = o[2] + t * d[2];
    colour = VxBgra{220, 220, 220, 255};
    for (const auto& target : MeasureScene::kTargets) {
      if (std::hypot(x - target[0], z - target[2]) < MeasureScene::kTargetRadius) colour = VxBgra{30, 30, 30, 255};
    }
    return true;
  }
};

orient_test::KitScene TwoPhotos() {
  orient_test::KitScene scene;
  scene.camera.c = 10.0;
  scene.camera.width = MeasureScene::kWidth;
  scene.camera.height = MeasureScene::kHeight;
  scene.camera.pixel = 0.03;
  const double to[3] = {0.0, 0.0, 0.0};
  const double left[3] = {-1.0, -10.0, 0.0};
  const double right[3] = {1.0, -10.0, 0.0};
  scene.photos.push_back(orient_test::LookAt(1, left, to));
  scene.photos.push_back(orient_test::LookAt(2, right, to));
  return scene;
}

// Packs the pixels row by row as r, g, b without padding, the layout that the "RGB" char read
// expects. Alpha is dropped.
std::unique_ptr<VexaGmImage> ToImage(const ImageMap<VxBgra>& map) {
  const int w = map.GetWidth(), h = map.GetHeight();
  std::vector<std::uint8_t> bytes(std::size_t(w) * h * 3);
  std::uint8_t* p = bytes.data();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const VxBgra c = map.At(x, y);
      *p++ = c.r;
      *p++ = c.g;
      *p++ = c.b;
    }
  auto image = std::make_unique<VexaGmImage>();
  image->read(unsigned(w), unsigned(h), "RGB", Magick::CharPixel, bytes.data());
  return image;
}

}  // namespace

namespace {

void AttachRenderedImage(VxPhoto* photo) {
  const TargetWall wall;
  auto* attribute = new VxAttributeImage();
  // release() gives up the image here, so the attribute has to take charge of it.
  attribute->SetImage(ToImage(VxSceneRenderPhoto(*photo, wall, MeasureScene::kWidth, MeasureScene::kHeight)).release());
  photo->GetAttributeList()->Add2(attribute);
}

}  // namespace

MeasureScene::MeasureScene(bool withImages) {
  orient_test::KitOptions options;
  // The kit adds no object points of its own, which leaves the list to the targets numbered from
  // 101.
  options.objectPoints = false;
  m_Kit = std::make_unique<orient_test::KitProject>(TwoPhotos(), options);
  unsigned int id = 101;
  for (const auto& target : kTargets) Project().GetCooList()->Add(VxPoint(id++, target[0], target[1], target[2]));
  for (unsigned int photoId : {1u, 2u}) {
    VxPhoto* photo = Photo(photoId);
    photo->SetDigitizer(VxDigitizer::DigitalPhotoDigitizerId);
    photo->SetName(String(photoId == 1 ? "links.jpg" : "rechts.jpg"));
    if (withImages) AttachRenderedImage(photo);
  }
}

void MeasureScene::CopyInto(VxProject& target) {
  // The image is rendered anew for the added photo instead of being shared with the source photo.
  for (unsigned int photoId : {1u, 2u}) AttachRenderedImage(target.AddPhoto(*Photo(photoId)));
  for (const VxPoint* p = Project().GetCooList()->First(); p; p = p->Next()) target.GetCooList()->Add(VxPoint(*p));
}

MeasureScene::~MeasureScene() = default;

// ConvertBiko works in place, so the object coordinates go in through p and the pixel comes back
// in it.
VxPoint MeasureScene::PixelOf(unsigned int photoId, const double X[3]) {
  VxPoint p(0, X[0], X[1], X[2]);
  Photo(photoId)->ConvertBiko(&p, ObjectToPixel);
  return p;
}
