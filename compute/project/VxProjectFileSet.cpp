#include "compute/project/VxProjectFileSet.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::atomic<unsigned> gNameCounter{0};

// A hidden name beside the target: ".name.<what>-<pid>-<n>".
std::string HiddenName(const std::string& target, const char* what) {
  const fs::path path(target);
  return (path.parent_path() / ("." + path.filename().string() + "." + what + "-" + std::to_string(::getpid()) + "-" +
                                std::to_string(gNameCounter.fetch_add(1))))
      .string();
}

// Keeps the file at `target` under a new hidden name without moving it (a
// second link, or a copy where the file system has no links). The name, or
// "" when nothing could be kept.
std::string KeepPrevious(const std::string& target) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string kept = HiddenName(target, "old");
    if (::link(target.c_str(), kept.c_str()) == 0) return kept;
    if (errno == EEXIST) continue;
    std::error_code ec;
    if (fs::copy_file(target, kept, fs::copy_options::none, ec)) return kept;
    return "";
  }
  return "";
}

void SyncFolder(const std::string& file) {
  const fs::path folder = fs::path(file).parent_path();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);  // best effort: the renames themselves have happened
  ::close(fd);
}

}  // namespace

VxProjectFileSet::~VxProjectFileSet() {
  if (m_bCommitted) return;
  std::error_code ec;
  for (Entry& e : m_Entries)
    if (e.kind == Kind::Written) fs::remove(e.temp, ec);
}

std::string VxProjectFileSet::TemporaryName(const std::string& target) {
  // The staging and kept files of killed saves of this target go first.
  VxRemoveStaleTemporaries(target);
  return HiddenName(target, "new");
}

VxAtomicFileWriter& VxProjectFileSet::AddText(const std::string& target, std::ios::openmode mode) {
  Entry e;
  e.kind = Kind::Text;
  e.writer = std::make_unique<VxAtomicFileWriter>(target, mode);
  e.target = e.writer->GetTargetPath();  // a symbolic link is saved through
  m_Entries.push_back(std::move(e));
  return *m_Entries.back().writer;
}

void VxProjectFileSet::AddWritten(const std::string& target, const std::string& temp) {
  Entry e;
  e.kind = Kind::Written;
  e.target = target;
  e.temp = temp;
  m_Entries.push_back(std::move(e));
}

void VxProjectFileSet::AddRemoval(const std::string& target) {
  VxRemoveStaleTemporaries(target);
  Entry e;
  e.kind = Kind::Removal;
  e.target = target;
  m_Entries.push_back(std::move(e));
}

bool VxProjectFileSet::Commit() {
  if (m_bCommitted) return false;
  m_bCommitted = true;
  // Everything on the disk, and every previous file kept, before the
  // first target changes: the renames then follow each other directly.
  bool ready = true;
  for (Entry& e : m_Entries)
    if (e.kind == Kind::Text) ready = e.writer->Prepare() && ready;
  for (Entry& e : m_Entries) ready = ready && KeepTarget(e);
  std::error_code ec;
  if (!ready) {
    DropKept();
    for (Entry& e : m_Entries)
      if (e.kind == Kind::Written) fs::remove(e.temp, ec);
    return false;
  }
  for (Entry& e : m_Entries) {
    if (!Replace(e)) {
      PutBack();
      DropKept();
      for (Entry& rest : m_Entries)
        if (rest.kind == Kind::Written && !rest.replaced) fs::remove(rest.temp, ec);
      return false;
    }
  }
  DropKept();
  if (!m_Entries.empty()) SyncFolder(m_Entries.front().target);
  return true;
}

bool VxProjectFileSet::KeepTarget(Entry& e) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(e.target, ec))) return true;
  e.kept = KeepPrevious(e.target);
  return !e.kept.empty();
}

bool VxProjectFileSet::Replace(Entry& e) {
  std::error_code ec;
  switch (e.kind) {
    case Kind::Text:
      e.replaced = e.writer->Replace();  // the folder is synced once, after the last one
      break;
    case Kind::Written:
      fs::rename(e.temp, e.target, ec);
      e.replaced = !ec;
      break;
    case Kind::Removal:
      if (e.kept.empty()) return true;  // nothing to remove
      e.replaced = fs::remove(e.target, ec) && !ec;
      break;
  }
  return e.replaced;
}

void VxProjectFileSet::PutBack() {
  std::error_code ec;
  for (auto it = m_Entries.rbegin(); it != m_Entries.rend(); ++it) {
    Entry& e = *it;
    if (!e.replaced) continue;
    if (!e.kept.empty()) {
      // Should even this fail, the previous file stays under its
      // hidden name rather than being dropped.
      fs::rename(e.kept, e.target, ec);
      e.kept.clear();
    } else {
      fs::remove(e.target, ec);
    }
    e.replaced = false;
  }
  if (!m_Entries.empty()) SyncFolder(m_Entries.front().target);
}

void VxProjectFileSet::DropKept() {
  std::error_code ec;
  for (Entry& e : m_Entries) {
    if (!e.kept.empty()) fs::remove(e.kept, ec);
    e.kept.clear();
  }
}
