#pragma once
// Finding réseau crosses in digital photos: the centre of the thin dark
// cross nearest to a position, from the darkness profiles of the rows and
// columns of a square window around it, and the automatic measurement of
// every cross of a photo that is not measured yet. The magnifier's fine
// adjustment reaches the search through the registered cross finder.

#include "gui/images/VxReseauCrossFinder.h"

#include <functional>

class VxDigitalDigitizer;
class VxPoint;
class VxReseaufileList;
class VxPhoto;
class VxPixelImage;

// Searches the 2c × 2c window around (x, y) (column, row from the top) of
// the open pixel view of image. 0 with the centre in foundX, foundY; -1 when
// the window holds no dark pixel, when c < 1 or when the image is narrower
// or lower than the window.
int VxFindReseauCrossCenter(const VxPixelImage& image, double x, double y, double* foundX, double* foundY, int c);

// Measures every cross of the photo's réseau description that is not among
// its measurements: the calibrated position goes back into the image by the
// inverse Helmert of the photo's pre-transformation, the search runs with
// the half window 44, and a found centre goes through the digitizer as a
// point of the photo (pixels, y upwards, key 0). Nothing without a valid
// image, a description in the digitizer's project or a digitizer.
// Returns 0.
int VxAutoMeasureReseauCrosses(VxPhoto* photo, VxDigitalDigitizer* digitizer);
// The same against the descriptions of reseaus, handing each found cross
// to send.
int VxAutoMeasureReseauCrosses(VxPhoto* photo, const VxReseaufileList* reseaus,
                               const std::function<void(const VxPoint&)>& send);

class VxMeasureReseauCrossFinder : public VxReseauCrossFinder {
 public:
  int FindReseauCrossCenter(const VexaGmImage& image, double x, double y, double* cx, double* cy, int n) override;
};
