// Slot bookkeeping: the list of existing slots and the one log line of an
// empty slot.

#include "gui/common/VxLauncher.h"

#include "core/base/VxLogger.h"

#include <algorithm>
#include <mutex>

namespace {

struct LauncherList {
  std::mutex mutex;
  std::vector<VxLauncherBase*> launchers;
};

LauncherList& Launchers() {
  static LauncherList list;
  return list;
}

}  // namespace

VxLauncherBase::VxLauncherBase(const char* name) : m_pName(name) {
  LauncherList& list = Launchers();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.launchers.push_back(this);
}

VxLauncherBase::~VxLauncherBase() {
  LauncherList& list = Launchers();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.launchers.erase(std::remove(list.launchers.begin(), list.launchers.end(), this), list.launchers.end());
}

std::vector<std::string> VxLauncherBase::AllNames() {
  LauncherList& list = Launchers();
  std::lock_guard<std::mutex> lock(list.mutex);
  std::vector<std::string> names;
  names.reserve(list.launchers.size());
  for (const VxLauncherBase* launcher : list.launchers) names.emplace_back(launcher->Name());
  return names;
}

void VxLauncherBase::ResetAll() {
  LauncherList& list = Launchers();
  std::lock_guard<std::mutex> lock(list.mutex);
  for (VxLauncherBase* launcher : list.launchers) launcher->Reset();
}

void VxLauncherBase::ReportEmpty() const {
  if (m_bReported.exchange(true)) return;
  VxApplicationLogger::Log(2, "%s: in dieser Version nicht verfügbar", m_pName);
}
