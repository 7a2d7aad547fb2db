#pragma once
// The photos an overview prints: a project's photo list or its orthophoto
// list (not owned), walked from the first photo on, and the photos among
// them that have a printable image.

class VxPhoto;
class VxPhotoList;
class VxOrthoPhotoList;

class VxPrintPhotoList {
 public:
  VxPrintPhotoList() = default;
  explicit VxPrintPhotoList(const VxPhotoList* photos) : m_pPhotos(photos) {}
  explicit VxPrintPhotoList(const VxOrthoPhotoList* orthos) : m_pOrthos(orthos) {}

  bool IsSet() const { return m_pPhotos || m_pOrthos; }
  VxPhoto* First() const;
  // The printable photos: the first, the n-th (from 0; null when there is
  // none) and their number.
  VxPhoto* FirstPrintable() const;
  VxPhoto* PrintableAt(int n) const;
  int CountPrintable() const;

 private:
  const VxPhotoList* m_pPhotos = nullptr;
  const VxOrthoPhotoList* m_pOrthos = nullptr;
};

// An orthophoto with a name or a loaded image, or a digital photo whose image
// file exists.
bool HasPrintableImage(const VxPhoto* photo);
// The photo itself when it has a printable image, else the next one after it
// in its list that has; null when none follows.
VxPhoto* NextPhotoWithImage(VxPhoto* photo);
