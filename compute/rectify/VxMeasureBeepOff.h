#pragma once
// VxMeasureBeepOff: switches the measuring beep of the application settings
// off while it lives (points that the software measures by itself need no
// confirmation) and restores the value it found on every path out.

#include "compute/project/VxProjectSettings.h"

class VxMeasureBeepOff {
 public:
  VxMeasureBeepOff() {
    VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
    m_nSaved = settings.m_nBeepOnMeasure;
    settings.m_nBeepOnMeasure = 0;
    sVxGeneralVexaSettings.Set(settings);
  }
  ~VxMeasureBeepOff() {
    VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
    settings.m_nBeepOnMeasure = m_nSaved;
    sVxGeneralVexaSettings.Set(settings);
  }
  VxMeasureBeepOff(const VxMeasureBeepOff&) = delete;
  VxMeasureBeepOff& operator=(const VxMeasureBeepOff&) = delete;

 private:
  int m_nSaved = 1;
};
