/*
 * Maps names to links under one mutex; a call copies its link out under the lock and runs it
 * afterwards.
 */
#include "core/base/VxRuntimeLinker.h"

VxRuntimeParameter::~VxRuntimeParameter() = default;

void VxRuntimeParameter::DestroyParameter() {}

void VxRuntimeParameter::DestroyReturnvalue() {}

VxRuntimeLinker::VxRuntimeLinker(const VxRuntimeLinker& other) {
  std::lock_guard<std::mutex> lock(other.m_mutex);
  m_registry = other.m_registry;
}

VxRuntimeLinker& VxRuntimeLinker::operator=(const VxRuntimeLinker& other) {
  if (this == &other) return *this;
  // The detour through a local map means the two mutexes are never held together, so a = b and b =
  // a on two threads cannot deadlock.
  std::map<std::string, Link> copy;
  {
    std::lock_guard<std::mutex> lock(other.m_mutex);
    copy = other.m_registry;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  m_registry.swap(copy);
  return *this;
}

VxRuntimeLinker::~VxRuntimeLinker() = default;

VxRuntimeLinker* VxRuntimeLinker::Instance() {
  // Never deleted, so destructors of static objects can still use it at exit.
  static VxRuntimeLinker* instance = new VxRuntimeLinker;
  return instance;
}

bool VxRuntimeLinker::Register(const std::string& name, const Link& link) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_registry.emplace(name, link).second;
}

bool VxRuntimeLinker::Remove(const std::string& name) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_registry.erase(name) > 0;
}

bool VxRuntimeLinker::Call(const std::string& name, VxRuntimeParameter& parameter) {
  Link link;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_registry.find(name);
    if (it == m_registry.end()) return false;
    link = it->second;
  }
  // A Remove that comes after the copy does not stop this call, so the link's target must outlive
  // it.
  if (link.IsSet()) link.Call(&parameter);
  return true;
}
