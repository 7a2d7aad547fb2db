/*
 * Splits and joins paths as byte strings, finds files named by stored paths and moves the process
 * to a folder it can write in. The splitting functions rest on two backward scans, one for the
 * last separator and one for the last dot of a name. VxResolveStoredPath combines them with
 * existence tests. The current folder belongs to the whole process, so after a change relative
 * paths resolve against the new folder on other threads too.
 */
#include "core/base/VxPathHelpers.h"

#include "core/base/TextConversion.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

inline bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A separator at position i (never position 0): '\' and '/' anywhere, ':'
// only as the drive colon after one letter.
inline bool isSeparatorAt(const char* s, unsigned i) {
  if (i == 0) return false;
  const char c = s[i];
  if (c == '\\' || c == '/') return true;
  return c == ':' && i == 1 && isAsciiLetter(s[0]);
}

// Position of the last separator (at a position >= 1), or -1.
int lastSeparator(const String& path) {
  const char* s = path.chars();
  // The condition reads i before lowering it: length 5 visits positions 4 down to 1, and lengths 0
  // and 1 visit none, so the body never sees position 0 or a wrapped index.
  for (unsigned i = path.length(); i-- > 1;)
    if (isSeparatorAt(s, i)) return static_cast<int>(i);
  return -1;
}

// Position of the last dot at a position >= 1 of a file name, or -1.
int lastDot(const String& name) {
  const char* s = name.chars();
  for (unsigned i = name.length(); i-- > 1;)
    if (s[i] == '.') return static_cast<int>(i);
  return -1;
}

std::string toStd(const String& s) { return std::string(s.chars(), s.length()); }

bool exists(const std::string& p) {
  if (p.empty()) return false;
  std::error_code ec;
  // The error_code form does not throw; a path that cannot be examined counts as missing.
  return fs::exists(fs::path(p), ec) && !ec;
}

// Folds A to Z only, whatever the locale; the bytes of multi-byte UTF-8 characters stay as they
// are and must match exactly.
inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

}  // namespace

String VxGetFilename(const String& path) {
  const int p = lastSeparator(path);
  if (p < 0) return path;
  return String(path.after(p));
}

String VxGetFilenameNoExt(const String& path) {
  String name = VxGetFilename(path);
  const int d = lastDot(name);
  if (d < 0) return name;
  return String(name.before(d));
}

String VxGetPath(const String& path) {
  const int p = lastSeparator(path);
  if (p < 0) return String();
  return String(path.before(p));
}

String VxGetExtension(const String& path) {
  // The folder is cut off first, so a dot in it does not count: "a.b/c" has no extension.
  String name = VxGetFilename(path);
  const int d = lastDot(name);
  if (d < 0) return String();
  return String(name.after(d));
}

String VxMakeFilename(const String& folder, const String& name) {
  if (folder.empty()) return name;
  String result = folder;
  const char last = folder.chars()[folder.length() - 1];
  const char first = name.empty() ? '\0' : name.chars()[0];
  if (last != '/' && last != '\\' && first != '/' && first != '\\') result += '/';
  result += name;
  return result;
}

void VxChangeFileExtension(String& path, const String& extension) {
  if (!path.empty()) {
    const char* s = path.chars();
    for (unsigned i = path.length(); i-- > 1;) {
      // A separator ends the search, so a dot in a folder name is left alone: "a.b/c" with "txt"
      // becomes "a.b/c.txt".
      if (isSeparatorAt(s, i)) break;
      if (s[i] == '.') {
        path.del(static_cast<int>(i), static_cast<int>(path.length() - i));
        break;
      }
    }
  }
  // The dot is added here, so the extension must be passed without one.
  path += '.';
  path += extension;
}

bool VxExistFile(const String& path) { return exists(toStd(path)); }

String VxNormalizePath(const String& path) {
  String result = path;
  for (unsigned i = 0; i < result.length(); ++i)
    if (result[static_cast<int>(i)] == '\\') result[static_cast<int>(i)] = '/';
  return result;
}

