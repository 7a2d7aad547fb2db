// The test renderer of rectified images (PixelMosaicRenderer.h).

#include "compute/rectify/tests/support/PixelMosaicRenderer.h"

#include <chrono>
#include <cmath>

#include "core/geometry/VxScanLine.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxVxspPlaneInfo.h"

namespace rectify_test {

// Fills the spans of one plane's border with the nearest photo pixels.
class PlaneFiller : public VxScanLine {
 public:
  // The matrix is held as a raw pointer and the images as references, so they must stay alive and
  // the plane's matrix unchanged until Process has finished.
  PlaneFiller(PixelMosaicRenderer& owner, VxRectPlane& plane, VxPixelBuffer& target, const VxPixelImage& source)
      : VxScanLine(&plane, target.Height(), owner.GetMosaik().GetMin().Y, owner.GetMosaik().GetMax().Y),
        m_Owner(owner),
        m_Matrix(plane.GetMosaicMat().Data()),
        m_Target(target),
        m_Source(source) {
    SetNormalClippingMode(owner.GetVxspClippingModeNormal());
  }

  bool Callback_Line() override {
    const double width = m_dSpanRight - m_dSpanLeft;
    // Adds the span's width cut to whole pixels, with exactly zero counted as one: 7.8 adds 7, 0.0
    // adds 1.
    m_Owner.AddSpan(int(width == 0.0 ? 1.0 : width));
    // The line's pixel row, sampled at the row's own y.
    const double y = double(std::lround(m_dCurrentY));
    // Mosaic y runs upwards and buffer rows downwards. With 100 rows, a line at y 12.4 is sampled
    // at 12 and written to row 87.
    const int row = m_Target.Height() - 1 - int(y);
    // The span is widened by about a pixel on both sides so that rounding leaves no gaps at the
    // border: 10.6 to 14.2 visits columns 9 to 15. Columns outside the buffer are skipped.
    for (int i = int(m_dSpanLeft) - 1; i <= int(m_dSpanRight) + 1; ++i) {
      if (!m_Target.IsInImageLKS(i, row)) continue;
      const double* m = m_Matrix;
      const double w = m[6] * i + m[7] * y + m[8];
      const double u = (m[0] * i + m[1] * y + m[2]) / w;
      const double v = (m[3] * i + m[4] * y + m[5]) / w;
      // A w of zero gives an infinite or undefined quotient, which lround cannot turn into a
      // usable pixel index.
      if (!std::isfinite(u) || !std::isfinite(v)) continue;
      const long sx = std::lround(u);
      const long sy = m_Source.Height() - 1 - std::lround(v);
      VxPixel p;
      // Comparing with the int casts rejects indices that wrapped into the image when narrowed
      // from long. A pixel without a source stays as it was, so the background or a plane drawn
      // earlier shows through.
      if (m_Source.GetPixelSaveLKS(int(sx), int(sy), p) && sx == long(int(sx)) && sy == long(int(sy)))
        m_Target.SetPixelLKS(i, row, p);
    }
    return true;
  }

 private:
  PixelMosaicRenderer& m_Owner;
  const double* m_Matrix;
  VxPixelBuffer& m_Target;
  const VxPixelImage& m_Source;
};

VxPixelImage* PixelMosaicRenderer::GetBitmap(VxRectPlane* plane) {
  // A null plane is looked up as photo id 0. The result points into the map and stays valid until
  // that entry is removed.
  const auto it = images.find(plane ? plane->GetPhotoId() : 0);
  return it == images.end() ? nullptr : &it->second;
}

void PixelMosaicRenderer::AddSpan(int pixels) { m_nCalcPixel += pixels; }

bool PixelMosaicRenderer::CalcVxspDigital(VxPixelImage* image) {
  auto* target = dynamic_cast<VxPixelBuffer*>(image);
  if (!target) return false;
  const auto start = std::chrono::steady_clock::now();
  // The total counts every plane, but planes without an image add no progress. With three planes,
  // one lacking an image, and 200 rows, the total is 600 and the last report 400.
  if (m_bShowProgress) CreateStatusBar(m_Mosaik.Count() * target->Height());
  m_nCalcPixel = 0;
  m_nProgress = 0;
  // Going from last to first lets planes earlier in the list overwrite later ones where they
  // overlap.
  for (VxRectPlane* plane = m_Mosaik.Last(); plane; plane = plane->Previous()) {
    const VxPixelImage* source = GetBitmap(plane);
    if (!source) continue;
    PlaneFiller filler(*this, *plane, *target, *source);
    filler.Process();
    m_nProgress += target->Height();
    if (m_bShowProgress) UpdateStatusBar(m_nProgress);
  }
  m_dCalcTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Keeps the reported time above zero even when the clock shows no difference.
  if (m_dCalcTime == 0.0) m_dCalcTime = 0.1;
  if (m_bShowProgress) StopStatusBar();
  return true;
}

bool PixelMosaicRenderer::CalcVxspBitmap(VxPixelImage* image, bool extend) {
  auto* target = dynamic_cast<VxPixelBuffer*>(image);
  if (!target) return false;
  target->Fill(background);
  // LoadBitmaps refreshes the mosaic's extents, so it runs before the matrices are computed, and
  // those must be ready before the fill reads them. If it fails, the target has already been
  // cleared to the background.
  if (!LoadBitmaps()) return false;
  CalcVxspMatrixes(VxSize{target->Width(), target->Height()}, extend);
  return CalcVxspDigital(target);
}

VxOrthoPhoto* PixelMosaicRenderer::CalcVxspPhoto(bool /*openWindow*/) {
  const int w = GetBitmapX(), h = GetBitmapY();
  if (makeNothing || w == 0 || h == 0) return nullptr;
  auto* ortho = new VxOrthoPhoto(1);
  auto* image = new PixelBufferAttribute;
  image->buffer.Create(w, h, background);
  ortho->AddAttribute(image);
  ortho->SetMaxAngle(GetMaxAngleDeg());
  CalcVxspBitmap(&image->buffer, false);
  // Pixel count and time are results of the rendering above, so they can only be copied after it.
  ortho->SetStatPixel(m_nCalcPixel);
  ortho->SetStatTime(m_dCalcTime);
  ortho->SetDigiRegion(VxRegion(0, 0, w, h));
  ortho->SetBikoRegion(VxRegion(0, 0, w, h));
  VxMatrix toMosaic(m_Matrix);
  for (VxRectPlane* plane = m_Mosaik.First(); plane; plane = plane->Next())
    ortho->VxspPlaneList()->Add(new VxVxspPlaneInfo(toMosaic, plane));
  VxPoint c1, c2, c3, c4;
  if (ortho->GetImageCorners(&c1, &c2, &c3, &c4))
    ortho->SetObjectRegion(VxRegion(c1.X, c1.Y, c1.X + w / m_dScale, c1.Y + h / m_dScale));
  return ortho;
}

bool PixelMosaicRenderer::CreateStatusBar(int total) {
  statusTotal = total;
  return true;
}

bool PixelMosaicRenderer::UpdateStatusBar(int done) {
  statusLast = done;
  return true;
}

bool PixelMosaicRenderer::StopStatusBar() {
  ++statusStops;
  return true;
}

// An attribute named "image" of another type also gives null. The buffer belongs to the attribute,
// so the pointer is valid only as long as that lives.
VxPixelBuffer* ImageOf(VxPhoto& photo) {
  auto* attribute = dynamic_cast<PixelBufferAttribute*>(photo.FindAttribute("image"));
  return attribute ? &attribute->buffer : nullptr;
}

}  // namespace rectify_test
