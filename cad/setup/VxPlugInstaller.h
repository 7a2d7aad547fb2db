#pragma once
// The installer dialog's logic without a window: the folder shown, the
// module list, the host list, the two check boxes (through the
// registration object) and what "Registrieren!" does. The Qt view
// (cad/setup/ui/CVxPlugInstallerDlg.h) shows it and asks its questions.
//
// The folder is the dialog's own state: choosing another one changes what
// is listed and registered, never the process's current folder.

#include "cad/setup/RegisterVexaArxApps.h"
#include "cad/setup/VxPlugInstLog.h"

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace vx_pluginst {

// The dialog's texts.
inline constexpr const char* kCaption = "VEXAMETRIC 10 - %1 Applikationen in CAD registrieren";
inline constexpr const char* kBits = "64 Bit";
inline constexpr const char* kChooseLabel =
    "Wählen Sie das Verzeichnis mit den VEXAMETRIC 10 - AutoCad Applikationen aus";
inline constexpr const char* kFolderLabel = "Aktueller Pfad:";
inline constexpr const char* kHostLabel = "Erkannte %1 CAD Programme";
inline constexpr const char* kMigrationCheck = "BricsCAD Migrationsproblem beheben.";
inline constexpr const char* kPathCheck = "System Umgebungsvariable PATH anpassen";
inline constexpr const char* kRegisterButton = "Registrieren!";
inline constexpr const char* kCloseButton = "Beenden";
inline constexpr const char* kLogFailed = "Kann Logfile nicht öffnen";
// The string table.
inline constexpr const char* kString20 = "Verzeichnis mit .arx Dateien wählen";
inline constexpr const char* kString21 = "Auf Ihrem Computer ist kein AutoCad oder BricsCAD installiert.";
inline constexpr const char* kString22 =
    "Die VEXAMETRIC 10 AutoCAD Plugins wurden erfolgreich registriert.\nSie können jetzt durch Eingabe der "
    "entsprechenden Kommandos\ndirekt die entsprechende Applikation starten.";
inline constexpr const char* kString23 = "Es wurden keine Norbel AutoCAD Plugins gefunden.";
inline constexpr const char* kString24 = "AutoCAD Plugin \t Beschreibung          \tKommando";
inline constexpr const char* kString25 = "Die VEXAMETRIC 10 AutoCad Module können nicht registriert werden.";
inline constexpr const char* kString27 =
    "Wenn die VEXAMETRIC 10 CAD Plugins nicht geladen werden, dann starten Sie bitte den Rechner neu.";

}  // namespace vx_pluginst

// What a registration ends with.
struct VxPlugInstResult {
  enum Kind { Information, Warning, Error };
  Kind kind = Information;
  std::string text;
};

class VxPlugInstaller {
 public:
  using Clock = std::function<std::tm()>;

  // The folder shown first, the log, and the clock of the log's header
  // (the local time by default).
  explicit VxPlugInstaller(std::string folder, VxPlugInstLog log = VxPlugInstLog(), Clock clock = Clock());

  // The dialog's start: the log header, the host list, the module list.
  void InitDialog();
  // Lists the plug-in files of the folder (and logs them).
  void FillModuleList();
  // The user chose another folder: shown and listed from now on.
  void ChooseFolder(const std::string& folder);
  // "Registrieren!": the install-folder values with the folder, then
  // Register.
  VxPlugInstResult OnRegister();
  // Registers every host, updates PATH when asked; the box to show.
  VxPlugInstResult Register();

  const std::string& Folder() const { return m_Folder; }
  const std::vector<std::string>& ModuleLines() const { return m_ModuleLines; }
  // Sorted without letter case.
  const std::vector<std::string>& HostTexts() const { return m_HostTexts; }
  bool RegisterEnabled() const { return m_bRegisterEnabled; }
  // The selected line of the module list (the first; -1 when empty).
  int SelectedModuleLine() const { return m_ModuleLines.empty() ? -1 : 0; }

  RegisterVexaArxApps& Apps() { return m_Apps; }
  const VxPlugInstLog& Log() const { return m_Log; }

  // Shows "Kann Logfile nicht öffnen" (set by the view).
  std::function<void(const std::string& text)> m_ShowLogFailed;

 private:
  void Append(const std::string& text);

  std::string m_Folder;
  VxPlugInstLog m_Log;
  Clock m_Clock;
  RegisterVexaArxApps m_Apps;
  std::vector<std::string> m_ModuleLines;
  std::vector<std::string> m_HostTexts;
  bool m_bRegisterEnabled = true;
};

// "%-18s \t %-20s \t" and the third text: one line of the module list.
std::string VxModuleListLine(const std::string& file, const std::string& description, const std::string& third);
