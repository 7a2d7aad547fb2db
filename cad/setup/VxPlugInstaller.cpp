/*
 * Runs an installer session: it lists the plug-in files of the chosen folder, registers products
 * with the CAD hosts and turns the outcome into the box to show. A scan of hosts and files fills
 * the module list and decides whether the button is enabled; InitDialog starts with it and
 * ChooseFolder repeats it for another folder. OnRegister writes the install-folder values and
 * hands over to Register, and both add to one count of failed writes in m_Apps, which settles
 * whether the result is an error.
 */
#include "cad/setup/VxPlugInstaller.h"

#include "cad/setup/ArxAppInfo.h"
#include "cad/setup/CEnvironment.h"
#include "cad/setup/CSortStringArray.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string Left(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The three parts of string 24, split at its tabs.
std::vector<std::string> HeaderParts() {
  std::vector<std::string> parts(1);
  for (const char* c = vx_pluginst::kString24; *c; ++c) {
    if (*c == '\t')
      parts.emplace_back();
    else
      parts.back() += *c;
  }
  // The index accesses in FillModuleList need three parts, whatever number of tabs the string
  // holds.
  parts.resize(3);
  return parts;
}

}  // namespace

std::string VxModuleListLine(const std::string& file, const std::string& description, const std::string& third) {
  // Left pads but never cuts: "VexaAcad2010.arx" has 16 characters and gets 2 blanks, while a name
  // longer than 18 shifts the columns after it.
  return Left(file, 18) + " \t " + Left(description, 20) + " \t" + third;
}

VxPlugInstaller::VxPlugInstaller(std::string folder, VxPlugInstLog log, Clock clock)
    : m_Log(std::move(log)), m_Clock(clock ? std::move(clock) : Clock(&LocalNow)) {
  m_Apps.SetLog(&m_Log);
  // The callback captures this, so the installer must stay at its address; m_ShowLogFailed is
  // looked up at the call, so the view can set it after construction.
  m_Apps.m_LogFailed = [this] {
    if (m_ShowLogFailed) m_ShowLogFailed(vx_pluginst::kLogFailed);
  };
  m_Apps.SetFolder(folder);
  // Read back because SetFolder can add the closing separator.
  m_Folder = m_Apps.Folder();
}

void VxPlugInstaller::Append(const std::string& text) { m_Log.Append(text); }

void VxPlugInstaller::InitDialog() {
  Append(VxPlugInstLog::HeaderText(m_Clock()));
  CSortStringArray hosts;
  for (const std::string& text : RegisterVexaArxApps::InstalledHostTexts()) hosts.push_back(text);
  hosts.Sort();
  m_HostTexts.assign(hosts.begin(), hosts.end());
  FillModuleList();
}

void VxPlugInstaller::FillModuleList() {
  m_ModuleLines.clear();
  if (!RegisterVexaArxApps::AnyHostInstalled()) {
    m_ModuleLines = {vx_pluginst::kString21, vx_pluginst::kString25};
    return;
  }
  std::string log = "Path: " + m_Folder + " ->\n";
  CSortStringArray arx, brx;
  RegisterVexaArxApps::ListFiles(m_Folder, "*.arx", arx);
  RegisterVexaArxApps::ListFiles(m_Folder, "*.brx", brx);
  // Counts the loader and unknown files too, although they get no list line, so a folder with only
  // the loader still enables the button.
  const std::size_t found = arx.size() + brx.size();
  log += "<- " + std::to_string(found) + "\n\n";
  bool firstBrx = true;
  std::vector<std::string> files(arx.begin(), arx.end());
  files.insert(files.end(), brx.begin(), brx.end());
  for (const std::string& file : files) {
    int column = 0;
    if (const ArxAppInfo* row = FindArxAppByFile(file.c_str(), &column)) {
      if (IsLoaderArxApp(row)) continue;
      m_ModuleLines.push_back(
          VxModuleListLine(row->File(column), row->description, "(" + std::string(row->command) + ")"));
      log += "Register - " + file + "\n";
    } else if (const BrxAppInfo* product = FindBrxAppByFile(file.c_str(), &column)) {
      if (firstBrx) m_ModuleLines.emplace_back();
      firstBrx = false;
      m_ModuleLines.push_back(VxModuleListLine(file, product->description, "(" + std::string(product->command) + ")"));
      // The list line as it stands, without a line break.
      log += m_ModuleLines.back();
    }
  }
  log += " \n";
  Append(log);
  if (found > 0) {
    const std::vector<std::string> parts = HeaderParts();
    m_ModuleLines.insert(m_ModuleLines.begin(), std::string());
    // Goes in second to end up first, above the blank line.
    m_ModuleLines.insert(m_ModuleLines.begin(), VxModuleListLine(parts[0], parts[1], parts[2]));
    m_bRegisterEnabled = true;
  } else {
    m_ModuleLines.insert(m_ModuleLines.begin(), vx_pluginst::kString23);
    m_bRegisterEnabled = false;
  }
}

void VxPlugInstaller::ChooseFolder(const std::string& folder) {
  m_Apps.SetFolder(folder);
  m_Folder = m_Apps.Folder();
  FillModuleList();
}

VxPlugInstResult VxPlugInstaller::OnRegister() {
  // The reset must stay here and not in Register, where it would drop the failures of the two
  // folder values before they are judged.
  m_Apps.ResetFailedWrites();
  for (const char* name : {"VexaPath", "VxTheoPath"})
    if (!RegisterVexaArxApps::WriteInstallFolderValue(m_Folder, name))
      m_Apps.AddFailedWrite(std::string("HKEY_CURRENT_USER\\") + kVexaProductKey + "\\" + name);
  return Register();
}

VxPlugInstResult VxPlugInstaller::Register() {
  const int releases = m_Apps.RegisterAcadApps();
  const int versions = m_Apps.RegisterBrxApps();
  if (m_Apps.m_bUpdatePath) {
    switch (VxUpdateSystemPath(m_Folder)) {
      case VxPathUpdate::AlreadyOnPath:
      case VxPathUpdate::Written: break;
      case VxPathUpdate::Unreadable: Append("PATH not changed    : the value is no text\n"); break;
      case VxPathUpdate::WriteFailed:
        m_Apps.AddFailedWrite(std::string("HKEY_LOCAL_MACHINE\\") + CEnvironment::kKey + "\\Path");
        break;
    }
  }
  // A single failed write outweighs the hosts that were registered.
  if (m_Apps.FailedWrites() > 0) return {VxPlugInstResult::Error, vx_pluginst::kString25};
  if (releases + versions != 0)
    return {VxPlugInstResult::Information, std::string(vx_pluginst::kString22) + "\n\n" + vx_pluginst::kString27};
  return {VxPlugInstResult::Warning, vx_pluginst::kString21};
}
