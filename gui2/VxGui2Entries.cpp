#include "gui2/VxGui2Entries.h"
#include "compute/project/VxProject.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"

#include "core/base/VxLogger.h"
#include "gui/common/VxModifierKeys.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/autoorient/CDlgAutoOrientWizzard.h"
#include "gui2/autotarget/CDlgAutoOrientTargetWizzard.h"
#include "gui2/camera/CDlgEditCamera.h"
#include "gui2/check/CDlgFixVWS.h"
#include "gui2/completion/CDlgErgMess.h"
#include "gui2/debug/CDlgAutoOrient.h"
#include "gui2/hdcloud/CDlgHdCloudWizzard.h"
#include "gui2/orient/VxOrientMeasureGUI.h"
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

namespace {

// The program's main window: the top-level window that is no dialog.
QWidget* MainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isWindow() && !widget->inherits("QDialog") && widget->isVisible() && widget->inherits("QMainWindow"))
      return widget;
  return QApplication::activeWindow();
}

}  // namespace

bool RunDlgAutoOrient(VxMeasureGUI* measure, bool withImageMeasurements) {
  if (!measure || !measure->GetProject()) return false;
  CResourceDll resources(VxGUI2Module());
  CDlgAutoOrientWizzard wizard(MainWindow());
  wizard.OrientAuto().m_bUseExistingImos = withImageMeasurements;
  wizard.SetMeasure(measure);
  wizard.AddPages();
  wizard.exec();
  return wizard.Transferred();
}

bool RunDlgAutoOrientCmdLine(VxMeasureGUI* measure, const VxAutoOrientCmdLineParam& param) {
  if (!measure || !measure->GetProject()) return false;
  CResourceDll resources(VxGUI2Module());
  CDlgAutoOrientWizzard wizard(MainWindow());
  wizard.SetCmdLine(param);
  wizard.SetMeasure(measure);
  wizard.AddPages();
  wizard.exec();
  // A run that ended before its summary (no usable photo, a cancel) has
  // its summary made now, so the batch prints the same lines either way.
  if (!wizard.HasSummary()) wizard.Summarize();
  for (const std::string& line : VxFormatAutoOrientSummary(wizard.Summary()))
    VxApplicationLogger::LogText(3, line.c_str());
  return wizard.Transferred() && !wizard.Failed();
}

bool RunDlgAutoOrientDebug() {
  // No language switch here: the dialogs' texts are the developers' own.
  return VxRunAutoOrientDebugDialogs(VxGetModifierKeys().shift, MainWindow());
}

bool RunDlgAutoOrientTarget(VxMeasureGUI* measure) {
  if (!measure || !measure->GetProject()) return false;
  CResourceDll resources(VxGUI2Module());
  CDlgAutoOrientTargetWizzard wizard(MainWindow());
  wizard.SetMeasure(measure);
  wizard.AddPages();
  wizard.exec();
  return wizard.Transferred();
}

bool RunDlgAutoOrientTargetCmdLine(VxMeasureGUI* measure, const QString& coordinateFile, bool calibrateCamera) {
  if (!measure || !measure->GetProject()) return false;
  CResourceDll resources(VxGUI2Module());
  CDlgAutoOrientTargetWizzard wizard(MainWindow());
  wizard.SetCmdLine(coordinateFile, calibrateCamera);
  wizard.SetMeasure(measure);
  wizard.AddPages();
  wizard.exec();
  // A run that ended before its summary (a missing file, a cancel) has it
  // made now, so the batch prints the same lines either way.
  if (!wizard.HasSummary()) wizard.Summarize();
  for (const std::string& line : VxFormatAutoOrientTargetSummary(wizard.Summary()))
    VxApplicationLogger::LogText(3, line.c_str());
  return wizard.Transferred() && !wizard.Failed();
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

bool RunDlgEditCameraModal(VxMeasureGUI* measure) {
  CResourceDll resources(VxGUI2Module());
  CDlgEditCamera dialog(MainWindow());
  dialog.SetMeasure(measure);
  dialog.exec();
  return true;
}

bool RunDlgErgMessModeless(VxMeasureGUI* measure) {
  if (measure == nullptr || measure->GetProject() == nullptr) return false;
  CResourceDll resources(VxGUI2Module());
  // The window deletes itself; nothing here keeps it.
  auto* dialog = new CDlgErgMess(MainWindow());
  dialog->SetMeasureClass(measure);
  dialog->DoModeless();
  return true;
}

bool RunOrientMeasure(VxMeasureGUI* measure) {
  if (measure == nullptr || measure->GetProject() == nullptr) return false;
  CResourceDll resources(VxGUI2Module());
  // The window owns the object and deletes it when it closes.
  new VxOrientMeasureGUI(measure);
  return true;
}
