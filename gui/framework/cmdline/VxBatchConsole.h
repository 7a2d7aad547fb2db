#pragma once
// What a batch run prints: every change of its progress text as
// "[ 10%] VEXAMETRIC 10 3 Images", log lines up to level 3 in the log
// window's format, and the summary line last. stdout, unless a test gives
// another writer.

#include "core/base/VxLogger.h"

#include <functional>
#include <mutex>
#include <string>

class VxBatchConsole {
 public:
  using Writer = std::function<void(const std::string& line)>;

  // The process's console; prints to stdout until SetWriter.
  static VxBatchConsole& Instance();
  void SetWriter(Writer writer);
  void WriteLine(const std::string& line);
  // Prints the progress line when percent or text changed since the last.
  void Progress(int percent, const std::string& text);
  // Forgets the last progress (a new run).
  void Reset();

 private:
  std::mutex m_Mutex;
  Writer m_Writer;
  int m_nLastPercent = -1;
  std::string m_LastText;
};

// A log sink (level 3) that prints each formatted line to the console; the
// master logger formats it as the log window does.
class VxConsoleLogSink : public VxLogger {
 public:
  VxConsoleLogSink() : VxLogger(3) {}
  int Log(int level, const char* text) override;
};
