/*
 * Checks that observers and notifiers keep their mutual registration consistent, and that an event
 * reaches the observers in registration order. Events go out through NotifyObservers, often by way
 * of Send, and RecordingObserver or Handler notes what arrives, so one comparison pins both
 * recipients and order. The later tests use the onNotify hook to interfere from inside a delivery:
 * observers leave or die, the notifier is destroyed, another event is sent or an exception
 * escapes. Whatever survives must then still work.
 */
#include "core/base/VxStandardNotifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records every event it receives in a shared log as "name:kind".
class RecordingObserver : public VxObserver {
 public:
  // The log is borrowed and must outlive the observer. Sharing one log between observers is what
  // makes their relative order visible.
  RecordingObserver(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
  std::function<void()> onNotify;

 protected:
  void Notify(VxNotifyEvent* event) override {
    m_log->push_back(m_name + ":" + std::to_string(event->GetKind()));
    // The hook may destroy this observer, so the entry is logged before it and no member is used
    // after it.
    if (onNotify) onNotify();
  }

 private:
  std::string m_name;
  std::vector<std::string>* m_log;
};

class Handler : public LinkHdl {
 public:
  int LnkHdlNotify(void* arg) {
    // The link passes an untyped pointer. The cast relies on the default Notify of VxObserver
    // handing over the event itself.
    auto* event = static_cast<VxNotifyEvent*>(arg);
    kinds.push_back(event->GetKind());
    sources.push_back(event->GetSource());
    return 0;
  }
  std::vector<int> kinds;
  std::vector<VxStandardNotifier*> sources;
};

int Send(VxStandardNotifier& n, int kind, VxObserver* skip = nullptr) {
  // The event lives on this stack frame, so an observer must not keep the pointer after Notify
  // returns.
  VxNotifyEvent event(kind, &n, nullptr);
  return n.NotifyObservers(&event, skip);
}

TEST(VxStandardNotifier, RegistrationRefusals) {
  VxStandardNotifier a, b;
  VxObserver o;
  EXPECT_FALSE(a.AddObserver(nullptr));
  EXPECT_TRUE(a.AddObserver(&o));
  EXPECT_EQ(o.GetNotifyParent(), &a);
  EXPECT_FALSE(a.AddObserver(&o));  // already registered here
  EXPECT_FALSE(b.AddObserver(&o));  // already registered elsewhere
  EXPECT_EQ(a.GetObserverCount(), 1);
  EXPECT_EQ(b.GetObserverCount(), 0);

  // SetNotifyParent does not move an observer that is already registered; ChangeNotifyParent is
  // the call that does.
  o.SetNotifyParent(&b);  // stays with its old notifier
  EXPECT_EQ(o.GetNotifyParent(), &a);
  EXPECT_EQ(b.GetObserverCount(), 0);

  EXPECT_FALSE(b.RemoveObserver(&o));  // not registered there
  EXPECT_EQ(o.GetNotifyParent(), &a);
  EXPECT_TRUE(a.RemoveObserver(&o));
  EXPECT_EQ(o.GetNotifyParent(), nullptr);
  EXPECT_FALSE(a.RemoveObserver(&o));
}

TEST(VxStandardNotifier, DeliversInRegistrationOrderWithSkip) {
  std::vector<std::string> log;
  VxStandardNotifier n;
  EXPECT_EQ(Send(n, 1), 0);  // no observers
  RecordingObserver a("a", &log), b("b", &log), c("c", &log);
  a.SetNotifyParent(&n);
  b.SetNotifyParent(&n);
  c.SetNotifyParent(&n);
  // The result counts the skipped observer too: three are registered, two receive the event, and 3
  // is returned.
  EXPECT_EQ(Send(n, 2, &b), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"a:2", "c:2"}));

  // Re-registering with the same notifier moves an observer to the end.
  log.clear();
  a.ChangeNotifyParent(&n);
  EXPECT_EQ(Send(n, 1), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"b:1", "c:1", "a:1"}));

  // ChangeNotifyParent(null) only detaches.
  log.clear();
  b.ChangeNotifyParent(nullptr);
  EXPECT_EQ(b.GetNotifyParent(), nullptr);
  EXPECT_EQ(Send(n, 3), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"c:3", "a:3"}));
}

TEST(VxStandardNotifier, DefaultNotifyCallsTheLink) {
  VxStandardNotifier n;
  Handler h;
  VxObserver bound(&n, Link(&h, &Handler::LnkHdlNotify));
  VxObserver unbound(&n);  // receives events without effect
  // Both observers count, although only one of them has a link to call.
  EXPECT_EQ(Send(n, 4), 2);
  EXPECT_EQ(h.kinds, std::vector<int>{4});
  EXPECT_EQ(h.sources, std::vector<VxStandardNotifier*>{&n});

  // SetLink rebinds; a link-only observer is registered nowhere.
  Handler h2;
  bound.SetLink(Link(&h2, &Handler::LnkHdlNotify));
  Send(n, 2);
  EXPECT_EQ(h2.kinds, std::vector<int>{2});
  VxObserver linkOnly(Link(&h, &Handler::LnkHdlNotify));
  EXPECT_EQ(linkOnly.GetNotifyParent(), nullptr);
}

