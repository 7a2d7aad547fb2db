/*
 * Keeps one picture's region in metres and maps it onto the paper by x' = scale * x + shift, with
 * the same scale on both axes. A change of scale or shift ends in Place, which rebuilds the matrix
 * that PlacedRegion and, through it, the HIMETRIC rectangles read. A new picture or paper leaves
 * scale and shift as they are, so Fit or Centre has to follow to place it afresh. The label lists
 * are a snapshot: CalcScaleLabels must run again after a move, a rescale or a switch of the
 * labels.
 */
#include "gui/framework/printing/VxCalcPrintScaleHelper.h"

#include "compute/project/VxProject.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "imaging/attributes/VxAttributeImage.h"

#include <algorithm>
#include <cmath>

namespace {

// The cast cuts towards zero: 0.123456 m gives 12345, not 12346.
int ToHimetric(double metres) { return static_cast<int>(metres * VxCalcPrintScaleHelper::kMetresToHimetric); }

// A paper region (metres, y downwards) as a HIMETRIC rectangle.
GearRect RegionToHimetric(const VxRegion& region) {
  // On paper y grows downwards, so the region's Bottom, the smaller y, is the upper edge and comes
  // second.
  return GearRect(ToHimetric(region.Left()), ToHimetric(region.Bottom()), ToHimetric(region.Right()),
                  ToHimetric(region.Top()))
      .GetOrdered();
}

// Metres per pixel of an image resolution: per inch, per centimetre, else a
// resolution of pixels per metre.
double MetresPerPixel(double resolution, int unit) {
  // A resolution of 0 counts as 1, since dividing by it would give an infinite size.
  if (resolution == 0.0) resolution = 1.0;
  // At 300 pixels per inch, 3000 pixels come to 3000 * 0.0254 / 300 = 0.254 m.
  if (unit == 1) return 0.0254 / resolution;
  if (unit == 2) return 0.01 / resolution;
  return 1.0 / resolution;
}

// (x, y) turned counter-clockwise about the origin by quarter turns.
void Turn(double& x, double& y, int quarters) {
  // Both old values are kept because x is overwritten before y is computed: (3, 2) turned once
  // gives (-2, 3).
  const double ox = x, oy = y;
  switch (quarters) {
    case 1:
      x = -oy;
      y = ox;
      break;
    case 2:
      x = -ox;
      y = -oy;
      break;
    case 3:
      x = oy;
      y = -ox;
      break;
    default: break;
  }
}

}  // namespace

VxCalcPrintScaleHelper::VxCalcPrintScaleHelper(VxProject* project, VxPhoto* photo) : m_pProject(project) {
  Place();
  SetPhoto(photo);
}

VxCalcPrintScaleHelper::~VxCalcPrintScaleHelper() = default;

VxRegion VxCalcPrintScaleHelper::PictureWorldRegion(const VxPhoto* photo, const VxProject* project) {
  if (!photo) return VxRegion();
  if (photo->IsOrthoPhoto()) {
    VxRegion region = static_cast<const VxOrthoPhoto*>(photo)->GetObjectRegion();
    ConvertUnit(&region, project ? project->GetUnit() : VxUnitNone, VxUnitMeter);
    return region;
  }
  if (photo->GetActiveFlag() != 0) {
    const VxAttributeImage* attribute = VxAttributeImage::Find(photo);
    if (!attribute || !attribute->IsValid()) return VxRegion();
    const VexaGmImage& image = *attribute->GetImage();
    const int unit = static_cast<int>(image.resolutionUnits());
    // Each axis uses its own resolution, so pixels that are not square keep their proportions.
    const double x = image.Width() * MetresPerPixel(image.xResolution(), unit);
    const double y = image.Height() * MetresPerPixel(image.yResolution(), unit);
    return VxRegion(0.0, 0.0, x, y);
  }
  if (photo->IsZoriPanorama()) return photo->GetDigiRegion();
  // Two opposite corners suffice, as quarter turns keep the edges parallel to the axes.
  VxPoint corners[2] = {photo->GetDigiRegion().GetLL(), photo->GetDigiRegion().GetUR()};
  for (VxPoint& corner : corners) {
    photo->ConvertBiko(&corner, PixelToBiko);
    Turn(corner.X, corner.Y, photo->GetRotation());
  }
  return VxRegion(corners[0].X / 1000.0, corners[0].Y / 1000.0, corners[1].X / 1000.0, corners[1].Y / 1000.0);
}

