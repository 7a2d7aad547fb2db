#pragma once
// A rectified-image renderer for the tests: the hooks of VxDigitalVxsp over
// in-memory pixel buffers, as the GUI fills them with its image class. Each
// plane is drawn from the last to the first with the scan-line fill over its
// border (output pixels), every pixel taken from the nearest photo pixel
// through the plane's resampling matrix. Output pixel (x, y) (y up) is
// buffer column x, row rows - 1 - y; photo pixel (x, y) (y up, the digitised
// region's convention) likewise in the photo's buffer.
//
// CalcVxspPhoto returns an orthophoto (id 1, in no project) with the image
// as the attribute "image" (a PixelBufferAttribute), its digitised and image
// regions the output's pixel rectangle, its object region from its lower-left
// corner over the output's size in mosaic units, and one plane info per
// plane.

#include <map>

#include "compute/rectify/VxDigitalVxsp.h"
#include "core/base/VxAttribute.h"
#include "core/image/VxPixelBuffer.h"

namespace rectify_test {

class PixelBufferAttribute : public VxAttribute {
 public:
  PixelBufferAttribute() : VxAttribute("image") {}
  VxPixelBuffer buffer;
};

class PixelMosaicRenderer : public VxDigitalVxsp {
 public:
  explicit PixelMosaicRenderer(VxMeasure* measure) : VxDigitalVxsp(measure) {}

  // The image of a photo, by id.
  std::map<unsigned int, VxPixelBuffer> images;
  VxPixel background{255, 255, 255, 0};
  // CalcVxspPhoto makes nothing (returns null) while set.
  bool makeNothing = false;
  // Status-bar calls: the total and the last progress reported.
  int statusTotal = -1;
  int statusLast = -1;
  int statusStops = 0;

  bool LoadBitmaps() override { return m_Mosaik.UpdateAllMinMax(); }
  bool UnloadBitmaps() override { return true; }
  VxPixelImage* GetBitmap(VxRectPlane* plane) override;
  bool CalcVxspDigital(VxPixelImage* image) override;
  bool CalcVxspBitmap(VxPixelImage* image, bool extend) override;
  VxOrthoPhoto* CalcVxspPhoto(bool openWindow) override;

  // The test's view of the protected steps.
  using VxDigitalVxsp::CalcPlaneAngle;
  using VxDigitalVxsp::CollectPlanes;
  using VxDigitalVxsp::CountGroups;
  void SetDefaultBitmapSize(int w, int h) {
    m_nDefaultBitmapX = w;
    m_nDefaultBitmapY = h;
  }
  void AddPlane(VxPhoto* photo, VxVxspTrafo* trafo) { m_Mosaik.Add(new VxRectPlane(photo, trafo)); }

 protected:
  bool CreateStatusBar(int total) override;
  bool UpdateStatusBar(int done) override;
  bool StopStatusBar() override;

 private:
  friend class PlaneFiller;
  void AddSpan(int pixels);
};

// The attribute's buffer of an orthophoto or photo; null without one.
VxPixelBuffer* ImageOf(VxPhoto& photo);

}  // namespace rectify_test
