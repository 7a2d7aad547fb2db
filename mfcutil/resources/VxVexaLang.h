#pragma once
// The program VexaLang (tools/vexalang): the user chooses the language of
// every module; the modules take it at their next start. It loads no pack
// itself (its dialog is bilingual).

#include <QString>

// Notes folder as the install folder: the values VexaPath and VxTheoPath
// under HKEY_CURRENT_USER "Software\Norbel AG Kalderoptik\VEXAMETRIC 10",
// with a trailing "/".
void VxWriteInstallFolder(const QString& folder);

// The program once its QApplication exists: writes the program's folder as
// the install folder and shows the language dialog. Returns the exit status.
int VxVexaLangMain();
