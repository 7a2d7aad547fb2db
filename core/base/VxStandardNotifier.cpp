#include "core/base/VxStandardNotifier.h"

#include <algorithm>

// One running NotifyObservers call. Deliveries nest when an observer changes
// the collection while it is being told about a change, so they form a chain.
// Removal of an observer moves the cursor of every running delivery, and the
// notifier's destruction marks them, so that no delivery skips an observer,
// reads a stale entry or touches a destroyed notifier.
struct VxStandardNotifier::Delivery {
  size_t next = 0;  // index of the next entry to deliver to
  bool notifierGone = false;
  Delivery* outer = nullptr;
};

VxObserver::VxObserver(VxStandardNotifier* parent) { SetNotifyParent(parent); }

VxObserver::VxObserver(VxStandardNotifier* parent, const Link& link) : m_link(link) { SetNotifyParent(parent); }

VxObserver::~VxObserver() { RemoveFromNotifyParent(); }

void VxObserver::SetNotifyParent(VxStandardNotifier* parent) {
  if (parent) parent->AddObserver(this);
}

void VxObserver::RemoveFromNotifyParent() {
  if (m_pParent) m_pParent->RemoveObserver(this);
}

void VxObserver::ChangeNotifyParent(VxStandardNotifier* parent) {
  RemoveFromNotifyParent();
  SetNotifyParent(parent);
}

void VxObserver::Notify(VxNotifyEvent* event) {
  if (m_link.IsSet()) m_link.Call(event);
}

VxStandardNotifier::~VxStandardNotifier() {
  for (Delivery* d = m_pDelivery; d; d = d->outer) d->notifierGone = true;
  RemoveAllObservers();
}

bool VxStandardNotifier::AddObserver(VxObserver* observer) {
  if (!observer || observer->m_pParent) return false;
  observer->m_pParent = this;
  m_observers.push_back(observer);
  return true;
}

bool VxStandardNotifier::RemoveObserver(VxObserver* observer) {
  if (m_observers.empty()) return false;
  auto it = std::find(m_observers.begin(), m_observers.end(), observer);
  if (it == m_observers.end()) return false;
  size_t index = static_cast<size_t>(it - m_observers.begin());
  observer->m_pParent = nullptr;
  m_observers.erase(it);
  for (Delivery* d = m_pDelivery; d; d = d->outer) {
    if (index < d->next) --d->next;
  }
  return true;
}

void VxStandardNotifier::RemoveAllObservers() {
  for (VxObserver* o : m_observers) o->m_pParent = nullptr;
  m_observers.clear();
  for (Delivery* d = m_pDelivery; d; d = d->outer) d->next = 0;
}

int VxStandardNotifier::NotifyObservers(VxNotifyEvent* event, VxObserver* skip) {
  const int count = static_cast<int>(m_observers.size());
  // The delivery record lives on this frame: it is unlinked however the
  // delivery ends, also when an observer throws, unless an observer has
  // destroyed the notifier meanwhile.
  struct Linked {
    VxStandardNotifier* notifier;
    Delivery delivery;
    explicit Linked(VxStandardNotifier* n) : notifier(n) {
      delivery.outer = n->m_pDelivery;
      n->m_pDelivery = &delivery;
    }
    ~Linked() {
      if (!delivery.notifierGone) notifier->m_pDelivery = delivery.outer;
    }
    Linked(const Linked&) = delete;
    Linked& operator=(const Linked&) = delete;
  } linked(this);
  Delivery& delivery = linked.delivery;
  // The count is read again at every step: observers may come and go while
  // they are being called.
  while (delivery.next < m_observers.size()) {
    VxObserver* observer = m_observers[delivery.next++];
    if (observer == skip) continue;
    observer->Notify(event);
    if (delivery.notifierGone) return count;  // an observer destroyed this notifier
  }
  return count;
}
