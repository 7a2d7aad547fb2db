#pragma once
// The fine look at one candidate circle of diameter D: a window of
// D + 2 pixels around its centre, where every pixel within the window's
// circle is compared with the centre's colour (the 3 x 3 value,
// VxTargetPixels.h), and the window's border pixels are counted as brighter
// or not brighter than the centre. The centroid of the pixels that look
// like the centre is the target's centre.
//
// Positions are in the image class's y-up frame; the window is clipped to
// 0 ... width - 1 and 0 ... height - 1 (ends exclusive), and pixels of it
// that the image does not hold (y = 0) are left out.

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"
#include "match/targets/hough/CShortCircle.h"

#include <cstdint>

class VxThreshholdImage {
 public:
  // Builds the map for the circle; the image must outlive the object.
  VxThreshholdImage(const ImageMap<VxBgra>& image, const CShortCircle& circle);
  VxThreshholdImage(const VxThreshholdImage&) = delete;
  VxThreshholdImage& operator=(const VxThreshholdImage&) = delete;
  virtual ~VxThreshholdImage();

  void Create(const CShortCircle& circle);
  // The centre colour: the 3 x 3 value, or for a diameter below 4 the
  // centre pixel itself (black outside the image).
  void GetMedianPixel(const CShortCircle& circle);
  static unsigned Intensity(const VxBgra& pixel);
  std::uint8_t GetPixelDiffFromMedianPixel(const VxBgra& pixel) const;

  double GetCenterX() const { return m_X0 + m_CentroidColumn; }
  double GetCenterY() const { return m_Y0 + m_CentroidRow; }
  const VxBgra& CenterMedianPixel() const { return m_MedianPixel; }
  int GetBrighterCount() const { return m_Brighter; }
  int GetNotBrighterCount() const { return m_NotBrighter; }
  int GetX0() const { return m_X0; }
  int GetY0() const { return m_Y0; }
  // (2D + 5) x (2D + 5) cells, cell (column - x0, row - y0).
  const ImageMap<unsigned char>& GetMap() const { return m_Map; }

 private:
  const ImageMap<VxBgra>& m_Image;
  ImageMap<unsigned char> m_Map;
  VxBgra m_MedianPixel;
  int m_X0 = 0;
  int m_Y0 = 0;
  double m_CentroidColumn = 0.0;
  double m_CentroidRow = 0.0;
  int m_NotBrighter = 0;
  int m_Brighter = 0;
};
