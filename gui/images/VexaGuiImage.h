#pragma once
// The image of the GUI: its reports reach the user as a message when they
// arise on the GUI thread; on other threads (thumbnail loading, detection)
// they go to the debug channel, as with every image.

#include "imaging/VexaGmImage.h"

class VexaGuiImage : public VexaGmImage {
 public:
  using VexaGmImage::VexaGmImage;
  VexaGuiImage() = default;
  explicit VexaGuiImage(const VexaGmImage& other) : VexaGmImage(other) {}

  void ReportErrorText(const std::string& text) override;
};
