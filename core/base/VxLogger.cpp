#include "core/base/VxLogger.h"

#include "core/base/TextConversion.h"
#include "core/base/VxClock.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxDiagDir.h"
#include "core/base/VxFormatText.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::size_t kMaxFormatChars = 199;
constexpr std::size_t kMaxLineChars = 499;
constexpr std::size_t kMaxPrintfChars = 1499;

// The one lock of the logging state: the registered master, the sink lists,
// the formats and the busy counts below. It is never held while a sink runs.
std::mutex& LoggerMutex() {
  static std::mutex mutex;
  return mutex;
}

// Deliveries taken but not yet ended, per sink; signalled when one ends.
std::unordered_map<const VxLogger*, int>& BusySinks() {
  static std::unordered_map<const VxLogger*, int> busy;
  return busy;
}
std::condition_variable& SinkIdle() {
  static std::condition_variable idle;
  return idle;
}

// Waits (with the lock held) until no delivery to the sink is pending.
void WaitUntilIdle(std::unique_lock<std::mutex>& lock, const VxLogger* sink) {
  SinkIdle().wait(lock, [sink] { return BusySinks().count(sink) == 0; });
}

// Set while this thread hands a line to sinks (or starts or stops them).
thread_local bool t_inSinks = false;
// Set while this thread's LogText writes to the debug channel: a debug sink
// that logs again must not loop.
thread_local bool t_inLogText = false;

struct ScopedFlag {
  bool& flag;
  explicit ScopedFlag(bool& f) : flag(f) { flag = true; }
  ~ScopedFlag() { flag = false; }
};

VxMasterLogger* g_master = nullptr;
std::atomic<VxVexaDebugLogger*> g_debugLogger{nullptr};

void ReplaceAll(std::string& s, const char* token, const std::string& by) {
  const std::size_t tokenLen = std::strlen(token);
  for (std::size_t pos = s.find(token); pos != std::string::npos; pos = s.find(token, pos + by.size()))
    s.replace(pos, tokenLen, by);
}

std::string TwoDigits(int v) { return VxFormatText("%02d", v); }

// Replaces the time tokens and the message in line (a copy of the format).
void FormatLine(std::string& line, const char* text) {
  const std::tm t = VxLocalTimeNow();
  const int hour12 = t.tm_hour <= 12 ? t.tm_hour : t.tm_hour - 12;
  ReplaceAll(line, "$day", TwoDigits(t.tm_mday));
  ReplaceAll(line, "$month", TwoDigits(t.tm_mon + 1));
  ReplaceAll(line, "$year", VxFormatText("%4d", t.tm_year + 1900));
  ReplaceAll(line, "$hour12", TwoDigits(hour12));
  ReplaceAll(line, "$hour24", TwoDigits(t.tm_hour));
  ReplaceAll(line, "$minute", TwoDigits(t.tm_min));
  ReplaceAll(line, "$second", TwoDigits(t.tm_sec));
  ReplaceAll(line, "$ampm", t.tm_hour < 12 ? "AM" : "PM");
  ReplaceAll(line, "$mesg", text != nullptr ? text : "");
  VxUtf8Cut(line, kMaxLineChars);
}

}  // namespace

// One dispatch: the sinks are taken under the lock and called outside it,
// so that a sink may wait for another thread that logs too. Each sink taken
// counts as busy until its call has ended (or the dispatch ended before it):
// removing a sink waits for that.
class VxLoggerDispatch {
 public:
  // Every sink, for Start and Stop.
  static constexpr int kEveryLevel = INT_MIN;

  VxLoggerDispatch() = default;
  VxLoggerDispatch(const VxLoggerDispatch&) = delete;
  VxLoggerDispatch& operator=(const VxLoggerDispatch&) = delete;
  ~VxLoggerDispatch() { ReleaseFrom(m_nNext); }

  // With the lock held: the master's format and its sinks for a message of
  // this level, in the order they were added.
  void Take(const VxMasterLogger& master, int level) {
    m_Format = master.m_szFormat;
    for (const VxLoggerRef* ref = master.m_Loggers.First(); ref != nullptr; ref = ref->Next()) {
      VxLogger* sink = ref->GetLogger();
      if (sink == nullptr || (level != kEveryLevel && sink->GetLevel() < level)) continue;
      m_Sinks.push_back(sink);
      ++BusySinks()[sink];
    }
  }

