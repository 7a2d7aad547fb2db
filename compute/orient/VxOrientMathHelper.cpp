#include "compute/orient/VxOrientMathHelper.h"

#include <cmath>

VxOrientMathHelper::~VxOrientMathHelper() = default;

void VxOrientMathHelper::AdjustAngle(double& angle) {
  const double upper = 7.0 * M_PI / 4.0, lower = -M_PI / 4.0;
  if (!std::isfinite(angle)) return;                                      // a loop on infinity would never end
  if (std::fabs(angle) > 1e6) angle = std::remainder(angle, 2.0 * M_PI);  // steps of 2 pi no longer change such a value
  while (angle > upper) angle -= 2.0 * M_PI;
  while (angle < lower) angle += 2.0 * M_PI;
}

double VxOrientMathHelper::GetKappaGon(int rotationCode) {
  switch (rotationCode) {
    case 1: return 100.0;
    case 2: return 200.0;
    case 3: return -100.0;
    default: return 0.0;
  }
}
