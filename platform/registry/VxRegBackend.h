#pragma once
// Where the registry keeps its keys. The registry classes see one backend
// per process: by default the file store (VxRegFileStore.h); tests may put
// an in-memory backend in its place.

#include "platform/registry/VxRegTree.h"
#include "platform/registry/VxRegTypes.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

class VxRegBackend {
 public:
  virtual ~VxRegBackend() = default;
  // Calls read with the keys of root. False when the root is not kept here
  // or its keys cannot be read.
  virtual bool Read(HKEY root, const std::function<void(const VxRegKey&)>& read) = 0;
  // Calls change with the keys of root and keeps the result. change returns
  // false when it changed nothing; then, and when the result cannot be kept,
  // Write returns false and the stored keys stay as they were.
  virtual bool Write(HKEY root, const std::function<bool(VxRegKey&)>& change) = 0;
};

// Keeps HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE in memory only.
class VxRegMemoryBackend : public VxRegBackend {
 public:
  bool Read(HKEY root, const std::function<void(const VxRegKey&)>& read) override;
  bool Write(HKEY root, const std::function<bool(VxRegKey&)>& change) override;

 private:
  VxRegKey* Root(HKEY root);

  std::mutex m_Mutex;
  VxRegKey m_CurrentUser;
  VxRegKey m_LocalMachine;
};

// The backend of the registry classes.
std::shared_ptr<VxRegBackend> VxGetRegistryBackend();
// Installs a backend; null goes back to the file store.
void VxSetRegistryBackend(std::shared_ptr<VxRegBackend> backend);
