#pragma once
// Helpers of the forward-intersection tests: rays of a kit project's point.

#include <cmath>
#include <vector>

#include "compute/orient/VxVorwartsschnittBase.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "core/model/VxPhoto.h"

namespace orient_test {

// The corrected image measurement of a point in a photo as a ray (a new
// point, owner and photo id set); null when the photo does not measure it.
inline VxPoint* NewRay(VxPhoto* photo, unsigned int id) {
  const VxPoint* imo = photo ? photo->FindImo(id) : nullptr;
  if (!imo) return nullptr;
  auto* ray = new VxPoint(*imo);
  photo->ConvertBiko(ray, BikoToCorrBiko);
  ray->SetPhotoId(photo->GetId());
  ray->OwnerPhoto = photo;
  return ray;
}

// Fills the ray list with the point's rays from the given photos (all
// photos when empty); returns their number.
inline int FillRays(VxVorwartsschnittBase& vws, KitProject& kit, unsigned int id,
                    const std::vector<unsigned int>& photos = {}) {
  vws.GetVwsBikoList().Destroy();
  vws.GetRejectedList().Destroy();
  vws.GetVWSPos().SetId(id);
  if (photos.empty()) {
    for (VxPhoto* p = kit->FirstPhoto(); p; p = p->Next()) vws.GetVwsBikoList().Add(NewRay(p, id));
  } else {
    for (unsigned int photoId : photos) vws.GetVwsBikoList().Add(NewRay(kit.Photo(photoId), id));
  }
  return vws.GetVwsBikoList().Count();
}

// The scene with n points near the middle of the wall (ids from 1), which
// every photo of a facade sees.
inline KitScene WithCentralPoints(KitScene scene, int n) {
  scene.points.clear();
  for (int i = 0; i < n; ++i)
    scene.points.push_back(
        KitPoint{static_cast<unsigned int>(i + 1), {-2.0 + 0.37 * i, 0.1 * (i % 3), 3.5 + 0.23 * i}});
  return scene;
}

inline double DistanceToTruth(const VxPoint& p, const KitPoint& truth) {
  const double d[3] = {p.X - truth.X[0], p.Y - truth.X[1], p.Z - truth.X[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

}  // namespace orient_test
