#include "compute/autoorient/VxKorrelPairMatchDataBase.h"

#include "compute/autoorient/VxKorrelFolder.h"
#include "compute/autoorient/VxOrientAutoKorrelPair.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxPathHelpers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>

namespace {

std::string Join(const std::string& folder, const char* name) {
  return std::string(static_cast<const char*>(VxMakeFilename(folder.c_str(), name)));
}

// A name is one line of its file: a line break inside it, or a CR at its
// end (read back as part of a CR LF line end), would give another name on
// the next Load.
bool IsStorableName(const std::string& name) { return name.find_first_of("\r\n") == std::string::npos; }

// Reads every non-empty line of the file (LF or CR LF) into names; a line
// that still holds a CR names nothing this data base could have written.
void ReadNames(const std::string& path, std::set<std::string>& names) {
  if (path.empty()) return;
  std::ifstream file(path, std::ios::binary);
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && IsStorableName(line)) names.insert(line);
  }
}

// The folder of a data-base file, made when missing (the first pair of a
// new folder may be a non-match, before any cache file made it).
void MakeParentFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
}

// One write of the name and its line feed at the file's end: lines of
// several writers never interleave. A failure loses the line.
void AppendLine(const std::string& path, const std::string& name) {
  if (path.empty()) return;
  MakeParentFolder(path);
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  const std::string line = name + "\n";
  ssize_t written;
  do {
    written = ::write(fd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  ::close(fd);
}

void WriteNames(const std::string& path, const std::set<std::string>& names) {
  if (path.empty()) return;
  MakeParentFolder(path);
  VxSaveFileAtomic(
      path,
      [&names](std::ostream& os) {
        for (const std::string& name : names) os << name << '\n';
        return static_cast<bool>(os);
      },
      std::ios::out | std::ios::binary);
}

}  // namespace

VxKorrelPairMatchDataBase::VxKorrelPairMatchDataBase(const VxKorrelPairMatchDataBase& other) {
  std::lock_guard<std::mutex> lock(other.m_Mutex);
  m_NoMatch = other.m_NoMatch;
  m_Match = other.m_Match;
  m_NoMatchPath = other.m_NoMatchPath;
  m_MatchPath = other.m_MatchPath;
}

VxKorrelPairMatchDataBase& VxKorrelPairMatchDataBase::operator=(const VxKorrelPairMatchDataBase& other) {
  if (this == &other) return *this;
  std::scoped_lock lock(m_Mutex, other.m_Mutex);
  m_NoMatch = other.m_NoMatch;
  m_Match = other.m_Match;
  m_NoMatchPath = other.m_NoMatchPath;
  m_MatchPath = other.m_MatchPath;
  return *this;
}

VxKorrelPairMatchDataBase::~VxKorrelPairMatchDataBase() = default;

void VxKorrelPairMatchDataBase::CreateDataBase(const VxPhoto* photo) {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    const std::string folder = VxKorrelFolderOf(photo, false);
    m_NoMatchPath = photo ? Join(folder, "NotMatch.korrel") : std::string();
    m_MatchPath = photo ? Join(folder, "Match.korrel") : std::string();
  }
  Load();
}

void VxKorrelPairMatchDataBase::Load() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_NoMatch.clear();
  m_Match.clear();
  ReadNames(m_NoMatchPath, m_NoMatch);
  ReadNames(m_MatchPath, m_Match);
}

void VxKorrelPairMatchDataBase::Save() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  WriteNames(m_MatchPath, m_Match);
  WriteNames(m_NoMatchPath, m_NoMatch);
}

void VxKorrelPairMatchDataBase::Add(std::set<std::string>& names, const std::string& path,
                                    const std::string& pairName) {
  if (pairName.empty()) return;
  if (!IsStorableName(pairName)) {
    // Not kept: the pair is examined again next time, which costs time
    // only, while a changed name could answer for another pair.
    dbgprintf("pair match data base: name with a line break not kept\n");
    return;
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  names.insert(pairName);
  AppendLine(path, pairName);
}

void VxKorrelPairMatchDataBase::AddToMatch(const std::string& pairName) { Add(m_Match, m_MatchPath, pairName); }

void VxKorrelPairMatchDataBase::AddToMatch(const VxPhoto* photo1, const VxPhoto* photo2) {
  AddToMatch(VxOrientAutoKorrelPairBase::GetPairName(photo1, photo2));
}

void VxKorrelPairMatchDataBase::AddToNoMatch(const std::string& pairName) { Add(m_NoMatch, m_NoMatchPath, pairName); }

void VxKorrelPairMatchDataBase::AddToNoMatch(const VxPhoto* photo1, const VxPhoto* photo2) {
  AddToNoMatch(VxOrientAutoKorrelPairBase::GetPairName(photo1, photo2));
}

void VxKorrelPairMatchDataBase::RemoveFromNoMatch(const std::string& pairName) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_NoMatch.erase(pairName);
}

void VxKorrelPairMatchDataBase::RemoveFromNoMatch(const VxPhoto* photo1, const VxPhoto* photo2) {
  RemoveFromNoMatch(VxOrientAutoKorrelPairBase::GetPairName(photo1, photo2));
}

VxKorrelPairMatchDataBase::eMatchType VxKorrelPairMatchDataBase::Match(const std::string& pairName) const {
  if (pairName.empty()) return MatchNotListed;
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_NoMatch.count(pairName)) return MatchNo;
  if (m_Match.count(pairName)) return MatchYes;
  return MatchNotListed;
}

VxKorrelPairMatchDataBase::eMatchType VxKorrelPairMatchDataBase::Match(const VxPhoto* photo1,
                                                                       const VxPhoto* photo2) const {
  return Match(VxOrientAutoKorrelPairBase::GetPairName(photo1, photo2));
}

std::string VxKorrelPairMatchDataBase::GetMatchPath() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_MatchPath;
}

std::string VxKorrelPairMatchDataBase::GetNoMatchPath() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_NoMatchPath;
}

std::set<std::string> VxKorrelPairMatchDataBase::GetMatchNames() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Match;
}

std::set<std::string> VxKorrelPairMatchDataBase::GetNoMatchNames() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_NoMatch;
}

VxKorrelPairMatchDataBase& GetGlobalKorrelPairMatchDataBase() {
  static VxKorrelPairMatchDataBase instance;
  return instance;
}
