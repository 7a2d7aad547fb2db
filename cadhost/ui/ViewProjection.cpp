/*
 * Maps between world and widget pixels for a parallel view, and changes the viewport record for
 * standard views, zoom, pan, orbit and fit. A projection copies what it needs from the record when
 * it is built, so the functions below can go on using it while they write the record. Those that
 * move the view shift target and position together, which keeps the viewing direction.
 */
#include "cadhost/ui/ViewProjection.h"

#include <algorithm>
#include <cmath>

namespace cadhost {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A direction that is not parallel to the view direction, for a camera
// looking straight down or up the given up vector.
AcGeVector3d usableUp(const AcGeVector3d& up, const AcGeVector3d& z) {
  // The cross product vanishes when up is parallel to the view direction or zero; the bound grows
  // with the length of up.
  const AcGeVector3d x = up.crossProduct(z);
  if (x.length() > 1e-12 * std::max(1.0, up.length())) return up;
  return z.perpVector();
}

}  // namespace

ViewProjection::ViewProjection(const ViewportRecord& view, const QSizeF& pixels) : mTarget(view.target), mSize(pixels) {
  mZ = (view.position - view.target).normal();
  // Camera and target in one place give no direction, so the view falls back to looking straight
  // down.
  if (mZ.isZeroLength()) mZ = AcGeVector3d::kZAxis;
  mX = usableUp(view.up, mZ).crossProduct(mZ).normal();
  mY = mZ.crossProduct(mX);
  const double w = std::max(view.width, 1e-300), h = std::max(view.height, 1e-300);
  // A field of 40 x 30 on 400 x 300 pixels gives 10 pixels a unit. The lower bounds keep an empty
  // widget or field from dividing by zero.
  mScale = std::min(std::max(pixels.width(), 1.0) / w, std::max(pixels.height(), 1.0) / h);
}

QPointF ViewProjection::toScreen(const AcGePoint3d& world) const noexcept {
  const AcGeVector3d d = world - mTarget;
  // Pixel y grows downwards, hence the minus: at 10 pixels a unit on 400 x 300, a point 5 right of
  // and 8 above the target lands on 250,70.
  return {mSize.width() / 2 + d.dotProduct(mX) * mScale, mSize.height() / 2 - d.dotProduct(mY) * mScale};
}

AcGePoint3d ViewProjection::toWorld(const QPointF& pixel) const noexcept {
  const double u = (pixel.x() - mSize.width() / 2) / mScale;
  const double v = (mSize.height() / 2 - pixel.y()) / mScale;
  return mTarget + mX * u + mY * v;
}

AcGePoint3d ViewProjection::onPlane(const QPointF& pixel, const AcGePoint3d& origin,
                                    const AcGeVector3d& normal) const noexcept {
  const AcGePoint3d p = toWorld(pixel);
  const AcGeVector3d n = normal.normal();
  const double along = mZ.dotProduct(n);
  // Moving p by t along mZ changes its distance to the plane by t times along, so t is distance /
  // along.
  const double distance = (origin - p).dotProduct(n);
  if (std::fabs(along) < 1e-9) return p + n * distance;  // seen edge-on: the nearest point of the plane
  return p + mZ * (distance / along);
}

void setStandardView(ViewportRecord& view, StandardView which) {
  AcGeVector3d direction, up;
  switch (which) {
    case StandardView::Top: direction = {0, 0, 1}, up = {0, 1, 0}; break;
    case StandardView::Front: direction = {0, -1, 0}, up = {0, 0, 1}; break;
    case StandardView::Right: direction = {1, 0, 0}, up = {0, 0, 1}; break;
    case StandardView::Isometric:
      direction = AcGeVector3d(1, -1, 1).normal(), up = AcGeVector3d(-1, 1, 2).normal();
      break;
  }
  // At least one unit, as a camera on its target would lose the direction set here.
  const double distance = std::max(1.0, (view.position - view.target).length());
  view.position = view.target + direction * distance;
  view.up = up;
}

void zoomAbout(ViewportRecord& view, const QSizeF& pixels, const QPointF& pixel, double factor) {
  // Written as a negation so that NaN is refused too.
  if (!(factor > 0) || !std::isfinite(factor)) return;
  const ViewProjection projection(view, pixels);
  const AcGePoint3d fixed = projection.toWorld(pixel);
  // The target's distance to the fixed point scales with the field: target 0, fixed 4 and factor
  // 0.5 move the target to 2, and the halved distance at twice the scale is the same number of
  // pixels.
  const AcGeVector3d shift = (view.target - fixed) * (factor - 1);
  const double width = view.width * factor, height = view.height * factor;
  // Far beyond any drawing's size or below rounding the view would break.
  if (!(width > 1e-9 && height > 1e-9 && width < 1e15 && height < 1e15)) return;
  view.target += shift;
  view.position += shift;
  view.width = width;
  view.height = height;
}

void pan(ViewportRecord& view, const QSizeF& pixels, const QPointF& offset) {
  const ViewProjection projection(view, pixels);
  // Dragging 10 pixels to the right at 10 pixels a unit moves the target one unit to the left.
  const AcGeVector3d shift = projection.xAxis() * (-offset.x() / projection.pixelsPerUnit()) +
                             projection.yAxis() * (offset.y() / projection.pixelsPerUnit());
  view.target += shift;
  view.position += shift;
}

void orbit(ViewportRecord& view, const QSizeF& pixels, const QPointF& offset) {
  const ViewProjection projection(view, pixels);
  const double perPixel = kPi / std::max(pixels.height(), 1.0);
  AcGeMatrix3d turn;
  turn.setToRotation(-offset.x() * perPixel, AcGeVector3d::kZAxis, view.target);
  AcGeMatrix3d tilt;
  tilt.setToRotation(-offset.y() * perPixel, projection.xAxis(), view.target);
  // The tilt acts first, about the x axis of the view as it was, then the turn about world Z;
  // swapped, the tilt axis would no longer fit the turned view.
  const AcGeMatrix3d both = turn * tilt;
  AcGePoint3d position = view.position;
  position.transformBy(both);
  // The projection's y axis is used, not the record's up, as it is perpendicular to the view
  // direction and stays so when both are rotated.
  AcGeVector3d up = projection.yAxis();
  up.transformBy(both);
  view.position = position;
  view.up = up;
}

void fitPixelBox(ViewportRecord& view, const QSizeF& pixels, const QRectF& box) {
  const ViewProjection projection(view, pixels);
  const AcGeVector3d shift = projection.toWorld(box.center()) - view.target;
  view.target += shift;
  view.position += shift;
  // Only a box without any extent stops here; a level line has no height but still sets the width.
  if (box.width() <= 0 && box.height() <= 0) return;
  constexpr double kMargin = 1.1;
  const double width = std::max(box.width(), 1e-9) / projection.pixelsPerUnit() * kMargin;
  const double height = std::max(box.height(), 1e-9) / projection.pixelsPerUnit() * kMargin;
  // Keep the widget's shape so that the field is what the widget shows.
  const double aspect = std::max(pixels.width(), 1.0) / std::max(pixels.height(), 1.0);
  // A box of 200 x 100 pixels at 10 a unit needs 22 x 11 units with the margin; on a 400 x 300
  // widget the field becomes 22 x 16.5.
  view.width = std::max(width, height * aspect);
  view.height = view.width / aspect;
}

}  // namespace cadhost
