#pragma once
// The Sobel gradient with four direction sectors and the non-maximum
// suppression across the sector: the middle of an edge detector of the Canny
// kind, shared by the ellipse detector and the image-processing commands.
//
// Maps are rows from the top; S[y][x] is the cell of column x, row y. The
// vertical gradient is positive upwards (row y - 1 minus row y + 1).

#include "match/maps/ValArray2D.h"

// Direction sectors of a gradient (the suppression compares across them).
enum VxGradientSector : int {
  VX_SECTOR_VERTICAL = 0,    // compare above and below
  VX_SECTOR_FALLING = 1,     // compare above-left and below-right
  VX_SECTOR_HORIZONTAL = 2,  // compare left and right
  VX_SECTOR_RISING = 3,      // compare above-right and below-left
};

// The sector of the gradient (gx, gy): |gy / gx| > tan 67.5 degrees is
// vertical, below tan 22.5 degrees horizontal, the diagonals between. A
// gradient with gx = 0 and gy != 0 points straight up or down: vertical.
int VxGradientSectorOf(int gx, int gy);

// For rows 3 ... H-4 and columns 3 ... W-4 of the smoothed map: the Sobel
// magnitude trunc(sqrt(gx^2 + gy^2)) and the direction sector; every other
// cell is 0. Both output maps are (re)made in the size of the input. Rows run
// in parallel with the given thread count.
void CalcSobelGradient(const ImageMap<unsigned char>& smoothed, ImageMap<int>& magnitude, ImageMap<int>& sector,
                       int threads = 1);

// The output is min(magnitude, 255) where the magnitude is at least as large
// as both neighbours across its sector (an edge that lies exactly between
// two pixels gives them equal magnitudes: both stay), 0 elsewhere (also on the outermost rows and
// columns, and wherever the magnitude is 0). The output map takes the
// magnitude map's size (it may be the map the magnitudes were made from).
// Rows run in parallel with the given thread count.
void SuppressNonMaxima(const ImageMap<int>& magnitude, const ImageMap<int>& sector, ImageMap<unsigned char>& out,
                       int threads = 1);
