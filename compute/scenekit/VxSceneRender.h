#pragma once
// Rendering an oriented photo of a synthetic surface with the photo's own
// camera model (distortion included).
//
// Pixel (column c, row r; row 0 at the top) of a photo's image is the mean
// of 2 x 2 samples at dx, dy = -0.25 and +0.25; a sample is the ray of the
// digitizer point (c + dx, height - r - dy) converted to corrected image
// coordinates (PixelToCorrBiko), R (x, y, -c) from the projection centre.
// The pixel's centre so lies at (c, height - r), the pixel convention of
// every automatic measurement: a feature found at a pixel becomes, through
// the keypoint file and the measurement rule (x - 0.5, y + 0.5), the
// digitizer point of that pixel's centre.

#include "compute/scenekit/VxSceneSurfaces.h"
#include "match/maps/ValArray2D.h"

class VxPhoto;

// The ray of digitizer point (x, y) of the photo.
void VxScenePixelRay(const VxPhoto& photo, double x, double y, double origin[3], double direction[3]);
// The photo's image of the surface (background grey 40).
ImageMap<VxBgra> VxSceneRenderPhoto(const VxPhoto& photo, const VxSceneSurface& surface, int width, int height);
