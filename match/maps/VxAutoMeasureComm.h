#pragma once
// The one process-wide channel through which long computations on worker
// threads talk to the dialog that started them (GetMeasureComm): the dialog
// names its message target, the workers post numbered messages to it
// (1424 end of a run, 1425 progress, further numbers for stages), and the
// dialog asks the workers to stop through the cancel flag.
//
// Protocol: the dialog calls SetHWnd (which clears cancel) and starts the
// worker; the worker sets running, tests cancel between its steps, posts its
// messages, clears running and posts 1424 (0, 0) at its end. Every member
// may be used from any thread; the flags are atomic ints that the users read
// and write directly.

#include "core/base/VxMsgTarget.h"

#include <atomic>
#include <mutex>

class VxAutoMeasureComm {
 public:
  VxAutoMeasureComm() = default;
  // Copies the target, both flags and the progress sum.
  VxAutoMeasureComm(const VxAutoMeasureComm& other);
  VxAutoMeasureComm& operator=(const VxAutoMeasureComm& other);
  virtual ~VxAutoMeasureComm();

  // Sets the target that receives the messages (null: nobody listens) and
  // clears the cancel flag. Once it returns, no message goes to the previous
  // target any more.
  void SetHWnd(VxMsgTarget* target);
  VxMsgTarget* GetHWnd() const;

  // Posts the message to the target; 0 and nothing posted without a target,
  // else the result of the post (1 when queued).
  int Send(unsigned int message, unsigned int wParam, unsigned int lParam);

  // A non-zero step is added to the progress sum, a step of 0 resets it;
  // then the message goes out with wParam and the step (not the sum).
  int SendPercent(unsigned int message, unsigned int wParam, int step);

  // The sum of the steps since the last reset.
  int GetProgress() const { return m_Progress.load(); }

  // Non-zero while a stop has been asked for; cleared by SetHWnd.
  std::atomic<int> m_Cancel{0};
  // Non-zero while a worker runs.
  std::atomic<int> m_Running{0};

 private:
  mutable std::mutex m_Mutex;  // guards the target during a post
  VxMsgTarget* m_Target = nullptr;
  std::atomic<int> m_Progress{0};
};

// The process-wide communication object.
VxAutoMeasureComm& GetMeasureComm();
