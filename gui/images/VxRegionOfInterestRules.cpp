/*
 * Edits regions of interest and generates them from detected ellipses. For a photo, its
 * measurements are brought to pixels, matched with the ellipses there, and the resulting squares
 * are converted back to image coordinates before they join the photo's list. Both corners live in
 * one VxPoint, so code that converts or moves a region has to treat X, Y and Dx, Dy as separate
 * points.
 */
#include "gui/images/VxRegionOfInterestRules.h"

#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// The nearest point in X and Y, with its distance; null for an empty list.
const VxPoint* NearestInPlane(const VxPointList& list, const VxPoint& p, double* distance) {
  const VxPoint* best = nullptr;
  double bestDistance = std::numeric_limits<double>::max();
  for (const VxPoint* e = list.First(); e != nullptr; e = e->Next()) {
    const double d = std::hypot(e->X - p.X, e->Y - p.Y);
    // The strict comparison keeps the first of several equally near points. For an empty list the
    // distance stays at the largest double.
    if (d < bestDistance) {
      bestDistance = d;
      best = e;
    }
  }
  *distance = bestDistance;
  return best;
}

}  // namespace

bool VxIsRegionComplete(const VxPoint& region) { return region.Dx != 0 || region.Dy != 0; }

void VxNormaliseRegion(VxPoint& region) {
  if (region.X < region.Dx) std::swap(region.X, region.Dx);
  if (region.Y < region.Dy) std::swap(region.Y, region.Dy);
}

void VxNudgeRegion(VxPoint& region, VxRegionNudge nudge, double step) {
  // Ordering first makes "first" mean the larger coordinate: with X 10 and Dx 30, FirstXRight by 1
  // moves 30 to 31, not 10 to 11. A step may reverse the order again; the next nudge restores it.
  VxNormaliseRegion(region);
  switch (nudge) {
    case VxRegionNudge::FirstYUp: region.Y += step; break;
    case VxRegionNudge::FirstYDown: region.Y -= step; break;
    case VxRegionNudge::FirstXLeft: region.X -= step; break;
    case VxRegionNudge::FirstXRight: region.X += step; break;
    case VxRegionNudge::SecondXLeft: region.Dx -= step; break;
    case VxRegionNudge::SecondXRight: region.Dx += step; break;
    case VxRegionNudge::SecondYUp: region.Dy += step; break;
    case VxRegionNudge::SecondYDown: region.Dy -= step; break;
  }
}

int VxRegionsAroundEllipses(const VxPointList& ellipses, const VxPointList& measurements, VxPointList& regions) {
  int added = 0;
  for (const VxPoint* p = measurements.First(); p != nullptr; p = p->Next()) {
    double distance = 0;
    const VxPoint* e = NearestInPlane(ellipses, *p, &distance);
    if (e == nullptr || !(distance < kVxRegionHitDistance)) continue;
    // An ellipse at (100, 50) with Dx 10 and Dy 8 gives half 6, so the corners are (94, 44) and
    // (106, 56). Two measurements hitting one ellipse append two regions.
    const double half = std::max(0.6 * e->Dx, 0.6 * e->Dy);
    VxPoint region(e->GetId(), e->X - half, e->Y - half, 0);
    region.Dx = e->X + half;
    region.Dy = e->Y + half;
    regions.Add(region);
    ++added;
  }
  return added;
}

int VxGenerateRegionsOfInterest(VxPhoto& photo, const VxPointList& ellipses) {
  VxPointList measurements;
  photo.CopyImoTo(&measurements);
  // The ellipses are in pixels and so is the hit distance, so the measurements must be converted
  // before matching.
  photo.ConvertList(&measurements, BikoToPixel);
  VxPointList regions;
  const int added = VxRegionsAroundEllipses(ellipses, measurements, regions);
  for (const VxPoint* r = regions.First(); r != nullptr; r = r->Next()) {
    // Each corner is converted as a point of its own, then the second one's X, Y are put back into
    // Dx, Dy.
    VxPoint first(r->GetId(), r->X, r->Y, 0);
    VxPoint second(r->GetId(), r->Dx, r->Dy, 0);
    photo.ConvertBiko(&first, PixelToBiko);
    photo.ConvertBiko(&second, PixelToBiko);
    first.Dx = second.X;
    first.Dy = second.Y;
    photo.GetRegionsOfInterest()->Add(first);
  }
  return added;
}
