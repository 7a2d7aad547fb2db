#pragma once
// A prompt's keyword list as acedInitGet takes it: "Oben Unten _ Top
// Bottom" has the local names Oben, Unten and the global names Top, Bottom;
// without "_" the local names are the global ones too.
//
// Input matches a keyword without case, in full or by its capital letters
// ("Einzellinien" by "e", "LInie" by "li"); input starting with "_" matches
// a global name. Full matches win over capital letters; among equals the
// first keyword. The keyword handed back is the global name.

#include <string>
#include <string_view>
#include <vector>

namespace cadhost {

class KeywordList {
 public:
  KeywordList() = default;
  explicit KeywordList(std::string_view list);

  bool empty() const noexcept { return mLocal.empty(); }
  int size() const noexcept { return static_cast<int>(mLocal.size()); }
  // The index of the keyword the input names, or -1.
  int match(std::string_view input) const;
  // The global name of keyword index.
  const std::string& global(int index) const { return mGlobal[index]; }

 private:
  std::vector<std::string> mLocal;
  std::vector<std::string> mGlobal;
};

}  // namespace cadhost
