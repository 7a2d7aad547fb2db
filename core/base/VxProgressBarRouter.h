#pragma once
// Progress of long computations to the main window's progress bar.
//
// The router stores the text, the range and the position, and posts one of
// three named messages to the target that the main window names with
// SetMsgHWND. The receiver reads the stored values back when it handles the
// message (they may be newer than the message). Without a target the router
// only stores. Any thread may call it.
//
// Messages ("MsgVxShowProgressbar", "MsgVxHideProgresBar",
// "MsgVxSetProgressBarPos"), wParam / lParam:
//   show: lower bound / upper bound;  hide: 0 / 0;  position: position / 0.

#include <string>

class VxMsgTarget;

class VxProgressBarRouter {
 public:
  virtual ~VxProgressBarRouter();

  // Names the receiver (not owned); null stops the posting.
  static void SetMsgHWND(VxMsgTarget* target);
  static VxMsgTarget* GetMsgHWND();

  static unsigned int GetMsgShowProgressBar();
  static unsigned int GetMsgHideProgresBar();
  static unsigned int GetMsgSetProgressBarPos();

  // Each returns the target's post result (nonzero when posted), 0 without a
  // target. The text keeps at most 1,199 characters; null is the empty text.
  static int ShowProgressBar(const char* text, int lower, int upper);
  // The stored values stay as they are.
  static int HideProgressBar();
  static int SetProgressBarPos(int pos);

  static std::string GetProgressBarText();
  static int GetProgressBarLower();
  static int GetProgressBarUpper();
  static int GetProgressBarPos();
};
