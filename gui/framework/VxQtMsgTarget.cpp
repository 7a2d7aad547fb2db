// Posted messages through one dispatcher on the GUI thread.

#include "gui/framework/VxQtMsgTarget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

QEvent::Type MessageEventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class VxPostedMessage : public QEvent {
 public:
  VxPostedMessage(std::uint64_t target, unsigned int msg, VxWParam wParam, VxLParam lParam)
      : QEvent(MessageEventType()), m_nTarget(target), m_nMsg(msg), m_WParam(wParam), m_LParam(lParam) {}
  std::uint64_t m_nTarget;
  unsigned int m_nMsg;
  VxWParam m_WParam;
  VxLParam m_LParam;
};

// The live targets by id.
struct TargetTable {
  std::recursive_mutex mutex;
  std::unordered_map<std::uint64_t, VxQtMsgTarget*> targets;
};

TargetTable& Targets() {
  static TargetTable table;
  return table;
}

std::atomic<std::uint64_t> sNextTargetId{1};

}  // namespace

// Delivers posted messages on the GUI thread.
class VxQtMsgDispatcher : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != MessageEventType()) return QObject::event(e);
    const auto* message = static_cast<const VxPostedMessage*>(e);
    TargetTable& table = Targets();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    const auto found = table.targets.find(message->m_nTarget);
    if (found == table.targets.end()) return true;  // the target is gone
    // A copy: the handler may delete its target.
    const VxQtMsgTarget::Handler handler = found->second->m_Handler;
    if (handler) handler(message->m_nMsg, message->m_WParam, message->m_LParam);
    return true;
  }

  // The application's dispatcher; null without an application.
  static VxQtMsgDispatcher* Instance() {
    static std::mutex mutex;
    static QPointer<VxQtMsgDispatcher> dispatcher;
    std::lock_guard<std::mutex> lock(mutex);
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return nullptr;
    if (!dispatcher) {
      auto* created = new VxQtMsgDispatcher;
      created->moveToThread(application->thread());
      created->setParent(application);  // ends with the application
      dispatcher = created;
    }
    return dispatcher.data();
  }
};

VxQtMsgTarget::VxQtMsgTarget(Handler handler) : m_nId(sNextTargetId++), m_Handler(std::move(handler)) {
  TargetTable& table = Targets();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  table.targets.emplace(m_nId, this);
}

VxQtMsgTarget::~VxQtMsgTarget() {
  TargetTable& table = Targets();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  table.targets.erase(m_nId);
}

bool VxQtMsgTarget::Post(unsigned int msg, VxWParam wParam, VxLParam lParam) {
  VxQtMsgDispatcher* dispatcher = VxQtMsgDispatcher::Instance();
  if (!dispatcher) return false;
  QCoreApplication::postEvent(dispatcher, new VxPostedMessage(m_nId, msg, wParam, lParam));
  return true;
}
