#pragma once
// Draws the CAD elements superimposed on a photo (the third overlay of the
// image views and printed pictures, after draw items and plane outlines).
// The CAD transfer GUI registers its drawer at start-up; without one
// nothing is drawn in that place.

class VxMatrix;
class VxOverlayPainter;
class VxPhoto;
struct VxPhotoOverlayOptions;

class VxCadSuperimpositionDrawer {
 public:
  virtual ~VxCadSuperimpositionDrawer();
  // Draws the photo's superimposition with the overlay matrix; nothing when
  // the photo has none (its attribute is looked up, never created).
  virtual void Draw(VxOverlayPainter& painter, const VxMatrix& m, VxPhoto& photo) = 0;
};

// The registered drawer, null when none.
VxCadSuperimpositionDrawer* VxGetCadSuperimpositionDrawer();
// Registers drawer (null: none); returns the previous one.
VxCadSuperimpositionDrawer* VxSetCadSuperimpositionDrawer(VxCadSuperimpositionDrawer* drawer);
// Sets the options' CAD slot to the drawer registered when the overlays are
// drawn (empty while none is registered).
void VxUseRegisteredCadDrawer(VxPhotoOverlayOptions& options);
