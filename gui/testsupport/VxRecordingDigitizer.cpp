/*
 * Writes each digitizer call as a text line, in call order, while the object stands in as the
 * current sink.
 */
#include "gui/testsupport/VxRecordingDigitizer.h"

#include "core/model/VxPoint.h"

#include <cstdio>

namespace {
std::string Format(const char* format, auto... values) {
  char text[160];
  // Text beyond 159 characters is cut; %g keeps six significant digits, so 1234.5678 is recorded
  // as 1234.57.
  std::snprintf(text, sizeof text, format, values...);
  return text;
}
}  // namespace

VxRecordingDigitizer::VxRecordingDigitizer() : m_pPrevious(VxSetDigitizerSink(this)) {}

// Puts the earlier sink back, so nested recorders must be destroyed in reverse order of
// construction.
VxRecordingDigitizer::~VxRecordingDigitizer() { VxSetDigitizerSink(m_pPrevious); }

void VxRecordingDigitizer::Send2D(const VxPoint& p, int key, bool suggestion) {
  calls.push_back(Format("2D %u %u %g %g %d %d", p.GetId(), p.GetPhotoId(), p.X, p.Y, key, int(suggestion)));
}

void VxRecordingDigitizer::Send3D(const VxPoint& p, int) {
  calls.push_back(Format("3D %u %g %g %g", p.GetId(), p.X, p.Y, p.Z));
}

void VxRecordingDigitizer::DeleteSuggestion(const VxPoint& p, bool) {
  calls.push_back(Format("DEL %u %u %g %g", p.GetId(), p.GetPhotoId(), p.X, p.Y));
}

bool VxRecordingDigitizer::IsMeasureCrossBelowMouseEnabled(unsigned int) const { return crossEnabled; }

void VxRecordingDigitizer::SetEnabled(bool enabled) {
  // Set before notifying, so an observer that asks IsEnabled gets the new value.
  m_bEnabled = enabled;
  VxNotifyEvent event(eVxNotifyChanged, &m_Notifier, this);
  m_Notifier.NotifyObservers(&event);
}