TEST(VxStandardNotifier, CopiesDoNotCarryRegistrations) {
  VxStandardNotifier n;
  Handler h;
  VxObserver o(&n, Link(&h, &Handler::LnkHdlNotify));

  VxStandardNotifier copy(n);
  EXPECT_EQ(copy.GetObserverCount(), 0);
  VxStandardNotifier assigned;
  assigned = n;
  EXPECT_EQ(assigned.GetObserverCount(), 0);
  EXPECT_EQ(n.GetObserverCount(), 1);

  VxObserver oc(o);
  EXPECT_EQ(oc.GetNotifyParent(), nullptr);
  // This succeeds only because the copy starts without a parent; AddObserver refuses an observer
  // that is registered elsewhere.
  EXPECT_TRUE(copy.AddObserver(&oc));  // can be registered at once
  Send(copy, 2);
  EXPECT_EQ(h.kinds, std::vector<int>{2});  // the copied link works

  VxObserver target(&assigned);
  target = o;  // takes the link, keeps its own registration
  EXPECT_EQ(target.GetNotifyParent(), &assigned);
  Send(assigned, 3);
  // The 2 came through oc and the 3 through target. As target was built without a link, the 3
  // shows that the assignment brought it over.
  EXPECT_EQ(h.kinds, (std::vector<int>{2, 3}));
}

TEST(VxStandardNotifier, DestructionInEitherOrder) {
  {
    // Held by pointer so that the notifier can die while a and b are still in scope. Their
    // destructors run later and must not reach back to it.
    auto n = std::make_unique<VxStandardNotifier>();
    VxObserver a(n.get()), b(n.get());
    n.reset();  // notifier first: observers are detached, not called
    EXPECT_EQ(a.GetNotifyParent(), nullptr);
    EXPECT_EQ(b.GetNotifyParent(), nullptr);
    VxStandardNotifier again;
    EXPECT_TRUE(again.AddObserver(&a));  // and may be registered again
  }
  {
    VxStandardNotifier n;
    auto a = std::make_unique<VxObserver>(&n);
    VxObserver b(&n);
    a.reset();  // observer first: it leaves the notifier
    EXPECT_EQ(n.GetObserverCount(), 1);
    EXPECT_EQ(Send(n, 1), 1);
  }
  {
    VxStandardNotifier n;
    VxObserver a(&n), b(&n);
    n.RemoveAllObservers();
    EXPECT_EQ(a.GetNotifyParent(), nullptr);
    EXPECT_EQ(n.GetObserverCount(), 0);
  }
}

TEST(VxStandardNotifier, ObserversLeavingDuringDeliveryMissNothing) {
  std::vector<std::string> log;
  VxStandardNotifier n;
  auto a = std::make_unique<RecordingObserver>("a", &log);
  auto b = std::make_unique<RecordingObserver>("b", &log);
  auto c = std::make_unique<RecordingObserver>("c", &log);
  auto d = std::make_unique<RecordingObserver>("d", &log);
  // The order matters: when b runs, a has already had the event, while c and d are still to come.
  for (auto* o : {a.get(), b.get(), c.get(), d.get()}) o->SetNotifyParent(&n);

  // b destroys itself and a; c detaches itself. d must still get the event.
  b->onNotify = [&] {
    // Here a lies behind the delivery position and b is at it, so once the hook returns the
    // delivery can read neither of them to find c.
    a.reset();
    b.reset();
  };
  c->onNotify = [&] { c->RemoveFromNotifyParent(); };
  // All four received the event, so the result is 4 even though only d is still registered.
  EXPECT_EQ(Send(n, 1), 4);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "c:1", "d:1"}));
  EXPECT_EQ(n.GetObserverCount(), 1);
}

