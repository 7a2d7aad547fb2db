#pragma once
// A digitizer sink for tests: records every call as one line,
// "2D id photo x y key suggestion", "3D id x y z" or "DEL id photo x y";
// answers IsMeasureCrossBelowMouseEnabled from a set flag. Registers itself
// while it lives.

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

  std::vector<std::string> calls;
  bool crossEnabled = false;

 private:
  VxDigitizerSink* m_pPrevious;
};