// The project has to be set first: an orthophoto's unit is read here, and a later SetProject does
// not recompute the region.
void VxCalcPrintScaleHelper::SetPhoto(VxPhoto* photo) {
  m_pPhoto = photo;
  if (photo) m_PictureRegion = PictureWorldRegion(photo, m_pProject);
}

void VxCalcPrintScaleHelper::SetPictureRegion(const VxRegion& region) { m_PictureRegion = region; }

bool VxCalcPrintScaleHelper::SetPaper(const GearRect& himetric) {
  const double k = 1.0 / kMetresToHimetric;
  const VxRegion paper(himetric.left * k, himetric.top * k, himetric.right * k, himetric.bottom * k);
  const bool changed = paper != m_PaperRegion;
  m_PaperRegion = paper;
  return changed;
}

void VxCalcPrintScaleHelper::SetScale(double scale) {
  // The picture keeps its centre on the paper: world coordinates far from
  // the origin (national grids) would otherwise throw it off the paper.
  const VxPoint centre = PlacedRegion().GetCenter();
  const VxPoint world = m_PictureRegion.GetCenter();
  m_dScale = scale;
  // Solves scale * world + shift = centre for the shift, with the centre read through the old
  // matrix. For world x 500000, new scale 0.002 and paper x 0.1 it is 0.1 - 1000 = -999.9.
  m_dShiftX = centre.X - scale * world.X;
  m_dShiftY = centre.Y - scale * world.Y;
  Place();
}

void VxCalcPrintScaleHelper::Place() {
  const double values[9] = {m_dScale, 0.0, m_dShiftX, 0.0, m_dScale, m_dShiftY, 0.0, 0.0, 1.0};
  m_Matrix.Set(values, 3, 3);
}

VxRegion VxCalcPrintScaleHelper::PlacedRegion() const {
  VxPoint low = m_PictureRegion.GetLL();
  VxPoint high = m_PictureRegion.GetUR();
  m_Matrix.PTrans2D(&low);
  m_Matrix.PTrans2D(&high);
  return VxRegion(low.X, low.Y, high.X, high.Y);
}

void VxCalcPrintScaleHelper::Fit() {
  // An extent of 0 counts as 1 m to keep the division finite.
  const double width = m_PictureRegion.Width() == 0.0 ? 1.0 : m_PictureRegion.Width();
  const double height = m_PictureRegion.Height() == 0.0 ? 1.0 : m_PictureRegion.Height();
  // The tighter side decides: a picture of 0.3 x 0.2 m on paper of 0.21 x 0.297 m allows 0.7 and
  // 1.485, so 0.7 is taken.
  m_dScale = std::min(m_PaperRegion.Width() / width, m_PaperRegion.Height() / height);
  Centre();
}

void VxCalcPrintScaleHelper::Centre() {
  // With the shift cleared and the matrix rebuilt, PlacedRegion gives the picture scaled but
  // unmoved, and the distance between the two centres is the whole new shift.
  m_dShiftX = m_dShiftY = 0.0;
  Place();
  const VxRegion placed = PlacedRegion();
  m_dShiftX = (m_PaperRegion.Left() + m_PaperRegion.Right()) / 2.0 - (placed.Left() + placed.Right()) / 2.0;
  m_dShiftY = (m_PaperRegion.Bottom() + m_PaperRegion.Top()) / 2.0 - (placed.Bottom() + placed.Top()) / 2.0;
  Place();
}

