#pragma once
// CVEXAMETRIC10App: the orientation program's application. Over the
// framework's start it sets the C library's locale from the environment
// (numbers stay in the C locale), the standalone running mode, the
// program's language pack (Vx10_<code>.qm), the application name
// "Orientierung" and the program folder (VexaPath); it makes the main window
// with the orientation and point-cloud bars, adds the orientation and mesh
// commands, runs the automatic orientations of a batch run, and shows the
// about box as its start screen.

#include "gui/framework/app/CVexaApp.h"

#include <QString>

#include <memory>

class VxResourceModule;
class VxShellOpenServer;

// What the program's main tells the application about this start.
struct Vx10StartSettings {
  // Nobody is there to answer: no boxes, the prompts' unattended answers.
  bool unattended = false;
  // The about box as start screen (tests and benchmarks switch it off).
  bool startScreen = true;
  // Take projects that later starts hand over (interactive starts).
  bool listenShellOpen = false;
  // The project named on the command line, absolute; opened by an
  // interactive start.
  QString project;
};

class CVEXAMETRIC10App : public CVexaApp {
 public:
  explicit CVEXAMETRIC10App(Vx10StartSettings settings = {});
  ~CVEXAMETRIC10App() override;

  bool InitInstance(const VxStartOptions& options = {}) override;
  int ExitInstance() override;

  CVexaMainFrame* CreateMainFrame() override;
  bool RunAutoOrientTargetCmd(QString& coordinateFile, bool calibrateCamera) override;
  bool RunAutoOrientCmd(const VxAutoOrientCmdLineParam& param) override;
  bool DlgFixImoUsingVWS() override;
  bool ProcessShellCommand(const VxShellCommand& command) override;

  // The program's folder with a trailing "/", as stored in VexaPath.
  static QString ProgramFolder();
  const Vx10StartSettings& Settings() const { return m_Settings; }
  VxShellOpenServer* ShellOpen() const { return m_pShellOpen.get(); }

 private:
  void FillHostCommands(VxCommandTable& table);
  void OpenHandedOver(const QString& path);

  Vx10StartSettings m_Settings;
  std::unique_ptr<VxShellOpenServer> m_pShellOpen;
};

// The program's texts (module "Vx10").
VxResourceModule& VxVx10Module();
