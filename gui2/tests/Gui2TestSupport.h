#pragma once
// What the second GUI library's tests share: the application log caught
// while it lives, and the prompts scripted while it lives.

#include "core/base/VxLogger.h"
#include "gui/common/VxPrompts.h"

#include <QStringList>

#include <string>
#include <vector>

// Catches the application log ("level:text" lines) while it lives.
class VxCaptureLog : public VxLogger {
 public:
  VxCaptureLog() : VxLogger(4) {
    m_Master.SetFormat("$mesg");
    m_Master.AddLogger(this);
    m_pPrevious = VxApplicationLogger::GetMasterLogger();
    VxApplicationLogger::RegisterMasterLogger(&m_Master);
  }
  ~VxCaptureLog() override {
    VxApplicationLogger::RegisterMasterLogger(m_pPrevious);
    m_Master.SubtractLogger(this);
  }
  int Log(int level, const char* text) override {
    lines.push_back(std::to_string(level) + ":" + text);
    return 1;
  }
  int CountAtLevel(int level) const {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(std::to_string(level) + ":", 0) == 0;
    return n;
  }
  std::vector<std::string> lines;

 private:
  VxMasterLogger m_Master;
  VxMasterLogger* m_pPrevious = nullptr;
};

// Boxes and questions are recorded instead of shown while it lives.
class VxScriptedPrompts {
 public:
  VxScriptedPrompts() {
    m_Previous = VxPrompts::GetMode();
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
  }
  ~VxScriptedPrompts() {
    VxPrompts::ClearScript();
    VxPrompts::SetMode(m_Previous);
  }
  QStringList Take() { return VxPrompts::TakeRecordedTexts(); }

 private:
  VxPrompts::Mode m_Previous;
};
