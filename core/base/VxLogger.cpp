#include "core/base/VxLogger.h"

#include "core/base/TextConversion.h"
#include "core/base/VxClock.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxDiagDir.h"
#include "core/base/VxFormatText.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr std::size_t kMaxFormatChars = 199;
constexpr std::size_t kMaxLineChars = 499;
constexpr std::size_t kMaxPrintfChars = 1499;

// The one lock of the logging state. Recursive, because a sink may log (the
// nested line is dropped, but the facade takes the lock again on the way).
std::recursive_mutex& LoggerMutex() {
  static std::recursive_mutex mutex;
  return mutex;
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

}  // namespace

// ---- VxLogger ---------------------------------------------------------------

VxLogger::~VxLogger() = default;
int VxLogger::Start() { return 0; }
int VxLogger::Stop() { return 0; }
int VxLogger::Log(int, const char*) { return 0; }

VxLoggerRef::~VxLoggerRef() = default;

// ---- VxMasterLogger ---------------------------------------------------------

VxMasterLogger::VxMasterLogger() : m_szFormat("[$hour24:$minute:$second] $mesg") {}

VxMasterLogger::VxMasterLogger(const VxMasterLogger& other) : VxLogger(other) {
  std::lock_guard<std::recursive_mutex> lock(LoggerMutex());
  m_szFormat = other.m_szFormat;
  other.m_Loggers.CopyTo(&m_Loggers);
}

VxMasterLogger& VxMasterLogger::operator=(const VxMasterLogger& other) {
  if (this == &other) return *this;
  std::lock_guard<std::recursive_mutex> lock(LoggerMutex());
  if (t_inSinks) return *this;  // the list is being walked
  VxLogger::operator=(other);
  m_szFormat = other.m_szFormat;
  m_Loggers = other.m_Loggers;
  return *this;
}

VxMasterLogger::~VxMasterLogger() {
  std::lock_guard<std::recursive_mutex> lock(LoggerMutex());
  if (g_master == this) g_master = nullptr;
  m_Loggers.Destroy();
}

void VxMasterLogger::AddLogger(VxLogger* logger) {
  std::lock_guard<std::recursive_mutex> lock(LoggerMutex());
  if (t_inSinks) return;
  m_Loggers.Add(new VxLoggerRef(logger));
}

void VxMasterLogger::SubtractLogger(VxLogger* logger) {
  std::lock_guard<std::recursive_mutex> lock(LoggerMutex());
  if (t_inSinks) return;
  for (VxLoggerRef* ref = m_Loggers.First(); ref != nullptr; ref = ref->Next()) {
    if (ref->GetLogger() == logger) {
      delete m_Loggers.Subtract(ref);
      return;
    }
  }
}

void VxMasterLogger::SetFormat(const char* format) {
  std::string f(format != nullptr ? format : "");
  VxUtf8Cut(f, kMaxFormatChars);
  std::lock_guard<std::recursive_mutex> lock(LoggerMutex());
  m_szFormat.swap(f);
}

std::string VxMasterLogger::GetFormat() const {
  std::lock_guard<std::recursive_mutex> lock(LoggerMutex());
  return m_szFormat;
}

int VxMasterLogger::Start() {
  std::lock_guard<std::recursive_mutex> lock(LoggerMutex());
  if (t_inSinks) return 0;
  ScopedFlag inSinks(t_inSinks);
  int result = 0;
  try {
    for (VxLoggerRef* ref = m_Loggers.First(); ref != nullptr; ref = ref->Next())
      if (VxLogger* sink = ref->GetLogger())
        if (sink->Start() != 0) result = 1;
  } catch (...) {
  }
  return result;
}

int VxMasterLogger::Stop() {
  std::lock_guard<std::recursive_mutex> lock(LoggerMutex());
  if (t_inSinks) return 0;
  ScopedFlag inSinks(t_inSinks);
  int result = 0;
  try {
    for (VxLoggerRef* ref = m_Loggers.First(); ref != nullptr; ref = ref->Next())
      if (VxLogger* sink = ref->GetLogger())
        if (sink->Stop() != 0) result = 1;
  } catch (...) {
  }
  return result;
}

void VxMasterLogger::Format(std::string& line, const char* text) const {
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

int VxMasterLogger::Log(int level, const char* text) {
  std::lock_guard<std::recursive_mutex> lock(LoggerMutex());
  if (t_inSinks) return 0;  // logged from inside a sink: dropped
  std::string line = m_szFormat;
  VxUtf8Cut(line, kMaxLineChars);
  Format(line, text);
  ScopedFlag inSinks(t_inSinks);
  int result = 0;
  try {
    for (VxLoggerRef* ref = m_Loggers.First(); ref != nullptr; ref = ref->Next()) {
      VxLogger* sink = ref->GetLogger();
      if (sink != nullptr && sink->GetLevel() >= level && sink->Log(level, line.c_str()) != 0) result = 1;
    }
  } catch (...) {
    // A throwing sink ends this line's dispatch.
  }
  return result;
}

// ---- VxApplicationLogger ----------------------------------------------------

VxApplicationLogger::~VxApplicationLogger() = default;

void VxApplicationLogger::RegisterMasterLogger(VxMasterLogger* master) {
  std::lock_guard<std::recursive_mutex> lock(LoggerMutex());
  g_master = master;
}

VxMasterLogger* VxApplicationLogger::GetMasterLogger() {
  std::lock_guard<std::recursive_mutex> lock(LoggerMutex());
  return g_master;
}

int VxApplicationLogger::LogText(int level, const char* text) {
  if (t_inLogText) return 0;
  if (text == nullptr) text = "";
  std::lock_guard<std::recursive_mutex> lock(LoggerMutex());
  if (g_master == nullptr) return 0;
  {
    ScopedFlag inLogText(t_inLogText);
    dbgprintf("Log: %s", text);
  }
  g_master->Log(level, text);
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
  std::lock_guard<std::recursive_mutex> lock(LoggerMutex());
  if (t_inSinks || g_master == nullptr || g_debugLogger.load() != nullptr) return;
  auto* logger = new VxVexaDebugLogger;
  g_debugLogger.store(logger);
  g_master->AddLogger(logger);
  VxApplicationLogger::Log(4, "InstallVexaDebugLogger()");
}

void UninstallVexaDebugLogger() {
  std::lock_guard<std::recursive_mutex> lock(LoggerMutex());
  VxVexaDebugLogger* logger = g_debugLogger.load();
  if (t_inSinks || g_master == nullptr || logger == nullptr) return;
  VxApplicationLogger::Log(4, "UninstallVexaDebugLogger()");
  g_master->SubtractLogger(logger);
  g_debugLogger.store(nullptr);
  delete logger;
}

bool IsVexaDebugLoggerInstalled() { return g_debugLogger.load() != nullptr; }
