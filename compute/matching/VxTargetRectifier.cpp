// Rectified images of target planes.
#include "compute/matching/VxTargetRectifier.h"

#include "compute/matching/VxBgraImageAttribute.h"
#include "compute/matching/VxPlaneSourceMapping.h"
#include "core/geometry/VxScanLine.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxVxspPlaneInfo.h"
#include "match/maps/VxBgraView.h"
#include "match/maps/VxImageAdjust.h"
#include "match/maps/VxImageOps.h"

#include <chrono>
#include <cmath>

// Fills the spans of one plane's border.
class VxTargetPlaneFiller : public VxScanLine {
 public:
  // The owner's photo image is dereferenced here and must not be null; LoadBitmaps checks that
  // before CalcVxspPhoto fills any plane.
  VxTargetPlaneFiller(VxTargetRectifier& owner, VxRectPlane& plane, ImageMap<VxBgra>& target)
      : VxScanLine(&plane, target.GetHeight(), owner.GetMosaik().GetMin().Y, owner.GetMosaik().GetMax().Y),
        m_Owner(owner),
        m_Mapping(plane),
        m_Target(target),
        m_Source(*owner.m_pPhotoImage),
        m_View(*owner.m_pPhotoImage),
        m_bAntialias(owner.Antialaising() != 0) {
    SetNormalClippingMode(owner.GetVxspClippingModeNormal());
  }

  bool Callback_Line() override {
    const double width = m_dSpanRight - m_dSpanLeft;
    // Counts the span's width cut to whole pixels, and 1 for a zero width: 10.0 to 13.7 adds 3.
    m_Owner.m_nCalcPixel += static_cast<int>(width == 0.0 ? 1.0 : width);
    const double y = static_cast<double>(std::lround(m_dCurrentY));
    // Lines count up from the lower edge, rows down from the top: with height 100, y = 0 is row
    // 99.
    const int row = m_Target.GetHeight() - 1 - static_cast<int>(y);
    if (row < 0 || row >= m_Target.GetHeight()) return true;
    VxBgra* out = m_Target.Row(row);
    // Goes one column beyond the truncated ends: a span from 10.6 to 14.2 visits columns 9 to 15.
    for (int i = static_cast<int>(m_dSpanLeft) - 1; i <= static_cast<int>(m_dSpanRight) + 1; ++i) {
      if (i < 0 || i >= m_Target.GetWidth()) continue;
      double u = 0.0, v = 0.0;
      if (!m_Mapping.ToSource(i, y, u, v)) continue;
      // Sampling into a copy leaves the output pixel as it was when the sampler returns false.
      VxBgra p = out[i];
      if (m_bAntialias) {
        if (VxSampleBilinearRKS(m_View, u, v, p)) out[i] = p;
      } else if (u >= 0.0 && u < m_Source.GetWidth() && v >= 0.0 && v < m_Source.GetHeight() + 1.0) {
        // With a source height of 100, v = 100.5 gives row 0 and v = 1 gives row 99; v below 1
        // gives row 100, which the next check rejects.
        const int sx = static_cast<int>(u), sy = m_Source.GetHeight() - static_cast<int>(v);
        if (sy >= 0 && sy < m_Source.GetHeight()) out[i] = m_Source.At(sx, sy);
      }
    }
    return true;
  }

 private:
  VxTargetRectifier& m_Owner;
  // Holds pointers to the plane's matrices, so these must be computed before the filler is built
  // and stay in place while it runs.
  const VxPlaneSourceMapping m_Mapping;
  ImageMap<VxBgra>& m_Target;
  const ImageMap<VxBgra>& m_Source;
  const VxBgraView m_View;
  bool m_bAntialias;
};

VxTargetRectifier::VxTargetRectifier(const ImageMap<VxBgra>* photoImage)
    : VxDigitalVxsp(nullptr), m_pPhotoImage(photoImage) {}

bool VxTargetRectifier::LoadBitmaps() {
  return m_pPhotoImage && !m_pPhotoImage->IsEmpty() && m_Mosaik.UpdateAllMinMax();
}

void VxTargetRectifier::FillPlanes(ImageMap<VxBgra>& target) {
  const auto start = std::chrono::steady_clock::now();
  m_nCalcPixel = 0;
  m_nProgress = 0;
  // Runs from last to first, so where planes overlap the earlier one in the list is written later
  // and wins.
  for (VxRectPlane* plane = m_Mosaik.Last(); plane; plane = plane->Previous()) {
    VxTargetPlaneFiller filler(*this, *plane, target);
    filler.Process();
  }
  m_dCalcTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Keeps the reported time above zero when the clock shows no difference.
  if (m_dCalcTime == 0.0) m_dCalcTime = 0.1;
}

VxOrthoPhoto* VxTargetRectifier::CalcVxspPhoto(bool /*openWindow*/) {
  const int w = GetBitmapX(), h = GetBitmapY();
  // Leaving before the first allocation means there is nothing to free on failure.
  if (w <= 0 || h <= 0 || !LoadBitmaps()) return nullptr;
  auto* ortho = new VxOrthoPhoto(1);
  auto* image = new VxBgraImageAttribute("image");
  image->image.Create(w, h, false);
  // Pixels that no plane writes stay white.
  image->image.Fill(VX_WHITE_PIXEL);
  ortho->AddAttribute(image);
  ortho->SetMaxAngle(GetMaxAngleDeg());
  // Must precede FillPlanes, whose fillers read the resampling matrices.
  CalcVxspMatrixes(VxSize{w, h}, false);
  FillPlanes(image->image);
  ortho->SetStatPixel(m_nCalcPixel);
  ortho->SetStatTime(m_dCalcTime);
  ortho->SetDigiRegion(VxRegion(0, 0, w, h));
  ortho->SetBikoRegion(VxRegion(0, 0, w, h));
  VxMatrix toMosaic(m_Matrix);
  for (VxRectPlane* plane = m_Mosaik.First(); plane; plane = plane->Next())
    ortho->VxspPlaneList()->Add(new VxVxspPlaneInfo(toMosaic, plane));
  return ortho;
}
