#pragma once
// Length and angle units, and rounding to steps.

#include <cstdint>

// Length units; GetUnitFactor gives metres per unit.
enum eVxUnit : int32_t {
  VxUnitNone = 0,        // factor 1
  VxUnitMillimeter = 1,  // 0.001
  VxUnitCentimeter = 2,  // 0.01
  VxUnitMeter = 3,       // 1
  VxUnitMicrometer = 4,  // 0.000001
  VxUnitFoot = 5,        // 0.3048
  VxUnitInch = 6         // 0.0254
};

// Angle units: 2 degrees, 3 gon; any other value means radians.
enum eVxAngleUnit : int32_t { VxAngleRadian = 1, VxAngleDegree = 2, VxAngleGon = 3 };

// Metres per unit; 1 for any value not in the table.
double GetUnitFactor(eVxUnit unit);
// Multiplies *value by factor(from) / factor(to). Nothing for null.
void ConvertUnit(double* value, eVxUnit from, eVxUnit to);
// The angle converted from one unit into another (through radians).
double ConvertAngle(const double& value, eVxAngleUnit from, eVxAngleUnit to);
// Rounds value to a multiple of step. step 0: value unchanged.
// mode < 0: floor(value / step) * step.
// mode = 0: the nearest multiple, halves away from zero.
// mode > 0: the next multiple away from zero (an exact multiple moves too).
double RoundValue(double value, double step, int mode);
