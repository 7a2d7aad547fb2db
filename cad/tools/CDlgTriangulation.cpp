/*
 * Runs the surface reconstruction as a chain of four child processes: VexaCrust, VexaSimplify,
 * VexaCrust again and VexaCrustOrient. Compute prepares the tool's data and starts the first one;
 * after that Pump has to be called repeatedly, or nothing moves on. A child's messages are first
 * queued in m_Pending, then Pump hands them to OnCrustMessage, which starts the next program on
 * each end message. m_State holds the step, 1 to 4, or 0 when none is active, and m_Finished marks
 * a completed chain. The programs pass their results on as files in the tool's run folder.
 */
#include "cad/tools/CDlgTriangulation.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "cad/tools/CDlgCalcTriangulation.h"
#include "cad/tools/VxCrustAvailable.h"
#include "cad/tools/VxToolSurface.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/editor/HostUi.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxMsgTarget.h"
#include "platform/ipc/VxChildProcess.h"

namespace vexatools {

namespace {

bool ReadOnly(std::string_view) { return false; }

bool ParseInt(std::string_view value, int& out) {
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), out);
  return error == std::errc() && end == value.data() + value.size();
}

// Accepts exactly "1" and "0"; for other text it returns false and leaves out as it was.
bool ParseBool(std::string_view value, bool& out) {
  if (value == "1")
    out = true;
  else if (value == "0")
    out = false;
  else
    return false;
  return true;
}

std::string Flag(bool on) { return on ? "1" : "0"; }

// These names serve twice: they are compared with the names the programs send, and registered to
// get the numbers OnCrustMessage works with.
const char* const kEndOk = "VEXACRUST_MSG_ENDOK";
const char* const kErrorAbort = "VEXACRUST_MSG_ERROR_ABORT";
const char* const kProgress = "VEXACRUST_MSG_PROGRESS";
const char* const kTriangulationError = "Fehler in der Triangulierung";

// Each dialog's runs are told apart by their number.
int NextRunNumber() {
  // The first dialog gets 1. The number goes to the programs as their -h argument.
  static int number = 0;
  return ++number;
}

// Repeated blanks give no empty words. There is no quoting, so an argument that contains a blank
// would be split in two.
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

// The child's handlers capture this object, so a program still running is cancelled before the
// members go.
CDlgTriangulation::~CDlgTriangulation() { End(); }

CDlgTriangulation::CDlgTriangulation(VxToolSurface* tool)
    : DialogModel("CDlgTriangulation"), m_pTool(tool), m_RunNumber(NextRunNumber()) {
  addField(
      "quality", [this] { return std::to_string(m_Quality); },
      [this](std::string_view value) {
        int quality = 0;
        if (!ParseInt(value, quality)) return false;
        SetQuality(quality);
        return true;
      });
  addField(
      "usePointFile", [this] { return Flag(m_PointFileChecked); },
      [this](std::string_view value) {
        bool on = false;
        if (!ParseBool(value, on)) return false;
        SetPointFileChecked(on);
        return true;
      });
  // Choosing a file with "...".
  addField(
      "pointFile", [this] { return m_PointFile; },
      [this](std::string_view value) {
        ChoosePointFile(std::string(value));
        return true;
      });
  addField(
      "closed", [this] { return Flag(m_pTool && m_pTool->m_ClosedSurface); },
      [this](std::string_view value) {
        bool on = false;
        if (!ParseBool(value, on)) return false;
        SetClosedSurface(on);
        return true;
      });
  addField(
      "modeller", [this] { return std::to_string(m_pTool ? m_pTool->m_Modeller : 0); },
      [this](std::string_view value) {
        int modeller = 0;
        // Only 0 and 1 get through from a script; SetModeller itself stores whatever it is given.
        if (!ParseInt(value, modeller) || (modeller != 0 && modeller != 1)) return false;
        SetModeller(modeller);
        return true;
      });
  // "Berechnen" in a script: the reconstruction programs run to their end.
  addField(
      "compute", [] { return std::string(); },
      [this](std::string_view) {
        // Compute only starts the chain. RunToEnd then pumps until it stops, so the script's next
        // step finds the outcome. The value written to the field is ignored.
        Compute();
        RunToEnd();
        return true;
      });
  addField(
      "selected", [this] { return std::to_string(m_pTool ? m_pTool->GetSelectionCount() : 0); }, ReadOnly);
  addField(
      "computeEnabled", [this] { return Flag(CanCompute()); }, ReadOnly);
  addField(
      "pointFileEnabled", [this] { return Flag(PointFileEditEnabled()); }, ReadOnly);
  addField(
      "optionsEnabled", [this] { return Flag(OptionsEnabled()); }, ReadOnly);
}

