#pragma once
// All stamps of the user, the selected one and the switch that turns stamp
// labelling on, kept in the registry below "…\VEXAMETRIC 10 Lumo\
// PointStampDataBase" ("Active", "Size", "Current", and per stamp the key
// "Stamp_<i>", see VxCadPointStempel.h). Edits change memory only until
// SaveToRegistry; UndoChanges reads the store again. A user without stored
// stamps gets the two sample stamps, and nothing is written for them until
// a save.
//
// Stamps live at fixed addresses: GetCurrentStempel stays valid while other
// stamps are added or deleted.

#include "gui/cad/VxCadPointStempel.h"

#include <memory>
#include <string>
#include <vector>

class QComboBox;

class VxCadPointStempelDatabase {
 public:
  using Stamps = std::vector<std::unique_ptr<VxCadPointStempel>>;

  // Reads the store; without stamps there, the sample stamps.
  VxCadPointStempelDatabase();
  VxCadPointStempelDatabase(const VxCadPointStempelDatabase& other);
  VxCadPointStempelDatabase& operator=(const VxCadPointStempelDatabase& other);
  virtual ~VxCadPointStempelDatabase() = default;

  // The key of the database below HKEY_CURRENT_USER.
  static std::string Key();

  // Both return true. Reading appends the stored stamps; a missing "Active"
  // or "Current" keeps the field.
  bool ReadFromRegistry();
  bool SaveToRegistry();
  // "Vexa 1" ([PtNr]) and "Vexa 2" ([PtNr], and [PtNr "##" WieBKS] one unit
  // below); selects the first.
  void CreateSampleStamps();

  // The selected stamp; null when current lies outside the stamps.
  VxCadPointStempel* GetCurrentStempel();
  int GetCurrent() const { return m_nCurrent; }
  void SetSelStempel(int index) { m_nCurrent = index; }
  const Stamps& GetStempelObjects() const { return m_Stamps; }
  int IsActive() const { return m_nActive; }
  void SetActive(int active) { m_nActive = active; }
  // The number of stamps the last ReadFromRegistry found.
  int GetStampsRead() const { return m_nStampsRead; }

  // Shows the stamp names and selects the current one; without stamps the
  // combo box stays as it is.
  void FillComboBox(QComboBox& combo) const;

  // A stamp with one element (the literal text at the origin), selected.
  VxCadPointStempel* AddNewStempel(const std::string& name, const std::string& text);
  // An element with the literal text at the selected stamp's next element
  // position; null (nothing added) without a selected stamp.
  VxCadPointStempelElement* AddNewStempelElem(const std::string& text);
  // Deletes the selected stamp and selects the one before it (none after
  // the first).
  void DeleteCurrentStempel();
  // Deletes that very element from the selected stamp.
  void DeleteStempelElem(const VxCadPointStempelElement* element);
  // Forgets every edit: reads the store again.
  void UndoChanges();

 private:
  int m_nActive = 0;
  int m_nStampsRead = 0;
  Stamps m_Stamps;
  int m_nCurrent = -1;
};
