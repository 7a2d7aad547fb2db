// The worker-to-GUI communication object.
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// Records every message posted to it.
class RecordingTarget : public VxMsgTarget {
 public:
  bool Post(unsigned int msg, VxWParam w, VxLParam l) override {
    // Four workers post at once in the second test, so both access paths to m_Messages take this
    // lock.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Messages.emplace_back(msg, w, l);
    return true;
  }
  // The list is returned as a copy made under the lock, so a test can compare it while other
  // threads may still post.
  std::vector<std::tuple<unsigned, VxWParam, VxLParam>> Messages() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Messages;
  }

 private:
  std::mutex m_Mutex;
  std::vector<std::tuple<unsigned, VxWParam, VxLParam>> m_Messages;
};

}  // namespace

TEST(VxAutoMeasureComm, RunningTotalAndPosts) {
  VxAutoMeasureComm comm;
  // Without a target nothing is posted, but the total runs.
  EXPECT_EQ(comm.SendPercent(1425, 0, 25), 0);
  EXPECT_EQ(comm.GetProgress(), 25);

  RecordingTarget target;
  comm.m_Cancel = 1;
  comm.SetHWnd(&target);
  EXPECT_EQ(comm.m_Cancel.load(), 0);  // registration clears the stop flag
  EXPECT_EQ(comm.SendPercent(1425, 3, 25), 1);
  EXPECT_EQ(comm.SendPercent(1425, 0, 50), 1);
  // The 25 sent before any target was set still counts: 25 + 25 + 50 = 100. Registration clears
  // the stop flag but not the total.
  EXPECT_EQ(comm.GetProgress(), 100);
  EXPECT_EQ(comm.SendPercent(1425, 0, 0), 1);  // a step of 0 resets
  EXPECT_EQ(comm.GetProgress(), 0);
  EXPECT_EQ(comm.Send(1424, 0, 0), 1);
  using M = std::tuple<unsigned, VxWParam, VxLParam>;
  EXPECT_EQ(target.Messages(), (std::vector<M>{M{1425, 3, 25}, M{1425, 0, 50}, M{1425, 0, 0}, M{1424, 0, 0}}));

  VxAutoMeasureComm copy(comm);
  EXPECT_EQ(copy.GetHWnd(), &target);
  comm.SetHWnd(nullptr);
  EXPECT_EQ(comm.Send(1424, 0, 0), 0);
  EXPECT_EQ(&GetMeasureComm(), &GetMeasureComm());
}

TEST(VxAutoMeasureComm, PostsFromSeveralThreads) {
  VxAutoMeasureComm comm;
  RecordingTarget first, second;
  comm.SetHWnd(&first);
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&comm] {
      for (int i = 0; i < 100; ++i) comm.SendPercent(1425, 0, 1);
    });
  // The target changes while the workers may still be posting. How the messages divide between the
  // two targets depends on timing, so only their sum is checked below.
  comm.SetHWnd(&second);
  comm.m_Running = 1;
  for (std::thread& w : workers) w.join();
  // Four threads with 100 steps of 1 make 400; a lost update in the running total would give less.
  EXPECT_EQ(comm.GetProgress(), 400);
  EXPECT_EQ(first.Messages().size() + second.Messages().size(), 400u);
}