// Quality 0 gives 0.8, 50 gives 0.45 and 100 gives 0.1. Below a density of 0.6 the radius is
// raised to at least 0.6: quality 50 then gives 0.6, while quality 0 keeps 0.8.
double CDlgTriangulation::RadiusFor(int quality, double density) {
  double radius = (100 - quality) * 0.7 / 100.0 + 0.1;
  if (density < 0.6 && radius <= 0.6) radius = 0.6;
  return radius;
}

std::string CDlgTriangulation::FirstStepArguments(double radius, int handle) {
  // snprintf follows LC_NUMERIC, which the programs keep at "C".
  char text[128];
  // Radius 0.45 and run number 3 give "-m 100 -i Vertex.txt -R 0.4500 -h 3".
  std::snprintf(text, sizeof text, "-m 100 -i Vertex.txt -R %.4f -h %d", radius, handle);
  return text;
}

void CDlgTriangulation::SetQuality(int quality) { m_Quality = std::clamp(quality, 0, 100); }

void CDlgTriangulation::SetPointFileChecked(bool checked) {
  m_PointFileChecked = checked;
  if (m_pTool) m_pTool->SetUsePointFile(checked);
}

void CDlgTriangulation::ChoosePointFile(const std::string& path) {
  m_PointFile = path;
  // Choosing a file also ticks the box, here and in the tool, so the file is used without a
  // further click.
  m_PointFileChecked = true;
  if (!m_pTool) return;
  m_pTool->SetPointFileName(path);
  m_pTool->SetUsePointFile(true);
}

void CDlgTriangulation::SetModeller(int modeller) {
  if (m_pTool) m_pTool->m_Modeller = modeller;
}

void CDlgTriangulation::SetClosedSurface(bool closed) {
  if (m_pTool) m_pTool->m_ClosedSurface = closed;
}

bool CDlgTriangulation::CanCompute() const {
  return m_pTool && (m_pTool->GetSelectionCount() > 0 || m_pTool->IsPointFileUsable());
}

bool CDlgTriangulation::PointFileEditEnabled() const {
  // A ticked box keeps the edit enabled even while the tool has no usable file.
  return (m_pTool && m_pTool->IsPointFileUsable()) || m_PointFileChecked;
}

void CDlgTriangulation::Compute() {
  if (!m_pTool || !CanCompute()) return;
  // Modeller 1 needs none of the programs, so the dialog has its result at once.
  if (m_pTool->m_Modeller == 1) {
    m_EndResult = cadhost::HostUi::kOk;
    return;
  }
  // Pressing the button again does not disturb a chain under way.
  if (Running()) return;
  // A completed chain leaves m_State at 4 and m_Finished set. Without this reset StartFirstStep
  // would return at once on the next run.
  m_State = 0;
  m_Finished = false;
  ShowProgress();
  if (!m_pTool->PrepareOutsidePipeline()) {
    CloseProgress();
    return;
  }
  SetProgressPos(2, 10);
  StartFirstStep();
}

void CDlgTriangulation::StartFirstStep() {
  if (m_State != 0 || !m_pTool) return;
  // Set before StartStep, because a program that cannot be started leads to Fail, which puts the
  // state back to 0. Set afterwards, it would hide that failure. The later steps keep the same
  // order.
  m_State = 1;
  SetProgressText(2, "Berechne erste Näherung");
  const double radius = RadiusFor(m_Quality, m_pTool->GetPointDensity());
  StartStep("VexaCrust", FirstStepArguments(radius, m_RunNumber));
}

