/*
 * Derives button states and information texts purely from the photo and plane pointers passed in,
 * keeping no state; a null plane leaves each plane button disabled.
 */
#include "gui/rectify/VxCutVxspRules.h"

#include "core/model/VxVxspTrafo.h"

VxCutVxspButtons VxCutVxspEnabling(const VxPhoto* photo, const VxVxspTrafo* plane) {
  VxCutVxspButtons b;
  if (plane) {
    const bool bounded = plane->HasRegion();
    b.deletePlane = b.duplicate = true;
    b.deleteBounds = b.deletePoint = bounded;
    b.fromDefinition = !bounded;
  }
  b.loadImage = b.copyFrom = photo != nullptr;
  return b;
}

VxCutVxspValue VxCutVxspShowValue(double value) {
  // Only exactly -1 counts as no value: 0 gives "0.0000" and -0.5 gives "-0.5000", both enabled.
  if (value == -1.0) return {QStringLiteral("-"), false};
  return {QString::asprintf("%.4f", value), true};
}

VxCutVxspValue VxCutVxspArea(const VxVxspTrafo* plane) {
  return plane ? VxCutVxspShowValue(plane->Area()) : VxCutVxspValue{QStringLiteral("-"), false};
}

VxCutVxspValue VxCutVxspPerimeter(const VxVxspTrafo* plane) {
  return plane ? VxCutVxspShowValue(plane->Length()) : VxCutVxspValue{QStringLiteral("-"), false};
}
