#pragma once
// What the photo's "gui" attribute knows of the image window that shows the
// photo. The image view implements it (and answers nothing once the window
// is gone); the attribute owns it.

class VxPhoto;
class VxProject;

class VxPhotoViewLink {
 public:
  virtual ~VxPhotoViewLink();
  // The project of the window's document; null when none.
  virtual VxProject* GetProject() const = 0;
  // Destroys the window that shows the photo.
  virtual void CloseView() = 0;
  // Rebuilds and redraws the display image; false without a window.
  virtual bool RegenImageView() = 0;
  // Moves the window to the photo's stored position.
  virtual void SetWindowPosition() = 0;
  // Makes the window the magnifier's parent and gives it the focus.
  virtual bool SetAsMagnifierParent(VxPhoto* photo) = 0;
  // Brings the window to the top and flashes its caption once.
  virtual bool FlashWindow() = 0;
  // Tells the magnifier that the photo or its image is about to go.
  virtual void PhotoWillBeDeleted(VxPhoto* photo) = 0;
  // The window's image processing dialog closes: the window forgets it.
  virtual void ForgetProcessingDialog() {}
};
