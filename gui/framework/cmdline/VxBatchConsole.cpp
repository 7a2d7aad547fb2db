/*
 * Prints the lines of a batch run, to stdout or to a set writer, under one mutex so that lines
 * from different threads do not mix.
 */
#include "gui/framework/cmdline/VxBatchConsole.h"

#include "gui/framework/cmdline/VxBatchStatus.h"

#include <cstdio>

VxBatchConsole& VxBatchConsole::Instance() {
  static VxBatchConsole console;
  return console;
}

void VxBatchConsole::SetWriter(Writer writer) {
  std::lock_guard lock(m_Mutex);
  m_Writer = std::move(writer);
}

void VxBatchConsole::WriteLine(const std::string& line) {
  std::lock_guard lock(m_Mutex);
  if (m_Writer) {
    // Called with m_Mutex held, so a writer must not call back into this object.
    m_Writer(line);
    return;
  }
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void VxBatchConsole::Progress(int percent, const std::string& text) {
  {
    std::lock_guard lock(m_Mutex);
    if (percent == m_nLastPercent && text == m_LastText) return;
    m_nLastPercent = percent;
    m_LastText = text;
  }
  // WriteLine locks m_Mutex itself, so the block above must have released it.
  WriteLine(VxBatchProgressLine(percent, text));
}

void VxBatchConsole::Reset() {
  std::lock_guard lock(m_Mutex);
  m_nLastPercent = -1;
  m_LastText.clear();
}

int VxConsoleLogSink::Log(int /*level*/, const char* text) {
  VxBatchConsole::Instance().WriteLine(text ? text : "");
  return 1;
}
