/*
 * Converts between a view's up vector and its twist angle, both measured from the axes the
 * arbitrary-axis rule gives the view direction.
 */
#include "cadhost/dxf/DrawingView.h"

#include <cmath>

namespace cadhost::dxf {

namespace {

// The screen axes a view direction has without twist.
void untwistedAxes(const AcGeVector3d& direction, AcGeVector3d& x, AcGeVector3d& y) {
  const AcGeVector3d d = direction.isZeroLength() ? AcGeVector3d::kZAxis : direction.normal();
  acgeArbitraryAxes(d, x, y);
}

}  // namespace

double viewTwist(const DrawingView& view) {
  AcGeVector3d x, y;
  untwistedAxes(view.position - view.target, x, y);
  return std::atan2(-view.up.dotProduct(x), view.up.dotProduct(y));
}

AcGeVector3d upOfTwist(const AcGeVector3d& direction, double twist) {
  AcGeVector3d x, y;
  untwistedAxes(direction, x, y);
  // The inverse of viewTwist(): for the direction Z a twist of 90 degrees gives the up vector (-1,
  // 0, 0).
  return y * std::cos(twist) - x * std::sin(twist);
}

}  // namespace cadhost::dxf