TEST(VxStandardNotifier, NestedDeliveryAndNotifierDestroyedDuringDelivery) {
  std::vector<std::string> log;
  auto n = std::make_unique<VxStandardNotifier>();
  RecordingObserver a("a", &log), b("b", &log), c("c", &log);
  a.SetNotifyParent(n.get());
  b.SetNotifyParent(n.get());
  c.SetNotifyParent(n.get());
  bool nested = false;
  a.onNotify = [&] {
    // The nested event reaches a as well; without this flag it would send again without end.
    if (nested) return;
    nested = true;
    Send(*n, 2);  // an observer's reaction sends another event
  };
  b.onNotify = [&] {
    // In the nested delivery b sees a log of three entries (a:1, a:2, b:2) and does nothing. After
    // c:2, the outer b:1 is the fifth, so the notifier dies with the outer delivery still running.
    if (log.size() == 5) n.reset();  // the outer event's second observer destroys the notifier
  };
  VxNotifyEvent event(1, n.get(), nullptr);
  // The call returns from a notifier that no longer exists, so it must finish without touching its
  // members. The result is 3 although c never gets event 1.
  EXPECT_EQ(n->NotifyObservers(&event), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2", "b:2", "c:2", "b:1"}));
  EXPECT_EQ(c.GetNotifyParent(), nullptr);
}

// Overwrites the stack below the caller, so that anything a failed delivery
// left pointing into its dead frame reads garbage instead of old values.
[[gnu::noinline]] void ScrubStack() {
  // The writes are volatile so that the compiler cannot drop them as unused, and noinline gives
  // the array a frame of its own below the caller.
  volatile unsigned char area[16384];
  for (size_t i = 0; i < sizeof area; ++i) area[i] = 0xA5;
}

struct ObserverFailed {};

TEST(VxStandardNotifier, ThrowingObserverLeavesTheNotifierUsable) {
  struct Case {
    const char* what;
    // Runs after the failed delivery, with the notifier and the observers.
    std::function<void(std::unique_ptr<VxStandardNotifier>&, RecordingObserver&, RecordingObserver&)> after;
    const char* log;  // events seen after the failed one
  };
  const Case cases[] = {
      {"remove an observer", [](auto& n, auto& a, auto&) { EXPECT_TRUE(n->RemoveObserver(&a)); }, "c:2 b:2"},
      {"remove all observers", [](auto& n, auto&, auto&) { n->RemoveAllObservers(); }, ""},
      {"destroy the notifier", [](auto& n, auto&, auto&) { n.reset(); }, ""},
      {"observer leaves", [](auto&, auto& a, auto&) { a.RemoveFromNotifyParent(); }, "c:2 b:2"},
      {"nothing", [](auto&, auto&, auto&) {}, "a:2 c:2 b:2"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    auto n = std::make_unique<VxStandardNotifier>();
    RecordingObserver a("a", &log), b("b", &log), thrower("c", &log);
    a.SetNotifyParent(n.get());
    // Registered between a and b although declared last, so the failing event reaches a and c but
    // not b.
    thrower.SetNotifyParent(n.get());
    b.SetNotifyParent(n.get());
    bool armed = true;
    thrower.onNotify = [&] {
      if (armed) {
        // Disarmed before the throw, so that c handles the second event normally.
        armed = false;
        throw ObserverFailed();
      }
    };
    VxNotifyEvent event(1, n.get(), nullptr);
    EXPECT_THROW(n->NotifyObservers(&event), ObserverFailed) << c.what;
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "c:1"})) << c.what;
    // Runs before the follow-up action, which is the first to use any delivery state that the
    // exception left behind.
    ScrubStack();
    c.after(n, a, b);
    log.clear();
    // The case that destroys the notifier leaves n null; nothing is sent and the expected text is
    // empty.
    if (n) {
      VxNotifyEvent second(2, n.get(), nullptr);
      n->NotifyObservers(&second);
    }
    std::string seen;
    for (const std::string& e : log) seen += (seen.empty() ? "" : " ") + e;
    EXPECT_EQ(seen, c.log) << c.what;
  }
}

TEST(VxStandardNotifier, ObserverThatDestroysTheNotifierAndThrows) {
  std::vector<std::string> log;
  auto n = std::make_unique<VxStandardNotifier>();
  RecordingObserver a("a", &log), b("b", &log);
  a.SetNotifyParent(n.get());
  b.SetNotifyParent(n.get());
  a.onNotify = [&] {
    // The exception then unwinds through NotifyObservers of a destroyed notifier, so the cleanup
    // there must not touch it. b is detached without having seen the event.
    n.reset();
    throw ObserverFailed();
  };
  VxNotifyEvent event(1, n.get(), nullptr);
  EXPECT_THROW(n->NotifyObservers(&event), ObserverFailed);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
  EXPECT_EQ(a.GetNotifyParent(), nullptr);
  EXPECT_EQ(b.GetNotifyParent(), nullptr);
}

TEST(VxStandardNotifier, ThrowInANestedDeliveryUnlinksBoth) {
  std::vector<std::string> log;
  VxStandardNotifier n;
  RecordingObserver a("a", &log), b("b", &log);
  a.SetNotifyParent(&n);
  b.SetNotifyParent(&n);
  bool armed = true;
  a.onNotify = [&] {
    // True only for a:1. The nested a:2 makes the log two entries long, which ends the recursion.
    if (log.size() == 1) Send(n, 2);  // nested delivery
  };
  b.onNotify = [&] {
    if (armed) {
      armed = false;
      // The log is now a:1, a:2, b:2, and the exception leaves the inner delivery and then the
      // outer one. Both have to clean up before the removal below can work.
      throw ObserverFailed();  // inside the nested delivery
    }
  };
  VxNotifyEvent event(1, &n, nullptr);
  EXPECT_THROW(n.NotifyObservers(&event), ObserverFailed);
  ScrubStack();
  EXPECT_TRUE(n.RemoveObserver(&a));
  log.clear();
  Send(n, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"b:3"}));
}

}  // namespace
