#pragma once
// The span fillers of a rectified image: each scans the border of one plane
// (output pixels, after VxDigitalVxsp::CalcVxspMatrixes) row by row and
// fills the pixels of every span in the target image.
//
// Pixels of a span: every column from int(x0) - 1 to int(x1) + 1 (one pixel
// beyond each end, so that neighbouring planes leave no gap), in the row of
// the target that the RKS convention gives the span's y (row = rows - y);
// only pixels inside the target are written.
//
// The scan itself counts and reports: every span adds its truncated width
// (1 for a width of exactly 0) to the rectification's pixel count, and with
// progress on, about every tenth of the rows the rectification's progress
// position grows and its status bar is updated. The spans are then filled
// in parallel (VxParallelFor), whole target rows per thread and the spans of
// a row in scan order, so the image never depends on the thread count.
// Progress is reported between the parts of the fill, on the calling
// thread.
//
// Fillers:
//   VxspDigital         fills nothing;
//   VxspDigitalPreview  one flat colour;
//   VxspDigitalFast     the plane's resampling matrix straight to photo
//                       pixels, its homogeneous coordinates stepped from
//                       pixel to pixel;
//   VxspDigitalExact    the full chain of VxPlaneSourceMapping (distortion
//                       put back on, a polynomial réseau transformation).
// Fast and exact sample the photo (RKS) bilinearly with antialiasing
// (VxPixelImage::GetAntialisedPixelRKS), else take the nearest pixel; a
// position outside the photo leaves the target pixel as it was.
//
// The images' pixel views must be open while a filler runs; the plane, the
// images and the rectification must outlive it.

#include <cstddef>
#include <vector>

#include "compute/matching/VxPlaneSourceMapping.h"
#include "core/geometry/VxScanLine.h"
#include "core/image/VxPixel.h"

class VxDigitalVxsp;
class VxPixelImage;
class VxRectPlane;

class VxspDigital : public VxScanLine {
 public:
  // source: the plane photo's image (null for the preview).
  VxspDigital(VxDigitalVxsp& owner, VxRectPlane& plane, VxPixelImage& target, VxPixelImage* source);
  ~VxspDigital() override;

  // The scan (Process) and then the fill of the spans found. False when the
  // border has no edge.
  bool Render();

  // Counts the span and keeps it for the fill; reports progress.
  bool Callback_Line() override;

  // Fills the pixels of one span (see the file comment). Called from several
  // threads at once for different rows: it writes only pixels of its row.
  virtual bool FillSpan(double y, double x0, double x1) const;

 protected:
  // The columns a span covers, clipped to the target, and its row (from the
  // top); false when none of it lies inside the target.
  bool SpanPixels(double y, double x0, double x1, int& first, int& last, int& row) const;

  VxDigitalVxsp& m_Owner;
  VxRectPlane& m_Plane;
  VxPixelImage& m_Target;
  VxPixelImage* m_pSource;
  bool m_bAntialias;

 private:
  struct Span {
    double y, x0, x1;
  };
  // Fills the spans from first to last (exclusive) in parallel by rows.
  void FillSpans(std::size_t first, std::size_t last);

  bool m_bProgress;
  int m_nProgressStep;
  int m_nCountdown;
  std::vector<Span> m_Spans;
  // The span index and the progress position of each report during the
  // scan; the fill reports them once it has filled up to that span.
  std::vector<std::pair<std::size_t, int>> m_Reports;
};

class VxspDigitalPreview : public VxspDigital {
 public:
  VxspDigitalPreview(VxDigitalVxsp& owner, VxRectPlane& plane, VxPixelImage& target, const VxPixel& colour);
  bool FillSpan(double y, double x0, double x1) const override;

 private:
  VxPixel m_Colour;
};

class VxspDigitalFast : public VxspDigital {
 public:
  VxspDigitalFast(VxDigitalVxsp& owner, VxRectPlane& plane, VxPixelImage& target, VxPixelImage& source);
  bool FillSpan(double y, double x0, double x1) const override;

 private:
  double m_M[9];
};

class VxspDigitalExact : public VxspDigital {
 public:
  VxspDigitalExact(VxDigitalVxsp& owner, VxRectPlane& plane, VxPixelImage& target, VxPixelImage& source);
  bool FillSpan(double y, double x0, double x1) const override;

  // Whether the mapping puts the camera's distortion back on / goes through
  // a polynomial réseau transformation.
  bool IsDistortion() const { return m_Mapping.RemovesDistortion(); }
  bool IsPolynomial() const { return m_Mapping.IsPolynomial(); }

 private:
  VxPlaneSourceMapping m_Mapping;
};

// out becomes the photo's sample at (u, v) (RKS: bilinear with antialias,
// else the nearest pixel); false, out untouched, when (u, v) lies outside
// the photo.
bool VxSampleVxspSource(const VxPixelImage& source, bool antialias, double u, double v, VxPixel& out);
