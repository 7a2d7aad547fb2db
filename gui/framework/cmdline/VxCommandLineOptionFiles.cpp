/*
 * Turns option files into further command-line words for the same CVexaCommandLineInfo object that
 * names them. VxReadOptionFiles walks the object's file list, ReadOne feeds in a file line by
 * line, and VxSplitOptionLine cuts a line into words and marks the quoted ones. Unopened and
 * repeated files go into the object's reports and do not stop the remaining ones.
 */
#include "gui/framework/cmdline/VxCommandLineOptionFiles.h"

#include "gui/framework/cmdline/CVexaCommandLineInfo.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

std::vector<VxOptionWord> VxSplitOptionLine(const std::string& line) {
  std::vector<VxOptionWord> words;
  size_t i = 0;
  auto isBlank = [&](size_t at) { return line[at] == ' ' || line[at] == '\t' || line[at] == '\r' || line[at] == '\n'; };
  while (i < line.size()) {
    if (isBlank(i)) {
      ++i;
      continue;
    }
    VxOptionWord word;
    if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      // Without a closing quote the word runs to the end of the line. An empty pair of quotes
      // still yields a word, with empty text.
      const size_t end = close == std::string::npos ? line.size() : close;
      word.text = line.substr(i + 1, end - i - 1);
      word.quoted = true;
      i = close == std::string::npos ? line.size() : close + 1;
    } else {
      // A quote ends a bare word too: ab"c d" gives ab and then the quoted value c d.
      const size_t start = i;
      while (i < line.size() && !isBlank(i) && line[i] != '"') ++i;
      word.text = line.substr(start, i - start);
    }
    words.push_back(std::move(word));
  }
  return words;
}

namespace {

std::string CanonicalName(const std::string& name) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(name, error);
  return error ? name : canonical.string();
}

void ReadOne(CVexaCommandLineInfo& info, std::ifstream& file) {
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<VxOptionWord> words = VxSplitOptionLine(line);
    for (size_t w = 0; w < words.size(); ++w) {
      // This is counted per line: in "-cpu 4" it is false for -cpu and true for 4.
      const bool last = w + 1 == words.size();
      if (words[w].quoted)
        info.ParseValueWord(words[w].text, last);
      else
        info.ParseWord(words[w].text, last);
    }
  }
}

}  // namespace

void VxReadOptionFiles(CVexaCommandLineInfo& info) {
  std::set<std::string> read;
  // The list grows while it is read: index, not iterator.
  for (size_t i = 0; i < info.m_CommandFiles.size(); ++i) {
    const std::string name = info.m_CommandFiles[i];
    std::ifstream file(name);
    if (!file) {
      // Saved before the string building below can change errno; zero is reported as ENOENT.
      const int error = errno;
      info.m_Reports.push_back({true, name + "\n" + std::strerror(error != 0 ? error : ENOENT)});
      info.m_nInputStatus = 3;
      continue;
    }
    if (!read.insert(CanonicalName(name)).second) {
      info.m_Reports.push_back({false, "Option file " + name + " was read already; skipped"});
      continue;
    }
    ReadOne(info, file);
  }
}
