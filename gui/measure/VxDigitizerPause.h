#pragma once
// Switches the measuring object's digitizers off while a modal dialog of the
// measuring object is open, so that no digitizer event reaches the engine
// meanwhile, and on again on every way out (only when they were on).

#include "compute/rectify/VxVirtualDigitizer.h"

class VxDigitizerPause {
 public:
  explicit VxDigitizerPause(VxVirtualDigitizer& digitizers)
      : m_rDigitizers(digitizers), m_bWasEnabled(digitizers.IsDigitizerEnabled()) {
    if (m_bWasEnabled) m_rDigitizers.DisableDigitizer();
  }
  ~VxDigitizerPause() {
    if (m_bWasEnabled) m_rDigitizers.EnableDigitizer();
  }
  VxDigitizerPause(const VxDigitizerPause&) = delete;
  VxDigitizerPause& operator=(const VxDigitizerPause&) = delete;

 private:
  VxVirtualDigitizer& m_rDigitizers;
  bool m_bWasEnabled;
};