// With the folder "/p", the stored path "C:\img\a.jpg" is tried as "/p/C:\img\a.jpg", then
// "/p/C:/img/a.jpg", then "/p/a.jpg", and last as an entry such as "/p/A.JPG".
String VxResolveStoredPath(const String& storedPath, const String& projectFolder) {
  if (storedPath.empty()) return String();
  const std::string folder = toStd(projectFolder);
  auto inProject = [&](const std::string& p) {
    if (folder.empty() || p.empty() || p[0] == '/') return p;
    return toStd(VxMakeFilename(projectFolder, String(p.c_str())));
  };
  // 1. As it is.
  std::string candidate = inProject(toStd(storedPath));
  if (exists(candidate)) return String(candidate.c_str());
  // 2. With '\' turned to '/'.
  candidate = inProject(toStd(VxNormalizePath(storedPath)));
  if (exists(candidate)) return String(candidate.c_str());
  // 3. The file name alone in the project folder.
  const String name = VxGetFilename(VxNormalizePath(storedPath));
  if (name.empty()) return String();
  const std::string dir = folder.empty() ? std::string(".") : folder;
  candidate = toStd(VxMakeFilename(String(dir.c_str()), name));
  if (exists(candidate)) return String(candidate.c_str());
  // 4. That name ignoring the case of ASCII letters (the first in name order
  //    when several match).
  std::error_code ec;
  std::vector<std::string> matches;
  for (fs::directory_iterator it(fs::path(dir), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (equalsIgnoringAsciiCase(entry, toStd(name))) matches.push_back(entry);
  }
  if (matches.empty()) return String();
  // Directory order is unspecified, so sorting makes the choice repeatable: "A.JPG" comes before
  // "A.jpg".
  std::sort(matches.begin(), matches.end());
  candidate = toStd(VxMakeFilename(String(dir.c_str()), String(matches.front().c_str())));
  return String(candidate.c_str());
}

bool IsCurrentPathWriteable() {
  static const char* const kTestFile = "VexatestWrite.txt";
  char written[128];
  {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // strftime returns 0 when the text does not fit; the plain number of seconds is written
    // instead.
    if (std::strftime(written, 100, "%c\n", &local) == 0)
      std::snprintf(written, sizeof written, "%lld\n", static_cast<long long>(now));
  }
  {
    std::ofstream out(kTestFile, std::ios::out | std::ios::trunc);
    if (!out) return false;
    out << written;
    out.close();
    // Buffered data may reach the disk only at close, so a full disk can show here first; the
    // partial file is removed.
    if (!out) {
      std::error_code ec;
      fs::remove(kTestFile, ec);
      return false;
    }
  }
  std::string line;
  bool readOk;
  {
    std::ifstream in(kTestFile);
    readOk = static_cast<bool>(in);
    if (readOk) {
      char buf[101] = {};
      in.getline(buf, sizeof buf);
      line = buf;
    }
  }
  std::error_code ec;
  fs::remove(kTestFile, ec);
  if (!readOk) return false;
  // The last character and the line end are not compared.
  const size_t n = std::string(written).size();
  // A text of 25 characters, line end included, is compared over its first 23.
  const size_t compared = n >= 2 ? n - 2 : 0;
  return line.size() >= compared && line.compare(0, compared, written, compared) == 0;
}

bool SetCurrentPathToWriteAblePath() {
  if (IsCurrentPathWriteable()) return true;
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  if (ec) return false;
  fs::current_path(temp, ec);
  if (ec) return false;
  // The move to the temporary folder stays in force even when this test fails.
  return IsCurrentPathWriteable();
}

bool SetCurrentPathTo(const char* folder) {
  if (folder != nullptr && *folder != '\0') {
    std::error_code ec;
    // A failed move is not reported: the current folder stays and the test below judges that one,
    // so a result of true does not prove that the move took place.
    fs::current_path(fs::path(folder), ec);
  }
  return SetCurrentPathToWriteAblePath();
}

bool SetCurrentPathTo(const wchar_t* folder) {
  UniToAnsi narrow(folder);
  return SetCurrentPathTo(narrow());
}

bool SetCurrentPathToFolderOf(const char* file) {
  const String folder = VxGetPath(String(file));
  return SetCurrentPathTo(folder.chars());
}
