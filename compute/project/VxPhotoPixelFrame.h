#pragma once
// The frame of a digital photo whose pixels are square: the digitised region
// (0, 0) - (width - 1, height - 1) and the pre-transformation from pixels
// (y up) to millimetres about the image centre, pixelMm per pixel; the
// image-coordinate region follows. A photo read from a camera's file gets
// this frame, and so do the sample and scene photos.

class VxPhoto;

void VxSetPixelFrame(VxPhoto& photo, int width, int height, double pixelMm);
