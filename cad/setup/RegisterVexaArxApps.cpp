/*
 * Finds the installed CAD hosts in the key store and writes the entries through which they load
 * the plug-ins on demand. The two host tables drive everything: a row's key tells whether the host
 * is installed and where its products or profiles lie, and its column picks the file from the
 * plug-in tables. AutoCAD gets one loader entry per product key that lists the commands of all
 * products, BricsCAD one entry per product and profile. SetFolder must come before registering,
 * since the folder becomes part of each LOADER value; the Save methods count and log failures.
 */
#include "cad/setup/RegisterVexaArxApps.h"

#include "cad/setup/ArxAppInfo.h"
#include "cad/setup/VxPlugInstLog.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxProfiler.h"
#include "platform/registry/CRegistry.h"

#include <fnmatch.h>

#include <cstdint>
#include <filesystem>
#include <sstream>

namespace {

// Releases between two generations use the older build: AutoCAD 2014 takes the 2013 column. The
// array size is fixed by kAcadReleaseCount, so a row removed without lowering the count would
// leave an entry with a null key at the end.
constexpr VxAcadRelease kReleases[kAcadReleaseCount] = {
    {"SOFTWARE\\Autodesk\\AutoCAD\\R17.0", "AutoCAD 2007", 2007, kArx2007},
    {"SOFTWARE\\Autodesk\\AutoCAD\\R17.1", "AutoCAD 2008", 2007, kArx2007},
    {"SOFTWARE\\Autodesk\\AutoCAD\\R17.2", "AutoCAD 2009", 2007, kArx2007},
    {"SOFTWARE\\Autodesk\\AutoCAD\\R18.0", "AutoCAD 2010", 2010, kArx2010},
    {"SOFTWARE\\Autodesk\\AutoCAD\\R18.1", "AutoCAD 2011 (Kein / No VEXAMETRIC 10)", 2010, kArx2010},
    {"SOFTWARE\\Autodesk\\AutoCAD\\R18.2", "AutoCAD 2012", 2010, kArx2010},
    {"SOFTWARE\\Autodesk\\AutoCAD\\R19.0", "AutoCAD 2013", 2013, kArx2013},
    {"SOFTWARE\\Autodesk\\AutoCAD\\R19.1", "AutoCAD 2014", 2013, kArx2013},
    {"SOFTWARE\\Autodesk\\AutoCAD\\R20.0", "AutoCAD 2015", 2015, kArx2015},
    {"SOFTWARE\\Autodesk\\AutoCAD\\R20.1", "AutoCAD 2016", 2015, kArx2015},
    {"SOFTWARE\\Autodesk\\AutoCAD\\R21.0", "AutoCAD 2017", 2017, kArx2017},
    {"SOFTWARE\\Autodesk\\AutoCAD\\R22.0", "AutoCAD 2018", 2018, kArx2018},
};

// The rows must stay in version order, because RegisterBrxApps starts at position kV13 to leave
// V12 out.
constexpr VxBrxVersion kVersions[kBrxVersionCount] = {
    {"Software\\Bricsys\\Bricscad\\V12", nullptr, kBrxV12},
    {"Software\\Bricsys\\Bricscad\\V13x64", "BricsCAD V13", kBrxV13},
    {"Software\\Bricsys\\Bricscad\\V14x64", "BricsCAD V14", kBrxV14},
    {"Software\\Bricsys\\Bricscad\\V15x64", "BricsCAD V15", kBrxV15},
    {"Software\\Bricsys\\Bricscad\\V16x64", "BricsCAD V16", kBrxV16},
    {"Software\\Bricsys\\Bricscad\\V17x64", "BricsCAD V17", kBrxV17},
};

constexpr int kV13 = 1;
constexpr std::uint32_t kLoadOnCommand = 4;

// The names of a list of sub-keys, each followed by ";".
std::vector<std::string> SubKeys(HKEY root, const std::string& key) {
  std::vector<std::string> names;
  CRegistry registry(root);
  std::istringstream in(registry.GetSubKeys(key, 0));
  // "A;B;" gives "A" and "B"; an empty list gives no names, so the callers' loops simply do not
  // run.
  for (std::string name; std::getline(in, name, ';');)
    if (!name.empty()) names.push_back(name);
  return names;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The command left-aligned in 16 characters.
std::string Padded(const std::string& text, std::size_t width) {
  // "VEXAMETRICLUMO" has 14 characters and gets two blanks; a longer text is kept whole, not cut.
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

bool Installed(HKEY root, const char* key) { return CRegistry::HasEntries(key, nullptr, nullptr, root) != 0; }

std::string RootName(HKEY root) { return std::string(VxRegRootName(root)); }

}  // namespace

const VxAcadRelease* GetAcadRelease(int index) {
  return index >= 0 && index < kAcadReleaseCount ? &kReleases[index] : nullptr;
}

const VxBrxVersion* GetBrxVersion(int index) {
  return index >= 0 && index < kBrxVersionCount ? &kVersions[index] : nullptr;
}

RegisterVexaArxApps::RegisterVexaArxApps() = default;

RegisterVexaArxApps::~RegisterVexaArxApps() = default;

void RegisterVexaArxApps::SetFolder(const std::string& folder) {
  m_Folder = folder;
  // The entries append the file name directly to the folder, so the separator has to be there. An
  // empty folder stays empty, as a "/" would turn it into the root folder.
  if (!m_Folder.empty() && m_Folder.back() != '/' && m_Folder.back() != '\\') m_Folder += '/';
}

std::string RegisterVexaArxApps::GetAcadReleaseKey(int index) {
  const VxAcadRelease* release = GetAcadRelease(index);
  return release ? release->key : "";
}

bool RegisterVexaArxApps::IsAcadInstalled(int index) {
  const VxAcadRelease* release = GetAcadRelease(index);
  return release && Installed(HKEY_LOCAL_MACHINE, release->key);
}

bool RegisterVexaArxApps::IsBrxInstalled(int index) {
  const VxBrxVersion* version = GetBrxVersion(index);
  return version && Installed(HKEY_CURRENT_USER, version->key);
}

bool RegisterVexaArxApps::AnyHostInstalled() {
  for (int i = 0; i < kAcadReleaseCount; ++i)
    if (IsAcadInstalled(i)) return true;
  for (int i = 0; i < kBrxVersionCount; ++i)
    if (IsBrxInstalled(i)) return true;
  return false;
}

std::vector<std::string> RegisterVexaArxApps::InstalledHostTexts() {
  std::vector<std::string> texts;
  for (int i = 0; i < kAcadReleaseCount; ++i)
    if (IsAcadInstalled(i)) texts.push_back(kReleases[i].hostText);
  // The null test is needed because a string cannot be built from V12's null text.
  for (int i = 0; i < kBrxVersionCount; ++i)
    if (kVersions[i].hostText && IsBrxInstalled(i)) texts.push_back(kVersions[i].hostText);
  return texts;
}

std::string RegisterVexaArxApps::GetArxLoaderPath(int index) const {
  const VxAcadRelease* release = GetAcadRelease(index);
  if (!release) return std::string();
  // File cannot give null here, since the release table holds only valid column codes. With the
  // folder "/opt/cad", index 7 has column 5 and gives "/opt/cad/VexaLoad2013.arx".
  return m_Folder + GetLoaderArxApp()->File(release->column);
}

void RegisterVexaArxApps::Log(const std::string& text) const {
  if (m_pLog) m_pLog->Append(text);
}

void RegisterVexaArxApps::AddFailedWrite(const std::string& what) {
  // The count grows even when no log is set, so FailedWrites does not depend on logging.
  ++m_nFailedWrites;
  Log("  Write failed      : " + what + "\n");
}

bool RegisterVexaArxApps::Save(HKEY root, const std::string& key, const char* valueName, const std::string& text) {
  if (CRegistry(root).SaveKey(key, valueName, text)) return true;
  // A null value name means the key's default value, which the log shows as "@".
  AddFailedWrite(RootName(root) + "\\" + key + "\\" + (valueName ? valueName : "@"));
  return false;
}

bool RegisterVexaArxApps::Save(HKEY root, const std::string& key, const char* valueName, unsigned number) {
  if (CRegistry(root).SaveKey(key, valueName, std::uint32_t{number})) return true;
  AddFailedWrite(RootName(root) + "\\" + key + "\\" + (valueName ? valueName : "@"));
  return false;
}

int RegisterVexaArxApps::RegisterAcadApps() {
  int releases = 0;
  for (int i = 0; i < kAcadReleaseCount; ++i) {
    if (!IsAcadInstalled(i)) continue;
    RegisterArxApp(i);
    ++releases;
  }
  return releases;
}

int RegisterVexaArxApps::RegisterArxApp(int index) {
  VxProfiler timer("RegisterArxApp");
  const VxAcadRelease* release = GetAcadRelease(index);
  if (!release) return 0;
  // Named after the generation, not the release: AutoCAD 2007, 2008 and 2009 all get
  // "VexaArxLoader2007", each below its own release key.
  const std::string app = "VexaArxLoader" + std::to_string(release->generation);
  // The lines are gathered and written at the end, so that a failed write
  // logged on the way stands before them.
  std::string lines = "Loader Application  : " + app + "\n";
  for (const std::string& product : SubKeys(HKEY_LOCAL_MACHINE, release->key)) {
    // The prefix is compared with letter case. A name shorter than four characters simply differs,
    // so it is logged and skipped like other foreign sub-keys.
    if (product.compare(0, 4, "ACAD") != 0) {
      lines += "Loadkey failed      : \n  AcadKey           : " + std::string(release->key) +
               "\n  AcadTimeStamp     : " + product + "\n";
      continue;
    }
    const std::string key = std::string(release->key) + "\\" + product + "\\Applications\\" + app;
    Save(HKEY_LOCAL_MACHINE, key, "DESCRIPTION", "VEXAMETRIC 10 Arx Loader");
    Save(HKEY_LOCAL_MACHINE, key, "LOADCTRLS", unsigned{kLoadOnCommand});
    Save(HKEY_LOCAL_MACHINE, key, "LOADER", GetArxLoaderPath(index));
    // The commands of all products go below the loader's key, so that calling one of them makes
    // AutoCAD load the loader. The products' own files are not named here.
    for (int row = 0; row < GetArxAppCount(); ++row) {
      const std::string command = Upper(GetArxApp(row)->command);
      // The loader's own row has no command: the key's default value.
      Save(HKEY_LOCAL_MACHINE, key + "\\Commands", command.empty() ? nullptr : command.c_str(), command);
      lines += "  Module            : " + Padded(command, 16) + "  installed\n";
    }
  }
  lines += "\n";
  // This is the append whose failure reaches m_LogFailed; Log ignores the result. As it runs once
  // per call, the caller hears of a failing log at most once per release.
  if (m_pLog && !m_pLog->Append(lines) && m_LogFailed) m_LogFailed();
  return 1;
}

int RegisterVexaArxApps::RegisterBrxApps() {
  // The clearing must come before the loop below, which would otherwise have its new V13 entries
  // deleted again. It needs the option, an installed V13, something to delete and a yes; with no
  // callback set, nothing is deleted.
  if (m_bFixBrxMigration && IsBrxInstalled(kV13)) {
    const std::string question = MigrationFixQuestion(kVersions[kV13].key);
    if (!question.empty() && m_ConfirmMigrationFix && m_ConfirmMigrationFix(question))
      ClearBrxApplications(kVersions[kV13].key);
  }
  int versions = 0;
  for (int i = kV13; i < kBrxVersionCount; ++i) {
    if (!IsBrxInstalled(i)) continue;
    for (int row = 0; row < GetBrxAppCount(); ++row) {
      const BrxAppInfo* product = GetBrxApp(row);
      // The number of profiles is not used here: the method counts installed versions, and failed
      // writes show up only in FailedWrites.
      RegisterBrxApp(kVersions[i].key, product->File(kVersions[i].column), product->command, product->description);
    }
    ++versions;
  }
  return versions;
}

int RegisterVexaArxApps::RegisterBrxApp(const std::string& versionKey, const std::string& fileName,
                                        const std::string& command, const std::string& description) {
  int profiles = 0;
  for (const std::string& profile : SubKeys(HKEY_CURRENT_USER, versionKey)) {
    // The file name serves as the application's key name, so registering the same file again
    // overwrites its entry, while a file of another version gets a key of its own.
    const std::string key = versionKey + "\\" + profile + "\\Applications\\" + fileName;
    const std::string upper = Upper(command);
    bool written = Save(HKEY_CURRENT_USER, key, "DESCRIPTION", description);
    // Save stands before "&& written" so that it runs even after an earlier failure; the other way
    // round, the first failed value would keep the rest from being tried and counted.
    written = Save(HKEY_CURRENT_USER, key, "LOADCTRLS", unsigned{kLoadOnCommand}) && written;
    written = Save(HKEY_CURRENT_USER, key, "LOADER", m_Folder + fileName) && written;
    written = Save(HKEY_CURRENT_USER, key + "\\Commands", upper.c_str(), upper) && written;
    if (written) ++profiles;
  }
  return profiles;
}

std::string RegisterVexaArxApps::MigrationFixQuestion(const std::string& versionKey) {
  std::string entries;
  for (const std::string& profile : SubKeys(HKEY_CURRENT_USER, versionKey)) {
    const std::string applications = versionKey + "\\" + profile + "\\Applications";
    // Profiles whose "Applications" is missing or empty are left out; if that holds for each
    // profile, the text stays empty and the caller asks nothing.
    if (!Installed(HKEY_CURRENT_USER, applications.c_str())) continue;
    std::string names;
    for (const std::string& app : SubKeys(HKEY_CURRENT_USER, applications)) names += (names.empty() ? "" : ", ") + app;
    // A profile gives a line such as "  Default: A, B". The "-" stands for a key that holds values
    // but no applications.
    entries += "  " + profile + ": " + (names.empty() ? "-" : names) + "\n";
  }
  if (entries.empty()) return std::string();
  // The user reads that all entries under "Applications" in all V13 profiles will be deleted,
  // those of other vendors included, so the list must cover what ClearBrxApplications removes.
  return "In allen Profilen von BricsCAD V13 werden alle Einträge unter \"Applications\" gelöscht, auch die anderer "
         "Hersteller:\n\n" +
         entries + "\nSollen diese Einträge gelöscht werden?";
}

int RegisterVexaArxApps::ClearBrxApplications(const std::string& versionKey) {
  int deleted = 0;
  for (const std::string& profile : SubKeys(HKEY_CURRENT_USER, versionKey)) {
    const std::string key = versionKey + "\\" + profile + "\\Applications";
    // Only the "Applications" key goes; the profile itself stays, so SubKeys still finds it when
    // the products are registered afterwards.
    if (CRegistry::DeleteKey(key, nullptr, HKEY_CURRENT_USER)) ++deleted;
    VxOutputDebugString(("Delete " + key).c_str());
  }
  return deleted;
}

int RegisterVexaArxApps::WriteInstallFolderValue(const std::string& path, const char* valueName) {
  const std::size_t slash = path.find_last_of("/\\");
  // "/opt/cad/A.arx" gives "/opt/cad/" with the separator kept; a bare "A.arx" gives an empty
  // folder, which is written all the same.
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return CRegistry(HKEY_CURRENT_USER).SaveKey(kVexaProductKey, valueName, folder);
}

std::string RegisterVexaArxApps::ReadInstallFolderValue(const char* valueName) {
  std::string text;
  // Cleared on failure, so that the result does not depend on what a failed load leaves in the
  // text.
  if (!CRegistry(HKEY_CURRENT_USER).LoadKey(kVexaProductKey, valueName, text)) text.clear();
  return text;
}

int RegisterVexaArxApps::ListFiles(const std::string& folder, const std::string& pattern, CSortStringArray& files) {
  namespace fs = std::filesystem;
  int count = 0;
  std::error_code ec;
  // The error-code forms keep the file system from throwing: a missing folder gives 0, and an
  // error on the way ends the listing with the names found so far.
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    // Links are followed, so a link to a folder is skipped too. If the kind cannot be found out,
    // the call gives false and the entry is treated as a file.
    if (it->is_directory(kind)) continue;
    const std::string name = it->path().filename().string();
    if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
    files.push_back(name);
    ++count;
  }
  // Sorts the names that were in the list before as well, so positions a caller remembers from
  // earlier calls no longer hold.
  files.Sort();
  return count;
}
