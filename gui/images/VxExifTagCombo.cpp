/*
 * Fills and reads a combo box whose entries carry the tag number as item data, so selection works
 * by tag and not by label or position.
 */
#include "gui/images/VxExifTagCombo.h"

#include <QComboBox>

void FillComboBox(QComboBox* combo, const std::vector<eExifTag>& items, eExifTag selected) {
  if (combo == nullptr) return;
  for (eExifTag item : items) {
    const std::string label = GetExifText(item);
    // Entries are appended to what the box already holds; a tag without a label gets none.
    if (!label.empty()) combo->addItem(QString::fromStdString(label), static_cast<int>(item));
  }
  const int index = combo->findData(static_cast<int>(selected));
  // An empty box gets index -1, which GetSelectedExifTag reports as ExifTagNone.
  combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 0 ? 0 : -1));
}

eExifTag GetSelectedExifTag(const QComboBox* combo) {
  if (combo == nullptr || combo->currentIndex() < 0) return ExifTagNone;
  return static_cast<eExifTag>(combo->currentData().toInt());
}

void SelectExifTag(QComboBox* combo, eExifTag tag) {
  if (combo == nullptr) return;
  const int index = combo->findData(static_cast<int>(tag));
  if (index >= 0) combo->setCurrentIndex(index);
}
