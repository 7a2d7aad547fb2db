#pragma once
// VxWhoIsRunnig: which measuring mode may start while others are on the
// control stack. A task mode (1 to 11) runs once: it is refused while any
// control has it, and the réseau measurement also while a réseau cross
// pre-measurement runs. The HL measure modes (100 to 104) only start where an
// HL mode is already on top, and only while they are enabled: the GUI
// switches between them by changing the top control's mode.

#include "compute/rectify/VxMeasureControlStack.h"

class VxWhoIsRunnig : public virtual VxMeasureControlStack {
 public:
  // HL measure modes disabled.
  VxWhoIsRunnig();
  // The flag; the stack too where this is the most derived class.
  VxWhoIsRunnig(const VxWhoIsRunnig& other);
  // The stack and the flag.
  VxWhoIsRunnig& operator=(const VxWhoIsRunnig& other);
  ~VxWhoIsRunnig() override;

  bool CanRun(eVxMeasureMode mode) const;
  // True for the modes 100 to 104.
  static bool IsModeHLMeasureMode(eVxMeasureMode mode);

  void EnableHLMeasureModes() { m_bHLMeasureModesEnabled = true; }
  void DisableHLMeasureModes() { m_bHLMeasureModesEnabled = false; }
  bool IsHLMeasureModeEnabled() const { return m_bHLMeasureModesEnabled; }

 private:
  // True when a control on the stack has that mode.
  bool IsOnStack(eVxMeasureMode mode) const;

  bool m_bHLMeasureModesEnabled = false;
};
