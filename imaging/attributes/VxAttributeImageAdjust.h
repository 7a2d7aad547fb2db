#pragma once
// The photo's "imgAdj" attribute: the colour adjustment applied to the
// photo's image when it is decoded. It lives with image matching, which
// computes it (compute/matching/VxAttributeImageAdjust.h).

#include "compute/matching/VxAttributeImageAdjust.h"
