/*
 * Folds the left, middle and right switches into one stored mode: left and right combine to both,
 * while the middle replaces either.
 */
#include "gui/measure/AcUiMeasureOpeningBase.h"

void AcUiMeasureOpeningBase::SetMeasureObjectModeLeft(bool on) {
  if (on)
    measure_object_mode = measure_object_mode == kRightReveal ? kBothReveals : kLeftReveal;
  else if (measure_object_mode == kBothReveals)
    measure_object_mode = kRightReveal;
}

// Switching off a reveal that stands alone changes nothing, so one mode stays selected.
void AcUiMeasureOpeningBase::SetMeasureObjectModeRight(bool on) {
  if (on)
    measure_object_mode = measure_object_mode == kLeftReveal ? kBothReveals : kRightReveal;
  else if (measure_object_mode == kBothReveals)
    measure_object_mode = kLeftReveal;
}

void AcUiMeasureOpeningBase::SetMeasureObjectModeMiddle(bool) { measure_object_mode = kMiddle; }

void AcUiMeasureOpeningBase::SetMeasureObjectMode(int mode) {
  if (mode >= kLeftReveal && mode <= kBothReveals) measure_object_mode = mode;
}
