/*
 * Forwards static calls to one shared VxProgressSingletonCore, which holds the state and decides
 * when the dialog is touched. The three lambdas given to the core are its way to make and update
 * this dialog type. Counted positions are reduced to percentages here, so the core's own step
 * counter stays out of use.
 */
#include "mfcutil/progress/CDlgTextProgress2Singleton.h"

#include "mfcutil/progress/CDlgTextProgress2.h"
#include "mfcutil/progress/VxProgressMath.h"
#include "mfcutil/progress/VxProgressSingletonCore.h"

namespace {

VxProgressSingletonCore& Core() {
  // A function-local static is built on first use, and C++ makes that initialisation thread-safe,
  // so any thread may make the first call.
  static VxProgressSingletonCore core(
      2, [] { return new CDlgTextProgress2; },
      [](VxProgressDialog* dialog, const QString& text) { static_cast<CDlgTextProgress2*>(dialog)->SetTextInfo(text); },
      [](VxProgressDialog* dialog, int bar, int percent) {
        // The cast holds because the factory above makes no other type.
        auto* two = static_cast<CDlgTextProgress2*>(dialog);
        if (bar == 0)
          two->SetProgressBar1(percent);
        else
          two->SetProgressBar2(percent);
      });
  return core;
}

}  // namespace

// A null from the core stays null through the cast.
CDlgTextProgress2* CDlgTextProgress2Singleton::Dlg() { return static_cast<CDlgTextProgress2*>(Core().Dialog()); }
void CDlgTextProgress2Singleton::Show() { Core().SetVisible(true); }
void CDlgTextProgress2Singleton::Hide() { Core().SetVisible(false); }
void CDlgTextProgress2Singleton::SetTextInfo(const QString& text) { Core().SetText(text); }
int CDlgTextProgress2Singleton::SetProgressBar1(int percent) { return Core().SetPosition(0, percent); }
int CDlgTextProgress2Singleton::SetProgressBar2(int percent) { return Core().SetPosition(1, percent); }
int CDlgTextProgress2Singleton::SetProgressBar1(int current, int total) {
  return Core().SetPosition(0, CalcPercent(current, total));
}
int CDlgTextProgress2Singleton::SetProgressBar2(int current, int total) {
  return Core().SetPosition(1, CalcPercent(current, total));
}
int CDlgTextProgress2Singleton::CalcPercent(int current, int total) { return VxCalcPercent(current, total); }
void CDlgTextProgress2Singleton::PeekAndPumpMessages() { Core().Pump(); }
bool CDlgTextProgress2Singleton::IsDlgRunning() { return Core().IsRunning(); }
void CDlgTextProgress2Singleton::DestroyWindow() { Core().Destroy(); }
