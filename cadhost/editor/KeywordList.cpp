#include "cadhost/editor/KeywordList.h"

#include "cadhost/db/ObjectAccess.h"

namespace cadhost {

namespace {

std::vector<std::string> blankSeparated(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    if (end > start) words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

std::string capitals(std::string_view keyword) {
  std::string caps;
  for (const char c : keyword)
    if (c >= 'A' && c <= 'Z') caps += c;
  return caps;
}

// Full matches first, then capital letters; -1 without a match.
int find(const std::vector<std::string>& names, std::string_view input) {
  if (input.empty()) return -1;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (sameName(names[i], input)) return static_cast<int>(i);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string caps = capitals(names[i]);
    if (!caps.empty() && sameName(caps, input)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

KeywordList::KeywordList(std::string_view list) {
  bool global = false;
  for (std::string& word : blankSeparated(list)) {
    if (word == "_")
      global = true;
    else
      (global ? mGlobal : mLocal).push_back(std::move(word));
  }
  // A global part of another length names nothing certain: the local names
  // stand where a global one is missing, surplus global names are dropped.
  if (mGlobal.empty()) mGlobal = mLocal;
  mGlobal.resize(mLocal.size());
  for (std::size_t i = 0; i < mLocal.size(); ++i)
    if (mGlobal[i].empty()) mGlobal[i] = mLocal[i];
}

int KeywordList::match(std::string_view input) const {
  if (!input.empty() && input.front() == '_') return find(mGlobal, input.substr(1));
  return find(mLocal, input);
}

}  // namespace cadhost
