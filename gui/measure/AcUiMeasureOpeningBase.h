#pragma once
// The controller of the door and window dialogs: a CAD command that
// measures an opening (a window or a door) in a wall. It keeps which reveal
// is measured; the dialogs tell it which dimension the next digitized input
// measures and when the user closed them.

class VxCadPointTextTokenSequenz;

class AcUiMeasureOpeningBase {
 public:
  enum eMode { kLeftReveal = 0, kMiddle = 1, kRightReveal = 2, kBothReveals = 3 };
  // What the next input measures (GetMeasureMode).
  enum eMeasure { kMeasureObject = 0, kMeasureWidth = 1, kMeasureBottom = 2, kMeasureTop = 3 };

  AcUiMeasureOpeningBase() = default;
  AcUiMeasureOpeningBase(const AcUiMeasureOpeningBase&) = default;
  AcUiMeasureOpeningBase& operator=(const AcUiMeasureOpeningBase&) = default;
  virtual ~AcUiMeasureOpeningBase() = default;

  // The opening itself (no dimension selected), then the dimensions.
  virtual void CmdMeasureObject() {}
  virtual void CmdMeasureWidth() {}
  virtual void CmdMeasureBottom() {}
  virtual void CmdMeasureTop() {}
  // The user closed the dialog; the controller destroys it.
  virtual void CmdEnd() {}
  // The label of the opening in the drawing; null when the controller has none.
  virtual VxCadPointTextTokenSequenz* GetStempelSequenz() { return nullptr; }
  // The door's hinge side: left (true) or right.
  virtual bool DrawModeLeft() const { return true; }
  virtual void SetDrawModeLeft(bool) {}
  // 0 object, 1 width, 2 bottom, 3 top.
  virtual int GetMeasureMode() const { return kMeasureObject; }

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
