#pragma once
// CDlgModelessMeasure: what the modeless measuring dialogs share. Such a
// dialog is made on the heap without parent and deletes itself once its
// window has closed. While it lives, a measure control of its own sits on
// the measuring object's control stack; when another task pushes its
// control over it the dialog hides, when that task pops it shows again, and
// when the stack asks its tasks to end (a closing document) the dialog
// closes. Its window position is kept under its class name.
//
// The end work (what the dialog restores, its control taken off the stack,
// the position saved) runs on the way to the destructor, so OK, Cancel, the
// close box, the stack's end request, a project change and the program's
// end all run it exactly once.

#include "core/base/Link.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class CWinPosSize;
class VxMeasureControl;

class CDlgModelessMeasure : public QDialog, public LinkHdl {
  Q_OBJECT

 public:
  // className: the key of the window position.
  explicit CDlgModelessMeasure(const char* className, QWidget* parent = nullptr);
  ~CDlgModelessMeasure() override;

  // The open measuring dialogs, oldest first.
  static std::vector<CDlgModelessMeasure*> OpenDialogs();
  // Ends every open measuring dialog at once (the project is about to
  // leave the measuring object, or the program ends).
  static void EndAll();

  // Restores the position and shows the window.
  void ShowModeless();
  // Closes the window; the deletion follows from the event loop.
  void End();
  bool IsEnding() const { return m_bEnding; }

  // Hands the measuring input over to a dialog opened from this one: this
  // dialog's control leaves the stack first (the task below it is told),
  // then open makes the next dialog, which pushes its own control where
  // this one's was, and shows it; this dialog ends without touching the
  // stack again. Returns the next dialog (null when open made none).
  CDlgModelessMeasure* HandOverTo(const std::function<CDlgModelessMeasure*()>& open);
  bool IsHandedOver() const { return m_bHandedOver; }

  // The stack's links, bound by BindControlLinks.
  int LnkHdlPush(void* control);
  int LnkHdlPop(void* control);
  int LnkHdlTerminate(void* control);

  // Around a save of the project: what the dialog keeps changed in the
  // project while it is open is put as it was for the save, and back
  // afterwards.
  virtual void BeginProjectSave() {}
  virtual void EndProjectSave() {}

  // Whether the dialog answers the CAD host's keep-focus request with yes
  // (the process-wide keep-focus flag).
  static bool KeepsFocus();

 protected:
  // Binds push, pop and terminate links of the dialog's own control.
  void BindControlLinks(VxMeasureControl* control);
  // The dialog's own restoring (rubber bands, marks); called once, before
  // the control leaves the stack. Subclasses call EndWork from their
  // destructor so that it runs while they are whole.
  virtual void OnEndWork() {}
  void EndWork();
  // Takes the dialog's own control off the stack now (a hand-over); the
  // base has none.
  virtual void RemoveOwnControl() {}
  // What must be put back as soon as the dialog is asked to end, before
  // its deletion (the stack's end request may come just before the project
  // goes); it must not touch the stack. Called once, from End.
  virtual void OnEnding() {}

  void done(int result) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<CWinPosSize> m_pPlace;
  bool m_bShown = false;
  bool m_bEnding = false;
  bool m_bEndWorkDone = false;
  bool m_bHandedOver = false;
};
