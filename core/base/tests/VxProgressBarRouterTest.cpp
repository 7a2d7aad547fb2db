/*
 * Checks that the progress bar router keeps text, range and position in static storage and posts a
 * registered message to the current target for show, position and hide. A recording target stands
 * in for the window: it notes each message with its parameters and reads the stored text back
 * while the post is running. Because the router's state is shared by the whole process, the
 * fixture detaches the target and resets the values after each test. A last test stores and reads
 * back the operating system and running mode, which are static too.
 */
#include "core/base/VxMsgTarget.h"
#include "core/base/VxProgressBarRouter.h"
#include "core/base/VxSystemEnviroment.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Posted {
  unsigned int msg;
  VxWParam wParam;
  VxLParam lParam;
  std::string textSeen;  // the stored text as the receiver reads it back
  // textSeen is left out of the comparison, so expected values can be written with an empty text;
  // the tests check the text on its own.
  bool operator==(const Posted& o) const { return msg == o.msg && wParam == o.wParam && lParam == o.lParam; }
};

class RecordingTarget : public VxMsgTarget {
 public:
  bool accept = true;
  std::mutex mutex;
  std::vector<Posted> posted;
  bool Post(unsigned int msg, VxWParam wParam, VxLParam lParam) override {
    std::lock_guard<std::mutex> lock(mutex);
    // Reading the text from inside Post shows that the router stores it before posting, and
    // requires that its getters can be called while a post is in progress.
    posted.push_back({msg, wParam, lParam, VxProgressBarRouter::GetProgressBarText()});
    return accept;
  }
};

class ProgressRouterTest : public testing::Test {
 protected:
  void TearDown() override {
    // The target goes first: the tests' targets are locals that no longer exist here, and the
    // ShowProgressBar call below would otherwise post to one of them.
    VxProgressBarRouter::SetMsgHWND(nullptr);
    VxProgressBarRouter::ShowProgressBar("", 0, 0);
    VxProgressBarRouter::SetProgressBarPos(0);
  }
};

}  // namespace

TEST_F(ProgressRouterTest, MessageNamesAreTheRegisteredOnes) {
  EXPECT_EQ(VxProgressBarRouter::GetMsgShowProgressBar(), VxRegisterMessage("MsgVxShowProgressbar"));
  // The name is registered with a single "s" in "Progres". Sender and receiver meet through this
  // string alone, so correcting the spelling on one side would give two different message numbers.
  EXPECT_EQ(VxProgressBarRouter::GetMsgHideProgresBar(), VxRegisterMessage("MsgVxHideProgresBar"));
  EXPECT_EQ(VxProgressBarRouter::GetMsgSetProgressBarPos(), VxRegisterMessage("MsgVxSetProgressBarPos"));
  EXPECT_EQ(VxProgressBarRouter::GetMsgShowProgressBar(), VxProgressBarRouter::GetMsgShowProgressBar());
  EXPECT_NE(VxProgressBarRouter::GetMsgShowProgressBar(), VxProgressBarRouter::GetMsgHideProgresBar());
  EXPECT_GE(VxProgressBarRouter::GetMsgSetProgressBarPos(), VX_FIRST_REGISTERED_MESSAGE);
}

TEST_F(ProgressRouterTest, WithoutTargetOnlyStores) {
  EXPECT_EQ(VxProgressBarRouter::GetMsgHWND(), nullptr);
  // With no target the result is 0, the same as for a failed post, so a caller can't tell the two
  // apart; the values are stored all the same.
  EXPECT_EQ(VxProgressBarRouter::ShowProgressBar("Bilder laden", 3, 17), 0);
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarText(), "Bilder laden");
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarLower(), 3);
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarUpper(), 17);
  EXPECT_EQ(VxProgressBarRouter::SetProgressBarPos(5), 0);
  EXPECT_EQ(VxProgressBarRouter::HideProgressBar(), 0);
  // Hiding keeps the values; a later position is still stored.
  EXPECT_EQ(VxProgressBarRouter::SetProgressBarPos(9), 0);
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarText(), "Bilder laden");
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarUpper(), 17);
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarPos(), 9);
  EXPECT_EQ(VxProgressBarRouter::ShowProgressBar(nullptr, 0, 1), 0);
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarText(), "");
}

