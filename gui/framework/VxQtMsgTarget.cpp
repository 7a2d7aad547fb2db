// Posted messages through one dispatcher on the GUI thread.

#include "gui/framework/VxQtMsgTarget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace {

QEvent::Type MessageEventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// A posted message. It travels in the table below, under its lock, not in
// the event: the event only says that one more message waits, so every
// value handed from the posting thread passes a lock that the thread
// checkers see (Qt's own queue locks are invisible to them).
struct VxPostedMessage {
  std::uint64_t target;
  unsigned int msg;
  VxWParam wParam;
  VxLParam lParam;
};

// The live targets by id, and the messages not delivered yet (in posting
// order, one event each).
struct TargetTable {
  std::recursive_mutex mutex;
  std::unordered_map<std::uint64_t, VxQtMsgTarget*> targets;
  std::deque<VxPostedMessage> messages;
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
    TargetTable& table = Targets();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    if (table.messages.empty()) return true;
    const VxPostedMessage message = table.messages.front();
    table.messages.pop_front();
    const auto found = table.targets.find(message.target);
    if (found == table.targets.end()) return true;  // the target is gone
    // A copy: the handler may delete its target.
    const VxQtMsgTarget::Handler handler = found->second->m_Handler;
    if (handler) handler(message.msg, message.wParam, message.lParam);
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
  {
    TargetTable& table = Targets();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    table.messages.push_back({m_nId, msg, wParam, lParam});
  }
  QCoreApplication::postEvent(dispatcher, new QEvent(MessageEventType()));
  return true;
}
