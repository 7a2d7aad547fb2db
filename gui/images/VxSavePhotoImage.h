#pragma once
// Saving a photo's loaded image under a new name chosen in the image save
// dialog: the written file becomes the photo's image file.

class QWidget;
class VxAttributeImage;

// True when the user chose a file and it was written.
bool VxSavePhotoImage(VxAttributeImage* image, QWidget* parent = nullptr);
