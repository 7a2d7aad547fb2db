#pragma once
// Drawing images into widgets: the display bitmap of an image is a QImage
// (Format_ARGB32, opaque) filled by one export of the image's pixels and
// kept with the image (VexaGmImage's display cache) until its pixels change.
// Transparent parts of an image show the library's checkerboard pattern;
// the image itself keeps its alpha channel.
//
// The display bitmap of a whole image takes 4 bytes per pixel; views of
// large photos ask for a region (RegionImage) or draw a reduced copy.

#include "imaging/VexaGmImage.h"

#include <QImage>
#include <QRect>

class QPainter;

class VxImageDisplay {
 public:
  // Builds the display bitmap anew (an existing one is dropped first). Null
  // for an invalid image; null with a report when the memory cannot be had.
  static const QImage* CreateDIB(VexaGmImage& image);
  // The cached display bitmap, else CreateDIB.
  static const QImage* GetOrCreateDIB(VexaGmImage& image);
  static bool IsValidDIB(const VexaGmImage& image);

  // The pixels of region (clipped to the image) as an opaque QImage, alpha
  // laid over the checkerboard; a null QImage for an invalid image, an empty
  // region, or memory that cannot be had (reported).
  static QImage RegionImage(VexaGmImage& image, const QRect& region);

  // Draws the image unscaled with its top-left corner at (x, y). Nothing
  // for an invalid image or a null painter. With the image's
  // delete-after-draw flag the display bitmap is dropped afterwards.
  static void Draw(VexaGmImage& image, QPainter* painter, int x, int y);
  // Draws the image fitted into rect (aspect ratio kept; filtered when
  // smooth, else nearest pixels) at rect's top-left corner, centred in rect
  // when center is set. An image of rect's size is drawn unscaled.
  static void Draw(VexaGmImage& image, QPainter* painter, const QRect& rect, bool center, bool smooth);

  // to's display bitmap is replaced by from's; from no longer holds one.
  static void MoveBitmap(VexaGmImage& from, VexaGmImage& to);

  // Puts region (the whole image when null; clipped to the image) on the
  // clipboard as an image. False for an invalid image, an empty region or
  // when the memory or the clipboard cannot be had.
  static bool CopyToClipBoard(VexaGmImage& image, const QRect* region);

  // The library's checkerboard pattern (one tile).
  static const QImage& CheckerboardTile();
};
