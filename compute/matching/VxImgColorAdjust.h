#pragma once
// A photo's colour adjustment: a gamma per channel, then an integer offset
// per channel. It gives a photo the look of another one (VxMatchImages.h)
// and is applied whenever the photo's image is sampled or shown.
//
//   VxImgColorAdjust adjust;             // identity: gammas 1, offsets 0
//   adjust.m_RedGamma = 1.2;             // a gamma above 1 brightens
//   adjust.Adjust(pixels);               // ImageMap<VxBgra>, in place
//
// The forms over the image class (VexaGmImage) are defined by the image
// library (imaging/VxImgColorAdjust.cpp); they do the same through the
// image class's own gamma and pixel-value operations.

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

class VexaGmImage;

class VxImgColorAdjust {
 public:
  double m_RedGamma = 1.0;
  double m_GreenGamma = 1.0;
  double m_BlueGamma = 1.0;
  int m_RedOffset = 0;
  int m_GreenOffset = 0;
  int m_BlueOffset = 0;

  // Adds the other's six values (gammas are added, not multiplied).
  VxImgColorAdjust& operator+=(const VxImgColorAdjust& other);
  // Each gamma within gammaTolerance of 1.0 and each offset's size at most
  // offsetTolerance.
  bool IsIdentity(double gammaTolerance, double offsetTolerance) const;
  // Gamma per channel (VxContrastGamma), then the offsets with 0 for the
  // opacity (VxModifyPixelValue); true. False for null.
  bool Adjust(ImageMap<VxBgra>& image) const;
  bool Adjust(ImageMap<VxBgra>* image) const;
  // The same on an image of the image library (defined there).
  bool Adjust(VexaGmImage& image) const;
  bool Adjust(VexaGmImage* image) const;
  // "<prefix> Gamma r g b   RGB r g b" to the debug channel ("%7.4f" and
  // "%03d"); without a prefix the text starts at "Gamma".
  void DbgPrintf(const char* prefix) const;
};
