/*
 * Compares a computed exterior orientation, held in the VxAORData base, with a photo's own and
 * writes the chosen result into the photo. UpdatePhoto does not call CanUpdatePhoto, so testing
 * the tolerance is up to the caller.
 */
#include "compute/orient/VxOrientPhotoUpdate.h"

#include <cmath>

#include "core/geometry/VxRotAOR.h"
#include "core/model/VxPhoto.h"

namespace {

// An angle difference brought into (-pi, pi].
double WrapAngle(double a) {
  a = std::remainder(a, 2.0 * M_PI);
  // std::remainder can return both -pi and pi; moving -pi to pi leaves one value for a half turn.
  return a <= -M_PI ? a + 2.0 * M_PI : a;
}

struct Orientation {
  double position[3] = {};
  double angles[3] = {};  // omega, phi, kappa
};

}  // namespace

VxOrientPhotoUpdate::~VxOrientPhotoUpdate() = default;

bool VxOrientPhotoUpdate::CanUpdatePhoto(VxPhoto* photo, double tolerance) const {
  if (!photo) return false;
  double x, y, z;
  GetPosAOR(&x, &y, &z);
  // An unoriented photo counts as distance 0, so just a negative tolerance refuses it.
  if (!photo->HasAOR()) return 0.0 <= tolerance;
  double ox, oy, oz;
  photo->GetPosAOR(&ox, &oy, &oz);
  return std::sqrt((x - ox) * (x - ox) + (y - oy) * (y - oy) + (z - oz) * (z - oz)) <= tolerance;
}

bool VxOrientPhotoUpdate::UpdatePhoto(VxPhoto* photo, eVxUpdate mode) {
  if (!photo) return false;
  Orientation fresh;
  GetPosAOR(&fresh.position[0], &fresh.position[1], &fresh.position[2]);
  GetRotAOR(&fresh.angles[0], &fresh.angles[1], &fresh.angles[2]);

  Orientation old = fresh;
  if (photo->HasAOR()) {
    photo->GetPosAOR(&old.position[0], &old.position[1], &old.position[2]);
    VxOmegaPhiKappaFromRot(photo->GetRotAOR(), &old.angles[0], &old.angles[1], &old.angles[2]);
  }

  Orientation chosen = fresh;
  if (mode == VxUpdateKeepOld) {
    chosen = old;
  } else if (mode == VxUpdateMean) {
    for (int i = 0; i < 3; ++i) {
      chosen.position[i] = (old.position[i] + fresh.position[i]) / 2.0;
      // Old 3.1 and new -3.1 differ by -6.2, which wraps to 0.083, so the mean is 3.142 and not 0.
      chosen.angles[i] = old.angles[i] + WrapAngle(fresh.angles[i] - old.angles[i]) / 2.0;
    }
  }

  SetRotAOR(chosen.angles[0], chosen.angles[1], chosen.angles[2]);
  photo->SetRotAOR(m_RotAOR);
  photo->SetPosAOR(chosen.position[0], chosen.position[1], chosen.position[2]);
  return true;
}
