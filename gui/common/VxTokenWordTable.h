#pragma once
// One vocabulary of token words (the point line tokens, the CAD label
// tokens): per code from 1 a word and a description from the module's
// texts (a language pack may rename the words; stored sequences keep
// codes), and the separator "##" with its description. A word is one word:
// blanks in the module's text become "_", points go.

#include "mfcutil/resources/VxResourceModule.h"

#include <string>
#include <vector>

// The German texts of one code, with their numbers in the module.
struct VxTokenWordTexts {
  unsigned textId;
  const char* text;
  unsigned descriptionId;
  const char* description;
};

class VxTokenWordTable {
 public:
  // texts[i] belongs to code i + 1; the texts are read from the module now.
  VxTokenWordTable(const VxTokenWordTexts* texts, int count, unsigned separatorDescriptionId);

  int LastCode() const { return static_cast<int>(m_Texts.size()) - 1; }
  // The code whose word is the longest prefix of text (case-sensitive; of
  // two equally long words the lower code); 0 and a length of 0 when none.
  int GetToken(const std::string& text, int* matchedLength) const;
  // "" outside 1 to LastCode.
  const std::string& Text(int code) const;
  const std::string& Description(int code) const;
  const std::string& Separator() const { return m_Separator; }
  const std::string& SeparatorDescription() const { return m_SeparatorDescription; }
  // Each word of the codes first to last followed by " ".
  std::string WordList(int first, int last) const;

  // The module's strings of a vocabulary, for the module's text list.
  static void AddStrings(const VxTokenWordTexts* texts, int count, std::vector<VxResourceString>& strings);

 private:
  std::vector<std::string> m_Texts;  // slot 0 stays empty
  std::vector<std::string> m_Descriptions;
  std::string m_Separator = "##";
  std::string m_SeparatorDescription;
};
