/*
 * Finds the store folder, caches the parsed keys by file path and saves changes under a lock
 * shared between processes. Read and Write work out the path, take m_Mutex and get the keys from
 * Load, which parses the file again unless its FileId is unchanged. Write holds the file lock from
 * before Load until after the save, so a change starts from the newest keys. The callbacks and the
 * hook run with m_Mutex held and must not call back into the same store.
 */
#include "platform/registry/VxRegFileStore.h"

#include "platform/registry/VxRegFileFormat.h"

#include "core/base/VxAtomicSave.h"
#include "core/base/VxDebugOutput.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  // A relative path counts as unset, since it would make the store depend on the working
  // directory.
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit, hence the fallback size. pw_dir points into
  // buf and is copied out by the return.
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd pw{};
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result != nullptr && result->pw_dir != nullptr)
    return result->pw_dir;
  return std::string();
}

std::string EnvironmentFolder() {
  std::string folder = AbsoluteEnv("VEXA_REGISTRY_DIR");
  if (!folder.empty()) return folder;
  folder = AbsoluteEnv("XDG_CONFIG_HOME");
  if (!folder.empty()) return folder + "/vexametric";
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.config/vexametric";
}

// Creates folder and its missing parents with mode 0700.
bool MakeFolder(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolder(folder.substr(0, slash))) return false;
  // EEXIST is accepted because another process may create the folder between the stat and the
  // mkdir.
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// An exclusive lock on a lock file, held for the object's life.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    // O_CLOEXEC keeps the lock from living on in a program started meanwhile. The lock has a file
    // of its own, as a save replaces the .reg file and a lock on that would stay with the old one.
    m_Fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_Fd < 0) return;
    int rc;
    do {
      // Waits until the lock is free; a signal that interrupts the wait only starts it again.
      rc = ::flock(m_Fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      ::close(m_Fd);
      m_Fd = -1;
    }
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() {
    if (m_Fd >= 0) ::close(m_Fd);  // closing releases the lock
  }
  bool Locked() const { return m_Fd >= 0; }

 private:
  int m_Fd = -1;
};

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  // An empty file sets the fail bit of buffer, not of in, so it counts as read and gives empty
  // bytes.
  buffer << in.rdbuf();
  if (in.bad()) return false;
  bytes = std::move(buffer).str();
  return true;
}

std::mutex g_DefaultMutex;

}  // namespace

VxRegFileStore::VxRegFileStore(std::string folder) : m_Folder(std::move(folder)) {}

void VxRegFileStore::SetFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  // The cache needs no clearing, as its entries are found by full path.
  m_Folder = folder;
}

std::string VxRegFileStore::Folder() const {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Folder.empty()) return m_Folder;
  }
  return EnvironmentFolder();
}

std::string VxRegFileStore::FilePath(HKEY root) const {
  if (root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE) return std::string();
  const std::string folder = Folder();
  if (folder.empty()) return std::string();
  return folder + "/" + std::string(VxRegRootName(root)) + ".reg";
}

void VxRegFileStore::SetBeforeReplaceHook(std::function<bool()> hook) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_BeforeReplace = std::move(hook);
}

bool VxRegFileStore::Identify(const std::string& path, FileId& id) {
  id = FileId();
  struct stat st {};
  // A missing file is a valid answer with exists false; any other error means the state is
  // unknown.
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
  id.exists = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = static_cast<unsigned long long>(st.st_size);
  id.mtimeSec = st.st_mtim.tv_sec;
  id.mtimeNsec = st.st_mtim.tv_nsec;
  return true;
}

