/*
 * Builds one list of failure texts in a fixed order: marked transcript lines, script faults, then
 * leftover tokens; an empty list means that none was found.
 */
#include "cadhost/editor/RunFailures.h"

#include <algorithm>

#include "cadhost/editor/Editor.h"

namespace cadhost {

std::vector<std::string> takeRunFailures(Editor& editor, std::string_view text, bool leaksFail) {
  std::vector<std::string> found;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    // The mark must open the line; the same text further in does not count.
    if (line.starts_with("[EXCEPTION] ") || line.starts_with("[OPEN] ") || (leaksFail && line.starts_with("[LEAK] ")))
      found.emplace_back(line);
    start = end + 1;
  }
  for (std::string& fault : editor.takeScriptFaults()) found.push_back("[SCRIPT] " + fault);
  for (const std::string& token : editor.takeUnusedTokens()) found.push_back("token left over: \"" + token + "\"");
  return found;
}

}  // namespace cadhost
