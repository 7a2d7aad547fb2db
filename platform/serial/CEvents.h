#pragma once
// The traffic between a reader thread and the GUI thread: a set of up to
// six auto-reset events (CEvents) on which one thread waits and which
// dispatches what was signalled, a first-in first-out queue of untyped
// pointers (CDataQueue), the same queue guarded by a mutex for many threads
// (CThreadMessageQueue), and a poster of messages to one message target
// (CPostWinMsg).
//
// An event is an eventfd: signalling writes to it, the wait polls the set
// and reading resets the event it dispatches (the lowest signalled index
// first). A subclass may add a descriptor of its own (a non-blocking port)
// as an event slot: it is signalled while the descriptor is readable.

#include "core/base/Link.h"
#include "core/base/VxMsgTarget.h"

#include <atomic>
#include <deque>
#include <mutex>

class CEvents {
 public:
  enum eEvent { kNothing = 0, kFailed = 1, kTimeout = 2, kHandled = 3 };
  static constexpr int kMaxEvents = 6;

  CEvents() = default;
  CEvents(const CEvents&) = delete;
  CEvents& operator=(const CEvents&) = delete;
  ~CEvents();

  // A new event in the next slot: its index, or -1 when six exist. The
  // arguments of the Windows call are kept; events here reset when waited on.
  int AddEvent(void* security = nullptr, int manualReset = 0, int initialState = 0, const wchar_t* name = nullptr);
  int AddEvent(const Link& link, void* security = nullptr, int manualReset = 0, int initialState = 0,
               const wchar_t* name = nullptr);
  // May be called from any thread. 0 when no such event exists.
  int SetEvent(int index);
  int ResetEvent(int index);
  int CloseLastEvent();
  void CloseAllEvents();
  int Count() const { return m_nEvents; }

  eEvent WaitForSingleObject(int index, int timeoutMs);
  eEvent WaitForMultipleObjects(int timeoutMs);
  eEvent WaitForSomeObjects(int lastIndex, int timeoutMs);

  // One wait result: 258 time-out, 0xFFFFFFFF failed, an index (0-5) an
  // event. The handler's result.
  static constexpr unsigned int kWaitTimeout = 258;
  static constexpr unsigned int kWaitFailed = 0xFFFFFFFF;
  int ProcessEventOccured(unsigned int result, eEvent& event);

 protected:
  // The slot is signalled while the descriptor (not owned) is readable, or
  // writable with write, instead of by its own event; fd -1 goes back to
  // the event.
  void WatchDescriptor(int index, int fd, bool write = false);

  virtual int EventFailed() { return 1; }
  virtual int EventTimeout() { return 0; }
  virtual int EventUser(int /*index*/) { return 0; }

 private:
  eEvent Wait(int first, int last, int timeoutMs);
  int m_Event[kMaxEvents] = {-1, -1, -1, -1, -1, -1};  // the eventfds
  // A descriptor polled instead, and for writing; switched by the thread
  // that opens a port while the waiting thread may be polling.
  std::atomic<int> m_Watch[kMaxEvents] = {-1, -1, -1, -1, -1, -1};
  std::atomic<bool> m_Write[kMaxEvents] = {};
  Link m_Links[kMaxEvents];
  int m_nEvents = 0;
};

// A first-in first-out queue of pointers it does not own; one thread.
class CDataQueue {
 public:
  virtual ~CDataQueue() = default;
  virtual int Count() const { return static_cast<int>(m_Data.size()); }
  virtual void* AddData(void* data);
  // Null when empty.
  virtual void* GetData();
  virtual void* PeekData();

 private:
  std::deque<void*> m_Data;
};

// The queue for any number of threads: each call holds the lock (a peek
// followed by a get is not atomic).
class CThreadMessageQueue : public CDataQueue {
 public:
  int Count() const override;
  void* AddData(void* data) override;
  void* GetData() override;
  void* PeekData() override;

 private:
  mutable std::mutex m_Mutex;
};

// Posts messages to one target (any thread).
class CPostWinMsg {
 public:
  explicit CPostWinMsg(VxMsgTarget* target = nullptr) : m_pTarget(target) {}
  void SetMsgWindow(VxMsgTarget* target) { m_pTarget = target; }
  bool PostWinMessage(unsigned int message, VxWParam wParam, VxLParam lParam);

 private:
  VxMsgTarget* m_pTarget;
};
