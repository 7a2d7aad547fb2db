#pragma once
// The rules of the regions-of-interest dialog: a region is a point whose X,
// Y hold the first corner and Dx, Dy the second, in image coordinates.
// Nudging moves one coordinate of a corner; generating makes square regions
// around detected ellipses that image measurements hit.

class VxPhoto;
class VxPoint;
class VxPointList;

// The eight arrow buttons: which corner and which way.
enum class VxRegionNudge {
  FirstYUp,
  FirstYDown,
  FirstXLeft,
  FirstXRight,
  SecondXLeft,
  SecondXRight,
  SecondYUp,
  SecondYDown,
};

// A region with a second corner (dx or dy not 0) is complete: the next
// measurement starts a new region.
bool VxIsRegionComplete(const VxPoint& region);
// Swaps within each pair so that X >= Dx and Y >= Dy.
void VxNormaliseRegion(VxPoint& region);
// Normalises, then moves the button's coordinate by step (image units).
void VxNudgeRegion(VxPoint& region, VxRegionNudge nudge, double step);

// Ellipse elements closer than this (pixels) to a measurement make a region.
constexpr double kVxRegionHitDistance = 1.5;
// For each measurement (pixels), the nearest ellipse centre in X and Y; when
// nearer than 1.5 pixels, a square region of half side 0.6 · max(dx, dy)
// of the ellipse around its centre, with the ellipse's id, appended to
// regions (pixels). Returns the number appended.
int VxRegionsAroundEllipses(const VxPointList& ellipses, const VxPointList& measurements, VxPointList& regions);
// The same for a photo: its image measurements against the ellipses
// (pixels); the regions are converted into image coordinates and appended
// to the photo's regions of interest. Returns the number appended.
int VxGenerateRegionsOfInterest(VxPhoto& photo, const VxPointList& ellipses);
