/*
 * Checks Link with handlers that leave traces: a call count, a base value added to the argument,
 * and a stored pointer. The cases go from unbound links through calls and copies to inherited
 * handlers and a target that contains LinkHdl twice.
 */
#include "core/base/Link.h"

#include <gtest/gtest.h>

namespace {

class Counter : public LinkHdl {
 public:
  int LnkHdlAdd(void* arg) {
    calls++;
    return arg ? *static_cast<int*>(arg) + base : base;
  }
  int LnkHdlZero(void*) {
    calls++;
    return 0;
  }
  int base = 100;
  int calls = 0;
};

class Derived : public Counter {
 public:
  int LnkHdlNegate(void* arg) { return -*static_cast<int*>(arg); }
};

// Reaches LinkHdl on two paths: a conversion to a LinkHdl member pointer
// would be ambiguous here.
class PartA : public LinkHdl {};
class PartB : public LinkHdl {};
class TwoPaths : public PartA, public PartB {
 public:
  int LnkHdlStore(void* arg) {
    seen = arg;
    return 42;
  }
  void* seen = nullptr;
};

TEST(Link, UnboundLinksReturnZeroAndCallNothing) {
  Counter c;
  int (Counter::*noHandler)(void*) = nullptr;
  const struct {
    const char* what;
    Link link;
  } cases[] = {
      {"default", Link()},
      {"target without handler", Link(&c, noHandler)},
      {"handler without target", Link(static_cast<Counter*>(nullptr), &Counter::LnkHdlAdd)},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    int arg = 5;
    EXPECT_EQ(tc.link.IsSet(), 0);
    EXPECT_EQ(!tc.link, 1);
    EXPECT_EQ(tc.link.Call(&arg), 0);
  }
  // A bound handler may return 0 too, so the count is what shows that c was not called.
  EXPECT_EQ(c.calls, 0);
}

TEST(Link, CallsTheBoundHandlerAndPassesItsResult) {
  Counter c;
  Link link(&c, &Counter::LnkHdlAdd);
  EXPECT_EQ(link.IsSet(), 1);
  EXPECT_EQ(!link, 0);
  int arg = 5;
  EXPECT_EQ(link.Call(&arg), 105);
  EXPECT_EQ(link.Call(nullptr), 100);
  EXPECT_EQ(Link(&c, &Counter::LnkHdlZero).Call(&arg), 0);
  // Two LnkHdlAdd calls and one LnkHdlZero call; the latter's result of 0 could not prove by
  // itself that it ran.
  EXPECT_EQ(c.calls, 3);

  // Copies and assignment carry the binding.
  Link copy(link);
  Link assigned;
  assigned = link;
  // Changed after copying: both links now give 5 + 1 = 6, so they refer to c itself and not to a
  // snapshot of it.
  c.base = 1;
  EXPECT_EQ(copy.Call(&arg), 6);
  EXPECT_EQ(assigned.Call(&arg), 6);
  assigned = Link();
  EXPECT_EQ(assigned.IsSet(), 0);
}

TEST(Link, BindsBaseAndDerivedHandlersOnADerivedTarget) {
  Derived d;
  int arg = 7;
  EXPECT_EQ(Link(&d, &Counter::LnkHdlAdd).Call(&arg), 107);
  EXPECT_EQ(Link(&d, &Derived::LnkHdlNegate).Call(&arg), -7);
}

TEST(Link, BindsAClassThatReachesLinkHdlOnTwoPaths) {
  TwoPaths t;
  Link link(&t, &TwoPaths::LnkHdlStore);
  int arg = 0;
  EXPECT_EQ(link.IsSet(), 1);
  EXPECT_EQ(link.Call(&arg), 42);
  // Reading seen from t shows that the handler ran on the right object, which the constant 42
  // alone could not.
  EXPECT_EQ(t.seen, &arg);
}

}  // namespace
