/*
 * Keeps stamps and their label elements in memory and in the registry. A stamp owns its elements
 * through unique_ptr, so copying a stamp clones each element, and saving or reading one passes a
 * numbered subkey down to each element, which handles its own values and its sequence. The element
 * count stored by the stamp decides how many subkeys are read back.
 */
#include "gui/cad/VxCadPointStempel.h"

#include "gui/common/VxSettingsKey.h"
#include "gui/common/VxTokenSequenceStore.h"

#include <algorithm>

namespace {

std::string ElementKey(const std::string& stampKey, std::size_t index) {
  // For the stamp key "S" and index 0 this gives "S\Element_0". Saving and reading both build
  // their keys here, so the two stay in step.
  return stampKey + "\\Element_" + std::to_string(index);
}

}  // namespace

VxCadPointStempelElement::VxCadPointStempelElement(const VxCadPointStempelElement& other)
    : CStempelElemBase(), m_Pos(other.m_Pos), m_dTextSize(other.m_dTextSize), m_Layer(other.m_Layer) {
  // Assigned in the body rather than copy-constructed, so that the new element's sequence keeps
  // its own name.
  m_Sequenz = other.m_Sequenz;
}

VxCadPointStempelElement& VxCadPointStempelElement::operator=(const VxCadPointStempelElement& other) {
  m_Pos = other.m_Pos;
  m_dTextSize = other.m_dTextSize;
  m_Layer = other.m_Layer;
  m_Sequenz = other.m_Sequenz;
  return *this;
}

QString VxCadPointStempelElement::GetText() { return QString::fromStdString(m_Sequenz.GetAsText(false)); }

bool VxCadPointStempelElement::SaveToRegistry(const std::string& key) {
  const VxSettingsKey values(key.c_str());
  values.Write("TEXTSIZE", m_dTextSize);
  values.Write("LAYER", String(m_Layer.c_str()));
  values.Write("POS_X", m_Pos.X);
  values.Write("POS_Y", m_Pos.Y);
  values.Write("POS_Z", m_Pos.Z);
  m_Sequenz.SaveToRegistry(key);
  return true;
}

bool VxCadPointStempelElement::ReadFromRegistry(const std::string& key) {
  const VxSettingsKey values(key.c_str());
  values.Read("TEXTSIZE", m_dTextSize);
  values.ReadText("LAYER", m_Layer);
  values.Read("POS_X", m_Pos.X);
  values.Read("POS_Y", m_Pos.Y);
  values.Read("POS_Z", m_Pos.Z);
  m_Sequenz.ReadFromRegistry(key);
  return true;
}

VxCadPointStempel::VxCadPointStempel(const VxCadPointStempel& other) : m_Name(other.m_Name) {
  for (const auto& element : other.m_Elements)
    m_Elements.push_back(std::make_unique<VxCadPointStempelElement>(*element));
}

VxCadPointStempel& VxCadPointStempel::operator=(const VxCadPointStempel& other) {
  // Without this test, assigning a stamp to itself would clear the very elements it is about to
  // copy.
  if (this == &other) return *this;
  m_Name = other.m_Name;
  m_Elements.clear();
  for (const auto& element : other.m_Elements)
    m_Elements.push_back(std::make_unique<VxCadPointStempelElement>(*element));
  return *this;
}

VxCadPointStempelElement* VxCadPointStempel::AddElement(std::unique_ptr<VxCadPointStempelElement> element) {
  // Growing the vector moves only the owning pointers, not the elements. The element must not be
  // null, since copying and saving dereference each one.
  m_Elements.push_back(std::move(element));
  return m_Elements.back().get();
}

bool VxCadPointStempel::RemoveElement(const VxCadPointStempelElement* element) {
  // Compares addresses, not contents, so an element with equal values is not mistaken for this
  // one. Erasing destroys the element, and the caller's pointer is invalid afterwards.
  const auto found =
      std::find_if(m_Elements.begin(), m_Elements.end(), [element](const auto& held) { return held.get() == element; });
  if (found == m_Elements.end()) return false;
  m_Elements.erase(found);
  return true;
}

VxPoint VxCadPointStempel::GetNewElemPos() {
  // The present position is returned and the next prepared: (0,0), (1,-1) and so on to (6,-6),
  // then X 7 wraps to -6 and Y -7 to 6, giving (-6,6). The 14th call is at the origin again.
  const VxPoint position = m_NextElemPos;
  m_NextElemPos.X += 1;
  m_NextElemPos.Y -= 1;
  if (m_NextElemPos.X > 6) m_NextElemPos.X = -6;
  if (m_NextElemPos.Y < -6) m_NextElemPos.Y = 6;
  return position;
}

bool VxCadPointStempel::SaveToRegistry(const std::string& key) {
  const VxSettingsKey values(key.c_str());
  values.Write("Name", String(m_Name.c_str()));
  // Reading stops at this count, so element keys with higher numbers from an earlier, larger save
  // are ignored.
  values.Write("Size", static_cast<int>(m_Elements.size()));
  for (std::size_t i = 0; i < m_Elements.size(); ++i) m_Elements[i]->SaveToRegistry(ElementKey(key, i));
  return true;
}

bool VxCadPointStempel::ReadFromRegistry(const std::string& key) {
  const VxSettingsKey values(key.c_str());
  values.ReadText("Name", m_Name);
  m_Elements.clear();
  m_NextElemPos = VxPoint();
  // Preset to -1 to tell a missing "Size" from a stored 0.
  int size = -1;
  values.Read("Size", size);
  if (size < 0) return true;  // no "Size": no elements
  // Limits the stored number before it drives the loop.
  size = VxClampStoredCount(size);
  for (int i = 0; i < size; ++i) {
    // A fresh element for each key, so a missing value falls back to the defaults, such as height
    // 0 and layer "0".
    auto element = std::make_unique<VxCadPointStempelElement>();
    element->ReadFromRegistry(ElementKey(key, static_cast<std::size_t>(i)));
    m_Elements.push_back(std::move(element));
  }
  return true;
}
