#pragma once
// A developer aid for the ellipse detector: a fixed drawing of 23 ellipse
// outlines and some dashed lines in a 500 x 500 edge map is run through the
// chains and the randomised Hough transform, and the drawing, its chains
// and the found ellipses are written as PGM files into the diagnostics
// folder ("VxEllipseSelftest.pgm", "VxEllipseSelftestChains.pgm",
// "VxEllipseSelftestFound.pgm").

#include "match/maps/ValArray2D.h"
#include "match/targets/ellipse/VxEllipseBox.h"

#include <vector>

// The drawn ellipses, in the detector's convention (centre on the half-pixel
// grid, rows from the top).
std::vector<VxBox2D> VxEllipseSelftestShapes();

// The fixed drawing: the outlines of VxEllipseSelftestShapes and the dashed
// lines, 255 on 0.
ImageMap<unsigned char> VxDrawEllipseSelftestMap();

// Runs the detector on the drawing, writes the files and returns the
// ellipses found, in the order of acceptance.
std::vector<VxBox2D> DoSelftestVxEllipseMath();
