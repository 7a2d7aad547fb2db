#include "opengl/AnimateHelper.h"

#include <algorithm>

namespace {

// The smallest step while the value is above 0 and the largest step of the
// slowing and accelerating modes.
constexpr double kMinStep = 0.0006;
constexpr double kMaxStep = 0.01;

}  // namespace

void AnimateHelper::Init(int mode, int steps) {
  m_Mode = mode;
  m_Steps = std::max(steps, 1);
  m_Value = 1.0;
  m_Step = 0.0;
}

bool AnimateHelper::Step() {
  switch (m_Mode) {
    case Linear:
      m_Step = 1.0 / m_Steps;
      m_Value -= m_Step;
      break;
    case Slowing:
      m_Step = 0.05 * m_Value - 0.95 * m_Step;
      if (m_Value > 0.0) m_Step = std::max(m_Step, kMinStep);
      m_Step = std::min(m_Step, kMaxStep);
      m_Value -= m_Step;
      break;
    case Accelerating:
      m_Step = std::clamp(3.0 * (1.0 - m_Value) / m_Steps, kMinStep, kMaxStep);
      m_Value -= m_Step;
      break;
    default: break;
  }
  if (m_Value <= 0.0) {
    m_Value = 0.0;
    m_Step = 0.0;
    return true;
  }
  return false;
}
