/*
 * Asks for a file name and has the photo's image written there. Each failed or cancelled step
 * returns false before the next, so the log entry appears only after a successful write.
 */
#include "gui/images/VxSavePhotoImage.h"

#include "core/base/VxLogger.h"
#include "core/model/VxPhoto.h"
#include "gui/images/CImageFileDialog.h"
#include "imaging/attributes/VxAttributeImage.h"

bool VxSavePhotoImage(VxAttributeImage* image, QWidget* parent) {
  // A null image and a parent that is no photo both end as null here, so one test covers them.
  const auto* photo = image != nullptr ? dynamic_cast<const VxPhoto*>(image->GetParent()) : nullptr;
  if (photo == nullptr || image->GetImage() == nullptr) return false;
  CImageFileDialog dialog(0, "", QString::fromUtf8(VxPhotoFilePath(*photo).c_str()), parent);
  if (dialog.DoModal() != QDialog::Accepted) return false;
  const std::string path = dialog.GetSaveFileName().toStdString();
  if (!image->SaveImageAs(path)) return false;
  // The project's photo now names the new file: the user is told where.
  VxApplicationLogger::Log(3, "Bild %u verwendet jetzt die Bilddatei %s", photo->GetId(), path.c_str());
  return true;
}
