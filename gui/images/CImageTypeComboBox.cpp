/*
 * Offers readable image formats by description and maps the selected entry back to its type
 * through the read-format position kept as item data.
 */
#include "gui/images/CImageTypeComboBox.h"

#include "imaging/VexaGmImage.h"

CImageTypeComboBox::CImageTypeComboBox(QWidget* parent) : QComboBox(parent) {}

CImageTypeComboBox::~CImageTypeComboBox() = default;

void CImageTypeComboBox::FillComboBox(const std::vector<VexaGmImageType>& types) {
  for (const VexaGmImageType type : types)
    if (const VexaGmImageFormat* format = VexaGmImage::GetFormat(type))
      addItem(QString::fromStdString(format->description), format->index);
  // An empty box has no selection, which GetSelectedImageFormat reports as GmTypeOther.
  setCurrentIndex(count() > 0 ? 0 : -1);
}

VexaGmImageType CImageTypeComboBox::GetSelectedImageFormat() const {
  if (currentIndex() < 0) return GmTypeOther;
  bool ok = false;
  const int index = currentData().toInt(&ok);
  const VexaGmImageFormat* format = ok ? VexaGmImage::GetReadFormatByIndex(index) : nullptr;
  return format != nullptr ? format->type : GmTypeOther;
}

void CImageTypeComboBox::SelectImageFormat(VexaGmImageType type) {
  const VexaGmImageFormat* format = VexaGmImage::GetFormat(type);
  if (format == nullptr) return;
  // A prefix match that ignores case; without a match findText gives -1 and the selection stays.
  const int found = findText(QString::fromStdString(format->description), Qt::MatchStartsWith);
  if (found >= 0) setCurrentIndex(found);
}
