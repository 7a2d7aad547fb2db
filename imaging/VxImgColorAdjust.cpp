// The colour adjustment's forms over the image class.

#include "imaging/VxImgColorAdjust.h"

#include "imaging/VexaGmImage.h"

bool VxImgColorAdjust::Adjust(VexaGmImage& image) const {
  image.ContrastGamma(m_RedGamma, m_GreenGamma, m_BlueGamma);
  image.ModifyPixelValue(m_RedOffset, m_GreenOffset, m_BlueOffset, 0);
  return true;
}

bool VxImgColorAdjust::Adjust(VexaGmImage* image) const { return image && Adjust(*image); }
