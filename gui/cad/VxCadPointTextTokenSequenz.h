#pragma once
// A CAD point label: tokens in label order, stored in the registry under a
// name (VxTokenSequenceStore.h), with a flag that switches labelling on.
// Names in use: "VexaPointString" (the label of transferred points),
// "VxxxStempelString" and a number (the stamp bridges), "UserStempel%04x"
// (the user's sample texts) and the full key path of a stamp element.

#include "core/base/TVxArray.h"
#include "gui/cad/VxCadPointTextToken.h"

#include <string>

class VxCadPointTextTokenSequenz : public TVxArray<VxCadPointTextToken> {
 public:
  VxCadPointTextTokenSequenz() = default;
  // Reads the sequence stored under name.
  explicit VxCadPointTextTokenSequenz(const std::string& name);
  // Takes tokens, name and the active flag.
  VxCadPointTextTokenSequenz(const VxCadPointTextTokenSequenz& other);
  // Takes tokens and the active flag; the target keeps its name, so a
  // sequence assigned from a sample keeps its own storage place.
  VxCadPointTextTokenSequenz& operator=(const VxCadPointTextTokenSequenz& other);
  ~VxCadPointTextTokenSequenz() override = default;

  // Compares the tokens alone.
  bool operator==(const VxCadPointTextTokenSequenz& other) const { return TVxArray::operator==(other); }

  const std::string& GetName() const { return m_Name; }
  void SetName(const std::string& name) { m_Name = name; }
  int GetActiv() const { return m_nActiv; }
  void SetActiv(int activ) { m_nActiv = activ; }
  // Copies the active flag only.
  void SetMembers(const VxCadPointTextTokenSequenz& other) { m_nActiv = other.m_nActiv; }

  void SaveToRegistry() const;
  void SaveToRegistry(const std::string& name);
  // Replaces the tokens with the stored ones; the flag stays when it is not
  // stored. False (no tokens) when nothing is stored under the name.
  bool ReadFromRegistry();
  bool ReadFromRegistry(const std::string& name);

  // The words and literal texts joined; without separators ("##") when
  // asked.
  std::string GetAsText(bool removeSeparators) const;
  // 2 when a token needs a second point (codes 14 to 30), else 1.
  int GetNbrPointsNeeded() const;

 private:
  std::string m_Name;
  int m_nActiv = 1;
};
