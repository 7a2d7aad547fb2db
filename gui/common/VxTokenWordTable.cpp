#include "gui/common/VxTokenWordTable.h"

#include "gui/common/VxGUIModule.h"

namespace {

std::string OneWord(const std::string& text) {
  std::string word;
  for (char c : text) {
    if (c == '.') continue;
    word += c == ' ' ? '_' : c;
  }
  return word;
}

std::string ModuleText(unsigned id) { return VxGUIModule().String(id).toStdString(); }

const std::string& Empty() {
  static const std::string empty;
  return empty;
}

}  // namespace

VxTokenWordTable::VxTokenWordTable(const VxTokenWordTexts* texts, int count, unsigned separatorDescriptionId)
    : m_Texts(static_cast<std::size_t>(count) + 1), m_Descriptions(static_cast<std::size_t>(count) + 1) {
  m_SeparatorDescription = ModuleText(separatorDescriptionId);
  for (int code = 1; code <= count; ++code) {
    m_Texts[code] = OneWord(ModuleText(texts[code - 1].textId));
    m_Descriptions[code] = ModuleText(texts[code - 1].descriptionId);
  }
}

int VxTokenWordTable::GetToken(const std::string& text, int* matchedLength) const {
  int best = 0;
  std::size_t bestLength = 0;
  for (int code = 1; code <= LastCode(); ++code) {
    const std::string& word = m_Texts[code];
    if (word.empty() || word.size() <= bestLength) continue;
    if (text.compare(0, word.size(), word) == 0) {
      best = code;
      bestLength = word.size();
    }
  }
  if (matchedLength) *matchedLength = static_cast<int>(bestLength);
  return best;
}

const std::string& VxTokenWordTable::Text(int code) const {
  return code >= 1 && code <= LastCode() ? m_Texts[code] : Empty();
}

const std::string& VxTokenWordTable::Description(int code) const {
  return code >= 1 && code <= LastCode() ? m_Descriptions[code] : Empty();
}

std::string VxTokenWordTable::WordList(int first, int last) const {
  std::string list;
  for (int code = first; code <= last; ++code) list += Text(code) + " ";
  return list;
}

void VxTokenWordTable::AddStrings(const VxTokenWordTexts* texts, int count, std::vector<VxResourceString>& strings) {
  for (int i = 0; i < count; ++i) {
    strings.push_back({texts[i].textId, texts[i].text, VxTextStyle::Plain});
    strings.push_back({texts[i].descriptionId, texts[i].description, VxTextStyle::Plain});
  }
}
