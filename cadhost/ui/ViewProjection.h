#pragma once
// The parallel projection of the drawing window: the viewport record
// (camera position, target, up vector, field width and height) onto a
// widget of the given pixel size. The target sits at the widget's centre;
// the field fits the widget (the smaller of the two scales), so a window of
// another shape shows more, never less, of the field. Plain functions
// beside it change the record the way the mouse and the "Ansicht" menu do.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "cadhost/arx/acge.h"
#include "cadhost/editor/Editor.h"

namespace cadhost {

class ViewProjection {
 public:
  ViewProjection(const ViewportRecord& view, const QSizeF& pixels);

  // The view's axes in the world: x to the right, y up, z towards the
  // camera.
  const AcGeVector3d& xAxis() const noexcept { return mX; }
  const AcGeVector3d& yAxis() const noexcept { return mY; }
  const AcGeVector3d& zAxis() const noexcept { return mZ; }
  double pixelsPerUnit() const noexcept { return mScale; }
  const QSizeF& size() const noexcept { return mSize; }

  QPointF toScreen(const AcGePoint3d& world) const noexcept;
  // The point under the pixel in the plane through the target facing the
  // camera.
  AcGePoint3d toWorld(const QPointF& pixel) const noexcept;
  // Where the pixel's line of sight meets the plane; the point of
  // toWorld moved along the plane's normal onto it when the plane is seen
  // edge-on.
  AcGePoint3d onPlane(const QPointF& pixel, const AcGePoint3d& origin, const AcGeVector3d& normal) const noexcept;

 private:
  AcGePoint3d mTarget;
  AcGeVector3d mX, mY, mZ;
  QSizeF mSize;
  double mScale = 1;
};

// The views of the "Ansicht" menu.
enum class StandardView { Top, Front, Right, Isometric };

// The camera looks along the standard direction at the same target, with
// the same field.
void setStandardView(ViewportRecord& view, StandardView which);
// Zooms by factor (> 1 shows more) keeping the world point under the pixel
// where it is.
void zoomAbout(ViewportRecord& view, const QSizeF& pixels, const QPointF& pixel, double factor);
// Moves the drawing with the mouse by the pixel offset.
void pan(ViewportRecord& view, const QSizeF& pixels, const QPointF& offset);
// Turns the camera about the target: a horizontal drag about the world Z
// axis, a vertical one about the view's x axis (half a turn per widget
// height).
void orbit(ViewportRecord& view, const QSizeF& pixels, const QPointF& offset);
// Shows the box (in pixels of the current projection) filling the widget,
// with a margin; an empty box keeps the field and only centres it.
void fitPixelBox(ViewportRecord& view, const QSizeF& pixels, const QRectF& box);

}  // namespace cadhost
