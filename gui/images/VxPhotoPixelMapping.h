#pragma once
// Whether a photo's pixels map to image coordinates: through a measured
// réseau (the main transformation) or, for a digital photo, through its
// pixel frame, which an imported or automatically oriented digital photo
// keeps as the réseau pre-transformation (VxSetPixelFrame). Only such
// photos can be measured or oriented.

#include "core/model/VxPhoto.h"

inline bool VxPhotoMapsPixels(const VxPhoto& photo) {
  return photo.GetReseauMainTrafo().GetType() != VxTrafo2DNone || photo.GetReseauPreTrafo().GetType() != VxTrafo2DNone;
}
