/*
 * Keeps a combo box in step with a plane list it observes. SetSipList stores the list, attaches
 * the observer and fills the entries; later list events arrive in Notify, which refills them and
 * restores the choice. The chosen plane is held as text alone, so its number is parsed back from
 * the entry when asked for.
 */
#include "gui/rectify/CSipListComboBox.h"

#include "core/geometry/VxPlane.h"
#include "gui/rectify/VxRectifyListColumns.h"

#include <QLineEdit>

CSipListComboBox::CSipListComboBox(QWidget* parent) : QComboBox(parent) {}

CSipListComboBox::~CSipListComboBox() { RemoveFromNotifyParent(); }

void CSipListComboBox::SetSipList(VxPlaneList* list) {
  m_pList = list;
  ChangeNotifyParent(list);
  BuildComboBox();
}

void CSipListComboBox::BuildComboBox() {
  clear();
  if (m_pList == nullptr) return;
  for (const VxPlane* plane = m_pList->First(); plane != nullptr; plane = plane->Next())
    addItem(QString::fromStdString(VxSipComboText(*plane)));
}

void CSipListComboBox::SelectSipPlane(unsigned id) {
  const VxPlane* plane = m_pList != nullptr ? m_pList->Find(id) : nullptr;
  if (plane == nullptr) return;
  // The whole "%d - %s" text: plane 1 must not choose "12 - …".
  const int entry =
      findText(QString::fromStdString(VxSipComboText(*plane)), Qt::MatchStartsWith | Qt::MatchCaseSensitive);
  if (entry >= 0) setCurrentIndex(entry);
}

void CSipListComboBox::SelectFirst() {
  if (m_pList != nullptr && m_pList->First() != nullptr) SelectSipPlane(m_pList->First()->GetId());
}

// An editable box can hold typed text with no entry selected, hence the fallback to the edit line.
// A text such as "12 - Wall" gives 12.
unsigned CSipListComboBox::GetSelId() const {
  QString text = currentIndex() >= 0 ? currentText() : lineEdit() != nullptr ? lineEdit()->text() : QString();
  return static_cast<unsigned>(VxLeadingInt(text.toUtf8().constData()));
}

VxPlane* CSipListComboBox::GetSelPlane() const {
  if (m_pList == nullptr) return nullptr;
  const unsigned id = GetSelId();
  return id != 0 ? m_pList->Find(id) : nullptr;
}

void CSipListComboBox::Notify(VxNotifyEvent* event) {
  // The pointer must be cleared before the rebuild below, which would otherwise walk a destroyed
  // list; with null it just empties the box.
  if (event->GetKind() == eVxNotifyDestroyed) {
    m_pList = nullptr;
    RemoveFromNotifyParent();
  }
  // Read before the rebuild, because clear() drops the selection.
  const unsigned chosen = GetSelId();
  BuildComboBox();
  SelectSipPlane(chosen);
}
