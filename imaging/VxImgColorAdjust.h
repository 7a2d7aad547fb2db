#pragma once
// A photo's display colour adjustment: gamma per channel and colour offsets,
// applied whenever the photo's image is loaded. The class lives with image
// matching, which computes it (compute/matching/VxImgColorAdjust.h); the
// image library defines its forms over VexaGmImage.

#include "compute/matching/VxImgColorAdjust.h"