void CDlgTriangulation::StartStep(const char* program, const std::string& arguments) {
  m_LastArguments = arguments;
  // The previous program has sent its last message; it ends by itself.
  // (one that lingers is ended when it is replaced).
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // Waits in slices of 100 ms, for 2 seconds at most, and lets the old program deliver what it
  // still has to say. Those messages land in m_Pending and are dropped below.
  while (m_Child && m_Child->Running() && std::chrono::steady_clock::now() < until)
    m_Child->ProcessPending(std::chrono::milliseconds(100));
  m_Child = std::make_unique<VxChildProcess>();
  // Queue and flags still belong to the previous program. If its exit stayed noted in
  // m_ChildEnded, Pump would take the new program for one that ended without a last message.
  m_Pending.clear();
  m_ChildEnded = false;
  m_StepReported = false;
  m_LastActivity = std::chrono::steady_clock::now();
  VxChildOptions options;
  options.program = FindCrustProgram(program);
  options.arguments = SplitWords(arguments);
  options.workingDirectory = m_pTool->RunFolder();
  options.killAfter = std::chrono::milliseconds(1000);
  // The programs' parallel loops would otherwise keep every core spinning
  // while they wait; a policy the user chose is kept.
  options.environmentDefaults = {{"OMP_WAIT_POLICY", "passive"}};
  // An empty path counts as a failed start, just like a Start that returns false.
  const bool started = !options.program.empty() &&
                       m_Child->Start(
                           options,
                           [this](const VxIpcMessage& message) {
                             // Even a message that is ignored below counts as a sign of life for
                             // the idle timeout.
                             m_LastActivity = std::chrono::steady_clock::now();
                             if (message.name != kEndOk && message.name != kErrorAbort && message.name != kProgress) {
                               dbgprintf("triangulation: %s ignored\n", message.name.c_str());
                               return;
                             }
                             int value = 0;
                             // Without a field, or with one that does not begin with a number, the
                             // value stays 0.
                             if (!message.fields.empty()) ParseInt(message.fields.front(), value);
                             // Only queued here. Handling an end message replaces m_Child, and
                             // that object is still busy in ProcessPending delivering this very
                             // message.
                             m_Pending.push_back({VxRegisterMessage(message.name.c_str()), value});
                           },
                           [this](const VxChildExit&) { m_ChildEnded = true; });
  if (!started) {
    dbgprintf("triangulation: %s cannot be started\n", program);
    Fail();
  }
}

// Progress is taken in any state, an abort only while a step is set, and an end message only until
// the chain has finished. What an end message leads to depends on m_State alone, as the message
// does not say which program sent it.
void CDlgTriangulation::OnCrustMessage(unsigned message, int wParam) {
  if (message == VxRegisterMessage(kProgress)) {
    // Bar 1 shows the program now running; bar 2 shows the whole chain, which goes through 10, 30,
    // 60, 90 and 98.
    SetProgressPos(1, wParam);
    return;
  }
  if (message == VxRegisterMessage(kErrorAbort)) {
    if (m_State == 0) return;
    // Tells Pump that this program has given its last message, so that its exit is not taken for a
    // failure.
    m_StepReported = true;
    CloseProgress();
    acedAlert(kTriangulationError);
    m_State = 0;
    m_EndResult = cadhost::HostUi::kCancel;
    return;
  }
  if (message != VxRegisterMessage(kEndOk) || m_Finished) return;
  const std::string handle = std::to_string(m_RunNumber);
  switch (m_State) {
    case 1:
      m_StepReported = true;
      SetProgressText(2, "Vereinfache Triangulierung");
      SetProgressPos(2, 30);
      m_State = 2;
      // The simp_poles written here is the input of the next step, so the two names have to stay
      // the same.
      StartStep("VexaSimplify", "-i polinfo.off -o simp_poles -n 2.0 -r 0.05 -h " + handle);
      break;
    case 2:
      m_StepReported = true;
      SetProgressText(2, "Triangulierung verbessern");
      SetProgressPos(2, 60);
      m_State = 3;
      StartStep("VexaCrust", "-m 100 -i simp_poles -p -h " + handle);
      break;
    case 3:
      m_StepReported = true;
      SetProgressText(2, "Triangulierung orientieren");
      SetProgressPos(2, 90);
      m_State = 4;
      StartStep("VexaCrustOrient", "-i pc.off -o final.off -h " + handle);
      break;
    case 4:
      m_StepReported = true;
      SetProgressPos(1, 0);
      SetProgressText(2, "Triangulierung anzeigen");
      SetProgressPos(2, 98);
      // m_State stays at 4; it is this flag that marks the end and makes a further end message be
      // ignored.
      m_Finished = true;
      CloseProgress();
      m_EndResult = cadhost::HostUi::kOk;
      break;
    default: break;
  }
}

