/*
 * Measures run time as the difference of two stored steady-clock readings. Value works only on
 * that pair, so Stop or CurrentValue has to follow Start before its result means anything.
 */
#include "core/base/VxDifftime.h"

#include "core/base/VxClock.h"

#include <cmath>

VxDifftime::VxDifftime() { Start(); }

VxDifftime::~VxDifftime() = default;

void VxDifftime::Start() {
  m_bRunning = true;
  m_Start = VxGetClock().SteadyNow();
}

void VxDifftime::Stop() {
  m_bRunning = false;
  m_Stop = VxGetClock().SteadyNow();
}

double VxDifftime::Value() const { return std::chrono::duration<double>(m_Stop - m_Start).count(); }

double VxDifftime::CurrentValue() {
  m_Stop = VxGetClock().SteadyNow();
  return Value();
}

void VxDifftime::Value(int& hours, int& minutes, double& seconds) const {
  const double value = Value();
  // Each step takes off the whole units and passes on the rest: 3725.5 gives 1 hour, rest 125.5,
  // then 2 minutes and 5.5 seconds.
  const double h = std::floor(value / 3600.0);
  const double rest = value - h * 3600.0;
  const double m = std::floor(rest / 60.0);
  hours = static_cast<int>(h);
  minutes = static_cast<int>(m);
  seconds = rest - m * 60.0;
}
