#pragma once
// The surface dialog "Oberfläche erzeugen": the selection, an optional point
// file, the noise of the points, closed or open, and the modeller. Its
// result: OK computes, Cancel ends, kResultSelect asks the command to let
// the user select entities and show the dialog again.
//
// The model holds the dialog's rules; the Qt view and the "@dialog" token
// change it through the same fields.

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "cadhost/editor/DialogModel.h"

class VxChildProcess;

namespace vexatools {

class VxToolSurface;
class CDlgCalcTriangulation;

class CDlgTriangulation : public cadhost::DialogModel {
 public:
  static constexpr int kDialogId = 7011;
  // "Objekte selektieren": scripts answer result=0; the Qt view ends with
  // the button's id, as 0 is a window dialog's cancel. Either leads to a
  // new selection.
  static constexpr int kResultSelect = 0;
  static constexpr int kViewResultSelect = 7519;
  static constexpr int kDefaultQuality = 60;

  // A program silent for this long counts as failed.
  static constexpr std::chrono::seconds kDefaultIdleTimeout{600};

  explicit CDlgTriangulation(VxToolSurface* tool);
  ~CDlgTriangulation() override;

  // The reconstruction radius of the first step: (100 - quality) 0.7 / 100
  // + 0.1, raised to 0.6 when the point density is below 0.6.
  static double RadiusFor(int quality, double density);
  // The first step's command line with the radius in four decimals (C
  // locale) and the run's handle.
  static std::string FirstStepArguments(double radius, int handle);

  int Quality() const noexcept { return m_Quality; }
  // Positions outside 0 to 100 are taken to the nearest end.
  void SetQuality(int quality);
  const std::string& PointFile() const noexcept { return m_PointFile; }
  bool PointFileChecked() const noexcept { return m_PointFileChecked; }
  // The check box "Punkte aus einer Punktwolkendatei laden:".
  void SetPointFileChecked(bool checked);
  // A chosen point file: into the edit field and the tool, the box checked.
  void ChoosePointFile(const std::string& path);
  void SetModeller(int modeller);
  void SetClosedSurface(bool closed);

  // "Berechnen": something is selected or the point file is usable.
  bool CanCompute() const;
  bool PointFileEditEnabled() const;
  // The slider, its texts and the closed/open choice (only the
  // reconstruction programs use them).
  bool OptionsEnabled() const;

  // "Berechnen". The 2.5D modeller asks to end with OK; the reconstruction
  // programs start one after another (nothing happens while they run).
  void Compute();
  // The first program, only from state 0.
  void StartFirstStep();
  // One of the programs' messages by the module's message number.
  void OnCrustMessage(unsigned message, int wParam);
  // Delivers what the running program sent, waiting at most timeout; a
  // program that ended without its last message, or stayed silent past the
  // idle timeout, fails the run.
  void Pump(std::chrono::milliseconds timeout);
  // Pumps until no program runs any more.
  void RunToEnd();
  // The dialog ends: the progress window goes, a running program is ended.
  void End();
  void SetIdleTimeout(std::chrono::milliseconds timeout) { m_IdleTimeout = timeout; }

  // 0 idle, 1 to 4 the step running; 4 also after the last step.
  int State() const noexcept { return m_State; }
  // The last step reported its end: the dialog may end with OK.
  bool Finished() const noexcept { return m_Finished; }
  bool Running() const noexcept { return m_State != 0 && !m_Finished; }
  // The result the run asks the dialog to end with.
  std::optional<int> EndResult() const noexcept { return m_EndResult; }
  CDlgCalcTriangulation* Progress() const noexcept { return m_pProgress.get(); }
  // "Berechnen" and "Abbrechen" are disabled while the progress window is
  // shown.
  bool ButtonsEnabled() const noexcept { return !m_pProgress; }
  // The run's number, given to the programs after "-h".
  int RunNumber() const noexcept { return m_RunNumber; }
  // The command line of the program last started (after its name).
  const std::string& LastArguments() const noexcept { return m_LastArguments; }

  void ShowProgress();
  void CloseProgress();

 private:
  void SetProgressText(int bar, const std::string& text);
  void SetProgressPos(int bar, int position);
  void StartStep(const char* program, const std::string& arguments);
  // A failed start, a crashed or silent program: the message, the run ends
  // and the dialog stays.
  void Fail();

  VxToolSurface* m_pTool;
  int m_Quality = kDefaultQuality;
  std::string m_PointFile;
  bool m_PointFileChecked = false;
  int m_State = 0;
  bool m_Finished = false;
  bool m_StepReported = false;
  std::optional<int> m_EndResult;
  std::unique_ptr<CDlgCalcTriangulation> m_pProgress;
  std::unique_ptr<VxChildProcess> m_Child;
  struct Pending {
    unsigned message;
    int wParam;
  };
  std::deque<Pending> m_Pending;
  bool m_ChildEnded = false;
  std::chrono::steady_clock::time_point m_LastActivity;
  std::chrono::milliseconds m_IdleTimeout = kDefaultIdleTimeout;
  int m_RunNumber;
  std::string m_LastArguments;
};

}  // namespace vexatools
