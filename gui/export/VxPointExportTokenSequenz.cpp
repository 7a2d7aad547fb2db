/*
 * Carries a line format between its token array, the registry store and readable text. Saving
 * turns each token into a pair of code and text, and reading rebuilds the tokens from such pairs.
 * Both work on the entry named by m_Name, so the overloads without a name need it set beforehand.
 */
#include "gui/export/VxPointExportTokenSequenz.h"

#include "gui/common/VxTokenSequenceStore.h"
#include "gui/export/VxPointExportTokenTextTable.h"

#include <vector>

// The result of the read is dropped: with nothing stored the sequence is empty but keeps the name,
// so a later save goes there.
VxPointExportTokenSequenz::VxPointExportTokenSequenz(const std::string& name) { ReadFromRegistry(name); }

VxPointExportTokenSequenz::VxPointExportTokenSequenz(const VxPointExportTokenSequenz& other)
    : TVxArray(other), m_Name(other.m_Name), m_nActiv(other.m_nActiv) {}

VxPointExportTokenSequenz& VxPointExportTokenSequenz::operator=(const VxPointExportTokenSequenz& other) {
  if (this == &other) return *this;
  SetMembers(other);
  TVxArray::operator=(other);
  return *this;
}

void VxPointExportTokenSequenz::SaveToRegistry() const {
  std::vector<VxStoredToken> tokens;
  tokens.reserve(static_cast<std::size_t>(Size()));
  for (int i = 0; i < Size(); ++i) tokens.push_back({(*this)[i].GetToken(), (*this)[i].GetText()});
  VxTokenSequenceStore::Save(m_Name, tokens, m_nActiv);
}

void VxPointExportTokenSequenz::SaveToRegistry(const std::string& name) {
  m_Name = name;
  SaveToRegistry();
}

bool VxPointExportTokenSequenz::ReadFromRegistry() {
  Clear();
  std::vector<VxStoredToken> tokens;
  const bool stored = VxTokenSequenceStore::Read(m_Name, tokens, m_nActiv);
  for (const VxStoredToken& token : tokens) {
    // Literal text needs the string constructor, as the one taking a code leaves the text empty.
    if (token.code == ePtExpText)
      Add(VxPointExportToken(token.text));
    else
      Add(VxPointExportToken(static_cast<ePtExportToken>(token.code)));
  }
  return stored;
}

bool VxPointExportTokenSequenz::ReadFromRegistry(const std::string& name) {
  // The name changes even when nothing is found under it.
  m_Name = name;
  return ReadFromRegistry();
}

std::string VxPointExportTokenSequenz::GetAsText(bool removeSeparators) const {
  std::string text;
  for (int i = 0; i < Size(); ++i) {
    const VxPointExportToken& token = (*this)[i];
    if (token.GetToken() == ePtExpText) {
      text += token.GetText();
      continue;
    }
    std::string word;
    VxPointExportTokenTextTable::GetText(&word, token.GetToken());
    text += word;
  }
  // Working on the joined text also catches a "##" formed by two neighbouring tokens.
  if (removeSeparators) VxRemoveTokenSeparators(text);
  return text;
}

// Appends without clearing, so a sequence that already holds tokens keeps them in front of these
// seven.
void VxPointExportTokenSequenz::CreateSample() {
  Add(VxPointExportToken(ePtExpPtNr));
  Add(VxPointExportToken(std::string(",")));
  Add(VxPointExportToken(ePtExpXKoord));
  Add(VxPointExportToken(std::string(",")));
  Add(VxPointExportToken(ePtExpYKoord));
  Add(VxPointExportToken(std::string(",")));
  Add(VxPointExportToken(ePtExpZKoord));
}