void CDlgTriangulation::Pump(std::chrono::milliseconds timeout) {
  if (!Running() || !m_Child) return;
  // Messages that were queued before the program exited are still handled below, even though there
  // is nothing left to wait for.
  if (m_Child->Running()) m_Child->ProcessPending(timeout);
  while (!m_Pending.empty() && Running()) {
    const Pending next = m_Pending.front();
    m_Pending.pop_front();
    // Compared after the call: if the state changed, a new step may have emptied and refilled the
    // queue, and its messages wait for the next Pump.
    const int state = m_State;
    OnCrustMessage(next.message, next.wParam);
    // A new step has its own queue.
    if (m_State != state) break;
  }
  // The checks below only count once the queue is empty, so an end message that arrives together
  // with the exit is handled first.
  if (!Running() || !m_Pending.empty()) return;
  if (m_ChildEnded && !m_StepReported) {
    dbgprintf("triangulation: a program ended without its last message\n");
    Fail();
  } else if (m_Child->Running() && std::chrono::steady_clock::now() - m_LastActivity > m_IdleTimeout) {
    // The time runs from the last message or from the start of the step, not from the start of the
    // chain.
    dbgprintf("triangulation: a program stayed silent too long\n");
    m_Child->Cancel();
    Fail();
  }
}

// Blocks the caller until the chain completes, aborts or fails. A program that falls silent ends
// the wait after m_IdleTimeout.
void CDlgTriangulation::RunToEnd() {
  while (Running()) Pump(std::chrono::milliseconds(100));
}

// Common end for a program that cannot be started, exits without a last message or stays silent.
// State 0 lets Compute start a new chain from the first step.
void CDlgTriangulation::Fail() {
  if (m_Child && m_Child->Running()) m_Child->Cancel();
  CloseProgress();
  acedAlert(kTriangulationError);
  m_State = 0;
  m_Finished = false;
}

// Stops without an alert and leaves the state as it is, unlike Fail.
void CDlgTriangulation::End() {
  CloseProgress();
  if (m_Child && m_Child->Running()) m_Child->Cancel();
}

void CDlgTriangulation::ShowProgress() {
  if (!m_pProgress) m_pProgress = std::make_unique<CDlgCalcTriangulation>();
}

void CDlgTriangulation::CloseProgress() { m_pProgress.reset(); }

// Does nothing while the progress window is closed, so the steps need not check for it; the same
// holds for SetProgressPos.
void CDlgTriangulation::SetProgressText(int bar, const std::string& text) {
  if (m_pProgress) m_pProgress->SetText(bar, text);
}

void CDlgTriangulation::SetProgressPos(int bar, int position) {
  if (m_pProgress) m_pProgress->SetPos(bar, position);
}

// The options stay enabled without a tool; with one they apply to modeller 0 only, the one that
// runs the programs.
bool CDlgTriangulation::OptionsEnabled() const { return !m_pTool || m_pTool->m_Modeller == 0; }

}  // namespace vexatools
