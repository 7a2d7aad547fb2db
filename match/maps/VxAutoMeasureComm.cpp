/*
 * Carries messages from workers to one target. The mutex guards the target pointer, while the
 * cancel, running and progress values are atomics usable without it. SendPercent goes through
 * Send, which posts under the mutex, so SetHWnd waits for a running post before it swaps the
 * target.
 */
#include "match/maps/VxAutoMeasureComm.h"

VxAutoMeasureComm::VxAutoMeasureComm(const VxAutoMeasureComm& other)
    : m_Cancel(other.m_Cancel.load()), m_Running(other.m_Running.load()), m_Progress(other.m_Progress.load()) {
  std::lock_guard<std::mutex> lock(other.m_Mutex);
  m_Target = other.m_Target;
}

VxAutoMeasureComm& VxAutoMeasureComm::operator=(const VxAutoMeasureComm& other) {
  if (this == &other) return *this;
  // Read before m_Mutex is taken: holding both locks could deadlock two objects assigned to each
  // other at once.
  VxMsgTarget* target = other.GetHWnd();
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Target = target;
  }
  m_Cancel = other.m_Cancel.load();
  m_Running = other.m_Running.load();
  m_Progress = other.m_Progress.load();
  return *this;
}

VxAutoMeasureComm::~VxAutoMeasureComm() = default;

void VxAutoMeasureComm::SetHWnd(VxMsgTarget* target) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Target = target;
  m_Cancel = 0;
}

VxMsgTarget* VxAutoMeasureComm::GetHWnd() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Target;
}

int VxAutoMeasureComm::Send(unsigned int message, unsigned int wParam, unsigned int lParam) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (!m_Target) return 0;
  // Post must not call back into a member that locks, since std::mutex is not recursive.
  return m_Target->Post(message, static_cast<VxWParam>(wParam), static_cast<VxLParam>(lParam)) ? 1 : 0;
}

int VxAutoMeasureComm::SendPercent(unsigned int message, unsigned int wParam, int step) {
  if (step == 0)
    m_Progress = 0;
  else
    m_Progress += step;
  return Send(message, wParam, static_cast<unsigned int>(step));
}

VxAutoMeasureComm& GetMeasureComm() {
  static VxAutoMeasureComm* comm = new VxAutoMeasureComm;  // never destroyed: workers may outlive statics
  return *comm;
}
