#pragma once
// In-place image operations of the target tools on 8-bit BGRA images, the
// stand-ins for the image library's operations:
//
//   grey             every pixel's blue, green and red set to its grey value
//                    (VxGreyValue); opacity stays
//   contrast stretch each colour channel on its own: the level below which
//                    0.1 % of the pixels lie goes to 0, the level below
//                    which 99.9 % lie goes to 255, linearly in between,
//                    rounded and clamped; a channel whose two levels are
//                    equal stays as it is
//   copy rectangle   the target is filled white, then the part of the
//                    source rectangle that lies inside the source is copied
//                    so that the rectangle's top-left corner lands at
//                    (x, y) of the target, clipped to the target; rows are
//                    counted from the top
//   gamma            per channel v' = round(255 (v / 255)^(1 / gamma)), so a
//                    gamma above 1 brightens; a gamma that is not a positive
//                    finite number leaves its channel alone; opacity stays
//   modify values    adds a delta to every pixel's red, green, blue and
//                    opacity and clamps each to 0..255

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

// White as the image library fills it (opaque).
inline constexpr VxBgra VX_WHITE_PIXEL{255, 255, 255, 0};

void VxConvertToGrey(ImageMap<VxBgra>& image);
void VxContrastGamma(ImageMap<VxBgra>& image, double red, double green, double blue);
void VxModifyPixelValue(ImageMap<VxBgra>& image, int red, int green, int blue, int opacity);
void VxContrastStretch(ImageMap<VxBgra>& image);
// False (target unchanged) when either image is empty.
bool VxCopyImageRect(const ImageMap<VxBgra>& source, int left, int top, int width, int height, ImageMap<VxBgra>& target,
                     int x, int y);
