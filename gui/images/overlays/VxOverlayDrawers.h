#pragma once
// The drawers of the photo overlays whose data live outside the GUI: the
// regions of interest, the feature points (with and without descriptors),
// the detected targets and the dense measurement. Each draws through the
// painter with the overlay matrix (image pixels, y upwards, to device).

class VxAttributeHdMeasure;
class VxAttributeHoughElements;
class VxImgFeatures;
class VxImgFeatures_NoDesc;
class VxMatrix;
class VxOverlayPainter;
class VxPhoto;

// The photo's complete regions (Dx and Dy non-zero) as closed rectangles:
// green when selected (flag bit 0), else red.
void VxDrawRegionsOfInterest(VxOverlayPainter& painter, const VxMatrix& m, VxPhoto& photo);

// Levels 0, 1 and 2: each keypoint a dot; a keypoint linked to the other
// level also circled.
void VxDrawImageFeatures(VxOverlayPainter& painter, const VxMatrix& m, const VxImgFeatures& features);
void VxDrawImageFeatures(VxOverlayPainter& painter, const VxMatrix& m, const VxImgFeatures_NoDesc& features);

// The identified targets, then the unidentified ones: circles of a fixed
// size and/or their ellipses.
void VxDrawHoughElements(VxOverlayPainter& painter, const VxMatrix& m, const VxAttributeHoughElements& targets,
                         bool withCircles, bool withEllipses);

// The region centres of both polarities as dots and the corners as small
// squares, their rows counted from the top of an image of imageHeight rows.
void VxDrawHdMeasure(VxOverlayPainter& painter, const VxMatrix& m, const VxAttributeHdMeasure& dense, int imageHeight);
