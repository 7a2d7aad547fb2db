#pragma once
// Change notification: notifiers deliver events synchronously to the
// observers registered with them. Neither side owns the other; each undoes
// the registration when it is destroyed first.

#include "core/base/Link.h"

#include <vector>

class VxStandardNotifier;

// Kinds of change sent by the observable lists. Other notifiers may send
// kinds of their own; observers ignore kinds they do not know.
enum eVxNotifyKind {
  eVxNotifyChanged = 1,     // the element changed; without element: the whole collection
  eVxNotifyAdded = 2,       // the element was added or inserted
  eVxNotifySubtracted = 3,  // the element was taken out (still alive), or null
  eVxNotifyDestroyed = 4,   // the list is being destroyed; its elements are gone
};

// One event, built by the sender for one delivery. Observers never keep it.
class VxNotifyEvent {
 public:
  VxNotifyEvent(int kind, VxStandardNotifier* source, void* object)
      : m_nKind(kind), m_pSource(source), m_pObject(object) {}

  int GetKind() const { return m_nKind; }
  VxStandardNotifier* GetSource() const { return m_pSource; }
  // The element concerned, or null when the collection changed as a whole.
  void* GetObject() const { return m_pObject; }

  int m_nKind;
  VxStandardNotifier* m_pSource;
  void* m_pObject;
};

// The listening side. Registered with at most one notifier at a time. The
// default Notify calls the bound link with the VxNotifyEvent* as argument.
class VxObserver {
 public:
  VxObserver() = default;
  explicit VxObserver(const Link& link) : m_link(link) {}
  explicit VxObserver(VxStandardNotifier* parent);
  VxObserver(VxStandardNotifier* parent, const Link& link);
  // A copy takes the link only and starts registered nowhere.
  VxObserver(const VxObserver& other) : m_link(other.m_link) {}
  // Assignment takes the link only; the target keeps its registration.
  VxObserver& operator=(const VxObserver& other) {
    m_link = other.m_link;
    return *this;
  }
  virtual ~VxObserver();

  void SetLink(const Link& link) { m_link = link; }
  const Link& GetLink() const { return m_link; }

  // Registers with parent unless it is null or this observer is registered
  // anywhere already (then nothing changes).
  void SetNotifyParent(VxStandardNotifier* parent);
  void RemoveFromNotifyParent();
  // Leaves the current notifier and registers with parent; null only detaches.
  void ChangeNotifyParent(VxStandardNotifier* parent);
  VxStandardNotifier* GetNotifyParent() const { return m_pParent; }

 protected:
  virtual void Notify(VxNotifyEvent* event);

 private:
  friend class VxStandardNotifier;
  Link m_link;
  VxStandardNotifier* m_pParent = nullptr;
};

// The observable side: keeps its observers in registration order, which is
// the order of delivery. Does not own them.
class VxStandardNotifier {
 public:
  VxStandardNotifier() = default;
  // A copy starts with no observers.
  VxStandardNotifier(const VxStandardNotifier&) {}
  // Observers are never copied from one notifier to another.
  VxStandardNotifier& operator=(const VxStandardNotifier&) { return *this; }
  ~VxStandardNotifier();

  // False for null and for an observer registered anywhere already.
  bool AddObserver(VxObserver* observer);
  // False when observer is not registered here (its parent stays as it was).
  bool RemoveObserver(VxObserver* observer);
  // Detaches every observer without notifying it.
  void RemoveAllObservers();
  // Delivers event to every observer except skip, in registration order.
  // Returns the number of observers registered when delivery began, the
  // skipped one included. Observers may be removed, destroyed or added while
  // delivery runs: every observer that stays registered gets the event once.
  int NotifyObservers(VxNotifyEvent* event, VxObserver* skip = nullptr);

  int GetObserverCount() const { return static_cast<int>(m_observers.size()); }

 private:
  struct Delivery;
  std::vector<VxObserver*> m_observers;
  Delivery* m_pDelivery = nullptr;  // innermost running delivery, if any
};
