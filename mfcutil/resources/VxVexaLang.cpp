/*
 * Records the running program's folder in the registry, then shows the language dialog until the
 * user closes it.
 */
#include "mfcutil/resources/VxVexaLang.h"

#include "mfcutil/resources/CVexaLangDlg.h"
#include "platform/registry/CRegistry.h"

#include <QCoreApplication>

namespace {

constexpr const char* kInstallKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10";

}  // namespace

void VxWriteInstallFolder(const QString& folder) {
  // Adds the slash only where it is missing: "C:/Vexa" and "C:/Vexa/" both store "C:/Vexa/".
  const std::string text = (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')).toStdString();
  CRegistry registry;
  registry.SaveKey(kInstallKey, "VexaPath", text);
  registry.SaveKey(kInstallKey, "VxTheoPath", text);
}

int VxVexaLangMain() {
  VxWriteInstallFolder(QCoreApplication::applicationDirPath());
  CVexaLangDlg dialog;
  dialog.exec();
  return 0;
}
