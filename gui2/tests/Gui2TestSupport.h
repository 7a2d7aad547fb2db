#pragma once
// What the second GUI library's tests share: the application log caught
// while it lives, the prompts scripted while it lives, and the buttons
// pressed in each modal dialog as it comes up.

#include "core/base/VxLogger.h"
#include "gui/common/VxPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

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

// Presses the named buttons of each modal dialog as it comes up; the
// answers of a class are used in turn (its last one again once used up).
class DialogScript {
 public:
  explicit DialogScript(std::map<QString, std::vector<std::vector<QString>>> script) : m_Script(std::move(script)) {
    QObject::connect(&m_Timer, &QTimer::timeout, [this] { Step(); });
    m_Timer.start(20);
  }
  std::vector<QString> seen;
  // Called with the result dialog (CDlgGlobalResult) before it is answered.
  std::function<void(QWidget*)> onResult;

 private:
  void Step() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == m_pLast) return;
    const QString name = QString::fromLatin1(modal->metaObject()->className());
    if (qEnvironmentVariableIsSet("VEXA_TRACE_DIALOGS")) fprintf(stderr, "modal %s\n", qPrintable(name));
    auto it = m_Script.find(name);
    if (it == m_Script.end()) return;
    m_pLast = modal;
    seen.push_back(name);
    if (name == QLatin1String("CDlgGlobalResult") && onResult) onResult(modal);
    int& turn = m_Turn[name];
    const auto& answers = it->second[std::min<std::size_t>(turn, it->second.size() - 1)];
    ++turn;
    QPointer<QWidget> guard(modal);
    for (const QString& button : answers)
      if (guard)
        if (auto* b = modal->findChild<QAbstractButton*>(button)) b->click();
  }
  std::map<QString, std::vector<std::vector<QString>>> m_Script;
  std::map<QString, int> m_Turn;
  QTimer m_Timer;
  QPointer<QWidget> m_pLast;
};
