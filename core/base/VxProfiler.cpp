/*
 * Times blocks of code, writes nested start and stop lines to the debug channel and sums the
 * seconds per name. The constructors that write a start line count the object in first, and the
 * destructor writes the stop line before counting it out, so both lines include the object's own
 * indent. The count is shared by all threads, so profilers on other threads deepen the indent too.
 */
#include "core/base/VxProfiler.h"

#include "core/base/VxDebugOutput.h"
#include "core/base/VxFormatText.h"

#include <cstdarg>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kMaxProfilerTextChars = 599;

struct Totals {
  std::mutex mutex;
  std::map<String, double> sums;
};

Totals& TheTotals() {
  // Built on first use, so a profiler that runs during static initialization finds it ready.
  static Totals totals;
  return totals;
}

}  // namespace

std::atomic<int> VxProfiler::m_nInstance{0};

VxProfiler::VxProfiler() { ++m_nInstance; }

VxProfiler::VxProfiler(const String& text) : m_Text(text) {
  ++m_nInstance;
  StartMessage();
}

VxProfiler::VxProfiler(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string text = VxVFormatTextLimited(kMaxProfilerTextChars, fmt, args);
  va_end(args);
  m_Text = text.c_str();
  ++m_nInstance;
  StartMessage();
}

VxProfiler::VxProfiler(const VxProfiler& other) : m_Text(other.m_Text), m_Entry(other.m_Entry), m_Timer(other.m_Timer) {
  // The destructor counts every object out, so a copy must count itself in.
  ++m_nInstance;
}

VxProfiler& VxProfiler::operator=(const VxProfiler& other) {
  if (this != &other) {
    m_Text = other.m_Text;
    m_Entry = other.m_Entry;
    m_Timer = other.m_Timer;
  }
  return *this;
}

VxProfiler::~VxProfiler() {
  StopMessage();
  --m_nInstance;
}

void VxProfiler::StartMessage() const {
  if (m_Text.empty() || !VxIsDebugOutputActive()) return;
  dbgprintf("%s>> %s", GetIndentSpaceStr().chars(), m_Text.chars());
}

void VxProfiler::StopMessage() {
  // Read before any output, so writing the line is not timed. The destructor calls this method
  // too: after a call by hand, the entry receives a second time.
  const double seconds = m_Timer.CurrentValue();
  if (!m_Text.empty() && VxIsDebugOutputActive())
    dbgprintf("%s<< %s: %.6f s", GetIndentSpaceStr().chars(), m_Text.chars(), seconds);
  if (!m_Entry.empty()) VxProfilerSum::Add(m_Entry, seconds);
}

int VxProfiler::GetIndentSpaceNbr() { return 2 * m_nInstance.load(); }

String VxProfiler::GetIndentSpaceStr() {
  const int n = GetIndentSpaceNbr();
  return String(std::string(n > 0 ? static_cast<std::size_t>(n) : 0u, ' ').c_str());
}

void VxProfilerSum::Add(const String& name, double seconds) {
  Totals& totals = TheTotals();
  std::lock_guard<std::mutex> lock(totals.mutex);
  totals.sums[name] += seconds;
}

double VxProfilerSum::GetSum(const String& name) {
  Totals& totals = TheTotals();
  std::lock_guard<std::mutex> lock(totals.mutex);
  const auto it = totals.sums.find(name);
  return it != totals.sums.end() ? it->second : 0.0;
}

void VxProfilerSum::Dump() {
  if (!VxIsDebugOutputActive()) return;
  std::vector<std::pair<String, double>> copy;
  {
    Totals& totals = TheTotals();
    std::lock_guard<std::mutex> lock(totals.mutex);
    // Copied under the lock and written after its release, so slow output does not hold up Add.
    copy.assign(totals.sums.begin(), totals.sums.end());
  }
  const String indent = VxProfiler::GetIndentSpaceStr();
  for (const auto& [name, seconds] : copy)
    dbgprintf("%sVxProfilerSum %s: %.6f s", indent.chars(), name.chars(), seconds);
}

VxProfilerSum::~VxProfilerSum() { Dump(); }
