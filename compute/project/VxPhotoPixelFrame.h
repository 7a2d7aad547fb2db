#pragma once
// The frame of a digital photo whose pixels are square: the digitised region
// (0, 0) - (width - 1, height - 1) and the pre-transformation from pixels
// (y up) to millimetres about the image centre, pixelMm per pixel; the
// image-coordinate region follows. A photo read from a camera's file gets
// this frame, and so do the sample and scene photos.

class VxPhoto;

void VxSetPixelFrame(VxPhoto& photo, int width, int height, double pixelMm);

// The one pixel convention of automatic measurements: pixel (column c, row
// r counted from the top) has its centre at the digitizer position
// (c, height - r), as the photo's flipped pixel transform reads pixel
// positions (so the image centre lies at (width - 1) / 2 across). Detectors
// that let pixel c cover c ... c + 1 (centres at c + 0.5, rows from the top)
// convert their positions with this.
inline void VxPixelAreaToDigitizer(double x, double y, int height, double& digiX, double& digiY) {
  digiX = x - 0.5;
  digiY = height - (y - 0.5);
}
