/*
 * Draws model data straight from image coordinates: each drawer walks its source list, maps
 * positions through the overlay matrix and issues pen and figure calls to the painter. Mark sizes
 * grow with the zoom but stop shrinking below zoom 1, so marks stay visible in reduced views. The
 * painter's pen is shared state, so each drawer sets it before its figures. The target drawer also
 * offers its positions to the snap sink during the same pass.
 */
#include "gui/images/overlays/VxOverlayDrawers.h"

#include "core/geometry/VxMatrix.h"
#include "core/model/VxPhoto.h"
#include "gui/images/overlays/VxOverlayPainter.h"
#include "gui/images/overlays/VxOverlayTransform.h"
#include "gui/images/overlays/VxSnapSink.h"
#include "imaging/overlays/VxAttributeHoughElements.h"
#include "imaging/overlays/VxAttributeRegionsOfInterest.h"
#include "match/dense/VxAttributeHdMeasure.h"
#include "match/features/VxImgFeatures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// int(2 · max(z, 1)): the unit of the feature and dense marks.
int MarkBase(const VxMatrix& m) { return static_cast<int>(2.0 * std::max(VxOverlayScale(m), 1.0)); }

struct FeatureLevelPens {
  int dotWidth;
  COLORREF dotColour;
  int circleRadius;
  COLORREF circleColour;
};

// Lower levels get larger marks. At zoom 1 the base is 2, so level 0 has a dot 6 wide and a circle
// of radius 12, while level 2 has 2 and 4. Zoom 0.5 gives the same sizes, because MarkBase clamps
// the scale to 1.
FeatureLevelPens LevelPens(int level, int base) {
  switch (level) {
    case 0: return {3 * base, RGB(255, 0, 128), 6 * base, RGB(255, 0, 128)};
    case 1: return {2 * base, RGB(128, 128, 255), 4 * base, RGB(128, 128, 255)};
    default: return {base, RGB(0, 255, 128), 2 * base, RGB(128, 128, 255)};
  }
}

template <class Keypoint, class IsLinked>
void DrawLevel(VxOverlayPainter& painter, const VxMatrix& m, const std::vector<Keypoint>& level, int index,
               IsLinked isLinked) {
  const FeatureLevelPens pens = LevelPens(index, MarkBase(m));
  for (const Keypoint& kp : level) {
    const VxDevicePoint p = VxOverlayDevice(m, kp.m_X, kp.m_Y);
    // The pen is set again for each keypoint, because a circle drawn for the previous one leaves a
    // pen of width 1 behind.
    painter.SetPen(pens.dotColour, pens.dotWidth);
    painter.Dot(p);
    if (isLinked(kp)) {
      const int r = pens.circleRadius;
      painter.SetPen(pens.circleColour, 1);
      painter.Ellipse(p.x - r, p.y - r, p.x + r, p.y + r);
    }
  }
}

}  // namespace

void VxDrawRegionsOfInterest(VxOverlayPainter& painter, const VxMatrix& m, VxPhoto& photo) {
  for (const VxPoint* region = photo.GetRegionsOfInterest()->First(); region != nullptr; region = region->Next()) {
    if (!VxIsCompleteRegion(*region)) continue;
    // Dx and Dy hold the opposite corner as a position, not a width and height, so both corners go
    // through the same conversion.
    VxPoint a(0, region->X, region->Y), b(0, region->Dx, region->Dy);
    photo.ConvertBiko(&a, BikoToPixel);
    photo.ConvertBiko(&b, BikoToPixel);
    const VxDevicePoint p1 = VxOverlayDevice(m, a.X, a.Y);
    const VxDevicePoint p2 = VxOverlayDevice(m, b.X, b.Y);
    const bool selected = region->IsFlagSet(1) != 0;
    painter.SetPen(selected ? RGB(16, 255, 16) : RGB(255, 16, 16), 1);
    // The two missing corners are mixed from the known ones. With p1 (10,40) and p2 (30,20) the
    // path is (10,40), (30,40), (30,20), (10,20), (10,40); repeating p1 closes it.
    painter.Polyline({p1, {p2.x, p1.y}, p2, {p1.x, p2.y}, p1});
  }
}

void VxDrawImageFeatures(VxOverlayPainter& painter, const VxMatrix& m, const VxImgFeatures& features) {
  for (int level = 0; level < 3; ++level) {
    // A keypoint counts as linked when its m_PowerPoint is set; the variant without descriptors
    // never gets circles.
    DrawLevel(painter, m, features.GetLevel(level), level,
              [](const KeypointN& kp) { return kp.m_PowerPoint != nullptr; });
  }
}

void VxDrawImageFeatures(VxOverlayPainter& painter, const VxMatrix& m, const VxImgFeatures_NoDesc& features) {
  for (int level = 0; level < 3; ++level) {
    DrawLevel(painter, m, features.GetLevel(level), level, [](const KeypointN_NoDesc&) { return false; });
  }
}

