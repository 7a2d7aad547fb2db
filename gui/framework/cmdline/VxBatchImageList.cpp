/*
 * Expands the image arguments of a batch run into one flat list of file names in the order of the
 * arguments. VxExpandImageArguments sends each value to the pattern search, to the list-file
 * reader or straight into the result. Problems do not stop the expansion, so the caller has to
 * look at `skipped` and `reports` afterwards.
 */
#include "gui/framework/cmdline/VxBatchImageList.h"

#include <glob.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

constexpr size_t kMaxListLine = 1000;

bool IsListFile(const std::string& value) {
  std::string ext = std::filesystem::path(value).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".txt";
}

void AddMatches(const std::string& pattern, VxBatchImageList& list) {
  glob_t found{};
  const int result = glob(pattern.c_str(), GLOB_NOSORT, nullptr, &found);
  std::vector<std::string> names;
  // Copied before globfree, which releases the strings gl_pathv points to.
  if (result == 0) names.assign(found.gl_pathv, found.gl_pathv + found.gl_pathc);
  globfree(&found);
  if (names.empty()) {
    list.reports.push_back("No image file matches " + pattern);
    list.skipped = true;
    return;
  }
  std::sort(names.begin(), names.end());  // bytes, whatever the locale's collation
  list.files.insert(list.files.end(), names.begin(), names.end());
}

std::string ResolveListLine(const std::string& line, const std::filesystem::path& listFolder) {
  const std::filesystem::path path(line);
  std::error_code error;
  if (path.is_absolute() || std::filesystem::exists(path, error)) return line;
  const std::filesystem::path beside = listFolder / path;
  if (std::filesystem::exists(beside, error)) return beside.string();
  return line;  // reported as not readable when it is added
}

void AddListFile(const std::string& name, VxBatchImageList& list) {
  std::ifstream file(name, std::ios::binary);
  if (!file) {
    // Saved first, because building the report may change errno.
    const int error = errno;
    list.reports.push_back(name + "\n" + std::strerror(error != 0 ? error : ENOENT));
    list.skipped = true;
    return;
  }
  const std::filesystem::path folder = std::filesystem::path(name).parent_path();
  std::string line;
  // Blank and overlong lines are counted too, so the number in a report is the one an editor
  // shows.
  for (int number = 1; std::getline(file, line); ++number) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (line.size() > kMaxListLine) {
      list.reports.push_back(name + ", line " + std::to_string(number) + ": longer than 1000 characters, skipped");
      list.skipped = true;
      continue;
    }
    list.files.push_back(ResolveListLine(line, folder));
  }
}

}  // namespace

VxBatchImageList VxExpandImageArguments(const std::vector<std::string>& values) {
  VxBatchImageList list;
  for (const std::string& value : values) {
    // Tested before the ending: the matches of "*.txt" are added as images and not read as lists.
    if (value.find_first_of("*?") != std::string::npos)
      AddMatches(value, list);
    else if (IsListFile(value))
      AddListFile(value, list);
    else
      list.files.push_back(value);
  }
  return list;
}
