/*
 * Connects this library to the framework, which calls the dialogs through function slots instead
 * of linking to them.
 */
#include "gui2/VxRegisterGui2.h"

#include "gui/common/VxLaunchers.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/VxGui2Entries.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "mfcutil/resources/VxMFCModule.h"

#include <QApplication>

void VxRegisterGui2(VxKavrinEngineRunner runner) {
  // The cast gives null both without an application and for a plain QCoreApplication. A run
  // without widgets therefore skips the module's start but still receives the engine runner and
  // the slots below.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) VxInitModule(VxGUI2Module());
  VXBundleAdjustGUI::SetDefaultEngineRunner(std::move(runner));
  VxLaunch::RunDlgFixImoUsingVWS.Set(&RunDlgFixImoUsingVWS);
  VxLaunch::RunDlgHdCloud.Set(&RunDlgHdCloud);
  VxLaunch::RunDlgAutoOrient.Set(&RunDlgAutoOrient);
  VxLaunch::RunDlgAutoOrientCmdLine.Set(&RunDlgAutoOrientCmdLine);
  VxLaunch::RunDlgAutoOrientTarget.Set(&RunDlgAutoOrientTarget);
  VxLaunch::RunDlgAutoOrientDebug.Set(&RunDlgAutoOrientDebug);
  VxLaunch::RunDlgAutoOrientTargetCmdLine.Set(&RunDlgAutoOrientTargetCmdLine);
  VxLaunch::RunGlobalOrientation.Set(&RunGlobalOrientation);
  VxLaunch::RunOrientNewCoordSys.Set(&RunOrientNewCoordSys);
  VxLaunch::RunDlgEditCameraModal.Set(&RunDlgEditCameraModal);
  VxLaunch::RunOrientMeasure.Set(&RunOrientMeasure);
  VxLaunch::RunDlgErgMessModeless.Set(&RunDlgErgMessModeless);
}
