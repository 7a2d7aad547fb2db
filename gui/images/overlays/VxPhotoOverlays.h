#pragma once
// All overlays of a photo in the fixed order of the image views and of
// printed pictures: draw items, plane outlines, CAD superimposition, image
// features, targets (circles), regions of interest, dense measurement,
// rubber band. Each is drawn only when the photo has its attribute.

#include <functional>

class VxMatrix;
class VxOverlayPainter;
class VxPhoto;

struct VxPhotoOverlayOptions {
  // Points from this id on are drawn at half size without label (the
  // project's start id of the automatic orientation); 0 = off.
  unsigned int noLabelFromId = 0;
  // The CAD superimposition, when a CAD host draws one.
  std::function<void(VxOverlayPainter&, const VxMatrix&, VxPhoto&)> drawCadSuperimposition;
};

// Nothing for a null photo. A rubber band that is marked for removal is
// deleted from the photo once it is off the screen.
void DrawPhotoAttributes(VxOverlayPainter& painter, VxPhoto* photo, const VxMatrix& m,
                         const VxPhotoOverlayOptions& options = {});
