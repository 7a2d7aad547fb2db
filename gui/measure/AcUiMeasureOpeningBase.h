#pragma once
// The measuring mode of an opening (a window or a door) in a wall, which
// the CAD hosts' opening dialogs keep: which reveal is measured.

class AcUiMeasureOpeningBase {
 public:
  enum eMode { kLeftReveal = 0, kMiddle = 1, kRightReveal = 2, kBothReveals = 3 };

  // On: both when the right one was on, else the left one. Off: both become
  // the right one.
  void SetMeasureObjectModeLeft(bool on);
  // On: both when the left one was on, else the right one. Off: both become
  // the left one.
  void SetMeasureObjectModeRight(bool on);
  // The middle, whatever the argument.
  void SetMeasureObjectModeMiddle(bool on);
  void SetMeasureObjectModeLeftRight() { measure_object_mode = kBothReveals; }
  // Values 0 to 3; others are ignored.
  void SetMeasureObjectMode(int mode);
  int GetMeasureObjectMode() const { return measure_object_mode; }

  int measure_object_mode = kLeftReveal;
  int m_nSecond = 0;  // kept for the dialogs, starts at 0
};
