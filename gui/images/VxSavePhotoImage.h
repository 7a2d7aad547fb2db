#pragma once
// Saving a photo's loaded image under a new name chosen in the image save
// dialog: the written file becomes the photo's image file (the log says
// so), a JPEG keeps the quality of the file it was read from.

class QWidget;
class VxAttributeImage;

// True when the user chose a file and it was written.
bool VxSavePhotoImage(VxAttributeImage* image, QWidget* parent = nullptr);