  // Without the lock: formats the line once and hands it to the sinks.
  int DeliverLine(int level, const char* text) {
    std::string line = m_Format;
    VxUtf8Cut(line, kMaxLineChars);
    FormatLine(line, text);
    return Deliver([level, &line](VxLogger* sink) { return sink->Log(level, line.c_str()); });
  }

  // Without the lock: call(sink) for each sink; 1 when one returned nonzero.
  // A sink that throws ends the dispatch; the exception stays here.
  template <class Call>
  int Deliver(Call call) {
    ScopedFlag inSinks(t_inSinks);
    int result = 0;
    try {
      while (m_nNext < m_Sinks.size()) {
        const size_t i = m_nNext;
        const int returned = call(m_Sinks[i]);
        ReleaseFrom(i, i + 1);
        if (returned != 0) result = 1;
      }
    } catch (...) {}
    return result;
  }

 private:
  void ReleaseFrom(size_t first, size_t end = SIZE_MAX) {
    end = std::min(end, m_Sinks.size());
    if (first >= end) return;
    {
      std::lock_guard<std::mutex> lock(LoggerMutex());
      auto& busy = BusySinks();
      for (size_t i = first; i < end; ++i) {
        auto it = busy.find(m_Sinks[i]);
        if (it != busy.end() && --it->second == 0) busy.erase(it);
      }
    }
    SinkIdle().notify_all();
    m_nNext = std::max(m_nNext, end);
  }

  std::string m_Format;
  std::vector<VxLogger*> m_Sinks;
  size_t m_nNext = 0;  // sinks before it have been called and released
};

// ---- VxLogger ---------------------------------------------------------------

VxLogger::~VxLogger() = default;
int VxLogger::Start() { return 0; }
int VxLogger::Stop() { return 0; }
int VxLogger::Log(int, const char*) { return 0; }

VxLoggerRef::~VxLoggerRef() = default;

// ---- VxMasterLogger ---------------------------------------------------------

VxMasterLogger::VxMasterLogger() : m_szFormat("[$hour24:$minute:$second] $mesg") {}

VxMasterLogger::VxMasterLogger(const VxMasterLogger& other) : VxLogger(other) {
  std::lock_guard<std::mutex> lock(LoggerMutex());
  m_szFormat = other.m_szFormat;
  other.m_Loggers.CopyTo(&m_Loggers);
}

VxMasterLogger& VxMasterLogger::operator=(const VxMasterLogger& other) {
  if (this == &other) return *this;
  if (t_inSinks) return *this;  // a sink list may be walked
  std::lock_guard<std::mutex> lock(LoggerMutex());
  VxLogger::operator=(other);
  m_szFormat = other.m_szFormat;
  m_Loggers = other.m_Loggers;
  return *this;
}

VxMasterLogger::~VxMasterLogger() {
  std::unique_lock<std::mutex> lock(LoggerMutex());
  if (g_master == this) g_master = nullptr;
  std::vector<const VxLogger*> sinks;
  for (const VxLoggerRef* ref = m_Loggers.First(); ref != nullptr; ref = ref->Next()) sinks.push_back(ref->GetLogger());
  m_Loggers.Destroy();
  // The host deletes its sinks after the master: no delivery may still run.
  // (A sink that deletes the master from inside its own call cannot wait
  // for itself.)
  if (t_inSinks) return;
  for (const VxLogger* sink : sinks) WaitUntilIdle(lock, sink);
}

void VxMasterLogger::AddLogger(VxLogger* logger) {
  if (t_inSinks) return;
  std::lock_guard<std::mutex> lock(LoggerMutex());
  AddLoggerLocked(logger);
}

void VxMasterLogger::AddLoggerLocked(VxLogger* logger) { m_Loggers.Add(new VxLoggerRef(logger)); }

void VxMasterLogger::SubtractLogger(VxLogger* logger) {
  if (t_inSinks) return;
  std::unique_lock<std::mutex> lock(LoggerMutex());
  if (SubtractLoggerLocked(logger)) WaitUntilIdle(lock, logger);
}

bool VxMasterLogger::SubtractLoggerLocked(VxLogger* logger) {
  for (VxLoggerRef* ref = m_Loggers.First(); ref != nullptr; ref = ref->Next()) {
    if (ref->GetLogger() == logger) {
      delete m_Loggers.Subtract(ref);
      return true;
    }
  }
  return false;
}

void VxMasterLogger::SetFormat(const char* format) {
  std::string f(format != nullptr ? format : "");
  VxUtf8Cut(f, kMaxFormatChars);
  std::lock_guard<std::mutex> lock(LoggerMutex());
  m_szFormat.swap(f);
}

