#pragma once
// A digitizer sink for tests: records every call as one line,
// "2D id photo x y key suggestion", "3D id x y z" or "DEL id photo x y";
// answers IsMeasureCrossBelowMouseEnabled and IsEnabled from set flags and
// tells its notifier's observers when SetEnabled changes it. Registers
// itself while it lives.

#include "core/base/VxStandardNotifier.h"
#include "gui/images/VxDigitizerSink.h"

#include <string>
#include <vector>

class VxRecordingDigitizer : public VxDigitizerSink {
 public:
  VxRecordingDigitizer();
  ~VxRecordingDigitizer() override;

  void Send2D(const VxPoint& point, int key, bool suggestion) override;
  void Send3D(const VxPoint& point, int flags) override;
  void DeleteSuggestion(const VxPoint& point, bool redraw) override;
  bool IsMeasureCrossBelowMouseEnabled(unsigned int photoId) const override;
  bool IsEnabled() const override { return m_bEnabled; }
  VxStandardNotifier* GetChangeNotifier() override { return &m_Notifier; }
  void SetEnabled(bool enabled);

  std::vector<std::string> calls;
  bool crossEnabled = false;

 private:
  VxDigitizerSink* m_pPrevious;
  VxStandardNotifier m_Notifier;
  bool m_bEnabled = true;
};