TEST_F(ProgressRouterTest, PostsNamesParametersAndResults) {
  RecordingTarget target;
  VxProgressBarRouter::SetMsgHWND(&target);
  EXPECT_EQ(VxProgressBarRouter::ShowProgressBar("Berechnung", -2, 40), 1);
  EXPECT_EQ(VxProgressBarRouter::SetProgressBarPos(12), 1);
  target.accept = false;  // a failed post is returned as 0
  EXPECT_EQ(VxProgressBarRouter::HideProgressBar(), 0);
  const unsigned int show = VxRegisterMessage("MsgVxShowProgressbar");
  const unsigned int hide = VxRegisterMessage("MsgVxHideProgresBar");
  const unsigned int pos = VxRegisterMessage("MsgVxSetProgressBarPos");
  ASSERT_EQ(target.posted.size(), 3u);
  // The lower bound travels in wParam and the upper one in lParam. -2 is widened to VxLParam
  // before the conversion to VxWParam, so the receiver gets -2 back by casting the same way in
  // reverse.
  EXPECT_EQ(target.posted[0], (Posted{show, static_cast<VxWParam>(VxLParam{-2}), 40, ""}));
  EXPECT_EQ(static_cast<int>(static_cast<VxLParam>(target.posted[0].wParam)), -2);
  EXPECT_EQ(target.posted[0].textSeen, "Berechnung");
  EXPECT_EQ(target.posted[1], (Posted{pos, 12, 0, ""}));
  // The rejected message is in the list as well, because the target records before it returns
  // accept.
  EXPECT_EQ(target.posted[2], (Posted{hide, 0, 0, ""}));
  VxProgressBarRouter::SetMsgHWND(nullptr);
  EXPECT_EQ(VxProgressBarRouter::SetProgressBarPos(13), 0);
  EXPECT_EQ(target.posted.size(), 3u);
}

TEST_F(ProgressRouterTest, TextIsCutAt1199Characters) {
  std::string text;
  for (int i = 0; i < 1300; ++i) text += "\xe2\x82\xac";  // three-byte euro signs
  VxProgressBarRouter::ShowProgressBar(text.c_str(), 0, 1);
  // The limit counts characters, not bytes: 1199 three-byte characters keep 3597 bytes, and no
  // character is split. A text of exactly 1199 characters stays whole, and one of 1201 loses its
  // last two.
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarText(), text.substr(0, 3 * 1199));
  const std::string exact(1199, 'x');
  VxProgressBarRouter::ShowProgressBar(exact.c_str(), 0, 1);
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarText(), exact);
  VxProgressBarRouter::ShowProgressBar((exact + "yz").c_str(), 0, 1);
  EXPECT_EQ(VxProgressBarRouter::GetProgressBarText(), exact);
}

TEST_F(ProgressRouterTest, WorkerThreadPostsInOrder) {
  RecordingTarget target;
  VxProgressBarRouter::SetMsgHWND(&target);
  std::thread worker([] {
    VxProgressBarRouter::ShowProgressBar("Merkmale suchen", 0, 100);
    for (int i = 0; i <= 100; ++i) VxProgressBarRouter::SetProgressBarPos(i);
    VxProgressBarRouter::HideProgressBar();
  });
  // The reader side may poll the stored values meanwhile.
  for (int i = 0; i < 200; ++i) {
    const int p = VxProgressBarRouter::GetProgressBarPos();
    ASSERT_GE(p, 0);
    ASSERT_LE(p, 100);
    (void)VxProgressBarRouter::GetProgressBarText();
  }
  worker.join();
  // One show, 101 positions (0 to 100 inclusive) and one hide make 103, so position i sits at
  // index 1 + i. The list is read without the mutex because the worker has been joined.
  ASSERT_EQ(target.posted.size(), 103u);
  EXPECT_EQ(target.posted.front().msg, VxProgressBarRouter::GetMsgShowProgressBar());
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(target.posted[1 + i].wParam, static_cast<VxWParam>(i));
  EXPECT_EQ(target.posted.back().msg, VxProgressBarRouter::GetMsgHideProgresBar());
}

TEST(VxSystemEnviroment, StoresOsAndRunningMode) {
  EXPECT_EQ(VxSystemEnviroment::GetRunningMode(), eVexaRunningModeUnknown);
  EXPECT_EQ(VxSystemEnviroment::GetOperatingSystem(), eOperatingSystemUnknown);
  // The list ends with the unknown mode so that the static value is back at its starting state for
  // whatever runs later in the process.
  for (eVexaRunningMode mode : {eVexaRunningModeStandalone, eVexaRunningModeAutoCad, eVexaRunningModeUnknown}) {
    VxSystemEnviroment::SetRunningMode(mode);
    EXPECT_EQ(VxSystemEnviroment::GetRunningMode(), mode);
  }
  VxSystemEnviroment::SetOperatingSystem(static_cast<eOperatingSystem>(2));
  EXPECT_EQ(static_cast<int>(VxSystemEnviroment::GetOperatingSystem()), 2);
  VxSystemEnviroment::SetOperatingSystem(eOperatingSystemUnknown);
}
