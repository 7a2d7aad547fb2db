/*
 * Holds registry keys in memory under one mutex and chooses the backend for the whole process: the
 * one last set, or the default file store when none is set.
 */
#include "platform/registry/VxRegBackend.h"

#include "platform/registry/VxRegFileStore.h"

namespace {

std::mutex g_BackendMutex;
std::shared_ptr<VxRegBackend> g_Backend;

}  // namespace

VxRegKey* VxRegMemoryBackend::Root(HKEY root) {
  if (root == HKEY_CURRENT_USER) return &m_CurrentUser;
  if (root == HKEY_LOCAL_MACHINE) return &m_LocalMachine;
  return nullptr;
}

// The callback runs under the lock, so it must not call Read or Write on this backend.
bool VxRegMemoryBackend::Read(HKEY root, const std::function<void(const VxRegKey&)>& read) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  VxRegKey* keys = Root(root);
  if (keys == nullptr) return false;
  read(*keys);
  return true;
}

bool VxRegMemoryBackend::Write(HKEY root, const std::function<bool(VxRegKey&)>& change) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  VxRegKey* keys = Root(root);
  return keys != nullptr && change(*keys);
}

std::shared_ptr<VxRegBackend> VxGetRegistryBackend() {
  {
    std::lock_guard<std::mutex> lock(g_BackendMutex);
    // The returned shared_ptr keeps the backend alive even if another thread replaces it
    // meanwhile.
    if (g_Backend) return g_Backend;
  }
  return VxGetDefaultRegistryFileStore();
}

void VxSetRegistryBackend(std::shared_ptr<VxRegBackend> backend) {
  std::lock_guard<std::mutex> lock(g_BackendMutex);
  g_Backend = std::move(backend);
}
