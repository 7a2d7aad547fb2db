#pragma once
// VxWizardDriver: what a wizard's buttons and runs do, without widgets. The
// thin QWizard over it (CVxWizard) shows the state and carries out the
// actions that the driver answers; the library's wizards share it.
//
// Rules:
// - A page sets its buttons (Back, Next, Finish) when it becomes active;
//   a page that sets none keeps what it had (at first: Back after the first
//   page, Next before the last, Finish on the last). Finish is never
//   offered while a worker runs.
// - A page may rename Next (the start page's "Start!"); every other page
//   shows the caption Next had before, so going Back gives it back.
// - Cancel while a worker runs asks the worker to stop and keeps the wizard
//   open; the end of that run (message 1424, or the end seen otherwise)
//   closes it with cancel. Without a stop request the end of a run presses
//   Next on a page that moves on by itself.
// - Unattended, a page's 300 ms step presses Next only when Next is
//   enabled; a page whose Next stays disabled ends the unattended run as a
//   failure: closed with cancel, nothing transferred.
//
//   VxWizardDriver driver(5);
//   driver.Enter(2); driver.SetButtons(VxWizardDriver::kBack | VxWizardDriver::kNext);
//   driver.SetNextCaption(2, "Start!");
//   driver.RunStarted();                      // the page started its worker
//   if (driver.QueryCancel() == VxWizardDriver::CancelAnswer::StopRequested) ...
//   switch (driver.RunEnded(true)) { ... }    // PressNext or CloseCancel

#include <string>
#include <vector>

class VxWizardDriver {
 public:
  // The bits of the property sheet's wizard buttons.
  enum Button : unsigned { kBack = 1, kNext = 2, kFinish = 4 };
  // What the wizard is to do now.
  enum class Action { None, PressNext, CloseCancel };
  // The answer to Cancel: close now, or a stop was asked for and the wizard
  // stays open until the run has ended.
  enum class CancelAnswer { Close, StopRequested };
  // The message with which a worker ends its run.
  static constexpr unsigned kMsgRunEnded = 1424;
  // The pause of the unattended step.
  static constexpr int kUnattendedStepMs = 300;

  explicit VxWizardDriver(int pageCount = 0);

  // Pages are numbered from 0; a new count gives every page its first
  // buttons again.
  void SetPageCount(int count);
  int PageCount() const { return static_cast<int>(m_Buttons.size()); }
  // The page becomes the active one (no change for a page out of range).
  void Enter(int page);
  int CurrentPage() const { return m_nPage; }

  // The buttons the active page offers (a sum of Button bits).
  void SetButtons(unsigned buttons);
  // What is offered now: the page's buttons without Finish during a run.
  unsigned Buttons() const;
  bool IsEnabled(Button button) const { return (Buttons() & button) != 0; }

  // The caption of Next on pages that do not rename it.
  void SetDefaultNextCaption(const std::string& caption) { m_DefaultNext = caption; }
  // A page's own caption of Next (empty: the default).
  void SetNextCaption(int page, const std::string& caption);
  // The caption of Next on the active page.
  const std::string& NextCaption() const;

  void SetUnattended(bool on) { m_bUnattended = on; }
  bool IsUnattended() const { return m_bUnattended; }
  // The unattended step of the active page: PressNext when Next is enabled,
  // otherwise CloseCancel and the run counts as failed. None when the
  // wizard is not unattended.
  Action UnattendedStep();
  // An unattended run ended because a page could not go on.
  bool Failed() const { return m_bFailed; }

  // A page started its worker; a stop asked for earlier is forgotten.
  void RunStarted();
  bool IsRunning() const { return m_bRunning; }
  bool StopRequested() const { return m_bStopRequested; }
  // Cancel pressed: StopRequested (and the request noted) while a worker
  // runs, else Close.
  CancelAnswer QueryCancel();
  // The worker's run has ended: CloseCancel after a stop request, else
  // PressNext when the page moves on by itself, else None.
  Action RunEnded(bool movesOn);

 private:
  std::vector<unsigned> m_Buttons;
  std::vector<std::string> m_NextCaptions;
  std::string m_DefaultNext;
  int m_nPage = 0;
  bool m_bUnattended = false;
  bool m_bFailed = false;
  bool m_bRunning = false;
  bool m_bStopRequested = false;
};
