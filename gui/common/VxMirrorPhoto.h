#pragma once
// Mirrors the loaded image of an orthophoto and keeps the orthophoto's
// mirror flags in step (bit value 1 vertical, 2 horizontal). Nothing is done
// for another kind of photo or while the image is not loaded.

class VxPhoto;

class VxMirrorPhoto {
 public:
  explicit VxMirrorPhoto(VxPhoto* photo) : m_pPhoto(photo) {}
  // True when the image was mirrored.
  bool Vertical();
  bool Horizontal();

 private:
  bool Mirror(bool vertical);
  VxPhoto* m_pPhoto;
};
