#include "gui2/VxGui2Entries.h"
#include "compute/project/VxProject.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"

#include "gui/measure/VxMeasureGUI.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/check/CDlgFixVWS.h"
#include "gui2/hdcloud/CDlgHdCloudWizzard.h"
#include "gui2/orient/VxOrientNewCoordSysGUI.h"
#include "mfcutil/resources/VxResourceModule.h"

#include <QApplication>

bool RunDlgFixImoUsingVWS(VxMeasureGUI* measure) {
  // Without the library's resource switch, as it has always run.
  CDlgFixVWS dialog(measure ? measure->GetProject() : nullptr);
  dialog.exec();
  return true;
}

bool RunDlgHdCloud(VxMeasureGUI* measure) {
  CResourceDll resources(VxGUI2Module());
  CDlgHdCloudWizzard wizard(QApplication::activeWindow());
  wizard.SetProject(measure ? measure->GetProject() : nullptr);
  wizard.exec();
  return true;
}

bool RunGlobalOrientation(VxProject* project) {
  if (project == nullptr) return false;
  CResourceDll resources(VxGUI2Module());
  VXBundleAdjustGUI bundle(project);
  const bool ok = bundle.DoBundle();
  project->GetCooList()->Sort();
  return ok;
}

bool RunOrientNewCoordSys(VxMeasureGUI* measure) {
  VxOrientNewCoordSysGUI run(measure);
  return true;
}
