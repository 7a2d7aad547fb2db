/*
 * Converts a label's token list to and from its stored form and to readable text. The name selects
 * the storage place, so the overloads that take a name set it first and then run the plain
 * version. Loading replaces the tokens, while the active flag is passed to the store and keeps its
 * value if none is stored.
 */
#include "gui/cad/VxCadPointTextTokenSequenz.h"

#include "gui/cad/VxCadTokenTextTable.h"
#include "gui/common/VxTokenSequenceStore.h"

#include <vector>

VxCadPointTextTokenSequenz::VxCadPointTextTokenSequenz(const std::string& name) { ReadFromRegistry(name); }

VxCadPointTextTokenSequenz::VxCadPointTextTokenSequenz(const VxCadPointTextTokenSequenz& other)
    : TVxArray(other), m_Name(other.m_Name), m_nActiv(other.m_nActiv) {}

VxCadPointTextTokenSequenz& VxCadPointTextTokenSequenz::operator=(const VxCadPointTextTokenSequenz& other) {
  if (this == &other) return *this;
  // SetMembers copies the flag and the base class copies the tokens; m_Name is deliberately left
  // out, unlike in the copy constructor.
  SetMembers(other);
  TVxArray::operator=(other);
  return *this;
}

void VxCadPointTextTokenSequenz::SaveToRegistry() const {
  std::vector<VxStoredToken> tokens;
  tokens.reserve(static_cast<std::size_t>(Size()));
  for (int i = 0; i < Size(); ++i) tokens.push_back({(*this)[i].GetToken(), (*this)[i].GetText()});
  VxTokenSequenceStore::Save(m_Name, tokens, m_nActiv);
}

void VxCadPointTextTokenSequenz::SaveToRegistry(const std::string& name) {
  m_Name = name;
  SaveToRegistry();
}

bool VxCadPointTextTokenSequenz::ReadFromRegistry() {
  // Add appends, so without this the stored tokens would follow the old ones.
  Clear();
  std::vector<VxStoredToken> tokens;
  const bool stored = VxTokenSequenceStore::Read(m_Name, tokens, m_nActiv);
  for (const VxStoredToken& token : tokens) {
    // Code 0 marks a literal and is the only case where the stored text is used.
    if (token.code == ePtTokText)
      Add(VxCadPointTextToken(token.text));
    else
      Add(VxCadPointTextToken(static_cast<ePtToken>(token.code)));
  }
  return stored;
}

bool VxCadPointTextTokenSequenz::ReadFromRegistry(const std::string& name) {
  m_Name = name;
  return ReadFromRegistry();
}

std::string VxCadPointTextTokenSequenz::GetAsText(bool removeSeparators) const {
  std::string text;
  for (int i = 0; i < Size(); ++i) {
    const VxCadPointTextToken& token = (*this)[i];
    if (token.GetToken() == ePtTokText) {
      text += token.GetText();
      continue;
    }
    std::string word;
    VxCadTokenTextTable::GetText(&word, token.GetToken());
    text += word;
  }
  // Runs on the joined text, so it also removes a "##" formed by two neighbouring tokens.
  if (removeSeparators) VxRemoveTokenSeparators(text);
  return text;
}

int VxCadPointTextTokenSequenz::GetNbrPointsNeeded() const {
  for (int i = 0; i < Size(); ++i) {
    // One such token settles it: ePtTokDeltaZ is 29, within 14 to 30, so the answer is 2. An empty
    // sequence needs 1.
    if (IsPtTokSecondPoint((*this)[i].GetToken())) return 2;
  }
  return 1;
}
