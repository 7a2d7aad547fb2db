/*
 * Runs feature detection and dense measurement on a photo's image, borrowed from the photo
 * services for the length of one callback. The two functions that find or create features return
 * an attribute the photo already has as it is; otherwise they attach a new one and detect only
 * when the keypoint file does not serve. Detection reaches the photo through the attribute's
 * parent, so attaching has to come first.
 */
#include "compute/matching/VxPhotoImageFeatures.h"

#include "compute/matching/VxMatchPhotoServices.h"
#include "core/model/VxPhoto.h"
#include "match/dense/VxAttributeHdMeasure.h"
#include "match/features/VxAttributeImgFeature.h"
#include "match/maps/VxBgraView.h"

#include <functional>

namespace {

// Runs work on the photo's image; an image loaded for it is released after
// unless a window shows the photo. False without an image.
bool WithPhotoImage(const VxPhoto* photo, const std::function<bool(const VxBgraView&)>& work) {
  if (photo == nullptr) return false;
  VxMatchPhotoServices& services = VxMatchPhotoServices::Get();
  bool loaded = false;
  const ImageMap<VxBgra>* image = services.FindOrLoadImage(photo, loaded);
  if (image == nullptr) return false;
  const bool done = work(VxBgraView(*image));
  // The image may be gone after this line, so work must not keep the view or pointers into it.
  if (loaded && !services.IsShownInView(photo)) services.ReleaseImage(photo);
  return done;
}

VxAttributeImgFeature* AddFeatures(const VxPhoto* photo) {
  auto* features = new VxAttributeImgFeature();
  const_cast<VxPhoto*>(photo)->AddAttribute(features);
  return features;
}

}  // namespace

bool VxCreateFeaturesFromPhotoImage(VxAttributeImgFeature& features, bool createFlag) {
  const auto* photo = dynamic_cast<const VxPhoto*>(features.GetParent());
  return WithPhotoImage(photo, [&](const VxBgraView& image) { return features.CreateFromImage(image, createFlag); });
}

VxAttributeImgFeature* VxFindOrCreateImgFeature(const VxPhoto* photo, bool createFlag) {
  if (photo == nullptr) return nullptr;
  if (VxAttributeImgFeature* found = VxAttributeImgFeature::Find(photo)) return found;
  VxAttributeImgFeature* features = AddFeatures(photo);
  // The result is not passed on: after a failed detection the attribute stays on the photo, and
  // the next call returns it from Find without another try.
  if (!features->TestFileExist()) VxCreateFeaturesFromPhotoImage(*features, createFlag);
  return features;
}

VxAttributeImgFeature* VxLoadOrCreateImgFeature(const VxPhoto* photo, int level, bool createFlag, bool loadFlag) {
  if (photo == nullptr) return nullptr;
  if (VxAttributeImgFeature* found = VxAttributeImgFeature::Find(photo)) return found;
  VxAttributeImgFeature* features = AddFeatures(photo);
  if (!features->LoadFromFile(loadFlag, level)) VxCreateFeaturesFromPhotoImage(*features, createFlag);
  return features;
}

bool VxComputeHdMeasure(const VxPhoto* photo, bool mser, bool corners, bool daisy) {
  VxAttributeHdMeasure* measure = VxAttributeHdMeasure::FindOrCreate(photo);
  // The attribute is created before the image is requested, so a false result can still leave one
  // on the photo.
  if (measure == nullptr) return false;
  return WithPhotoImage(photo, [&](const VxBgraView& image) {
    measure->Compute(image, mser, corners, daisy);
    return true;
  });
}
