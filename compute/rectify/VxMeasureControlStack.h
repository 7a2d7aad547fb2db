#pragma once
// VxMeasureControlStack: the measuring tasks in force, one VxMeasureControl
// each; the last element is the top, the task that receives the points. A
// task that starts pushes its control over the current one (SetControl with
// push) and pops it when it ends; the stack then restores the digitizer state
// of the uncovered task and tells the interested parties.
//
// The stack always holds its bottom control (mode 0, created by the
// constructor): PopControl never removes it. The measuring context derives
// from the stack and fills in the MC* operations; here they do nothing and
// answer false.
//
// Everything runs on the thread that owns the measuring context; nothing is
// locked.

#include "compute/rectify/VxMeasureControl.h"
#include "core/base/TVxListHeader.h"

class VxMeasureControlStack : public TVxListHeader<VxMeasureControl> {
 public:
  // Asks whether the application's measuring context exists and has a
  // project. The measuring context installs it when it registers itself.
  using ApplicationContextQuery = bool (*)();

  // One default control (mode 0).
  VxMeasureControlStack();
  // Copies of the controls (without their push, pop and terminate links).
  VxMeasureControlStack(const VxMeasureControlStack& other);
  VxMeasureControlStack& operator=(const VxMeasureControlStack& other);
  ~VxMeasureControlStack() override;

  // --- filled in by the measuring context and the GUI
  // The top control's mode changed (the GUI updates its commands).
  virtual void MCModeChanged() {}
  // Empty every photo's list of measurements.
  virtual void MCDeletePhotoMeasureLists() {}
  virtual bool MCIsDigitizerEnabled() { return false; }
  virtual bool MCEnableDigitizer() { return false; }
  virtual bool MCDisableDigitizer() { return false; }

  // The top control.
  VxMeasureControl& GetControl() const { return *Last(); }

  // Tells the top that it is covered (its push link) and keeps whether the
  // digitizers are enabled in it, then pushes a copy of it: the copy has
  // the task's state and first six links, not its push, pop and terminate
  // links.
  void PushControl();
  // With push, PushControl first; then the top becomes control (all nine
  // links included) and MCModeChanged is called.
  void SetControl(const VxMeasureControl& control, bool push);
  // Removes and destroys the top unless it is the last control. Then, only
  // while the application's measuring context has a project: restores the
  // digitizer state kept in the new top, calls its pop link, MCModeChanged
  // and, with deleteMeasureLists, MCDeletePhotoMeasureLists.
  void PopControl(bool deleteMeasureLists);
  // Asks every task to end (for example when the project closes): calls
  // the terminate link of each control from the top down. A handler may
  // pop its control, delete its owner or push another control; when the
  // top changed, the walk goes on from the new top. It makes no more calls
  // than there were controls when it started.
  void NotifyTerminate();

  // The question PopControl asks; null (the default) means that there is
  // no measuring context.
  static void SetApplicationContextQuery(ApplicationContextQuery query);
  static ApplicationContextQuery GetApplicationContextQuery();

 private:
  static ApplicationContextQuery s_ApplicationContextQuery;
};
