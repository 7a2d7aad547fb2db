// Drawing the planes of a rectified image and its schematic
// (VxDigitalVxsp.h, VxDigitalVxspFill.h).

#include <algorithm>
#include <chrono>

#include "compute/matching/VxPlaneSourceMapping.h"
#include "compute/rectify/VxDigitalVxsp.h"
#include "compute/rectify/VxDigitalVxspFill.h"
#include "core/image/VxPixelImage.h"

namespace {

// The steady clock never runs backwards, but its zero point is arbitrary, so only the difference
// of two readings means anything.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool VxDigitalVxsp::FillPixelImage(VxPixelImage* image, const VxPixel& p) {
  if (!image || !image->BeginPixelOperation()) return false;
  VxPixel* pixels = image->GetViewPixels();
  // The product is formed in 64 bits because an int would overflow on large images: 50000 by 50000
  // pixels is 2.5 billion.
  std::fill(pixels, pixels + std::int64_t(image->GetViewWidth()) * image->GetViewHeight(), p);
  return image->EndPixelOperation();
}

bool VxDigitalVxsp::RenderVxspPlanes(VxPixelImage* image) {
  if (!image) return false;
  const auto now = [this] { return m_Clock ? m_Clock() : SteadySeconds(); };
  const double start = now();
  const int rows = image->Height();
  if (m_bShowProgress) CreateStatusBar(m_Mosaik.Count() * rows);
  if (!image->BeginPixelOperation()) {
    if (m_bShowProgress) StopStatusBar();
    return false;
  }
  m_nCalcPixel = 0;
  m_nProgress = 0;

  // Planes are drawn from the last to the first, so where two overlap, the one earlier in the list
  // overwrites the later one.
  for (VxRectPlane* plane = m_Mosaik.Last(); plane; plane = plane->Previous()) {
    VxPixelImage* source = GetBitmap(plane);
    if (!source || !source->BeginPixelOperation()) continue;
    // Each plane owns one share of rows on the bar, and the scan caps its reports at this end.
    // With 1000 rows, the second plane drawn runs from 1000 to at most 2000.
    m_nPlaneProgressEnd = m_nProgress + rows;
    if (VxPlaneSourceMapping(*plane).IsExact())
      VxspDigitalExact(*this, *plane, *image, *source).Render();
    else
      VxspDigitalFast(*this, *plane, *image, *source).Render();
    source->EndPixelOperation();
    m_nProgress = m_nPlaneProgressEnd;
    if (m_bShowProgress) UpdateStatusBar(m_nProgress);
  }

  m_dCalcTime = now() - start;
  // A reading of exactly 0 is stored as 0.1, so the time is never zero after a render.
  if (m_dCalcTime == 0.0) m_dCalcTime = 0.1;
  const bool written = image->EndPixelOperation();
  if (m_bShowProgress) StopStatusBar();
  return written;
}

int VxDigitalVxsp::FillVxspPreview(VxPixelImage* image, const VxPixel& background) {
  if (!FillPixelImage(image, background)) return 0;
  // The matrices are computed for the preview's size, so the mosaic is saved first and both exits
  // below restore it.
  SaveMosaik();
  CalcVxspMatrixes(VxSize{image->Width(), image->Height()}, true);
  if (!image->BeginPixelOperation()) {
    RestoreMosaik();
    return 0;
  }
  m_nCalcPixel = 0;
  m_nProgress = 0;
  const int planes = m_Mosaik.Count();
  const int rows = image->Height();
  int k = 0;
  for (VxRectPlane* plane = m_Mosaik.Last(); plane; plane = plane->Previous(), ++k) {
    // The shade brightens with each plane drawn. Three planes give a step of 128 / 4 = 32 and so
    // 128, 160 and 192; from 128 planes on the integer step is 0 and all look alike.
    const VxPixel green{0, std::uint8_t(std::min(255, 128 + k * (128 / (planes + 1)))), 0, 0};
    m_nPlaneProgressEnd = m_nProgress + rows;
    VxspDigitalPreview(*this, *plane, *image, green).Render();
    m_nProgress = m_nPlaneProgressEnd;
  }
  image->EndPixelOperation();
  RestoreMosaik();
  m_nCalcPixel /= 2;
  return 1;
}
