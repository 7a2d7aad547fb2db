#pragma once
// The EXIF data of a written image file as a TIFF-structured block ("II" or
// "MM"): the first directory with make, model and orientation, the EXIF
// sub-directory with the focal length, its 35 mm equivalent, the
// focal-plane resolution and the pixel dimensions, and the GPS
// sub-directory. A field left at 0 (or empty) is not written. The block is
// the body of a JPEG's APP1 segment after "Exif\0\0"; a TIFF file carries
// the same directories in its own header.

#include <cstdint>
#include <string>
#include <vector>

struct VxExifFields {
  bool bigEndian = false;  // "MM" instead of "II"
  std::string make, model;
  int orientation = 0;                  // tag 274
  double focalMm = 0.0;                 // tag 37386
  int focal35 = 0;                      // tag 41989
  double focalPlanePixelMm = 0.0;       // tags 41486-41488 (resolution per centimetre)
  int pixelWidth = 0, pixelHeight = 0;  // tags 40962, 40963
  bool gps = false;                     // latitude, longitude (degrees, negative south/west), altitude (m)
  double gpsLatitude = 0.0, gpsLongitude = 0.0, gpsAltitude = 0.0;
};

// One directory entry before it is laid out: tag, type, count and the
// value's bytes in the block's byte order.
struct VxTiffEntry {
  std::uint16_t tag = 0, type = 0;
  std::uint32_t count = 0;
  std::vector<std::uint8_t> bytes;
};

// Builds TIFF directories in one byte order: entries, sub-directories by
// pointer tag, and a data area placed behind the directories.
class VxTiffWriter {
 public:
  explicit VxTiffWriter(bool bigEndian) : m_bBigEndian(bigEndian) {}

  VxTiffEntry Ascii(std::uint16_t tag, const std::string& text) const;
  VxTiffEntry Short(std::uint16_t tag, const std::vector<std::uint16_t>& values) const;
  VxTiffEntry Long(std::uint16_t tag, const std::vector<std::uint32_t>& values) const;
  VxTiffEntry Rational(std::uint16_t tag, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& values) const;
  VxTiffEntry Undefined(std::uint16_t tag, const std::string& bytes) const;

  // The first directory (with the EXIF and GPS sub-directories when they
  // are not empty, and `trailing` bytes placed after everything, their
  // offset written into the first directory's entry `trailingTag`, 0 for
  // none) as a complete TIFF block starting with the byte-order header.
  std::vector<std::uint8_t> Build(std::vector<VxTiffEntry> first, std::vector<VxTiffEntry> exif,
                                  std::vector<VxTiffEntry> gps, std::uint16_t trailingTag = 0,
                                  const std::vector<std::uint8_t>& trailing = {}) const;

  void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) const;
  void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) const;

 private:
  bool m_bBigEndian;
};

// The entries of the fields, split into the first directory, the EXIF and
// the GPS directory.
void VxExifEntries(const VxExifFields& fields, const VxTiffWriter& writer, std::vector<VxTiffEntry>& first,
                   std::vector<VxTiffEntry>& exif, std::vector<VxTiffEntry>& gps);

// The block of a JPEG's APP1 segment (after "Exif\0\0").
std::vector<std::uint8_t> VxBuildExifBlock(const VxExifFields& fields);
