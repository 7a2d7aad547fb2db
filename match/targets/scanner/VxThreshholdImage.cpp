/*
 * Builds a map of the pixels around one candidate circle that resemble its centre colour, then
 * takes the centroid and the border counts from that window. The constructor runs Create, which
 * has GetMedianPixel store the reference colour first, because both the map and the counts compare
 * against it. A further call of Create replaces all results with those of another circle on the
 * same image.
 */
#include "match/targets/scanner/VxThreshholdImage.h"

#include "match/maps/VxYUpPixels.h"
#include "match/targets/scanner/VxTargetPixels.h"

#include <algorithm>

VxThreshholdImage::VxThreshholdImage(const ImageMap<VxBgra>& image, const CShortCircle& circle) : m_Image(image) {
  Create(circle);
}

VxThreshholdImage::~VxThreshholdImage() = default;

unsigned VxThreshholdImage::Intensity(const VxBgra& pixel) { return VxTargetIntensity(pixel); }

std::uint8_t VxThreshholdImage::GetPixelDiffFromMedianPixel(const VxBgra& pixel) const {
  return VxTargetPixelDiff(pixel, m_MedianPixel);
}

void VxThreshholdImage::GetMedianPixel(const CShortCircle& circle) {
  if (circle.diameter >= 4) {
    m_MedianPixel = VxTargetMedianPixel(m_Image, circle.x, circle.y);
  } else {
    m_MedianPixel = VxIsInsideYUp(m_Image, circle.x, circle.y) ? VxAtYUp(m_Image, circle.x, circle.y) : VxBgra{};
  }
}

void VxThreshholdImage::Create(const CShortCircle& circle) {
  const int d = std::max<int>(circle.diameter, 0), x = circle.x, y = circle.y;
  m_Map.Create(2 * d + 5, 2 * d + 5, true);
  GetMedianPixel(circle);
  const unsigned centre = Intensity(m_MedianPixel);
  // The window reaches a whole diameter plus 2 each way: d = 10 gives h = 12, so 24 cells a side
  // in a map of 25.
  const int h = d + 2;
  m_X0 = std::max(0, x - h);
  m_Y0 = std::max(0, y - h);
  const int x1 = std::min(x + h, m_Image.GetWidth() - 1), y1 = std::min(y + h, m_Image.GetHeight() - 1);
  for (int row = m_Y0; row < y1; ++row)
    for (int col = m_X0; col < x1; ++col)
      if ((x - col) * (x - col) + (y - row) * (y - row) <= h * h + 2 && VxIsInsideYUp(m_Image, col, row))
        m_Map.At(col - m_X0, row - m_Y0) = GetPixelDiffFromMedianPixel(VxAtYUp(m_Image, col, row));

  m_Brighter = m_NotBrighter = 0;
  auto count = [&](int col, int row) {
    if (!VxIsInsideYUp(m_Image, col, row)) return;
    ++(Intensity(VxAtYUp(m_Image, col, row)) > centre ? m_Brighter : m_NotBrighter);
  };
  for (int row = m_Y0; row < y1; ++row) {
    count(m_X0, row);
    count(x1, row);
  }
  for (int col = m_X0; col < x1; ++col) {
    count(col, m_Y0);
    count(col, y1);
  }

  // Centroid of the cells that look like the centre.
  double sumColumn = 0.0, sumRow = 0.0;
  int n = 0;
  // Equals 2 * h. Cells past a window clipped by the image were created as 0 and drop out of the
  // sums.
  const int cells = std::min(2 * d + 4, m_Map.GetWidth());
  for (int row = 0; row < cells; ++row)
    for (int col = 0; col < cells; ++col)
      if (m_Map.At(col, row) != 0) {
        sumColumn += col;
        sumRow += row;
        ++n;
      }
  // With no cell set the centroid is 0, so the centre getters return the window's corner.
  m_CentroidColumn = n > 0 ? sumColumn / n : 0.0;
  m_CentroidRow = n > 0 ? sumRow / n : 0.0;
}
