#include "core/base/VxAtomicSave.h"

#include "core/base/VxWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <locale>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::atomic<unsigned> gTempCounter{0};

// Flushes a closed file's data to the disk. False when the system reports
// an error (a full or failing disk shows here at the latest).
bool syncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  ::close(fd);
  return rc == 0;
}

// The pid in a hidden name of a save of the target "<base>",
// ".<base>.<kind>-<pid>-<n>" with kind "tmp" (a writer's temporary file),
// "new" (a file set's staging file) or "old" (the previous file a file set
// keeps while it replaces the set); 0 when the name is none of them.
long long HiddenNameOwner(std::string_view name, std::string_view base) {
  if (name.size() < base.size() + 2 || name[0] != '.' || name.compare(1, base.size(), base) != 0 ||
      name[base.size() + 1] != '.')
    return 0;
  name.remove_prefix(base.size() + 2);
  if (!(name.starts_with("tmp-") || name.starts_with("new-") || name.starts_with("old-"))) return 0;
  const char* p = name.data() + 4;
  const char* const end = name.data() + name.size();
  long long pid = 0;
  int digits = 0;
  for (; p != end && *p >= '0' && *p <= '9' && digits < 10; ++p, ++digits) pid = pid * 10 + (*p - '0');
  if (digits == 0 || p == end || *p != '-' || pid <= 0 || pid > INT_MAX) return 0;
  ++p;
  if (p == end || *p < '0' || *p > '9') return 0;
  while (p != end && *p >= '0' && *p <= '9') ++p;
  return p == end ? pid : 0;
}

// The pids that own a leftover of a save of "<base>": the hidden name
// itself, or the temporary file through which a staging file was written
// ("." + ".<base>.new-<pid>-<n>" + ".tmp-<pid>-<n>"), which has two. None
// when the name is not one of ours.
std::vector<long long> LeftoverOwners(std::string_view name, std::string_view base) {
  if (const long long pid = HiddenNameOwner(name, base)) return {pid};
  const std::size_t cut = name.rfind(".tmp-");
  if (name.size() < 2 || name[0] != '.' || cut == std::string_view::npos || cut < 2) return {};
  const std::string_view staging = name.substr(1, cut - 1);
  if (staging.size() < base.size() + 6 || staging.compare(base.size() + 2, 4, "new-") != 0) return {};
  const long long stager = HiddenNameOwner(staging, base);
  const long long writer = stager != 0 ? HiddenNameOwner(name, staging) : 0;
  if (writer == 0) return {};
  return {stager, writer};
}

// Whether a process of this pid exists (also one of another user).
bool ProcessRuns(long long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

void syncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);  // best effort: the rename itself has happened
  ::close(fd);
}

}  // namespace

int VxRemoveStaleTemporaries(const std::string& target) {
  const fs::path path(target);
  const std::string base = path.filename().string();
  if (base.empty()) return 0;
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::vector<long long> owners = LeftoverOwners(name, base);
    if (owners.empty() ||
        std::any_of(owners.begin(), owners.end(), [](long long pid) { return pid == ::getpid() || ProcessRuns(pid); }))
      continue;
    std::error_code typeError, removeError;
    if (it->is_regular_file(typeError) && fs::remove(it->path(), removeError)) ++removed;
  }
  return removed;
}

VxAtomicFileWriter::VxAtomicFileWriter(const std::string& path, std::ios::openmode mode) : m_Target(path) {
  Open(mode);
}

VxAtomicFileWriter::VxAtomicFileWriter(const char* path, std::ios::openmode mode) : m_Target(path ? path : "") {
  Open(mode);
}

VxAtomicFileWriter::~VxAtomicFileWriter() { Abandon(); }

