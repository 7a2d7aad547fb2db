#pragma once
// The two edge steps of image matching over byte and int maps (rows from
// the top): the Sobel gradient with its direction class (0 compare above
// and below, 1 above-left and below-right, 2 left and right, 3 above-right
// and below-left) and the suppression of everything but the ridge across
// the direction. Both run over rows in parallel with the calling thread's
// parallel count; the result is the same for every thread count. The first
// map argument is not used.

#include "match/maps/ValArray2D.h"

// Magnitude and direction class of every pixel at least 3 pixels inside the
// grey map (none for a map of 6 rows or fewer); the other cells are 0. The
// two output maps take the grey map's size.
void ComputeEdgeGradients(const ImageMap<unsigned char>& unused, const ImageMap<unsigned char>& grey,
                          ImageMap<int>& magnitude, ImageMap<int>& direction);

// edges = min(magnitude, 255) where the magnitude exceeds both neighbours
// across its direction, else 0.
void SuppressNonMaxima(const ImageMap<unsigned char>& unused, ImageMap<unsigned char>& edges,
                       const ImageMap<int>& magnitude, const ImageMap<int>& direction);
