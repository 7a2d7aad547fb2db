/*
 * Converts lengths through metres and angles through radians, and rounds values to multiples of a
 * step; the functions share no state.
 */
#include "core/base/VxUnits.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
}

double GetUnitFactor(eVxUnit unit) {
  switch (unit) {
    case VxUnitMillimeter: return 0.001;
    case VxUnitCentimeter: return 0.01;
    case VxUnitMeter: return 1.0;
    case VxUnitMicrometer: return 0.000001;
    case VxUnitFoot: return 0.3048;
    case VxUnitInch: return 0.0254;
    default: return 1.0;
  }
}

void ConvertUnit(double* value, eVxUnit from, eVxUnit to) {
  if (value == nullptr) return;
  *value *= GetUnitFactor(from) / GetUnitFactor(to);
}

double ConvertAngle(const double& value, eVxAngleUnit from, eVxAngleUnit to) {
  double rad;
  switch (from) {
    case VxAngleDegree: rad = value / 180.0 * kPi; break;
    case VxAngleGon: rad = value / 200.0 * kPi; break;
    default: rad = value; break;
  }
  switch (to) {
    case VxAngleDegree: return rad / kPi * 180.0;
    case VxAngleGon: return rad / kPi * 200.0;
    default: return rad;
  }
}

double RoundValue(double value, double step, int mode) {
  if (step == 0.0) return value;
  if (mode < 0) return std::floor(value / step) * step;
  // Without this exit a positive mode would move zero to a full step.
  if (value == 0.0) return 0.0;
  // Half a step finds the nearest multiple, a whole step the next one outward: with step 5, 12
  // gives floor(14.5 / 5) * 5 = 10 in mode 0 and floor(17 / 5) * 5 = 15 in mode 1.
  const double add = mode == 0 ? step / 2.0 : step;
  const double magnitude = std::floor((std::fabs(value) + add) / step) * step;
  return value < 0.0 ? -magnitude : magnitude;
}