void VxAtomicFileWriter::Open(std::ios::openmode mode) {
  m_Stream.imbue(VxWriterLocale());
  if (m_Target.empty()) {
    m_Stream.setstate(std::ios::badbit);
    return;
  }
  std::error_code ec;
  fs::path target(m_Target);
  // Saving through a symbolic link replaces the file it points to.
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  m_Target = target.string();
  const fs::path folder = target.parent_path();
  const std::string base = target.filename().string();
  if (base.empty()) {
    m_Stream.setstate(std::ios::badbit);
    return;
  }
  // Temporaries of saves that were killed would pile up beside the target.
  VxRemoveStaleTemporaries(m_Target);
  // A hidden name of our own beside the target; O_EXCL makes it unique.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name =
        "." + base + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(gTempCounter.fetch_add(1));
    const fs::path temp = folder / name;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    ::close(fd);
    m_Temp = temp.string();
    break;
  }
  if (m_Temp.empty()) {
    m_Stream.setstate(std::ios::badbit);
    return;
  }
  // Keep the permissions of the file being replaced.
  fs::file_status old = fs::status(target, ec);
  if (!ec && fs::is_regular_file(old)) fs::permissions(m_Temp, old.permissions(), fs::perm_options::replace, ec);
  m_Stream.open(m_Temp, (mode & std::ios::binary) | std::ios::out | std::ios::trunc);
  if (!m_Stream.is_open()) {
    RemoveTemp();
    m_Stream.setstate(std::ios::badbit);
    return;
  }
  m_bOpen = true;
}

void VxAtomicFileWriter::RemoveTemp() {
  if (m_Temp.empty()) return;
  std::error_code ec;
  fs::remove(m_Temp, ec);
  m_Temp.clear();
}

bool VxAtomicFileWriter::Prepare() {
  if (m_bPrepared) return true;
  if (!m_bOpen) return false;
  m_bOpen = false;
  m_Stream.flush();
  const bool written = static_cast<bool>(m_Stream);
  m_Stream.close();
  if (!written || m_Stream.fail() || !syncFile(m_Temp)) {
    RemoveTemp();
    return false;
  }
  m_bPrepared = true;
  return true;
}

bool VxAtomicFileWriter::Replace() {
  if (!m_bPrepared) return false;
  m_bPrepared = false;
  std::error_code ec;
  fs::rename(m_Temp, m_Target, ec);
  if (ec) {
    RemoveTemp();
    return false;
  }
  m_Temp.clear();
  return true;
}

bool VxAtomicFileWriter::Commit() {
  if (!Prepare() || !Replace()) return false;
  syncFolder(fs::path(m_Target).parent_path());
  return true;
}

void VxAtomicFileWriter::Abandon() {
  if (m_Stream.is_open()) m_Stream.close();
  m_bOpen = false;
  m_bPrepared = false;
  RemoveTemp();
}

bool VxSaveFileAtomic(const std::string& path, const std::function<bool(std::ostream&)>& write,
                      std::ios::openmode mode) {
  VxAtomicFileWriter file(path, mode);
  if (!file.IsOpen()) return false;
  if (!write(file.Stream())) return false;  // the destructor removes the temporary file
  return file.Commit();
}

bool VxCopyFileAtomic(const std::string& source, const std::string& target) {
  std::ifstream in(source, std::ios::binary);
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(source, ec);
  if (!in || ec) return false;
  VxAtomicFileWriter file(target, std::ios::out | std::ios::binary);
  if (!file.IsOpen()) return false;
  // Block by block with every write checked: streaming a whole buffer
  // (os << in.rdbuf()) stops quietly at the first short write, and a
  // nearly full disk would leave a cut copy that reports success.
  std::vector<char> block(1 << 16);
  std::uintmax_t copied = 0;
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const std::streamsize got = in.gcount();
    if (got > 0 && !file.Stream().write(block.data(), got)) return false;
    copied += static_cast<std::uintmax_t>(got);
  }
  if (in.bad() || !in.eof() || copied != size) return false;
  // On the disk, synced, and as long as the source, before it replaces the target.
  if (!file.Prepare() || fs::file_size(file.GetTempPath(), ec) != size || ec) return false;
  return file.Commit();
}
