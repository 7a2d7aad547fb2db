#pragma once
// Corner points of a grey image: the FAST segment test on a circle of 16
// pixels with 9 contiguous pixels required (FAST-9), each corner refined to
// sub-pixel accuracy by the iterative gradient method, one corner per pixel
// cell, ordered by row and then column.
//
//   std::vector<VexaImageCornerDescriptor> corners;
//   VxImageCornerDetector(grey, corners, 25);

#include "match/dense/VexaImageCornerDescriptor.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxIntPt2d.h"

#include <vector>

class VxImageCornerDetector {
 public:
  VxImageCornerDetector() = default;
  VxImageCornerDetector(const ImageMap<unsigned char>& image, std::vector<VexaImageCornerDescriptor>& corners,
                        unsigned char threshold) {
    Calc(image, corners, threshold);
  }

  // Appends the FAST-9 corners of the image to corners, refines the whole
  // list (older entries too) and orders it by cell, keeping the first
  // corner of each cell. Returns true.
  bool Calc(const ImageMap<unsigned char>& image, std::vector<VexaImageCornerDescriptor>& corners,
            unsigned char threshold);
};

// The pixels (x, y) with 3 <= x < width - 3 and 3 <= y < height - 3 of which
// at least 9 contiguous pixels of the circle of radius 3 are all brighter
// than value + threshold or all darker than value - threshold, row by row
// from the top; rowLength is the distance of two rows in bytes. Rows run in
// parallel tasks; the list is the same for every thread count.
std::vector<VxIntPt2d> VxDetectFast9Corners(const unsigned char* bytes, int width, int height, int rowLength,
                                            unsigned char threshold);

// Refines every corner (window 11 x 11, 20 iterations, 0.03 pixel), sets
// its cell key and orders the list by key, dropping later corners of a
// cell that is taken.
void VxRefineCornersSubPix(const ImageMap<unsigned char>& image, std::vector<VexaImageCornerDescriptor>& corners);

// The iterative gradient refinement of count points (x, y pairs in points),
// in place: window (2 halfWindow + 1) squared without the (2 deadZone + 1)
// squared centre (deadZone < 0: none), at most maxIterations steps, stop
// when a step moves by at most epsilon. A point that ends more than
// halfWindow from its start in x or y keeps its start; points that do not
// lie inside the image stay as they are. Bad arguments go to the debug
// channel ("Error: Null Pointer", "Error : count < 0", "Error Bad size",
// "Error Bad criteria flag") and leave the points unchanged (false).
bool VxFindCornerSubPix(const ImageMap<unsigned char>& image, float* points, int count, int halfWindow, int deadZone,
                        int maxIterations, float epsilon);
