/*
 * Checks a registry that maps names to member function links. A Service supplies the link targets:
 * Call hands the caller's VxRuntimeParameter to the linked method as void*, and the result comes
 * back through that same object as a pointer. Some tests use local linkers, others the
 * process-wide one from Instance(), and the latter remove the names they registered so that
 * nothing stays linked to a dead Service.
 */
#include "core/base/VxRuntimeLinker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class Service : public LinkHdl {
 public:
  int LnkHdlDouble(void* arg) {
    auto* p = static_cast<VxRuntimeParameter*>(arg);
    result = 2 * *static_cast<int*>(p->GetParameter());
    // Hands back the address of a member, so the result is valid only while this Service lives and
    // the next call overwrites it. An argument of 21 gives 42.
    p->SetReturnvalue(&result);
    ++calls;
    return 0;
  }
  int LnkHdlCount(void*) {
    calls.fetch_add(1);
    return 0;
  }
  // Registers and removes a name of its own while it is being called.
  int LnkHdlReenter(void*) {
    // A linker that held a non-recursive lock on its registry while running the link would
    // deadlock here.
    VxRuntimeLinker::Instance()->Register("Reentered", Link(this, &Service::LnkHdlCount));
    VxRuntimeLinker::Instance()->Remove("Reentered");
    ++calls;
    return 0;
  }
  int result = 0;
  // Atomic because the concurrent test lets six threads call one Service.
  std::atomic<int> calls{0};
};

TEST(VxRuntimeLinker, RegisterCallRemove) {
  VxRuntimeLinker linker;
  VxRuntimeParameter p;
  int argument = 21;
  p.SetParameter(&argument);
  EXPECT_FALSE(linker.Call("VxMeasure3d", p));
  // A failed call leaves the parameter object as it was.
  EXPECT_EQ(p.GetParameter(), &argument);
  EXPECT_EQ(p.GetReturnvalue(), nullptr);

  Service first, second;
  EXPECT_TRUE(linker.Register("VxMeasure3d", Link(&first, &Service::LnkHdlDouble)));
  EXPECT_FALSE(linker.Register("VxMeasure3d", Link(&second, &Service::LnkHdlDouble)));
  EXPECT_TRUE(linker.Call("VxMeasure3d", p));
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 0);  // the first link stays in force
  ASSERT_NE(p.GetReturnvalue(), nullptr);
  EXPECT_EQ(*static_cast<int*>(p.GetReturnvalue()), 42);

  // Copies hold the whole registry.
  VxRuntimeLinker copy(linker);
  VxRuntimeLinker assigned;
  assigned = linker;
  EXPECT_TRUE(copy.Call("VxMeasure3d", p));
  EXPECT_TRUE(assigned.Call("VxMeasure3d", p));

  EXPECT_TRUE(linker.Remove("VxMeasure3d"));
  EXPECT_FALSE(linker.Remove("VxMeasure3d"));
  EXPECT_FALSE(linker.Call("VxMeasure3d", p));
  EXPECT_TRUE(copy.Call("VxMeasure3d", p));

  // A registered empty link: true, nothing called.
  EXPECT_TRUE(linker.Register("Empty", Link()));
  EXPECT_TRUE(linker.Call("Empty", p));
  // Names compare byte by byte.
  EXPECT_FALSE(linker.Call("empty", p));
}

TEST(VxRuntimeLinker, ParameterCopiesAndInstance) {
  int a = 1, b = 2;
  VxRuntimeParameter p;
  p.SetParameter(&a);
  p.SetReturnvalue(&b);
  VxRuntimeParameter q(p);
  EXPECT_EQ(q.GetParameter(), &a);
  EXPECT_EQ(q.GetReturnvalue(), &b);
  q.DestroyParameter();  // nothing to free in the base class
  q.DestroyReturnvalue();
  EXPECT_EQ(q.GetParameter(), &a);

  EXPECT_NE(VxRuntimeLinker::Instance(), nullptr);
  EXPECT_EQ(VxRuntimeLinker::Instance(), VxRuntimeLinker::Instance());
}

TEST(VxRuntimeLinker, ServiceMayChangeTheRegistryWhileItRuns) {
  Service s;
  VxRuntimeLinker* linker = VxRuntimeLinker::Instance();
  ASSERT_TRUE(linker->Register("ReenterTest", Link(&s, &Service::LnkHdlReenter)));
  VxRuntimeParameter p;
  EXPECT_TRUE(linker->Call("ReenterTest", p));
  EXPECT_EQ(s.calls, 1);
  EXPECT_TRUE(linker->Remove("ReenterTest"));
}

TEST(VxRuntimeLinker, ConcurrentRegisterCallRemove) {
  Service s;
  VxRuntimeLinker* linker = VxRuntimeLinker::Instance();
  std::atomic<int> trueCalls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      const std::string own = "Thread" + std::to_string(t);
      for (int i = 0; i < 2000; ++i) {
        linker->Register(own, Link(&s, &Service::LnkHdlCount));
        linker->Register("Shared", Link(&s, &Service::LnkHdlCount));
        VxRuntimeParameter p;
        // Only the thread's own name is counted. Another thread may remove "Shared" between
        // Register and Call, so the result of that call is not predictable.
        if (linker->Call(own, p)) trueCalls.fetch_add(1);
        linker->Call("Shared", p);
        if (i % 3 == 0) linker->Remove("Shared");
        linker->Remove(own);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(trueCalls.load(), 6 * 2000);  // each thread's own name was there
  // The last round, i = 1999, skips the removal because 1999 % 3 is 1, so the name may still be
  // registered.
  linker->Remove("Shared");
}

}  // namespace
