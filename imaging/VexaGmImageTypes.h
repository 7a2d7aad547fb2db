#pragma once
// Small types of the image class: the image kinds, the page records of an
// image file, the size of an image and the built-in patterns of the image
// library.

#include <cstdint>
#include <vector>

// The kind of an image, from the image library's format name.
enum VexaGmImageType : int {
  GmTypeUndefined = 0,  // no format (nothing read)
  GmTypeOther = 1,      // any format below not named
  GmTypeBMP = 2,
  GmTypeJPEG = 3,
  GmTypeTIFF = 4,
  GmTypePCD = 5,
};

// One page of an image file: its size in pixels and the file size in bytes
// as the image library reports it for that page (0 for the fixed Photo CD
// resolutions).
struct VexaGmImageInfo {
  int width = 0;
  int height = 0;
  std::int64_t fileSize = 0;
};

// The index of the largest page (width × height; the first of equal ones),
// -1 for an empty list.
int GetLargestPageIndex(const std::vector<VexaGmImageInfo>& pages);
// The width and height of that page; false for an empty list.
bool GetLargestPageSize(int* width, int* height, const std::vector<VexaGmImageInfo>& pages);

// Width and height of an image in pixels.
struct VxImageSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const VxImageSize&, const VxImageSize&) = default;
};

// The image library's built-in patterns, read as "image:" followed by the
// word (GetBuiltInImageName).
enum BuiltInImages : int {
  BRICKS,
  CIRCLES,
  CROSSHATCH,
  CROSSHATCH30,
  CROSSHATCH45,
  FISHSCALES,
  GRANITE,
  GRAY0,
  GRAY5,
  GRAY10,
  GRAY15,
  GRAY20,
  GRAY25,
  GRAY30,
  GRAY35,
  GRAY40,
  GRAY45,
  GRAY50,
  GRAY55,
  GRAY60,
  GRAY65,
  GRAY70,
  GRAY75,
  GRAY80,
  GRAY85,
  GRAY90,
  GRAY95,
  GRAY100,
  HEXAGONS,
  HORIZONTAL,
  HORIZONTALSAW,
  HS_BDIAGONAL,
  HS_CROSS,
  HS_DIAGCROSS,
  HS_FDIAGONAL,
  HS_HORIZONTAL,
  HS_VERTICAL,
  LEFT30,
  LEFT45,
  LEFTSHINGLE,
  LOGO,
  NETSCAPE,
  OCTAGONS,
  RIGHT30,
  RIGHT45,
  RIGHTSHINGLE,
  ROSE,
  SMALLFISHSCALES,
  CHECKERBOARD,
  VERTICAL,
  VERTICALBRICKS,
  VERTICALLEFTSHINGLE,
  VERTICALRIGHTSHINGLE,
  VERTICALSAW,
};

// "image:CHECKERBOARD" and so on; "" for a value outside the enumeration.
const char* GetBuiltInImageName(BuiltInImages pattern);
