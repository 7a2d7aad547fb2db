#include "gui/images/VxMagnifierMeasure.h"

#include "compute/rectify/VxMagnifySnap.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxZarerUruzPano.h"
#include "gui/images/VxDigitizerSink.h"

#include <limits>

VxMagnifierSent VxMagnifierMeasure(VxPhoto* photo, const VxMagnifierMeasurement& m, VxDigitizerSink* digitizer) {
  if (photo == nullptr || digitizer == nullptr) return VxMagnifierSent::Nothing;
  VxPoint point(photo->GetId(), m.x, m.y);
  point.SetPhotoId(photo->GetId());

  const VxMagnifySnap& snap = GetMagnifySnap();
  const bool snapped = snap.GetBestDistanceSq() != std::numeric_limits<double>::max();
  if (snapped) {
    point.SetId(snap.GetSnapPoint().GetId());
    point.X = snap.GetSnapPoint().X;
    point.Y = snap.GetSnapPoint().Y;
  }

  if (m.remove) {
    digitizer->DeleteSuggestion(point, true);
    return VxMagnifierSent::Deleted;
  }
  if (photo->IsZoriPanorama()) {
    auto* pano = static_cast<VxZarerUruzPano*>(photo);
    if (!pano->FindPhotoAndPixelXY(point.X, point.Y)) return VxMagnifierSent::Nothing;  // the beep does nothing
    if (!snapped) point.SetId(pano->GetFoundPhotoId());                                 // a snapped point keeps its id
    point.SetPhotoId(pano->GetFoundPhotoId());
    point.X = pano->GetFoundPixelX();
    point.Y = pano->GetFoundPixelY();
  } else if (photo->IsOrthoPhoto()) {
    if (!static_cast<VxOrthoPhoto*>(photo)->Transform(&point)) return VxMagnifierSent::Nothing;
    digitizer->Send3D(point, 0);
    return VxMagnifierSent::Sent3D;
  }
  // An image point goes with number 0 unless it was snapped: the measuring
  // context then gives it the number its task assigned (the point number of
  // a completion or orientation measurement).
  if (!snapped) point.SetId(0);
  digitizer->Send2D(point, m.key, m.suggestion);
  return VxMagnifierSent::Sent2D;
}
