#pragma once
// The texts and rules of the orthophoto dialogs, without widgets: the image
// size a pixel size gives, the extent text of the area, the pixel size
// spin's step.

#include "core/base/VxUnits.h"
#include "core/geometry/VxBoundingBox3d.h"

#include <string>

// The extent W × H of the image on a plane (0: X and Y of the world box,
// 1: X and Z, 2: Y and Z, 3: x and y of the plane box).
void VxOrthoExtent(const VxBoundingBox3d& world, const VxBoundingBox3d& plane, int planeMode, double& w, double& h);

// "%d * %d Pixel; %.2f MB" for an extent and a pixel size in the extent's
// unit: trunc(W / ps) columns, trunc(H / ps) rows, three bytes a pixel and
// 1024000 bytes a MB. A pixel size of exactly 0 counts as 1.
std::string VxOrthoResultText(double w, double h, double pixelSize);
// The text of an empty extent.
std::string VxOrthoEmptyResultText();

// "%.3f * %.3f * %.3f " (X, Y, Z range) and the unit's mark ("[m]"), or
// "0 * 0 *0" for an empty box.
std::string VxOrthoAreaText(const VxBoundingBox3d& world, eVxUnit unit);

// One step of the pixel size spin: a negative delta (the up arrow) adds
// 0.01, any other takes 0.01 away; never below 0.01.
double VxOrthoStepPixelSize(double pixelSize, int delta);
