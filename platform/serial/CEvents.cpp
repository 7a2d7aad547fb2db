/*
 * Keeps a table of events, each backed by an eventfd, and lets a thread wait for one or several of
 * them with poll. A slot can watch a foreign descriptor in place of its own event. When something
 * happens, the wait passes it to the slot's link or to an overridable handler, and the handler's
 * result decides whether the wait returns or goes on. Slots are added and closed at the end only,
 * so indices stay dense. Below it are a queue of pointers, a variant guarded by a mutex, and the
 * posting of window messages to a target.
 */
#include "platform/serial/CEvents.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "core/base/VxLogger.h"

CEvents::~CEvents() { CloseAllEvents(); }

// The manual-reset argument and the name are ignored: each event resets itself when a wait picks
// it. A non-zero initialState starts the counter at 1, so the first wait returns at once.
// EFD_NONBLOCK is needed by ResetEvent, which would otherwise hang on an event that is not set.
int CEvents::AddEvent(void*, int, int initialState, const wchar_t*) {
  if (m_nEvents >= kMaxEvents) return -1;
  const int fd = ::eventfd(initialState ? 1 : 0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) {
    VxApplicationLogger::Log(1, "System Error: Error Creating Event");
    return m_nEvents - 1;
  }
  m_Event[m_nEvents] = fd;
  m_Watch[m_nEvents] = -1;
  m_Write[m_nEvents] = false;
  m_Links[m_nEvents] = Link();
  return m_nEvents++;
}

int CEvents::AddEvent(const Link& link, void* security, int manualReset, int initialState, const wchar_t* name) {
  if (m_nEvents >= kMaxEvents) return -1;
  const int index = AddEvent(security, manualReset, initialState, name);
  if (index >= 0 && index == m_nEvents - 1) m_Links[index] = link;
  return index;
}

// While fd is 0 or more, Wait polls it instead of the slot's own event, so SetEvent does not wake
// that slot; a negative fd switches back. A poll already under way keeps its old descriptors.
void CEvents::WatchDescriptor(int index, int fd, bool write) {
  if (index < 0 || index >= m_nEvents) return;
  m_Watch[index] = fd;
  m_Write[index] = write;
}

// Adds 1 to the counter. Three calls before a wait give 3, which a single read clears, so they
// count as one event.
int CEvents::SetEvent(int index) {
  if (index < 0 || index >= m_nEvents) return 0;
  const std::uint64_t one = 1;
  return ::write(m_Event[index], &one, sizeof one) == sizeof one ? 1 : 0;
}

int CEvents::ResetEvent(int index) {
  if (index < 0 || index >= m_nEvents) return 0;
  std::uint64_t value = 0;
  (void)!::read(m_Event[index], &value, sizeof value);
  return 1;
}

// Closes only the eventfd; a watched descriptor stays open and remains the caller's. The 0 for an
// empty table ends the loop in CloseAllEvents.
int CEvents::CloseLastEvent() {
  if (m_nEvents == 0) return 0;
  --m_nEvents;
  ::close(m_Event[m_nEvents]);
  m_Event[m_nEvents] = -1;
  m_Watch[m_nEvents] = -1;
  m_Links[m_nEvents] = Link();
  return 1;
}

void CEvents::CloseAllEvents() {
  while (CloseLastEvent()) {}
}

CEvents::eEvent CEvents::WaitForSingleObject(int index, int timeoutMs) { return Wait(index, index, timeoutMs); }
CEvents::eEvent CEvents::WaitForMultipleObjects(int timeoutMs) { return Wait(0, m_nEvents - 1, timeoutMs); }
CEvents::eEvent CEvents::WaitForSomeObjects(int lastIndex, int timeoutMs) { return Wait(0, lastIndex, timeoutMs); }

CEvents::eEvent CEvents::Wait(int first, int last, int timeoutMs) {
  if (m_nEvents == 0 || first < 0 || last >= m_nEvents || last < first) {
    VxApplicationLogger::Log(1, "System: No Events to wait for!");
    return kNothing;
  }
  // Each further pass, after a signal or a handler that returned 0, starts with the full timeout
  // again, so the total wait can be longer than timeoutMs.
  for (;;) {
    pollfd fds[kMaxEvents];
    const int n = last - first + 1;
    bool watched[kMaxEvents] = {};
    for (int i = 0; i < n; ++i) {
      const int k = first + i;
      const int fd = m_Watch[k].load();
      watched[i] = fd >= 0;
      fds[i] = {watched[i] ? fd : m_Event[k], static_cast<short>(watched[i] && m_Write[k].load() ? POLLOUT : POLLIN),
                0};
    }
    const int ready = ::poll(fds, static_cast<nfds_t>(n), timeoutMs < 0 ? -1 : timeoutMs);
    unsigned int result = kWaitFailed;
    if (ready == 0) {
      result = kWaitTimeout;
    } else if (ready > 0) {
      // The lowest ready index wins. Other ready events are not reset and turn up in the next
      // poll.
      for (int i = 0; i < n; ++i) {
        if (fds[i].revents == 0) continue;
        result = static_cast<unsigned int>(first + i);
        // A watched descriptor is not read here; its handler must take the data, or the next poll
        // reports it again at once.
        if (!watched[i]) ResetEvent(first + i);  // auto-reset
        break;
      }
    } else if (errno == EINTR) {
      continue;
    }
    eEvent event = kNothing;
    if (ProcessEventOccured(result, event) != 0) return event;
  }
}

// Non-zero ends the wait with the given event; 0 makes Wait poll again.
int CEvents::ProcessEventOccured(unsigned int result, eEvent& event) {
  if (result == kWaitTimeout) {
    event = kTimeout;
    return EventTimeout();
  }
  if (result == kWaitFailed) {
    event = kFailed;
    return EventFailed();
  }
  if (result < static_cast<unsigned int>(m_nEvents)) {
    event = kHandled;
    const int index = static_cast<int>(result);
    return m_Links[index].IsSet() ? m_Links[index].Call(nullptr) : EventUser(index);
  }
  return 0;
}

// ---------------------------------------------------------------------------

void* CDataQueue::AddData(void* data) {
  m_Data.push_back(data);
  return data;
}

// Returns null for an empty queue, which looks the same as a stored null pointer. The queue never
// frees what the pointers refer to.
void* CDataQueue::GetData() {
  if (m_Data.empty()) return nullptr;
  void* data = m_Data.front();
  m_Data.pop_front();
  return data;
}

void* CDataQueue::PeekData() { return m_Data.empty() ? nullptr : m_Data.front(); }

// The locked methods call the base versions by qualified name, so the non-recursive mutex is taken
// just once per call.
int CThreadMessageQueue::Count() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return CDataQueue::Count();
}

void* CThreadMessageQueue::AddData(void* data) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return CDataQueue::AddData(data);
}

void* CThreadMessageQueue::GetData() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return CDataQueue::GetData();
}

// The lock ends with the return, so another thread may take the entry before the caller uses the
// pointer.
void* CThreadMessageQueue::PeekData() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return CDataQueue::PeekData();
}

bool CPostWinMsg::PostWinMessage(unsigned int message, VxWParam wParam, VxLParam lParam) {
  return m_pTarget != nullptr && m_pTarget->Post(message, wParam, lParam);
}
