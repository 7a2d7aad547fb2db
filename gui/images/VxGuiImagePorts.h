#pragma once
// Fills the interfaces of the image library's photo attributes with the
// GUI: the page dialog, the wait cursor, the GUI thread (the calling one)
// and the texts of this library's language pack; registers the photo
// services of image matching. Called once at start-up,
// on the GUI thread, after the QApplication exists.

#include "imaging/attributes/VxPhotoImagePorts.h"

// The page dialog as the page chooser (0 when the user cancels).
class VxDialogPageChooser : public VxPageChooser {
 public:
  int ChoosePage(const VxPhoto& photo, const std::vector<VexaGmImageInfo>& pages) override;
};

void VxInstallGuiImagePorts();