namespace {

// The ellipse of a target: full axes w (along φ) and h, sampled every step
// degrees from 0 to exactly 360.
std::vector<VxDevicePoint> EllipseOutline(double cx, double cy, double w, double h, double phiDegrees,
                                          int stepDegrees) {
  const double phi = phiDegrees * std::numbers::pi / 180.0;
  const double cp = std::cos(phi), sp = std::sin(phi);
  std::vector<VxDevicePoint> outline;
  for (int t = 0;; t += stepDegrees) {
    // The cap makes the last sample land on 360 whatever the step: 10 gives 37 points, and a step
    // of 7 would go from 357 to 360. The step must be positive, or the loop would not end.
    const int degrees = std::min(t, 360);
    const double a = degrees * std::numbers::pi / 180.0;
    const double ct = std::cos(a), st = std::sin(a);
    // At angle 0 the point lies w/2 from the centre along φ, at 90 degrees h/2 across it. Device y
    // runs downwards, so with φ = 0 the 90 degree point is above the centre, at cy - h/2.
    const double x = cx + w / 2 * ct * cp + h / 2 * st * sp;
    const double y = cy + w / 2 * ct * sp - h / 2 * st * cp;
    outline.push_back({static_cast<int>(x), static_cast<int>(y)});
    if (degrees == 360) break;
  }
  return outline;
}

void DrawTargets(VxOverlayPainter& painter, const VxMatrix& m, const VxPointList& targets, bool fine, bool withCircles,
                 bool withEllipses) {
  const double z = VxOverlayScale(m);
  // Targets that are not fine keep scale 1 in reduced views, so their ellipses do not shrink; fine
  // ones follow the zoom exactly.
  const double e = (!fine && z <= 1.0) ? 1.0 : z;
  const int radius = 2 * static_cast<int>(2.0 * std::max(z, 1.0));
  for (const VxPoint* t = targets.First(); t != nullptr; t = t->Next()) {
    // The sink expects image pixels, so the offer uses the untransformed position. It is made even
    // when neither circles nor ellipses are wanted.
    VxGetSnapSink().Offer(t->GetId(), t->X, t->Y);
    double cx = t->X, cy = t->Y;
    m.PTrans2D(&cx, &cy);
    // Half a zoomed pixel moves the mark from the pixel's corner to its centre, by 2 at zoom 4.
    // The values stay fractional, so the ellipse is cut to whole pixels only after sampling.
    cx += e / 2;
    cy += e / 2;
    if (withCircles) {
      const int x = static_cast<int>(cx), y = static_cast<int>(cy);
      painter.Ellipse(x - radius, y - radius, x + radius, y + radius);
    }
    if (withEllipses) painter.Polyline(EllipseOutline(cx, cy, e * t->Dx, e * t->Dy, t->Dz, fine ? 3 : 10));
  }
}

}  // namespace

void VxDrawHoughElements(VxOverlayPainter& painter, const VxMatrix& m, const VxAttributeHoughElements& targets,
                         bool withCircles, bool withEllipses) {
  const bool fine = targets.GetFine() != 0;
  painter.SetPen(RGB(255, 215, 0), 1);
  DrawTargets(painter, m, targets.GetIdentified(), fine, withCircles, withEllipses);
  // DrawTargets sets no pen itself, so the colour has to change between the two calls.
  painter.SetPen(fine ? RGB(235, 16, 31) : RGB(255, 135, 128), 1);
  DrawTargets(painter, m, targets.GetUnidentified(), fine, withCircles, withEllipses);
}

void VxDrawHdMeasure(VxOverlayPainter& painter, const VxMatrix& m, const VxAttributeHdMeasure& dense, int imageHeight) {
  const VexaDenseDescriptors& d = dense.GetDescriptors();
  const int base = MarkBase(m);
  const double h = imageHeight;
  auto drawCentres = [&](const std::vector<VxMserDescriptor>& regions, COLORREF colour) {
    painter.SetPen(colour, base);
    for (const VxMserDescriptor& r : regions) {
      if (r.GetArea() <= 0) continue;  // no pixels: no centre
      const double* moments = r.GetMoments();
      // The moments divided by the area give the centre, with its row counted from the top. Area 4
      // with moments 40 and 80 in an image 100 high gives x 10 and row 20, hence y 80.
      painter.Dot(VxOverlayDevice(m, moments[0] / r.GetArea(), h - moments[1] / r.GetArea()));
    }
  };
  drawCentres(d.GetMSR4(), RGB(255, 255, 16));
  drawCentres(d.GetMSR8(), RGB(255, 153, 51));
  painter.SetPen(RGB(221, 0, 0), 1);
  for (const VexaImageCornerDescriptor& c : d.GetCorners()) {
    const VxDevicePoint p = VxOverlayDevice(m, c.GetPosX(), h - c.GetPosY());
    painter.Rectangle(p.x - base, p.y - base, p.x + base, p.y + base);
  }
}
