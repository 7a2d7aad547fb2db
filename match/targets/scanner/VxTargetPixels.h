#pragma once
// The pixel tests of the target scanner, shared by every scan mode:
//
//   intensity      (red^2 + green^2 + blue^2) / 765, 0 ... 255
//   3 x 3 value    per channel the sum over the 3 x 3 pixels around a
//                  position that lie inside the image, divided by one more
//                  than their number (10 for a full block), truncated
//   comparison     how much a pixel looks like a reference colour: 255 when
//                  a channel or the channel sum is equal in both, else by
//                  the intensity difference d: 255 below 15, 255 - d below
//                  25, 128 below 30, 0 from 30 on
//   grey           every channel within 15 of the truncated channel mean,
//                  and the three distances together at most 20
//
// Positions are in the image class's y-up frame (match/maps/VxYUpPixels.h).

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

#include <cstdint>

unsigned VxTargetIntensity(const VxBgra& pixel);
VxBgra VxTargetMedianPixel(const ImageMap<VxBgra>& image, int x, int y);
std::uint8_t VxTargetPixelDiff(const VxBgra& pixel, const VxBgra& reference);
bool VxIsGreyTargetPixel(const VxBgra& pixel);
