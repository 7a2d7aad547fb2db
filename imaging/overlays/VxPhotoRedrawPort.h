#pragma once
// Repainting the windows of a photo from code that has no windows (the
// overlay attributes of this library). The GUI installs its redraw when it
// loads (RedrawPhotoImageView: the photo's window, the magnifier, a
// panorama's window); without a GUI nothing happens. GUI thread only.

class VxPhoto;

// Nothing for a null photo.
void VxRequestPhotoRedraw(VxPhoto* photo);
void VxSetPhotoRedraw(void (*redraw)(VxPhoto* photo));
