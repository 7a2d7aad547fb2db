#pragma once
// Redrawing the windows that show a photo after its draw items changed.
//
// A photo window's link (the "gui" attribute) that can repaint without
// rebuilding its display image implements VxRepaintableView; the others are
// rebuilt (RegenImageView).

class VxPhoto;

class VxRepaintableView {
 public:
  virtual ~VxRepaintableView();
  // Schedules a repaint of the whole window without erasing it.
  virtual void InvalidateView() = 0;
};

// Repaints the photo's image window and the magnifier, and the window of a
// panorama of the measuring object's project that contains the photo.
// Nothing for a null photo; exceptions are caught and dropped.
void RedrawPhotoImageView(VxPhoto* photo);
