/*
 * Keeps the wanted state of a dialog under a mutex and brings the real dialog into line with it on
 * the GUI thread. Setters edit the state and call Changed, which runs Apply directly or queues it;
 * Apply copies the state and Reconcile works from the copy. The mutex is not held while widgets
 * are touched, because widget code may pump events that call back into this object.
 */
#include "mfcutil/progress/VxProgressSingletonCore.h"

#include "mfcutil/progress/VxGuiThread.h"
#include "mfcutil/progress/VxProgressDialog.h"

#include <QApplication>

VxProgressSingletonCore::VxProgressSingletonCore(int bars, Factory factory, TextSetter setText, BarSetter setBar)
    : m_nBars(bars), m_Factory(std::move(factory)), m_SetText(std::move(setText)), m_SetBar(std::move(setBar)) {}

void VxProgressSingletonCore::EnsureCreated() {
  if (m_State.created) return;
  // A new dialog starts visible, with empty text and zero positions. The raised generation tells
  // it apart from any earlier one.
  m_State = State{true, true, QString(), {0, 0}, VxProgressCounter(), m_State.generation + 1};
}

void VxProgressSingletonCore::Changed(std::unique_lock<std::mutex>& lock) {
  if (!VxHasGui()) return;
  if (VxIsGuiThread()) {
    // Apply locks the same mutex, which is not recursive, so it must be released first.
    lock.unlock();
    Apply();
    return;
  }
  // An update already waiting will copy the state when it runs and so picks up this change too.
  if (m_bQueued) return;
  m_bQueued = true;
  lock.unlock();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [this] { Apply(); }, Qt::QueuedConnection);
}

VxProgressDialog* VxProgressSingletonCore::Dialog() {
  std::unique_lock lock(m_Mutex);
  EnsureCreated();
  Changed(lock);
  return VxIsGuiThread() ? m_pDlg.data() : nullptr;
}

void VxProgressSingletonCore::SetVisible(bool visible) {
  std::unique_lock lock(m_Mutex);
  EnsureCreated();
  m_State.visible = visible;
  Changed(lock);
}

void VxProgressSingletonCore::SetText(const QString& text) {
  std::unique_lock lock(m_Mutex);
  // Must be read before EnsureCreated. A newly created state has empty text, so setting empty text
  // would otherwise look like a repeat and the dialog would not be brought up.
  const bool fresh = !m_State.created;
  EnsureCreated();
  if (!fresh && m_State.text == text) return;
  m_State.text = text;
  Changed(lock);
}

int VxProgressSingletonCore::SetPosition(int bar, int percent) {
  std::unique_lock lock(m_Mutex);
  const bool fresh = !m_State.created;
  EnsureCreated();
  if (!fresh && m_State.position[bar] == percent) return percent;  // repeating costs nothing
  m_State.position[bar] = percent;
  Changed(lock);
  return percent;
}

int VxProgressSingletonCore::SetCounted(int current, int total) {
  int percent;
  {
    std::lock_guard lock(m_Mutex);
    EnsureCreated();
    percent = m_State.counter.Set(current, total);
  }
  // SetPosition takes the mutex itself, so the block above has to release it first.
  return SetPosition(0, percent);
}

int VxProgressSingletonCore::Increment() {
  int percent;
  {
    std::lock_guard lock(m_Mutex);
    EnsureCreated();
    percent = m_State.counter.Increment();
  }
  return SetPosition(0, percent);
}

void VxProgressSingletonCore::Pump() {
  if (!VxHasGui() || !VxIsGuiThread()) return;
  Apply();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool VxProgressSingletonCore::IsRunning() const {
  std::lock_guard lock(m_Mutex);
  return m_State.created;
}

void VxProgressSingletonCore::Destroy() {
  std::unique_lock lock(m_Mutex);
  if (!m_State.created) return;
  // The generation is kept, so that the next creation gets a number not used before.
  m_State = State{false, false, QString(), {0, 0}, VxProgressCounter(), m_State.generation};
  Changed(lock);
}

void VxProgressSingletonCore::Apply() {
  VxCheckGuiThread("VxProgressSingletonCore::Apply");
  // Pumping inside may run a queued update: it is folded into this one.
  if (m_bApplying) {
    // The running loop makes another pass instead of nesting. A Destroy called from a pumped event
    // therefore can't delete the dialog while one of its setters is still running.
    m_bApplyAgain = true;
    return;
  }
  m_bApplying = true;
  do {
    m_bApplyAgain = false;
    State state;
    {
      std::lock_guard lock(m_Mutex);
      state = m_State;
      // Cleared together with the copy, under one lock: a later change from another thread finds
      // the flag down and queues a new update.
      m_bQueued = false;
    }
    Reconcile(state);
  } while (m_bApplyAgain);
  m_bApplying = false;
}

void VxProgressSingletonCore::Reconcile(const State& state) {
  if (!state.created) {
    DeleteDialog();
    return;
  }
  // If a worker destroys and recreates the state before the queued update runs, the state says
  // created but the old dialog still exists. The differing generation, say 1 against 2, gets it
  // replaced.
  if (m_pDlg == nullptr || m_nDlgGeneration != state.generation) {
    DeleteDialog();
    VxProgressDialog* dialog = m_Factory();
    m_pDlg = dialog;
    m_nDlgGeneration = state.generation;
    const unsigned generation = state.generation;
    QObject::connect(dialog, &QObject::destroyed, [this, generation] { DialogDestroyed(generation); });
    if (state.visible) dialog->DoModeless();
  }
  m_SetText(m_pDlg, state.text);
  // Setting a bar can pump events, and these may destroy the dialog; the QPointer then turns null
  // and ends the loop.
  for (int bar = 0; bar < m_nBars && m_pDlg != nullptr; ++bar) m_SetBar(m_pDlg, bar, state.position[bar]);
  if (m_pDlg != nullptr && m_pDlg->isVisible() != state.visible) {
    if (state.visible)
      m_pDlg->DoModeless();
    else
      m_pDlg->hide();
  }
}

void VxProgressSingletonCore::DeleteDialog() {
  if (m_pDlg == nullptr) return;
  // The destroyed signal arrives during the delete; the flag keeps DialogDestroyed from taking it
  // for an outside deletion and clearing the state.
  m_bDeleting = true;
  delete m_pDlg.data();
  m_bDeleting = false;
  m_pDlg = nullptr;
}

void VxProgressSingletonCore::DialogDestroyed(unsigned generation) {
  if (m_bDeleting) return;
  // Destroyed by someone else: the singleton has no dialog any more.
  std::lock_guard lock(m_Mutex);
  // Only the dialog of the current generation may clear the state, so the end of an older one
  // leaves a newer creation alone.
  if (m_State.created && m_State.generation == generation)
    m_State = State{false, false, QString(), {0, 0}, VxProgressCounter(), m_State.generation};
}
