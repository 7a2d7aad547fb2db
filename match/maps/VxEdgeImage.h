#pragma once
// The noise-reducing enhancement and the edge detection that image matching
// applies before it thresholds edges (the depth maps' edge pixels), as
// stand-ins for the image library's operations of those names:
//
//   enhance  each channel (blue, green, red) of a pixel becomes the median
//            of that channel over its 3 x 3 neighbourhood
//   edge     each channel becomes |8 c - (sum of the 8 neighbours)|,
//            clamped to 255
//
// Beyond the border the border pixel is repeated. Opacity is copied
// unchanged. Rows run in parallel (VxParallelFor.h); the results do not
// depend on the thread count.

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"
#include "match/maps/VxBgraView.h"

// out becomes the enhanced copy of the view (empty for an empty view).
void VxEnhanceImage(const VxBgraView& view, ImageMap<VxBgra>& out);
// out becomes the edge image of the view (empty for an empty view).
void VxEdgeImage(const VxBgraView& view, ImageMap<VxBgra>& out);
