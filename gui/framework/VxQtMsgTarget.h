#pragma once
// VxQtMsgTarget: the Qt side of VxMsgTarget (core/base/VxMsgTarget.h). A
// window or dialog that receives posted messages owns one and gives it the
// handler to call. Post (any thread) queues an event that carries the
// target's id to one dispatcher, which lives as long as the application and
// resolves the id on the GUI thread: a message whose target is gone by then
// is dropped. Messages posted from one thread arrive in their order.
//
// Create and destroy targets on the GUI thread. A handler may destroy its
// own target; a target destroyed on another thread waits until a running
// handler of any target has returned.

#include "core/base/VxMsgTarget.h"

#include <cstdint>
#include <functional>

class VxQtMsgTarget : public VxMsgTarget {
 public:
  using Handler = std::function<void(unsigned int msg, VxWParam wParam, VxLParam lParam)>;

  explicit VxQtMsgTarget(Handler handler);
  ~VxQtMsgTarget() override;
  VxQtMsgTarget(const VxQtMsgTarget&) = delete;
  VxQtMsgTarget& operator=(const VxQtMsgTarget&) = delete;

  // False without a Qt application.
  bool Post(unsigned int msg, VxWParam wParam, VxLParam lParam) override;

  std::uint64_t Id() const { return m_nId; }

 private:
  friend class VxQtMsgDispatcher;
  std::uint64_t m_nId;
  Handler m_Handler;
};
