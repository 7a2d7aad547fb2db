#pragma once
// Registration of the CAD plug-ins for demand loading in the key store:
// the AutoCAD releases and BricsCAD versions found, the loader entry of
// every AutoCAD product key, the product entries of every BricsCAD
// profile, the install-folder values, and the files of a plug-in folder.
//
// The hosts found here are the host profiles that VxCad writes at start
// (cadhost/modules/DemandLoading.h): real AutoCAD and BricsCAD do not run
// on this platform.
//
// Every entry names the files in one folder, the folder the user chose
// (Folder()), for AutoCAD and BricsCAD alike. Every write is checked: a
// failed one is counted and logged, so that the caller never reports a
// registration that did not happen.

#include "cad/setup/CSortStringArray.h"
#include "platform/registry/VxRegTypes.h"

#include <functional>
#include <string>
#include <vector>

class VxPlugInstLog;

// The AutoCAD releases, index 0 (R17.0, AutoCAD 2007) to 11 (R22.0, 2018).
struct VxAcadRelease {
  const char* key;       // under HKEY_LOCAL_MACHINE
  const char* hostText;  // the dialog's host list
  int generation;        // the loader build: 2007, 2010, 2013, 2015, 2017, 2018
  int column;            // its column code in the AutoCAD table (kArx2007 …)
};
constexpr int kAcadReleaseCount = 12;
// Null for an index outside 0 … 11.
const VxAcadRelease* GetAcadRelease(int index);

// The BricsCAD versions, index 0 (V12) to 5 (V17).
struct VxBrxVersion {
  const char* key;       // under HKEY_CURRENT_USER
  const char* hostText;  // null for V12, which is detected but not registered
  int column;            // its column code in the BricsCAD table (kBrxV12 …)
};
constexpr int kBrxVersionCount = 6;
const VxBrxVersion* GetBrxVersion(int index);

class RegisterVexaArxApps {
 public:
  RegisterVexaArxApps();
  virtual ~RegisterVexaArxApps();

  // Check box 1014: delete every "Applications" key of every BricsCAD V13
  // profile before registering (only after the question below says yes).
  int m_bFixBrxMigration = 0;
  // Check box 1018: put the folder on the machine-wide PATH.
  int m_bUpdatePath = 1;

  // Asked with a text naming every entry the migration fix would delete;
  // true deletes them. Without an answer nothing is deleted.
  std::function<bool(const std::string& question)> m_ConfirmMigrationFix;

  // The folder the entries name; a "/" is added when it has no separator
  // at its end.
  void SetFolder(const std::string& folder);
  const std::string& Folder() const { return m_Folder; }

  // Where the lines of the registration go (null: nowhere). Logging
  // failures are reported through m_LogFailed, once per release.
  void SetLog(const VxPlugInstLog* log) { m_pLog = log; }
  std::function<void()> m_LogFailed;

  // The key of the release; "" for an index above 11.
  static std::string GetAcadReleaseKey(int index);
  // Installed: the host's key holds at least one sub-key or value.
  static bool IsAcadInstalled(int index);
  static bool IsBrxInstalled(int index);
  // Any AutoCAD release or BricsCAD version (V12 included).
  static bool AnyHostInstalled();
  // The host texts of the installed releases and versions V13 … V17, in
  // release order.
  static std::vector<std::string> InstalledHostTexts();

  // RegisterArxApp for every installed release in index order; the number
  // of releases.
  int RegisterAcadApps();
  // The loader's entry under every "ACAD" product key of the release; 1.
  int RegisterArxApp(int index);
  // For every installed version V13 … V17 and every BricsCAD product the
  // entry in every profile (after the migration fix, when asked for); the
  // number of versions.
  int RegisterBrxApps();
  // The product's entry in every profile of the version; the number of
  // profiles written.
  int RegisterBrxApp(const std::string& versionKey, const std::string& fileName, const std::string& command,
                     const std::string& description);
  // Deletes "Applications" with everything below it in every profile of
  // the version; the number of keys deleted.
  int ClearBrxApplications(const std::string& versionKey);
  // The question of the migration fix for the version: every profile and
  // the applications below its "Applications"; "" when there is none.
  static std::string MigrationFixQuestion(const std::string& versionKey);

  // The folder followed by the loader file of the release's generation.
  std::string GetArxLoaderPath(int index) const;

  // Writes the folder of the path (up to and including its last "/" or
  // "\") into the value under HKEY_CURRENT_USER "Software\Norbel AG
  // Kalderoptik\VEXAMETRIC 10"; 1 on success.
  static int WriteInstallFolderValue(const std::string& path, const char* valueName);
  // The value's text; "" when it is missing.
  static std::string ReadInstallFolderValue(const char* valueName);

  // Appends the names of the folder's files that match the pattern (letter
  // case does not count: "*.arx" finds "A.ARX"), then sorts the whole list
  // without letter case; the number of names appended.
  static int ListFiles(const std::string& folder, const std::string& pattern, CSortStringArray& files);

  // Writes that failed since construction or the last reset; the caller
  // counts the install-folder values it writes itself with AddFailedWrite.
  int FailedWrites() const { return m_nFailedWrites; }
  void ResetFailedWrites() { m_nFailedWrites = 0; }
  // Counts a failed write and logs "  Write failed      : " with what.
  void AddFailedWrite(const std::string& what);

 private:
  // One value; a failure is counted and logged.
  bool Save(HKEY root, const std::string& key, const char* valueName, const std::string& text);
  bool Save(HKEY root, const std::string& key, const char* valueName, unsigned number);
  void Log(const std::string& text) const;

  std::string m_Folder;
  const VxPlugInstLog* m_pLog = nullptr;
  int m_nFailedWrites = 0;
};

// The install-folder values' key.
constexpr const char* kVexaProductKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10";
