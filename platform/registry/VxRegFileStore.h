#pragma once
// The file store of the registry: one file per root in the store folder,
// "HKEY_CURRENT_USER.reg" and "HKEY_LOCAL_MACHINE.reg" (both per user), in
// the registry editor's text syntax (VxRegFileFormat.h). Other roots are
// not kept.
//
// The folder is the one set with SetFolder (tests), else the environment
// variable VEXA_REGISTRY_DIR, else $XDG_CONFIG_HOME/vexametric, else
// ~/.config/vexametric; it is created (0700) on the first write.
//
// Several processes share the files: every write takes an exclusive lock on
// "<file>.lock", reads the file again when it changed since it was last
// read, applies the change and replaces the file atomically (flushed to
// disk) before it unlocks. Reads use the parsed file as long as its device,
// inode, size and modification time stay the same. A mutex serialises the
// threads of one process. A file with unreadable lines is kept once as
// "<file>.bak" before it is first rewritten.

#include "platform/registry/VxRegBackend.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>

class VxRegFileStore : public VxRegBackend {
 public:
  explicit VxRegFileStore(std::string folder = std::string());

  bool Read(HKEY root, const std::function<void(const VxRegKey&)>& read) override;
  bool Write(HKEY root, const std::function<bool(VxRegKey&)>& change) override;

  // "" goes back to the folder of the environment.
  void SetFolder(const std::string& folder);
  std::string Folder() const;
  // The file of a root; "" for a root that is not kept.
  std::string FilePath(HKEY root) const;

  // Called after the new text is written and before it replaces the file;
  // false makes the save fail there (for tests of failed saves).
  void SetBeforeReplaceHook(std::function<bool()> hook);

 private:
  struct FileId {
    bool exists = false;
    unsigned long long device = 0, inode = 0, size = 0;
    long long mtimeSec = 0, mtimeNsec = 0;
    bool operator==(const FileId&) const = default;
  };
  struct Cached {
    bool valid = false;
    FileId id;
    VxRegKey keys;
    int badLines = 0;
  };

  // The identity of the file at path (not existing is one); false when it
  // cannot be asked for.
  static bool Identify(const std::string& path, FileId& id);
  // The keys of the file at path, read again when the file changed; null
  // when it cannot be read.
  Cached* Load(HKEY root, const std::string& path);
  bool Save(HKEY root, const std::string& path, Cached& cached);

  mutable std::mutex m_Mutex;
  std::string m_Folder;
  std::function<bool()> m_BeforeReplace;
  std::map<std::string, Cached> m_Cache;
};

// The folder of the default file store (the backend of the registry
// classes unless another one is installed): "" goes back to the environment.
void VxSetRegistryDir(const std::string& folder);
std::string VxGetRegistryDir();

// The default file store itself.
std::shared_ptr<VxRegFileStore> VxGetDefaultRegistryFileStore();
