/*
 * Forwards static calls to one shared VxProgressSingletonCore, which keeps the state and updates
 * the dialog through the lambdas given here. The counted form uses the counter in the core rather
 * than the one in the dialog, so it can be advanced from a thread that must not touch widgets.
 */
#include "mfcutil/progress/CDlgTextProgressSingleton.h"

#include "mfcutil/progress/CDlgTextProgress.h"
#include "mfcutil/progress/VxProgressSingletonCore.h"

namespace {

VxProgressSingletonCore& Core() {
  static VxProgressSingletonCore core(
      1, [] { return new CDlgTextProgress; },
      [](VxProgressDialog* dialog, const QString& text) { static_cast<CDlgTextProgress*>(dialog)->SetTextInfo(text); },
      [](VxProgressDialog* dialog, int, int percent) {
        static_cast<CDlgTextProgress*>(dialog)->SetProgressBar(percent);
      });
  return core;
}

}  // namespace

CDlgTextProgress* CDlgTextProgressSingleton::Dlg() { return static_cast<CDlgTextProgress*>(Core().Dialog()); }
void CDlgTextProgressSingleton::Show() { Core().SetVisible(true); }
void CDlgTextProgressSingleton::Hide() { Core().SetVisible(false); }
void CDlgTextProgressSingleton::SetTextInfo(const QString& text) { Core().SetText(text); }
void CDlgTextProgressSingleton::SetProgressBar(int percent) { Core().SetPosition(0, percent); }
void CDlgTextProgressSingleton::SetProgressBar(int current, int total) { Core().SetCounted(current, total); }
void CDlgTextProgressSingleton::IncProgressBar() { Core().Increment(); }
void CDlgTextProgressSingleton::PeekAndPumpMessages() { Core().Pump(); }
bool CDlgTextProgressSingleton::IsDlgRunning() { return Core().IsRunning(); }
void CDlgTextProgressSingleton::DestroyWindow() { Core().Destroy(); }
