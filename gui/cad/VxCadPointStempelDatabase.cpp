/*
 * Keeps the user's stamps as an owned list with an index for the selected one, and moves both
 * between memory and the registry. Construction and UndoChanges take the same path: read the
 * store, then fall back to the sample stamps when the list is still empty. AddNewStempelElem and
 * the two delete methods work on the stamp that GetCurrentStempel finds, so an index outside the
 * list makes them do nothing.
 */
#include "gui/cad/VxCadPointStempelDatabase.h"

#include "gui/common/VxSettingsKey.h"
#include "gui/common/VxTokenSequenceStore.h"

#include <QComboBox>

namespace {

// Index 2 gives the subkey "Stamp_2". Reading and saving both build the name here, so a stamp's
// place in the list is also its storage place.
std::string StampKey(std::size_t index) {
  return VxCadPointStempelDatabase::Key() + "\\Stamp_" + std::to_string(index);
}

std::unique_ptr<VxCadPointStempelElement> Element(std::initializer_list<VxCadPointTextToken> tokens, double y = 0) {
  auto element = std::make_unique<VxCadPointStempelElement>();
  for (const VxCadPointTextToken& token : tokens) element->GetSequenz().Add(token);
  element->SetPos(VxPoint(0, 0, y, 0));
  return element;
}

// Clones each stamp, so the two databases own separate objects. The target is emptied first, so
// both arguments must be different lists; operator= ensures this with its self-assignment test.
void CopyStamps(const VxCadPointStempelDatabase::Stamps& from, VxCadPointStempelDatabase::Stamps& to) {
  to.clear();
  for (const auto& stamp : from) to.push_back(std::make_unique<VxCadPointStempel>(*stamp));
}

}  // namespace

VxCadPointStempelDatabase::VxCadPointStempelDatabase() {
  ReadFromRegistry();
  if (m_Stamps.empty()) CreateSampleStamps();
}

VxCadPointStempelDatabase::VxCadPointStempelDatabase(const VxCadPointStempelDatabase& other)
    : m_nActive(other.m_nActive), m_nStampsRead(other.m_nStampsRead), m_nCurrent(other.m_nCurrent) {
  CopyStamps(other.m_Stamps, m_Stamps);
}

VxCadPointStempelDatabase& VxCadPointStempelDatabase::operator=(const VxCadPointStempelDatabase& other) {
  if (this == &other) return *this;
  m_nActive = other.m_nActive;
  m_nStampsRead = other.m_nStampsRead;
  m_nCurrent = other.m_nCurrent;
  CopyStamps(other.m_Stamps, m_Stamps);
  return *this;
}

std::string VxCadPointStempelDatabase::Key() { return std::string(kVexaUserKey) + "\\PointStampDataBase"; }

bool VxCadPointStempelDatabase::ReadFromRegistry() {
  const std::string key = Key();
  const VxSettingsKey values(key.c_str());
  values.Read("Active", m_nActive);
  values.Read("Current", m_nCurrent);
  int size = 0;
  values.Read("Size", size);
  // The count comes from the registry and is clamped before it controls the loop.
  size = VxClampStoredCount(size);
  for (int i = 0; i < size; ++i) {
    auto stamp = std::make_unique<VxCadPointStempel>();
    stamp->ReadFromRegistry(StampKey(static_cast<std::size_t>(i)));
    m_Stamps.push_back(std::move(stamp));
  }
  m_nStampsRead = static_cast<int>(m_Stamps.size());
  return true;
}

bool VxCadPointStempelDatabase::SaveToRegistry() {
  const std::string key = Key();
  const VxSettingsKey values(key.c_str());
  values.Write("Active", m_nActive);
  // The size limits the next read: after a save with 2 stamps only "Stamp_0" and "Stamp_1" are
  // read, whatever higher keys exist.
  values.Write("Size", static_cast<int>(m_Stamps.size()));
  values.Write("Current", m_nCurrent);
  for (std::size_t i = 0; i < m_Stamps.size(); ++i) m_Stamps[i]->SaveToRegistry(StampKey(i));
  return true;
}

