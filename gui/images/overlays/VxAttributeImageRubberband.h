#pragma once
// The photo attribute "rubberband": a line, or an axis-parallel rectangle
// (fence), from a fixed start point to a moving end point, in the photo's
// pixel system (y upwards). A measuring dialog creates it from the last
// measured point; the magnifier moves its end.
//
// Nothing is drawn outside a paint. Every change only collects the pixel
// rectangle that must be repainted (the figure before and after the change,
// TakeDirtyPixelRect); the windows turn it into device rectangles
// (VxRubberbandDeviceRect) and repaint them. The view's paint draws the
// band (Paint): on screen from then on, or, once marked for removal,
// nothing, after which the view deletes it (CanRemove).
//
// Usage: mark the photo's present band with SetRemove, create a new one,
// set fence mode when wanted, add it to the photo, SetStart.

#include "core/base/VxAttribute.h"
#include "core/model/VxPoint.h"
#include "gui/images/overlays/VxDrawItem.h"

#include <optional>

class VxMatrix;
class VxPhoto;
class VxOverlayPainter;

// A rectangle in pixel coordinates (y upwards).
struct VxPixelRect {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  VxPixelRect United(const VxPixelRect& other) const;
  bool operator==(const VxPixelRect&) const = default;
};

class VxAttributeImageRubberband : public VxAttribute {
 public:
  static constexpr const char* kName = "rubberband";
  // The band's pen: dark over a light outline, both drawn in every paint.
  static constexpr COLORREF kOutlineColour = RGB(235, 235, 235);
  static constexpr int kOutlineWidth = 3;
  static constexpr COLORREF kColour = RGB(32, 32, 32);

  VxAttributeImageRubberband();
  VxAttributeImageRubberband(const VxAttributeImageRubberband& other);
  VxAttribute& operator=(const VxAttribute& other) override;
  ~VxAttributeImageRubberband() override;

  // The photo's band; null for a null photo or when it has none.
  static VxAttributeImageRubberband* Find(const VxPhoto* photo);

  // Start = the point in image coordinates converted into pixels of the
  // parent photo; end and drawn end = start.
  void SetStart(const VxPoint& imagePoint);
  // Null marks the band for removal.
  void SetStart(const VxPoint* imagePoint);
  // The end, already in pixels. Null is ignored.
  void SetEnd(const VxPoint& pixelPoint);
  void SetEnd(const VxPoint* pixelPoint);
  void SetModeFence(bool fence);
  void SetVisible(bool visible) { m_bVisible = visible; }
  void SetRemove();
  // Marked for removal and no longer on screen.
  bool CanRemove() const { return m_bRemove && !m_bVisible; }

  // Draws the band in the paint of a view and records what is on screen:
  // start to end unless marked for removal.
  void Paint(VxOverlayPainter& painter, const VxMatrix& m);
  // Draws start to end once without recording it (the magnifier, whose
  // picture is painted from scratch).
  void Draw(VxOverlayPainter& painter, const VxMatrix& m) const;

  // The pixel rectangle to repaint since the last call; empty when none.
  std::optional<VxPixelRect> TakeDirtyPixelRect();

  const VxPoint& GetStart() const { return m_Start; }
  const VxPoint& GetEnd() const { return m_End; }
  const VxPoint& GetDrawnEnd() const { return m_DrawnEnd; }
  bool IsVisible() const { return m_bVisible; }
  bool IsRemove() const { return m_bRemove; }
  bool IsModeFence() const { return m_bFence; }
  VxPhoto* GetPhoto() const;

 private:
  void DrawFigure(VxOverlayPainter& painter, const VxMatrix& m, const VxPoint& end) const;
  void MarkDirty(const VxPoint& end);

  VxPoint m_Start;
  VxPoint m_DrawnEnd;
  VxPoint m_End;
  bool m_bVisible = false;
  bool m_bRemove = false;
  bool m_bFence = false;
  std::optional<VxPixelRect> m_Dirty;
};

// The device rectangle of a pixel rectangle through the view's matrix,
// widened by the band's outline pen.
VxDeviceRect VxRubberbandDeviceRect(const VxPixelRect& rect, const VxMatrix& m);
