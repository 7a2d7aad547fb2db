/*
 * Ends a measuring dialog in two stages. End answers a request to close by hiding the window and
 * queueing the deletion; EndWork runs on destruction and lets the subclass restore what it
 * changed. The flags m_bEnding and m_bEndWorkDone make each stage run once, whichever request
 * comes first, and m_bEnding also stops the stack's push and pop links from changing the
 * visibility. A registry holds the dialogs from constructor to destructor.
 */
#include "gui/rectify/CDlgModelessMeasure.h"

#include "compute/rectify/VxMeasureControl.h"
#include "gui/images/VxAcadKeepFocus.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QCloseEvent>

#include <algorithm>

namespace {

std::vector<CDlgModelessMeasure*>& Registry() {
  static std::vector<CDlgModelessMeasure*> open;
  return open;
}

}  // namespace

CDlgModelessMeasure::CDlgModelessMeasure(const char* className, QWidget* parent) : QDialog(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setObjectName(QString::fromLatin1(className));
  m_pPlace = std::make_unique<CWinPosSize>(this, className);
  Registry().push_back(this);
}

// The subclass part is already gone here, so this EndWork could reach only the base OnEndWork; if
// the subclass destructor has called EndWork, it returns at once.
CDlgModelessMeasure::~CDlgModelessMeasure() {
  EndWork();
  auto& open = Registry();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

std::vector<CDlgModelessMeasure*> CDlgModelessMeasure::OpenDialogs() { return Registry(); }

void CDlgModelessMeasure::EndAll() {
  // Newest first: a dialog opened from another one goes before it.
  std::vector<CDlgModelessMeasure*> open = Registry();
  // Each destructor erases its own entry from the registry, so the loop has to walk a copy.
  for (auto it = open.rbegin(); it != open.rend(); ++it) delete *it;
}

bool CDlgModelessMeasure::KeepsFocus() { return IsAcadKeepFocus(); }

void CDlgModelessMeasure::ShowModeless() {
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
  m_bShown = true;
  show();
}

void CDlgModelessMeasure::BindControlLinks(VxMeasureControl* control) {
  if (!control) return;
  control->SetPushLink(Link(this, &CDlgModelessMeasure::LnkHdlPush));
  control->SetPopLink(Link(this, &CDlgModelessMeasure::LnkHdlPop));
  control->SetTerminateLink(Link(this, &CDlgModelessMeasure::LnkHdlTerminate));
}

int CDlgModelessMeasure::LnkHdlPush(void*) {
  if (!m_bEnding) hide();
  return 1;
}

int CDlgModelessMeasure::LnkHdlPop(void*) {
  // A pop before ShowModeless must not bring up a window whose position has not been restored.
  if (!m_bEnding && m_bShown) show();
  return 1;
}

int CDlgModelessMeasure::LnkHdlTerminate(void*) {
  // Inside the stack's own walk: the control leaves the stack in the
  // destructor, once the walk has returned.
  End();
  return 1;
}

void CDlgModelessMeasure::End() {
  if (m_bEnding) return;
  m_bEnding = true;
  OnEnding();
  if (m_bShown) m_pPlace->WpsSaveInfo();
  hide();
  // Deferred, because callers such as HandOverTo and closeEvent are still running inside this
  // object.
  deleteLater();
}

CDlgModelessMeasure* CDlgModelessMeasure::HandOverTo(const std::function<CDlgModelessMeasure*()>& open) {
  if (m_bEnding) return nullptr;
  // Ending first: the pop and push notifications that follow must neither
  // show nor hide this dialog again.
  m_bHandedOver = true;
  End();
  RemoveOwnControl();
  CDlgModelessMeasure* next = open ? open() : nullptr;
  if (next) next->ShowModeless();
  return next;
}

void CDlgModelessMeasure::EndWork() {
  if (m_bEndWorkDone) return;
  m_bEndWorkDone = true;
  // A direct delete, as in EndAll, skips End, so the position is saved here; after End it has been
  // saved already.
  if (!m_bEnding && m_bShown) m_pPlace->WpsSaveInfo();
  m_bEnding = true;
  OnEndWork();
}

void CDlgModelessMeasure::done(int result) {
  setResult(result);
  End();
}

void CDlgModelessMeasure::closeEvent(QCloseEvent* event) {
  event->accept();
  End();
}
