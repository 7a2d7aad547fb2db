#pragma once
// The metadata of one image file: a JPEG's EXIF, IPTC and comment segments,
// or a TIFF file's own directories. The record stays all zero unless the
// file had an EXIF (or TIFF) header; nothing is reported and nothing is
// written to the file. Each object owns all its state, so readers on several
// threads do not meet.

#include "imaging/exif/ExifInfo.h"

#include <string>

class Cexif {
 public:
  explicit Cexif(const std::string& path);
  virtual ~Cexif();

  bool HasInfo() const { return m_ExifInfo.IsExif != 0; }
  const ExifInfo& GetInfo() const { return m_ExifInfo; }

  // The record of bytes in memory (a JPEG, or a TIFF file).
  static ExifInfo ReadBytes(const unsigned char* data, std::size_t size);

 private:
  ExifInfo m_ExifInfo;
};
