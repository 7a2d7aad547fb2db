#pragma once
// Names and value texts of image file tags: header fields of raster formats
// (ids 100 … 4026), TIFF fields as 10000 + the TIFF tag (denominators of the
// resolutions as 11000 + the tag) and the GeoTIFF fields under their own
// numbers. The texts are returned by value: any thread may ask.

#include <cstdint>
#include <string>

class IGImageTag;

// The name of a tag id; "(id) ??" when the table has none.
std::string VxImageTagName(std::uint32_t id);
// The tag's value as text by its TIFF field type: numbers each followed by
// a blank (rationals "num den" and two blanks), texts up to their first
// zero. An empty value, or a type above 14, gives "".
std::string VxImageTagValueText(const IGImageTag& tag);
// How many entries the name table has.
int VxImageTagNameCount();

// TIFF field types of tag values.
enum eVxTiffType : std::uint32_t {
  VxTiffByte = 1,
  VxTiffAscii = 2,
  VxTiffShort = 3,
  VxTiffLong = 4,
  VxTiffRational = 5,
  VxTiffSByte = 6,
  VxTiffUndefined = 7,
  VxTiffSShort = 8,
  VxTiffSLong = 9,
  VxTiffSRational = 10,
  VxTiffFloat = 11,
  VxTiffDouble = 12,
  VxTiffIfd = 13,
  VxTiffLong14 = 14,
};
