/*
 * Turns the raw arguments into one shared command line object, derives the start mode from it and
 * the display, and hands over to CVexaApp::RunMain. Each stage before that may return its own exit
 * status. What the application object needs travels in the settings, what the framework needs in
 * the options.
 */
#include "app/VxVx10Main.h"

#include "app/CVEXAMETRIC10App.h"
#include "app/VxShellOpenChannel.h"
#include "app/VxStartupTrace.h"
#include "gui/framework/cmdline/CVexaCommandLineInfo.h"
#include "gui/framework/cmdline/VxBatchStatus.h"
#include "gui/framework/cmdline/VxCommandLineHelp.h"
#include "gui/framework/cmdline/VxCommandLineOptionFiles.h"
#include "gui/framework/cmdline/VxHeadlessStart.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Unset, empty and exactly "0" keep the start screen; other values, even "00", leave it out.
bool StartScreenWanted() {
  const char* value = std::getenv("VEXA_NO_START_SCREEN");
  return !(value && *value && std::strcmp(value, "0") != 0);
}

}  // namespace

int Vx10Main(int argc, char** argv) {
  VxStartupTrace::Begin();
  auto info = std::make_shared<CVexaCommandLineInfo>();
  info->ParseCommandLine(argc, argv);
  // Option files are read before FinishParse, so their content is in place when the parse is
  // completed and its syntax status asked.
  VxReadOptionFiles(*info);
  info->FinishParse();
  for (const std::string& warning : info->m_Warnings) std::fprintf(stderr, "%s\n", warning.c_str());
  if (info->SyntaxStatus() != 0) {
    std::fprintf(stderr, "%s\n", info->SyntaxError().c_str());
    return kVxExitCommandLine;
  }
  info->MakePathsAbsolute();

  const VxDisplayEnvironment env = VxCurrentDisplayEnvironment(info->m_QtPlatform);
  const VxStartMode mode = VxDecideStartMode(env, info->m_bHelp, info->m_bBatch);
  if (info->m_bHelp && !mode.helpBox) {
    // No window at all: the text is all there is.
    std::fputs(VxCommandLineHelpText().c_str(), stdout);
    return kVxExitHelp;
  }
  if (mode.noDisplay) {
    if (env.platformChosen)
      std::fputs("Vx10: no display for the chosen Qt platform (QT_QPA_PLATFORM or -platform)\n", stderr);
    else
      std::fputs("Vx10: no display\n", stderr);
    return kVxExitFailed;
  }
  // The last argument 0 keeps a platform already set. This has to precede RunMain, because Qt
  // reads the variable when its application object is created.
  if (mode.setOffscreen) setenv("QT_QPA_PLATFORM", "offscreen", 0);

  Vx10StartSettings settings;
  settings.unattended = mode.unattended;
  settings.startScreen = StartScreenWanted();
  const bool interactive = !info->m_bHelp && !info->m_bBatch;
  if (!info->m_strFileName.empty())
    settings.project = QFileInfo(QString::fromStdString(info->m_strFileName)).absoluteFilePath();
  if (interactive) {
    // May block for up to the default timeout of 5000 ms. Without an "OK" this process opens the
    // project itself and becomes a listener.
    if (!settings.project.isEmpty() && VxForwardShellOpen(settings.project)) return kVxExitOk;
    settings.listenShellOpen = true;
  }

  VxStartOptions options;
  options.commandLine = info;
  options.help = info->m_bHelp;
  options.batch = info->m_bBatch;
  if (!settings.project.isEmpty() && !options.batch) {
    options.shell.kind = VxShellCommand::FileOpen;
    options.shell.file = settings.project;
  }
  // The factory holds the settings by reference, so it must be called before RunMain returns.
  return CVexaApp::RunMain(
      argc, argv, [&settings] { return std::make_unique<CVEXAMETRIC10App>(settings); }, options);
}
