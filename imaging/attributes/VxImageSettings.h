#pragma once
// The process-wide settings the photo attributes read (the framework fills
// them from the registry's "Settings"): which page of a Photo CD or of a
// multi-page file to show without asking (0: ask), and which EXIF field
// assigns cameras.

struct VxImageSettings {
  int DigiPhotoCDDefaultPage = 0;
  int MultiPagePhotoDefaultPage = 0;
  int ExifAssInfo = 0;
};

VxImageSettings VxGetImageSettings();
void VxSetImageSettings(const VxImageSettings& settings);
