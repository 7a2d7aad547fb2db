#pragma once
// Walks the markers of a JPEG file up to the start of the scan and hands its
// metadata segments (EXIF, IPTC, the first comment) and the frame size to
// the parser. Only the metadata is read; the sections live during the read.

#include "imaging/exif/ExifParser.h"

#include <cstdio>
#include <string>

class JpgFile : public ExifParser {
 public:
  // 1 when the start of the scan was reached, else 0 (also for a file that
  // cannot be opened or is no JPEG). The record holds what was read.
  int ReadJpegFile(const std::string& path);
  int ReadJpegSections(std::FILE* file);
};
