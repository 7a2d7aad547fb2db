/*
 * Opens the installer dialog either as a program of its own or inside a running one. The program's
 * entry first sets up the text module and writes the two install folder values; the in-process
 * entry goes straight to the dialog. Both block until it closes.
 */
#include "cad/setup/ui/VxPlugInst.h"

#include "cad/setup/RegisterVexaArxApps.h"
#include "cad/setup/ui/CVxPlugInstallerDlg.h"
#include "mfcutil/resources/VxLanguagePack.h"
#include "mfcutil/resources/VxMFCModule.h"
#include "mfcutil/resources/VxResourceModule.h"

#include <QCoreApplication>
#include <QDir>

namespace {

VxResourceModule& PlugInstModule() {
  static VxResourceModule module("PlugInst", {{100, "Deutsch", VxTextStyle::Plain}});
  return module;
}

}  // namespace

int VxPlugInstMain() {
  VxInitModule(PlugInstModule());
  InitModule();
  const std::string program = QCoreApplication::applicationFilePath().toStdString();
  RegisterVexaArxApps::WriteInstallFolderValue(program, "VexaPath");
  RegisterVexaArxApps::WriteInstallFolderValue(program, "VxTheoPath");
  CVxPlugInstallerDlg dialog(QDir::currentPath());
  dialog.exec();
  // The status is 0 however the dialog was closed.
  return 0;
}

void VxRunPlugInstaller(QWidget* parent, const QString& folder) {
  CVxPlugInstallerDlg dialog(folder, parent);
  dialog.exec();
}
