// Rectified planes of a mosaic, and the operations of a rectification
// transformation that need its photo.

#include "core/model/VxRectPlane.h"

#include <cassert>
#include <cmath>

namespace {

VxMatrix Identity3() {
  VxMatrix m(3, 3);
  m.SetIdent();
  return m;
}

}  // namespace

double VxVxspTrafo::GetOriginalPixelArea(const VxPhoto* photo) const {
  if (!photo || !photo->IsDigital() || !photo->IsActive()) return 0.0;
  // No distortion step: the region is taken as measured.
  VxPolygon pixels(region);
  photo->ConvertList(&pixels.GetPointList(), BikoToPixel);
  return pixels.Area(true);
}

int VxGetVxspBikoPoints(VxPointList& out, VxPhoto* photo, VxVxspTrafo* trafo) {
  // A valid region wins over the photo's frame and is taken as it stands, so this path needs no
  // photo and does not divide the edges, even with distortion compensation on.
  if (trafo && trafo->HasRegion()) {
    trafo->GetRegion().GetPointList().CopyTo(&out);
    return out.Count();
  }
  if (!photo) return out.Count();
  const VxPolygon frame(photo->GetDigiRegion());
  if (trafo && trafo->CompensateDistortion()) {
    VxPointList corners;
    frame.GetPointList().CopyTo(&corners);
    photo->ConvertList(&corners, PixelToBiko);
    // Each edge gives its start corner and eight steps of a ninth of its length; its end point
    // comes in as the start of the next edge, and the last edge runs back to the first corner. An
    // edge from X = 0 to 90 gives 0, 10, 20 up to 80, so four edges give 4 * 9 = 36 points.
    for (const VxPoint* c = corners.First(); c; c = c->Next()) {
      const VxPoint* next = c->Next() ? c->Next() : corners.First();
      const double dx = (next->X - c->X) / 9.0;
      const double dy = (next->Y - c->Y) / 9.0;
      out.Add(*c);
      VxPoint step(*c);
      for (int i = 0; i < 8; ++i) {
        step.X += dx;
        step.Y += dy;
        out.Add(step);
      }
    }
    out.Renumber(1, nullptr, 1);
  } else {
    // Only the appended corners are converted.
    VxPointList corners;
    frame.GetPointList().CopyTo(&corners);
    photo->ConvertList(&corners, PixelToBiko);
    corners.MoveTo(&out);
  }
  return out.Count();
}

VxRectPlane::VxRectPlane(VxPhoto* p, VxVxspTrafo* t)
    : VxPolygon(VXPolygonMode2d),
      photo(p),
      trafo(t),
      outline(VXPolygonMode2d),
      pixelRect(0, 0, 0, 0),
      bikoTransform(p, BikoToPixel, false),
      invBikoMat(3, 3),
      connectMat(Identity3()),
      mosaicMat(3, 3),
      normal(3) {
  // With a poly transformation no matrix is taken over, and the identity stands in for the
  // inverse.
  if (bikoTransform.IsPolyTrafo()) {
    invBikoMat.SetIdent();
  } else {
    // GetMatrix counts rows and columns from 0, SetElem from 1. The copied matrix leads from image
    // coordinates to pixels, so inverting it gives the way back.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) invBikoMat.SetElem(r + 1, c + 1, bikoTransform.GetMatrix(r, c));
    invBikoMat.Invert();
  }
  // The outline must still be empty here, because VxGetVxspBikoPoints appends to the list it is
  // given.
  CalcVxspPolygonBiko();
}

VxRectPlane::VxRectPlane(const VxRectPlane& other)
    : VxListnode(),
      VxPolygon(other),
      photo(other.photo),
      trafo(other.trafo),
      group(other.group),
      outline(other.outline),
      pixelRect(other.pixelRect),
      bikoTransform(other.photo, BikoToPixel, false),
      invBikoMat(other.invBikoMat),
      connectMat(other.connectMat),
      mosaicMat(other.mosaicMat),
      normal(other.normal) {}

VxRectPlane& VxRectPlane::operator=(const VxRectPlane& other) {
  if (this == &other) return *this;
  VxListnode::operator=(other);
  VxPolygon::operator=(other);
  photo = other.photo;
  trafo = other.trafo;
  group = other.group;
  outline = other.outline;
  pixelRect = other.pixelRect;
  bikoTransform = other.bikoTransform;
  invBikoMat = other.invBikoMat;
  connectMat = other.connectMat;
  mosaicMat = other.mosaicMat;
  for (int i = 1; i <= normal.GetSize() && i <= other.normal.GetSize(); ++i) normal[i] = other.normal[i];  // one-based
  return *this;
}

VxRectPlane::~VxRectPlane() = default;

VxMatrix& VxRectPlane::GetVxspMat() {
  assert(trafo && "a rectified plane without transformation");
  return trafo->GetVxspMat();
}

VxPolygon& VxRectPlane::GetVxspRangeBiko() {
  assert(trafo && "a rectified plane without transformation");
  return trafo->GetRegion();
}

void VxRectPlane::CalcVxspPolygonBiko() {
  VxGetVxspBikoPoints(outline.GetPointList(), photo, trafo);
  // The points went in through the list, so the extremes are brought up to date before the two
  // corners are read from them.
  outline.UpdateMinMax();
  VxPoint p1(outline.GetMin());
  VxPoint p2(outline.GetMax());
  if (photo) {
    photo->ConvertBiko(&p1, BikoToPixel);
    photo->ConvertBiko(&p2, BikoToPixel);
  }
  // One corner at (0, 0); an axis that runs opposite in pixels gives a
  // negative extent in the lower corner.
  VxRegion r(0, 0, 0, 0);
  // Only the size is kept, not the position in the photo. Corners at pixels (100, 900) and (500,
  // 300) give the extent (400, -600), which Sort turns into a region from (0, -600) to (400, 0).
  r.GetUR().X = p2.X - p1.X;
  r.GetUR().Y = p2.Y - p1.Y;
  r.Sort();
  pixelRect = r;
}

// Needs mosaicMat to be set first. Each point is mapped as a copy, so the outline stays in image
// coordinates and the border can be calculated again after the matrix changes.
void VxRectPlane::CalcVxspBorder() {
  VxPolygon::operator=(VxPolygon(VXPolygonMode2d));
  const bool compensate = trafo && trafo->CompensateDistortion();
  const double* m = mosaicMat.Data();
  for (const VxPoint* q = outline.GetPointList().First(); q; q = q->Next()) {
    VxPoint p(*q);
    if (compensate) trafo->GetDistortCameraParam().Adjust(&p.X, &p.Y);
    const double w = p.X * m[6] + p.Y * m[7] + m[8];
    // A point whose w is almost 0 is not divided; it enters the border with the coordinates it has
    // at this step.
    if (std::fabs(w) >= 1e-10) {
      // Both formulas need the old X and Y, and p.X is overwritten before p.Y is calculated. With
      // the rows (2, 0, 5), (0, 2, 7) and (0, 0, 2), the point (10, 20) has w = 2 and becomes
      // (12.5, 23.5).
      const double x = p.X, y = p.Y;
      p.X = (x * m[0] + y * m[1] + m[2]) / w;
      p.Y = (x * m[3] + y * m[4] + m[5]) / w;
    }
    AddPoint(p);
  }
}
