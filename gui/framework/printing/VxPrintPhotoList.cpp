/*
 * Walks a chain of photos by Next and passes over those without a printable image. PrintableAt and
 * CountPrintable both start again at the head, so each call costs a walk, and an index is valid
 * from 0 to CountPrintable() - 1.
 */
#include "gui/framework/printing/VxPrintPhotoList.h"

#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "imaging/attributes/VxAttributeImage.h"

bool HasPrintableImage(const VxPhoto* photo) {
  if (!photo) return false;
  if (photo->IsOrthoPhoto()) return photo->GetName().length() > 0 || VxAttributeImage::Find(photo) != nullptr;
  return photo->GetPhototype() == Digital && photo->ExistFile();
}

VxPhoto* NextPhotoWithImage(VxPhoto* photo) {
  while (photo && !HasPrintableImage(photo)) photo = photo->Next();
  return photo;
}

VxPhoto* VxPrintPhotoList::First() const {
  if (m_pPhotos) return m_pPhotos->First();
  if (m_pOrthos) return m_pOrthos->First();
  return nullptr;
}

VxPhoto* VxPrintPhotoList::FirstPrintable() const { return NextPhotoWithImage(First()); }

VxPhoto* VxPrintPhotoList::PrintableAt(int n) const {
  if (n < 0) return nullptr;
  VxPhoto* photo = FirstPrintable();
  // The step to Next comes first because NextPhotoWithImage returns a printable photo unchanged.
  for (; photo && n > 0; --n) photo = NextPhotoWithImage(photo->Next());
  return photo;
}

int VxPrintPhotoList::CountPrintable() const {
  int n = 0;
  for (VxPhoto* photo = FirstPrintable(); photo; photo = NextPhotoWithImage(photo->Next())) ++n;
  return n;
}