VxRegFileStore::Cached* VxRegFileStore::Load(HKEY root, const std::string& path) {
  Cached& cached = m_Cache[path];
  FileId id;
  // Taken before the file is read: if it is replaced in between, the stored id is the older one
  // and the next Load reads again.
  if (!Identify(path, id)) {
    cached.valid = false;
    return nullptr;
  }
  if (cached.valid && cached.id == id) return &cached;

  cached.valid = false;
  VxRegKey keys;
  int badLines = 0;
  if (id.exists) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
      dbgprintf("registry: cannot read %s\n", path.c_str());
      return nullptr;
    }
    VxRegDocument doc = VxRegParse(bytes);
    // A missing header counts as one bad line and each operation for another root as one more. Any
    // count above zero makes Save keep a backup, as the rewrite would lose that content.
    badLines = doc.badLines + (doc.hasHeader ? 0 : 1);
    for (const VxRegOperation& op : doc.operations) {
      if (op.root != root) {
        ++badLines;
        continue;
      }
      VxRegApply(keys, op);
    }
  }
  cached.keys = std::move(keys);
  cached.id = id;
  cached.badLines = badLines;
  cached.valid = true;
  return &cached;
}

bool VxRegFileStore::Save(HKEY root, const std::string& path, Cached& cached) {
  if (cached.badLines > 0 && cached.id.exists) {
    // Keep the file as it was before its unreadable lines are dropped.
    std::string old;
    if (!ReadWholeFile(path, old) ||
        !VxSaveFileAtomic(
            path + ".bak", [&](std::ostream& s) { return static_cast<bool>(s.write(old.data(), old.size())); },
            std::ios::binary)) {
      dbgprintf("registry: cannot keep %s.bak, %s stays unchanged\n", path.c_str(), path.c_str());
      return false;
    }
  }
  const std::string text = VxRegFormat(cached.keys, VxRegRootName(root));
  const bool saved = VxSaveFileAtomic(
      path,
      [&](std::ostream& s) {
        s.write(text.data(), static_cast<std::streamsize>(text.size()));
        // A false result from the hook makes the writer report failure, just like a failed write.
        return static_cast<bool>(s) && (!m_BeforeReplace || m_BeforeReplace());
      },
      std::ios::binary);
  if (!saved) {
    dbgprintf("registry: cannot save %s\n", path.c_str());
    return false;
  }
  return true;
}

bool VxRegFileStore::Read(HKEY root, const std::function<void(const VxRegKey&)>& read) {
  // FilePath locks m_Mutex itself through Folder, so it must run before the lock below; the mutex
  // is not recursive.
  const std::string path = FilePath(root);
  if (path.empty()) return false;
  std::lock_guard<std::mutex> lock(m_Mutex);
  Cached* cached = Load(root, path);
  if (cached == nullptr) return false;
  read(cached->keys);
  return true;
}

bool VxRegFileStore::Write(HKEY root, const std::function<bool(VxRegKey&)>& change) {
  const std::string path = FilePath(root);
  if (path.empty()) return false;
  std::lock_guard<std::mutex> lock(m_Mutex);
  // The lock file lies in this folder, so the folder has to exist first.
  if (!MakeFolder(path.substr(0, path.find_last_of('/')))) return false;
  FileLock fileLock(path + ".lock");
  if (!fileLock.Locked()) return false;
  Cached* cached = Load(root, path);
  if (cached == nullptr) return false;
  // The cache entry stays valid here, so a change that returns false must have left the keys
  // alone.
  if (!change(cached->keys)) return false;
  // The keys now are what was saved; under the lock nobody else has
  // replaced the file since.
  if (!Save(root, path, *cached)) {
    cached->valid = false;  // read the unchanged file again next time
    return false;
  }
  // Takes the identity of the file just saved, so the next Load does not parse it again. Clearing
  // badLines stops the next save from replacing the backup with the rewritten file.
  if (!Identify(path, cached->id)) cached->valid = false;
  cached->badLines = 0;
  return true;
}

std::shared_ptr<VxRegFileStore> VxGetDefaultRegistryFileStore() {
  static std::shared_ptr<VxRegFileStore> store = std::make_shared<VxRegFileStore>();
  return store;
}

void VxSetRegistryDir(const std::string& folder) { VxGetDefaultRegistryFileStore()->SetFolder(folder); }

std::string VxGetRegistryDir() { return VxGetDefaultRegistryFileStore()->Folder(); }
