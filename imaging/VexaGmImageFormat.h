#pragma once
// One image file format of the image library, as the file dialogs and the
// image writers choose formats.

#include "imaging/VexaGmImageTypes.h"

#include <cstdint>
#include <string>

struct VexaGmImageFormat {
  int index = 0;  // position in its sorted list
  VexaGmImageType type = GmTypeOther;
  std::string name;         // the library's name in lower case: the extension
  std::string description;  // the library's description
  bool multiPage = false;   // one file can hold several images
  // Largest width and height the format can hold (0: no limit); writers
  // switch from JPEG to TIFF beyond them.
  std::uint64_t maxWidth = 0;
  std::uint64_t maxHeight = 0;
};
