/*
 * Fills a combo box with the files of a réseau list and finds the file behind an entry again
 * through the pointer kept as its data.
 */
#include "gui/measure/camera/CReseauComboBox.h"

#include "core/base/TextConversion.h"
#include "core/model/VxReseauFile.h"
#include "gui/measure/camera/VxReseauTexts.h"

#include <QSignalBlocker>

namespace {

// A box without selection has index -1, which gives null.
VxReseauFile* FileOf(const QComboBox& combo, int index) {
  return index >= 0 ? static_cast<VxReseauFile*>(combo.itemData(index).value<void*>()) : nullptr;
}

}  // namespace

CReseauComboBox::CReseauComboBox(QWidget* parent) : QComboBox(parent) {}

CReseauComboBox::~CReseauComboBox() = default;

void CReseauComboBox::SetReseauList(VxReseaufileList* list) {
  if (list == nullptr) return;
  m_pList = list;
  // Filling and the first selection send no signal, so the owner has to react itself after setting
  // a list.
  const QSignalBlocker quiet(this);
  if (list->First() != nullptr) {
    clear();
    for (VxReseauFile* file = list->First(); file != nullptr; file = file->Next())
      addItem(QString::fromStdString(VxCp1252ToUtf8(VxReseauComboText(*file))), QVariant::fromValue<void*>(file));
  }
  if (count() > 0) setCurrentIndex(0);
}

VxReseauFile* CReseauComboBox::GetSelReseau() const { return FileOf(*this, currentIndex()); }

void CReseauComboBox::SelectReseau(const VxReseauFile* file) {
  if (file == nullptr) return;
  for (int i = 0; i < count(); ++i)
    if (FileOf(*this, i) == file) {
      // Selecting from code stays silent too.
      const QSignalBlocker quiet(this);
      setCurrentIndex(i);
      return;
    }
}
