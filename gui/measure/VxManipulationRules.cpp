/*
 * Computes on photos and photo lists for a caller that does its own display. The rescale preview
 * clamps both factors, works on a copy of the photo and formats that copy with the same sensor
 * text function, so the original photo keeps its sensor. The list functions follow the Next and
 * Previous links of the photos themselves.
 */
#include "gui/measure/VxManipulationRules.h"

#include "compute/project/VxProject.h"
#include "core/base/VxFormatText.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxZarerUruzPano.h"

#include <cmath>

std::string VxSensorText(VxPhoto& photo) {
  const VxRegion& region = photo.GetBikoRegion();
  const double w = region.Width(), h = region.Height();
  const std::string ccd = VxFormatText("CCD:   %.4f * %.4f (Ø %.4f) [mm]", w, h, std::sqrt(w * w + h * h));
  // The factor 1000 turns millimetres into micrometres: a pixel size of 0.005 is printed as
  // 5.0000.
  const std::string pixel = VxFormatText("Pixel: %.4f * %.4f (Ø %.4f) [µm]", photo.GetPixelSizeX() * 1000.0,
                                         photo.GetPixelSizeY() * 1000.0, photo.GetPixelSize() * 1000.0);
  return ccd + "\n" + pixel;
}

// NaN needs its own test because it compares false with 0.1; zero and negative factors also become
// 0.1, while 2.5 passes unchanged.
double VxRescaleFactor(double factor) { return factor < 0.1 || std::isnan(factor) ? 0.1 : factor; }

std::string VxRescaledSensorText(const VxPhoto& photo, double fx, double fy) {
  VxPhoto copy(photo);
  copy.RescaleTo(VxRescaleFactor(fx), VxRescaleFactor(fy));
  return VxSensorText(copy);
}

void VxTakeOrientation(VxPhoto& photo, const VxPhoto& from) {
  photo.SetAOR(from);
  photo.SetCamera(from.GetCamera());
}

std::vector<VxPhoto*> VxOverlayTargets(VxPhoto& photo, VxProject* project) {
  if (!photo.IsZoriPanorama()) return {&photo};
  std::vector<VxPhoto*> targets;
  // A panorama without a project gives an empty list, not the panorama itself.
  if (project == nullptr) return targets;
  const auto& panorama = static_cast<const VxZarerUruzPano&>(photo);
  for (VxPhoto* p = project->GetPhotoList()->First(); p != nullptr; p = p->Next())
    if (panorama.ContainsPhoto(p->GetId())) targets.push_back(p);
  return targets;
}

void VxCopyOrientedPhotos(const VxPhoto& photo, VxPhotoList& list) {
  // The target is emptied before the walk, so the photo must belong to a different list.
  list.Destroy();
  const VxPhoto* first = &photo;
  while (first->Previous() != nullptr) first = first->Previous();
  for (const VxPhoto* p = first; p != nullptr; p = p->Next())
    if (p->HasAOR()) list.Add(new VxPhoto(*p));
}