void VxCalcPrintScaleHelper::MoveLeft() {
  // The step is measured on the paper, not in the picture, so a move is equally long at every
  // scale; no limit stops it at the paper's edge.
  m_dShiftX -= m_dStep;
  Place();
}

void VxCalcPrintScaleHelper::MoveRight() {
  m_dShiftX += m_dStep;
  Place();
}

void VxCalcPrintScaleHelper::MoveUp() {
  m_dShiftY -= m_dStep;
  Place();
}

void VxCalcPrintScaleHelper::MoveDown() {
  m_dShiftY += m_dStep;
  Place();
}

GearRect VxCalcPrintScaleHelper::GetVisiblePaperRect() const {
  return RegionToHimetric(PlacedRegion().Intersect(m_PaperRegion));
}

GearRect VxCalcPrintScaleHelper::GetPictureRect() const { return RegionToHimetric(PlacedRegion()); }

void VxCalcPrintScaleHelper::CalcScaleLabels() {
  m_XLabels.clear();
  m_YLabels.clear();
  const GearRect visible = GetVisiblePaperRect();
  const GearRect picture = GetPictureRect();
  VxRegion region = m_PictureRegion;
  const bool ortho = m_pPhoto && m_pPhoto->IsOrthoPhoto();
  // From here on the region is in display units and serves only for the label values; the
  // positions come from the two rectangles.
  ConvertUnit(&region, VxUnitMeter, ortho ? (m_pProject ? m_pProject->GetUnit() : VxUnitNone) : VxUnitMillimeter);
  if (m_bXLabels)
    AddTicks(m_XLabels, region.Left(), region.Right(), picture.left, picture.right, visible.left, visible.right,
             Axis::X, visible.bottom + kLabelDistance);
  // World y grows upwards, so the region's Bottom belongs to the picture's lower edge on the paper
  // and the positions fall as the values rise.
  if (m_bYLabels)
    AddTicks(m_YLabels, region.Bottom(), region.Top(), picture.bottom, picture.top, visible.bottom, picture.top,
             Axis::Y, visible.right + kLabelDistance);
}

void VxCalcPrintScaleHelper::AddTicks(std::vector<VxScaleLabel>& list, double a, double b, double c, double d, double e,
                                      double f, Axis axis, int g) {
  if (axis == Axis::X ? !(e < f) : !(e >= f)) return;
  const double range = b - a;
  // A range of 0 would break both the logarithm and the division below.
  if (range == 0.0 || !std::isfinite(range) || !std::isfinite(a)) return;
  // For a range of 300 the logarithm is floored to 2, which gives a step of 0.5 * 100 = 50.
  const double step = 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(range))));
  const double s = b >= a ? 1.0 : -1.0;
  const double k = (d - c) / range;
  const double low = std::min(e, f), high = std::max(e, f);
  const auto visible = [&](double p) { return p >= low && p <= high; };
  const auto add = [&](double value, double p) {
    const int position = static_cast<int>(p);
    list.push_back(axis == Axis::X ? VxScaleLabel{value, position, g} : VxScaleLabel{value, g, position});
  };

  if (visible(c)) add(s * a, c);
  // Candidates floor(a) + i * s * step; the first one at or beyond a.
  const double start = std::floor(a);
  // From a = 12.3 with step 50, i starts at ceil(0.3 / 50) = 1, so the ticks stand at 62, 112, 162
  // and so on.
  double i = s > 0 ? std::max(0.0, std::ceil((a - start) / step)) : 0.0;
  const auto value = [&] { return start + i * s * step; };
  const auto position = [&] { return c + (value() - a) * k; };
  while (s * (value() - b) < 0 && !visible(position())) i += 1.0;
  // Positions run in one direction, so the first tick outside the visible part ends the run. Both
  // loops stop short of b, which gets its own label below.
  while (s * (value() - b) < 0 && visible(position())) {
    add(s * value(), position());
    i += 1.0;
  }
  if (visible(d)) add(s * b, d);
}
