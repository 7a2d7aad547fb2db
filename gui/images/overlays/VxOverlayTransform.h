#pragma once
// The overlay matrix maps the photo's pixel system (origin bottom-left, y
// upwards) to device pixels: scale 2^zoom, a flip of y by the image height
// and the shown part's corner. Its first element is the zoom factor z.

#include "core/geometry/VxMatrix.h"
#include "gui/images/overlays/VxOverlayPainter.h"

// The zoom factor z of the matrix (its first element).
double VxOverlayScale(const VxMatrix& m);
// The device position of a pixel position, each axis cut to a whole pixel.
VxDevicePoint VxOverlayDevice(const VxMatrix& m, double x, double y);
// The device position of a pixel position at the centre of the zoomed pixel:
// floor(p + z / 2) in each axis.
VxDevicePoint VxOverlayCentre(const VxMatrix& m, double x, double y);
// The matrix of a view: zoom factor 2^level, image height in pixels, and the
// device position of the shown part's top-left corner (origin).
VxMatrix VxOverlayMatrix(int zoomLevel, int imageHeight, int originX = 0, int originY = 0);
