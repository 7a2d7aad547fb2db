/*
 * Reads and writes environment values in the key store and works out the PATH text that an
 * installation needs. VxUpdateSystemPath drives it: it reads "Path", lets VxRewritePath build the
 * new text from the split entries, and writes only when there is a change.
 */
#include "cad/setup/CEnvironment.h"

#include "platform/registry/CRegistry.h"

#include <strings.h>

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Split at any of the separators; empty entries are dropped.
std::vector<std::string> Split(const std::string& text, const std::string& separators) {
  std::vector<std::string> entries;
  std::size_t at = 0;
  // For ";;a;b" the first two rounds find empty pieces and only step on, then "a" and "b" are
  // taken. After the last entry, at lies one past the size, which ends the loop.
  while (at < text.size()) {
    const std::size_t end = text.find_first_of(separators, at);
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    if (stop > at) entries.push_back(text.substr(at, stop - at));
    at = stop + 1;
  }
  return entries;
}

std::string Join(const std::vector<std::string>& entries, char separator) {
  std::string text;
  for (const std::string& entry : entries) {
    text += entry;
    text += separator;
  }
  return text;
}

}  // namespace

CEnvironment::~CEnvironment() = default;

bool CEnvironment::Get(const std::string& name, std::string& text) {
  return CRegistry(HKEY_LOCAL_MACHINE).LoadKey(kKey, name, text) != 0;
}

bool CEnvironment::Get(const std::string& name, std::vector<std::string>& entries, const std::string& separators) {
  std::string text;
  if (!Get(name, text)) return false;
  entries = Split(text, separators);
  return true;
}

bool CEnvironment::Set(const std::string& name, const std::string& text) {
  CRegVal value;
  // The name is compared without letter case, so "PATH" is stored as an expandable string too.
  value.SetValue(text, strcasecmp(name.c_str(), "Path") == 0 ? 1 : 0);
  return CRegistry(HKEY_LOCAL_MACHINE).SaveKey(kKey, name, value) != 0;
}

bool CEnvironment::Set(const std::string& name, const std::vector<std::string>& entries, char separator) {
  return Set(name, Join(entries, separator));
}

void CEnvironment::BroadcastChanged() {}

std::vector<std::string> VxSplitPath(const std::string& text) { return Split(text, ";"); }

std::optional<std::string> VxRewritePath(const std::string& path, const std::string& folder) {
  const std::string lowerFolder = Lower(folder);
  std::vector<std::string> result;
  for (const std::string& entry : VxSplitPath(path)) {
    const std::string lower = Lower(entry);
    // This test must precede the marker test: a new folder that itself holds the marker would
    // otherwise be dropped and appended again instead of being reported as present.
    if (lower == lowerFolder) return std::nullopt;
    const std::size_t marker = lower.find("vediruva");
    if (marker != std::string::npos && marker > 0) continue;
    // An entry beginning with the marker may still hold it later on.
    if (marker == 0 && lower.find("vediruva", 1) != std::string::npos) continue;
    // With the folder "E:\new", "C:\a;D:\Vediruva\bin;C:\b" becomes "C:\a;C:\b;E:\new;".
    result.push_back(entry);
  }
  result.push_back(folder);
  return Join(result, ';');
}

VxPathUpdate VxUpdateSystemPath(const std::string& folder) {
  std::string path;
  if (!CEnvironment::Get("Path", path)) {
    // A value that is there but holds no text is never replaced.
    CRegVal value;
    // Get fails both for a missing value and for one without text; loading it as a raw value tells
    // the two apart. Only a missing one goes on, with an empty PATH.
    if (CRegistry(HKEY_LOCAL_MACHINE).LoadKey(CEnvironment::kKey, "Path", value)) return VxPathUpdate::Unreadable;
    path.clear();
  }
  const std::optional<std::string> rewritten = VxRewritePath(path, folder);
  if (!rewritten) return VxPathUpdate::AlreadyOnPath;
  if (!CEnvironment::Set("Path", *rewritten)) return VxPathUpdate::WriteFailed;
  CEnvironment::BroadcastChanged();
  return VxPathUpdate::Written;
}