void VxCadPointStempelDatabase::CreateSampleStamps() {
  auto first = std::make_unique<VxCadPointStempel>("Vexa 1");
  first->AddElement(Element({VxCadPointTextToken(ePtTokPtNr)}));
  auto second = std::make_unique<VxCadPointStempel>("Vexa 2");
  second->AddElement(Element({VxCadPointTextToken(ePtTokPtNr)}));
  // For point 12 VxCadPointTextFormater turns this element into "12" alone: the "##" is stripped,
  // and ePtTokWieBKS sets the alignment flag without printing.
  second->AddElement(Element(
      {VxCadPointTextToken(ePtTokPtNr), VxCadPointTextToken(std::string("##")), VxCadPointTextToken(ePtTokWieBKS)},
      -1));
  m_Stamps.push_back(std::move(first));
  m_Stamps.push_back(std::move(second));
  m_nCurrent = 0;
}

VxCadPointStempel* VxCadPointStempelDatabase::GetCurrentStempel() {
  // The range test comes before the cast, because -1 as std::size_t would be a huge index.
  if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_Stamps.size())) return nullptr;
  return m_Stamps[static_cast<std::size_t>(m_nCurrent)].get();
}

void VxCadPointStempelDatabase::FillComboBox(QComboBox& combo) const {
  if (m_Stamps.empty()) return;
  combo.clear();
  for (const auto& stamp : m_Stamps) combo.addItem(QString::fromStdString(stamp->GetName()));
  // Qt selects the first item added to an empty combo box, so having no selection needs an
  // explicit -1.
  combo.setCurrentIndex(m_nCurrent >= 0 && m_nCurrent < static_cast<int>(m_Stamps.size()) ? m_nCurrent : -1);
}

VxCadPointStempel* VxCadPointStempelDatabase::AddNewStempel(const std::string& name, const std::string& text) {
  auto stamp = std::make_unique<VxCadPointStempel>(name);
  stamp->AddElement(Element({VxCadPointTextToken(text)}));
  m_Stamps.push_back(std::move(stamp));
  m_nCurrent = static_cast<int>(m_Stamps.size()) - 1;
  return m_Stamps.back().get();
}

VxCadPointStempelElement* VxCadPointStempelDatabase::AddNewStempelElem(const std::string& text) {
  VxCadPointStempel* stamp = GetCurrentStempel();
  if (!stamp) return nullptr;
  auto element = Element({VxCadPointTextToken(text)});
  // Replaces the origin set by Element. The position is requested before the element joins the
  // stamp, so the new element cannot influence it.
  element->SetPos(stamp->GetNewElemPos());
  return stamp->AddElement(std::move(element));
}

void VxCadPointStempelDatabase::DeleteCurrentStempel() {
  if (!GetCurrentStempel()) return;
  m_Stamps.erase(m_Stamps.begin() + m_nCurrent);
  // With three stamps, deleting index 2 selects 1. Deleting index 0 gives -1, so no stamp is
  // selected although two remain.
  m_nCurrent = m_Stamps.empty() ? -1 : m_nCurrent - 1;
}

void VxCadPointStempelDatabase::DeleteStempelElem(const VxCadPointStempelElement* element) {
  if (VxCadPointStempel* stamp = GetCurrentStempel()) stamp->RemoveElement(element);
}

void VxCadPointStempelDatabase::UndoChanges() {
  // Everything is reset before the read, because ReadFromRegistry appends stamps and leaves fields
  // alone whose values are not stored.
  m_Stamps.clear();
  m_nActive = 0;
  m_nCurrent = -1;
  ReadFromRegistry();
  if (m_Stamps.empty()) CreateSampleStamps();
}
