#pragma once
// A point line format: tokens in line order, stored in the registry under a
// name (VxTokenSequenceStore.h). The export wizard keeps its format under
// "CooExportFormat".

#include "core/base/TVxArray.h"
#include "gui/export/VxPointExportToken.h"

#include <string>

class VxPointExportTokenSequenz : public TVxArray<VxPointExportToken> {
 public:
  VxPointExportTokenSequenz() = default;
  // Reads the sequence stored under name.
  explicit VxPointExportTokenSequenz(const std::string& name);
  // Takes tokens, name and Activ.
  VxPointExportTokenSequenz(const VxPointExportTokenSequenz& other);
  // Takes tokens and Activ; the target keeps its name (its storage place).
  VxPointExportTokenSequenz& operator=(const VxPointExportTokenSequenz& other);
  ~VxPointExportTokenSequenz() override = default;

  // Compares the tokens alone.
  bool operator==(const VxPointExportTokenSequenz& other) const { return TVxArray::operator==(other); }

  const std::string& GetName() const { return m_Name; }
  void SetName(const std::string& name) { m_Name = name; }
  int GetActiv() const { return m_nActiv; }
  void SetActiv(int activ) { m_nActiv = activ; }
  // Copies Activ only.
  void SetMembers(const VxPointExportTokenSequenz& other) { m_nActiv = other.m_nActiv; }

  void SaveToRegistry() const;
  void SaveToRegistry(const std::string& name);
  // Replaces the tokens with the stored ones; Activ stays when it is not
  // stored. False (no tokens) when nothing is stored under the name.
  bool ReadFromRegistry();
  bool ReadFromRegistry(const std::string& name);

  // The words and literal texts joined; without separators ("##") when
  // asked.
  std::string GetAsText(bool removeSeparators) const;
  // PtNr "," XKoord "," YKoord "," ZKoord.
  void CreateSample();

 private:
  std::string m_Name;
  int m_nActiv = 1;
};
