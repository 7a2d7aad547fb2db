// Event sets and the message queues between threads.

#include "platform/serial/CEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Records dispatches; handler results decide when the wait ends.
struct Recorder : CEvents, LinkHdl {
  std::vector<std::string> calls;
  // The count is raised before it is compared, so it starts at 1 and never meets -1: by default no
  // time-out ends the wait.
  int stopAfterTimeouts = -1;
  int timeouts = 0;
  int LnkHdlFirst(void*) {
    calls.push_back("link0");
    return 1;
  }
  int EventTimeout() override {
    calls.push_back("timeout");
    // With stopAfterTimeouts at 3, the first two time-outs return 0 and the wait goes on; the
    // third returns 1 and ends it.
    return ++timeouts == stopAfterTimeouts ? 1 : 0;
  }
  int EventUser(int index) override {
    calls.push_back("user" + std::to_string(index));
    return 1;
  }
};

TEST(Events, SlotsAndTheSeventhEvent) {
  CEvents events;
  // Indexes run from 0 to 5 in the order of adding; the seventh request gets -1 and leaves the
  // count at 6.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(events.AddEvent(), i);
  EXPECT_EQ(events.AddEvent(), -1);
  EXPECT_EQ(events.Count(), 6);
  EXPECT_EQ(events.SetEvent(5), 1);
  EXPECT_EQ(events.SetEvent(6), 0);
  // Closing takes the highest index away, so the SetEvent(5) that worked above is refused below.
  EXPECT_EQ(events.CloseLastEvent(), 1);
  EXPECT_EQ(events.SetEvent(5), 0);
  events.CloseAllEvents();
  EXPECT_EQ(events.CloseLastEvent(), 0);
  // With no events there is nothing to wait for, which is told apart from a wait that ran out.
  EXPECT_EQ(events.WaitForMultipleObjects(10), CEvents::kNothing);
}

TEST(Events, DispatchLinkedUnlinkedTimeoutAndFailure) {
  Recorder r;
  EXPECT_EQ(r.AddEvent(Link(&r, &Recorder::LnkHdlFirst)), 0);
  EXPECT_EQ(r.AddEvent(), 1);
  // Both signalled: the lowest index first, each reset by its wait.
  r.SetEvent(1);
  // Set after event 1 on purpose: "link0" still comes first, so the order follows the index and
  // not the time of signalling.
  r.SetEvent(0);
  EXPECT_EQ(r.WaitForMultipleObjects(1000), CEvents::kHandled);
  EXPECT_EQ(r.WaitForMultipleObjects(1000), CEvents::kHandled);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"link0", "user1"}));
  // Nothing signalled: time-outs until the hook stops the wait.
  r.calls.clear();
  r.stopAfterTimeouts = 3;
  EXPECT_EQ(r.WaitForSomeObjects(1, 5), CEvents::kTimeout);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"timeout", "timeout", "timeout"}));
  // A waited-for index beyond the last event.
  EXPECT_EQ(r.WaitForSomeObjects(2, 5), CEvents::kNothing);
  CEvents::eEvent e = CEvents::kNothing;
  EXPECT_EQ(r.ProcessEventOccured(CEvents::kWaitFailed, e), 1);
  EXPECT_EQ(e, CEvents::kFailed);
  e = CEvents::kNothing;
  EXPECT_EQ(r.ProcessEventOccured(0x80, e), 0);  // abandoned: nothing set
  EXPECT_EQ(e, CEvents::kNothing);
}

TEST(Events, AnotherThreadWakesTheWait) {
  Recorder r;
  r.AddEvent();
  // The signal may come before or after the wait begins; it has to be kept until a wait takes it,
  // or this test would depend on timing.
  std::thread signaller([&] { r.SetEvent(0); });
  EXPECT_EQ(r.WaitForSingleObject(0, 5000), CEvents::kHandled);
  signaller.join();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"user0"}));
}

TEST(Queues, FifoAndEmpty) {
  CDataQueue q;
  int a = 1, b = 2;
  EXPECT_EQ(q.GetData(), nullptr);
  EXPECT_EQ(q.PeekData(), nullptr);
  q.AddData(&a);
  EXPECT_EQ(q.PeekData(), &a);
  EXPECT_EQ(q.Count(), 1);
  q.AddData(&b);
  EXPECT_EQ(q.GetData(), &a);
  EXPECT_EQ(q.GetData(), &b);
  EXPECT_EQ(q.GetData(), nullptr);
}

TEST(Queues, ManyWritersOneReader) {
  CThreadMessageQueue q;
  constexpr int kWriters = 4, kEach = 2000;
  // A value's address tells its origin: element 4001 is item 1 of writer 2. The vector keeps its
  // size, so the addresses stay valid.
  std::vector<std::intptr_t> values(kWriters * kEach);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; i < kEach; ++i) q.AddData(&values[static_cast<std::size_t>(w * kEach + i)]);
    });
  // Starting at -1 lets item 0 pass the strict comparison below.
  std::vector<int> lastOfWriter(kWriters, -1);
  int received = 0;
  while (received < kWriters * kEach) {
    void* p = q.GetData();
    // Null only means empty at this moment, as writers may still be running, so the reader tries
    // again.
    if (!p) continue;
    const auto index = static_cast<int>(static_cast<std::intptr_t*>(p) - values.data());
    const int writer = index / kEach;
    EXPECT_GT(index % kEach, lastOfWriter[writer]);  // each writer's order kept
    lastOfWriter[writer] = index % kEach;
    ++received;
  }
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(q.Count(), 0);
}

struct PostRecorder : VxMsgTarget {
  std::vector<unsigned int> messages;
  bool Post(unsigned int msg, VxWParam, VxLParam) override {
    messages.push_back(msg);
    return true;
  }
};

TEST(Queues, PostWinMsgReachesItsTarget) {
  PostRecorder target;
  CPostWinMsg poster;
  // Without a target the message is refused and not kept for later: the list at the end holds just
  // the second one.
  EXPECT_FALSE(poster.PostWinMessage(1034, 0, 0));
  poster.SetMsgWindow(&target);
  EXPECT_TRUE(poster.PostWinMessage(1034, 0, 0));
  EXPECT_EQ(target.messages, (std::vector<unsigned int>{1034}));
}

}  // namespace
