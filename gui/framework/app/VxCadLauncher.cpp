/*
 * Starts a second program as a process of its own and shows a message when that fails. The path is
 * built from a folder and handed to a replaceable starter; a false result brings its reason to the
 * user.
 */
#include "gui/framework/app/VxCadLauncher.h"

#include "mfcutil/resources/VxMessageSink.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

VxProgramStart VxCadProgramStart(const std::string& programFolder) {
  std::string folder = programFolder;
  // "/opt/app" and "/opt/app/" both lead to "/opt/app/VxCad"; an empty folder stays empty and
  // gives the relative name "VxCad".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return {folder + "VxCad", {}};
}

bool VxStartDetachedProgram(const VxProgramStart& start, std::string& reason) {
  const QString program = QString::fromStdString(start.program);
  const QFileInfo file(program);
  if (!file.exists()) {
    reason = "Die Datei fehlt.";
    return false;
  }
  // A directory can carry the executable bit too, so isFile is asked as well.
  if (!file.isFile() || !file.isExecutable()) {
    reason = "Die Datei ist kein ausführbares Programm.";
    return false;
  }
  QStringList arguments;
  for (const std::string& a : start.arguments) arguments << QString::fromStdString(a);
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setWorkingDirectory(file.absolutePath());
  // The detached child outlives the local QProcess, which ends with this function.
  if (!process.startDetached()) {
    reason = process.errorString().toStdString();
    return false;
  }
  return true;
}

void ExecuteStartVxCad(const std::string& programFolder, const VxProgramStarter& starter) {
  const VxProgramStart start = VxCadProgramStart(programFolder);
  std::string reason;
  if (starter(start, reason)) return;
  VxShowMessage(QStringLiteral("VxCad kann nicht gestartet werden:\n%1\n%2")
                    .arg(QString::fromStdString(start.program), QString::fromStdString(reason)));
}

void ExecuteStartVxCad(const VxProgramStarter& starter) {
  ExecuteStartVxCad(QCoreApplication::applicationDirPath().toStdString(), starter);
}