std::string VxMasterLogger::GetFormat() const {
  std::lock_guard<std::mutex> lock(LoggerMutex());
  return m_szFormat;
}

int VxMasterLogger::Start() { return CallEverySink(&VxLogger::Start); }

int VxMasterLogger::Stop() { return CallEverySink(&VxLogger::Stop); }

int VxMasterLogger::CallEverySink(int (VxLogger::*call)()) {
  if (t_inSinks) return 0;
  VxLoggerDispatch dispatch;
  {
    std::lock_guard<std::mutex> lock(LoggerMutex());
    dispatch.Take(*this, VxLoggerDispatch::kEveryLevel);
  }
  return dispatch.Deliver([call](VxLogger* sink) { return (sink->*call)(); });
}

void VxMasterLogger::Format(std::string& line, const char* text) const { FormatLine(line, text); }

int VxMasterLogger::Log(int level, const char* text) {
  if (t_inSinks) return 0;  // logged from inside a sink: dropped
  VxLoggerDispatch dispatch;
  {
    std::lock_guard<std::mutex> lock(LoggerMutex());
    dispatch.Take(*this, level);
  }
  return dispatch.DeliverLine(level, text);
}

// ---- VxApplicationLogger ----------------------------------------------------

VxApplicationLogger::~VxApplicationLogger() = default;

void VxApplicationLogger::RegisterMasterLogger(VxMasterLogger* master) {
  std::lock_guard<std::mutex> lock(LoggerMutex());
  g_master = master;
}

VxMasterLogger* VxApplicationLogger::GetMasterLogger() {
  std::lock_guard<std::mutex> lock(LoggerMutex());
  return g_master;
}

int VxApplicationLogger::LogText(int level, const char* text) {
  if (t_inLogText) return 0;
  if (text == nullptr) text = "";
  // The master's sinks are taken while it is sure to be registered; the
  // master itself is not used afterwards, only its format and sinks.
  VxLoggerDispatch dispatch;
  {
    std::lock_guard<std::mutex> lock(LoggerMutex());
    if (g_master == nullptr) return 0;
    if (!t_inSinks) dispatch.Take(*g_master, level);  // a line logged by a sink is dropped
  }
  {
    ScopedFlag inLogText(t_inLogText);
    dbgprintf("Log: %s", text);
  }
  if (!t_inSinks) dispatch.DeliverLine(level, text);
  return 0;
}
int VxApplicationLogger::LogText(int level, const wchar_t* text) {
  const UniToAnsi utf8(text);
  return LogText(level, utf8());
}

int VxApplicationLogger::Log(int level, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string text = VxVFormatTextLimited(kMaxPrintfChars, fmt, args);
  va_end(args);
  return LogText(level, text.c_str());
}

// ---- Debug protocol ---------------------------------------------------------

VxVexaDebugLogger::~VxVexaDebugLogger() = default;

int VxVexaDebugLogger::Log(int level, const char* text) {
  const std::string path = VxGetDiagFilePath("VexaProtokoll.log");
  if (std::FILE* f = std::fopen(path.c_str(), "a")) {
    std::fprintf(f, "%d : %s\n", level, text != nullptr ? text : "");
    std::fflush(f);
    std::fclose(f);
  }
  return 0;
}

void InstallVexaDebugLogger() {
  if (t_inSinks) return;
  {
    std::lock_guard<std::mutex> lock(LoggerMutex());
    if (g_master == nullptr || g_debugLogger.load() != nullptr) return;
    auto* logger = new VxVexaDebugLogger;
    g_debugLogger.store(logger);
    g_master->AddLoggerLocked(logger);
  }
  VxApplicationLogger::Log(4, "InstallVexaDebugLogger()");
}

void UninstallVexaDebugLogger() {
  if (t_inSinks) return;
  {
    std::lock_guard<std::mutex> lock(LoggerMutex());
    if (g_master == nullptr || g_debugLogger.load() == nullptr) return;
  }
  VxApplicationLogger::Log(4, "UninstallVexaDebugLogger()");  // the debug logger still gets it
  VxVexaDebugLogger* logger = g_debugLogger.exchange(nullptr);
  if (logger == nullptr) return;  // another thread uninstalled it meanwhile
  {
    std::unique_lock<std::mutex> lock(LoggerMutex());
    if (g_master != nullptr) g_master->SubtractLoggerLocked(logger);
    WaitUntilIdle(lock, logger);
  }
  delete logger;
}

bool IsVexaDebugLoggerInstalled() { return g_debugLogger.load() != nullptr; }
